/*
 * Decides which names in a command template are placeholders and finds the first one that only
 * looks like one. The scan takes each brace pair in turn, drops those whose content is not a plain
 * word, and passes the rest to the parser, so both functions share one definition of a valid name.
 */
#include "tools/common/placeholder.h"

#include <cctype>

#include "platform/number.h"

namespace {

// The most outputs or inputs a process can have.
constexpr std::uint64_t kMaxNumbered = 65535;

bool IsWord(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::optional<Placeholder> ParsePlaceholder(std::string_view name) {
  if (name == "frame") return Placeholder{PlaceholderKind::Frame};
  if (name == "job") return Placeholder{PlaceholderKind::Job};
  if (name == "jobdir") return Placeholder{PlaceholderKind::JobDir};
  for (auto [prefix, kind] : {std::pair{std::string_view("output"), PlaceholderKind::Output},
                              std::pair{std::string_view("input"), PlaceholderKind::Input}}) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    std::uint64_t n = 1;
    // With no digits n keeps its initial 1, so "output" means the same as "output1".
    if (digits.empty() || platform::ParseNumber(digits, kMaxNumbered, n)) return Placeholder{kind, n};
  }
  return std::nullopt;
}

std::optional<std::string> FirstUnknownPlaceholder(std::string_view text) {
  // Resumes just after the last opening brace, not after the closing one: in "{{frames}" the first
  // try sees "{frames", which is no word, and the second finds "{frames}".
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    // Without a closing brace from here on, no later opening brace can have one either.
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    if (IsWord(name) && !ParsePlaceholder(name)) return std::string(text.substr(open, close - open + 1));
  }
  return std::nullopt;
}
