#include "log/call_sink.h"

#include "charging/charging.h"

namespace foncal {

PlanChoice RatePlanOf(const CallSink& sink, const AssembledCall& call) {
  if (sink.Rates == nullptr) {
    return {};
  }
  return ChoosePlan(*sink.Rates, call.Call.Name.View(), call.Call.Phone.View(), call.Call.HostMode,
                    call.Facts.MomentKnown, DayOfMoment(call.Facts.MomentMs));
}

namespace {

// A call by the tariff file's charging; inline, for it is what nearly every call of nearly every run takes.
[[gnu::always_inline]] inline CallBooking BookByTariff(CallSink& sink, const CallRecord& call,
                                                       MonthKey month) {
  const CallBooking booking = ChargeCall(*sink.Bbs, *sink.Tariffs, call);
  if (sink.Months != nullptr) {
    AddCall(sink.Months->Figures[{month, booking.Slot}], call.Seconds, booking.Units);
  }
  return booking;
}

}  // namespace

namespace {

// Inline into BookCall, which books nearly every call of a run with plans by it.
[[gnu::always_inline]] inline CallBooking BookByChoice(CallSink& sink, const CallRecord& call, MonthKey month,
                                                       std::int64_t moment_ms, const PlanChoice& choice,
                                                       RowPlan* row_plan) {
  if (choice.Why != Unrated::Rated) {
    return BookByTariff(sink, call, month);
  }
  // By its rate plan: booked to its slot with the plan's units, counted under what priced them; straight into
  // the slot's counts, unless the month or the row wants the call's own.
  const RatePlans& rates = *sink.Rates;
  const std::uint8_t slot = SlotOfCall(*sink.Bbs, *sink.Tariffs, call);
  if (sink.Months == nullptr && row_plan == nullptr) {
    const std::uint64_t units =
        ChargeIntoCounts(rates, choice.Plan, moment_ms, call.Seconds, CountsOfSlot(*sink.Rated, slot));
    return ChargeRatedCall(*sink.Bbs, slot, call.Seconds, units);
  }
  const RatedCharge charge = ChargeByPlan(rates, choice.Plan, moment_ms, call.Seconds);
  AddCharge(*sink.Rated, slot, charge);
  if (sink.Months != nullptr) {
    AddRatedCall(sink.Months->Figures[{month, slot}], call.Seconds, charge.Units);
    AddMonthCharge(*sink.Rated, month, slot, charge);
  }
  if (row_plan != nullptr) {
    row_plan->Rated = true;
    row_plan->Name = rates.Plans[choice.Plan].Name.View();
    row_plan->Cost = ChargeCost(rates, charge);
  }
  return ChargeRatedCall(*sink.Bbs, slot, call.Seconds, charge.Units);
}

}  // namespace

CallBooking BookChosen(CallSink& sink, const CallRecord& call, MonthKey month, std::int64_t moment_ms,
                       const PlanChoice& choice, RowPlan* row_plan) {
  return BookByChoice(sink, call, month, moment_ms, choice, row_plan);
}

CallBooking BookCall(CallSink& sink, const AssembledCall& call, std::uint64_t line_number) {
  CountCall(sink, call);
  // Its month only counts with --monthly.
  const MonthKey month = sink.Months != nullptr && call.Facts.OnlineDated && call.Facts.OnlineRealDay
                             ? MonthOf(call.Facts.OnlineDate)
                             : kNoMonth;
  if (sink.Rates == nullptr) {
    // The tariff file alone, as nearly every run: no more work a call than before there were rate plans.
    const CallBooking booking = BookByTariff(sink, call.Call, month);
    if (sink.Rows != nullptr) {
      WriteCallRow(*sink.Rows, call.Facts, call.Call, sink.Bbs->BbsTable[booking.Slot], booking);
    }
    return booking;
  }
  const PlanChoice choice = RatePlanOf(sink, call);
  NoteUnrated(*sink.Rated, choice.Why, line_number);
  RowPlan row_plan;
  const CallBooking booking = BookByChoice(sink, call.Call, month, call.Facts.MomentMs, choice,
                                           sink.Rows != nullptr ? &row_plan : nullptr);
  if (sink.Rows != nullptr) {
    WriteCallRow(*sink.Rows, call.Facts, call.Call, sink.Bbs->BbsTable[booking.Slot], booking, &row_plan);
  }
  return booking;
}

}  // namespace foncal
