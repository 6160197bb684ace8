#pragma once
// Intrusive linked lists. Items carry their own links; a container holds the
// first and last item and the count, and owns its items: its destructor
// deletes every item still linked. Removing an item only unlinks it, and the
// caller then owns it.
//
// The cached containers remember the item found by the last indexed lookup,
// so a loop over indexes 0, 1, 2, ... costs one step per item. Every removal,
// pop, swap and insertion other than at the tail forgets that position first,
// because it may move the items behind it.

#include <string>

// An item of a singly linked list.
class cSListItem {
 public:
  cSListItem() = default;
  // A copy is a new, unlinked item; assigning keeps the item's own links.
  cSListItem(const cSListItem&) {}
  cSListItem& operator=(const cSListItem&) { return *this; }
  // Sets the links to null; it does not unlink the item from its container.
  virtual ~cSListItem();

  cSListItem* pNext = nullptr;  // next item, null at the tail
};

// An item of a doubly linked list.
class cDListItem : public cSListItem {
 public:
  cDListItem() = default;
  cDListItem(const cDListItem& other) : cSListItem(other) {}
  cDListItem& operator=(const cDListItem&) { return *this; }
  ~cDListItem() override;

  cDListItem* pPrev = nullptr;  // previous item, null at the head
};

// A singly linked container.
class cSListCont {
 public:
  cSListCont() = default;
  cSListCont(const cSListCont&) = delete;
  cSListCont& operator=(const cSListCont&) = delete;
  virtual ~cSListCont();

  // Links `item` directly behind `after`, or at the head when `after` is
  // null. A null `item` does nothing. Appending is Insert(pTail, item).
  void Insert(cSListItem* after, cSListItem* item);
  // Unlinks `item`, whose predecessor `prev` the caller supplies (null for the
  // head). A null `item` does nothing. The item's own link is left as it was.
  void Remove(cSListItem* prev, cSListItem* item);
  // Unlinks and returns the head with its link cleared; null when empty.
  cSListItem* Pop();
  // The item at `index` (0 is the head), walking from the head; null for an
  // index outside 0 to lCount - 1.
  cSListItem* GetPtr(long index) const;

  cSListItem* pHead = nullptr;  // first item, null when empty
  cSListItem* pTail = nullptr;  // last item, null when empty
  long lCount = 0;              // number of items
};

// A singly linked container with a cached position.
class cCSListCont : public cSListCont {
 public:
  void Insert(cSListItem* after, cSListItem* item);
  void Remove(cSListItem* prev, cSListItem* item);
  cSListItem* Pop();
  // The item at `index`, walking on from the cached position when it lies at
  // or before `index`, else from the head; the result becomes the cache.
  cSListItem* GetPtr(long index);
  // Forgets the cached position.
  void ClearCache() { pCurItem = nullptr; }

  cSListItem* pCurItem = nullptr;  // found by the last lookup; null = none
  long lCurIndex = 0;              // index of pCurItem
};

// A doubly linked container.
class cDListCont : public cSListCont {
 public:
  // As in cSListCont, keeping the back links right.
  void Insert(cDListItem* after, cDListItem* item);
  // Unlinks `item`; its predecessor is its own back link.
  void Remove(cDListItem* item);
  cDListItem* Pop();
  // The item at `index`, walking from the nearer end; null when out of range.
  cDListItem* GetPtr(long index) const;
  // Exchanges the places of two items of this list; nothing for null or equal items.
  void Swap(cDListItem* a, cDListItem* b);

  cDListItem* Head() const { return static_cast<cDListItem*>(pHead); }
  cDListItem* Tail() const { return static_cast<cDListItem*>(pTail); }
};

// A doubly linked container with a cached position.
class cCDListCont : public cDListCont {
 public:
  void Insert(cDListItem* after, cDListItem* item);
  void Remove(cDListItem* item);
  cDListItem* Pop();
  void Swap(cDListItem* a, cDListItem* b);
  // The item at `index`, walking forward or back from the cached position
  // (from the nearer end when there is none); the result becomes the cache.
  cDListItem* GetPtr(long index);
  void ClearCache() { pCurItem = nullptr; }

  cDListItem* pCurItem = nullptr;
  long lCurIndex = 0;
};

// A typed singly linked list; T derives from cSListItem.
template <typename T>
class tSList : public cCSListCont {
 public:
  void Insert(T* after, T* item) { cCSListCont::Insert(after, item); }
  void Append(T* item) { cCSListCont::Insert(pTail, item); }
  void Remove(T* prev, T* item) { cCSListCont::Remove(prev, item); }
  T* Pop() { return static_cast<T*>(cCSListCont::Pop()); }
  T* GetPtr(long index) { return static_cast<T*>(cCSListCont::GetPtr(index)); }
  T* Head() const { return static_cast<T*>(pHead); }
  T* Tail() const { return static_cast<T*>(pTail); }
  static T* Next(const T* item) { return static_cast<T*>(item->pNext); }
};

// A typed doubly linked list. T derives from cDListItem, not necessarily as
// its first base, so items are converted with static_cast, which moves the
// pointer to the list part and back.
template <typename T>
class tDList : public cCDListCont {
 public:
  void Insert(T* after, T* item) { cCDListCont::Insert(Item(after), Item(item)); }
  void Append(T* item) { cCDListCont::Insert(cDListCont::Tail(), Item(item)); }
  void Remove(T* item) { cCDListCont::Remove(Item(item)); }
  T* Pop() { return Typed(cCDListCont::Pop()); }
  void Swap(T* a, T* b) { cCDListCont::Swap(Item(a), Item(b)); }
  T* GetPtr(long index) { return Typed(cCDListCont::GetPtr(index)); }
  T* Head() const { return Typed(cDListCont::Head()); }
  T* Tail() const { return Typed(cDListCont::Tail()); }
  static T* Next(const T* item) { return Typed(static_cast<cDListItem*>(Item(item)->pNext)); }
  static T* Prev(const T* item) { return Typed(Item(item)->pPrev); }
  // True when `item` is linked in this list. Only addresses are compared, so
  // `item` may be one that is gone.
  bool Holds(const T* item) const {
    for (const T* linked = Head(); linked; linked = Next(linked))
      if (linked == item) return true;
    return false;
  }

 private:
  static cDListItem* Item(T* item) { return item; }
  static const cDListItem* Item(const T* item) { return item; }
  static T* Typed(cDListItem* item) { return static_cast<T*>(item); }
};

// True when `item` is still linked in `list` under the name `name`. What a
// command checks when a question it asked returns: poll cycles run while a
// question is up and may have removed the item, and another may have taken
// its address since.
template <typename T>
bool StillListed(const tDList<T>& list, const T* item, const std::string& name) {
  return list.Holds(item) && name == item->szName;
}
