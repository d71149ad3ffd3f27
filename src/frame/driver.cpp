#include "frame/driver.h"

#include <exception>
#include <memory>
#include <new>
#include <string_view>

#include "charging/rate_file.h"
#include "charging/tariff_file.h"
#include "frame/banner.h"
#include "frame/integrity.h"
#include "frame/options.h"
#include "log/call_list.h"
#include "log/call_parser.h"
#include "platform/failure.h"
#include "platform/packed_file.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "report/cost_table.h"
#include "report/data_output.h"
#include "report/html_page.h"
#include "text/data_fields.h"
#include "text/file_kind.h"
#include "text/strings.h"

namespace foncal {
namespace {

bool IsOption(const std::string& argument) {
  return argument.front() == '/' || argument.front() == '-';
}

// A mistyped absolute path whose first directory is not there reads as an option: /Users/bob/q.log is /U,
// /vault/q.log is /V. Standard output says what the option says, as it always has; standard error says what
// the argument was taken for. Two forms hold a "/" that belongs to the option's value and are left alone:
// /P with an absolute path or the name of a file that is there, and /F or /U with a date written DD/MM/YY.
void TellOptionThatLooksLikeAPath(const std::string& argument, std::string_view current_directory,
                                  Output& errors) {
  if (argument.front() != '/' || argument.find('/', 1) == std::string::npos || argument.size() < 2) {
    return;
  }
  const char letter = UpperLetter(argument[1]);
  const std::string_view value = std::string_view(argument).substr(2);
  if ((letter == 'P' && (value.starts_with('/') || FileExists(std::string(value)))) ||
      ((letter == 'F' || letter == 'U') && value.size() == 8 && IsRealDayText(value))) {
    return;
  }
  const bool known = std::string_view("PFUCVNSH?").find(letter) != std::string_view::npos;
  WriteDiagnostic(errors, "\"" + argument + "\" was read as " +
                              (known ? std::string("the option /") + letter : std::string("an option")) +
                              ": " + WhyNotAFileName(argument, current_directory));
}

}  // namespace

void SetStartingValues(RunSettings& settings) {
  settings = RunSettings{};
  settings.TariffFileName = FindDefaultFile({kDefaultTariffName, kDefaultTariffNameWithoutPoint});
}

namespace {

// Text that reads as a date of the options, DD-MM-AA: eight characters, six of them digits.
bool LooksLikeADate(std::string_view text) {
  std::size_t digits = 0;
  for (const char c : text) {
    digits += c >= '0' && c <= '9' ? 1 : 0;
  }
  return text.size() == 8 && digits == 6;
}

}  // namespace

ParsedArguments ParseArguments(const RunSettings& starting, Output& errors,
                               const std::vector<CommandArgument>& arguments) {
  ParsedArguments parsed;
  parsed.Settings = starting;
  RunSettings& settings = parsed.Settings;
  const std::string current_directory = CurrentDirectory();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto& [argument, file_name] = arguments[i];
    if (argument.empty()) {
      continue;
    }
    // "/F 01-03-94": the date in an argument of its own, which the option never sees.
    if (!file_name && argument.size() == 2 && (argument[0] == '/' || argument[0] == '-') &&
        (UpperLetter(argument[1]) == 'F' || UpperLetter(argument[1]) == 'U') && i + 1 < arguments.size() &&
        LooksLikeADate(arguments[i + 1].Text)) {
      throw Failure("Invalid Date: ", 1,
                    "write " + argument + arguments[i + 1].Text + ", in one argument: the date follows the " +
                        argument + " without a blank");
    }
    if (argument == kStandardInputName && !file_name) {
      settings.LogFileName = argument;
      settings.LogFromStandardInput = true;
      settings.LogFiles.push_back({argument, true, {}, {}});
    } else if (!file_name && IsOption(argument) && !IsHostFileArgument(argument, current_directory)) {
      TellOptionThatLooksLikeAPath(argument, current_directory, errors);
      parsed.Action = ApplyOption(settings, errors, argument);
      if (parsed.Action != OptionAction::Continue) {
        break;
      }
    } else {
      // Only the last file argument is ever opened. Host paths are longer than DOS ones: taken whole.
      settings.LogFileName = ExpandPath(argument, current_directory);
      settings.LogFromStandardInput = false;
      settings.LogFiles.push_back({settings.LogFileName, false, argument, {}});
    }
  }
  for (LogName& log : settings.LogFiles) {
    log.Member = settings.LogMember;  // --member holds wherever it stands
  }
  return parsed;
}

