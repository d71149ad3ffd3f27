// The input is a call log.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal::fuzzing;
  WriteFile("QMODEM.LOG", {reinterpret_cast<const char*>(data), size});
  RemoveFile("FCTAXES");
  // Sorting by name and a default tariff put more of the report to work; every third input is read by the
  // pictures its own lines show.
  if (size % 3 == 2) {
    RunWhole({"/C0.10,3,2", "--auto", "--monthly"});
  } else {
    RunWhole({"/C0.10,3,2", size % 3 == 1 ? "/SN" : "/SU-"});
  }
  return 0;
}
