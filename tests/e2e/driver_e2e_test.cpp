// The program's start: its banner, its arguments, its files and its exit codes.
#if defined(_WIN32)
#include <gtest/gtest.h>

// Runs the program as a user would from a folder and compares its exit code, standard output and,
// for the hints, standard error with exact text. On Windows a single skipped test stands in for
// the rest. Elsewhere each test makes its own TempDir, writes the logs and tariff files it needs
// and starts the program there through RunIn. Files stay between the runs of one test, so the
// order of writes and runs matters: several tests first run without a file, then add it and run
// again.
TEST(Driver, NeedsPosix) {
  GTEST_SKIP() << "needs what only POSIX has: POSIX paths, where a slash begins an absolute path and names "
                  "are case-sensitive (the Windows cases are in windows_e2e_test.cpp)";
}
#else
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <cstdint>
#include <cstring>

#include "support/fixture.h"

namespace foncal::testing_support {
namespace {

// Two adjacent string literals are joined here, so FONCAL_SOURCE_DIR has to expand to a quoted
// string.
const std::string kGoldenUsage = FONCAL_SOURCE_DIR "/tests/golden/USAGE.TXT";

TEST(Driver, NoLogFound) {
  TempDir dir;
  const Result result = RunIn(dir.Path, {});
  EXPECT_EQ(result.ExitCode, 1);
  // Failure messages follow the banner on standard output and end in CR LF; the hints on standard
  // error end in a bare LF.
  EXPECT_EQ(result.Out, Banner() + "The File \"QMODEM.LOG\" does not exist.\r\n");
}

// Where a user stalls: the log piped in with no "-" to read it, and a date of /F or /U in an argument of its
// own. Standard output says what it always said; standard error how to go on.
TEST(Driver, HintsWhereAUserStalls) {
  TempDir dir;
  dir.Write("calls.log", LogCall("A BBS", "2400-N81", "00:10:00"));
  // The shell returns the status of the last command in a pipeline, so the exit code checked below
  // is the program's and not that of cat.
  const Result piped =
      RunIn(dir.Path, {"-c", std::string("cat calls.log | ") + FONCAL_PROGRAM + " /P"}, "/bin/sh");
  EXPECT_EQ(piped.ExitCode, 1);
  EXPECT_EQ(piped.Out, Banner() + "The File \"QMODEM.LOG\" does not exist.\r\n");
  EXPECT_EQ(piped.Err,
            "foncal: The File \"QMODEM.LOG\" does not exist.\n"
            "foncal: standard input is a pipe, which - reads: cat QMODEM.LOG | foncal -\n");
  // A log named in another folder, its tariff file beside it: the note says where it lies and what reads it.
  std::filesystem::create_directories(dir.File("bbs"));
  dir.Write("bbs/QMODEM.LOG", LogCall("A BBS", "2400-N81", "00:10:00"));
  dir.Write("bbs/FCTAXES", "A BBS,0.12,3\r\n");
  const std::string beside = Canonical(dir.Path) + "/bbs/FCTAXES";
  EXPECT_EQ(RunIn(dir.Path, {"bbs/QMODEM.LOG"}).Err,
            "foncal: note: no tariff file: FCTAXES is not in the current directory and no /C was given, so "
            "every cost is 0; " +
                beside + " lies beside the log: /P" + beside + " reads it\n");
  // The lone option is refused for its empty date, hence nothing after "Invalid Date: ". That
  // happens before 01-03-94 could be reported as a missing log. The hint repeats the option in the
  // case it was typed, so /u stays /u.
  for (const char* option : {"/F", "/u"}) {
    const Result apart = RunIn(dir.Path, {"calls.log", "/P", option, "01-03-94"});
    EXPECT_EQ(apart.ExitCode, 1);
    EXPECT_EQ(apart.Out, Banner() + "Invalid Date: \r\n");
    EXPECT_EQ(apart.Err, "foncal: Invalid Date: \nfoncal: write " + std::string(option) +
                             "01-03-94, in one argument: the date follows the " + option +
                             " without a blank\n");
  }
}

TEST(Driver, AMissingFileArgumentShowsItsCleanedFullPath) {
  TempDir dir;
  // The path is cleaned as text: sub/.. cancels out although sub does not exist. Handed to the
  // system as typed, it would fail even with calls.log present.
  const Result result = RunIn(dir.Path, {"sub/../calls.log"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, Banner() + "The File \"" + Canonical(dir.Path) + "/calls.log\" does not exist.\r\n");

  dir.Write("calls.log", kOneCall);  // opens by the cleaned path, though there is no sub/
  EXPECT_EQ(RunIn(dir.Path, {"sub/../calls.log"}).ExitCode, 0);
}

TEST(Driver, ANameLongerThanTheOutputBufferIsShownWhole) {
  TempDir dir;
  dir.Write("calls.log", kOneCall);
  // 20000 characters is also beyond what common file systems allow in a name, so the open fails
  // for its length and is still reported as a file that does not exist.
  const std::string name(20000, 'n');
  const Result log = RunIn(dir.Path, {name});
  EXPECT_EQ(log.Out, Banner() + "The File \"" + Canonical(dir.Path) + "/" + name + "\" does not exist.\r\n");
  EXPECT_EQ(log.ExitCode, 1);
  // A tariff name is shown as typed, while a log given as an argument is shown with its full path.
  const Result tariffs = RunIn(dir.Path, {"calls.log", "/P" + name});
  EXPECT_EQ(tariffs.Out, Banner() + "The File \"" + name + "\" does not exist.\r\n");
  EXPECT_EQ(tariffs.ExitCode, 1);
}

TEST(Driver, FileArguments) {
  TempDir dir;
  dir.Write("calls.log", kOneCall);
  EXPECT_TRUE(HasReport(RunIn(dir.Path, {"missing.log", "calls.log"})));  // only the last one is opened
  EXPECT_EQ(RunIn(dir.Path, {"calls.log", "missing.log"}).ExitCode, 1);
  EXPECT_TRUE(HasReport(RunIn(dir.Path, {dir.File("calls.log")})));  // an absolute path is no option
  EXPECT_TRUE(HasReport(RunIn(dir.Path, {"", "calls.log", ""})));    // empty arguments are ignored

  // The backslash is no separator on POSIX. The argument is taken for an option, and the message
  // keeps just the slash and the first letter.
  const Result not_a_file = RunIn(dir.Path, {"/logs\\calls.log"});
  EXPECT_EQ(not_a_file.Out, Banner() + "Invalid Option: /l\r\n");
  EXPECT_EQ(not_a_file.ExitCode, 1);

  // POSIX lets a directory be opened for reading, so a successful open alone does not prove that
  // the name is a log.
  std::filesystem::create_directory(dir.File("logs"));
  const Result directory = RunIn(dir.Path, {"logs"});
  EXPECT_EQ(directory.Out, Banner() + "The File \"" + Canonical(dir.Path) + "/logs\" does not exist.\r\n");
  EXPECT_EQ(directory.ExitCode, 1);
}

TEST(Driver, TheLogIsOpenedBeforeTheTariffFileIsLookedAt) {
  TempDir dir;
  // Both files are missing here, so the message shows which one is tried first.
  const Result result = RunIn(dir.Path, {"/Pmissing"});
  EXPECT_EQ(result.Out, Banner() + "The File \"QMODEM.LOG\" does not exist.\r\n");

  dir.Write("QMODEM.LOG", kOneCall);
  const Result tariff = RunIn(dir.Path, {"/Pmissing"});
  EXPECT_EQ(tariff.Out, Banner() + "The File \"missing\" does not exist.\r\n");
  EXPECT_EQ(tariff.ExitCode, 1);
}

TEST(Driver, DefaultNamesAreFoundWithoutRegardToCase) {
  TempDir dir;
  dir.Write("qmodem.log", kOneCall);
  const Result no_tariffs = RunIn(dir.Path, {});
  // A missing default tariff file leaves the costs at 0 and the run succeeds; one named with /P
  // and missing ends it with 1.
  EXPECT_EQ(no_tariffs.ExitCode, 0);
  EXPECT_NE(no_tariffs.Out.find("SAMPLE BBS                      0.00"), std::string::npos);

  dir.Write("fctaxes", "sample bbs,0.35,3\r\n");
  const Result tariffs = RunIn(dir.Path, {});
  // The call lasts 26:26 and a unit 3 minutes: 26:26 / 3 is about 8.8, charged as 9 started units,
  // and 9 x 0.35 = 3.15. The lower-case tariff name still matches the log's SAMPLE BBS.
  EXPECT_NE(tariffs.Out.find("SAMPLE BBS                      3.15   00:26:26     1     9"),
            std::string::npos);
  EXPECT_TRUE(HasReport(RunIn(dir.Path, {"/P"})));  // /P alone: no tariff file, and nothing said of it
  // The fctaxes file is still in the folder, so a cost back at 0.00 proves that /P alone turns it
  // off.
  EXPECT_NE(RunIn(dir.Path, {"/P"}).Out.find("SAMPLE BBS                      0.00"), std::string::npos);

  dir.Write("FCTAXES.", "broken\r\n");  // the exact spelling wins
  EXPECT_EQ(RunIn(dir.Path, {}).Out, Banner() + "The file format is invalid.\r\n");
}

TEST(Driver, AnEmptyLogGivesAnEmptyReport) {
  TempDir dir;
  dir.Write("QMODEM.LOG", "");
  const Result result = RunIn(dir.Path, {"/N"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Out,
            Banner() + Crlf({"", " BBS Name                     Cust      Online    Times Unit.    Cust/Unit",
                             std::string(79, '-'), std::string(79, '-'),
                             "Total :   0 BBS                 0.00   00:00:00     0     0", "", ""}));
}

TEST(Driver, UsageBeforeAnyFailure) {
  TempDir dir;
  // Arguments take effect from left to right: -h ends the run with 0 before /X is judged or
  // missing.log is opened. With /X in front, as below, the bad option wins.
  const Result result = RunIn(dir.Path, {"/C1,1", "-h", "/X", "missing.log"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Out, Banner() + ReadAll(kGoldenUsage));
  const Result failure_first = RunIn(dir.Path, {"/X", "/H"});
  EXPECT_EQ(failure_first.Out, Banner() + "Invalid Option: /X\r\n");
  EXPECT_EQ(failure_first.ExitCode, 1);
}

}  // namespace
}  // namespace foncal::testing_support
#endif
