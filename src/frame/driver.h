// The program driver: the banner, the run settings, the arguments, and the phases of the run in their order.
//
//   banner -> starting values -> integrity check -> arguments -> open the log -> tariff file -> log pass
//   -> close the log -> report
//
// Every failure ends the run at once with one line on standard output and exit code 1.
#pragma once

#include <string>
#include <vector>

#include "frame/output.h"
#include "frame/run_state.h"

namespace foncal {

constexpr std::string_view kDefaultLogName = "QMODEM.LOG";
constexpr std::string_view kDefaultTariffName = "FCTAXES.";
constexpr std::string_view kDefaultTariffNameWithoutPoint = "FCTAXES";

void SetStartingValues(RunState& state);

// Options go to ApplyOption; any other argument names the log file. An argument that begins with "/" but
// names an existing file that is not a directory is the log file: on this host "/" begins every absolute
// path.
void ParseArguments(RunState& state, Output& out, const std::vector<std::string>& arguments);

// The whole run; a Failure ends it early.
void Run(RunState& state, Output& out, const std::vector<std::string>& arguments, bool verify_program_file);

// Runs the program and returns its exit code. A failed write to `out` is reported on `errors` and ends
// with code 1.
int RunProgram(const std::vector<std::string>& arguments, Output& out, Output& errors,
               bool verify_program_file);

}  // namespace foncal
