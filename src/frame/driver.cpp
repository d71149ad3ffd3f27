#include "frame/driver.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string_view>

#include "charging/tariff_file.h"
#include "frame/banner.h"
#include "frame/integrity.h"
#include "frame/options.h"
#include "log/call_parser.h"
#include "platform/failure.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "report/cost_table.h"

namespace foncal {
namespace {

bool IsOption(const std::string& argument) {
  return argument.front() == '/' || argument.front() == '-';
}

}  // namespace

void SetStartingValues(RunState& state) {
  state.Settings = RunSettings{};
  state.Period = PeriodFilter{};
  state.Tariffs = TariffState{};
  state.Settings.TariffFileName = FindDefaultFile({kDefaultTariffName, kDefaultTariffNameWithoutPoint});
}

void ParseArguments(RunState& state, Output& out, const std::vector<std::string>& arguments) {
  const std::string current_directory = CurrentDirectory();
  for (const std::string& argument : arguments) {
    if (argument.empty()) {
      continue;
    }
    if (IsOption(argument) && !IsHostFileArgument(argument, current_directory)) {
      ApplyOption(state, out, argument);
    } else {
      // Only the last file argument is ever opened. Host paths are longer than DOS ones: taken whole.
      state.Settings.LogFileName = ExpandPath(argument, current_directory);
    }
  }
}

void Run(RunState& state, Output& out, const std::vector<std::string>& arguments, bool verify_program_file) {
  PrintBanner(out, {kBannerLine1.data(), kBannerLine1.size()});
  PrintBanner(out, {kBannerLine2.data(), kBannerLine2.size()});
  SetStartingValues(state);
  if (verify_program_file && !(BannerIsIntact() && ProgramImageIsIntact())) {
    throw Failure("The program file is damaged.", 1);
  }
  ParseArguments(state, out, arguments);
  if (state.Settings.LogFileName.empty()) {
    state.Settings.LogFileName = FindDefaultFile({kDefaultLogName});
    if (state.Settings.LogFileName.empty()) {
      state.Settings.LogFileName = kDefaultLogName;
    }
  }

  // The log stays open across the reading of the tariff file, which is only looked at once the log opened.
  auto log = std::make_unique<TextFile>();
  if (!OpenTextFile(*log, state.Settings.LogFileName, state.Settings.LogFileName)) {
    throw FileDoesNotExist(state.Settings.LogFileName);
  }
  ReadTariffFile(state.Tariffs, state.Settings.TariffFileName);
  ParseLog(*log, state.Period, state.Speeds, state.Bbs, state.Tariffs);
  CloseTextFile(*log);
  PrintReport(out, state.Settings.Report, state.Period, state.Bbs, state.Speeds);
}

namespace {

void ReportOnErrors(Output& errors, std::string_view what, std::string_view detail) {
  Write(errors, "foncal: ");
  Write(errors, what);
  Write(errors, detail);
  Write(errors, "\n");
  Flush(errors);
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, Output& out, Output& errors,
               bool verify_program_file) {
  int exit_code = 0;
  try {
    const auto state = std::make_unique<RunState>();
    Run(*state, out, arguments, verify_program_file);
  } catch (const Failure& failure) {
    if (!failure.Line.empty()) {
      WriteLine(out, failure.Line);
    }
    exit_code = failure.ExitCode;
  } catch (const std::bad_alloc&) {
    // What was printed so far still goes out; the run has failed.
    Flush(out);
    ReportOnErrors(errors, "out of memory", "");
    return 1;
  } catch (const std::exception& error) {
    Flush(out);
    ReportOnErrors(errors, "internal error: ", error.what());
    return 1;
  }
  if (!Flush(out)) {
    ReportOnErrors(errors, "cannot write the output: ", std::strerror(out.Error));
    return 1;
  }
  return exit_code;
}

}  // namespace foncal
