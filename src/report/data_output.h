// The figures of the report as data, in place of the report: the cost table as CSV (--csv), and the whole
// report as one JSON document (--json).
//
// The rows are the lines the report prints, in its order; the numbers are written as the report writes
// them (two decimals, the same cut and rounding) but whole, without padding or the cost field's cut. Every
// line ends with CR LF, and the writer sends the text as UTF-8 (see data_fields.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charging/bbs_table.h"
#include "log/hour_tally.h"
#include "log/month_tally.h"
#include "log/period_filter.h"
#include "log/speed_tally.h"
#include "log/transfers.h"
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
//
// With what the calls brought and when they were made (`glance`), each BBS row gains its files down and up
// and their mean speed, and the document a "hours" grid (seconds online by weekday, Monday first, and hour),
// a "files" array, one member per file as --files writes its row, and "speeds" lists every speed seen by its
// text, the 32 most called by name and the rest together.
struct GlanceFigures {
  const HourTally* Hours = nullptr;
  const FileTally* Files = nullptr;
  const SpeedTextTally* SpeedTexts = nullptr;
};
void PrintJsonReport(Output& out, const ReportSettings& settings, const PeriodSeen& period,
                     const BbsState& bbs, const SpeedTally& speeds, const MonthTally& months = {},
                     const GlanceFigures& glance = {});

// Every speed seen, for the JSON and the page: the 32 most called by their text, in the order of their
// numbers, then the calls with no speed line ("N/D") and the calls at every other speed ("others"), each
// where there are any.
struct SpeedLine {
  std::string Name;
  std::uint64_t Calls = 0;
};
constexpr std::size_t kNamedSpeeds = 32;
std::vector<SpeedLine> SpeedLines(const SpeedTextTally& speeds);

// A BBS's mean speed of the files whose speed was logged, or -1 for none.
std::int64_t MeanCps(const FileTally& files, std::uint8_t slot);

// With --monthly, --csv writes a row for every month and BBS booked in it, the months in time order (those
// without a date last, their month empty) and the BBSes in the order they were first called:
//   "1994-01","Exec-PC",30.72,"01:01:53",3713,4,128
constexpr std::string_view kCsvMonthsHeader = "month,bbs,cost,online,seconds,times_called,units";
void PrintCsvMonths(Output& out, const MonthTally& months, const BbsState& bbs);

}  // namespace foncal
