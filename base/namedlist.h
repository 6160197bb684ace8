#pragma once
// A doubly linked list whose items are also found by the key of their name
// (`szName`): the list's own operations keep the index of names in step, so
// every change of the list's members goes through them. An item's name stays
// as it is while it is listed.
#include <cstdint>

#include "base/list.h"
#include "base/nameindex.h"

template <typename T, std::uint64_t (*KeyOf)(const char*)>
class tNamedList : public tDList<T> {
 public:
  void Append(T* item) {
    if (!item) return;
    tDList<T>::Append(item);
    names_.Add(item);
  }

  void Insert(T* after, T* item) {
    if (!item) return;
    tDList<T>::Insert(after, item);
    names_.Add(item);
  }

  void Remove(T* item) {
    if (!item) return;
    tDList<T>::Remove(item);
    names_.Drop(item);
  }

  T* Pop() {
    T* item = tDList<T>::Pop();
    if (item) names_.Drop(item);
    return item;
  }

 protected:
  // The first item whose name has the key of `name`, or null.
  T* FindNamed(const char* name) { return names_.Find(*this, name); }

 private:
  tNameIndex<T, KeyOf> names_;
};
