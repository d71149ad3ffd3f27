/*
 * Writes the report's figures as CSV rows or as one JSON document. Both formats take a BBS row
 * from the same field table, so a field added there reaches the CSV header, the CSV rows and the
 * JSON rows together. The rows come from ForEachPrintedLine and thus follow the printed report's
 * order and selection. In the JSON, builders return each optional member as a list of finished
 * lines, and PrintJsonReport hands them to one writer that places the commas between them.
 * SpeedLines and MeanCps do the reductions that the raw tallies leave open.
 */
#include "report/data_output.h"

#include <algorithm>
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
  // A plain function pointer, so the lambdas in the table capture nothing and get what they need
  // as arguments. `json` matters to the reals alone, whose non-finite values differ between the
  // formats.
  std::string (*Value)(const BbsRecord& record, bool json);
  bool OfTariff = false;  // empty (null) where a rate plan charged all of the line's calls
};

// A real as the data write it: JSON has no word for a number that is not finite, and writes null.
std::string RealValue(double value, bool json) {
  return json ? JsonReal(value) : DataReal(value);
}

// The order here is the column order of the CSV and the member order of the JSON. CsvHeader builds
// its line from the same names, so reordering or inserting a field shifts header and rows alike.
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
  // Compares with all calls of the line, not just with zero: with 3 of 4 calls charged by a plan,
  // the tariff file priced the fourth, and its price fields stay filled. Printed lines have at
  // least one call, so 0 == 0 does not arise for them.
  return settings.Rates != nullptr && record.RatedCalls == record.TimesCalled;
}

std::string CsvRow(const BbsRecord& record, const ReportSettings& settings) {
  std::string row;
  for (const RowField& field : kRowFields) {
    const std::string value =
        field.OfTariff && AllRated(settings, record) ? std::string() : field.Value(record, false);
    // The comma is placed by testing whether the row is still empty, so the first field has to
    // write something even for an empty name. That is one reason to keep a quoted text in first
    // place.
    if (!row.empty()) {
      row += ',';
    }
    row += field.IsText ? CsvText(value) : value;
  }
  // The same condition adds ",plan" in CsvHeader; the two must change together or the rows no
  // longer match the header.
  if (settings.Rates != nullptr) {
    row += ',';
    row += CsvText(PlanName(settings, record));
  }
  return row;
}

// The units and cost of each plan and band of a line's calls.
std::string JsonBands(const BbsRecord& record, const ReportSettings& settings) {
  // An empty string stands for "no band yet": the first band opens the array, later ones add a
  // comma, and a BBS without rated units yields "[]". Rates and Rated are both dereferenced, so
  // settings that carry Rates must carry Rated as well.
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
    // The word null has to reach the row unquoted. This works because the fields marked OfTariff
    // are numbers; a text field marked so would pass through JsonText and come out as the string
    // "null".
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
  // The closing brace must stay the last character, since PrintJsonReport removes it to append the
  // file figures to the same object.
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
  // Returns members without braces, so that the caller can set them inside an object that already
  // holds a name or a count.
  return "\"cost\": " + JsonReal(totals.Money) +
         ", \"online\": " + JsonText(SecondsToTimeText(totals.Seconds)) +
         ", \"seconds\": " + std::to_string(totals.Seconds) +
         ", \"times_called\": " + std::to_string(totals.TimesCalled) +
         ", \"units\": " + std::to_string(totals.Units);
}

}  // namespace

void PrintCsvMonths(Output& out, const MonthTally& months, const BbsState& bbs) {
  WriteLine(out, kCsvMonthsHeader);
  for (const MonthLine& month : MonthLines(months, bbs)) {
    // The inner rows carry the slot of their BBS, which indexes the unsorted table in `bbs`; a
    // sorted copy from PrintedTable would give the wrong names here.
    for (const MonthLine& row : MonthBbsLines(months, bbs, month.Month)) {
      const ReportTotals& t = row.Totals;
      WriteLine(out, CsvText(IsoMonthText(month.Month)) + "," + CsvText(bbs.BbsTable[row.Slot].Name.View()) +
                         "," + DataReal(t.Money) + "," + CsvText(SecondsToTimeText(t.Seconds)) + "," +
                         std::to_string(t.Seconds) + "," + std::to_string(t.TimesCalled) + "," +
                         std::to_string(t.Units));
    }
  }
}

