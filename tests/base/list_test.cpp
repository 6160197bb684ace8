/*
 * Tests the singly and doubly linked intrusive lists, including the position they cache for
 * lookups by index. Most tests fill a list with items valued 0, 1, 2 and so on, change it, and
 * compare the values from head to tail with the expected order; that walk also checks the links,
 * the tail and the count. A list deletes the items still linked when it is destroyed, so a test
 * deletes just those it has removed or popped. The last test runs random operations on both kinds
 * against plain vectors.
 */
#include "base/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// An item that counts its destructions.
struct Counted : cDListItem {
  explicit Counted(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
  ~Counted() override {
    if (deaths) ++*deaths;
  }
  int value;
  // Null when a test does not count destructions.
  int* deaths;
};

struct SCounted : cSListItem {
  explicit SCounted(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
  ~SCounted() override {
    if (deaths) ++*deaths;
  }
  int value;
  int* deaths;
};

// Like a node window: the list item is not the first base, so converting
// between the item and the object moves the pointer.
struct WindowPart {
  virtual ~WindowPart() = default;
  long handle = 77;
};
// The order of the bases matters: with WindowPart first, the cDListItem part lies at an offset
// inside the object.
struct Windowed : WindowPart, cDListItem {
  explicit Windowed(int v) : value(v) {}
  int value;
};

// Checks the container's invariants and returns the values head to tail.
template <typename T>
std::vector<int> Values(const tDList<T>& list) {
  std::vector<int> values;
  const cDListItem* prev = nullptr;
  for (T* item = list.Head(); item; item = tDList<T>::Next(item)) {
    // Compared as base pointers, since for Windowed the item's address differs from the object's.
    const cDListItem* link = item;
    EXPECT_EQ(link->pPrev, prev);
    prev = link;
    values.push_back(item->value);
  }
  // After the walk prev is the last item, or null for an empty list, which is what pTail has to
  // be.
  EXPECT_EQ(prev, list.pTail);
  EXPECT_EQ(static_cast<long>(values.size()), list.lCount);
  return values;
}

// Items of this list have no back link, so only the tail and the count are checked beside the
// order.
std::vector<int> Values(const tSList<SCounted>& list) {
  std::vector<int> values;
  const cSListItem* last = nullptr;
  for (SCounted* item = list.Head(); item; item = tSList<SCounted>::Next(item)) {
    last = item;
    values.push_back(item->value);
  }
  EXPECT_EQ(last, list.pTail);
  EXPECT_EQ(static_cast<long>(values.size()), list.lCount);
  return values;
}

// Appends n new items valued 0 to n - 1. The list owns them; the returned vector merely lets a
// test name them by index. T appears in no parameter, so calls have to spell out both template
// arguments.
template <typename List, typename T>
std::vector<T*> Fill(List& list, int n) {
  std::vector<T*> items;
  for (int i = 0; i < n; ++i) {
    items.push_back(new T(i));
    list.Append(items.back());
  }
  return items;
}

TEST(SList, PopAndNullItemsOnEmptyAndShortLists) {
  tSList<SCounted> list;
  EXPECT_EQ(list.Pop(), nullptr);
  EXPECT_EQ(list.lCount, 0);
  EXPECT_EQ(list.pTail, nullptr);

  // A null item is ignored, both on this empty list and on the filled one below.
  list.Insert(nullptr, nullptr);
  list.Remove(nullptr, nullptr);
  EXPECT_EQ(list.lCount, 0);
  EXPECT_EQ(list.pHead, nullptr);

  auto items = Fill<tSList<SCounted>, SCounted>(list, 3);
  list.Insert(items[0], nullptr);
  list.Remove(items[0], nullptr);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));

  SCounted* head = list.Pop();
  EXPECT_EQ(head, items[0]);
  // A popped item is cut loose from the chain and now belongs to the test.
  EXPECT_EQ(head->pNext, nullptr);
  delete head;

