#include "log/call_sink.h"

#include <gtest/gtest.h>

#include <string>

namespace foncal {
namespace {

// A completed call is counted under its speed, booked to its slot with its units, and, where the sink lists
// the calls, written as its row; without a list nothing is written.
TEST(CallSink, CountsBooksAndLists) {
  TariffState tariffs;
  tariffs.TariffTable[0].Name.Assign("SAMPLE BBS");
  tariffs.TariffTable[0].Rate = {0.35, 3, 1};
  tariffs.TariffCount = 1;
  for (const bool listing : {false, true}) {
    BbsState bbs;
    ResetBbsTable(bbs, tariffs);
    SpeedTally speeds;
    std::string rows;
    Output out;
    out.Capture = &rows;
    CallSink sink{&tariffs, &bbs, &speeds, listing ? &out : nullptr};
    AssembledCall call;
    call.Call.Name.Assign("Sample BBS");
    call.Call.Seconds = 1586;
    call.SpeedIndex = 3;
    call.Facts.SpeedText.Assign("2400");
    BookCall(sink, call, 1);
    call.Call.HostMode = true;
    BookCall(sink, call, 1);
    Flush(out);
    EXPECT_EQ(speeds.SpeedCounts[3], 2u);
    ASSERT_EQ(bbs.BbsCount, 2);
    EXPECT_EQ(bbs.BbsTable[2].Name.View(), "Sample BBS");
    EXPECT_EQ(bbs.BbsTable[2].Units, 9u);        // 26:26 is nine started periods of 3 minutes
    EXPECT_EQ(bbs.BbsTable[1].TimesCalled, 1u);  // free: HOST MODE takes the default tariff, none here
    EXPECT_EQ(rows, listing ? "\"\",\"\",\"Sample BBS\",\"\",\"2400\",1586,\"00:26:26\",9,3.15\r\n"
                              "\"\",\"\",\"HOST MODE\",\"\",\"2400\",1586,\"00:26:26\",0,0.00\r\n"
                            : "");
  }
}

}  // namespace
}  // namespace foncal
