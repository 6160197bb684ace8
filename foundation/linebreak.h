#pragma once
// Breaking an error message into lines that fit the error list's width.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The width of a piece of text, in the units of `width` below.
using TextMeasure = std::function<int(std::string_view)>;

// Breaks `text` into lines no wider than `width` where blanks allow: a line
// that is too wide is cut at its last blank, the blanks before that point
// are dropped from the line and the blanks at the cut begin the next line.
// A word too wide for any line becomes a line of its own (with the blanks
// before it), however wide. An empty text gives no lines.
std::vector<std::string> BreakErrorText(std::string_view text, int width, const TextMeasure& measure);
