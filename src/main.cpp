// foncal: what a BBS caller's modem calls cost, from the QModem call log.
#include <string>
#include <vector>

#include "frame/driver.h"
#include "platform/output.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  foncal::IgnoreBrokenPipe();
  const std::vector<std::string> arguments = foncal::CommandLineArguments(argc, argv);
  foncal::Output out;
  out.Fd = 1;
  foncal::Output errors;
  errors.Fd = 2;
  return foncal::RunProgram(arguments, out, errors, /*verify_program_file=*/true);
}