  // Removing the tail makes its predecessor the tail; removing the only item empties.
  list.Remove(items[1], items[2]);
  delete items[2];
  EXPECT_EQ(list.pTail, items[1]);
  EXPECT_EQ(Values(list), (std::vector<int>{1}));
  // The first argument is the predecessor of the item to remove, null when that item is the head.
  list.Remove(nullptr, items[1]);
  delete items[1];
  EXPECT_EQ(list.pHead, nullptr);
  EXPECT_EQ(list.pTail, nullptr);
  EXPECT_EQ(list.lCount, 0);
}

TEST(SList, InsertAtHeadAndInMiddle) {
  tSList<SCounted> list;
  auto* b = new SCounted(2);
  list.Insert(nullptr, b);  // into an empty list: head and tail
  EXPECT_EQ(list.pTail, b);
  auto* a = new SCounted(1);
  list.Insert(nullptr, a);
  auto* c = new SCounted(3);
  // Inserting after the tail has to move the tail to the new item; Values checks this at the end.
  list.Insert(b, c);
  auto* ab = new SCounted(15);
  list.Insert(a, ab);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 15, 2, 3}));
}

TEST(SList, CachedLookupRestartsFromHeadWhenGoingBack) {
  tSList<SCounted> list;
  auto items = Fill<tSList<SCounted>, SCounted>(list, 8);
  EXPECT_EQ(list.GetPtr(5), items[5]);
  // Index 2 lies behind the cached 5 and the links run forward only, so the search has to start at
  // the head again.
  EXPECT_EQ(list.GetPtr(2), items[2]);
  EXPECT_EQ(list.pCurItem, items[2]);
  EXPECT_EQ(list.lCurIndex, 2);
  // Index 3 is one step past the cached 2, and the cache has to follow to it.
  EXPECT_EQ(list.GetPtr(3), items[3]);
  EXPECT_EQ(list.lCurIndex, 3);
  // Running off the tail forgets the position; the next lookup starts afresh.
  EXPECT_EQ(list.GetPtr(8), nullptr);
  EXPECT_EQ(list.pCurItem, nullptr);
  EXPECT_EQ(list.GetPtr(0), items[0]);
  EXPECT_EQ(list.GetPtr(-1), nullptr);
}

TEST(DList, LookupFromEitherEndFindsEveryIndex) {
  // Odd and even lengths put the middle in different places, and 1 and 2 are the shortest of each.
  for (int n : {1, 2, 9, 10}) {
    tDList<Counted> list;
    auto items = Fill<tDList<Counted>, Counted>(list, n);
    for (int i = 0; i < n; ++i) {
      // The qualified name calls the base container's own lookup, not one that tDList may declare
      // over it.
      EXPECT_EQ(list.cDListCont::GetPtr(i), items[i]) << n << " items, index " << i;
    }
    EXPECT_EQ(list.cDListCont::GetPtr(n), nullptr);
    EXPECT_EQ(list.cDListCont::GetPtr(-1), nullptr);
  }
}

// Each row swaps the items at two indexes of the list 0..4.
struct SwapCase {
  const char* what;
  int a, b;
  std::vector<int> expected;
};

TEST(DList, SwapExchangesPlacesInEveryArrangement) {
  // Neighbours are tried in both orders because their links point at each other, and the ends
  // because head and tail have to move as well.
  const SwapCase cases[] = {
      {"neighbours", 1, 2, {0, 2, 1, 3, 4}},
      {"neighbours in reverse order", 2, 1, {0, 2, 1, 3, 4}},
      {"head and tail", 0, 4, {4, 1, 2, 3, 0}},
      {"tail and head", 4, 0, {4, 1, 2, 3, 0}},
      {"head and its successor", 0, 1, {1, 0, 2, 3, 4}},
      {"tail and its predecessor", 4, 3, {0, 1, 2, 4, 3}},
      {"apart", 1, 3, {0, 3, 2, 1, 4}},
      {"item with itself", 2, 2, {0, 1, 2, 3, 4}},
  };
  for (const SwapCase& c : cases) {
    tDList<Counted> list;
    auto items = Fill<tDList<Counted>, Counted>(list, 5);
    list.Swap(items[c.a], items[c.b]);
    // Values also checks the back links, so a swap that mends just the forward chain fails here.
    EXPECT_EQ(Values(list), c.expected) << c.what;
  }
  tDList<Counted> list;
  auto items = Fill<tDList<Counted>, Counted>(list, 2);
  // Swapping with null has to leave the list as it was.
  list.Swap(items[0], nullptr);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1}));
}

