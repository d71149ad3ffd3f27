#include "log/call_sink.h"

#include "charging/charging.h"
#include "log/call_list.h"

namespace foncal {

namespace {

// The day of a moment, from 1 January 1970.
std::int32_t DayOf(std::int64_t moment_ms) {
  const std::int64_t day = moment_ms >= 0 ? moment_ms / kMillisecondsPerDay
                                          : (moment_ms - kMillisecondsPerDay + 1) / kMillisecondsPerDay;
  return static_cast<std::int32_t>(day);
}

// A call by its rate plan: booked to its slot with the plan's units, counted under what priced them.
CallBooking BookRatedCall(CallSink& sink, const AssembledCall& call, std::uint8_t plan, RowPlan& row_plan) {
  const RatedCharge charge = ChargeByPlan(*sink.Rates, plan, call.Facts.MomentMs, call.Call.Seconds);
  const CallBooking booking = ChargeRatedCall(*sink.Bbs, *sink.Tariffs, call.Call, charge.Units);
  AddCharge(*sink.Rated, booking.Slot, charge);
  if (sink.Months != nullptr) {
    const MonthKey month = call.Facts.OnlineDated ? MonthOf(call.Facts.OnlineDate) : kNoMonth;
    AddRatedCall(sink.Months->Figures[{month, booking.Slot}], call.Call.Seconds, booking.Units);
    AddMonthCharge(*sink.Rated, month, booking.Slot, charge);
  }
  if (sink.Rows != nullptr) {
    row_plan.Name = sink.Rates->Plans[plan].Name.View();
    row_plan.Cost = ChargeCost(*sink.Rates, charge);
    row_plan.Rated = true;
  }
  return booking;
}

}  // namespace

CallBooking BookCall(CallSink& sink, const AssembledCall& call, std::uint64_t line_number) {
  sink.Speeds->SpeedCounts[call.SpeedIndex] += 1;
  RowPlan row_plan;
  CallBooking booking;
  bool rated = false;
  if (sink.Rates != nullptr) {
    const PlanChoice choice =
        ChoosePlan(*sink.Rates, call.Call.Name.View(), call.Call.Phone.View(), call.Call.HostMode,
                   call.Facts.MomentKnown, DayOf(call.Facts.MomentMs));
    rated = choice.Why == Unrated::Rated;
    if (rated) {
      booking = BookRatedCall(sink, call, choice.Plan, row_plan);
    } else {
      NoteUnrated(*sink.Rated, choice.Why, line_number);
    }
  }
  if (!rated) {
    booking = ChargeCall(*sink.Bbs, *sink.Tariffs, call.Call);
    if (sink.Months != nullptr) {
      const MonthKey month = call.Facts.OnlineDated ? MonthOf(call.Facts.OnlineDate) : kNoMonth;
      AddCall(sink.Months->Figures[{month, booking.Slot}], call.Call.Seconds, booking.Units);
    }
  }
  if (sink.Rows != nullptr) {
    WriteCallRow(*sink.Rows, call.Facts, call.Call, sink.Bbs->BbsTable[booking.Slot], booking,
                 sink.Rates != nullptr ? &row_plan : nullptr);
  }
  return booking;
}

}  // namespace foncal