std::vector<SpeedLine> SpeedLines(const SpeedTextTally& speeds) {
  // The tally's storage may be larger than what it holds: the first Count entries are the ones in
  // use.
  std::vector<SpeedText> seen(speeds.Speeds.begin(), speeds.Speeds.begin() + speeds.Count);
  // The most called first (the first met of equals), the named ones then in the order of their numbers.
  std::stable_sort(seen.begin(), seen.end(),
                   [](const SpeedText& a, const SpeedText& b) { return a.Calls > b.Calls; });
  // Calls the tally counted outside its own list start the sum. The entries past the named ones
  // are added before the resize below drops them: with 40 speeds, the 8 least called end up here.
  std::uint64_t others = speeds.FurtherCalls;
  for (std::size_t i = kNamedSpeeds; i < seen.size(); ++i) {
    others += seen[i].Calls;
  }
  seen.resize(std::min(seen.size(), kNamedSpeeds));
  // Reads the leading digits as a number, so "2400" sorts before "14400", which a comparison of
  // the texts would reverse. A text that starts with no digit counts as 0 and comes first.
  const auto number = [](const SpeedText& speed) {
    std::uint64_t value = 0;
    for (const char c : speed.Text.View()) {
      // The limit is tested before the multiplication, so the value stays near ten thousand
      // million at most, and a long run of digits cannot overflow 64 bits.
      if (c < '0' || c > '9' || value > 1000000000) {
        break;
      }
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
  };
  // Being stable, this second sort leaves texts with the same leading number in the order of their
  // calls from the first sort.
  std::stable_sort(seen.begin(), seen.end(),
                   [&](const SpeedText& a, const SpeedText& b) { return number(a) < number(b); });
  std::vector<SpeedLine> lines;
  for (const SpeedText& speed : seen) {
    lines.push_back({std::string(speed.Text.View()), speed.Calls});
  }
  if (speeds.NoSpeedCalls > 0) {
    lines.push_back({"N/D", speeds.NoSpeedCalls});
  }
  if (others > 0) {
    lines.push_back({"others", others});
  }
  return lines;
}

// The bounds test comes first, so a slot the file tally has no entry for gives -1 like a BBS
// without logged speeds. The mean is cut to a whole number: a sum of 500 over 3 files gives 166.
std::int64_t MeanCps(const FileTally& files, std::uint8_t slot) {
  if (slot >= files.Counts.size() || files.Counts[slot].CpsFiles == 0) {
    return -1;
  }
  return static_cast<std::int64_t>(files.Counts[slot].CpsSum / files.Counts[slot].CpsFiles);
}

namespace {

constexpr std::array<std::string_view, kWeekdays> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The members of the document after the totals, each written whole, so that the last has no comma.
void WriteMembers(Output& out, const std::vector<std::vector<std::string>>& members) {
  // The comma goes on the last line of a member when another member follows. Each member therefore
  // needs at least one line; an empty one at the end would leave a comma before the closing brace.
  for (std::size_t i = 0; i < members.size(); ++i) {
    for (std::size_t line = 0; line < members[i].size(); ++line) {
      const bool last_line = line + 1 == members[i].size();
      WriteLine(out, members[i][line] + (last_line && i + 1 < members.size() ? "," : ""));
    }
  }
}

std::vector<std::string> JsonHours(const HourTally& hours) {
  std::vector<std::string> lines = {"  \"hours\": {\"weekdays\": ["};
  // The first index of the grid is the weekday with Monday as 0, and kWeekdayNames has to keep
  // that order. The grid is written in full, zeros included, so a reader can rely on its shape.
  for (std::size_t day = 0; day < kWeekdays; ++day) {
    std::string seconds;
    for (std::size_t hour = 0; hour < kHoursOfADay; ++hour) {
      seconds += (hour == 0 ? "" : ", ") + std::to_string(hours.Seconds[day][hour]);
    }
    lines.push_back("    {\"weekday\": " + JsonText(kWeekdayNames[day]) + ", \"seconds\": [" + seconds +
                    "]}" + (day + 1 < kWeekdays ? "," : ""));
  }
  lines.push_back("  ], \"unknown\": {\"seconds\": " + std::to_string(hours.UnknownSeconds) +
                  ", \"calls\": " + std::to_string(hours.UnknownCalls) + "}}");
  return lines;
}

std::vector<std::string> JsonFiles(const FileTally& files, const BbsState& bbs) {
  std::vector<std::string> lines = {"  \"files\": ["};
  for (std::size_t i = 0; i < files.Files.size(); ++i) {
    const FileTransfer& file = files.Files[i].File;
    // The effective speed is already text in digits and is written without quotes, as a JSON
    // number; an empty one becomes null.
    const std::string_view effective = EffectiveNumber(file);
    lines.push_back(
        "    {\"date\": " + (file.Dated ? JsonText(IsoDateText(file.Date)) : std::string("null")) +
        ", \"time\": " + JsonText(file.Time.View()) +
        ", \"bbs\": " + JsonText(bbs.BbsTable[files.Files[i].Slot].Name.View()) +
        ", \"direction\": " + JsonText(DirectionName(file.Direction)) +
        ", \"protocol\": " + JsonText(file.Protocol.View()) + ", \"file\": " + JsonText(file.Path.View()) +
        ", \"cps\": " + (file.HasCps ? std::to_string(file.Cps) : std::string("null")) +
        ", \"effective\": " + (effective.empty() ? std::string("null") : std::string(effective)) +
        ", \"outcome\": " + JsonText(OutcomeName(file.Outcome)) + "}" +
        (i + 1 < files.Files.size() ? "," : ""));
  }
  lines.push_back("  ]");
  return lines;
}

std::vector<std::string> JsonSpeeds(const SpeedTally& speeds, const SpeedTextTally* texts) {
  std::vector<SpeedLine> lines;
  // With the texts, speeds appear as the log named them and are limited by SpeedLines. Without
  // them, the fixed list is written whole, including speeds with no calls.
  if (texts != nullptr) {
    lines = SpeedLines(*texts);
  } else {
    for (std::size_t i = 0; i < kSpeedCount; ++i) {
      lines.push_back({std::string(kSpeedNames[i]), speeds.SpeedCounts[i]});
    }
  }
  // The total covers the N/D and "others" lines too, so a percentage is a share of all calls
  // listed and not just of the named speeds.
  std::uint64_t total = 0;
  for (const SpeedLine& line : lines) {
    total += line.Calls;
  }
  std::vector<std::string> json = {"  \"speeds\": ["};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    json.push_back("    {\"speed\": " + JsonText(lines[i].Name) +
                   ", \"calls\": " + std::to_string(lines[i].Calls) +
                   ", \"percent\": " + std::to_string(SpeedPercent(lines[i].Calls, total)) + "}" +
                   (i + 1 < lines.size() ? "," : ""));
  }
  json.push_back("  ]");
  return json;
}

// The month table as JSON: each month with its totals and its BBS rows.
std::vector<std::string> JsonMonths(const MonthTally& months, const BbsState& bbs) {
  std::vector<std::string> json = {"  \"months\": ["};
  const std::vector<MonthLine> lines = MonthLines(months, bbs);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MonthLine& month = lines[i];
    const std::string name = IsoMonthText(month.Month);
    // A month without a date has an empty name, written as null here, while PrintCsvMonths passes
    // the empty text on. The object stays open after "bbs" and is closed once its BBS rows are
    // written.
    json.push_back("    {\"month\": " + (name.empty() ? std::string("null") : JsonText(name)) + ", " +
                   JsonFigures(month.Totals) + ", \"bbs\": [");
    const std::vector<MonthLine> rows = MonthBbsLines(months, bbs, month.Month);
    for (std::size_t j = 0; j < rows.size(); ++j) {
      json.push_back("      {\"bbs\": " + JsonText(bbs.BbsTable[rows[j].Slot].Name.View()) + ", " +
                     JsonFigures(rows[j].Totals) + "}" + (j + 1 < rows.size() ? "," : ""));
    }
    json.push_back(std::string("    ]}") + (i + 1 < lines.size() ? "," : ""));
  }
  json.push_back("  ]");
  return json;
}

}  // namespace

