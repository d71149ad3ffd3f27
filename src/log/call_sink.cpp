/*
 * Booking comes before the row and the month's figures, since both need the slot and units it
 * returns; the list and the months are each skipped when their pointer is null.
 */
#include "log/call_sink.h"

#include "charging/charging.h"
#include "log/call_list.h"

namespace foncal {

CallBooking BookCall(CallSink& sink, const AssembledCall& call) {
  sink.Speeds->SpeedCounts[call.SpeedIndex] += 1;
  const CallBooking booking = ChargeCall(*sink.Bbs, *sink.Tariffs, call.Call);
  if (sink.Rows != nullptr) {
    WriteCallRow(*sink.Rows, call.Facts, call.Call, sink.Bbs->BbsTable[booking.Slot], booking);
  }
  if (sink.Months != nullptr) {
    // Calls without an online date gather under kNoMonth, so the monthly figures still count them.
    const MonthKey month = call.Facts.OnlineDated ? MonthOf(call.Facts.OnlineDate) : kNoMonth;
    MonthFigures& figures = sink.Months->Figures[{month, booking.Slot}];
    figures.TimesCalled += 1;
    figures.Seconds += call.Call.Seconds;
    figures.Units = SaturatingAdd(figures.Units, booking.Units);
  }
  return booking;
}

}  // namespace foncal