TEST(DList, RemovePopAndSwapForgetTheCachedPosition) {
  // Each operation is applied right after a lookup of index 2; the same
  // lookup must then find the item now at index 2.
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below can capture nothing and get the list and
    // items as arguments.
    void (*change)(tDList<Counted>&, std::vector<Counted*>&);
    int expectedAt2;
  };
  // Worked from the values 0 1 2 3 4: without the 2, index 2 holds 3; without the 0, also 3;
  // swapping indexes 2 and 4 gives 0 1 4 3 2, so 4; a 9 put at the head gives 9 0 1 2 3 4, so 1.
  const Case cases[] = {
      {"remove the cached item",
       [](tDList<Counted>& l, std::vector<Counted*>& it) { l.Remove(it[2]); delete it[2]; }, 3},
      {"remove before it",
       [](tDList<Counted>& l, std::vector<Counted*>& it) { l.Remove(it[0]); delete it[0]; }, 3},
      {"pop", [](tDList<Counted>& l, std::vector<Counted*>&) { delete l.Pop(); }, 3},
      {"swap", [](tDList<Counted>& l, std::vector<Counted*>& it) { l.Swap(it[2], it[4]); }, 4},
      {"insert at the head",
       [](tDList<Counted>& l, std::vector<Counted*>&) { l.Insert(nullptr, new Counted(9)); }, 1},
  };
  for (const Case& c : cases) {
    tDList<Counted> list;
    auto items = Fill<tDList<Counted>, Counted>(list, 5);
    // This lookup is what fills the cache; without it the case would prove nothing.
    ASSERT_EQ(list.GetPtr(2), items[2]);
    c.change(list, items);
    // ASSERT leaves the test on null, so the next line can use the pointer.
    ASSERT_NE(list.GetPtr(2), nullptr) << c.what;
    EXPECT_EQ(list.GetPtr(2)->value, c.expectedAt2) << c.what;
  }
  // Appending moves nothing, so the position stays.
  tDList<Counted> list;
  auto items = Fill<tDList<Counted>, Counted>(list, 3);
  list.GetPtr(1);
  list.Append(new Counted(3));
  EXPECT_EQ(list.pCurItem, items[1]);
}

TEST(DList, ItemBehindAnotherBaseConvertsBothWays) {
  tDList<Windowed> list;
  std::vector<Windowed*> items;
  for (int i = 0; i < 4; ++i) {
    items.push_back(new Windowed(i));
    list.Append(items.back());
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.GetPtr(i), items[i]);
    // Reading a field of the other base shows that the returned pointer was moved back to the
    // whole object.
    EXPECT_EQ(list.GetPtr(i)->handle, 77);
  }
  list.Swap(items[0], items[3]);
  EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2, 0}));
  // The order is now 3 1 2 0, so the item before value 1 is the one that was last.
  EXPECT_EQ(tDList<Windowed>::Prev(items[1]), items[3]);
  Windowed* head = list.Pop();
  EXPECT_EQ(head, items[3]);
  delete head;  // the remaining items go with the list, through the right destructor
}

TEST(Containers, DestructorDeletesEveryLinkedItemOnce) {
  int deaths = 0;
  {
    // The inner scope ends the list's life before the count is read. Fewer than 5 deaths would
    // mean a leak, more a double delete.
    tDList<Counted> list;
    for (int i = 0; i < 5; ++i) list.Append(new Counted(i, &deaths));
  }
  EXPECT_EQ(deaths, 5);
  deaths = 0;
  {
    tSList<SCounted> list;
    for (int i = 0; i < 5; ++i) list.Append(new SCounted(i, &deaths));
  }
  EXPECT_EQ(deaths, 5);
}

