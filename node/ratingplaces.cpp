#include "node/ratingplaces.h"

#include "node/node.h"

void RatingPlaces::Append(Node* node) {
  // The last node outrates every node before it of no higher rating.
  steps_.erase(steps_.begin(), steps_.upper_bound(node->wRating));
  steps_.emplace(node->wRating, node);
}

Node* RatingPlaces::PlaceOf(std::uint16_t rating) const {
  const auto place = steps_.lower_bound(rating);
  return place == steps_.end() ? nullptr : place->second;
}

void RatingPlaces::Placed(Node* node) {
  // Every node behind it rates lower, so all of them stay; the node it went
  // behind stays unless it rates the same.
  steps_[node->wRating] = node;
}
