// foncal: what a BBS caller's modem calls cost, from the QModem call log.
#include <string>
#include <vector>

#include "frame/driver.h"
#include "frame/output.h"
#include "frame/platform.h"

int main(int argc, char** argv) {
  foncal::IgnoreBrokenPipe();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  foncal::Output out;
  out.Fd = 1;
  foncal::Output errors;
  errors.Fd = 2;
  return foncal::RunProgram(arguments, out, errors, /*verify_program_file=*/true);
}