namespace {

// The log as the settings name it; a log that cannot be opened ends the run.
std::unique_ptr<TextFile> OpenLog(RunSettings& settings) {
  if (settings.LogFileName.empty()) {
    settings.LogFileName = FindDefaultFile({kDefaultLogName});
    if (settings.LogFileName.empty()) {
      settings.LogFileName = kDefaultLogName;
    }
  }
  auto log = std::make_unique<TextFile>();
  const bool named = !settings.LogFiles.empty();  // else the default name, found in the current directory
  try {
    OpenLogFile(*log, named ? settings.LogFiles.back()
                            : LogName{settings.LogFileName, false, {}, settings.LogMember});
  } catch (Failure& failure) {
    // "cat QMODEM.LOG | foncal": the log comes through the pipe, which only "-" reads.
    if (!named && failure.Detail.empty() && IsPipe(0)) {
      failure.Detail = "standard input is a pipe, which - reads: cat QMODEM.LOG | foncal -";
    }
    throw;
  }
  return log;
}

// Several logs named: the last one is the log, and standard error names the others; with --join, every
// one is the log, in turn, and each is opened here once, so that one that is missing ends the run before
// any is read.
void TellOrCheckTheLogs(const RunSettings& settings, Output& errors) {
  if (settings.LogFiles.size() < 2) {
    return;
  }
  if (settings.JoinLogs) {
    for (const LogName& name : settings.LogFiles) {
      if (!name.StandardInput) {
        TextFile file;
        file.MayReadAhead = false;
        OpenLogFile(file, name);
      }
    }
    return;
  }
  std::string others;
  for (std::size_t i = 0; i + 1 < settings.LogFiles.size(); ++i) {
    others += (i == 0 ? "" : ", ") + settings.LogFiles[i].Path;
  }
  WriteDiagnostic(errors, "note: only the last log named is read, " + settings.LogFiles.back().Path + "; " +
                              others + (settings.LogFiles.size() == 2 ? " is" : " are") +
                              " not (--join reads every log named, in turn, as one log)");
}

// A tariff file beside a log named in another folder ("cd ~ && foncal ~/bbs/QMODEM.LOG"), or empty.
std::string TariffFileBesideTheLog(const RunSettings& settings) {
  if (settings.LogFiles.empty() || settings.LogFiles.back().StandardInput) {
    return {};
  }
  const std::string& log = settings.LogFiles.back().Path;
  const std::size_t slash = log.find_last_of("/\\");
  if (slash == std::string::npos) {
    return {};
  }
  for (const std::string_view name : {kDefaultTariffNameWithoutPoint, std::string_view("fctaxes")}) {
    const std::string beside = log.substr(0, slash + 1) + std::string(name);
    if (FileExists(beside)) {
      return beside;
    }
  }
  return {};
}

// The tariff file and the default tariff; a note when neither can price a call.
TariffState ReadTariffs(const RunSettings& settings, Output& errors) {
  if (settings.TariffFileName.empty() && !settings.TariffFileChosen && !settings.DefaultTariffChosen) {
    const std::string beside = TariffFileBesideTheLog(settings);
    WriteDiagnostic(errors,
                    std::string("note: no tariff file: ") + std::string(kDefaultTariffNameWithoutPoint) +
                        " is not in the current directory and no /C was given, so every cost is 0; " +
                        (beside.empty() ? "/P says that no tariff file is wanted"
                                        : beside + " lies beside the log: /P" + beside + " reads it"));
  }
  TariffState tariffs;
  tariffs.DefaultTariff = settings.DefaultTariff;
  ReadTariffFile(tariffs, settings.TariffFileName, errors);
  return tariffs;
}

// A log that is no text at all: compressed, or bytes no log holds; whether it was told. The advice on its
// Ctrl-Z and its line feeds, which such a file has by chance, would only mislead.
bool TellALogThatIsNone(Output& errors, const FileFacts& log) {
  const FileKind kind = KindOfFile(log.FirstBytes);
  if (kind == FileKind::Text) {
    return false;
  }
  if (kind == FileKind::Binary) {
    WriteDiagnostic(errors, "warning: " + log.ErrorName +
                                " does not look like a log: most of its first bytes are NULs or other bytes "
                                "no log holds");
    return true;
  }
  // A packed log is unpacked as it is read (packed_file.h): what is still packed here is a packed file
  // inside the packed one, or a packed log where this build reads none (the Windows program).
  const std::string command(DecompressingCommand(kind));
  WriteDiagnostic(errors,
                  "warning: " + log.ErrorName + (log.Unpacked.empty() ? " is" : ": " + log.Unpacked + " is") +
                      " compressed with " + std::string(CompressionName(kind)) + ", not a log: " +
                      (CanUnpack() ? command + " unpacks it, and foncal reads what it writes"
                                   : WhyNoUnpacking() + ": unpack it first, and name the log it holds"));
  return true;
}

// A /F or /U read day first, as it always is, in a log whose dates put the month first, where the day
// could be a month (12 or less, and not the month itself): which day it was read as, and the ISO option
// for the other reading. "/F08-01-93" with a log of mm-dd-yy may well mean 1 August.
void TellBoundsReadDayFirst(Output& errors, const RunSettings& settings, const PassOptions& pass,
                            const PassResult& results) {
  const bool month_first =
      pass.Found.Date ? results.Signs.Pictures.MonthFirst : MonthComesFirst(pass.Layout.Date);
  if (!month_first) {
    return;
  }

  const struct {
    const std::string& Typed;
    PackedDate Date;
    const char* Iso;
  } bounds[] = {{settings.FirstDayTyped, settings.Period.FirstDay, "--from"},
                {settings.LastDayTyped, settings.Period.LastDay, "--until"}};
  for (const auto& bound : bounds) {
    const DateFields date = UnpackDate(bound.Date);
    if (bound.Typed.empty() || bound.Date == 0 || date.Day > 12 || date.Day == date.Month) {
      continue;
    }
    const std::string other = IsoDateText(PackDate(date.Month, date.Day, date.Year));  // the other way round
    WriteDiagnostic(errors, "note: " + bound.Typed + " is read day first, as " + bound.Typed.substr(0, 2) +
                                " reads every date: " + IsoDateText(bound.Date) +
                                "; the log writes the month first: for " + other + " write " + bound.Iso +
                                "=" + other);
  }
}

// What the report would hide, on standard error: of each file read, then of the log they made.
void TellWhatThePassNoticed(Output& errors, const RunSettings& settings, const TariffState& tariffs,
                            const PassOptions& pass, const PassResult& results) {
  bool reading_told = false;
  std::vector<bool> not_a_log;
  for (const FileFacts& log : results.Files) {
    not_a_log.push_back(TellALogThatIsNone(errors, log));
    if (const std::int64_t unread = not_a_log.back() ? 0 : log.BytesAfterCtrlZ; unread > 0) {
      WriteDiagnostic(errors, "warning: " + log.ErrorName + " ends at a Ctrl-Z at byte " +
                                  std::to_string(log.CtrlZAt + 1) + ", and the " + std::to_string(unread) +
                                  " bytes after it are not read (two logs joined with COPY /B hold one "
                                  "between them)");
    }
    if (log.BytesAfterCtrlZ == 0 && log.MoreAfterCtrlZ && !not_a_log.back()) {
      WriteDiagnostic(errors, "warning: " + log.ErrorName + " ends at a Ctrl-Z at byte " +
                                  std::to_string(log.CtrlZAt + 1) +
                                  ", and what follows it is not read (two logs joined with COPY /B hold one "
                                  "between them)");
    }
    if (log.GrewBy > 0) {
      WriteDiagnostic(errors, "note: " + log.ErrorName + " grew by " + std::to_string(log.GrewBy) +
                                  " bytes while it was read (QModem still writing it?): they are not in the "
                                  "report, which is of the log as it was when it was opened");
    }
    reading_told = reading_told || not_a_log.back() || log.LineFeedsOnly;
  }
  LogDiagnosis diagnosis;
  diagnosis.Layout = &pass.Layout;
  diagnosis.HostSessions = pass.HostSessions;
  diagnosis.Found = pass.Found;
  diagnosis.Period = settings.Period;
  diagnosis.ReadingTold = reading_told;
  diagnosis.ReportEmpty = NoCallBooked(results.Bbs);
  diagnosis.Files = &results.Files;
  diagnosis.Tariffs = &tariffs;
  diagnosis.DefaultTariffChosen = settings.DefaultTariffChosen;
  diagnosis.Bbs = &results.Bbs;
  diagnosis.Rated = RatesOf(pass) != nullptr ? &results.Rated : nullptr;
  TellLogSigns(errors, results.Signs, results.Period, diagnosis);
  TellBoundsReadDayFirst(errors, settings, pass, results);
  for (std::size_t i = 0; i < results.Files.size(); ++i) {
    if (results.Files[i].LineFeedsOnly && !not_a_log[i]) {
      WriteDiagnostic(errors, LineFeedsOnlyWarning(results.Files[i].ErrorName));
    }
    if (results.Files[i].LineFeedEnds && !not_a_log[i]) {
      WriteDiagnostic(errors, LineFeedEndsNote(results.Files[i].ErrorName));
    }
  }
}

// The report, or the data in its place; the list of calls was written during the pass.
void PrintResults(Output& out, const RunSettings& run_settings, const PassResult& results,
                  const RatePlans* rates) {
  RunSettings settings = run_settings;
  settings.Report.Rates = rates;
  settings.Report.Rated = rates != nullptr ? &results.Rated : nullptr;
  switch (settings.Data) {
    case DataOutput::None:
      PrintReport(out, settings.Report, results.Period, results.Bbs, results.Speeds, results.Months,
                  results.Hours);
      break;
    case DataOutput::Csv:
      if (settings.Report.Monthly) {
        PrintCsvMonths(out, results.Months, results.Bbs);
      } else {
        PrintCsvTable(out, settings.Report, results.Bbs);
      }
      break;
    case DataOutput::Json:
      PrintJsonReport(out, settings.Report, results.Period, results.Bbs, results.Speeds, results.Months,
                      {&results.Hours, &results.Transfers, &results.SpeedTexts});
      break;
    case DataOutput::Html:
      PrintHtmlPage(out, settings.Report, results.Period, results.Bbs, results.Speeds, results.Months,
                    {&results.Hours, &results.Transfers, &results.SpeedTexts});
      break;
    case DataOutput::Calls:
    case DataOutput::Files:
      break;  // written during the pass
  }
}

}  // namespace

