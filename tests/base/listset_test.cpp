#include "base/listset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/frameproc.h"
#include "base/hashindex.h"
#include "tests/base/literallistset.h"

namespace {

using Set = cListSet<cFrameProc>;

// "process:frame" of every element, in order.
template <typename S>
std::vector<std::string> Keys(const S& set) {
  std::vector<std::string> keys;
  for (int i = 0; i < set.Count(); ++i) {
    cFrameProc e = set[i];
    keys.push_back(std::to_string(e.wProcess) + ":" + std::to_string(e.lFrame));
  }
  return keys;
}

TEST(ListSet, AddingAnEqualTaskKeepsTheStoredValueAndNode) {
  Set set;
  set += cFrameProc(1, 7, 100, "alpha");
  set += cFrameProc(1, 7, 999, "beta");  // same process and frame
  set += cFrameProc(2, 7, 5, "gamma");   // other process: another element
  set += cFrameProc(1, 8, 5, "delta");   // other frame: another element
  ASSERT_EQ(set.Count(), 3);
  cFrameProc kept = set[0];
  EXPECT_EQ(kept.lValue, 100u);
  EXPECT_STREQ(kept.szNode, "alpha");
  EXPECT_EQ(Keys(set), (std::vector<std::string>{"1:7", "2:7", "1:8"}));
  EXPECT_EQ(set.ItemPresent(cFrameProc(1, 7, 0, "other")), 1);
  EXPECT_EQ(set.ItemPresent(cFrameProc(7, 1)), 0);
}

TEST(ListSet, RemovalFindsTheRightElementsAfterwards) {
  Set set;
  EXPECT_EQ(set.RemoveItem(cFrameProc(1, 1)), 0);  // empty set
  for (std::uint32_t f = 0; f < 6; ++f) set.AddItem(cFrameProc(0, f, f * 10));
  EXPECT_EQ(set[3].lFrame, 3u);  // the cached position is now at index 3
  EXPECT_EQ(set.RemoveItem(cFrameProc(0, 2)), 1);
  EXPECT_EQ(set.RemoveItem(cFrameProc(0, 2)), 0);
  EXPECT_EQ(set[3].lFrame, 4u);
  EXPECT_EQ(set[3].lValue, 40u);
  // Head, then tail, then the new tail's predecessor.
  set -= cFrameProc(0, 0);
  set -= cFrameProc(0, 5);
  set -= cFrameProc(0, 3);
  EXPECT_EQ(Keys(set), (std::vector<std::string>{"0:1", "0:4"}));
  set += cFrameProc(0, 5);
  set -= cFrameProc(0, 4);
  EXPECT_EQ(Keys(set), (std::vector<std::string>{"0:1", "0:5"}));
  EXPECT_EQ(set[2].lFrame, 0u);  // out of range: an empty record
}

TEST(ListSet, SetOperatorsKeepOrder) {
  Set a, b;
  for (std::uint32_t f : {1, 2, 3, 4}) a += cFrameProc(0, f);
  for (std::uint32_t f : {5, 3, 6, 1}) b += cFrameProc(0, f, 77);
  a += b;
  EXPECT_EQ(Keys(a), (std::vector<std::string>{"0:1", "0:2", "0:3", "0:4", "0:5", "0:6"}));
  EXPECT_EQ(a[2].lValue, 0u);  // kept its own copy of frame 3

  Set c;
  for (std::uint32_t f : {2, 5, 9}) c += cFrameProc(0, f);
  a -= c;
  EXPECT_EQ(Keys(a), (std::vector<std::string>{"0:1", "0:3", "0:4", "0:6"}));

  a *= b;
  EXPECT_EQ(Keys(a), (std::vector<std::string>{"0:1", "0:3", "0:6"}));

  a += a;
  a *= a;
  EXPECT_EQ(a.Count(), 3);
  a -= a;  // the difference with itself is empty, not every second element
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.ItemPresent(cFrameProc(0, 1)), 0);
}

TEST(FrameProc, NodeNameIsCutToEightCharacters) {
  cFrameProc p(3, 4, 5, "verylongnodename");
  EXPECT_STREQ(p.szNode, "verylong");
  cFrameProc copy = p;
  EXPECT_EQ(copy.wProcess, 3);
  EXPECT_EQ(copy.lFrame, 4u);
  EXPECT_EQ(copy.lValue, 5u);
  EXPECT_STREQ(copy.szNode, "verylong");
  EXPECT_EQ(copy.pNext, nullptr);
}

// Random adds, removals and checks on few keys, so that hits, misses, removals
// of the head, the tail and the middle all happen often: the hashed set must
// hold the same elements in the same order, with the same values, as the scan.
TEST(ListSet, AgreesWithTheScanningSetOnRandomOperations) {
  std::mt19937 rng(2024);
  Set fast;
  LiteralListSet<cFrameProc> literal;
  for (int step = 0; step < 30000; ++step) {
    cFrameProc item(static_cast<std::uint16_t>(rng() % 3), rng() % 40, rng(), "n");
    switch (rng() % 4) {
      case 0:
      case 1:
        ASSERT_EQ(fast.AddItem(item), literal.AddItem(item));
        break;
      case 2:
        ASSERT_EQ(fast.RemoveItem(item), literal.RemoveItem(item)) << "step " << step;
        break;
      default:
        ASSERT_EQ(fast.ItemPresent(item), literal.ItemPresent(item)) << "step " << step;
    }
    ASSERT_EQ(fast.Count(), literal.Count());
    if (step % 97 == 0) {
      for (int i = 0; i < fast.Count(); ++i) {
        ASSERT_EQ(fast[i].SetKey(), literal[i].SetKey()) << "step " << step << " index " << i;
        ASSERT_EQ(fast[i].lValue, literal[i].lValue);
      }
    }
  }
}

// Erasing shifts later entries of a probe run back; random work on a key
// space a little larger than the table keeps runs long and wrapping around.
TEST(HashIndex, AgreesWithAMapUnderInsertsAndErases) {
  std::mt19937 rng(99);
  tHashIndex<std::uint64_t, int> index;
  std::map<std::uint64_t, int> model;
  for (int step = 0; step < 200000; ++step) {
    std::uint64_t key = rng() % 300;
    if (rng() % 2) {
      int value = static_cast<int>(rng());
      auto [slot, added] = index.Insert(key, value);
      auto [it, modelAdded] = model.try_emplace(key, value);
      ASSERT_EQ(added, modelAdded);
      ASSERT_EQ(*slot, it->second);
    } else {
      ASSERT_EQ(index.Erase(key), model.erase(key) == 1);
    }
    if (step % 1000 == 0) {
      for (std::uint64_t k = 0; k < 300; ++k) {
        const int* found = index.Find(k);
        auto it = model.find(k);
        ASSERT_EQ(found != nullptr, it != model.end()) << "step " << step << " key " << k;
        if (found) {
          ASSERT_EQ(*found, it->second);
        }
      }
    }
  }
  EXPECT_EQ(index.Size(), model.size());
}

}  // namespace
