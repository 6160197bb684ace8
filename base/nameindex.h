#pragma once
// The items of a list by the key of their name (`szName`), so that a list
// of thousands of items finds one by name in constant time. The list tells
// the index each item it links (Add) and unlinks (Drop).
//
// A list may hold several items whose names have one key: its own look-ups
// never add a second one, but a caller may. Such a name is looked up by
// walking the list, which finds the first of them in list order, as a
// search from the head would.
#include <cstdint>

#include "base/hashindex.h"

template <typename T, std::uint64_t (*KeyOf)(const char*)>
class tNameIndex {
 public:
  void Add(T* item) {
    auto [entry, added] = entries_.Insert(KeyOf(item->szName), Entry{item, 1});
    if (!added) ++entry->count;
  }

  void Drop(const T* item) {
    const std::uint64_t key = KeyOf(item->szName);
    Entry* entry = entries_.Find(key);
    if (!entry) return;
    if (--entry->count == 0) {
      entries_.Erase(key);
    } else if (entry->item == item) {
      entry->item = nullptr;  // found again by walking when it is asked for
    }
  }

  // The first item of `list` whose name has the key of `name`, or null.
  template <typename List>
  T* Find(const List& list, const char* name) {
    const std::uint64_t key = KeyOf(name);
    Entry* entry = entries_.Find(key);
    if (!entry) return nullptr;
    if (entry->count == 1 && entry->item) return entry->item;
    T* first = list.Head();
    while (first && KeyOf(first->szName) != key) first = List::Next(first);
    if (entry->count == 1) entry->item = first;
    return first;
  }

  void Clear() { entries_.Clear(); }

 private:
  struct Entry {
    T* item = nullptr;  // null when not known since it was dropped
    std::uint32_t count = 0;  // items of the list with this key
  };
  tHashIndex<std::uint64_t, Entry> entries_;
};
