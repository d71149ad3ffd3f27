// The figures of the report as data, in place of the report: the cost table as CSV (--csv), and the whole
// report as one JSON document (--json).
//
// The rows are the lines the report prints, in its order; the numbers are written as the report writes
// them (two decimals, the same cut and rounding) but whole, without padding or the cost field's cut. Every
// line ends with CR LF, and the writer sends the text as UTF-8 (see data_fields.h).
#pragma once

#include <string>
#include <string_view>

#include "charging/bbs_table.h"
#include "log/month_tally.h"
#include "log/period_filter.h"
#include "log/speed_tally.h"
#include "platform/output.h"
#include "report/cost_table.h"

namespace foncal {

// bbs,cost,online,seconds,times_called,units,price,minutes,units_per_charge
std::string CsvHeader(const ReportSettings& settings = {});

//   "Exec-PC",30.72,"01:01:53",3713,4,128,0.48,1.00,2
void PrintCsvTable(Output& out, const ReportSettings& settings, const BbsState& bbs);

// {"period": {"from": "1994-01-01", "til": "1994-01-31"}, "bbs": [...], "total": {...}, "speeds": [...]}:
// the period null when the report prints no period line, a cost that is not finite null, the speeds left
// out with /V.
void PrintJsonReport(Output& out, const ReportSettings& settings, const PeriodSeen& period,
                     const BbsState& bbs, const SpeedTally& speeds, const MonthTally& months = {});

// With --monthly, --csv writes a row for every month and BBS booked in it, the months in time order (those
// without a date last, their month empty) and the BBSes in the order they were first called:
//   "1994-01","Exec-PC",30.72,"01:01:53",3713,4,128
constexpr std::string_view kCsvMonthsHeader = "month,bbs,cost,online,seconds,times_called,units";
void PrintCsvMonths(Output& out, const MonthTally& months, const BbsState& bbs);

}  // namespace foncal
