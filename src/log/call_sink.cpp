#include "log/call_sink.h"

#include "charging/charging.h"
#include "log/call_list.h"

namespace foncal {

void BookCall(CallSink& sink, const AssembledCall& call) {
  sink.Speeds->SpeedCounts[call.SpeedIndex] += 1;
  const CallBooking booking = ChargeCall(*sink.Bbs, *sink.Tariffs, call.Call);
  if (sink.Rows != nullptr) {
    WriteCallRow(*sink.Rows, call.Facts, call.Call, sink.Bbs->BbsTable[booking.Slot], booking);
  }
}

}  // namespace foncal
