// The list of calls (--calls): one CSV row per booked call, in log order, written as the call is booked, so
// that a log of any size is listed in constant memory.
//
//   date,time,bbs,phone,speed,seconds,online,units,cost
//   "1994-01-03","19:02:11","Exec-PC","1-414-789-4210","2400",312,"00:05:12",6,2.88
//
// The date and the time are those of the call's "Online" line (a line handed on to the pass is dated), both
// empty for a call that has none: the one an "Elapsed Online" line before any "Online" completes as the
// log's last line; the speed is the text before the first "-" of the "++ Comm Speed   :"
// value as the log wrote it, so a speed the histogram does not know (14400, say) still shows. The units and
// the cost are the call's own, under the tariff of the slot it was booked to: the rows of a BBS add up to
// its line of the cost table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "charging/bbs_table.h"
#include "charging/charging.h"
#include "log/call_assembler.h"
#include "platform/output.h"
#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {

constexpr std::string_view kCallListHeader = "date,time,bbs,phone,speed,seconds,online,units,cost";

// With rate plans (--rates) the rows end in the plan that charged the call, empty for the tariff file.
constexpr std::string_view kPlanColumn = ",plan";

// The rate plan of a row: its name, and what its units cost, where one charged the call.
struct RowPlan {
  bool Rated = false;
  std::string_view Name;
  double Cost = 0;
};

// The row of one booked call: `call` the record the parser gathered, `slot` the one it was booked to;
// `plan` with rate plans, else null.
void WriteCallRow(Output& out, const CallFacts& facts, const CallRecord& call, const BbsRecord& slot,
                  const CallBooking& booking, const RowPlan* plan = nullptr);

}  // namespace foncal
