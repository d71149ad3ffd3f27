// What the rate plans charged (--rates): the plan of a BBS line's tariff column, and, after the cost table
// (and the month table), the table of the cost per plan and band, in the report's columns and drawing set:
//
//    Rate plan and band                       Units        Cust    Share
//   ───────────────────────────────────────────────────────────────────────────────
//   DE-1996, 01-01-1996 til 31-12-2079
//     connect                                     3        0.36    30.00%
//     MO-FR 09:00-18:00                           4        0.48    40.00%
//   ───────────────────────────────────────────────────────────────────────────────
//   Total :   1 plans                             7        0.84   100.00%
//
// Each count is priced once (rate_plans.h), so the table, the lines and the data agree to the cent.
#pragma once

#include <string>

#include "charging/bbs_table.h"
#include "charging/rate_plans.h"
#include "platform/output.h"
#include "report/cost_table.h"

namespace foncal {

// The plan of a BBS whose calls a plan charged: the one that charged most of its units (the first in the
// file on a tie), with how many others, plans or the tariff file, charged its calls too.
struct PlansOfLine {
  std::uint8_t Main = 0;  // its first version
  unsigned Others = 0;
};
PlansOfLine PlansOf(const ReportSettings& settings, const BbsRecord& record);

// The tariff column of such a line: "(DE-1996)", "(DE-1996 +1)".
std::string PlanColumn(const ReportSettings& settings, const BbsRecord& record);

// The name of the main plan of a line, empty where the tariff file charged every call.
std::string PlanName(const ReportSettings& settings, const BbsRecord& record);

// One row of the table per plan and band, with what it charged.
struct RateRow {
  std::uint8_t Plan = 0;  // the version
  std::string Band;       // "connect", "minimum", or the band as the file writes it
  std::uint64_t Units = 0;
  double Cost = 0;
};
// The rows of every slot, or of one (`slot` below 201), in the file's order: each version's connect, its
// bands, its minimum; rows of no unit left out.
std::vector<RateRow> RateRows(const RatePlans& plans, const RateTally& tally, std::size_t slot = 201);

void PrintRateTable(Output& out, const ReportSettings& settings);

}  // namespace foncal