// Random inserts, removals, pops, swaps and lookups against a vector: the
// cached lookups of both list kinds must always agree with it.
TEST(Containers, RandomOperationsAgreeWithAVector) {
  // The fixed seed repeats the same run, so a reported step number can be reached again.
  std::mt19937 rng(12345);
  tDList<Counted> dlist;
  tSList<SCounted> slist;
  std::vector<Counted*> dmodel;
  std::vector<SCounted*> smodel;
  int next = 0;
  for (int step = 0; step < 20000; ++step) {
    int op = static_cast<int>(rng() % 10);
    int n = static_cast<int>(dmodel.size());
    // An empty list forces an append, so the other operations have at least one item and rng() % n
    // does not divide by zero.
    if (op < 3 || n == 0) {
      dmodel.push_back(new Counted(next));
      dlist.Append(dmodel.back());
      // next is raised only here, after both lists have been given the same value.
      smodel.push_back(new SCounted(next++));
      slist.Append(smodel.back());
    } else if (op == 3) {
      // Ranges over 0 to n, so inserts at the head (a null predecessor) and after the tail both
      // occur.
      int at = static_cast<int>(rng() % (n + 1));
      auto* d = new Counted(next);
      dlist.Insert(at ? dmodel[at - 1] : nullptr, d);
      dmodel.insert(dmodel.begin() + at, d);
      auto* s = new SCounted(next++);
      slist.Insert(at ? smodel[at - 1] : nullptr, s);
      smodel.insert(smodel.begin() + at, s);
    } else if (op == 4) {
      int at = static_cast<int>(rng() % n);
      dlist.Remove(dmodel[at]);
      delete dmodel[at];
      dmodel.erase(dmodel.begin() + at);
      // The singly linked list needs the predecessor, which is read from the model before the
      // entry is erased.
      slist.Remove(at ? smodel[at - 1] : nullptr, smodel[at]);
      delete smodel[at];
      smodel.erase(smodel.begin() + at);
    } else if (op == 5) {
      delete dlist.Pop();
      dmodel.erase(dmodel.begin());
      delete slist.Pop();
      smodel.erase(smodel.begin());
    } else if (op == 6) {
      // Only the doubly linked list is swapped, so the two models drift apart in order but keep
      // the same size. a and b may be equal.
      int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
      dlist.Swap(dmodel[a], dmodel[b]);
      std::swap(dmodel[a], dmodel[b]);
    } else {
      // A lookup near the last one, as the index loops do, or anywhere.
      long base = dlist.pCurItem ? dlist.lCurIndex : 0;
      // Half the lookups fall within two places of the cached index, the rest anywhere from -1 to
      // n, so both ends are overrun by one.
      long at = rng() % 2 ? base + static_cast<long>(rng() % 5) - 2 : static_cast<long>(rng() % (n + 2)) - 1;
      // Indexes outside 0 to n - 1 have to give null.
      Counted* expectedD = at >= 0 && at < n ? dmodel[at] : nullptr;
      SCounted* expectedS = at >= 0 && at < n ? smodel[at] : nullptr;
      ASSERT_EQ(dlist.GetPtr(at), expectedD) << "step " << step << " index " << at;
      ASSERT_EQ(slist.GetPtr(at), expectedS) << "step " << step << " index " << at;
    }
    // Each step compares the cheap count; the full walk over the links comes once, after the loop.
    ASSERT_EQ(dlist.lCount, static_cast<long>(dmodel.size()));
  }
  std::vector<int> expected;
  for (Counted* c : dmodel) expected.push_back(c->value);
  EXPECT_EQ(Values(dlist), expected);
  expected.clear();
  for (SCounted* c : smodel) expected.push_back(c->value);
  EXPECT_EQ(Values(slist), expected);
}

}  // namespace
