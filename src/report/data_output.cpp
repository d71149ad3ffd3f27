#include "report/data_output.h"

#include <numeric>
#include <string>

#include "report/speed_histogram.h"
#include "text/data_fields.h"
#include "text/datetime.h"

namespace foncal {

void PrintCsvTable(Output& out, const ReportSettings& settings, const BbsState& bbs) {
  WriteLine(out, kCsvHeader);
  const BbsSlots table = PrintedTable(settings, bbs);
  for (std::size_t slot = 0; slot <= bbs.BbsCount; ++slot) {
    const BbsRecord& record = table[slot];
    if (record.TimesCalled == 0) {
      continue;
    }
    WriteLine(out, CsvText(record.Name.View()) + "," + DataReal(LineCost(record)) + "," +
                       CsvText(SecondsToTimeText(record.Seconds)) + "," + std::to_string(record.Seconds) +
                       "," + std::to_string(record.TimesCalled) + "," + std::to_string(record.Units) + "," +
                       DataReal(record.Cost) + "," + DataReal(record.Period) + "," +
                       std::to_string(record.UnitsPerCharge));
  }
}

void PrintJsonReport(Output& out, const ReportSettings& settings, const PeriodSeen& period,
                     const BbsState& bbs, const SpeedTally& speeds) {
  WriteLine(out, "{");
  if (period.EarliestDate != kNoDateYet) {
    WriteLine(out, "  \"period\": {\"from\": " + JsonText(IsoDateText(period.EarliestDate)) +
                       ", \"til\": " + JsonText(IsoDateText(period.LatestDate)) + "},");
  } else {
    WriteLine(out, "  \"period\": null,");
  }

  WriteLine(out, "  \"bbs\": [");
  const BbsSlots table = PrintedTable(settings, bbs);
  ReportTotals totals;
  std::string row;  // each row is written once the next one is known, so that the last has no comma
  for (std::size_t slot = 0; slot <= bbs.BbsCount; ++slot) {
    const BbsRecord& record = table[slot];
    if (record.TimesCalled == 0) {
      continue;
    }
    if (!row.empty()) {
      WriteLine(out, row + ",");
    }
    row = "    {\"bbs\": " + JsonText(record.Name.View()) + ", \"cost\": " + JsonReal(LineCost(record)) +
          ", \"online\": " + JsonText(SecondsToTimeText(record.Seconds)) +
          ", \"seconds\": " + std::to_string(record.Seconds) +
          ", \"times_called\": " + std::to_string(record.TimesCalled) +
          ", \"units\": " + std::to_string(record.Units) + ", \"price\": " + JsonReal(record.Cost) +
          ", \"minutes\": " + JsonReal(record.Period) +
          ", \"units_per_charge\": " + std::to_string(record.UnitsPerCharge) + "}";
    AddToTotals(totals, record);
  }
  if (!row.empty()) {
    WriteLine(out, row);
  }
  WriteLine(out, "  ],");

  WriteLine(out, "  \"total\": {\"bbs\": " + std::to_string(totals.BbsLines) + ", \"cost\": " +
                     JsonReal(totals.Money) + ", \"online\": " + JsonText(SecondsToTimeText(totals.Seconds)) +
                     ", \"seconds\": " + std::to_string(totals.Seconds) +
                     ", \"times_called\": " + std::to_string(totals.TimesCalled) +
                     ", \"units\": " + std::to_string(totals.Units) + "}" + (settings.ShowSpeeds ? "," : ""));

  if (settings.ShowSpeeds) {
    const auto& counts = speeds.SpeedCounts;
    const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    WriteLine(out, "  \"speeds\": [");
    for (std::size_t i = 0; i < kSpeedCount; ++i) {
      WriteLine(out, "    {\"speed\": " + JsonText(kSpeedNames[i]) +
                         ", \"calls\": " + std::to_string(counts[i]) +
                         ", \"percent\": " + std::to_string(SpeedPercent(counts[i], total)) + "}" +
                         (i + 1 < kSpeedCount ? "," : ""));
    }
    WriteLine(out, "  ]");
  }
  WriteLine(out, "}");
}

}  // namespace foncal
