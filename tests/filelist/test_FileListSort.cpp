// The sort phase of the file list: the quicksort's order of equal keys, the
// stable pass, and NaN keys.
#include "filelist/FileListSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tally;

namespace {

template <typename TKey>
std::vector<TFileListSortEntry<TKey>> Entries(const std::vector<TKey>& keys) {
  std::vector<TFileListSortEntry<TKey>> entries;
  for (size_t i = 0; i < keys.size(); ++i) entries.push_back({keys[i], static_cast<int32_t>(i)});
  return entries;
}

template <typename TEntries>
std::vector<int32_t> Indexes(const TEntries& entries) {
  std::vector<int32_t> out;
  for (const auto& entry : entries) out.push_back(entry.Index);
  return out;
}

}  // namespace

TEST(FileListSortTest, QuickSortOrderOfEqualKeysIsThePartitions) {
  // Four equal keys: every pair is exchanged, A B C D ends as C D A B, in
  // both directions.
  for (const bool ascending : {true, false}) {
    auto entries = Entries<int64_t>({0, 0, 0, 0});
    QuickSortFileListEntries(entries, ascending);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 0, 1}), Indexes(entries)) << ascending;
    entries = Entries<int64_t>({0, 0, 0, 0});
    SortFileListEntries(entries, ascending, true);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), Indexes(entries)) << ascending;
  }
  // Ties between unequal keys: the unstable order is the partition's.
  auto entries = Entries<int64_t>({2, 1, 2, 1, 2});
  QuickSortFileListEntries(entries, true);
  EXPECT_EQ((std::vector<int32_t>{3, 1, 4, 0, 2}), Indexes(entries));
}

TEST(FileListSortTest, StableSortKeepsTheOldOrderOfEqualKeysBothWays) {
  std::mt19937 random(7);
  std::vector<int64_t> keys(5000);
  for (int64_t& key : keys) key = static_cast<int64_t>(random() % 50);
  for (const bool ascending : {true, false}) {
    auto expected = Entries(keys);
    std::stable_sort(expected.begin(), expected.end(), [ascending](const auto& a, const auto& b) {
      return ascending ? a.Key < b.Key : b.Key < a.Key;
    });
    auto sorted = Entries(keys);
    SortFileListEntries(sorted, ascending, true);
    EXPECT_EQ(Indexes(expected), Indexes(sorted));
  }
}

TEST(FileListSortTest, TextKeysCompareAsUnsignedBytesShorterFirst) {
  const std::vector<std::string> texts = {"b", "", "ab", "\xC3\xA4", "a", "B", "a\x01"};
  std::vector<std::string_view> keys(texts.begin(), texts.end());
  auto entries = Entries(keys);
  SortFileListEntries(entries, true, true);
  // "" < "B" < "a" < "a\x01" < "ab" < "b" < "ä" (0xC3 above every ASCII byte)
  EXPECT_EQ((std::vector<int32_t>{1, 5, 4, 6, 2, 0, 3}), Indexes(entries));
}

TEST(FileListSortTest, NaNKeysStopTheScansAndJoinNoGroup) {
  // Orders worked out from the partition steps: a NaN compares
  // neither less nor greater, so both scans stop at it, and the stable pass
  // finds no run of equal keys here.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> keys = {3, nan, 1, 1, nan, 2, 1, nan};
  auto ascending = Entries(keys);
  SortFileListEntries(ascending, true, true);
  EXPECT_EQ((std::vector<int32_t>{4, 6, 7, 3, 1, 2, 5, 0}), Indexes(ascending));
  auto descending = Entries(keys);
  SortFileListEntries(descending, false, true);
  EXPECT_EQ((std::vector<int32_t>{5, 6, 0, 7, 4, 1, 2, 3}), Indexes(descending));
  // A NaN pivot stops both scans at once.
  auto entries = Entries<double>({2, 1, nan, 0, 3});
  QuickSortFileListEntries(entries, true);
  EXPECT_EQ((std::vector<int32_t>{3, 4, 2, 1, 0}), Indexes(entries));
}

TEST(FileListSortTest, LargeInputsOfEveryShapeEndSorted) {
  constexpr int32_t kCount = 200'000;
  std::vector<std::vector<int64_t>> shapes(4, std::vector<int64_t>(kCount));
  std::mt19937 random(11);
  for (int32_t i = 0; i < kCount; ++i) {
    shapes[0][static_cast<size_t>(i)] = i;              // sorted
    shapes[1][static_cast<size_t>(i)] = kCount - i;     // reversed
    shapes[2][static_cast<size_t>(i)] = 5;              // all equal
    shapes[3][static_cast<size_t>(i)] = random() % 1000;  // many ties
  }
  for (const auto& keys : shapes) {
    auto entries = Entries(keys);
    QuickSortFileListEntries(entries, false);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return b.Key < a.Key; }));
  }
}
