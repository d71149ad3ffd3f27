#include "report/data_output.h"

#include <array>
#include <numeric>
#include <string>

#include "report/month_table.h"
#include "report/rate_table.h"
#include "report/speed_histogram.h"
#include "text/data_fields.h"
#include "text/datetime.h"

namespace foncal {

namespace {

// The fields of a row of the table, in order, each with its name and its value as the data write it: a
// text (quoted, in CSV and JSON each its own way), or a number. One list for the CSV header, the CSV rows
// and the JSON rows.
struct RowField {
  std::string_view Name;
  bool IsText;
  std::string (*Value)(const BbsRecord& record, bool json);
  bool OfTariff = false;  // empty (null) where a rate plan charged all of the line's calls
};

// A real as the data write it: JSON has no word for a number that is not finite, and writes null.
std::string RealValue(double value, bool json) {
  return json ? JsonReal(value) : DataReal(value);
}

constexpr std::array<RowField, 9> kRowFields = {{
    {"bbs", true, [](const BbsRecord& r, bool) { return std::string(r.Name.View()); }},
    {"cost", false, [](const BbsRecord& r, bool json) { return RealValue(LineCost(r), json); }},
    {"online", true, [](const BbsRecord& r, bool) { return SecondsToTimeText(r.Seconds); }},
    {"seconds", false, [](const BbsRecord& r, bool) { return std::to_string(r.Seconds); }},
    {"times_called", false, [](const BbsRecord& r, bool) { return std::to_string(r.TimesCalled); }},
    {"units", false, [](const BbsRecord& r, bool) { return std::to_string(r.Units); }},
    {"price", false, [](const BbsRecord& r, bool json) { return RealValue(r.Cost, json); }, true},
    {"minutes", false, [](const BbsRecord& r, bool json) { return RealValue(r.Period, json); }, true},
    {"units_per_charge", false, [](const BbsRecord& r, bool) { return std::to_string(r.UnitsPerCharge); },
     true},
}};

// With rate plans, a row's tariff fields stand only where the tariff file charged some of its calls, and
// the row ends in its plan.
bool AllRated(const ReportSettings& settings, const BbsRecord& record) {
  return settings.Rates != nullptr && record.RatedCalls == record.TimesCalled;
}

std::string CsvRow(const BbsRecord& record, const ReportSettings& settings) {
  std::string row;
  for (const RowField& field : kRowFields) {
    const std::string value =
        field.OfTariff && AllRated(settings, record) ? std::string() : field.Value(record, false);
    if (!row.empty()) {
      row += ',';
    }
    row += field.IsText ? CsvText(value) : value;
  }
  if (settings.Rates != nullptr) {
    row += ',';
    row += CsvText(PlanName(settings, record));
  }
  return row;
}

// The units and cost of each plan and band of a line's calls.
std::string JsonBands(const BbsRecord& record, const ReportSettings& settings) {
  std::string bands;
  for (const RateRow& row : RateRows(*settings.Rates, *settings.Rated, record.Slot)) {
    bands += bands.empty() ? "[" : ", ";
    bands += "{\"plan\": " + JsonText(settings.Rates->Plans[row.Plan].Name.View()) +
             ", \"band\": " + JsonText(row.Band) + ", \"units\": " + std::to_string(row.Units) +
             ", \"cost\": " + JsonReal(row.Cost) + "}";
  }
  return bands.empty() ? "[]" : bands + "]";
}

std::string JsonRow(const BbsRecord& record, const ReportSettings& settings) {
  std::string row;
  for (const RowField& field : kRowFields) {
    const std::string value =
        field.OfTariff && AllRated(settings, record) ? "null" : field.Value(record, true);
    row += row.empty() ? "{" : ", ";
    row += JsonText(field.Name);
    row += ": ";
    row += field.IsText ? JsonText(value) : value;
  }
  if (settings.Rates != nullptr) {
    const std::string plan = PlanName(settings, record);
    row += ", \"plan\": " + (plan.empty() ? std::string("null") : JsonText(plan));
    row += ", \"bands\": " + JsonBands(record, settings);
  }
  return row + "}";
}

}  // namespace

std::string CsvHeader(const ReportSettings& settings) {
  std::string header;
  for (const RowField& field : kRowFields) {
    if (!header.empty()) {
      header += ',';
    }
    header += field.Name;
  }
  return settings.Rates != nullptr ? header + ",plan" : header;
}

void PrintCsvTable(Output& out, const ReportSettings& settings, const BbsState& bbs) {
  WriteLine(out, CsvHeader(settings));
  ForEachPrintedLine(settings, bbs,
                     [&](const BbsRecord& record) { WriteLine(out, CsvRow(record, settings)); });
}

namespace {

// The figures of a month, or of a BBS in a month, as JSON members: cost, online, seconds, times called,
// units.
std::string JsonFigures(const ReportTotals& totals) {
  return "\"cost\": " + JsonReal(totals.Money) +
         ", \"online\": " + JsonText(SecondsToTimeText(totals.Seconds)) +
         ", \"seconds\": " + std::to_string(totals.Seconds) +
         ", \"times_called\": " + std::to_string(totals.TimesCalled) +
         ", \"units\": " + std::to_string(totals.Units);
}

// The month table as JSON: each month with its totals and its BBS rows.
void PrintJsonMonths(Output& out, const MonthTally& months, const BbsState& bbs, bool more_after) {
  WriteLine(out, "  \"months\": [");
  const std::vector<MonthLine> lines = MonthLines(months, bbs);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MonthLine& month = lines[i];
    const std::string name = IsoMonthText(month.Month);
    WriteLine(out, "    {\"month\": " + (name.empty() ? std::string("null") : JsonText(name)) + ", " +
                       JsonFigures(month.Totals) + ", \"bbs\": [");
    const std::vector<MonthLine> rows = MonthBbsLines(months, bbs, month.Month);
    for (std::size_t j = 0; j < rows.size(); ++j) {
      WriteLine(out, "      {\"bbs\": " + JsonText(bbs.BbsTable[rows[j].Slot].Name.View()) + ", " +
                         JsonFigures(rows[j].Totals) + "}" + (j + 1 < rows.size() ? "," : ""));
    }
    WriteLine(out, std::string("    ]}") + (i + 1 < lines.size() ? "," : ""));
  }
  WriteLine(out, more_after ? "  ]," : "  ]");
}

}  // namespace

