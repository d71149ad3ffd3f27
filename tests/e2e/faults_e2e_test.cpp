// Logs and files from old disks and transfers: nothing crashes, hangs or reports success after a failure.
#if defined(_WIN32)
#include <gtest/gtest.h>

TEST(Faults, NeedsPosix) {
  GTEST_SKIP() << "needs what only POSIX has: /dev/full, /proc/self/mem, closed pipes and POSIX path rules";
}
#else
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/fixture.h"

namespace foncal::testing_support {
namespace {

std::string TotalsLine(const Result& result) {
  const std::size_t start = result.Out.find("Total :");
  return start == std::string::npos ? "" : result.Out.substr(start, result.Out.find("\r\n", start) - start);
}

TEST(Faults, AFailedWriteIsAFailure) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("A", "2400-N81", "00:01:00"));
  const Result full = RunIn(dir.Path, {"/P"}, FONCAL_PROGRAM, "/dev/full");
  EXPECT_EQ(full.ExitCode, 1);
  EXPECT_EQ(full.Err, "foncal: cannot write the output: No space left on device\n");
  // The list of calls stops at the first write that fails: the pass ends there, and what it would have
  // told of the rest of the log (here a cut call at its end) is not told.
  std::string log;
  for (int i = 0; i < 2000; ++i) {
    log += LogCall("A", "2400-N81", "00:01:00");
  }
  dir.Write("QMODEM.LOG", log + LogLine("Online") + LogLine("Online") + LogLine("Elapsed Online 00:01:00"));
  const Result listing = RunIn(dir.Path, {"/P", "--calls"}, FONCAL_PROGRAM, "/dev/full");
  EXPECT_EQ(listing.ExitCode, 1);
  EXPECT_EQ(listing.Err, "foncal: cannot write the output: No space left on device\n");
}

// A pipe whose reader is gone ends the run at once and quietly, as it ends `cat`: by SIGPIPE, even when
// the parent left the signal ignored. `foncal --calls | head -1` stops at the first write that finds the
// reader gone, not at the end of the log.
TEST(Faults, AClosedPipeEndsTheRunQuietly) {
  TempDir dir;
  dir.Write("QMODEM.LOG", "");
  const Result closed = RunIn(dir.Path, {"/P"}, FONCAL_PROGRAM, kClosedPipe);
  EXPECT_EQ(closed.ExitCode, 128 + SIGPIPE);
  EXPECT_EQ(closed.Err, "");
  std::string log;
  while (log.size() < (8u << 20)) {
    log += LogCall("A", "2400-N81", "00:01:00");
  }
  dir.Write("QMODEM.LOG", log);
  for (const std::string trap : {"", "trap '' PIPE; "}) {
    const Result head = RunIn(
        dir.Path, {"-c", trap + "{ " + FONCAL_PROGRAM + " --calls /P 2>err; echo $? >status; } | head -1"},
        "/bin/sh");
    EXPECT_EQ(head.Out, "date,time,bbs,phone,speed,seconds,online,units,cost\r\n") << trap;
    EXPECT_EQ(ReadAll(dir.File("err")), "") << trap;
    EXPECT_EQ(ReadAll(dir.File("status")), std::to_string(128 + SIGPIPE) + "\n") << trap;
  }
}

