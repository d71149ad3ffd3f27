// The options of the command line: "/" or "-", a letter in either case, and the option's value.
#pragma once

#include <array>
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

// --help adds the long options to the usage text.
inline constexpr std::array<std::string_view, 16> kLongOptionsText = {
    "",
    " Long options :",
    " --date-format=PICTURE",
    "                   - The date picture of the log, as QModem's setup",
    "                     has it (default dd-mm-yy; QModem's own is mm-dd-yy)",
    " --time-format=PICTURE",
    "                   - The time picture of the log (default hh:mm:ss)",
    " --host-sessions   - Calls within a HOST STARTED session are HOST MODE",
    " --join            - Every log named, in turn, read as one log",
    " --csv             - The cost table as CSV, in place of the report",
    " --json            - The whole report as JSON, in place of the report",
    " --calls           - Every call as a CSV row, in place of the report",
    " --utf8            - The report in UTF-8, also into a file or a pipe",
    " --help            - This text",
    " --version         - The program's name and version",
    " --                - The end of the options: file names follow",
};

constexpr std::string_view kHelpOption = "--help";                // as /H, with the long options
constexpr std::string_view kVersionOption = "--version";          // the banner lines alone
constexpr std::string_view kUtf8Option = "--utf8";                // the UTF-8 form also into a pipe or a file
constexpr std::string_view kCsvOption = "--csv";                  // the cost table as CSV
constexpr std::string_view kJsonOption = "--json";                // the whole report as JSON
constexpr std::string_view kCallsOption = "--calls";              // every booked call as a CSV row
constexpr std::string_view kDateFormatOption = "--date-format=";  // the log's date picture
constexpr std::string_view kTimeFormatOption = "--time-format=";  // the log's time picture
constexpr std::string_view kHostSessionsOption = "--host-sessions";
constexpr std::string_view kJoinOption = "--join";  // every log named, in turn, as one

// The long options that take a value: after "=", or, as GNU programs take it, as the next argument.
inline constexpr std::array<std::string_view, 2> kLongOptionsWithValues = {"--date-format", "--time-format"};

// Every long option by its name, for the nearest one to a mistyped name.
inline constexpr std::array<std::string_view, 10> kLongOptionNames = {
    "--date-format", "--time-format", "--host-sessions", "--join", "--csv",
    "--json",        "--calls",       "--utf8",          "--help", "--version"};

// "--" ends the options: every argument after it is a file name, even one that begins with "-" or "/".
constexpr std::string_view kEndOfOptions = "--";

// One argument of the command line, as the walk takes it: "--date-format mm-dd-yy" already joined into
// "--date-format=mm-dd-yy", and every argument after "--" marked as a file name.
struct CommandArgument {
  std::string Text;
  bool FileName = false;  // after "--": never an option
};
std::vector<CommandArgument> ReadCommandLine(const std::vector<std::string>& arguments);

// The data output the arguments ask for: the last of --csv, --json and --calls. It is known before the
// arguments are walked, for a data output has no banner and tells its failures on standard error alone.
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
