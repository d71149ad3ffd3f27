// The Windows console program: drive letters, "\" and "/", file names that ignore letter case, and the
// log from standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixture.h"
#include "text/strings.h"

namespace foncal::testing_support {
namespace {

// Nothing is written into the directory, so both runs end on the missing file. The name given in
// lower case is expected back joined to the directory with a backslash and in capitals.
TEST(Windows, AMissingLogShowsItsFullUpperCasePathWithTheDrive) {
  TempDir dir;
  const Result result = RunIn(dir.Path, {"calls.log"});
  // The length is checked first so that Path[1] on the next line is within the string; an ASSERT
  // ends the test here instead of reading on.
  ASSERT_GE(dir.Path.size(), 3u);
  ASSERT_EQ(dir.Path[1], ':');
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, Banner() + "The File \"" + UpperCase(dir.Path) + "\\CALLS.LOG\" does not exist.\r\n");
  // With no argument the default name is shown as it stands.
  EXPECT_EQ(RunIn(dir.Path, {}).Out, Banner() + "The File \"QMODEM.LOG\" does not exist.\r\n");
}

TEST(Windows, PathsWithDrivesDotsAndEitherSeparator) {
  TempDir dir;
  dir.Write("calls.log", kOneCall);
  std::filesystem::create_directory(dir.File("sub"));
  EXPECT_TRUE(HasReport(RunIn(dir.Path, {dir.Path + "\\calls.log"})));  // a drive letter
  EXPECT_TRUE(HasReport(RunIn(dir.File("sub"), {"..\\calls.log"})));    // through ".."
  EXPECT_TRUE(HasReport(RunIn(dir.Path, {"sub/../calls.log"})));        // "/" separators
  EXPECT_TRUE(HasReport(RunIn(dir.Path, {"CALLS.LOG"})));               // letter case does not matter
}

// The tariff line spells the name in lower case and the log in capitals, yet they have to match.
// The figures fit units of 3 minutes: 00:26:26 runs into the ninth unit, and 9 x 0.35 = 3.15.
TEST(Windows, DefaultNamesAreLookedUpAsTheyStand) {
  TempDir dir;
  dir.Write("qmodem.log", kOneCall);
  dir.Write("fctaxes", "sample bbs,0.35,3\r\n");
  const Result result = RunIn(dir.Path, {});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_NE(result.Out.find("SAMPLE BBS                      3.15   00:26:26     1     9"),
            std::string::npos);
}

TEST(Windows, ASlashAlwaysBeginsAnOption) {
  TempDir dir;
  const Result result = RunIn(dir.Path, {"/tmp/calls.log"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, Banner() + "Invalid Option: /t\r\n");
  // A find result of 0 means that Err begins with this text; whatever follows it is left open.
  EXPECT_EQ(result.Err.find("foncal: \"/tmp/calls.log\" was read as an option: on Windows an argument that "
                            "begins with \"/\" is an option"),
            0u);
}

TEST(Windows, ADashReadsTheLogFromStandardInput) {
  TempDir dir;
  dir.Write("piped", kOneCall);
  // Standard input is the last parameter, so the program and the empty stdout_path have to be
  // spelled out. The same bytes read by name must then give the same output.
  const Result piped = RunIn(dir.Path, {"-", "/P"}, FONCAL_PROGRAM, "", dir.File("piped"));
  EXPECT_TRUE(HasReport(piped));
  EXPECT_EQ(piped.Out, RunIn(dir.Path, {"piped", "/P"}).Out);
}

TEST(Windows, HelpAndVersion) {
  TempDir dir;
  const std::string usage = RunIn(dir.Path, {"/?"}).Out;
  // Only the first usage.size() bytes are compared, so --help may print more after the text of
  // "/?".
  EXPECT_EQ(RunIn(dir.Path, {"--help"}).Out.substr(0, usage.size()), usage);
  const Result version = RunIn(dir.Path, {"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, Banner());
}

}  // namespace
}  // namespace foncal::testing_support
