#pragma once
// The list of every node session the master knows, highest speed rating
// first: the order in which the scheduler offers tasks. Each poll cycle it
// attaches the nodes that registered, services every node, redraws the
// changed ones and removes the disconnected. Nodes are made by the shell in
// use (a node window in the desktop shell) and owned by the container.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "base/namedlist.h"
#include "base/namekey.h"
#include "node/node.h"
#include "node/nodefilepaths.h"
#include "node/ratingplaces.h"

class NodeContainer : public tNamedList<Node, NameKey> {
 public:
  NodeContainer() = default;
  NodeContainer(const NodeContainer&) = delete;
  NodeContainer& operator=(const NodeContainer&) = delete;

  // Makes the node `name` through the shell and appends it. Null when it
  // can't be made.
  Node* AddNewNode(const char* name);
  // Attaches the nodes whose registration files NAME.NEW are in the shared
  // directory, keeping the list ordered by rating.
  void SearchNewNodes();
  // Services every node once.
  void ServiceNodes();
  // Removes the disconnected nodes and redraws the changed ones.
  void UpdateNodeWindows();
  // Removes the disconnected nodes and clears the per-cycle flags.
  void Cleanup();
  // The Disconnect Node command on the shell's active node. Returns 1 when
  // the operator cancelled, else 0.
  int DisconnectSelectedNode();
  // Disconnects every node, asking for those that hold a task. Returns 1 when
  // every node was disconnected.
  int DisconnectAllNodes();
  // The node named `name` (case-sensitive), or null.
  Node* operator[](const char* name);

  // The list's own operations, keeping the indexes of names and ratings in
  // step; every change of the container's members or order goes through
  // them. A node's rating, once it is placed by it, stays as it is while
  // it is listed.
  void Insert(Node* after, Node* node);
  void Remove(Node* node);
  Node* Pop();
  void Swap(Node* a, Node* b);
  // At start-up: deletes the files of nodes that an earlier run of the master
  // had accepted (NAME.NOD without a new NAME.NEW). No node of this run can
  // ever be serviced through them, so their nodes would wait for ever; with
  // their files gone they register again. Of a node with a registration
  // waiting (NAME.NEW), or whose NAME.IN alone an earlier run left, only the
  // files a master made go, so the registration attaches.
  void ReleaseStrandedNodes();

 private:
  // Unlinks and deletes `node` when it is disconnecting. True when it did.
  bool RemoveIfDisconnecting(Node* node);
  // Moves `node`, the last in the list, in front of every node of lower
  // rating before it.
  void MoveByRating(Node* node);
  // Takes every node before `node`, the last, into ratingPlaces_.
  void TakeInRatings(const Node* node);

  // DisconnectAllNodes with the look-ups served by an index.
  int DisconnectEveryNode();
  // Stops the node-file look-ups using the index of the cycle's listing.
  void EndCycleIndex();

  // The names of the shared directory in this cycle's listing, from the
  // search for new nodes to the clean-up.
  std::unique_ptr<NodeFileIndex> cycleIndex_;
  // Names refused in the last search, so each refusal is reported once.
  std::set<std::string> refusedNames_;

  // Counts the changes of the list other than appending at the end: a node
  // before a given one can come, go or move only when it changes.
  std::uint64_t revision_ = 0;
  // The nodes taken in for placing by rating, up to ratingsEnd_ (null: none)
  // while revision_ is ratingsRevision_.
  RatingPlaces ratingPlaces_;
  const Node* ratingsEnd_ = nullptr;
  std::uint64_t ratingsRevision_ = 0;
};

extern NodeContainer Nodes;
