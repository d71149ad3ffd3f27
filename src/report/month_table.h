// The month table (--monthly): what the calls cost month by month, after the cost table and before the
// speed histogram, in the report's own columns and drawing characters:
//
//    Month                        Cust      Online    Times Unit.
//   ───────────────────────────────────────────────────────────────────────────────
//   01-94                         129.85   11:44:11    30   623
//   ───────────────────────────────────────────────────────────────────────────────
//   Total :   1 Months            129.85   11:44:11    30   623
//
// A month is written MM-YY, as the report writes its dates; the calls without a date (none has an "Online"
// line) stand last as "--". A month's cost is the units of each BBS in it at that BBS's tariff; the total
// line is the cost table's, so that the two agree to the cent.
#pragma once

#include <string>
#include <vector>

#include "charging/bbs_table.h"
#include "log/month_tally.h"
#include "platform/output.h"
#include "report/cost_table.h"

namespace foncal {

// One line of a month: its figures and their cost, for the month as a whole or one BBS in it.
struct MonthLine {
  MonthKey Month = kNoMonth;
  std::uint8_t Slot = 0;  // for a BBS in the month
  ReportTotals Totals;
};

// The months in time order, each with its totals; and, for one month, its BBSes in the order of the table's
// slots (the order they were first called in).
std::vector<MonthLine> MonthLines(const MonthTally& months, const BbsState& bbs);
std::vector<MonthLine> MonthBbsLines(const MonthTally& months, const BbsState& bbs, MonthKey month);

// "01-94" for January 1994, "--" for no month; and the data's "1994-01", the empty text for none.
std::string MonthText(MonthKey month);
std::string IsoMonthText(MonthKey month);

void PrintMonthTable(Output& out, const ReportSettings& settings, const MonthTally& months,
                     const BbsState& bbs);

}  // namespace foncal
