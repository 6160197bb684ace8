#include "platform/profile.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// One line of the file: its text and the line end that followed it ("\n",
// "\r\n", or empty for a last line without one), so a rewrite keeps both.
struct Line {
  std::string text;
  std::string end;
};

std::vector<Line> SplitLines(const std::string& data) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t nl = data.find('\n', pos);
    if (nl == std::string::npos) {
      lines.push_back({data.substr(pos), ""});
      break;
    }
    std::size_t textEnd = nl > pos && data[nl - 1] == '\r' ? nl - 1 : nl;
    lines.push_back({data.substr(pos, textEnd - pos), data.substr(textEnd, nl + 1 - textEnd)});
    pos = nl + 1;
  }
  return lines;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.front() != '[') return std::nullopt;
  text.remove_prefix(1);
  std::size_t close = text.find(']');
  return Trim(text.substr(0, close));
}

// The key and value of a "key=value" line, both trimmed, or nothing.
struct KeyValue {
  std::string_view key, value;
};
std::optional<KeyValue> ParseKeyValue(std::string_view text) {
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = Trim(text.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return KeyValue{key, Trim(text.substr(eq + 1))};
}

// Where a section and a key sit in the lines. Only the first section of a
// name counts, and in it the first line of the key.
struct Position {
  std::optional<std::size_t> section;  // the "[name]" line
  std::size_t sectionEnd = 0;          // one past the section's last non-blank line
  std::optional<std::size_t> key;      // the "key=value" line
};

Position Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Position at;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i].text)) {
      if (at.section) break;
      if (SameName(*name, section)) {
        at.section = i;
        at.sectionEnd = i + 1;
      }
      continue;
    }
    if (!at.section) continue;
    if (!Trim(lines[i].text).empty()) at.sectionEnd = i + 1;
    if (at.key) continue;
    if (auto kv = ParseKeyValue(lines[i].text); kv && SameName(kv->key, key)) at.key = i;
  }
  return at;
}

// The value of `key` in `section`, or nothing when the file or key is missing.
std::optional<std::string> ReadValue(const std::string& section, const std::string& key,
                                     const std::string& file) {
  std::string data;
  if (ReadWholeFile(file, data) != 0) return std::nullopt;
  std::vector<Line> lines = SplitLines(data);
  Position at = Find(lines, Trim(section), Trim(key));
  if (!at.key) return std::nullopt;
  return std::string(ParseKeyValue(lines[*at.key].text)->value);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, std::size_t maxLen,
                                    const std::string& file) {
  std::optional<std::string> value = ReadValue(section, key, file);
  std::string result = value ? *value : def;
  if (result.size() > maxLen) result.resize(maxLen);
  return result;
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& file) {
  std::optional<std::string> value = ReadValue(section, key, file);
  if (!value || value->empty()) return def;
  std::string_view s = *value;
  bool negative = false;
  if (s.front() == '-' || s.front() == '+') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Digits up to the first other character; a value out of range is clamped.
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(n);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
  std::string_view sectionName = Trim(section), keyName = Trim(key);
  // A line break would add lines of its own, a ']' or '=' change what the
  // line names, a key starting with '[' make its line a section's: refuse
  // them rather than write a file that reads back otherwise.
  if (sectionName.empty() || keyName.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || sectionName.find(']') != std::string_view::npos ||
      keyName.find('=') != std::string_view::npos || keyName.front() == '[') {
    return false;
  }
  std::string data;
  int err = ReadWholeFile(file, data);
  if (err != 0 && err != ENOENT) return false;
  std::vector<Line> lines = SplitLines(data);
  // New lines end as the file's first line does ("\n" for a new file).
  std::string eol = !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
  auto insert = [&](std::size_t at, std::string text) {
    // The line before the new one needs an end if it was the unterminated last one.
    if (at > 0 && lines[at - 1].end.empty()) {
      lines[at - 1].end = eol;
      lines.insert(lines.begin() + static_cast<long>(at), Line{std::move(text), ""});
    } else {
      lines.insert(lines.begin() + static_cast<long>(at), Line{std::move(text), eol});
    }
  };

  Position at = Find(lines, sectionName, keyName);
  std::string trimmedValue(Trim(value));
  if (at.key) {
    Line& line = lines[*at.key];
    std::string_view fileKey = ParseKeyValue(line.text)->key;
    line.text = std::string(fileKey) + "=" + trimmedValue;
  } else if (at.section) {
    insert(at.sectionEnd, std::string(keyName) + "=" + trimmedValue);
  } else {
    if (!lines.empty() && !Trim(lines.back().text).empty()) insert(lines.size(), "");
    insert(lines.size(), "[" + std::string(sectionName) + "]");
    insert(lines.size(), std::string(keyName) + "=" + trimmedValue);
  }

  std::string out;
  for (const Line& line : lines) out += line.text + line.end;
  return ReplaceFile(file, out) == 0;
}

}  // namespace platform
