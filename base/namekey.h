#pragma once
// Job and node names as numbers: the first 8 characters of a name packed
// into 64 bits, so that lists of names can be looked up by hashing instead
// of comparing strings one by one.
#include <cstdint>

// The first 8 characters of `name` (fewer when it ends sooner), one byte
// each, zero-padded. Two names of at most 8 characters have equal keys
// exactly when strcmp finds them equal.
std::uint64_t NameKey(const char* name);

// As NameKey with each character as tolower gives it, so that two names of
// at most 8 characters have equal keys exactly when strcasecmp finds them
// equal.
std::uint64_t FoldedNameKey(const char* name);
