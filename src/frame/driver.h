// The program driver: the banner, the run settings, the arguments, and the phases of the run in their order.
//
//   banner -> starting values -> integrity check -> arguments -> open the log -> tariff file -> log pass
//   -> close the log -> report
//
// Every failure ends the run at once with one line on standard output and exit code 1.
#pragma once

#include <string>
#include <vector>

#include "frame/run_state.h"
#include "platform/output.h"

namespace foncal {

constexpr std::string_view kDefaultLogName = "QMODEM.LOG";
// Under DOS the trailing point names the file FCTAXES with an empty extension; elsewhere either name is it.
constexpr std::string_view kDefaultTariffName = "FCTAXES.";
constexpr std::string_view kDefaultTariffNameWithoutPoint = "FCTAXES";
// The file argument that names standard input: zcat old.log.gz | foncal -
constexpr std::string_view kStandardInputName = "-";

// Every setting takes its starting value; the default tariff file is looked for.
void SetStartingValues(RunState& state);

// Options go to ApplyOption; any other argument names the log file, and so does an argument that looks
// like an option but is a file name on this host.
void ParseArguments(RunState& state, Output& out, Output& errors, const std::vector<std::string>& arguments);

// The whole run; a Failure ends it early. Warnings and notes go to `errors`.
void Run(RunState& state, Output& out, Output& errors, const std::vector<std::string>& arguments,
         bool verify_program_file);

// Runs the program and returns its exit code. A failed write to `out`, and any error that is no Failure
// (out of memory, say), is reported in one line on `errors` and ends with code 1.
int RunProgram(const std::vector<std::string>& arguments, Output& out, Output& errors,
               bool verify_program_file);

}  // namespace foncal
