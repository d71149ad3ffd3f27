/*
 * Lays out the printed report: the period line, one fixed-column line per BBS, the totals line,
 * then the optional month, rate and hour tables and the speed histogram. PrintReport sets that
 * order and walks the printed lines once, writing each and adding it to the running totals.
 * BbsLine and TotalsFigures go through one formatter, which keeps the totals under their columns.
 * Sorting is done on a copy, so the pass's own table stays in slot order for code that looks a BBS
 * up by its slot.
 */
#include "report/cost_table.h"

#include "charging/charging.h"
#include "report/hour_table.h"
#include "report/month_table.h"
#include "report/rate_table.h"
#include "text/datetime.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace foncal {
namespace {

constexpr std::string_view kHeader =
    " BBS Name                     Cust      Online    Times Unit.    Cust/Unit";
constexpr std::size_t kRuleLength = 79;

std::string CostField(double cost) {
  return PadLeft(FormatReal(cost, 8), 9);
}

// Columns 28 to 59 of a BBS line and of the totals line: cost, time online, times called and units.
std::string Figures(double cost, std::int64_t seconds, std::uint64_t times_called, std::uint64_t units) {
  return CostField(cost) + "   " + SecondsToTimeText(seconds) + " " + FormatInteger(times_called, 5) + " " +
         FormatInteger(units, 5);
}

}  // namespace

double LineCost(const BbsRecord& record) {
  return FiguresCost(record, record);
}

// One call charged by a rate plan is enough to replace the price with the plan column. Either form
// follows a 26-character name, a blank and 32 characters of figures, so the tariff starts at
// column 60.
std::string BbsLine(const BbsRecord& record, const ReportSettings& settings) {
  const std::string tariff =
      record.RatedCalls > 0 && settings.Rates != nullptr
          ? "   " + PadRight(PlanColumn(settings, record), 17)
          : "   (" + FormatReal(record.Cost, 5) + "/" + FormatReal(record.Period, 5) + " Min)";
  return PadRight(record.Name.View(), 26) + " " +
         Figures(LineCost(record), record.Seconds, record.TimesCalled, record.Units) + tariff;
}

BbsSlots PrintedTable(const ReportSettings& settings, const BbsState& bbs) {
  BbsSlots table = bbs.BbsTable;
  if (settings.SortComparator != nullptr) {
    SortBbsTable(table, settings.SortComparator, 0, bbs.BbsCount);
  }
  return table;
}

// Walks the lines in the same order as PrintReport, so the floating-point sum comes out identical
// to the one under the cost table.
ReportTotals TableTotals(const ReportSettings& settings, const BbsState& bbs) {
  ReportTotals totals;
  ForEachPrintedLine(settings, bbs, [&](const BbsRecord& record) { AddToTotals(totals, record); });
  return totals;
}

std::string TableRule(const ReportSettings& settings) {
  return Replicate(kRuleLength, settings.GraphChars[kRuleChar]);
}

std::string TotalsFigures(const ReportTotals& totals) {
  return Figures(totals.Money, totals.Seconds, totals.TimesCalled, totals.Units);
}

void AddToTotals(ReportTotals& totals, const BbsRecord& record) {
  totals.Money += LineCost(record);
  Add(totals, record);
  ++totals.BbsLines;
}

void PrintReport(Output& out, const ReportSettings& settings, const PeriodSeen& period, const BbsState& bbs,
                 const SpeedTally& speeds, const MonthTally& months, const HourTally& hours) {
  if (period.EarliestDate != kNoDateYet) {
    WriteLine(out, "");
    WriteLine(out, "Period : From " + PackedDateToText(period.EarliestDate) + " til " +
                       PackedDateToText(period.LatestDate));
  }
  WriteLine(out, "");
  WriteLine(out, kHeader);
  const std::string rule = TableRule(settings);
  WriteLine(out, rule);

  ReportTotals totals;
  ForEachPrintedLine(settings, bbs, [&](const BbsRecord& record) {
    WriteLine(out, BbsLine(record, settings));
    AddToTotals(totals, record);
  });
  WriteLine(out, rule);
  // The text before the figures is 7 + 4 + 16 = 27 characters wide, so they start at column 28
  // like those of a BBS line.
  WriteLine(out, "Total :" + FormatInteger(totals.BbsLines, 4) + " BBS            " + TotalsFigures(totals));
  WriteLine(out, "");
  if (settings.Monthly) {
    PrintMonthTable(out, settings, months, bbs);
  }
  if (settings.Rates != nullptr) {
    PrintRateTable(out, settings);
  }
  if (settings.Hours) {
    PrintHourTable(out, hours, settings.GraphChars);
  }
  if (settings.ShowSpeeds) {
    PrintSpeedHistogram(out, speeds, settings.GraphChars);
  }
}

}  // namespace foncal
