#include "log/recordline.h"

namespace {

// Numbers of up to this many digits can't overflow an int; an unsigned long
// holds 19.
constexpr int kIntDigits = 9;
constexpr int kUnsignedLongDigits = 19;

// A character the master writes in a letter or a name: printable, not a
// blank, and the same in every locale.
bool IsWordChar(char c) { return c > ' ' && c < '\x7f'; }

class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  // One blank; false when the next character is anything else.
  bool Blank() { return pos_ < line_.size() && line_[pos_++] == ' '; }

  // 1 to `maxDigits` decimal digits, with a minus sign first when `signed_`.
  template <typename Number>
  bool Digits(Number& value, int maxDigits, bool signed_) {
    const bool negative = signed_ && pos_ < line_.size() && line_[pos_] == '-';
    if (negative) ++pos_;
    Number n = 0;
    int digits = 0;
    for (; pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9'; ++pos_, ++digits) {
      if (digits == maxDigits) return false;
      n = n * 10 + static_cast<Number>(line_[pos_] - '0');
    }
    value = negative ? -n : n;
    return digits > 0;
  }
  bool Int(int& value) { return Blank() && Digits(value, kIntDigits, true); }
  bool UnsignedLong(unsigned long& value) { return Blank() && Digits(value, kUnsignedLongDigits, false); }

  // A run of word characters.
  bool Word(std::string_view& word) {
    if (!Blank()) return false;
    const std::size_t start = pos_;
    while (pos_ < line_.size() && IsWordChar(line_[pos_])) ++pos_;
    word = line_.substr(start, pos_ - start);
    return !word.empty();
  }

  // Nothing left but the line end, if there is one.
  bool AtLineEnd() const {
    const std::string_view rest = line_.substr(pos_);
    return rest.empty() || rest == "\n" || rest == "\r\n";
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace

bool ReadWrittenRecord(std::string_view line, RecordFields& f) {
  if (line.empty() || !IsWordChar(line[0])) return false;
  f.event = line[0];
  LineReader reader(line.substr(1));
  return reader.UnsignedLong(f.frame) && reader.Int(f.process) && reader.Word(f.node) && reader.Int(f.year) &&
         reader.Int(f.month) && reader.Int(f.day) && reader.Int(f.hour) && reader.Int(f.minute) &&
         reader.Int(f.second) && reader.UnsignedLong(f.value) && reader.AtLineEnd();
}
