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
    const MonthKey month = call.Facts.OnlineDated ? MonthOf(call.Facts.OnlineDate) : kNoMonth;
    AddCall(sink.Months->Figures[{month, booking.Slot}], call.Call.Seconds, booking.Units);
  }
  return booking;
}

}  // namespace foncal
