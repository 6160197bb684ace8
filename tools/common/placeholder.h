#pragma once
// The placeholders of a command template (listed with the command side file,
// tools/common/commandfile.h): what a name between braces stands for, and the
// check that a template names no placeholder that doesn't exist.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class PlaceholderKind { Frame, Job, JobDir, Output, Input };

struct Placeholder {
  PlaceholderKind kind;
  std::uint64_t number = 1;  // output or input N, from 1
};

// What `name` (the text between the braces) stands for, or nothing when it
// is no placeholder. Names are matched as spelt.
std::optional<Placeholder> ParsePlaceholder(std::string_view name);

// The first "{NAME}" of `text` whose NAME is letters and digits but no
// placeholder (a misspelt one, such as "{frames}"); nothing when there is
// none. Braces around anything else are the command's own text.
std::optional<std::string> FirstUnknownPlaceholder(std::string_view text);

// The placeholders a template may use, for messages.
inline constexpr const char* kPlaceholderList = "{frame} {job} {jobdir} {output} {outputN} {input} {inputN}";
