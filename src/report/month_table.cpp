/*
 * Turns the tally of calls by month and BBS slot into lines with totals, and prints them as a
 * table. Both line builders price each tally entry at the tariff of its slot's record, so the
 * tally and the BBS table must use the same slot numbers. The printer takes its lines from
 * MonthLines and its closing total from the BBS table.
 */
#include "report/month_table.h"

#include "charging/charging.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace foncal {
namespace {

constexpr std::string_view kMonthHeader = " Month                        Cust      Online    Times Unit.";

void AddFigures(ReportTotals& totals, const MonthFigures& figures, const BbsRecord& slot) {
  totals.Money += FiguresCost(figures, slot);
  Add(totals, figures);
  // One per tally entry, so a whole month's line ends up with the number of BBSes called in it.
  ++totals.BbsLines;
}

}  // namespace

std::vector<MonthLine> MonthLines(const MonthTally& months, const BbsState& bbs) {
  std::vector<MonthLine> lines;
  // Keys sort by month, then slot, so a month's entries are adjacent and comparing with the last
  // line is enough to group them.
  for (const auto& [key, figures] : months.Figures) {
    // The calls without a date sort first in the map and stand last in the table.
    if (lines.empty() || lines.back().Month != key.first) {
      lines.push_back({key.first, 0, {}});
    }
    AddFigures(lines.back().Totals, figures, bbs.BbsTable[key.second]);
  }
  if (!lines.empty() && lines.front().Month == kNoMonth) {
    lines.push_back(lines.front());
    lines.erase(lines.begin());
  }
  return lines;
}

std::vector<MonthLine> MonthBbsLines(const MonthTally& months, const BbsState& bbs, MonthKey month) {
  std::vector<MonthLine> lines;
  // Slot 0 is the lowest key of the month; a month without entries gives an empty result.
  for (auto it = months.Figures.lower_bound({month, 0});
       it != months.Figures.end() && it->first.first == month; ++it) {
    MonthLine line{month, it->first.second, {}};
    AddFigures(line.Totals, it->second, bbs.BbsTable[it->first.second]);
    lines.push_back(line);
  }
  return lines;
}

std::string MonthText(MonthKey month) {
  if (month == kNoMonth) {
    return "--";
  }
  // A key is year * 12 + month from 0: 23928 gives 23928 % 12 + 1 = 1 and 1994 % 100 = 94, so
  // "01-94".
  return ZeroPadded(month % 12 + 1, 2) + "-" + ZeroPadded(month / 12 % 100, 2);
}

std::string IsoMonthText(MonthKey month) {
  if (month == kNoMonth) {
    return {};
  }
  return ZeroPadded(month / 12, 4) + "-" + ZeroPadded(month % 12 + 1, 2);
}

void PrintMonthTable(Output& out, const ReportSettings& settings, const MonthTally& months,
                     const BbsState& bbs) {
  WriteLine(out, kMonthHeader);
  const std::string rule = TableRule(settings);
  WriteLine(out, rule);
  const std::vector<MonthLine> lines = MonthLines(months, bbs);
  for (const MonthLine& line : lines) {
    const ReportTotals& t = line.Totals;
    WriteLine(out, PadRight(MonthText(line.Month), 26) + " " + TotalsFigures(t));
  }
  WriteLine(out, rule);
  // The cost table's own total, summed the same way, so that the two agree to the cent.
  WriteLine(out, "Total :" + FormatInteger(lines.size(), 4) + " Months         " +
                     TotalsFigures(TableTotals(settings, bbs)));
  WriteLine(out, "");
}

}  // namespace foncal