int Run(RunState& state, Output& out, Output& errors, const std::vector<CommandArgument>& command_line,
        DataOutput data, bool verify_program_file) {
  // A data output holds the data alone, as UTF-8 wherever it goes: no banner, and the usage text, the
  // version and the messages go to standard error.
  if (data == DataOutput::None) {
    PrintBanners(out);
  }
  SetStartingValues(state.Settings);
  state.Settings.Data = data;
  if (verify_program_file && !ProgramImageIsIntact()) {
    throw Failure("The program file is damaged.", 1);
  }
  const ParsedArguments parsed = ParseArguments(state.Settings, errors, command_line);
  state.Settings = parsed.Settings;
  const RunSettings& settings = state.Settings;
  Output& text_out = data == DataOutput::None ? out : errors;
  switch (parsed.Action) {
    case OptionAction::Continue:
      break;
    case OptionAction::ShowUsage:
    case OptionAction::ShowLongUsage:
      PrintUsage(text_out, parsed.Action == OptionAction::ShowLongUsage);
      return 0;
    case OptionAction::ShowVersion:
      if (data != DataOutput::None) {
        PrintBanners(errors);  // the banner lines name the program and its version
      }
      return 0;
  }
  // Standard output is written from here on: as UTF-8 for the data, and for the report with --utf8.
  if (data != DataOutput::None || settings.Utf8Output) {
    out.Utf8 = true;
    out.AsciiOnly = false;
  }

  // The log stays open across the reading of the tariff file, which is only looked at once the log opened.
  TellOrCheckTheLogs(settings, errors);
  const bool joined = settings.JoinLogs && settings.LogFiles.size() > 1;
  const std::unique_ptr<TextFile> log = joined ? nullptr : OpenLog(state.Settings);
  state.Tariffs = ReadTariffs(settings, errors);
  if (!settings.RatesFileName.empty()) {
    state.Rates = std::make_unique<RatePlans>();
    ReadRateFile(*state.Rates, settings.RatesFileName);
  }
  PassOptions pass;
  pass.Rates = state.Rates.get();
  pass.Period = settings.Period;
  pass.Layout = MakeLogLayout(settings.LogDatePicture, settings.LogTimePicture, settings.LogElapsedPicture);
  const PictureChoice& given = settings.GivenPictures;
  pass.Found.Date = settings.FoundPictures.Date || (settings.AutoLog && !given.Date);
  pass.Found.Time = settings.FoundPictures.Time || (settings.AutoLog && !given.Time);
  pass.Found.Elapsed = settings.FoundPictures.Elapsed || (settings.AutoLog && !given.Elapsed);
  pass.WholeMarkers = settings.AutoLog;
  pass.Threads = settings.Threads;
  pass.HostSessions = settings.HostSessions || settings.AutoLog;
  pass.Monthly = settings.Report.Monthly || data == DataOutput::Html;  // the page charts the months
  // The JSON and the page tell what the calls brought, when they were made and every speed.
  const bool glance = data == DataOutput::Json || data == DataOutput::Html;
  pass.Files = glance || data == DataOutput::Files;
  pass.Hours = glance || (settings.Report.Hours && data == DataOutput::None);
  pass.SpeedTexts = glance;
  if (data == DataOutput::Files) {
    WriteLine(out, kFileListHeader);
    pass.FileRows = &out;
  }
  Output* call_rows = nullptr;
  if (data == DataOutput::Calls) {
    WriteLine(out, RatesOf(pass) != nullptr ? std::string(kCallListHeader) + std::string(kPlanColumn)
                                            : std::string(kCallListHeader));
    call_rows = &out;
  }
  state.Results = joined ? ParseLogs(settings.LogFiles, state.Tariffs, pass, call_rows)
                         : ParseLog(*log, state.Tariffs, pass, call_rows);
  if (log) {
    CloseTextFile(*log);
  }
  TellWhatThePassNoticed(errors, settings, state.Tariffs, pass, state.Results);
  PrintResults(out, settings, state.Results, RatesOf(pass));
  return 0;
}

