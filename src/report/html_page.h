// The report as one web page (--html), in place of the report: the period, the cost table in the report's
// order with its totals, the month table with --monthly, and the figures drawn as charts: cost per BBS as
// bars, the largest first (past a dozen the rest in one bar), cost per month as bars in time order, and the
// calls per speed, every speed seen, as bars with their shares; then when the calls were made, a heat map
// of weekday and hour, and the files of each BBS with the list of every file folded in a <details>.
//
// It holds a real log: any number of months, long names cut with an ellipsis only where they must be (the
// whole name in the element's title), the folded bar named "N more boards" so that it is not taken for
// "Others", and at a phone's width the tables and charts scroll sideways in their boxes, their text never
// under 11 px, with a hint that says so.
//
// The page stands alone, to be saved and opened in any browser, offline: the charts are SVG drawn here,
// every style is in the page, and it loads nothing and runs nothing; its Content-Security-Policy forbids
// both. Names are the UTF-8 of their code page 437 characters (the writer's part) and always escaped, so a
// BBS named <script> is shown as that text. Every bar carries its figure as text, so the charts read
// without colour, in print, and in a dark colour scheme; each chart has a title and a description.
#pragma once

#include <string>
#include <string_view>

#include "charging/bbs_table.h"
#include "log/month_tally.h"
#include "log/period_filter.h"
#include "log/speed_tally.h"
#include "platform/output.h"
#include "report/cost_table.h"
#include "report/data_output.h"

namespace foncal {

// The text with &, <, >, " and ' written as HTML's character references.
std::string HtmlText(std::string_view text);

void PrintHtmlPage(Output& out, const ReportSettings& settings, const PeriodSeen& period, const BbsState& bbs,
                   const SpeedTally& speeds, const MonthTally& months, const GlanceFigures& glance = {});

}  // namespace foncal
