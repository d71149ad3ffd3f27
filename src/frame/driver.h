// The program driver: the banner, the run settings, the arguments, and the phases of the run in their order.
//
//   banner -> starting values -> integrity check -> arguments -> open the log -> tariff file -> log pass
//   -> close the log -> report
//
// Every failure ends the run at once with one line and exit code 1: on standard output after the banner,
// and on standard error too where standard output is not a terminal; with a data output on standard error
// alone.
#pragma once

#include <string>
#include <vector>

#include "frame/options.h"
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
void SetStartingValues(RunSettings& settings);

// The settings the arguments give, from the starting ones, and what the run is to do. Options go to
// ApplyOption, and the walk stops at one that asks for the usage text or the version; any other argument
// names the log file, and so does an argument that looks like an option but is a file name on this host.
struct ParsedArguments {
  RunSettings Settings;
  OptionAction Action = OptionAction::Continue;
};
ParsedArguments ParseArguments(const RunSettings& starting, Output& errors,
                               const std::vector<CommandArgument>& arguments);

// The whole run over the command line as the walk takes it, with the data output chosen from it, and its
// exit code; a Failure ends it early. Warnings and notes go to `errors`.
int Run(RunState& state, Output& out, Output& errors, const std::vector<CommandArgument>& command_line,
        DataOutput data, bool verify_program_file);

// Runs the program and returns its exit code. A failed write to `out`, and any error that is no Failure
// (out of memory, say), is reported in one line on `errors` and ends with code 1.
int RunProgram(const std::vector<std::string>& arguments, Output& out, Output& errors,
               bool verify_program_file);

}  // namespace foncal
