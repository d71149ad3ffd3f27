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

BookedCall BookChosen(CallSink& sink, const CallRecord& call, MonthKey month, std::int64_t moment_ms,
                      const PlanChoice& choice) {
  BookedCall booked;
  if (choice.Why != Unrated::Rated) {
    booked.Booking = ChargeCall(*sink.Bbs, *sink.Tariffs, call);
    if (sink.Months != nullptr) {
      AddCall(sink.Months->Figures[{month, booked.Booking.Slot}], call.Seconds, booked.Booking.Units);
    }
    return booked;
  }
  // By its rate plan: booked to its slot with the plan's units, counted under what priced them.
  const RatedCharge charge = ChargeByPlan(*sink.Rates, choice.Plan, moment_ms, call.Seconds);
  booked.Booking = ChargeRatedCall(*sink.Bbs, *sink.Tariffs, call, charge.Units);
  AddCharge(*sink.Rated, booked.Booking.Slot, charge);
  if (sink.Months != nullptr) {
    AddRatedCall(sink.Months->Figures[{month, booked.Booking.Slot}], call.Seconds, charge.Units);
    AddMonthCharge(*sink.Rated, month, booked.Booking.Slot, charge);
  }
  booked.Plan.Rated = true;
  booked.Plan.Name = sink.Rates->Plans[choice.Plan].Name.View();
  if (sink.Rows != nullptr) {
    booked.Plan.Cost = ChargeCost(*sink.Rates, charge);
  }
  return booked;
}

BookedCall BookCall(CallSink& sink, const AssembledCall& call, std::uint64_t line_number) {
  sink.Speeds->SpeedCounts[call.SpeedIndex] += 1;
  const PlanChoice choice = RatePlanOf(sink, call);
  if (sink.Rated != nullptr) {
    NoteUnrated(*sink.Rated, choice.Why, line_number);
  }
  const MonthKey month = call.Facts.OnlineDated ? MonthOf(call.Facts.OnlineDate) : kNoMonth;
  const BookedCall booked = BookChosen(sink, call.Call, month, call.Facts.MomentMs, choice);
  if (sink.Rows != nullptr) {
    WriteCallRow(*sink.Rows, call.Facts, call.Call, sink.Bbs->BbsTable[booked.Booking.Slot], booked.Booking,
                 sink.Rates != nullptr ? &booked.Plan : nullptr);
  }
  return booked;
}

}  // namespace foncal
