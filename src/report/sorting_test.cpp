#include "report/sorting.h"

#include <gtest/gtest.h>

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
