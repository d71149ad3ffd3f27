// The input is a call log.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal::fuzzing;
  WriteFile("QMODEM.LOG", {reinterpret_cast<const char*>(data), size});
  RemoveFile("FCTAXES");
  // Sorting by name and a default tariff put more of the report to work.
  RunWhole({"/C0.10,3,2", size % 2 ? "/SN" : "/SU-"});
  return 0;
}
