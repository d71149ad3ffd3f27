/*
 * Writes the report as one self-contained HTML page: tables, SVG bar charts, a heat map of the
 * hours and the list of files. PrintHtmlPage sets the order of the sections and decides from the
 * settings and the glance pointers which of them appear. Charts are made in two steps, a function
 * that turns tallies into a list of bars and PrintBarChart, which scales and draws any such list.
 * Text taken from the log, such as names and paths, goes through HtmlText on its way into the
 * markup, while the cell helpers expect text that is already HTML.
 */
#include "report/html_page.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "report/month_table.h"
#include "report/rate_table.h"
#include "report/speed_histogram.h"
#include "text/data_fields.h"
#include "text/datetime.h"
#include "text/number_format.h"

namespace foncal {
namespace {

// Everything the page needs, in the page: no script, no font, no address outside it.
constexpr std::string_view kHead[] = {
    "<!DOCTYPE html>",
    "<html lang=\"en\">",
    "<head>",
    "<meta charset=\"utf-8\">",
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">",
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
};

// Colours are set once as variables, and the dark scheme replaces just those. The heat map's rules
// read --level, which LevelAttributes sets on each cell. The list also closes the head, so
// anything that belongs there has to be written before it.
constexpr std::string_view kStyle[] = {
    "<style>",
    ":root { color-scheme: light dark; --ink: #1b1b1b; --paper: #ffffff; --line: #c8c8c8; --bar: #2f5f8f; "
    "--bar-other: #8a8a8a; }",
    "@media (prefers-color-scheme: dark) { :root { --ink: #e6e6e6; --paper: #141414; --line: #4a4a4a; "
    "--bar: #7fb0e0; --bar-other: #9a9a9a; } }",
    "body { margin: 1rem auto; max-width: 60rem; padding: 0 1rem; font-family: sans-serif; color: "
    "var(--ink); "
    "background: var(--paper); }",
    "h1 { font-size: 1.4rem; } h2 { font-size: 1.15rem; margin-top: 2rem; }",
    ".scroll { overflow-x: auto; }",
    "table { border-collapse: collapse; width: 100%; }",
    "caption { text-align: left; padding: .3rem 0; }",
    "th, td { padding: .25rem .4rem; border-bottom: 1px solid var(--line); text-align: left; white-space: "
    "nowrap; "
    "}",
    ".n { text-align: right; font-variant-numeric: tabular-nums; }",
    // A long name or path wraps in its cell, so that a table fits a wide screen whole.
    "th[scope=row], td.wrap { white-space: normal; overflow-wrap: anywhere; min-width: 6rem; }",
    "tfoot th, tfoot td { font-weight: bold; border-top: 2px solid var(--ink); }",
    "figure { margin: 1.5rem 0; } figcaption { font-weight: bold; margin-bottom: .3rem; }",
    // A chart keeps a width at which its 13 px text still shows at 11 px or more: on a narrow screen it
    // scrolls sideways in its box, and the hint says so.
    "svg { width: 100%; min-width: 36rem; height: auto; display: block; }",
    "svg text { fill: var(--ink); font: 13px sans-serif; }",
    "svg .bar { fill: var(--bar); } svg .folded { fill: var(--bar-other); }",
    "svg .axis { stroke: var(--ink); stroke-width: 1; }",
    ".hint { display: none; font-size: .85rem; margin: .2rem 0; }",
    "@media (max-width: 40rem) { .hint { display: block; } body { padding: 0 .5rem; } }",
    "#hours td { min-width: 1.6rem; padding: .2rem .15rem; text-align: center; font-size: .75rem; "
    "background: color-mix(in srgb, var(--bar) calc(var(--level) * 100%), transparent); }",
    "#hours td.hi { color: var(--paper); } #hours th { font-size: .8rem; padding: .2rem .15rem; }",
    ".legend span { display: inline-block; min-width: 2.2rem; padding: .1rem .3rem; text-align: center; "
    "font-size: .75rem; background: color-mix(in srgb, var(--bar) calc(var(--level) * 100%), transparent); }",
    ".legend span.hi { color: var(--paper); }",
    "details { margin: 1rem 0; } summary { cursor: pointer; font-weight: bold; }",
    "@media print { body { max-width: none; color: #000; background: #fff; } svg .bar { fill: #555; } "
    ".scroll { overflow: visible; } .hint { display: none; } }",
    "</style>",
    "</head>",
};

// The shared bar counts among the twelve: CostBars keeps 11 boards of their own when it has to
// fold.
constexpr std::size_t kMostBars = 12;  // past a dozen boards, the rest share one bar
constexpr int kChartWidth = 640;
// Bars start at this x. Labels end 6 pixels before it, at 204, and are fitted to 200 pixels, which
// leaves 4 at the left edge.
constexpr int kLabelWidth = 210;  // room for a name of 28 characters of average width
// The longest bar ends at 210 + 320 = 530, leaving 110 of the 640 units for the figure behind it.
constexpr int kBarRoom = 320;     // the longest bar, with room after it for its figure
constexpr int kRowHeight = 24;

// A wide box that scrolls sideways on a narrow screen, with the hint that it does.
constexpr std::string_view kScrollHint =
    "<p class=\"hint\">Wider than the screen: scroll sideways for the rest.</p>";

// How wide a label's text is drawn at 13 px of a sans-serif font, in pixels, from its characters: wide
// capitals and digits take more than small letters, blanks and points less. An estimate on the wide side,
// so that a label taken to fit does.
double LabelWidth(std::string_view text) {
  // Works byte by byte, so a character stored in several bytes counts 9.5 for each of them and is
  // taken as wider than it looks. For example, "BBS 1" comes to 3 * 9.5 + 4.5 + 9.5 = 42.5.
  double width = 0;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    width += (c == 'M' || c == 'W' || c == 'm' || c == 'w' || c == '@' || c == '%') ? 12.5
             : (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80        ? 9.5
             : (c == ' ' || c == '.' || c == ',' || c == 'i' || c == 'l' || c == 'I' || c == '!' ||
                c == '\'' || c == '|' || c == 'j' || c == 't' || c == 'f')
                 ? 4.5
                 : 7.5;
  }
  return width;
}

// The label as HTML, as it fits `room` pixels: whole where it does, else cut and ended by an ellipsis (the
// whole text goes in the element's title).
std::string FittedLabel(std::string_view text, double room) {
  if (LabelWidth(text) <= room) {
    return HtmlText(text);
  }
  std::string_view kept = text;
  // The 9 pixels are kept for the ellipsis. In 200 pixels, 17 letters M (212.5) do not fit and are
  // cut to 15, as 15 * 12.5 + 9 = 196.5. The text is measured and cut before escaping, so an
  // entity such as &amp; is not split and counts as the one character it shows.
  while (!kept.empty() && LabelWidth(kept) + 9 > room) {
    kept.remove_suffix(1);
  }
  return HtmlText(kept) + "&#8230;";
}

// Shares the number format of the CSV, so a figure reads the same in a cell, beside a bar and in
// data-value.
std::string Number(double value) {
  return DataReal(value);
}

std::string Whole(std::uint64_t value) {
  return std::to_string(value);
}

// A table cell: a number right-aligned, a text as it is.
std::string Cell(const std::string& text, bool number) {
  // Puts the text in as it stands. Callers pass log text through HtmlText first; escaping here as
  // well would show entities such as &lt; literally.
  return std::string(number ? "<td class=\"n\">" : "<td>") + text + "</td>";
}

// Gives four cells: cost, time, times and units. The tables that use it need their headings in
// that order.
std::string FiguresCells(const ReportTotals& totals) {
  return Cell(Number(totals.Money), true) + Cell(SecondsToTimeText(totals.Seconds), true) +
         Cell(Whole(totals.TimesCalled), true) + Cell(Whole(totals.Units), true);
}

// One bar of a horizontal bar chart: its label, its length for the value against the largest, and the value
// written after it, so that the chart reads without colour.
struct Bar {
  // Held as plain text; PrintBarChart escapes it after fitting it to the label column.
  std::string Label;
  double Value = 0;
  std::string Shown;  // the value as the bar's text says it
  // Marks a bar that stands for several items, which the style draws in a second colour.
  bool Folded = false;
};

// Draws one figure from a list of bars in the order given. `id` also forms the ids of the caption,
// title and description, so it has to be unique within the page for aria-labelledby to find the
// right elements.
void PrintBarChart(Output& out, const std::string& id, const std::string& title,
                   const std::string& description, const std::vector<Bar>& bars) {
  // Starting from 0 means a list of zeros leaves `largest` at 0, and the test below then gives
  // bars of no length instead of dividing by zero.
  double largest = 0;
  for (const Bar& bar : bars) {
    largest = std::max(largest, bar.Value);
  }
  // The 8 extra units are 4 above the first row, where y starts, and 4 below the last: three bars
  // give 3 * 24 + 8 = 80.
  const int height = static_cast<int>(bars.size()) * kRowHeight + 8;
  WriteLine(out, "<figure>");
  WriteLine(out, "<figcaption id=\"" + id + "-title\">" + HtmlText(title) + "</figcaption>");
  WriteLine(out, kScrollHint);
  WriteLine(out, "<div class=\"scroll\">");
  WriteLine(out, "<svg id=\"" + id + "\" role=\"img\" viewBox=\"0 0 " + std::to_string(kChartWidth) + " " +
                     std::to_string(height) + "\" aria-labelledby=\"" + id + "-t " + id + "-d\">");
  WriteLine(out, "<title id=\"" + id + "-t\">" + HtmlText(title) + "</title>");
  WriteLine(out, "<desc id=\"" + id + "-d\">" + HtmlText(description) + "</desc>");
  int y = 4;
  for (const Bar& bar : bars) {
    // The largest value fills the whole bar room and the others take their proportion: 5 against a
    // largest 20 is 80 units long, and its figure starts at 210 + 80 + 6 = 296.
    const double length = largest > 0 ? bar.Value / largest * kBarRoom : 0;
    const std::string width = FormatReal(std::max(length, 0.0), 0);
    WriteLine(out, "<g class=\"row\">");
    const std::string label = FittedLabel(bar.Label, kLabelWidth - 10);
    // A label that was shortened differs from the full escaped text, and then carries that text in
    // a title element, so the whole name can still be read.
    WriteLine(out, "<text class=\"label\" x=\"" + std::to_string(kLabelWidth - 6) + "\" y=\"" +
                       std::to_string(y + 16) + "\" text-anchor=\"end\">" +
                       (label == HtmlText(bar.Label) ? std::string()
                                                     : "<title>" + HtmlText(bar.Label) + "</title>") +
                       label + "</text>");
    // The rectangle is 18 high and starts 3 below the top of its 24-unit row, which leaves a gap
    // of 6 between neighbouring bars. Its data-value holds the number itself, apart from the
    // wording shown.
    WriteLine(out, std::string("<rect class=\"") + (bar.Folded ? "bar folded" : "bar") + "\" x=\"" +
                       std::to_string(kLabelWidth) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
                       width + "\" height=\"" + std::to_string(kRowHeight - 6) + "\" data-value=\"" +
                       Number(bar.Value) + "\"><title>" + HtmlText(bar.Label + ": " + bar.Shown) +
                       "</title></rect>");
    WriteLine(out, "<text x=\"" + FormatReal(kLabelWidth + length + 6, 0) + "\" y=\"" +
                       std::to_string(y + 16) + "\">" + HtmlText(bar.Shown) + "</text>");
    WriteLine(out, "</g>");
    y += kRowHeight;
  }
  WriteLine(out, "<line class=\"axis\" x1=\"" + std::to_string(kLabelWidth) + "\" y1=\"2\" x2=\"" +
                     std::to_string(kLabelWidth) + "\" y2=\"" + std::to_string(height - 2) + "\"/>");
  WriteLine(out, "</svg>");
  WriteLine(out, "</div>");
  WriteLine(out, "</figure>");
}

// Cost per month as bars, one row a month in time order: however many months, every label stands whole on
// its own row.
std::vector<Bar> MonthBars(const std::vector<MonthLine>& months) {
  std::vector<Bar> bars;
  for (const MonthLine& month : months) {
    bars.push_back({MonthText(month.Month), month.Totals.Money, Number(month.Totals.Money), false});
  }
  return bars;
}

// The tariff of a line: its price and minutes, or, where a rate plan charged its calls, the plan, as the
// report's tariff column names it.
std::string TariffCells(const ReportSettings& settings, const BbsRecord& record) {
  // Any rated call switches the line to its plan, as in the printed report. The empty second cell
  // stands in for the minutes and keeps the row at seven columns.
  if (settings.Rates != nullptr && record.RatedCalls > 0) {
    return Cell(PlanColumn(settings, record), false) + Cell("", true);
  }
  return Cell(Number(record.Cost), true) + Cell(Number(record.Period), true);
}

void PrintCostTable(Output& out, const ReportSettings& settings, const BbsState& bbs) {
  WriteLine(out, "<h2>Cost per BBS</h2>");
  WriteLine(out, kScrollHint);
  WriteLine(out, "<div class=\"scroll\">");
  WriteLine(out, "<table id=\"costs\">");
  WriteLine(out,
            "<caption>Every BBS called, with its cost, time online, times called, units and tariff "
            "</caption>");
  WriteLine(out,
            "<thead><tr><th scope=\"col\">BBS</th><th scope=\"col\" class=\"n\">Cost</th>"
            "<th scope=\"col\" class=\"n\">Online</th><th scope=\"col\" class=\"n\">Times</th>"
            "<th scope=\"col\" class=\"n\">Units</th><th scope=\"col\" class=\"n\">Price</th>"
            "<th scope=\"col\" class=\"n\">Minutes</th></tr></thead>");
  WriteLine(out, "<tbody>");
  ReportTotals totals;
  ForEachPrintedLine(settings, bbs, [&](const BbsRecord& record) {
    // A fresh total holding one record lets a BBS row use the same cells as the totals row, with
    // its cost computed the same way.
    ReportTotals line;
    AddToTotals(line, record);
    WriteLine(out, "<tr><th scope=\"row\">" + HtmlText(record.Name.View()) + "</th>" + FiguresCells(line) +
                       TariffCells(settings, record) + "</tr>");
    AddToTotals(totals, record);
  });
  WriteLine(out, "</tbody>");
  // The label and four figures make five cells; the two empty ones lie under price and minutes,
  // which have no total.
  WriteLine(out, "<tfoot><tr><th scope=\"row\">Total: " + Whole(totals.BbsLines) + " BBS</th>" +
                     FiguresCells(totals) + "<td></td><td></td></tr></tfoot>");
  WriteLine(out, "</table>");
  WriteLine(out, "</div>");
}

void PrintMonthTableHtml(Output& out, const ReportSettings& settings, const std::vector<MonthLine>& months,
                         const BbsState& bbs) {
  WriteLine(out, "<h2>Cost per month</h2>");
  WriteLine(out, kScrollHint);
  WriteLine(out, "<div class=\"scroll\">");
  WriteLine(out, "<table id=\"months\">");
  WriteLine(out, "<caption>Every month that holds a call (MM-YY), with what its calls cost</caption>");
  WriteLine(out,
            "<thead><tr><th scope=\"col\">Month</th><th scope=\"col\" class=\"n\">Cost</th>"
            "<th scope=\"col\" class=\"n\">Online</th><th scope=\"col\" class=\"n\">Times</th>"
            "<th scope=\"col\" class=\"n\">Units</th></tr></thead>");
  WriteLine(out, "<tbody>");
  for (const MonthLine& month : months) {
    WriteLine(out, "<tr><th scope=\"row\">" + MonthText(month.Month) + "</th>" + FiguresCells(month.Totals) +
                       "</tr>");
  }
  WriteLine(out, "</tbody>");
  // Taken from the cost table's lines and not summed from the months. Adding the same
  // floating-point costs in another order can differ in the last digits, and the two totals on the
  // page should agree.
  const ReportTotals table = TableTotals(settings, bbs);  // the cost table's, as the report's month table
  WriteLine(out, "<tfoot><tr><th scope=\"row\">Total: " + Whole(months.size()) +
                     (months.size() == 1 ? " month</th>" : " months</th>") + FiguresCells(table) +
                     "</tr></tfoot>");
  WriteLine(out, "</table>");
  WriteLine(out, "</div>");
}

std::vector<Bar> CostBars(const ReportSettings& settings, const BbsState& bbs) {
  std::vector<Bar> bars;
  ForEachPrintedLine(settings, bbs, [&](const BbsRecord& record) {
    const double cost = LineCost(record);
    bars.push_back({std::string(record.Name.View()), cost, Number(cost), false});
  });
  // Charts are ordered by cost whatever order the tables use. The stable sort leaves boards of
  // equal cost in printed order.
  std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.Value > b.Value; });
  // Exactly 12 boards still get a bar each; folding starts at 13, so the shared bar stands for at
  // least two.
  if (bars.size() > kMostBars) {
    Bar rest{"", 0, "", true};
    // Runs after the sort, so the cheapest boards are the ones folded. With 15 boards, indexes 0
    // to 10 stay and 11 to 14 become "4 more boards". Their sum may exceed the first bar, and
    // PrintBarChart then scales to it.
    for (std::size_t i = kMostBars - 1; i < bars.size(); ++i) {
      rest.Value += bars[i].Value;
    }
    rest.Label = std::to_string(bars.size() - (kMostBars - 1)) + " more boards";  // never taken for "Others"
    rest.Shown = Number(rest.Value);
    // The folded bars are cut off after their values have been summed and their number has been
    // used in the label.
    bars.resize(kMostBars - 1);
    bars.push_back(rest);
  }
  return bars;
}

