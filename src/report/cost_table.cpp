#include "report/cost_table.h"

#include "charging/charging.h"
#include "report/number_format.h"
#include "text/datetime.h"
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
  const double product = static_cast<double>(record.Units) * record.Cost;
  return record.UnitsPerCharge == 0 ? product : product / record.UnitsPerCharge;
}

std::string BbsLine(const BbsRecord& record) {
  return PadRight(record.Name.View(), 26) + " " +
         Figures(LineCost(record), record.Seconds, record.TimesCalled, record.Units) + "   (" +
         FormatReal(record.Cost, 5) + "/" + FormatReal(record.Period, 5) + " Min)";
}

void PrintReport(Output& out, const ReportSettings& settings, const PeriodFilter& period, const BbsState& bbs,
                 const SpeedTally& speeds) {
  BbsSlots table = bbs.BbsTable;
  if (settings.SortComparator != nullptr) {
    SortBbsTable(table, settings.SortComparator, 0, bbs.BbsCount);
  }
  if (period.EarliestDate != kNoDateYet) {
    WriteLine(out, "");
    WriteLine(out, "Period : From " + PackedDateToText(period.EarliestDate) + " til " +
                       PackedDateToText(period.LatestDate));
  }
  WriteLine(out, "");
  WriteLine(out, kHeader);
  const std::string rule = Replicate(kRuleLength, settings.GraphChars[kRuleChar]);
  WriteLine(out, rule);

  // The total cost is the sum of the lines' unrounded costs, in printed order.
  BbsRecord totals;
  unsigned bbs_lines = 0;
  for (std::size_t slot = 0; slot <= bbs.BbsCount; ++slot) {
    const BbsRecord& record = table[slot];
    if (record.TimesCalled == 0) {
      continue;
    }
    WriteLine(out, BbsLine(record));
    totals.Cost += LineCost(record);
    totals.Seconds += record.Seconds;
    totals.Units = SaturatingAdd(totals.Units, record.Units);
    totals.TimesCalled += record.TimesCalled;
    ++bbs_lines;
  }
  WriteLine(out, rule);
  WriteLine(out, "Total :" + FormatInteger(bbs_lines, 4) + " BBS            " +
                     Figures(totals.Cost, totals.Seconds, totals.TimesCalled, totals.Units));
  WriteLine(out, "");
  if (settings.ShowSpeeds) {
    PrintSpeedHistogram(out, speeds, settings.GraphChars);
  }
}

}  // namespace foncal
