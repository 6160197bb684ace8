#pragma once
// The list set as first designed: every add, removal and presence check scans
// the list from the head. Kept as the reference the hashed cListSet is
// compared against, in tests and in the benchmark.
#include "base/list.h"

template <typename T>
class LiteralListSet {
 public:
  LiteralListSet() = default;
  LiteralListSet(const LiteralListSet&) = delete;
  LiteralListSet& operator=(const LiteralListSet&) = delete;
  ~LiteralListSet() {
    for (;;) {
      T* head = List.Pop();
      if (!head) break;
      delete head;
    }
  }

  int AddItem(const T& item) {
    if (!ItemPresent(item)) List.Append(new T(item));
    return 1;
  }

  int RemoveItem(const T& item) {
    if (List.lCount == 0) return 0;
    int removed = 0;
    T* prev = nullptr;
    for (T* element = List.Head(); element;) {
      T* next = tSList<T>::Next(element);
      if (element->SetKey() == item.SetKey()) {
        List.Remove(prev, element);
        delete element;
        removed = 1;
      } else {
        prev = element;
      }
      element = next;
    }
    return removed;
  }

  int ItemPresent(const T& item) {
    for (T* element = List.GetPtr(0); element; element = tSList<T>::Next(element)) {
      if (element->SetKey() == item.SetKey()) return 1;
    }
    return 0;
  }

  T operator[](const int i) const {
    T* element = List.GetPtr(i);
    return element ? *element : T();
  }

  int Count() const { return static_cast<int>(List.lCount); }

 private:
  mutable tSList<T> List;
};
