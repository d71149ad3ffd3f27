// The options of the command line: "/" or "-", a letter in either case, and the option's value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/run_state.h"
#include "platform/output.h"

namespace foncal {

inline constexpr std::array<std::string_view, 18> kUsageText = {
    "Usage : FONCAL [File] [Options]",
    "",
    "The default file is \"QMODEM.LOG\"",
    "",
    " Options :",
    " /P[File]          - The file that contains BBS Name,Cust,Period of time",
    "                     (in Minutes)",
    "                     The default file is \"FCTAXES.\", /P for no TAX file",
    " /FDD-MM-AA        - First day to analyse",
    " /UDD-MM-AA        - Last day to analyse",
    " /CCost,Min[,Unid] - Tax used when the BBS is not in the TAX file",
    " /V                - Only the Costs (Doesn't show Baud Statistics)",
    " /N                - Format for Non-IBM Printers",
    " /Sn[-]            - Sort By Name     (\"n\" = N)",
    "                             Time     (\"n\" = T)",
    "                             Units    (\"n\" = U)",
    "                             Times On (\"n\" = L)",
    "                             \"-\" = Descending",
};

// What a long option sets, or asks the run to do.
enum class LongOptionKind : std::uint8_t {
  Auto,
  DateFormat,
  TimeFormat,
  ElapsedFormat,
  HostSessions,
  Join,
  Member,
  Threads,
  From,
  Until,
  Period,
  Sort,
  Monthly,
  Hours,
  Rates,
  Csv,
  Json,
  Calls,
  Files,
  Html,
  Utf8,
  Output,
  Help,
  Version
};

// The long options, the GNU way: each by its name, whether it takes a value (after "=", or as the next
// argument), what it sets, and its lines in the text of --help. One table for the walk's dispatch, the
// look for the data output before the walk, the nearest name to a mistyped one, and --help.
struct LongOption {
  std::string_view Name;
  bool TakesValue;
  LongOptionKind Kind;
  std::array<std::string_view, 3> Usage;  // empty lines left out
  DataOutput Data = DataOutput::None;     // the data output it puts in place of the report, if any
};

inline constexpr std::array<LongOption, 24> kLongOptions = {{
    {"--auto",
     false,
     LongOptionKind::Auto,
     {" --auto            - A QModem log in any setup: its pictures read off its",
      "                     own lines, host sessions on"}},
    {"--date-format",
     true,
     LongOptionKind::DateFormat,
     {" --date-format=PICTURE", "                   - The date picture of the log as QModem's setup has",
      "                     it, or auto (default dd-mm-yy; QModem's: mm-dd-yy)"}},
    {"--time-format",
     true,
     LongOptionKind::TimeFormat,
     {" --time-format=PICTURE",
      "                   - The time picture of the log (default hh:mm:ss), or auto"}},
    {"--elapsed-format",
     true,
     LongOptionKind::ElapsedFormat,
     {" --elapsed-format=PICTURE",
      "                   - The picture of the time online (default hh:mm:ss), or auto"}},
    {"--host-sessions",
     false,
     LongOptionKind::HostSessions,
     {" --host-sessions   - Calls within a HOST STARTED session are HOST MODE"}},
    {"--join",
     false,
     LongOptionKind::Join,
     {" --join            - Every log named, in turn, read as one log"}},
    {"--member",
     true,
     LongOptionKind::Member,
     {" --member=NAME     - The file of a zip or LHA archive to read (default: its",
      "                     QMODEM.LOG, or its only file)"}},
    {"--threads",
     true,
     LongOptionKind::Threads,
     {" --threads=N       - Threads for a large log (default: as many as pay;",
      "                     1 reads it in turn)"}},
    {"--from", true, LongOptionKind::From, {" --from=YYYY-MM-DD - First day to analyse, as /F sets it"}},
    {"--until",
     true,
     LongOptionKind::Until,
     {" --until=YYYY-MM-DD", "                   - Last day to analyse, as /U sets it"}},
    {"--period",
     true,
     LongOptionKind::Period,
     {" --period=P        - The days of 1994, 1994-03 or 1994-03-05, or of",
      "                     1994-01-01..1994-06-30"}},
    {"--sort",
     true,
     LongOptionKind::Sort,
     {" --sort=KEY[-]     - The table sorted by name, online, units, calls (as /S",
      "                     sorts) or cost; - after the key: descending"}},
    {"--monthly",
     false,
     LongOptionKind::Monthly,
     {" --monthly         - What the calls cost month by month, after the table"}},
    {"--hours",
     false,
     LongOptionKind::Hours,
     {" --hours           - The time online by hour of the day, after the table"}},
    {"--rates",
     true,
     LongOptionKind::Rates,
     {" --rates=FILE      - The calls FILE's rate plans name charged as the phone",
      "                     company metered them: by time, weekday and holiday"}},
    {"--csv",
     false,
     LongOptionKind::Csv,
     {" --csv             - The cost table as CSV, in place of the report"},
     DataOutput::Csv},
    {"--json",
     false,
     LongOptionKind::Json,
     {" --json            - The whole report as JSON, in place of the report"},
     DataOutput::Json},
    {"--calls",
     false,
     LongOptionKind::Calls,
     {" --calls           - Every call as a CSV row, in place of the report"},
     DataOutput::Calls},
    {"--files",
     false,
     LongOptionKind::Files,
     {" --files           - Every file transferred as a CSV row, in place of the report"},
     DataOutput::Files},
    {"--html",
     false,
     LongOptionKind::Html,
     {" --html            - A web page with charts, in place of the report"},
     DataOutput::Html},
    {"--utf8",
     false,
     LongOptionKind::Utf8,
     {" --utf8            - The report in UTF-8, also into a file or a pipe"}},
    {"--output",
     true,
     LongOptionKind::Output,
     {" --output=FILE, -o FILE",
      "                   - The report or data written to FILE, whole or not at all;",
      "                     .csv, .json and .html choose the data, as their options do"}},
    {"--help", false, LongOptionKind::Help, {" --help            - This text"}},
    {"--version", false, LongOptionKind::Version, {" --version         - The program's name and version"}},
}};

// The long option of that name ("--date-format=dd-mm-yy" is --date-format's), or null.
const LongOption* FindLongOption(std::string_view argument);

// "--" ends the options: every argument after it is a file name, even one that begins with "-" or "/".
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kEndOfOptionsUsage =
    " --                - The end of the options: file names follow";

// One argument of the command line, as the walk takes it: "--date-format mm-dd-yy" already joined into
// "--date-format=mm-dd-yy", and every argument after "--" marked as a file name.
struct CommandArgument {
  std::string Text;
  bool FileName = false;  // after "--": never an option
};
std::vector<CommandArgument> ReadCommandLine(const std::vector<std::string>& arguments);

// The file --output names (the last one given), or empty: read before the walk, as the data output is.
std::string ChosenOutputFile(const std::vector<CommandArgument>& arguments);

// The data output the arguments ask for: the last of --csv, --json, --calls and --html. It is known before
// the arguments are walked, for a data output has no banner and tells its failures on standard error alone.
DataOutput ChosenDataOutput(const std::vector<CommandArgument>& arguments);

// The long option nearest to a name that is none, "--hlep" or "--host-session": the same but for the case
// of letters, a letter or two, two letters swapped, or the start of exactly one option; empty when none is
// that near.
std::string_view NearestLongOption(std::string_view name);

// What an option asks the run to do: go on, or stop the walk and show the usage text or the version.
enum class OptionAction : std::uint8_t { Continue, ShowUsage, ShowLongUsage, ShowVersion };

// Carries out one option argument on the settings. An invalid option ends the run (a Failure). What the
// person at the keyboard should know more, a date that is no real day say, goes to `errors`.
OptionAction ApplyOption(RunSettings& settings, Output& errors, std::string_view argument);

// The usage text; with the long options for --help.
void PrintUsage(Output& out, bool with_long_options);

// True when the text is DD-MM-AA with digits in its places and names a day of the calendar: 29-02-96 does,
// 29-02-95 and 31-04-95 do not.
bool IsRealDayText(std::string_view date_text);

}  // namespace foncal
