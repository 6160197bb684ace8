#pragma once
// A set of positions 0..n-1 that finds the first member at or after a
// position in a few word reads: one bit per position, and one bit per word
// of them that says whether the word has any.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class cActiveSet {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Makes room for positions below `n`; new positions are not members.
  void Grow(std::size_t n) {
    if (n > words_.size() * 64) words_.resize((n + 63) / 64, 0);
    if (words_.size() > summary_.size() * 64) summary_.resize((words_.size() + 63) / 64, 0);
  }
  void Clear() {
    words_.clear();
    summary_.clear();
  }
  bool Has(std::size_t n) const { return (words_[n / 64] >> (n % 64)) & 1u; }
  void Insert(std::size_t n) {
    words_[n / 64] |= std::uint64_t{1} << (n % 64);
    summary_[n / 4096] |= std::uint64_t{1} << (n / 64 % 64);
  }
  void Erase(std::size_t n) {
    std::uint64_t& word = words_[n / 64];
    word &= ~(std::uint64_t{1} << (n % 64));
    if (word == 0) summary_[n / 4096] &= ~(std::uint64_t{1} << (n / 64 % 64));
  }
  // The first member at or after `n`, or kNone.
  std::size_t Next(std::size_t n) const {
    std::size_t w = n / 64;
    if (w >= words_.size()) return kNone;
    const std::uint64_t here = words_[w] & (~std::uint64_t{0} << (n % 64));
    if (here) return w * 64 + static_cast<std::size_t>(std::countr_zero(here));
    // The next word with members, through the summary.
    ++w;
    std::size_t s = w / 64;
    if (s >= summary_.size()) return kNone;
    std::uint64_t bits = summary_[s] & (~std::uint64_t{0} << (w % 64));
    while (bits == 0) {
      if (++s >= summary_.size()) return kNone;
      bits = summary_[s];
    }
    w = s * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    return w * 64 + static_cast<std::size_t>(std::countr_zero(words_[w]));
  }

 private:
  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
};