TEST(Faults, AReadErrorAfterOpeningIsAFailure) {
  TempDir dir;
  // The program's own memory opens as a file, and reading it from offset 0 fails.
  const Result result = RunIn(dir.Path, {"/proc/self/mem"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, Banner() + "The File \"/proc/self/mem\" cannot be read.\r\n");
}

TEST(Faults, TheLogMayBeAPipe) {
  TempDir dir;
  dir.Write("calls.log", LogCall("A", "2400-N81", "00:01:00"));
  const Result result =
      RunIn(dir.Path, {"-c", std::string("cat calls.log | ") + FONCAL_PROGRAM + " /dev/stdin"}, "/bin/sh");
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(TotalsLine(result), "Total :   1 BBS                 0.00   00:01:00     1     0");
}

// A log that grows while it is read (QModem still running, appending) is read as it was when it was opened,
// on every path: the pool, the pass in turn, --join and --auto; standard error says how much it grew. The run
// lists its calls into a pipe that is not read until the log has grown, so it is held mid-log when that
// happens.
TEST(Faults, ALogThatGrowsWhileItIsRead) {
  TempDir dir;
  std::string log;
  for (int i = 0; log.size() < (20u << 20); ++i) {  // above the size the pool works
    log += LogCall("BBS " + std::to_string(i % 7), "2400-N81", "00:01:00");
  }
  dir.Write("before.log", log);
  dir.Write("other.log", LogCall("OTHER", "9600-N81", "00:02:00"));
  const std::string more = LogCall("LATE", "2400-N81", "00:05:00");
  dir.Write("more", more);
  const std::string note = "foncal: note: " + Canonical(dir.Path) + "/growing.log grew by " +
                           std::to_string(more.size()) +
                           " bytes while it was read (QModem still writing it?): they are not in the report, "
                           "which is of the log as it was when it was opened\n";
  for (const std::string options : {"", "--threads=1", "--join growing.log other.log", "--auto"}) {
    dir.Write("growing.log", log);
    const std::string logs = options.starts_with("--join") ? "" : " growing.log";
    const Result grown = RunIn(dir.Path,
                               {"-c", std::string(FONCAL_PROGRAM) + " /P --calls " + options + logs +
                                          " 2>err | { sleep 1; cat more >> growing.log; cat; }"},
                               "/bin/sh");
    dir.Write("growing.log", log);
    const Result as_opened =
        RunIn(dir.Path, {"-c", std::string(FONCAL_PROGRAM) + " /P --calls " + options + logs}, "/bin/sh");
    EXPECT_GT(as_opened.Out.size(), 1u << 20) << options;  // more than a pipe holds: the run waits on it
    EXPECT_TRUE(grown.Out == as_opened.Out) << options;    // (millions of bytes, not printed)
    EXPECT_EQ(grown.Out.find("LATE"), std::string::npos) << options;
    EXPECT_EQ(ReadAll(dir.File("err")), note) << options;
  }
}

// A name that is there and does not open as a file says why: a socket named QMODEM.LOG.
TEST(Faults, ASocketNamedAsTheLog) {
  TempDir dir;
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir.File("QMODEM.LOG");
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const Result result = RunIn(dir.Path, {"/P"});
  ::close(listener);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(
      result.Err,
      "foncal: The File \"QMODEM.LOG\" does not exist.\nfoncal: QMODEM.LOG: No such device or address\n");
}

// With standard input closed, the log opens as descriptor 0; the pool reads its pieces at their offsets of
// that descriptor all the same.
TEST(Faults, ALogOpenedAsDescriptorZero) {
  TempDir dir;
  std::string log;
  for (int i = 0; log.size() < (20u << 20); ++i) {
    log += LogCall("BBS " + std::to_string(i % 5), "2400-N81", "00:0" + std::to_string(i % 10) + ":00");
  }
  dir.Write("QMODEM.LOG", log);
  const Result closed = RunIn(dir.Path, {"/P", "QMODEM.LOG"}, FONCAL_PROGRAM, "", kClosedInput);
  EXPECT_EQ(closed.ExitCode, 0);
  EXPECT_EQ(closed.Out, RunIn(dir.Path, {"/P", "QMODEM.LOG"}).Out);
  EXPECT_EQ(closed.Err, "");
}

// Through a pipe a Ctrl-Z is told as for a file, but for the count of what follows it, which a pipe is not
// read on to find; a Ctrl-Z that ends the pipe, as DOS ends a file, is no news.
TEST(Faults, APipesCtrlZ) {
  TempDir dir;
  const std::string call = LogCall("A", "2400-N81", "00:01:00");
  dir.Write("joined.log", call + "\x1A" + call);
  dir.Write("ended.log", call + "\x1A");
  const Result joined =
      RunIn(dir.Path, {"-c", std::string("cat joined.log | ") + FONCAL_PROGRAM + " /P -"}, "/bin/sh");
  EXPECT_EQ(joined.Err,
            "foncal: warning: standard input ends at a Ctrl-Z at byte " + std::to_string(call.size() + 1) +
                ", and what follows it is not read (two logs joined with COPY /B hold one between "
                "them)\n");
  EXPECT_EQ(TotalsLine(joined), "Total :   1 BBS                 0.00   00:01:00     1     0");
  EXPECT_EQ(
      RunIn(dir.Path, {"-c", std::string("cat ended.log | ") + FONCAL_PROGRAM + " /P -"}, "/bin/sh").Err, "");
}

// A large log is read ahead on a thread of its own; where no thread can be had (here its stack cannot be
// mapped, for the stack limit asks for terabytes), it is read the plain way, with the same report.
TEST(Faults, NoReaderThreadToBeHad) {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
  GTEST_SKIP() << "ThreadSanitizer's runtime itself cannot start under such a stack limit";
#endif
#endif
  TempDir dir;
  std::string log;
  while (log.size() < (3u << 20)) {
    log += LogCall("A", "2400-N81", "00:01:00");
  }
  dir.Write("calls.log", log);
  const Result plain = RunIn(dir.Path, {"calls.log", "/P"});
  ASSERT_TRUE(HasReport(plain));
  const Result result =
      RunIn(dir.Path, {"-c", std::string("ulimit -s 4000000000 && exec ") + FONCAL_PROGRAM + " calls.log /P"},
            "/bin/sh");
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Out, plain.Out);
}

TEST(Faults, ADirectoryAsTariffFile) {
  TempDir dir;
  dir.Write("QMODEM.LOG", "");
  std::filesystem::create_directory(dir.File("tariffs"));
  const Result result = RunIn(dir.Path, {"/Ptariffs"});
  EXPECT_EQ(result.Out, Banner() + "The File \"tariffs\" does not exist.\r\n");
  EXPECT_EQ(result.ExitCode, 1);
}