std::vector<Bar> SpeedBars(const SpeedTally& speeds, const SpeedTextTally* texts) {
  // Prefers the speeds as the log wrote them; the fixed list of speeds below serves when no texts
  // were gathered.
  if (texts != nullptr) {
    const std::vector<SpeedLine> lines = SpeedLines(*texts);
    std::uint64_t total = 0;
    for (const SpeedLine& line : lines) {
      total += line.Calls;
    }
    std::vector<Bar> bars;
    for (const SpeedLine& line : lines) {
      // The unit is added to names made of digits alone. "14400" becomes "14400 bps", while "N/D",
      // "others" and a speed with further text stay as they are.
      const bool number =
          !line.Name.empty() && line.Name.find_first_not_of("0123456789") == std::string::npos;
      bars.push_back({number ? line.Name + " bps" : line.Name, static_cast<double>(line.Calls),
                      Whole(line.Calls) + " (" + Whole(SpeedPercent(line.Calls, total)) + "%)",
                      line.Name == "others"});
    }
    return bars;
  }
  const auto& counts = speeds.SpeedCounts;
  // The initial value is a 64-bit zero because accumulate sums in the type of that argument; a
  // plain 0 would add up in int.
  const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
  std::vector<Bar> bars;
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    // A speed without calls gets no bar here, unlike the JSON, which lists it with 0. The shares
    // do not change, since the total is taken over the full list.
    if (counts[i] != 0) {
      // The first entry is not a speed in bits per second, so it keeps its bare name.
      const std::string name = i == 0 ? std::string(kSpeedNames[i]) : std::string(kSpeedNames[i]) + " bps";
      bars.push_back({name, static_cast<double>(counts[i]),
                      Whole(counts[i]) + " (" + Whole(SpeedPercent(counts[i], total)) + "%)", false});
    }
  }
  return bars;
}

