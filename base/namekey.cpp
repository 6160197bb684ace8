#include "base/namekey.h"

#include <cctype>

namespace {

constexpr int kKeyLength = 8;

template <typename Fold>
std::uint64_t PackName(const char* name, Fold fold) {
  std::uint64_t key = 0;
  for (int i = 0; i < kKeyLength && name[i]; ++i)
    key |= static_cast<std::uint64_t>(fold(static_cast<unsigned char>(name[i]))) << (8 * i);
  return key;
}

}  // namespace

std::uint64_t NameKey(const char* name) {
  return PackName(name, [](unsigned char c) { return c; });
}

std::uint64_t FoldedNameKey(const char* name) {
  // strcasecmp compares the bytes tolower makes of them, by the same locale.
  return PackName(name, [](unsigned char c) { return static_cast<unsigned char>(std::tolower(c)); });
}
