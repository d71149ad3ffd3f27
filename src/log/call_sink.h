// The call sink: what becomes of a completed call. It is counted under its speed and booked into the BBS
// table (ChargeCall), and, for the list of calls (--calls), written as its row at once, so that a log of any
// size is listed in constant memory. Another use of the calls is another sink.
#pragma once

#include "charging/bbs_table.h"
#include "charging/charging.h"
#include "charging/rate_plans.h"
#include "charging/tariff_file.h"
#include "log/call_assembler.h"
#include "log/call_list.h"
#include "log/hour_tally.h"
#include "log/month_tally.h"
#include "log/speed_tally.h"
#include "platform/output.h"

namespace foncal {

struct CallSink {
  const TariffState* Tariffs = nullptr;
  BbsState* Bbs = nullptr;
  SpeedTally* Speeds = nullptr;
  Output* Rows = nullptr;            // the list of calls, or none
  MonthTally* Months = nullptr;      // the calls month by month (--monthly), or none
  const RatePlans* Rates = nullptr;  // the rate plans (--rates), or none: the tariff file charges every call
  RateTally* Rated = nullptr;        // with them, the units they charged
  HourTally* Hours = nullptr;        // the time online by weekday and hour, or none
  SpeedTextTally* SpeedTexts = nullptr;  // every speed by its text, or none
};

// Counts the call where its slot does not matter: its speed, its hours and its speed's text. Inline, for
// every booked call takes it.
[[gnu::always_inline]] inline void CountCall(CallSink& sink, const AssembledCall& call) {
  sink.Speeds->SpeedCounts[call.SpeedIndex] += 1;
  if (sink.Hours != nullptr) [[unlikely]] {
    AddCallHours(*sink.Hours, call.Facts.MomentKnown, call.Facts.MomentMs, call.Call.Seconds);
  }
  if (sink.SpeedTexts != nullptr) [[unlikely]] {
    AddSpeedText(*sink.SpeedTexts, call.Facts.SpeedText.View());
  }
}

// Counts and books the call that line `line_number` completed, charged by its rate plan where it has one
// (and noting why not, where a plan would), and writes its row where the sink lists the calls.
CallBooking BookCall(CallSink& sink, const AssembledCall& call, std::uint64_t line_number);

// The parts of it, for a call booked later than it was read (piece_pass.h): the plan of a call, or why none;
// and the booking of a call of that month, with that moment, by that choice, its speed counted already
// (the plan that charged it, for its row, into `row_plan` where one is given).
PlanChoice RatePlanOf(const CallSink& sink, const AssembledCall& call);
CallBooking BookChosen(CallSink& sink, const CallRecord& call, MonthKey month, std::int64_t moment_ms,
                       const PlanChoice& choice, RowPlan* row_plan = nullptr);

}  // namespace foncal
