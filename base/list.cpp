/*
 * Links, unlinks and finds list items in layers: the singly linked base keeps head, tail and
 * count, the doubly linked one calls it and then mends the back links, and the cached ones drop
 * their position where needed before passing the call on. The container methods are not virtual,
 * so a call through a base type would skip the back links or the cache.
 */
#include "base/list.h"

cSListItem::~cSListItem() { pNext = nullptr; }

cDListItem::~cDListItem() { pPrev = nullptr; }

// ---- cSListCont

cSListCont::~cSListCont() {
  cSListItem* item = pHead;
  while (item) {
    // Read before the delete, since the item's destructor clears its link.
    cSListItem* next = item->pNext;
    delete item;
    item = next;
  }
}

void cSListCont::Insert(cSListItem* after, cSListItem* item) {
  if (!item) return;
  if (after) {
    item->pNext = after->pNext;
    after->pNext = item;
  } else {
    item->pNext = pHead;
    pHead = item;
  }
  // Also covers the first item: in an empty list both are null, so the item becomes the tail as
  // well as the head.
  if (after == pTail) pTail = item;
  ++lCount;
}

void cSListCont::Remove(cSListItem* prev, cSListItem* item) {
  if (!item) return;
  if (prev) {
    prev->pNext = item->pNext;
  } else {
    pHead = item->pNext;
  }
  if (pTail == item) pTail = prev;
  --lCount;
}

cSListItem* cSListCont::Pop() {
  cSListItem* head = pHead;
  if (!head) {
    pTail = nullptr;
    lCount = 0;
    return nullptr;
  }
  pHead = head->pNext;
  if (!pHead) pTail = nullptr;
  head->pNext = nullptr;
  --lCount;
  return head;
}

cSListItem* cSListCont::GetPtr(long index) const {
  if (index < 0 || index >= lCount) return nullptr;
  cSListItem* item = pHead;
  while (item && index > 0) {
    item = item->pNext;
    --index;
  }
  return item;
}

// ---- cCSListCont

void cCSListCont::Insert(cSListItem* after, cSListItem* item) {
  if (after != pTail) ClearCache();
  cSListCont::Insert(after, item);
}

void cCSListCont::Remove(cSListItem* prev, cSListItem* item) {
  ClearCache();
  cSListCont::Remove(prev, item);
}

cSListItem* cCSListCont::Pop() {
  ClearCache();
  return cSListCont::Pop();
}

cSListItem* cCSListCont::GetPtr(long index) {
  // A lookup past the end leaves a null position, so the next one starts again from the head.
  if (pCurItem && lCurIndex <= index) {
    while (pCurItem && lCurIndex < index) {
      pCurItem = pCurItem->pNext;
      ++lCurIndex;
    }
  } else {
    lCurIndex = index;
    pCurItem = cSListCont::GetPtr(index);
  }
  return pCurItem;
}

// ---- cDListCont

void cDListCont::Insert(cDListItem* after, cDListItem* item) {
  if (!item) return;
  cSListCont::Insert(after, item);
  item->pPrev = after;
  if (item->pNext) static_cast<cDListItem*>(item->pNext)->pPrev = item;
}

void cDListCont::Remove(cDListItem* item) {
  if (!item) return;
  cSListCont::Remove(item->pPrev, item);
  if (item->pNext) static_cast<cDListItem*>(item->pNext)->pPrev = item->pPrev;
}

cDListItem* cDListCont::Pop() {
  auto* head = static_cast<cDListItem*>(cSListCont::Pop());
  if (head) head->pPrev = nullptr;
  // Remove takes the back link as the predecessor, so a new head must have none.
  if (pHead) Head()->pPrev = nullptr;
  return head;
}

cDListItem* cDListCont::GetPtr(long index) const {
  if (index < 0 || index >= lCount) return nullptr;
  // With 10 items, index 5 is walked from the head, while index 6 takes three steps back from the
  // tail at 9.
  if (index <= lCount / 2) return static_cast<cDListItem*>(cSListCont::GetPtr(index));
  cDListItem* item = Tail();
  for (long k = lCount - 1; item && k > index; --k) item = item->pPrev;
  return item;
}

void cDListCont::Swap(cDListItem* a, cDListItem* b) {
  if (!a || !b || a == b) return;
  if (a->pNext == b) {
    Remove(a);
    Insert(b, a);
  } else if (b->pNext == a) {
    Remove(b);
    Insert(a, b);
  } else {
    // The predecessor is saved before a moves: p a x b becomes p x b a, then p b x a. A null p
    // puts b at the head.
    cDListItem* p = a->pPrev;
    Remove(a);
    Insert(b, a);
    Remove(b);
    Insert(p, b);
  }
}

// ---- cCDListCont

void cCDListCont::Insert(cDListItem* after, cDListItem* item) {
  if (after != pTail) ClearCache();
  cDListCont::Insert(after, item);
}

void cCDListCont::Remove(cDListItem* item) {
  ClearCache();
  cDListCont::Remove(item);
}

cDListItem* cCDListCont::Pop() {
  ClearCache();
  return cDListCont::Pop();
}

void cCDListCont::Swap(cDListItem* a, cDListItem* b) {
  // The swap below calls the uncached Remove and Insert, which leave the cached position alone, so
  // it is cleared here.
  ClearCache();
  cDListCont::Swap(a, b);
}

cDListItem* cCDListCont::GetPtr(long index) {
  if (!pCurItem) {
    lCurIndex = index;
    pCurItem = cDListCont::GetPtr(index);
    return pCurItem;
  }
  while (pCurItem && lCurIndex < index) {
    pCurItem = static_cast<cDListItem*>(pCurItem->pNext);
    ++lCurIndex;
  }
  while (pCurItem && lCurIndex > index) {
    pCurItem = pCurItem->pPrev;
    --lCurIndex;
  }
  return pCurItem;
}
