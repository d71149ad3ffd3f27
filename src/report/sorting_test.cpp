#include "report/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace foncal {
namespace {

struct Slot {
  const char* name;
  std::uint64_t times_called;
};

std::vector<std::string> Sorted(const std::vector<Slot>& slots, BbsOrder order) {
  BbsState bbs;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    bbs.BbsTable[i].Name.Assign(slots[i].name);
    bbs.BbsTable[i].TimesCalled = slots[i].times_called;
  }
  bbs.BbsCount = static_cast<std::uint8_t>(slots.size() - 1);
  SortBbsTable(bbs.BbsTable, order, 0, bbs.BbsCount);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    names.emplace_back(bbs.BbsTable[i].Name.View());
  }
  return names;
}

using Names = std::vector<std::string>;

// Equal keys end in exactly the order this quicksort gives them.
TEST(SortBbsTable, EqualKeysEndWhereTheProcedurePutsThem) {
  const std::vector<Slot> four = {{"Others", 0}, {"HOST MODE", 0}, {"Alpha", 5}, {"Beta", 5}};
  EXPECT_EQ(Sorted(four, CallsDescending), (Names{"Alpha", "Beta", "Others", "HOST MODE"}));
  EXPECT_EQ(Sorted(four, CallsAscending), (Names{"HOST MODE", "Others", "Beta", "Alpha"}));
  const std::vector<Slot> five = {{"Others", 3}, {"HOST MODE", 3}, {"A", 3}, {"B", 3}, {"C", 3}};
  EXPECT_EQ(Sorted(five, CallsAscending), (Names{"B", "C", "A", "Others", "HOST MODE"}));
}

TEST(SortBbsTable, NamesCompareAsBytes) {
  const std::vector<Slot> slots = {
      {"Others", 0}, {"HOST MODE", 0}, {"night owl", 0}, {"Night Owl", 0}, {"ATLANTIS", 0}};
  EXPECT_EQ(Sorted(slots, NameAscending),
            (Names{"ATLANTIS", "HOST MODE", "Night Owl", "Others", "night owl"}));
  EXPECT_EQ(Sorted(slots, NameDescending),
            (Names{"night owl", "Others", "Night Owl", "HOST MODE", "ATLANTIS"}));
  const std::vector<Slot> prefixes = {{"AB", 0}, {"A", 0}, {"\x80", 0}, {"Z", 0}};
  EXPECT_EQ(Sorted(prefixes, NameAscending), (Names{"A", "AB", "Z", "\x80"}));
  // Only the bytes of the names: no locale, no word order, no blank that sorts first.
  const std::vector<Slot> blanks = {{"BBSZ", 0}, {"BBS", 0}, {"BBS ONE", 0}};
  EXPECT_EQ(Sorted(blanks, NameAscending), (Names{"BBS", "BBS ONE", "BBSZ"}));
}

// A table with ties in every key, as a real log gives (two boards called as often, for as long): every
// order puts the records it was given, and only those, in its order. A comparison that holds for equal
// keys lets the scan run past the end of the table and swap in a record from beyond it.
TEST(SortBbsTable, EveryOrderSortsATableWithTies) {
  struct Case {
    const char* What;
    BbsOrder Order;
    std::uint64_t (*Key)(const BbsRecord&);
    bool Descending;
  };
  const auto seconds = [](const BbsRecord& r) { return static_cast<std::uint64_t>(r.Seconds); };
  const auto units = [](const BbsRecord& r) { return r.Units; };
  const auto calls = [](const BbsRecord& r) { return r.TimesCalled; };
  const Case cases[] = {
      {"time", TimeAscending, seconds, false}, {"time, descending", TimeDescending, seconds, true},
      {"units", UnitsAscending, units, false}, {"units, descending", UnitsDescending, units, true},
      {"calls", CallsAscending, calls, false}, {"calls, descending", CallsDescending, calls, true},
  };
  const std::uint64_t keys[] = {0, 0, 1586, 300, 1586, 1586, 300};
  for (const Case& c : cases) {
    BbsState bbs;
    bbs.BbsCount = static_cast<std::uint8_t>(std::size(keys) - 1);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
      BbsRecord& record = bbs.BbsTable[i];
      record.Phone.Assign(std::to_string(i));
      record.Seconds = static_cast<std::int32_t>(keys[i]);
      record.Units = keys[i];
      record.TimesCalled = keys[i];
    }
    // Beyond the table: a record that would stop a scan running past its end.
    bbs.BbsTable[std::size(keys)].Phone.Assign("beyond");
    SortBbsTable(bbs.BbsTable, c.Order, 0, bbs.BbsCount);
    std::vector<std::string> phones;
    for (std::size_t i = 0; i < std::size(keys); ++i) {
      phones.emplace_back(bbs.BbsTable[i].Phone.View());
      if (i > 0) {
        const std::uint64_t before = c.Key(bbs.BbsTable[i - 1]);
        const std::uint64_t after = c.Key(bbs.BbsTable[i]);
        EXPECT_TRUE(c.Descending ? before >= after : before <= after) << c.What << ", slot " << i;
      }
    }
    std::sort(phones.begin(), phones.end());
    EXPECT_EQ(phones, (Names{"0", "1", "2", "3", "4", "5", "6"})) << c.What;
    EXPECT_EQ(bbs.BbsTable[std::size(keys)].Phone.View(), "beyond") << c.What;
  }
}

TEST(SortBbsTable, WholeRecordsTravel) {
  BbsState bbs;
  bbs.BbsCount = 2;
  for (int i = 0; i < 3; ++i) {
    bbs.BbsTable[static_cast<std::size_t>(i)].Seconds = 30 - i * 10;
    bbs.BbsTable[static_cast<std::size_t>(i)].Units = static_cast<std::uint64_t>(i);
    bbs.BbsTable[static_cast<std::size_t>(i)].Phone.Assign(std::to_string(i));
  }
  SortBbsTable(bbs.BbsTable, TimeAscending, 0, 2);
  EXPECT_EQ(bbs.BbsTable[0].Seconds, 10);
  EXPECT_EQ(bbs.BbsTable[0].Units, 2u);
  EXPECT_EQ(bbs.BbsTable[0].Phone.View(), "2");
  SortBbsTable(bbs.BbsTable, UnitsDescending, 0, 2);
  EXPECT_EQ(bbs.BbsTable[0].Phone.View(), "2");
  EXPECT_EQ(bbs.BbsTable[2].Phone.View(), "0");
}

}  // namespace
}  // namespace foncal
