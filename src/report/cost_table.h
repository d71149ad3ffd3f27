// The report: the period the log covers, one line per BBS called with its cost, time online, times called,
// units and tariff, the totals, and then the speed histogram.
//
// A BBS line, columns counted from 1 (79 characters while every value fits its field):
//
//   1-26 name   28-36 cost   40-47 time online   49-53 times called   55-59 units   60-79 "   ( c.cc/ p.pp
//   Min)"
//
// A wider number is written whole and pushes the rest of its line to the right, except the cost, which is
// cut to 9 characters.
#pragma once

#include <string>

#include "charging/bbs_table.h"
#include "charging/charging.h"
#include "charging/rate_plans.h"
#include "log/hour_tally.h"
#include "log/month_tally.h"
#include "log/period_filter.h"
#include "log/speed_tally.h"
#include "platform/output.h"
#include "report/sorting.h"
#include "report/speed_histogram.h"

namespace foncal {

struct ReportSettings {
  BbsOrder SortComparator = nullptr;  // none: the table keeps its slot order
  bool ShowSpeeds = true;             // /V turns the histogram off
  GraphCharSet GraphChars = kIbmGraphChars;
  bool Monthly = false;  // --monthly: the month table after the cost table
  bool Hours = false;    // --hours: the time online by hour of the day, before the speed histogram
  // --rates: the plans and the units they charged, for the tariff column and the table per plan and band.
  const RatePlans* Rates = nullptr;
  const RateTally* Rated = nullptr;
};

// What figures of a BBS cost: the units the tariff file charged priced at its Cost per UnitsPerCharge
// units, and those rate plans charged at what they cost (`rated_cost`).
template <class Figures>
double FiguresCost(const Figures& figures, const BbsRecord& tariff) {
  if (figures.RatedCalls == 0) {
    return UnitsCost(figures.Units, tariff.Cost, tariff.UnitsPerCharge);
  }
  return UnitsCost(figures.Units - figures.RatedUnits, tariff.Cost, tariff.UnitsPerCharge) +
         figures.RatedCost;
}

// The cost of a BBS line.
double LineCost(const BbsRecord& record);

// The table in the order the report prints it: a copy of the pass's table, sorted when an order was chosen.
// The report prints the slots 0 to BbsCount that have calls.
BbsSlots PrintedTable(const ReportSettings& settings, const BbsState& bbs);

// Calls `visit` with each line the report prints, in its order: the report, the CSV and the JSON alike.
template <typename Visit>
void ForEachPrintedLine(const ReportSettings& settings, const BbsState& bbs, Visit&& visit) {
  const BbsSlots table = PrintedTable(settings, bbs);
  for (std::size_t slot = 0; slot <= bbs.BbsCount; ++slot) {
    if (table[slot].TimesCalled != 0) {
      visit(table[slot]);
    }
  }
}

// The totals line. The total cost is the sum of the lines' unrounded costs, in printed order.
struct ReportTotals : CallFigures {
  unsigned BbsLines = 0;
  double Money = 0;  // what the calls cost, the sum of the lines' costs
};

void AddToTotals(ReportTotals& totals, const BbsRecord& record);

// The totals of the lines the report prints: its totals line, which the month table repeats.
ReportTotals TableTotals(const ReportSettings& settings, const BbsState& bbs);

// The rule above and below a table of the report, in its drawing set.
std::string TableRule(const ReportSettings& settings);

// Columns 28 to 59 of a totals line, as the report writes them: cost, time online, times called, units.
std::string TotalsFigures(const ReportTotals& totals);

std::string BbsLine(const BbsRecord& record, const ReportSettings& settings = {});

// Prints the whole report of what the log pass left, its table sorted first when an order was chosen. The
// sort works on a copy: what the pass left stays as it is.
void PrintReport(Output& out, const ReportSettings& settings, const PeriodSeen& period, const BbsState& bbs,
                 const SpeedTally& speeds, const MonthTally& months = {}, const HourTally& hours = {});

}  // namespace foncal
