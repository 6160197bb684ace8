#include "node/nodecont.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/dosname.h"
#include "base/oneline.h"
#include "foundation/askmultiple.h"
#include "foundation/shareddir.h"
#include "foundation/menus.h"
#include "foundation/shell.h"
#include "foundation/usererror.h"
#include "node/nodefactory.h"
#include "node/nodefilepaths.h"
#include "platform/dirsearch.h"
#include "platform/path.h"
#include "platform/strings.h"

NodeContainer Nodes;

Node* NodeContainer::AddNewNode(const char* name) {
  std::unique_ptr<Node> made = CreateNode(name);
  if (!made) return nullptr;
  Node* node = made.release();  // the list owns its nodes
  Append(node);
  if (lCount == 1) EnableNodeMenu(1);
  return node;
}

namespace {

// The files of the shared directory whose extension is one of `exts`, from
// one listing that also fills `index` with every name in the directory.
std::vector<platform::DirEntry> ListSharedDir(NodeFileIndex& index, std::initializer_list<const char*> exts) {
  std::vector<std::string> patterns;
  for (const char* ext : exts) patterns.push_back(std::string("*.") + ext);
  std::vector<platform::DirEntry> found;
  platform::FindFilesWhere(
      SharedDirectory(),
      [&](std::string_view name) {
        index.Add(name);
        return std::any_of(patterns.begin(), patterns.end(),
                           [name](const std::string& pattern) { return platform::WildcardMatch(pattern, name); });
      },
      [&found](const std::string&, const platform::DirEntry& entry) {
        found.push_back(entry);
        return true;
      });
  return found;
}

}  // namespace

void NodeContainer::SearchNewNodes() {
  // The names of this listing serve every node-file look-up until the cycle's
  // clean-up, so that no look-up of an absent file lists the directory again.
  cycleIndex_ = std::make_unique<NodeFileIndex>();
  std::vector<platform::DirEntry> found = ListSharedDir(*cycleIndex_, {kExtNew});
  UseNodeFileIndex(cycleIndex_.get());
  // In name order, so that of several new nodes of equal rating the one
  // first by name comes first, whatever order the directory keeps.
  std::sort(found.begin(), found.end(),
            [](const platform::DirEntry& a, const platform::DirEntry& b) { return a.name < b.name; });
  std::set<std::string> refused;
  for (const platform::DirEntry& entry : found) {
    const std::string name = platform::SplitPath(entry.name).name;
    // The name becomes part of four paths: anything that is not a plain DOS
    // base name is refused, and its files are left alone.
    if (!IsDosName(name.c_str())) {
      if (!refusedNames_.count(name)) UserError(296, OneLine(entry.name));
      refused.insert(name);
      continue;
    }
    Node* node = (*this)[name.c_str()];
    // A node known by that name was restarted: its earlier session ends here
    // and is removed in this cycle.
    if (node && !node->bDisconnecting) node->RegisteredAgain();
    // A node of that name is still being removed: its registration waits for
    // the next cycle, when it is gone.
    if (node) continue;
    node = AddNewNode(name.c_str());
    if (!node) UserError(292, name);
    if (node && node->AttachNode()) {
      MoveByRating(node);
    } else {
      // Having lost its files, a node left in the list disconnects itself in
      // its next service step.
      DeleteNodeFiles(name.c_str());
    }
  }
  refusedNames_ = std::move(refused);
}

void NodeContainer::ReleaseStrandedNodes() {
  // NAME.NOD and NAME.IN are only ever made by a master: at start-up, either
  // one is left by an earlier run.
  NodeFileIndex index;
  std::set<std::string> names;
  for (const platform::DirEntry& entry : ListSharedDir(index, {kExtNod, kExtIn}))
    names.insert(platform::SplitPath(entry.name).name);
  UseNodeFileIndex(&index);
  for (const std::string& name : names) {
    if (!IsDosName(name.c_str()) || (*this)[name.c_str()]) continue;
    // A node that registered again while no master ran, or whose
    // registration an earlier run was killed in the middle of accepting
    // (NAME.IN made, NAME.NEW not yet renamed): the earlier session's files
    // go, so that the registration attaches.
    if (NodeFileExists(name.c_str(), kExtNew) || !NodeFileExists(name.c_str(), kExtNod)) {
      DeleteNodeFiles(name.c_str(), NodeFileSet::MadeByMaster);
      continue;
    }
    UserError(298, name);
    DeleteNodeFiles(name.c_str());
  }
  UseNodeFileIndex(nullptr);
}

void NodeContainer::TakeInRatings(const Node* node) {
  Node* from = Head();
  if (ratingsEnd_ && ratingsRevision_ == revision_) {
    from = Next(ratingsEnd_);  // only appends since: take in the new nodes
  } else {
    ratingPlaces_.Clear();
  }
  for (Node* taken = from; taken && taken != node; taken = Next(taken)) ratingPlaces_.Append(taken);
}

