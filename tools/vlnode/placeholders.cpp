/*
 * Fills in a command's arguments one by one, copying plain text and replacing each {name} that
 * ParsePlaceholder knows. Values are only appended to the result and not scanned again, so braces
 * inside a path or job name stay as they are.
 */
#include "tools/vlnode/placeholders.h"

#include <optional>

#include "tools/common/placeholder.h"

namespace {

// The `n`-th (from 1) of `list`, empty when there is none.
std::string Nth(const std::vector<std::string>& list, std::uint64_t n) {
  return n >= 1 && n <= list.size() ? list[n - 1] : std::string();
}

// The value of the placeholder `name`, or nothing when `name` is none.
std::optional<std::string> Lookup(std::string_view name, const PlaceholderValues& v) {
  const std::optional<Placeholder> placeholder = ParsePlaceholder(name);
  if (!placeholder) return std::nullopt;
  switch (placeholder->kind) {
    case PlaceholderKind::Frame: return v.frame;
    case PlaceholderKind::Job: return v.job;
    case PlaceholderKind::JobDir: return v.jobdir;
    case PlaceholderKind::Output: return Nth(v.outputs, placeholder->number);
    case PlaceholderKind::Input: return Nth(v.inputs, placeholder->number);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> ExpandCommand(const std::vector<std::string>& args, const PlaceholderValues& values) {
  std::vector<std::string> result;
  for (const std::string& arg : args) {
    std::string out;
    std::size_t at = 0;
    while (at < arg.size()) {
      std::size_t open = arg.find('{', at);
      std::size_t close = open == std::string::npos ? open : arg.find('}', open);
      if (close == std::string::npos) {
        out.append(arg, at);
        break;
      }
      out.append(arg, at, open - at);
      if (std::optional<std::string> value = Lookup(std::string_view(arg).substr(open + 1, close - open - 1), values)) {
        out += *value;
        at = close + 1;
      } else {
        // Only the brace itself is copied and the scan goes on right behind it, so a placeholder
        // after a stray brace is still found: in "{a{b}" first "a{b" is looked up, then "b".
        out += '{';
        at = open + 1;
      }
    }
    // An argument written empty in the template is kept; only one emptied by filling in goes.
    if (!out.empty() || arg.empty()) result.push_back(std::move(out));
  }
  return result;
}
