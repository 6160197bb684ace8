#pragma once
// A set of copies of value records, kept in insertion order in a singly
// linked list. Two records are the same element when their SetKey() values
// are equal; other fields don't take part, and adding an element that is
// already present changes nothing (the stored copy keeps its fields).
//
// Membership is constant time: a hash index beside the list maps each key to
// its element and to the element's predecessor, so a removal unlinks without
// a scan. T derives from cSListItem, is copyable and default-constructible,
// and has `SetKey() const` returning a value std::hash can hash and == compare.
#include <utility>

#include "base/hashindex.h"
#include "base/list.h"

template <typename T>
class cListSet {
 public:
  cListSet() = default;
  cListSet(const cListSet&) = delete;
  cListSet& operator=(const cListSet&) = delete;
  virtual ~cListSet() { Clear(); }

  // Appends a copy of `item` unless an equal element is present. Returns 1.
  virtual int AddItem(const T& item) {
    auto [slot, added] = index_.Insert(item.SetKey(), Slot{nullptr, List.Tail()});
    if (!added) return 1;
    T* copy = new T(item);
    slot->item = copy;
    List.Append(copy);
    return 1;
  }

  // Removes and deletes the element equal to `item`. Returns 1 if there was one.
  virtual int RemoveItem(const T& item) {
    if (List.lCount == 0) return 0;
    Slot* found = index_.Find(item.SetKey());
    if (!found) return 0;
    Erase(*found);
    return 1;
  }

  // 1 if an element equal to `item` is present, else 0.
  virtual int ItemPresent(const T& item) { return index_.Find(item.SetKey()) ? 1 : 0; }

  // A copy of the element at index `i` (0 <= i < Count()), found through the
  // list's cached position, so a loop over the indexes is linear; a
  // default-constructed T for an index out of range.
  virtual T operator[](const int i) const {
    T* element = List.GetPtr(i);
    return element ? *element : T();
  }

  virtual cListSet& operator+=(const T& item) {
    AddItem(item);
    return *this;
  }
  // Union: this set's elements first, then the other's new ones in its order.
  virtual cListSet& operator+=(const cListSet& other) {
    for (int i = 0; i < other.Count(); ++i) *this += other[i];
    return *this;
  }
  virtual cListSet& operator-=(const T& item) {
    RemoveItem(item);
    return *this;
  }
  // Difference: removes every element of `other`; `s -= s` empties `s`.
  virtual cListSet& operator-=(const cListSet& other) {
    if (&other == this) {
      Clear();
      return *this;
    }
    for (int i = 0; i < other.Count(); ++i) RemoveItem(other[i]);
    return *this;
  }
  // Intersection: keeps, in their order, the elements also present in `other`.
  virtual cListSet& operator*=(const cListSet& other) {
    if (&other == this) return *this;
    for (T* element = List.Head(); element;) {
      T* next = tSList<T>::Next(element);
      if (!other.index_.Find(element->SetKey())) Erase(*index_.Find(element->SetKey()));
      element = next;
    }
    return *this;
  }

  int Count() const { return static_cast<int>(List.lCount); }

 private:
  using Key = decltype(std::declval<const T&>().SetKey());
  struct Slot {
    T* item = nullptr;
    T* prev = nullptr;  // the element before it in the list, null at the head
  };

  // Unlinks and deletes the element of `slot`; the one behind it takes over
  // its predecessor.
  void Erase(const Slot& slot) {
    T* element = slot.item;
    T* prev = slot.prev;
    T* next = tSList<T>::Next(element);
    List.Remove(prev, element);
    if (next) index_.Find(next->SetKey())->prev = prev;
    index_.Erase(element->SetKey());
    delete element;
  }

  void Clear() {
    while (T* head = List.Pop()) delete head;
    index_.Clear();
  }

  // The elements in insertion order; mutable because an indexed lookup moves
  // the cached position.
  mutable tSList<T> List;
  tHashIndex<Key, Slot> index_;
};