// The level of a cell of the heat map, 0 to 1 of the largest, as the style's --level; "hi" where its text
// wants the paper's colour to stand out.
std::string LevelAttributes(std::uint64_t value, std::uint64_t largest) {
  // The zero test covers a grid without any time, whose cells then all get level 0. Cells past
  // 0.55 take the light text: with a largest of 3600 seconds, 1800 gives 0.50 and stays plain,
  // while 2700 gives 0.75 and is marked.
  const double level = largest == 0 ? 0 : static_cast<double>(value) / static_cast<double>(largest);
  // Begins with a blank and holds whole attributes, so it can be put straight after a tag's name.
  return std::string(level > 0.55 ? " class=\"hi\"" : "") + " style=\"--level: " + FormatReal(level, 2) +
         "\"";
}

// Whole minutes of a time, rounded, "<1" for less than half of one.
std::string Minutes(std::uint64_t seconds) {
  // Zero gives an empty text, which keeps hours without calls blank in the grid; the legend has to
  // write its own "0".
  if (seconds == 0) {
    return "";
  }
  // Adding 30 before the division rounds to the nearest minute: 89 seconds give 1 and 90 give 2.
  // The result is already HTML, with the sign escaped, and must not go through HtmlText again.
  return seconds < 30 ? "&lt;1" : Whole((seconds + 30) / 60);
}

