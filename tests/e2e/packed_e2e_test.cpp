// Logs kept packed: compressed, or in an archive, read by name and through a pipe as their unpacked copy.
#if defined(_WIN32)
#include <gtest/gtest.h>

// Packs logs as compressed files and archives, runs the program on them and compares the results
// with a run on the unpacked log. The tests fill a temporary directory and make the plain run,
// which ExpectTheReportOf repeats by file name and through a shell pipe. The last test expects
// failures instead and checks their messages. On Windows one skipped test stands in for all of
// this.
TEST(Packed, NeedsPosix) {
  GTEST_SKIP() << "the Windows program reads no packed log";
}
#else
#include <gtest/gtest.h>

#include <string>

#include "support/fixture.h"
#include "support/packing.h"

namespace foncal::testing_support {
namespace {

const std::string kExamples = FONCAL_SOURCE_DIR "/examples";

// The run on the file, by name and through a pipe, each as the plain log's run.
void ExpectTheReportOf(const TempDir& dir, const std::string& name, const std::vector<std::string>& options,
                       const Result& plain) {
  std::vector<std::string> by_name = options;
  by_name.push_back(name);
  const Result named = RunIn(dir.Path, by_name);
  EXPECT_EQ(named.ExitCode, plain.ExitCode) << name;
  EXPECT_EQ(named.Out, plain.Out) << name;
  EXPECT_EQ(named.Err, plain.Err) << name;
  // The name and the options go into the shell command unquoted, so they must hold no spaces or
  // characters the shell acts on. For q.gz this gives cat q.gz piped into the program with the
  // arguments /C0.12,3 and -.
  std::string command = "cat " + name + " | " FONCAL_PROGRAM;
  for (const std::string& option : options) {
    command += " " + option;
  }
  const Result piped = RunIn(dir.Path, {"-c", command + " -"}, "/bin/sh");
  // The exit code of a pipeline is that of its last command, here the program and not cat.
  // Standard error is not compared, as messages call piped input "standard input" and not by its
  // file name.
  EXPECT_EQ(piped.ExitCode, plain.ExitCode) << name << " through a pipe";
  EXPECT_EQ(piped.Out, plain.Out) << name << " through a pipe";
}

TEST(Packed, TheSampleLogPackedGivesItsReport) {
  TempDir dir;
  const std::string log = ReadAll(kExamples + "/QMODEM.LOG");
  dir.Write("FCTAXES", ReadAll(kExamples + "/FCTAXES"));
  dir.Write("QMODEM.LOG", log);
  // beside.zip holds the log in a folder and in lower case, next to an FCTAXES with other
  // contents. It must still give the plain report, which is priced with the FCTAXES in the
  // directory.
  const std::vector<std::pair<std::string, std::string> > packed = {
      {"q.gz", Compressed("gzip", log)},
      {"q.bz2", Compressed("bzip2", log)},
      {"q.xz", Compressed("xz", log)},
      {"q.zst", Compressed("zstd", log)},
      {"q.Z", Compressed("compress", log)},
      {"alone.zip", Archived("zip", {{"QMODEM.LOG", log}})},
      {"beside.zip",
       Archived("zip", {{"FCTAXES", "X,1,1\r\n"}, {"QModem/qmodem.log", log}, {"QM.CFG", "x"}})},
      {"q.lzh", LhaArchive({{"README", "r"}, {"QMODEM.LOG", log}})},
      {"q.tgz", Archived("ustar", {{"QMODEM.LOG", log}}, "gzip")},
      {"named-by-nothing", Compressed("xz", log)},  // told by its bytes
  };
  const Result plain = RunIn(dir.Path, {"/C0.12,3", "QMODEM.LOG"});
  // Ties the plain run to the shipped report first; without this, an error shared by the plain and
  // the packed runs would go unnoticed.
  ASSERT_EQ(plain.Out, ReadAll(kExamples + "/REPORT.TXT"));
  for (const auto& [name, bytes] : packed) {
    dir.Write(name, bytes);
    ExpectTheReportOf(dir, name, {"/C0.12,3"}, plain);
  }
  // The other outputs and options alike: every call, the pictures read off the lines.
  ExpectTheReportOf(dir, "q.gz", {"--calls", "--auto"}, RunIn(dir.Path, {"--calls", "--auto", "QMODEM.LOG"}));
  // A file of another name in an archive of several: --member chooses it.
  dir.Write("old.zip", Archived("zip", {{"NEW.LOG", "x"}, {"logs/OLD.LOG", log}}));
  // The value old.log has to find logs/OLD.LOG, so neither the folder nor the case of the letters
  // counts.
  ExpectTheReportOf(dir, "old.zip", {"/C0.12,3", "--member=old.log"}, plain);
}

TEST(Packed, ACtrlZWithinIsToldAndJoinReadsThemInTurn) {
  TempDir dir;
  const std::string first = LogCall("SAMPLE BBS", "2400-N81", "00:26:26");
  const std::string second = LogCall("OTHER BBS", "9600-N81", "00:03:00", "15-03-95");
  dir.Write("FCTAXES", "SAMPLE BBS,0.35,3\r\nOTHER BBS,0.12,1\r\n");
  dir.Write("joined.log", first + "\x1A" + second);
  dir.Write("joined.log.gz", Compressed("gzip", first + "\x1A" + second));
  const Result plain = RunIn(dir.Path, {"joined.log"});
  EXPECT_NE(plain.Err.find("the " + std::to_string(second.size()) + " bytes after it are not read"),
            std::string::npos);
  const Result packed = RunIn(dir.Path, {"joined.log.gz"});
  EXPECT_EQ(packed.Out, plain.Out);
  // Place and count are in unpacked bytes, the place counted from 1: with 200 bytes before the
  // Ctrl-Z, it is byte 201.
  EXPECT_EQ(packed.Err, "foncal: warning: " + Canonical(dir.Path) +
                            "/joined.log.gz ends at a Ctrl-Z at byte " + std::to_string(first.size() + 1) +
                            ", and the " + std::to_string(second.size()) +
                            " bytes after it are not read (two logs joined with COPY /B hold one between "
                            "them)\n");

  dir.Write("1.log.bz2", Compressed("bzip2", first));
  dir.Write("2.log", second);
  dir.Write("1.log", first);
  EXPECT_EQ(RunIn(dir.Path, {"--join", "1.log.bz2", "2.log"}).Out,
            RunIn(dir.Path, {"--join", "1.log", "2.log"}).Out);
}

TEST(Packed, ADamagedFileOrNoMemberToReadEndsTheRun) {
  TempDir dir;
  const std::string log = ReadAll(kExamples + "/QMODEM.LOG");
  const std::string gzip = Compressed("gzip", log);
  // The cut takes off the gzip trailer, with its checksum and length, and data before it. The
  // packed log must be longer than 100 bytes: with a shorter one the unsigned subtraction wraps
  // and the file is written whole.
  dir.Write("cut.gz", gzip.substr(0, gzip.size() - 100));
  dir.Write("two.zip", Archived("zip", {{"A.LOG", log}, {"B.LOG", log}}));
  const std::string here = Canonical(dir.Path) + "/";
  // The file name must come last in Arguments, as the loop builds the expected message from
  // back(). Detail is compared as a prefix, so the first case can stop before the particular
  // damage is named.
  const struct {
    std::vector<std::string> Arguments;
    std::string Detail;
  } cases[] = {
      {{"/P", "cut.gz"}, "foncal: " + here + "cut.gz: the gzip file is damaged: "},
      {{"/P", "two.zip"},
       "foncal: " + here +
           "two.zip is a zip archive of 2 files and none is QMODEM.LOG: --member=NAME reads one of them: "
           "A.LOG, "
           "B.LOG\n"},
      {{"/P", "--member=C.LOG", "two.zip"},
       "foncal: " + here + "two.zip holds no member C.LOG: its files are A.LOG, B.LOG\n"},
  };
  for (const auto& c : cases) {
    const Result run = RunIn(dir.Path, c.Arguments);
    EXPECT_EQ(run.ExitCode, 1) << c.Detail;
    const std::string line = "The File \"" + here + c.Arguments.back() + "\" cannot be read.";
    EXPECT_EQ(run.Out, Banner() + line + "\r\n");
    const std::string first_line = "foncal: " + line + "\n";
    EXPECT_EQ(run.Err.substr(0, first_line.size()), first_line);
    EXPECT_EQ(run.Err.substr(first_line.size(), c.Detail.size()), c.Detail);
  }
}

}  // namespace
}  // namespace foncal::testing_support
#endif
