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

constexpr std::string_view kStyle[] = {
    "<style>",
    ":root { color-scheme: light dark; --ink: #1b1b1b; --paper: #ffffff; --line: #c8c8c8; --bar: #2f5f8f; "
    "--bar-other: #8a8a8a; }",
    "@media (prefers-color-scheme: dark) { :root { --ink: #e6e6e6; --paper: #141414; --line: #4a4a4a; "
    "--bar: #7fb0e0; --bar-other: #9a9a9a; } }",
    "body { margin: 1rem auto; max-width: 56rem; padding: 0 1rem; font-family: sans-serif; color: "
    "var(--ink); "
    "background: var(--paper); }",
    "h1 { font-size: 1.4rem; } h2 { font-size: 1.15rem; margin-top: 2rem; }",
    ".scroll { overflow-x: auto; }",
    "table { border-collapse: collapse; width: 100%; }",
    "caption { text-align: left; padding: .3rem 0; }",
    "th, td { padding: .25rem .5rem; border-bottom: 1px solid var(--line); text-align: left; white-space: "
    "nowrap; "
    "}",
    ".n { text-align: right; font-variant-numeric: tabular-nums; }",
    "tfoot th, tfoot td { font-weight: bold; border-top: 2px solid var(--ink); }",
    "figure { margin: 1.5rem 0; } figcaption { font-weight: bold; margin-bottom: .3rem; }",
    "svg { width: 100%; height: auto; display: block; }",
    "svg text { fill: var(--ink); font: 13px sans-serif; }",
    "svg .bar { fill: var(--bar); } svg .folded { fill: var(--bar-other); }",
    "svg .axis { stroke: var(--ink); stroke-width: 1; }",
    "@media print { body { max-width: none; color: #000; background: #fff; } svg .bar { fill: #555; } "
    ".scroll { overflow: visible; } }",
    "</style>",
    "</head>",
};

constexpr std::size_t kMostBars = 12;  // past a dozen boards, the rest share one bar
constexpr int kChartWidth = 640;
constexpr int kLabelWidth = 210;  // room for a name of 28 characters
constexpr int kBarRoom = 330;     // the longest bar
constexpr int kRowHeight = 24;

std::string Number(double value) {
  return DataReal(value);
}

std::string Whole(std::uint64_t value) {
  return std::to_string(value);
}

// A table cell: a number right-aligned, a text as it is.
std::string Cell(const std::string& text, bool number) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + text + "</td>";
}

std::string FiguresCells(const ReportTotals& totals) {
  return Cell(Number(totals.Money), true) + Cell(SecondsToTimeText(totals.Seconds), true) +
         Cell(Whole(totals.TimesCalled), true) + Cell(Whole(totals.Units), true);
}

// One bar of a horizontal bar chart: its label, its length for the value against the largest, and the value
// written after it, so that the chart reads without colour.
struct Bar {
  std::string Label;
  double Value = 0;
  std::string Shown;  // the value as the bar's text says it
  bool Folded = false;
};