void PrintCsvMonths(Output& out, const MonthTally& months, const BbsState& bbs) {
  WriteLine(out, kCsvMonthsHeader);
  for (const MonthLine& month : MonthLines(months, bbs)) {
    for (const MonthLine& row : MonthBbsLines(months, bbs, month.Month)) {
      const ReportTotals& t = row.Totals;
      WriteLine(out, CsvText(IsoMonthText(month.Month)) + "," + CsvText(bbs.BbsTable[row.Slot].Name.View()) +
                         "," + DataReal(t.Money) + "," + CsvText(SecondsToTimeText(t.Seconds)) + "," +
                         std::to_string(t.Seconds) + "," + std::to_string(t.TimesCalled) + "," +
                         std::to_string(t.Units));
    }
  }
}

void PrintJsonReport(Output& out, const ReportSettings& settings, const PeriodSeen& period,
                     const BbsState& bbs, const SpeedTally& speeds, const MonthTally& months) {
  WriteLine(out, "{");
  if (period.EarliestDate != kNoDateYet) {
    WriteLine(out, "  \"period\": {\"from\": " + JsonText(IsoDateText(period.EarliestDate)) +
                       ", \"til\": " + JsonText(IsoDateText(period.LatestDate)) + "},");
  } else {
    WriteLine(out, "  \"period\": null,");
  }

  WriteLine(out, "  \"bbs\": [");
  ReportTotals totals;
  std::string row;  // each row is written once the next one is known, so that the last has no comma
  ForEachPrintedLine(settings, bbs, [&](const BbsRecord& record) {
    if (!row.empty()) {
      WriteLine(out, row + ",");
    }
    row = "    " + JsonRow(record, settings);
    AddToTotals(totals, record);
  });
  if (!row.empty()) {
    WriteLine(out, row);
  }
  WriteLine(out, "  ],");

  WriteLine(out, "  \"total\": {\"bbs\": " + std::to_string(totals.BbsLines) + ", " + JsonFigures(totals) +
                     "}" + (settings.ShowSpeeds || settings.Monthly ? "," : ""));
  if (settings.Monthly) {
    PrintJsonMonths(out, months, bbs, settings.ShowSpeeds);
  }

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
