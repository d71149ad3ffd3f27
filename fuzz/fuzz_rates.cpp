// The input is a rate-plan file, read with a log whose calls cross a band, midnight, a holiday and a year,
// reach the plans by number and by name, and have no date to charge by.
#include "harness.h"

namespace {

constexpr char kLog[] =
    "20:55:00  02-01-96  Connected With  : Night Owl BBS\r\n"
    "20:55:00  02-01-96  ++ Phone Number : 0711-555-0142\r\n"
    "20:55:00  02-01-96  Online\r\n"
    "21:07:00  02-01-96  Elapsed Online 00:12:00\r\n"
    "23:50:00  31-12-95  Connected With  : EXEC-PC\r\n"
    "23:50:00  31-12-95  ++ Phone Number : 1-414-789-4210\r\n"
    "23:50:00  31-12-95  Online\r\n"
    "00:10:00  01-01-96  Elapsed Online 00:20:00\r\n"
    "10:00:00  08-04-96  Connected With  : Harbour Lights\r\n"
    "10:00:00  08-04-96  ++ Phone Number : 555-0177\r\n"
    "10:00:00  08-04-96  Online\r\n"
    "20:00:00  08-04-96  Elapsed Online 10:00:00\r\n"
    "10:00:00  31-02-96  Connected With  : No Day BBS\r\n"
    "10:00:00  31-02-96  ++ Phone Number : 555-0100\r\n"
    "10:00:00  31-02-96  Online\r\n"
    "10:01:00  31-02-96  Elapsed Online 00:01:00\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal::fuzzing;
  static const bool ready = (WriteFile("QMODEM.LOG", kLog), true);
  (void)ready;
  WriteFile("rates", {reinterpret_cast<const char*>(data), size});
  RunWhole({"/C0.12,3", "--rates=rates", "--monthly"});
  RunWhole({"/C0.12,3", "--rates=rates", "--calls"});
  return 0;
}
