/*
 * Turns event records into the text rows of a formatted job log. LogRowTexts supplies the time,
 * date and status strings, finding each by a packed integer key and building it on a miss.
 * LogRowFormat parses the row format in its constructor; Append then lays the fields out from the
 * parsed pieces or, when there are none or a field is not ASCII, hands the whole row to TableText.
 */
#include "log/savelogrows.h"

#include <charconv>

#include "log/joblog.h"
#include "log/savelog.h"
#include "platform/datetime.h"
#include "platform/strings.h"

using platform::TableText;

namespace {

// Three 16-bit fields as one key.
std::uint64_t Key(std::int16_t a, std::int16_t b, std::int16_t c) {
  // The unsigned casts keep a negative field from spreading its sign bits over the others. Fields
  // 1, 2, 3 give 0x100020003.
  return std::uint64_t{static_cast<std::uint16_t>(a)} << 32 | std::uint64_t{static_cast<std::uint16_t>(b)} << 16 |
         static_cast<std::uint16_t>(c);
}

// The text `make` gives, made when `key` is first asked for.
template <typename Make>
const std::string& Cached(std::unordered_map<std::uint64_t, std::string>& cache, std::uint64_t key, Make make) {
  // An unordered_map never moves its elements, so a returned reference survives later insertions
  // and one row can hold several at once.
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, make()).first;
  return found->second;
}

std::string StatusText(const cLogRead& record) {
  switch (record.cEvent) {
    case 'C': {
      const std::uint32_t s = record.lValue;
      // 3725 seconds give 1 hour, 62 - 60 = 2 minutes and 5 seconds.
      return TableText(186, s / 3600, s / 60 - 60 * (s / 3600), s % 60);
    }
    case 'A':
      return TableText(187);
    case 'E':
      return TableText(188, static_cast<long>(record.lValue), TaskErrorText(record.lValue));
    default:
      return TableText(189, static_cast<int>(static_cast<unsigned char>(record.cEvent)));
  }
}

// The row's fields: the frame, then five texts.
constexpr std::size_t kRowFields = 6;

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// `text` padded with blanks to `width` characters, on the right when `left`.
void AppendPadded(std::string& out, std::string_view text, int width, bool left) {
  // Compared before subtracting, since the unsigned difference would wrap for a text longer than
  // its field; such a text is written whole.
  const std::size_t pad = text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0;
  if (!left) out.append(pad, ' ');
  AppendDosText(out, text);
  if (left) out.append(pad, ' ');
}

}  // namespace

void AppendDosText(std::string& out, std::string_view text) {
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) {
      out.append(text.substr(from));
      return;
    }
    // Only LF is looked for: a CR already in the text is kept, so converting a text twice would
    // double it.
    out.append(text.substr(from, end - from));
    out.append("\r\n");
    from = end + 1;
  }
}

const std::string& LogRowTexts::Time(const cLogRead& record) {
  return Cached(times_, Key(record.nHour, record.nMinute, record.nSecond),
                [&] { return platform::TimeString(record.nHour, record.nMinute, record.nSecond); });
}

const std::string& LogRowTexts::Date(const cLogRead& record) {
  return Cached(dates_, Key(record.nDay, record.nMonth, record.nYear),
                [&] { return platform::DateString(record.nDay, record.nMonth, record.nYear); });
}

const std::string& LogRowTexts::Status(const cLogRead& record) {
  // Only the CPU time of a completion and the code of an error make
  // different texts of one letter.
  const bool valued = record.cEvent == 'C' || record.cEvent == 'E';
  // The letter sits above the 32-bit value: 'E' with code 21 gives 0x4500000015.
  const std::uint64_t key = std::uint64_t{static_cast<unsigned char>(record.cEvent)} << 32 | (valued ? record.lValue : 0);
  return Cached(statuses_, key, [&] { return StatusText(record); });
}

LogRowFormat::LogRowFormat() {
  const char* format = platform::LoadString(185);
  if (!format) return;
  // Built locally and moved to pieces_ only at the end, so every early return leaves pieces_ empty
  // and Append on the general formatter.
  std::vector<Piece> pieces(1);
  for (const char* c = format; *c; ++c) {
    if (*c != '%' || c[1] == '%') {
      AppendDosText(pieces.back().text, std::string_view(c, 1));
      if (*c == '%') ++c;
      continue;
    }
    Piece& piece = pieces.back();
    // With "%-8s", left is set, c lands on the 8, width becomes 8 and c stops at the s, which the
    // outer loop then steps over.
    piece.left = c[1] == '-';
    c += piece.left ? 2 : 1;
    if (*c == '0') return;  // padding with zeros
    for (; *c >= '0' && *c <= '9'; ++c) piece.width = piece.width * 10 + (*c - '0');
    // The frame is a long (%ld or %li), every other field a text (%s).
    const bool frame = pieces.size() == 1;
    if (frame ? !(c[0] == 'l' && (c[1] == 'd' || c[1] == 'i')) : *c != 's') return;
    if (frame) ++c;
    if (pieces.size() > kRowFields) return;
    pieces.emplace_back();
  }
  // Six conversions leave seven pieces, the last holding the text behind the final field.
  if (pieces.size() == kRowFields + 1) pieces_ = std::move(pieces);
}

void LogRowFormat::Append(std::string& out, long frame, const char* node, const std::string& time,
                          const std::string& date, const char* task, const std::string& status) const {
  const std::string_view texts[] = {node, time, date, task, status};
  bool plain = !pieces_.empty();
  // Padding counts bytes, which equal characters only in ASCII.
  for (std::string_view text : texts) plain = plain && IsAscii(text);
  if (!plain) {
    AppendDosText(out, TableText(185, frame, node, time, date, task, status));
    return;
  }
  char digits[24];
  const auto number = std::to_chars(digits, digits + sizeof digits, frame);
  out += pieces_[0].text;
  // to_chars writes no terminator, so the length comes from the end pointer it returns.
  AppendPadded(out, std::string_view(digits, number.ptr - digits), pieces_[0].width, pieces_[0].left);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    out += pieces_[i + 1].text;
    AppendPadded(out, texts[i], pieces_[i + 1].width, pieces_[i + 1].left);
  }
  out += pieces_.back().text;
}