void PrintHourGrid(Output& out, const HourTally& hours) {
  static constexpr std::string_view kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr std::string_view kDayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                   "Friday", "Saturday", "Sunday"};
  // One maximum for the whole grid, not one per day, so that equal shades mean equal times on
  // different weekdays.
  std::uint64_t largest = 0;
  for (const auto& day : hours.Seconds) {
    largest = std::max(largest, *std::max_element(day.begin(), day.end()));
  }
  WriteLine(out, "<h2>When the calls were made</h2>");
  std::string legend =
      "<p class=\"legend\" id=\"hours-legend\">Minutes online in each hour of each weekday, "
      "written in its cell, the cell darker the more:";
  // Five samples from nothing to the busiest hour. With a largest of 3600 seconds they read 0, 15,
  // 30, 45 and 60 and pass through the same level function as the cells, so legend and grid cannot
  // drift apart.
  for (const std::uint64_t step : {std::uint64_t{0}, largest / 4, largest / 2, largest * 3 / 4, largest}) {
    legend += " <span" + LevelAttributes(step, largest) + ">" + (step == 0 ? "0" : Minutes(step)) + "</span>";
  }
  WriteLine(out, legend + "</p>");
  WriteLine(out, kScrollHint);
  WriteLine(out, "<div class=\"scroll\">");
  WriteLine(out, "<table id=\"hours\">");
  WriteLine(out,
            "<caption>The time online by weekday and hour of the day (00 is 00:00 to 01:00), in "
            "minutes</caption>");
  std::string head = "<thead><tr><th scope=\"col\">Day</th>";
  for (std::size_t hour = 0; hour < kHoursOfADay; ++hour) {
    head += "<th scope=\"col\">" + TwoDigits(hour) + "</th>";
  }
  WriteLine(out, head + "</tr></thead>");
  WriteLine(out, "<tbody>");
  for (std::size_t day = 0; day < kWeekdays; ++day) {
    std::string row = "<tr><th scope=\"row\" title=\"" + std::string(kDayNames[day]) + "\">" +
                      std::string(kDays[day]) + "</th>";
    for (std::size_t hour = 0; hour < kHoursOfADay; ++hour) {
      const std::uint64_t seconds = hours.Seconds[day][hour];
      // The cell shows rounded minutes; its title gives the exact time with the day and hour, and
      // data-seconds the raw number.
      row += "<td" + LevelAttributes(seconds, largest) + " title=\"" + std::string(kDayNames[day]) + " " +
             TwoDigits(hour) + ":00: " + SecondsToTimeText(static_cast<std::int64_t>(seconds)) +
             "\" data-seconds=\"" + Whole(seconds) + "\">" + Minutes(seconds) + "</td>";
    }
    WriteLine(out, row + "</tr>");
  }
  WriteLine(out, "</tbody>");
  WriteLine(out, "</table>");
  WriteLine(out, "</div>");
  // Calls that cannot be placed in the grid are told in a sentence below it. The test is on calls,
  // not seconds, so that one with no time online is still mentioned.
  if (hours.UnknownCalls > 0) {
    WriteLine(out, "<p id=\"hours-unknown\">Besides, " +
                       SecondsToTimeText(static_cast<std::int64_t>(hours.UnknownSeconds)) + " online in " +
                       Whole(hours.UnknownCalls) + (hours.UnknownCalls == 1 ? " call" : " calls") +
                       " whose line has no date of the calendar or no time of day.</p>");
  }
}

