// Event records read by hand agree with the general scanner: a line in the
// written form gives the scanner's fields, and any line the hand reader
// takes gives what the scanner reads from it, damaged ones included.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "log/recordline.h"

namespace {

// What the scanner reads of `line`; false unless it reads all 11 fields.
bool Scan(const std::string& line, RecordFields& f, std::string& node) {
  char buffer[128] = {};
  const int fields = std::sscanf(line.c_str(), "%c %lu %d %127s %d %d %d %d %d %d %lu", &f.event, &f.frame,
                                 &f.process, buffer, &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second,
                                 &f.value);
  node = buffer;
  return fields == 11;
}

void ExpectAsScanned(const std::string& line) {
  SCOPED_TRACE(line);
  RecordFields read;
  if (!ReadWrittenRecord(line, read)) return;
  RecordFields scanned;
  std::string node;
  ASSERT_TRUE(Scan(line, scanned, node));
  EXPECT_EQ(read.event, scanned.event);
  EXPECT_EQ(read.frame, scanned.frame);
  EXPECT_EQ(read.process, scanned.process);
  EXPECT_EQ(std::string(read.node), node);
  EXPECT_EQ(read.year, scanned.year);
  EXPECT_EQ(read.month, scanned.month);
  EXPECT_EQ(read.day, scanned.day);
  EXPECT_EQ(read.hour, scanned.hour);
  EXPECT_EQ(read.minute, scanned.minute);
  EXPECT_EQ(read.second, scanned.second);
  EXPECT_EQ(read.value, scanned.value);
}

TEST(RecordLine, WrittenLinesAreReadAsTheScannerReadsThem) {
  const char* const written[] = {
      "C 65534 0 N0001 2026 12 20 10 20 30 97\r\n",
      "A 0 -1 node.x 1996 7 15 0 0 0 0\n",
      "E 4294967295 32767 NODE1234567890 2107 1 1 23 59 59 4294967295",
      "C 12 0 N1 1996 7 15 10 20 30 1",  // a long line's first part, cut in the value
  };
  for (const char* line : written) {
    RecordFields f;
    EXPECT_TRUE(ReadWrittenRecord(line, f)) << line;
    ExpectAsScanned(line);
  }
}

TEST(RecordLine, OtherLinesAreLeftToTheScanner) {
  const char* const others[] = {
      "C 1 0 N1 1996 7 15 10 20 30 1 trailing\r\n",  // more after the value
      "C  1 0 N1 1996 7 15 10 20 30 1\r\n",          // two blanks
      "C 1 0  1996 7 15 10 20 30 1\r\n",             // no node name
      "C +1 0 N1 1996 7 15 10 20 30 1\r\n",          // a sign the master never writes
      "C -1 0 N1 1996 7 15 10 20 30 1\r\n",          // a negative frame wraps in the scanner
      "C 1 0 N1 1996 7 15 10 20 30 99999999999999999999\r\n",  // too long for the number
      "C 1 0 N1 1996 7 15 10 20 30 1\r\r\n",
      "C\t1 0 N1 1996 7 15 10 20 30 1\r\n",
      " C 1 0 N1 1996 7 15 10 20 30 1\r\n",
      "C 1 0 N\xe9 1996 7 15 10 20 30 1\r\n",  // a byte a locale may count as blank
      "C 1 0 N1 1996 7 15 10 20 30\r\n",
      "",
  };
  for (const char* line : others) {
    RecordFields f;
    EXPECT_FALSE(ReadWrittenRecord(line, f)) << line;
  }
}

// Damaged copies of written lines: whatever the hand reader takes, it reads
// as the scanner does.
TEST(RecordLine, DamagedLinesTakenByHandReadAsScanned) {
  const std::string line = "C 65534 -12 N0001 2026 12 20 10 20 30 97\r\n";
  const std::string alphabet = "0123456789 -+\r\nCx\t";
  std::mt19937 random(7);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string damaged = line;
    for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
      const std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0: damaged[at] = alphabet[random() % alphabet.size()]; break;
        case 1: damaged.erase(at, 1); break;
        default: damaged.insert(at, 1, alphabet[random() % alphabet.size()]);
      }
    }
    ExpectAsScanned(damaged);
  }
}

}  // namespace
