/*
 * Wraps getopt_long so that a command line is read one item at a time and failures become text for
 * the user. Each call of Next leaves index_, letter_ and the global optarg describing the current
 * item, which Name, Number and BadValue then read. The position is the global optind, which
 * TakeWord, Leftover and Rest use directly.
 */
#include "platform/options.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/number.h"

namespace platform {

OptionReader::OptionReader(int argc, char** argv, const char* shortOptions, const option* longOptions)
    // "-": words in their place; ":": a missing value is told apart.
    : argc_(argc), argv_(argv), shortOptions_(std::string("-:") + shortOptions), longOptions_(longOptions) {
  optind = 0;  // glibc starts afresh
  opterr = 0;
}

int OptionReader::Next() {
  index_ = -1;
  letter_ = 0;
  const int c = getopt_long(argc_, argv_, shortOptions_.c_str(), longOptions_, &index_);
  if (c == '?' || c == ':') {
    error_ = Problem(c);
    return kBad;
  }
  // A long option is known by index_, so letter_ is set for short letters alone; Name picks the
  // spelling by that.
  if (c != kEnd && c != kWord && index_ < 0) letter_ = c;
  return c;
}

// The leading '-' given to getopt_long stops it from reordering arguments, so optind stands just
// past the word; advancing it makes Next skip the value.
const char* OptionReader::TakeWord() { return optind < argc_ ? argv_[optind++] : nullptr; }

const char* OptionReader::Leftover() const { return optind < argc_ ? argv_[optind] : nullptr; }

std::vector<std::string> OptionReader::Rest() const {
  std::vector<std::string> rest;
  for (int i = optind; i < argc_; ++i) rest.emplace_back(argv_[i]);
  return rest;
}

bool OptionReader::Number(std::uint64_t min, std::uint64_t max, std::uint64_t& n) {
  // A number below min has already been stored in n when this fails, so n counts only on true.
  if (ParseNumber(Value(), max, n) && n >= min) return true;
  return BadValue(std::to_string(min) + " to " + std::to_string(max));
}

bool OptionReader::BadValue(const std::string& expected) {
  return Fail("invalid value '" + std::string(Value()) + "' for option '" + Name() + "' (" + expected + ")");
}

bool OptionReader::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

std::string OptionReader::Name() const {
  if (index_ >= 0) return std::string("--") + longOptions_[index_].name;
  return std::string("-") + static_cast<char>(letter_);
}

const option* OptionReader::LongOf(int val) const {
  for (const option* o = longOptions_; o->name; ++o)
    if (o->val == val) return o;
  return nullptr;
}

std::string OptionReader::Problem(int c) const {
  // getopt_long has moved past the option's argument (and its value).
  const std::string_view given = argv_[optind - 1];
  // For a long option getopt_long leaves its val in optopt when the name was recognised, and 0
  // when it was not.
  const option* known = given.rfind("--", 0) == 0 ? LongOf(optopt) : nullptr;
  const std::string name = known ? std::string("--") + known->name : "-" + std::string(1, static_cast<char>(optopt));
  if (c == ':') return "option '" + name + "' requires an argument";
  if (known) return "option '" + name + "' doesn't allow an argument";
  if (optopt != 0) return "unrecognized option '" + name + "'";
  // An unknown long option, or an abbreviation of more than one.
  const std::string_view asGiven = given.substr(0, given.find('='));
  int matches = 0;
  // For '--out=x' only 'out' is compared, as a prefix of each name; two or more hits mean an
  // ambiguous abbreviation.
  for (const option* o = longOptions_; o->name; ++o)
    if (std::string_view(o->name).rfind(asGiven.substr(2), 0) == 0) ++matches;
  if (matches > 1) return "option '" + std::string(asGiven) + "' is ambiguous";
  return "unrecognized option '" + std::string(asGiven) + "'";
}

int ReportBadCommandLine(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(), program);
  return kBadCommandLine;
}

}  // namespace platform