void PrintFilesHtml(Output& out, const ReportSettings& settings, const BbsState& bbs,
                    const FileTally& files) {
  WriteLine(out, "<h2>Files</h2>");
  // Without files the heading is followed by a sentence instead of two empty tables.
  if (files.Files.empty()) {
    WriteLine(out, "<p id=\"no-files\">The log holds no file transferred within a call.</p>");
    return;
  }
  WriteLine(out, kScrollHint);
  WriteLine(out, "<div class=\"scroll\">");
  WriteLine(out, "<table id=\"board-files\">");
  WriteLine(out,
            "<caption>The files of every BBS's calls, and their mean speed in characters per second "
            "(QModem logs no byte counts)</caption>");
  WriteLine(out,
            "<thead><tr><th scope=\"col\">BBS</th><th scope=\"col\" class=\"n\">Down</th>"
            "<th scope=\"col\" class=\"n\">Up</th><th scope=\"col\" class=\"n\">Mean cps</th></tr></thead>");
  WriteLine(out, "<tbody>");
  ForEachPrintedLine(settings, bbs, [&](const BbsRecord& record) {
    // Looked up by the slot kept in the record, because a chosen sort order moves records away
    // from their original places.
    const FileCounts counts = record.Slot < files.Counts.size() ? files.Counts[record.Slot] : FileCounts{};
    // Returns from the visitor alone, so the walk goes on with the next BBS: boards without files
    // are left out of this table but remain in the cost table.
    if (counts.Downloads + counts.Uploads == 0) {
      return;
    }
    const std::int64_t mean = MeanCps(files, record.Slot);
    WriteLine(out, "<tr><th scope=\"row\">" + HtmlText(record.Name.View()) + "</th>" +
                       Cell(Whole(counts.Downloads), true) + Cell(Whole(counts.Uploads), true) +
                       Cell(mean < 0 ? "" : Whole(static_cast<std::uint64_t>(mean)), true) + "</tr>");
  });
  WriteLine(out, "</tbody>");
  WriteLine(out, "</table>");
  WriteLine(out, "</div>");
  // The full list may be long, so it sits in a closed details element that shows just the number
  // of files until it is opened.
  WriteLine(out, "<details id=\"file-list\">");
  WriteLine(out, "<summary>Every file (" + Whole(files.Files.size()) + ")</summary>");
  WriteLine(out, kScrollHint);
  WriteLine(out, "<div class=\"scroll\">");
  WriteLine(out, "<table id=\"files\">");
  WriteLine(out,
            "<caption>Every file transferred within a call, in log order; the outcome unknown where "
            "QModem logged none</caption>");
  WriteLine(out,
            "<thead><tr><th scope=\"col\">Date</th><th scope=\"col\">Time</th><th scope=\"col\">BBS</th>"
            "<th scope=\"col\">Direction</th><th scope=\"col\">Protocol</th><th scope=\"col\">File</th>"
            "<th scope=\"col\" class=\"n\">cps</th><th scope=\"col\" class=\"n\">Effective</th>"
            "<th scope=\"col\">Outcome</th></tr></thead>");
  WriteLine(out, "<tbody>");
  // One row per booked file in stored order, independent of the table's sorting. The slot indexes
  // the pass's own table, so that table must be passed here unsorted.
  for (const BookedFile& booked : files.Files) {
    const FileTransfer& file = booked.File;
    WriteLine(out, "<tr>" + Cell(file.Dated ? IsoDateText(file.Date) : "", false) +
                       Cell(HtmlText(file.Time.View()), false) + "<td class=\"wrap\">" +
                       HtmlText(bbs.BbsTable[booked.Slot].Name.View()) + "</td>" +
                       Cell(std::string(DirectionName(file.Direction)), false) +
                       Cell(HtmlText(file.Protocol.View()), false) + "<td class=\"wrap\">" +
                       HtmlText(file.Path.View()) + "</td>" + Cell(file.HasCps ? Whole(file.Cps) : "", true) +
                       Cell(std::string(EffectiveNumber(file)), true) +
                       Cell(std::string(OutcomeName(file.Outcome)), false) + "</tr>");
  }
  WriteLine(out, "</tbody>");
  WriteLine(out, "</table>");
  WriteLine(out, "</div>");
  WriteLine(out, "</details>");
}

}  // namespace

