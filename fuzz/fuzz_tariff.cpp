// The input is a tariff file.
#include "harness.h"

namespace {

// One call names its board in mixed case, the next in capitals and turns into a host session, and
// the last has no name line, so tariffs are looked up for named, host and unnamed calls.
constexpr char kLog[] =
    "10:15:02  14-03-95  Connected With  : Night Owl BBS\r\n"
    "10:15:02  14-03-95  ++ Comm Speed   : 2400-N81\r\n"
    "10:15:41  14-03-95  Online\r\n"
    "10:42:07  14-03-95  Elapsed Online 00:26:26\r\n"
    "10:45:02  14-03-95  Connected With  : HARBOUR LIGHTS\r\n"
    "10:45:41  14-03-95  Online\r\n"
    "10:46:00  14-03-95  ********** HOST STARTED **********\r\n"
    "11:42:07  14-03-95  Elapsed Online 00:56:26\r\n"
    "11:45:41  14-03-95  Online\r\n"
    "11:52:07  14-03-95  Elapsed Online 00:06:26\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal::fuzzing;
  static const bool ready = (WriteFile("QMODEM.LOG", kLog), true);
  (void)ready;
  // Rewritten for each input; truncation leaves no bytes of a longer earlier one.
  WriteFile("tariffs", {reinterpret_cast<const char*>(data), size});
  RunWhole({"/Ptariffs", "/ST"});
  return 0;
}
