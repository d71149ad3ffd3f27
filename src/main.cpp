// foncal: what a BBS caller's modem calls cost, from the QModem call log.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "frame/driver.h"
#include "platform/output.h"
#include "platform/platform.h"

int main(int argc, char** argv) try {
  foncal::PrepareStandardStreams();
  foncal::Output out;
  foncal::ConnectOutput(out, 1);
  foncal::Output errors;
  foncal::ConnectDiagnostics(errors, 2);
  errors.FlushFirst = &out;  // the report's lines so far, then the diagnostic: a terminal shows them in order
  // One terminal for both: the notes after the report, which would scroll them away.
  errors.Hold = out.Terminal && errors.Terminal;
  return foncal::RunProgram(foncal::CommandLineArguments(argc, argv), out, errors,
                            /*verify_program_file=*/true);
} catch (const std::exception&) {
  // Only taking the arguments can end here: RunProgram ends every error of the run itself.
  std::fputs("foncal: out of memory\n", stderr);
  return 1;
}