void PrintBarChart(Output& out, const std::string& id, const std::string& title,
                   const std::string& description, const std::vector<Bar>& bars) {
  double largest = 0;
  for (const Bar& bar : bars) {
    largest = std::max(largest, bar.Value);
  }
  const int height = static_cast<int>(bars.size()) * kRowHeight + 8;
  WriteLine(out, "<figure>");
  WriteLine(out, "<figcaption id=\"" + id + "-title\">" + HtmlText(title) + "</figcaption>");
  WriteLine(out, "<svg id=\"" + id + "\" role=\"img\" viewBox=\"0 0 " + std::to_string(kChartWidth) + " " +
                     std::to_string(height) + "\" aria-labelledby=\"" + id + "-t " + id + "-d\">");
  WriteLine(out, "<title id=\"" + id + "-t\">" + HtmlText(title) + "</title>");
  WriteLine(out, "<desc id=\"" + id + "-d\">" + HtmlText(description) + "</desc>");
  int y = 4;
  for (const Bar& bar : bars) {
    const double length = largest > 0 ? bar.Value / largest * kBarRoom : 0;
    const std::string width = FormatReal(std::max(length, 0.0), 0);
    WriteLine(out, "<g class=\"row\">");
    WriteLine(out, "<text x=\"" + std::to_string(kLabelWidth - 6) + "\" y=\"" + std::to_string(y + 16) +
                       "\" text-anchor=\"end\">" + HtmlText(bar.Label) + "</text>");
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
  WriteLine(out, "</figure>");
}

// Cost per month as columns, each with its cost over it and its month under it.
void PrintMonthChart(Output& out, const std::vector<MonthLine>& months) {
  double largest = 0;
  for (const MonthLine& month : months) {
    largest = std::max(largest, month.Totals.Money);
  }
  constexpr int kColumnRoom = 120;
  constexpr int kTop = 24;
  const int column =
      std::max(24, std::min(64, (kChartWidth - 20) / std::max<int>(1, static_cast<int>(months.size()))));
  const int width = std::max(kChartWidth, 20 + column * static_cast<int>(months.size()));
  const int height = kTop + kColumnRoom + 40;
  WriteLine(out, "<figure>");
  WriteLine(out, "<figcaption id=\"months-chart-title\">Cost per month</figcaption>");
  WriteLine(out, "<div class=\"scroll\">");
  WriteLine(out, "<svg id=\"months-chart\" role=\"img\" viewBox=\"0 0 " + std::to_string(width) + " " +
                     std::to_string(height) + "\" aria-labelledby=\"months-chart-t months-chart-d\">");
  WriteLine(out, "<title id=\"months-chart-t\">Cost per month</title>");
  WriteLine(out,
            "<desc id=\"months-chart-d\">One column for every month that holds a call, its height the "
            "month's cost, with the cost written over it and the month (MM-YY) under it.</desc>");
  int x = 10;
  for (const MonthLine& month : months) {
    const double length = largest > 0 ? month.Totals.Money / largest * kColumnRoom : 0;
    const double top = kTop + kColumnRoom - length;
    const std::string label = MonthText(month.Month);
    const std::string cost = Number(month.Totals.Money);
    WriteLine(out, "<g class=\"column\">");
    WriteLine(out, "<rect class=\"bar\" x=\"" + std::to_string(x + 4) + "\" y=\"" + FormatReal(top, 0) +
                       "\" width=\"" + std::to_string(column - 8) + "\" height=\"" + FormatReal(length, 0) +
                       "\" data-value=\"" + cost + "\"><title>" + HtmlText(label + ": " + cost) +
                       "</title></rect>");
    WriteLine(out, "<text x=\"" + std::to_string(x + column / 2) + "\" y=\"" + FormatReal(top - 6, 0) +
                       "\" text-anchor=\"middle\">" + cost + "</text>");
    WriteLine(out, "<text x=\"" + std::to_string(x + column / 2) + "\" y=\"" +
                       std::to_string(kTop + kColumnRoom + 18) + "\" text-anchor=\"middle\">" + label +
                       "</text>");
    WriteLine(out, "</g>");
    x += column;
  }
  WriteLine(out, "<line class=\"axis\" x1=\"10\" y1=\"" + std::to_string(kTop + kColumnRoom) + "\" x2=\"" +
                     std::to_string(x) + "\" y2=\"" + std::to_string(kTop + kColumnRoom) + "\"/>");
  WriteLine(out, "</svg>");
  WriteLine(out, "</div>");
  WriteLine(out, "</figure>");
}

// The tariff of a line: its price and minutes, or, where a rate plan charged its calls, the plan, as the
// report's tariff column names it.
std::string TariffCells(const ReportSettings& settings, const BbsRecord& record) {
  if (settings.Rates != nullptr && record.RatedCalls > 0) {
    return Cell(PlanColumn(settings, record), false) + Cell("", true);
  }
  return Cell(Number(record.Cost), true) + Cell(Number(record.Period), true);
}

void PrintCostTable(Output& out, const ReportSettings& settings, const BbsState& bbs) {
  WriteLine(out, "<h2>Cost per BBS</h2>");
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
    ReportTotals line;
    AddToTotals(line, record);
    WriteLine(out, "<tr><th scope=\"row\">" + HtmlText(record.Name.View()) + "</th>" + FiguresCells(line) +
                       TariffCells(settings, record) + "</tr>");
    AddToTotals(totals, record);
  });
  WriteLine(out, "</tbody>");
  WriteLine(out, "<tfoot><tr><th scope=\"row\">Total: " + Whole(totals.BbsLines) + " BBS</th>" +
                     FiguresCells(totals) + "<td></td><td></td></tr></tfoot>");
  WriteLine(out, "</table>");
  WriteLine(out, "</div>");
}