// Works through the text once, character by character, so the ampersand of an entity just written
// is not escaped again: a<b&c becomes a&lt;b&amp;c. Both kinds of quote are replaced too, which
// lets the result stand inside an attribute value as well as between tags.
std::string HtmlText(std::string_view text) {
  std::string escaped;
  // Sized for text with nothing to escape; entities make it longer, and the string grows as
  // needed.
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Writes the page from top to bottom. The cost table and its chart appear in any case; the other
// parts depend on the settings, on the glance pointers or on there being months to show.
void PrintHtmlPage(Output& out, const ReportSettings& settings, const PeriodSeen& period, const BbsState& bbs,
                   const SpeedTally& speeds, const MonthTally& months, const GlanceFigures& glance) {
  const bool dated = period.EarliestDate != kNoDateYet;
  const std::string period_text =
      dated ? "from " + PackedDateToText(period.EarliestDate) + " til " + PackedDateToText(period.LatestDate)
            : "";
  for (const std::string_view line : kHead) {
    WriteLine(out, line);
  }
  // The title carries the period, so it is built here, between the fixed lines that open the head
  // and the style lines that close it.
  WriteLine(out,
            "<title>What your BBS calls cost" + (dated ? ", " + period_text : std::string()) + "</title>");
  for (const std::string_view line : kStyle) {
    WriteLine(out, line);
  }
  WriteLine(out, "<body>");
  WriteLine(out, "<h1>What your BBS calls cost</h1>");
  if (dated) {
    WriteLine(out, "<p id=\"period\">Period: " + period_text + "</p>");
  }
  PrintCostTable(out, settings, bbs);
  // Computed even without the monthly setting, because that setting governs the month table alone:
  // the chart of months is drawn whenever a month holds calls.
  const std::vector<MonthLine> month_lines = MonthLines(months, bbs);
  if (settings.Monthly) {
    PrintMonthTableHtml(out, settings, month_lines, bbs);
  }
  WriteLine(out, "<h2>Charts</h2>");
  PrintBarChart(out, "costs-chart", "Cost per BBS",
                "One bar for every BBS called, the most expensive first, its length the BBS's cost, with the "
                "cost written after it; past a dozen boards the rest share the last bar.",
                CostBars(settings, bbs));
  if (!month_lines.empty()) {
    PrintBarChart(out, "months-chart", "Cost per month",
                  "One bar for every month that holds a call (MM-YY), in time order, its length the month's "
                  "cost, with the cost written after it.",
                  MonthBars(month_lines));
  }
  if (settings.Rates != nullptr) {
    // What the rate plans charged, by plan and band, as the report's table per band.
    std::vector<Bar> bands;
    // Needs both pointers: Rates is tested above, and Rated is expected to come with it.
    const std::vector<RateRow> rows = RateRows(*settings.Rates, *settings.Rated);
    // Compares keys, not names, to tell plans apart. With no rows the predicate is not called, so
    // rows.front() is not reached on an empty list.
    const bool rows_are_of_one_plan = std::all_of(rows.begin(), rows.end(), [&](const RateRow& row) {
      return settings.Rates->Plans[row.Plan].Key.View() ==
             settings.Rates->Plans[rows.front().Plan].Key.View();
    });
    for (const RateRow& row : rows) {
      // The band alone, where one plan charged them all: a label cut on the left tells nothing.
      const bool one_plan = settings.Rates->PlanCount == 1 || rows_are_of_one_plan;
      // Where several plans charged units, the plan's name goes before the band, so that two plans
      // with a band of the same name can be told apart in the chart.
      bands.push_back(
          {one_plan ? row.Band : std::string(settings.Rates->Plans[row.Plan].Name.View()) + " " + row.Band,
           row.Cost, Number(row.Cost), false});
    }
    PrintBarChart(out, "bands-chart", "Cost per rate plan and band",
                  "One bar for every band of a rate plan that charged units, and for its connect and minimum "
                  "units, in the order of the rate-plan file, its length what they cost, with the cost "
                  "written after it.",
                  bands);
  }
  if (settings.ShowSpeeds) {
    // Governed by the same setting as the histogram of the printed report and the speeds of the
    // JSON.
    PrintBarChart(
        out, "speeds-chart", "Calls per speed",
        "One bar for every connection speed that calls were made at, its length the number of calls, "
        "with the number and its share of all calls written after it; N/D is a call with no speed line"
        ", others the calls at the speeds past the 32 most called.",
        SpeedBars(speeds, glance.SpeedTexts));
  }
  // A null pointer means the figures were not gathered, and the section is left out. Gathered but
  // empty figures still give a section, with blank cells or the sentence about no files.
  if (glance.Hours != nullptr) {
    PrintHourGrid(out, *glance.Hours);
  }
  if (glance.Files != nullptr) {
    PrintFilesHtml(out, settings, bbs, *glance.Files);
  }
  WriteLine(out, "</body>");
  WriteLine(out, "</html>");
}

}  // namespace foncal
