#pragma once
// Where a node appended to the end of the node list moves by its rating: in
// front of every node of lower rating directly before it, that is right
// behind the last node of at least its rating (or to the head when there is
// none). That last node always rates higher than every node behind it, so
// only such nodes are kept, by rating: the place is found in logarithmic
// time whatever the order the list has come to.
#include <cstdint>
#include <map>

class Node;

class RatingPlaces {
 public:
  // Forgets every node taken in.
  void Clear() { steps_.clear(); }
  // Takes in `node`, now last in the list, with its rating.
  void Append(Node* node);
  // The node behind which a node of `rating`, appended behind every node
  // taken in, goes; null for the head.
  Node* PlaceOf(std::uint16_t rating) const;
  // Takes in `node`, which was appended and has moved to its place, right
  // behind PlaceOf(its rating).
  void Placed(Node* node);

 private:
  // The nodes that rate higher than every node taken in after them, by
  // rating: the lower the rating, the nearer the end of the list.
  std::map<std::uint16_t, Node*> steps_;
};
