// A log file large enough to be worked in pieces on a pool of threads gives every byte the pass on one thread
// gives, the program run as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "text/number_format.h"

namespace foncal::testing_support {
namespace {

// The run with `options` on the pool of `threads` gives every byte the run on one thread gives.
void ExpectTheBytesOfOneThread(const TempDir& dir, const std::vector<std::string>& options,
                               const char* threads) {
  std::vector<std::string> one_thread = options;
  one_thread.push_back("--threads=1");
  std::vector<std::string> pool = options;
  pool.push_back(threads);
  const Result one = RunIn(dir.Path, one_thread);
  const Result many = RunIn(dir.Path, pool);
  ASSERT_EQ(one.ExitCode, 0) << one.Err;
  EXPECT_EQ(many.ExitCode, 0);
  EXPECT_TRUE(many.Out == one.Out) << (options.empty() ? "" : options[0]);  // megabytes, not printed
  EXPECT_EQ(many.Err, one.Err);
}

TEST(Pieces, ALargeLogGivesTheSameBytesOnAnyNumberOfThreads) {
  TempDir dir;
  dir.Write("FCTAXES", "SAMPLE BBS,0.12,3\r\nNIGHT OWL BBS,0.48,1,2\r\n");
  // Past the size from which a file is worked in pieces: calls, a cut call, a host session and other text.
  std::string block = kOneCall + LogCall("NIGHT OWL BBS", "9600-N81", "00:03:07", "15-03-95") +
                      LogLine("Connected With  : CUT BBS", "16-03-95") + LogLine("Online", "16-03-95") +
                      LogLine("********** HOST STARTED **********", "16-03-95") +
                      LogCall("SAMPLE BBS", "2400-N81", "00:00:59", "16-03-95") +
                      LogLine("*********** HOST ENDED ***********", "16-03-95") +
                      LogLine(std::string(300, 'x'));
  std::string log;
  while (log.size() < 17 * 1024 * 1024) {
    log += block;
  }
  dir.Write("QMODEM.LOG", log);
  for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                  {"--calls"},
                                                  {"--host-sessions", "--monthly"},
                                                  {"--json", "/F15-03-95"},
                                                  {"--auto", "--calls"},
                                                  {"--auto", "--json"}}) {
    ExpectTheBytesOfOneThread(dir, options, "--threads=3");
  }
}

// A large log whose setup changed twice, read by its lines' own pictures (--auto): the stretches, their
// order of day and month and the notes of the changes are those of the pass on one thread, alone and
// joined to another.
TEST(Pieces, ALargeLogOfChangingSetupsReadByItsOwnPictures) {
  TempDir dir;
  const auto call = [](const std::string& time, const std::string& date, const std::string& name) {
    std::string lines;
    for (const std::string& text : {"Connected With  : " + name, std::string("++ Comm Speed   : 2400-N81"),
                                    std::string("Online"), std::string("Elapsed Online 00:03:10")}) {
      lines += time + "  " + date + "  " + text + "\r\n";
    }
    return lines;
  };
  std::string log;
  for (int i = 0; log.size() < (6u << 20); ++i) {  // the day first, told on the 13th
    log += call("10:15:02", TwoDigits(1 + i / 2000 % 28) + "-03-95", "BBS " + std::to_string(i % 9));
  }
  for (int i = 0; log.size() < (12u << 20); ++i) {  // 12-hour clock, the month first
    log += call(" 8:05:33pm", std::string(" 4/").append(std::to_string(1 + i / 3000 % 28)).append("/95"),
                "PM BBS");
  }
  for (int i = 0; log.size() < (18u << 20); ++i) {  // back, in dates that never tell
    log += call("10:15:02", TwoDigits(1 + i / 4000 % 9) + "-05-95", "BBS " + std::to_string(i % 5));
  }
  dir.Write("QMODEM.LOG", log);
  dir.Write("2.log", log.substr(log.size() / 2));
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--auto"},
                                                  {"--auto", "--calls", "--monthly"},
                                                  {"--auto", "--join", "QMODEM.LOG", "2.log"}}) {
    ExpectTheBytesOfOneThread(dir, options, "--threads=4");
  }
  const Result run = RunIn(dir.Path, {"--auto", "--threads=4"});
  EXPECT_NE(run.Err.find("pictures"), std::string::npos) << run.Err;  // the changes are told
}

