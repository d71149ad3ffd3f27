/*
 * Fills a BBS table and a month tally by hand and checks the rows made from them, first one per
 * month, then one per BBS of a single month.
 */
#include "report/month_table.h"

#include <gtest/gtest.h>

#include <string>

namespace foncal {
namespace {

TEST(MonthTable, MonthsInTimeOrderTheUndatedLast) {
  BbsState bbs;
  bbs.BbsCount = 2;
  bbs.BbsTable[2].Name.Assign("EXEC-PC");
  bbs.BbsTable[2].Cost = 0.48;
  bbs.BbsTable[2].Period = 1;
  bbs.BbsTable[2].UnitsPerCharge = 2;
  bbs.BbsTable[0].Cost = 0.12;
  bbs.BbsTable[0].UnitsPerCharge = 1;
  MonthTally months;
  const MonthKey december = MonthOf(DateTextToPacked("31-12-94"));
  const MonthKey january = MonthOf(DateTextToPacked("01-01-95"));
  // January goes in before December, so the order of insertion cannot give the expected result;
  // nor can the order of the texts, where 01-95 stands before 12-94.
  months.Figures[{january, 2}] = {{2, 600, 20}};
  months.Figures[{december, 2}] = {{1, 60, 2}};
  months.Figures[{december, 0}] = {{1, 180, 1}};
  months.Figures[{kNoMonth, 0}] = {{1, 30, 1}};
  const std::vector<MonthLine> lines = MonthLines(months, bbs);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(MonthText(lines[0].Month), "12-94");
  EXPECT_EQ(IsoMonthText(lines[0].Month), "1994-12");
  // Slot 2 pays 0.48 for every two units, so its 2 units cost 0.48; slot 0 adds one unit at 0.12.
  EXPECT_DOUBLE_EQ(lines[0].Totals.Money, 0.48 + 0.12);  // each BBS's units at its own tariff
  EXPECT_EQ(lines[0].Totals.TimesCalled, 2u);
  EXPECT_EQ(lines[0].Totals.Seconds, 240);
  EXPECT_EQ(MonthText(lines[1].Month), "01-95");
  // 20 units charged in twos: 10 times 0.48.
  EXPECT_DOUBLE_EQ(lines[1].Totals.Money, 4.80);
  EXPECT_EQ(MonthText(lines[2].Month), "--");
  EXPECT_EQ(IsoMonthText(lines[2].Month), "");
  const std::vector<MonthLine> december_rows = MonthBbsLines(months, bbs, december);
  ASSERT_EQ(december_rows.size(), 2u);
  EXPECT_EQ(december_rows[0].Slot, 0);  // in the order of the slots
  EXPECT_EQ(december_rows[1].Slot, 2);
  // A month without figures gives no rows, rather than rows of zero.
  EXPECT_TRUE(MonthBbsLines(months, bbs, MonthOf(DateTextToPacked("01-06-95"))).empty());
}

}  // namespace
}  // namespace foncal