namespace {

// The run's output into the file --output names: by way of a new file beside it, put in its place only
// when the run ends well, so that a failed run leaves the old file whole and no half file.
struct OutputFile {
  std::string Path;
  std::string Temporary;
  int Fd = -1;
};

// Whether the output could be put in its place; the temporary file is gone either way.
bool FinishOutputFile(OutputFile& file, bool keep, Output& errors) {
  CloseFile(file.Fd);
  file.Fd = -1;
  if (!keep) {
    RemoveFile(file.Temporary);
    return true;
  }
  int error = 0;
  if (!ReplaceFileWith(file.Temporary, file.Path, error)) {
    RemoveFile(file.Temporary);
    WriteDiagnostic(errors, "cannot write " + file.Path + ": " + ErrorText(error));
    return false;
  }
  return true;
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, Output& out, Output& errors,
               bool verify_program_file) {
  int exit_code = 0;
  // The data output is chosen before the walk over the arguments, for it decides what is written before
  // the walk: the banner or none, and where a failure of the walk is told. The last of them given wins,
  // even one after a bad option.
  const std::vector<CommandArgument> command_line = ReadCommandLine(arguments);
  const DataOutput chosen = ChosenDataOutput(command_line);
  const bool data = chosen != DataOutput::None;
  OutputFile output;
  output.Path = ChosenOutputFile(command_line);
  if (!output.Path.empty()) {
    int error = 0;
    output.Fd = CreateFileBeside(output.Path, output.Temporary, error);
    if (output.Fd < 0) {
      WriteDiagnostic(errors, "cannot write " + output.Path + ": " + ErrorText(error));
      return 1;
    }
    ConnectOutput(out, output.Fd);
    errors.Hold = false;  // the report goes to the file: the notes need not wait for it
  }
  try {
    const auto state = std::make_unique<RunState>();
    exit_code = Run(*state, out, errors, command_line, chosen, verify_program_file);
  } catch (const Failure& failure) {
    ReleaseHeld(errors);  // the notes of the run before the line of its failure
    if (!failure.Line.empty() && data) {
      WriteDiagnostic(errors, failure.ErrorLine.empty() ? failure.Line : failure.ErrorLine);
    } else if (!failure.Line.empty()) {
      WriteLine(out, failure.Line);
      // Standard output may be a file: the person at the keyboard still learns why the run failed.
      if (!out.Terminal) {
        WriteDiagnostic(errors, failure.ErrorLine.empty() ? failure.Line : failure.ErrorLine);
      }
    }
    if (!failure.Detail.empty()) {
      WriteDiagnostic(errors, failure.Detail);
    }
    exit_code = failure.ExitCode;
  } catch (const std::bad_alloc&) {
    // What was printed so far still goes out; the run has failed.
    Flush(out);
    ReleaseHeld(errors);
    WriteDiagnostic(errors, "out of memory");
    exit_code = 1;
  } catch (const std::exception& error) {
    Flush(out);
    ReleaseHeld(errors);
    WriteDiagnostic(errors, std::string("internal error: ") + error.what());
    exit_code = 1;
  }
  Flush(errors);  // the usage text of a data output
  const bool written = Flush(out);
  ReleaseHeld(errors);                              // after the report's last line
  if (!written && !IsClosedPipeError(out.Error)) {  // the reader that is gone wanted no more, as `head` does
    WriteDiagnostic(errors, "cannot write the output: " + ErrorText(out.Error));
  }
  if (output.Fd >= 0 && !FinishOutputFile(output, written && exit_code == 0, errors)) {
    return 1;
  }
  return written ? exit_code : 1;
}

}  // namespace foncal
