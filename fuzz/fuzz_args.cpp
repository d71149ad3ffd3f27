// The input is a command line: arguments separated by NUL bytes.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal::fuzzing;
  // The comma expression writes both files once per process, on the first input, and ends in true
  // to give the flag a value.
  static const bool ready = (WriteFile("QMODEM.LOG",
                                       "10:15:02  14-03-95  Connected With  : SAMPLE BBS\r\n"
                                       "10:15:40  14-03-95  ++ Comm Speed   : 9600-N81\r\n"
                                       "10:15:41  14-03-95  Online\r\n"
                                       "10:42:07  15-03-95  Elapsed Online 00:26:26\r\n"),
                             WriteFile("FCTAXES", "SAMPLE BBS,0.35,3\r\n"), true);
  (void)ready;
  // An empty input still makes a run, with one empty argument, since SplitArguments keeps the text
  // after the last NUL.
  RunWhole(SplitArguments({reinterpret_cast<const char*>(data), size}));
  return 0;
}