// The period and the BBS array are written directly with a trailing comma. That holds because the
// "total" member follows in any case, whatever the settings leave out.
void PrintJsonReport(Output& out, const ReportSettings& settings, const PeriodSeen& period,
                     const BbsState& bbs, const SpeedTally& speeds, const MonthTally& months,
                     const GlanceFigures& glance) {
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
    // Writes the row held back from the previous visit, now known to have a successor. The last
    // one is written after the loop without a comma, and a log with no calls leaves an empty
    // array.
    if (!row.empty()) {
      WriteLine(out, row + ",");
    }
    row = "    " + JsonRow(record, settings);
    if (glance.Files != nullptr) {
      // The file counts are looked up by the slot stored in the record, not by its place in the
      // walk, since sorting may have moved it. A slot beyond the tally counts as no files.
      const FileCounts counts =
          record.Slot < glance.Files->Counts.size() ? glance.Files->Counts[record.Slot] : FileCounts{};
      const std::int64_t mean = MeanCps(*glance.Files, record.Slot);
      // Reopens the object JsonRow has just closed; the text added below ends with a new brace.
      row.pop_back();  // its closing brace
      row += ", \"files_down\": " + std::to_string(counts.Downloads) +
             ", \"files_up\": " + std::to_string(counts.Uploads) +
             ", \"mean_cps\": " + (mean < 0 ? std::string("null") : std::to_string(mean)) + "}";
    }
    AddToTotals(totals, record);
  });
  if (!row.empty()) {
    WriteLine(out, row);
  }
  WriteLine(out, "  ],");

  // From here on the members vary with the settings, so they are collected first and the commas
  // settled when their number is known.
  std::vector<std::vector<std::string>> members;
  members.push_back(
      {"  \"total\": {\"bbs\": " + std::to_string(totals.BbsLines) + ", " + JsonFigures(totals) + "}"});
  if (settings.Monthly) {
    members.push_back(JsonMonths(months, bbs));
  }
  if (glance.Hours != nullptr) {
    members.push_back(JsonHours(*glance.Hours));
  }
  if (glance.Files != nullptr) {
    members.push_back(JsonFiles(*glance.Files, bbs));
  }
  if (settings.ShowSpeeds) {
    members.push_back(JsonSpeeds(speeds, glance.SpeedTexts));
  }
  WriteMembers(out, members);
  WriteLine(out, "}");
}

}  // namespace foncal