void NodeContainer::MoveByRating(Node* node) {
  TakeInRatings(node);
  Node* place = ratingPlaces_.PlaceOf(node->wRating);
  if (place != Prev(node)) {
    tDList<Node>::Remove(node);
    tDList<Node>::Insert(place, node);
    ++revision_;
  }
  ratingPlaces_.Placed(node);
  ratingsEnd_ = Tail();
  ratingsRevision_ = revision_;
}

void NodeContainer::ServiceNodes() {
  // Disconnecting does not unlink a node, so the indexes stay valid.
  for (long i = 0; i < lCount; ++i) GetPtr(i)->ServiceNode();
}

void NodeContainer::EndCycleIndex() {
  UseNodeFileIndex(nullptr);
  cycleIndex_.reset();
}

bool NodeContainer::RemoveIfDisconnecting(Node* node) {
  if (!node->bDisconnecting) return false;
  Remove(node);
  delete node;
  if (lCount == 0) EnableNodeMenu(0);
  return true;
}

// Both walks go from node to node, so that a removal costs no new walk from
// an end of the list to the next index.
void NodeContainer::UpdateNodeWindows() {
  for (Node* node = Head(); node;) {
    Node* next = Next(node);
    if (!RemoveIfDisconnecting(node) && node->bChanged) node->UpdateDisplay(0);
    node = next;
  }
}

void NodeContainer::Cleanup() {
  EndCycleIndex();
  for (Node* node = Head(); node;) {
    Node* next = Next(node);
    if (!RemoveIfDisconnecting(node)) node->bChanged = false;
    node = next;
  }
}

Node* NodeContainer::operator[](const char* name) {
  // No listed name is longer than 8 characters.
  if (!name || strnlen(name, sizeof Node::szName) >= sizeof Node::szName) return nullptr;
  return FindNamed(name);
}

void NodeContainer::Insert(Node* after, Node* node) {
  if (!node) return;
  if (after != Tail()) ++revision_;
  tNamedList::Insert(after, node);
}

void NodeContainer::Remove(Node* node) {
  if (!node) return;
  ++revision_;
  tNamedList::Remove(node);
}

Node* NodeContainer::Pop() {
  Node* node = tNamedList::Pop();
  if (node) ++revision_;
  return node;
}

void NodeContainer::Swap(Node* a, Node* b) {
  ++revision_;
  tDList<Node>::Swap(a, b);
}

int NodeContainer::DisconnectSelectedNode() {
  Node* node = TheShell().ActiveNode();
  if (!node || !Holds(node)) return 0;
  if (!node->bHasTask) {
    node->DisconnectNode(tecUserCancel);
    return 0;
  }
  const std::string name = node->szName;
  int answer = TheShell().AskNodeDisconnect(name);
  if (answer != 1 && answer != 2) return 1;
  // Poll cycles go on while the question is up: the node may have gone, or
  // disconnected itself, by now. The answer goes to the node as it now is.
  if (!StillListed(*this, node, name) || node->bDisconnecting) return 0;
  node->DisconnectNode(answer == 1 ? tecUserCancel : tecGeneralTaskError);
  return 0;
}

int NodeContainer::DisconnectAllNodes() {
  // One listing serves the look-ups of every node's files.
  NodeFileIndex index;
  ListSharedDir(index, {kExtNew});
  UseNodeFileIndex(&index);
  const int result = DisconnectEveryNode();
  UseNodeFileIndex(nullptr);
  return result;
}

int NodeContainer::DisconnectEveryNode() {
  int result = 1;
  const char* title = platform::LoadString(190);
  AskMultiple(nullptr, nullptr, AM_RESET);
  // Nodes answered No stay; every other node is disconnected. Poll cycles
  // may add, move and remove nodes while a question is up, so after one
  // that changed the list it is walked afresh; disconnecting a node without
  // a task unlinks nothing, so the walk goes on after it.
  std::unordered_set<const Node*> kept;
  auto pending = [&](Node* from) -> Node* {
    for (Node* node = from; node; node = Next(node))
      if (!node->bDisconnecting && !kept.count(node)) return node;
    return nullptr;
  };
  Node* from = Head();
  while (Node* node = pending(from)) {
    if (!node->bHasTask) {
      node->DisconnectNode(tecUserCancel);
      from = Next(node);
      continue;
    }
    const std::string name = node->szName;
    const std::uint64_t before = revision_;
    int answer = AskMultiple(title, platform::TableText(191, name.c_str()).c_str(), AM_MULTIPLE);
    // When no node came, went or moved before it meanwhile (as after Yes to
    // All, which asks nothing), every node before it is still done with.
    const bool unchanged = revision_ == before;
    from = unchanged ? node : Head();
    if (answer < 0) return 0;  // Cancel: the remaining nodes are not touched
    if ((!unchanged && !StillListed(*this, node, name)) || node->bDisconnecting) continue;
    if (answer > 0) {
      node->DisconnectNode(tecUserCancel);
    } else {
      result = 0;
      kept.insert(node);
    }
  }
  return result;
}
