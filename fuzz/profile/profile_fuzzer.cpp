// Fuzz target for the INI file functions. An input is three lines, a section
// name, a key and a value, followed by the file's text. The file is read with
// those names and with the section and key names its own lines hold; then
// the value is written. A write that succeeds must read back as the value
// without its surrounding blanks, and must keep every other line: it changes
// one line or adds up to three. A refused write leaves the file as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"
#include "tests/support/tempdir.h"

namespace {

constexpr std::size_t kMaxInput = 16 * 1024;
// Lines of the file whose names are read, and the cut of a read value.
constexpr std::size_t kNamedLines = 32;
constexpr std::size_t kShortValue = 5;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The first line of `rest` (without its '\n'), taken off `rest`.
std::string TakeLine(std::string_view& rest) {
  const std::size_t nl = rest.find('\n');
  const std::string line(rest.substr(0, nl));
  rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
  return line;
}

// The lines of `text`, each without its line end and the '\r's before it (a
// last line without a '\n' gains one, which may join a '\r' it ends with).
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::string line = TakeLine(text);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trimmed(std::string s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  std::size_t lead = 0;
  while (lead < s.size() && IsBlank(s[lead])) ++lead;
  return s.substr(lead);
}

// Whether `after` is `before` with one line changed, or with one to three
// lines added and the rest in their order.
bool OtherLinesKept(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  if (after.size() == before.size()) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    return changed <= 1;
  }
  if (after.size() < before.size() || after.size() > before.size() + 3) return false;
  std::size_t matched = 0;
  for (const std::string& line : after)
    if (matched < before.size() && line == before[matched]) ++matched;
  return matched == before.size();
}

// Reads every key with every section name, as found, cut short and as a number.
void ReadAll(const std::vector<std::string>& sections, const std::vector<std::string>& keys,
             const std::string& file) {
  for (const std::string& section : sections) {
    for (const std::string& key : keys) {
      platform::GetPrivateProfileString(section, key, "none", std::string::npos, file);
      platform::GetPrivateProfileString(section, key, "default", kShortValue, file);
      platform::GetPrivateProfileInt(section, key, -1, file);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  static const testing_support::TempDir dir;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string section = TakeLine(rest), key = TakeLine(rest), value = TakeLine(rest);
  const std::string text(rest);
  const std::string file = dir.Write("FUZZ.INI", text);

  // The names the file's own lines hold.
  std::vector<std::string> sections{section}, keys{key};
  const std::vector<std::string> before = Lines(text);
  for (std::size_t i = 0; i < before.size() && i < kNamedLines; ++i) {
    const std::string& line = before[i];
    if (std::size_t open = line.find('['); open != std::string::npos)
      sections.push_back(line.substr(open + 1, line.find(']', open) - open - 1));
    else if (std::size_t eq = line.find('='); eq != std::string::npos)
      keys.push_back(line.substr(0, eq));
  }
  ReadAll(sections, keys, file);

  if (!platform::WritePrivateProfileString(section, key, value, file)) {
    Check(dir.Read("FUZZ.INI") == text);
    return 0;
  }
  // A value never holds a line break, so this default can't be one.
  Check(platform::GetPrivateProfileString(section, key, "\n", std::string::npos, file) == Trimmed(value));
  Check(OtherLinesKept(before, Lines(dir.Read("FUZZ.INI"))));
  ReadAll(sections, keys, file);
  return 0;
}
