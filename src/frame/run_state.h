// The state of one run, owned by the entry point and handed by reference to each phase, so that every run,
// and every test, starts from fresh state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charging/bbs_table.h"
#include "charging/rate_plans.h"
#include "charging/tariff_file.h"
#include "log/call_parser.h"
#include "log/log_layout.h"
#include "log/period_filter.h"
#include "report/cost_table.h"

namespace foncal {

// What goes to standard output: the report, or one of the data outputs in its place.
enum class DataOutput : std::uint8_t { None, Csv, Json, Calls, Files, Html };

// Every field's initialiser is its starting value.
struct RunSettings {
  std::string LogFileName;             // empty until a file argument names the log
  bool LogFromStandardInput = false;   // the argument "-": the log comes through a pipe
  std::vector<LogName> LogFiles;       // every file argument, in order: the last is the log, or --join
  bool JoinLogs = false;               // --join: every log named, in turn, read as one
  std::string LogMember;               // --member: the file of an archive to read; empty: the usual one
  unsigned Threads = 0;                // --threads: 0 as many as pay
  std::string TariffFileName;          // empty: no tariff file is read
  std::string RatesFileName;           // --rates: empty, none; the calls its plans name are charged by them
  bool TariffFileChosen = false;       // /P was given
  bool DefaultTariffChosen = false;    // /C was given
  bool Utf8Output = false;             // --utf8: the report's characters in UTF-8 into a pipe or a file too
  DataOutput Data = DataOutput::None;  // --csv, --json, --calls or --html, the last of them given
  // How the log was written: --date-format and --time-format give where its dates and texts stand,
  // --host-sessions that a call within a host session is a host-mode call.
  DatePicture LogDatePicture;
  TimePicture LogTimePicture;     // its width sets where the date stands
  TimePicture LogElapsedPicture;  // of the time online of an "Elapsed Online" line
  bool HostSessions = false;
  // --auto: the pictures read off the log's own lines, host sessions, and markers only as QModem writes
  // them whole; a picture given wins over it. A picture given as "auto" is read off the lines alone.
  bool AutoLog = false;
  PictureChoice FoundPictures;
  PictureChoice GivenPictures;
  PeriodBounds Period;  // FirstDay and LastDay from /F and /U
  // The /F and the /U that set the bounds, as typed: they read DD-MM-YY whatever the log's picture. Empty
  // where --from, --until or --period set the bound last, in a form that cannot be misread.
  std::string FirstDayTyped;
  std::string LastDayTyped;
  Tariff DefaultTariff{};  // from /C; cost and period 0 charge nothing
  ReportSettings Report;
};

// The settings, the tariffs read with them, and what the pass over the log left.
struct RunState {
  RunSettings Settings;
  TariffState Tariffs;               // the tariff file's entries and the default tariff
  std::unique_ptr<RatePlans> Rates;  // --rates: the plans (large tables, made only then), or none
  PassResult Results;
};

}  // namespace foncal
