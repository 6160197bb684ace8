#include "tools/vlnode/placeholders.h"

#include <optional>

#include "platform/number.h"

namespace {

// The `n`-th (from 1) of `list`, empty when there is none.
std::string Nth(const std::vector<std::string>& list, std::uint64_t n) {
  return n >= 1 && n <= list.size() ? list[n - 1] : std::string();
}

// The value of `name` followed by an optional number ("output", "output2"), or
// nothing when `name` is not a placeholder.
std::optional<std::string> Lookup(std::string_view name, const PlaceholderValues& v) {
  if (name == "frame") return v.frame;
  if (name == "job") return v.job;
  if (name == "jobdir") return v.jobdir;
  for (auto [prefix, list] : {std::pair{std::string_view("output"), &v.outputs},
                              std::pair{std::string_view("input"), &v.inputs}}) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    std::string_view digits = name.substr(prefix.size());
    std::uint64_t n = 1;
    if (digits.empty() || platform::ParseNumber(digits, 65535, n)) return Nth(*list, n);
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
        out += '{';
        at = open + 1;
      }
    }
    if (!out.empty() || arg.empty()) result.push_back(std::move(out));
  }
  return result;
}