// A log whose table fills (260 names) and that a Ctrl-Z ends halfway, with calls after it: the pool counts
// none of those, as the pass on one thread does not, whether the workers took the full table or not.
TEST(Pieces, AFullTableAndACtrlZ) {
  TempDir dir;
  std::string log;
  for (int i = 0; log.size() < (10u << 20); ++i) {
    log += LogCall("BBS " + std::to_string(i % 260), "2400-N81", "00:01:00");
  }
  log += "\x1A";
  for (int i = 0; log.size() < (20u << 20); ++i) {
    log += LogCall("AFTER " + std::to_string(i % 300), "9600-N81", "00:02:00");
  }
  dir.Write("QMODEM.LOG", log);
  const Result one = RunIn(dir.Path, {"/P", "--threads=1"});
  const Result many = RunIn(dir.Path, {"/P", "--threads=4"});
  ASSERT_EQ(one.ExitCode, 0);
  EXPECT_EQ(one.Out.find("AFTER"), std::string::npos);
  EXPECT_EQ(many.Out, one.Out);
  EXPECT_EQ(many.Err, one.Err);
}

// A date of month 13 (13-13-95) is no day above 12 that tells the day from the month: worked in pieces as in
// turn, the log of months above 12 still looks month first.
TEST(Pieces, AMonthOf13TellsNothing) {
  TempDir dir;
  const std::string block =
      LogCall("X", "2400-N81", "00:26:26", "05-14-95") + LogLine("++ Comm Speed   : 2400", "13-13-95");
  std::string log;
  while (log.size() < (20u << 20)) {
    log += block;
  }
  dir.Write("QMODEM.LOG", log);
  const std::string note =
      "foncal: note: the dates of the log have a month above 12 and no day above 12, so "
      "they look month first: try --date-format=mm-dd-yy, or --auto\n";
  EXPECT_EQ(RunIn(dir.Path, {"/P", "--threads=1"}).Err, note);
  EXPECT_EQ(RunIn(dir.Path, {"/P", "--threads=4"}).Err, note);
}

// --join works each large file in pieces, the pass going on from file to file: a call that starts in one
// file and ends in the next, a small file between, and each file's Ctrl-Z ending it alone.
TEST(Pieces, JoinedLogsInPieces) {
  TempDir dir;
  dir.Write("FCTAXES", "SAMPLE BBS,0.12,3\r\nNIGHT OWL BBS,0.48,1,2\r\n");
  std::string log;
  for (int i = 0; log.size() < (17u << 20); ++i) {
    log += LogCall(i % 3 == 0 ? "SAMPLE BBS" : "BBS " + std::to_string(i % 11), "2400-N81", "00:01:00");
  }
  dir.Write("1.log", log + LogLine("Connected With  : NIGHT OWL BBS") + LogLine("Online"));
  dir.Write("2.log", kOneCall + "\x1A" + kOneCall);
  dir.Write("3.log", LogLine("Elapsed Online 00:09:00", "15-03-95") + log + "\x1A" + log.substr(0, 1000));
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--join", "1.log", "3.log", "2.log"},
        {"--join", "--calls", "1.log", "2.log", "3.log"},
        {"--join", "--json", "3.log", "1.log"}}) {
    ExpectTheBytesOfOneThread(dir, options, "--threads=4");
  }
}

TEST(Pieces, AThreadCountThatIsNoneIsAnInvalidOption) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  for (const char* threads : {"--threads=0", "--threads=x", "--threads=2000"}) {
    const Result result = RunIn(dir.Path, {threads});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, Banner() + "Invalid Option: " + threads + "\r\n");
    EXPECT_NE(result.Err.find("the number of threads"), std::string::npos);
  }
}

}  // namespace
}  // namespace foncal::testing_support
