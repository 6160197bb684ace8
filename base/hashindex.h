#pragma once
// A hash table from keys to small values, stored flat: open addressing with
// linear probing in a power-of-two array, no allocation per entry. Erasing
// shifts the entries behind back into the gap, so no tombstones build up
// under a long run of adds and removals.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class tHashIndex {
 public:
  // The value of `key`, or null. Valid until the next Insert or Erase.
  Value* Find(const Key& key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = Next(i)) {
      Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  const Value* Find(const Key& key) const { return const_cast<tHashIndex*>(this)->Find(key); }

  // The value of `key`, and true when it was added now (then set to `value`).
  std::pair<Value*, bool> Insert(const Key& key, const Value& value) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    for (std::size_t i = Home(key);; i = Next(i)) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = Slot{key, value, true};
        ++size_;
        return {&slot.value, true};
      }
      if (slot.key == key) return {&slot.value, false};
    }
  }

  // Removes `key`; false when it was not there.
  bool Erase(const Key& key) {
    if (slots_.empty()) return false;
    std::size_t gap = Home(key);
    for (;; gap = Next(gap)) {
      if (!slots_[gap].used) return false;
      if (slots_[gap].key == key) break;
    }
    // Move each following entry of the run into the gap when the gap lies
    // between its home and its place, so every entry stays reachable.
    for (std::size_t i = Next(gap); slots_[i].used; i = Next(i)) {
      std::size_t home = Home(slots_[i].key);
      bool movable = gap <= i ? (home <= gap || home > i) : (home <= gap && home > i);
      if (movable) {
        slots_[gap] = std::move(slots_[i]);
        gap = i;
      }
    }
    slots_[gap].used = false;
    --size_;
    return true;
  }

  void Clear() {
    slots_.clear();
    size_ = 0;
  }

  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  std::size_t Home(const Key& key) const {
    // Mixes the bits (splitmix64 finaliser), since std::hash of an integer is
    // the integer itself and frame numbers are dense.
    std::uint64_t h = std::hash<Key>{}(key);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    size_ = 0;
    for (Slot& slot : old) {
      if (slot.used) Insert(slot.key, slot.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};
