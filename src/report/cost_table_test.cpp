/*
 * Checks the cost table's text byte for byte, from records built by hand and, in the sorting test,
 * from calls charged through ChargeCall. Report runs PrintReport into a string, which the tests
 * compare whole or search for single lines. Most tests turn the speed histogram off through the
 * settings, so the output ends with the empty line after the totals.
 */
#include "report/cost_table.h"

#include <gtest/gtest.h>

#include <string>

#include "charging/charging.h"

namespace foncal {
namespace {

// The line's cost is not an argument, since LineCost derives it from units, cost and
// units_per_charge. The period is only printed and has no part in that sum.
BbsRecord Bbs(const char* name, std::int64_t seconds, std::uint64_t units, double cost, double period,
              std::uint8_t units_per_charge, std::uint64_t times_called) {
  BbsRecord record;
  record.Name.Assign(name);
  record.Seconds = seconds;
  record.Units = units;
  record.Cost = cost;
  record.Period = period;
  record.UnitsPerCharge = units_per_charge;
  record.TimesCalled = times_called;
  return record;
}

std::string Report(const BbsState& bbs, const PeriodSeen& period, const ReportSettings& settings) {
  std::string bytes;
  Output out;
  out.Capture = &bytes;
  PrintReport(out, settings, period, bbs, SpeedTally{});
  // Flushed before bytes is returned, so that output still held back is part of the result.
  Flush(out);
  return bytes;
}

// This table cannot arise from a log (12 calls of 5025 s at 3-minute periods make at most 39 units), so it is
// handed to the report directly.
TEST(PrintReport, TheWorkedExample) {
  BbsState bbs;
  // Slots 0 and 1 have names but no calls, so neither gets a line and the total counts 2 BBS.
  bbs.BbsTable[0].Name.Assign("Others");
  bbs.BbsTable[1].Name.Assign("HOST MODE");
  bbs.BbsTable[2] = Bbs("Night Owl BBS", 5025, 45, 0.35, 3, 1, 12);
  // 20 units at 1.20 per 2 units cost 12.00, and with the 15.75 of the line above the total is
  // 27.75. The name is cut to its 26 columns.
  bbs.BbsTable[3] = Bbs("Harbour Lights Multiline BBS", 1800, 20, 1.20, 5, 2, 3);
  bbs.BbsCount = 3;
  PeriodSeen period;
  period.EarliestDate = DateTextToPacked("01-12-93");
  period.LatestDate = DateTextToPacked("31-12-93");
  ReportSettings settings;
  settings.GraphChars = kAsciiGraphChars;
  settings.ShowSpeeds = false;
  const std::string rule(79, '-');
  EXPECT_EQ(Report(bbs, period, settings),
            "\r\n"
            "Period : From 01-12-93 til 31-12-93\r\n"
            "\r\n"
            " BBS Name                     Cust      Online    Times Unit.    Cust/Unit\r\n" +
                rule +
                "\r\n"
                "Night Owl BBS                  15.75   01:23:45    12    45   ( 0.35/ 3.00 Min)\r\n"
                "Harbour Lights Multiline B     12.00   00:30:00     3    20   ( 1.20/ 5.00 Min)\r\n" +
                rule +
                "\r\n"
                "Total :   2 BBS                27.75   01:53:45    15    65\r\n"
                "\r\n");
}

// Without a date the period line goes, along with the empty line before it. The two rules then
// stand together, as no slot has calls.
TEST(PrintReport, NoDateAndNoCall) {
  BbsState bbs;
  ReportSettings settings;
  settings.ShowSpeeds = false;
  const std::string rule(79, '\xC4');
  EXPECT_EQ(Report(bbs, PeriodSeen{}, settings),
            "\r\n BBS Name                     Cust      Online    Times Unit.    Cust/Unit\r\n" + rule +
                "\r\n" + rule + "\r\nTotal :   0 BBS                 0.00   00:00:00     0     0\r\n\r\n");
}

TEST(PrintReport, SortsACopyAndLeavesTheTableAsThePassLeftIt) {
  BbsState bbs;
  TariffState tariffs;
  // The reset comes before the first charge; the names then take slots 2, 3 and 4 in the order
  // they were called.
  ResetBbsTable(bbs, tariffs);
  for (const char* name : {"Zeta", "Alpha", "Mu"}) {
    CallRecord call;
    call.Name.Assign(name);
    ChargeCall(bbs, tariffs, call);
  }
  ReportSettings settings;
  settings.ShowSpeeds = false;
  settings.SortComparator = NameAscending;
  const std::string sorted = Report(bbs, PeriodSeen{}, settings);
  EXPECT_LT(sorted.find("Alpha"), sorted.find("Zeta"));
  // A second run gives the same text, and the checks below find Zeta still in slot 2, although the
  // report lists Alpha first.
  EXPECT_EQ(Report(bbs, PeriodSeen{}, settings), sorted);
  EXPECT_EQ(bbs.BbsTable[2].Name.View(), "Zeta");
  EXPECT_EQ(FindBbs(bbs, "Alpha"), 3);  // the name index still matches the table
}

TEST(BbsLine, WideValues) {
  // Units per charge 0: units times cost. A wide cost is cut to 9 characters; a wide tariff pushes right.
  EXPECT_EQ(BbsLine(Bbs("Free", 60, 3, 0.5, 1, 0, 1)),
            "Free                            1.50   00:01:00     1     3   ( 0.50/ 1.00 Min)");
  EXPECT_EQ(BbsLine(Bbs("Dear", 60, 1, 1234567.89, 1, 1, 1)),
            "Dear                       1234567.8   00:01:00     1     1   (1234567.89/ 1.00 Min)");
  // 70000 units at 123.45 make 8641500.00, cut to nine characters. The three-digit hours are
  // written whole and push the rest one column to the right.
  EXPECT_EQ(BbsLine(Bbs("Long hours and many calls", 360000, 70000, 123.45, 1, 1, 70000)),
            "Long hours and many calls  8641500.0   100:00:00 70000 70000   (123.45/ 1.00 Min)");
}

// The costs add up to 0.008, which prints as 0.01 though both lines show 0.00. The 80000 calls in
// all are more than 16 bits can hold.
TEST(PrintReport, TheTotalIsTheSumOfUnroundedCostsAndCountersDoNotWrap) {
  BbsState bbs;
  bbs.BbsTable[0] = Bbs("A", 200 * 3600, 1, 0.004, 1, 1, 40000);
  bbs.BbsTable[1] = Bbs("B", 200 * 3600, 1, 0.004, 1, 1, 40000);
  // The last slot's index is 1, so both slots are printed.
  bbs.BbsCount = 1;
  ReportSettings settings;
  settings.ShowSpeeds = false;
  const std::string report = Report(bbs, PeriodSeen{}, settings);
  EXPECT_NE(report.find("A                               0.00   200:00:00 40000     1"), std::string::npos);
  EXPECT_NE(report.find("Total :   2 BBS                 0.01   400:00:00 80000     2\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace foncal