TEST(Faults, StrangeLineEndsAndBytes) {
  const std::string call = LogCall("A", "2400-N81", "00:01:00");
  std::string lf_only = call + call;
  std::erase(lf_only, '\r');
  std::string cr_only = call + call;
  std::erase(cr_only, '\n');
  std::string binary;
  for (int i = 0; i < 65536; ++i) {
    binary += static_cast<char>((i * 7919) % 251);
  }
  const std::pair<std::string, std::string> cases[] = {
      // LF alone, and no CR: LF line ends, the calls read as in CR LF.
      {lf_only, "Total :   1 BBS                 0.00   00:02:00     2     0"},
      {cr_only, "Total :   1 BBS                 0.00   00:02:00     2     0"},
      {call + "\x1A" + call, "Total :   1 BBS                 0.00   00:01:00     1     0"},
      {binary, "Total :   0 BBS                 0.00   00:00:00     0     0"},
      {std::string(1 << 20, 'x') + "\r\n" + call,
       "Total :   1 BBS                 0.00   00:01:00     1     0"},
  };
  for (const auto& [log, totals] : cases) {
    TempDir dir;
    dir.Write("QMODEM.LOG", log);
    const Result result = RunIn(dir.Path, {});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(TotalsLine(result), totals);
  }
}

TEST(Faults, MoreNamesThanTheTableHolds) {
  TempDir dir;
  std::string log;
  for (int i = 0; i < 250; ++i) {
    log += LogCall("BBS " + std::to_string(i), "2400-N81", "00:01:00");
  }
  dir.Write("QMODEM.LOG", log);
  const Result result = RunIn(dir.Path, {"/C1,1", "/V", "/N"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_NE(result.Out.find(
                "\r\nOthers                         51.00   00:51:00    51    51   ( 1.00/ 1.00 Min)\r\n"),
            std::string::npos);
  EXPECT_NE(result.Out.find("\r\nBBS 198 "), std::string::npos);
  EXPECT_EQ(result.Out.find("\r\nBBS 199 "), std::string::npos);
  EXPECT_EQ(TotalsLine(result), "Total : 200 BBS               250.00   04:10:00   250   250");
}

TEST(Faults, CountersBeyond16BitsAndTimesBeyond100Hours) {
  TempDir dir;
  std::string log;
  const std::string call = LogCall("Busy BBS", "9600-N81", "00:00:06");
  for (int i = 0; i < 70000; ++i) {
    log += call;
  }
  log += LogCall("Long BBS", "2400-N81", "99:59:59") + LogCall("Long BBS", "2400-N81", "99:59:59");
  dir.Write("QMODEM.LOG", log);
  const Result result = RunIn(dir.Path, {"/C0.01,0.1", "/N"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_NE(result.Out.find(
                "\r\nBusy BBS                      700.00   116:40:00 70000 70000   ( 0.01/ 0.10 Min)\r\n"),
            std::string::npos);
  EXPECT_NE(result.Out.find(
                "\r\nLong BBS                     1200.00   199:59:58     2 120000   ( 0.01/ 0.10 Min)\r\n"),
            std::string::npos);
  EXPECT_EQ(TotalsLine(result), "Total :   2 BBS              1900.00   316:39:58 70002 190000");
  EXPECT_NE(result.Out.find("   9600 Bauds : 70000 ( 99%) |"), std::string::npos);
}

TEST(Faults, TariffsAtTheEdges) {
  TempDir dir;
  dir.Write("QMODEM.LOG",
            LogCall("Negative", "2400-N81", "00:10:00") + LogCall("Hex", "2400-N81", "00:10:00") +
                LogCall("Zero Units", "2400-N81", "00:10:00") +
                LogCall("Many Units", "2400-N81", "00:10:00") +
                LogCall("Tiny Period", "2400-N81", "00:10:00") + LogCall("Dear", "2400-N81", "00:10:00"));
  dir.Write("FCTAXES",
            "NEGATIVE,-0.5,5\r\nHEX,1,5,$10\r\nZERO UNITS,1,5,0\r\nMANY UNITS,1,5,300\r\n"
            "TINY PERIOD,1,1E-60\r\nDEAR,1E38,10\r\n");
  const Result result = RunIn(dir.Path, {"/V", "/N"});
  EXPECT_EQ(result.ExitCode, 0);
  const std::string expected[] = {
      "Negative                       -1.00   00:10:00     1     2   (-0.50/ 5.00 Min)",
      "Hex                             2.00   00:10:00     1    32   ( 1.00/ 5.00 Min)",
      "Zero Units                      0.00   00:10:00     1     0   ( 1.00/ 5.00 Min)",
      "Many Units                      2.00   00:10:00     1    88   ( 1.00/ 5.00 Min)",
      "Tiny Period                922337203   00:10:00     1 9223372036854775807   ( 1.00/ 0.00 Min)",
      "Dear                       999999999   00:10:00     1     1   "
      "(99999999999000000000000000000000000000.00/10.00 Min)",
  };
  for (const std::string& line : expected) {
    EXPECT_NE(result.Out.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << result.Out;
  }
}

}  // namespace
}  // namespace foncal::testing_support
#endif
