#include "log/savelogrows.h"

#include "log/joblog.h"
#include "log/savelog.h"
#include "platform/datetime.h"
#include "platform/strings.h"

using platform::TableText;

namespace {

// Three 16-bit fields as one key.
std::uint64_t Key(std::int16_t a, std::int16_t b, std::int16_t c) {
  return std::uint64_t{static_cast<std::uint16_t>(a)} << 32 | std::uint64_t{static_cast<std::uint16_t>(b)} << 16 |
         static_cast<std::uint16_t>(c);
}

// The text `make` gives, made when `key` is first asked for.
template <typename Make>
const std::string& Cached(std::unordered_map<std::uint64_t, std::string>& cache, std::uint64_t key, Make make) {
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, make()).first;
  return found->second;
}

std::string StatusText(const cLogRead& record) {
  switch (record.cEvent) {
    case 'C': {
      const std::uint32_t s = record.lValue;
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

}  // namespace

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
  const std::uint64_t key = std::uint64_t{static_cast<unsigned char>(record.cEvent)} << 32 | (valued ? record.lValue : 0);
  return Cached(statuses_, key, [&] { return StatusText(record); });
}