void PrintMonthTableHtml(Output& out, const ReportSettings& settings, const std::vector<MonthLine>& months,
                         const BbsState& bbs) {
  WriteLine(out, "<h2>Cost per month</h2>");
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
  std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.Value > b.Value; });
  if (bars.size() > kMostBars) {
    Bar rest{"", 0, "", true};
    for (std::size_t i = kMostBars - 1; i < bars.size(); ++i) {
      rest.Value += bars[i].Value;
    }
    rest.Label = std::to_string(bars.size() - (kMostBars - 1)) + " others";
    rest.Shown = Number(rest.Value);
    bars.resize(kMostBars - 1);
    bars.push_back(rest);
  }
  return bars;
}

std::vector<Bar> SpeedBars(const SpeedTally& speeds) {
  const auto& counts = speeds.SpeedCounts;
  const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
  std::vector<Bar> bars;
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    if (counts[i] != 0) {
      const std::string name = i == 0 ? std::string(kSpeedNames[i]) : std::string(kSpeedNames[i]) + " bps";
      bars.push_back({name, static_cast<double>(counts[i]),
                      Whole(counts[i]) + " (" + Whole(SpeedPercent(counts[i], total)) + "%)", false});
    }
  }
  return bars;
}

}  // namespace

std::string HtmlText(std::string_view text) {
  std::string escaped;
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

void PrintHtmlPage(Output& out, const ReportSettings& settings, const PeriodSeen& period, const BbsState& bbs,
                   const SpeedTally& speeds, const MonthTally& months) {
  const bool dated = period.EarliestDate != kNoDateYet;
  const std::string period_text =
      dated ? "from " + PackedDateToText(period.EarliestDate) + " til " + PackedDateToText(period.LatestDate)
            : "";
  for (const std::string_view line : kHead) {
    WriteLine(out, line);
  }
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
    PrintMonthChart(out, month_lines);
  }
  if (settings.Rates != nullptr) {
    // What the rate plans charged, by plan and band, as the report's table per band.
    std::vector<Bar> bands;
    const std::vector<RateRow> rows = RateRows(*settings.Rates, *settings.Rated);
    const bool rows_are_of_one_plan = std::all_of(rows.begin(), rows.end(), [&](const RateRow& row) {
      return settings.Rates->Plans[row.Plan].Key.View() ==
             settings.Rates->Plans[rows.front().Plan].Key.View();
    });
    for (const RateRow& row : rows) {
      // The band alone, where one plan charged them all: a label cut on the left tells nothing.
      const bool one_plan = settings.Rates->PlanCount == 1 || rows_are_of_one_plan;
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
    PrintBarChart(
        out, "speeds-chart", "Calls per speed",
        "One bar for every connection speed that calls were made at, its length the number of calls, "
        "with the number and its share of all calls written after it; N/D is a speed not known.",
        SpeedBars(speeds));
  }
  WriteLine(out, "</body>");
  WriteLine(out, "</html>");
}

}  // namespace foncal
