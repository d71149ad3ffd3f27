#include "log/piece_pass.h"

#include <memory>
#include <numeric>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "charging/rate_file.h"
#include "log/found_lines.h"
#include "support/fixture.h"
#include "support/pass_agreement.h"
#include "text/number_format.h"

namespace foncal {
namespace {

using testing_support::PassInPieces;
using testing_support::PassOnOneThread;

std::string L(const std::string& date, const std::string& text) {
  return "10:15:02  " + date + "  " + text;
}

// A log with every way of writing a line that the reading rules name, and every stretch of a call the
// assembler knows, so that a cut anywhere falls on one of them.
std::string Fixture() {
  std::string log;
  const auto add = [&](const std::string& line, const char* end = "\r\n") {
    log += line;
    log += end;
  };
  add(L("13-03-95", "QModem 4.51 started"));
  add(L("14-03-95", "Connected With  : SAMPLE BBS"));
  add(L("14-03-95", "++ Phone Number : 555-0100"));
  add(L("14-03-95", "++ Comm Speed   : 2400-N81"));
  add(L("14-03-95", "Online"));
  add(L("14-03-95", "Download Protocol : Zmodem"));  // files within a call
  add(L("14-03-95", "++ File C:\\QM\\DL\\NEWS.ZIP"));
  add(L("14-03-95", "++ Chars Per Second    : 1650"));
  add(L("14-03-95", "++ Effective Percent   : 68.8"));
  add(L("14-03-95", "++ File C:\\QM\\DL\\DOOR.ZIP"));
  add(L("14-03-95", "Elapsed Online 00:26:26"));
  add(L("14-03-95", "++ File C:\\QM\\DL\\STRAY.ZIP"));      // between calls
  add(L("14-03-95", "Connected With  : OTHER BBS"), "\r");  // a CR alone
  add(L("14-03-95", "++ Comm Speed   : 9600-8-N-1\nstill the same line"));
  add(L("14-03-95", "Online Timer Started"), "\r\n\n");  // a LF that begins the next line
  add(L("14-03-95", "Connected With  : NEXT BBS"));      // a call cut: no "Elapsed Online"
  add(L("14-03-95", "Online"));
  add(L("15-03-95", "Elapsed Online 00:03:10"));
  add(L("15-03-95", std::string(300, 'x')));  // longer than a line is kept
  add("");
  add("short");
  add(L("15-03-95", "Elapsed Online 00:01:00"));  // before any "Online"
  add(L("15-03-95", "********** HOST STARTED **********"));
  add(L("15-03-95", "Online"));
  add(L("15-03-95", "Elapsed Online 00:10:00"));
  add(L("15-03-95", "*********** HOST ENDED ***********"));
  add(L("16-03-95", "********** HOST STARTED **********"));  // two callers, and no HOST ENDED
  add(L("16-03-95", "Online"));
  add(L("16-03-95", "Elapsed Online 00:04:00"));
  add(L("16-03-95", "Online"));
  add(L("16-03-95", "Elapsed Online 00:07:00"));
  add(L("16-03-95", "Connected With  : SAMPLE BBS"));  // ends the session
  add(L("16-03-95", "++ Comm Speed   : 14400-8-N-1"));
  add(L("16-03-95", "Online"));
  add(L("16-03-95", "Upload File C:\\QM\\UP\\REPLY.REP"));
  add(L("16-03-95", "++ Protocol : Xmodem"));
  add(L("16-03-95", "++ Upload Cancelled."));
  add(L("16-03-95", "********** HOST STARTED **********"));  // within a call: a host-mode call
  add(L("16-03-95", "Elapsed Online 00:20:00"));
  add(L("31-02-95", "Connected With  : NO DAY BBS"));  // no real day, then a month above 12
  add(L("31-02-95", "Online"));
  add(L("31-02-95", "Download File C:\\QM\\DL\\NODAY.ZIP"));
  add(L("31-02-95", "++ Protocol : Xmodem CRC"));
  add(L("31-02-95", "++ Chars Per Second    : 180"));
  add(L("05-14-95", "Elapsed Online 00:02:00"));
  add("10:15:02  17/03/95  Connected With  : UNDATED BBS");
  add(L("17-03-95", "Connected With  : SAMPLE BBS"));
  add(L("17-03-95", "Online"));
  add(L("17-03-95", "Elapsed Online 00:05:05"));
  return log;
}

// The fixture in the ways a log ends: with the last line's CR LF, without it, at a Ctrl-Z with more after
// it, and written with line feeds alone.
std::vector<std::string> Fixtures() {
  const std::string log = Fixture();
  std::string line_feeds = log;
  std::erase(line_feeds, '\r');
  // And a date wider than the picture, between two lines, where a piece may begin.
  const std::size_t middle = log.find("\r\n", log.size() / 2) + 2;
  const std::string wide =
      log.substr(0, middle) + "10:15:02  15-03-1995  Connected With  : WIDE BBS\r\n" + log.substr(middle);
  return {log,
          log.substr(0, log.size() - 2),
          log.substr(0, log.size() / 2) + "\x1A" + log.substr(log.size() / 2),
          line_feeds,
          log + "\x1A",
          wide};
}

struct Options {
  const char* Name;
  PassOptions Pass;
  bool Rows;
};

// Rate plans for the fixtures: by number and by name, one valid on a few days only, with holidays.
const RatePlans& TestRates() {
  static const std::unique_ptr<RatePlans> plans = [] {
    auto read = std::make_unique<RatePlans>();
    ReadRateText(
        *read,
        "HOLIDAY 15-03\nHOLIDAY EASTER+1\n"
        "PLAN NEAR\nUNIT 0.12\nCONNECT 1\nMINIMUM 2\nBAND MO-FR 08:00-18:00 90\nBAND *,HO 18:00-08:00 240\n"
        "BAND SA,SU,HO 08:00-18:00 150\n"
        "PLAN FAR\nVALID 14-03-1995 15-03-1995\nUNIT 0.4\nCONNECT 2 30 0.5\nBAND * 00:00-24:00 22.5\n"
        "NUMBER 5 NEAR\nNUMBER 1-414 FAR\nBBS FAR other bbs\nBBS NEAR BBS 7\nBBS FAR BBS 8\n"
        "BBS NEAR BBS 205\nBBS NEAR BBS 209\n",
        "RATES");
    return read;
  }();
  return *plans;
}

// The options --auto sets: every picture read off the lines, markers counted only whole, host sessions.
PassOptions AutoOptions() {
  PassOptions options;
  options.Found = {.Date = true, .Time = true, .Elapsed = true};
  options.WholeMarkers = true;
  options.HostSessions = true;
  return options;
}

std::vector<Options> OptionSets() {
  std::vector<Options> sets(8);
  sets[7].Name = "the pictures read off the lines, with months and the list of calls";
  sets[7].Pass = AutoOptions();
  sets[7].Pass.Monthly = true;
  sets[7].Rows = true;
  sets[6].Name = "the files, the hours and every speed";
  sets[6].Pass.Files = true;
  sets[6].Pass.Hours = true;
  sets[6].Pass.SpeedTexts = true;
  sets[0].Name = "plain";
  sets[1].Name = "host sessions";
  sets[1].Pass.HostSessions = true;
  sets[2].Name = "a period";
  sets[2].Pass.Period = {PackDate(15, 3, 1995), PackDate(16, 3, 1995)};
  sets[3].Name = "months and the list of calls";
  sets[3].Pass.Monthly = true;
  sets[3].Rows = true;
  sets[4].Name = "rate plans, with months and the list of calls";
  sets[4].Pass.Monthly = true;
  sets[4].Pass.Rates = &TestRates();
  sets[4].Rows = true;
  sets[5].Name = "rate plans and months, no list of calls";
  sets[5].Pass.Monthly = true;
  sets[5].Pass.Rates = &TestRates();
  return sets;
}

TariffState Tariffs() {
  TariffState tariffs;
  tariffs.DefaultTariff = {0.12, 3, 1};
  return tariffs;
}

void ExpectSameAsOnOneThread(const std::string& log, const Options& options, const PiecePlan& plan,
                             const testing_support::PassOutcome& one_thread, const std::string& what) {
  const auto pieces = PassInPieces(log, Tariffs(), options.Pass, options.Rows, plan);
  ASSERT_EQ(pieces.Described, one_thread.Described) << options.Name << ", " << what;
  ASSERT_TRUE(pieces.Result == one_thread.Result) << options.Name << ", " << what;
  ASSERT_EQ(pieces.Rows, one_thread.Rows) << options.Name << ", " << what;
}

TEST(ParsePieces, GivesWhatThePassOnOneThreadGivesWhereverThePiecesAreCut) {
  const std::vector<std::string> fixtures = Fixtures();
  for (std::size_t kind = 0; kind < fixtures.size(); ++kind) {
    const std::string& log = fixtures[kind];
    // Every cut of the whole log and of the one with a Ctrl-Z in it; of the others, which differ at one
    // place, every fifth.
    const std::size_t step = kind == 0 || kind == 2 ? 1 : 5;
    for (const Options& options : OptionSets()) {
      const auto one_thread = PassOnOneThread(log, Tariffs(), options.Pass, options.Rows);
      // Where a piece is cut is the same on any thread: this one works them all, which is quicker.
      PiecePlan plan;
      plan.OnThisThread = true;
      for (std::size_t cut = 1; cut < log.size(); cut += step) {
        plan.Cuts = {static_cast<std::int64_t>(cut)};
        ExpectSameAsOnOneThread(log, options, plan, one_thread, "cut at " + std::to_string(cut));
      }
      plan.Cuts.clear();
      plan.OnThisThread = false;
      plan.Threads = 3;
      for (const std::size_t size : {1, 2, 3, 7, 64}) {
        plan.PieceSize = size;
        ExpectSameAsOnOneThread(log, options, plan, one_thread, "pieces of " + std::to_string(size));
      }
    }
  }
}

// A call of a log whose lines are written by `time` and `date` pictures' texts.
std::string CallIn(const std::string& time, const std::string& date, const std::string& bbs) {
  std::string call;
  for (const char* text :
       {"Connected With  : ", "++ Comm Speed   : 2400-N81", "Online", "Elapsed Online 00:03:10"}) {
    call += time + "  " + date + "  " + text + (text[0] == 'C' ? bbs : "") + "\r\n";
  }
  return call;
}

// A log of changing setups, for the reading by the lines' own pictures: a stretch whose first dates do not
// tell the day from the month, which a later one does; another time and date picture; a stretch that never
// tells; one where only the order changes; lines of no shape between them; a STAMP text that begins with
// "Online".
std::string SetupsFixture() {
  std::string log;
  for (int day = 1; day <= 13; ++day) {
    log += CallIn("10:15:02", TwoDigits(day) + "-03-95", "FIRST BBS");
  }
  log += "garbage without a shape\r\n";
  log += CallIn(" 8:05:33pm", " 3/14/95", "SECOND BBS");
  log += "10:15:02  14-03-95  Online for a STAMP\r\n";
  for (int day = 1; day <= 4; ++day) {
    log += CallIn("10:15:02 a", "1995.03." + TwoDigits(day), "THIRD BBS");
  }
  log += CallIn("10:15:02", "15-03-95", "FIRST BBS");
  log += CallIn("10:15:02", "03-16-95", "FOURTH BBS");  // the month first now
  log += CallIn("10:15:02", "03-17-95", "FOURTH BBS");
  return log;
}

TEST(ParsePieces, ReadsTheLinesOwnPicturesAsThePassOnOneThreadWhereverThePiecesAreCut) {
  const std::string log = SetupsFixture();
  Options options{"--auto", AutoOptions(), true};
  const auto one_thread = PassOnOneThread(log, Tariffs(), options.Pass, options.Rows);
  // The fixture shows what it is for: its stretches were found, one undecided, with changes noted.
  ASSERT_NE(one_thread.Result.Signs.Pictures.UntoldFirstLine, 0u);
  ASSERT_GE(one_thread.Result.Signs.Pictures.Changes.Count, 4u);
  PiecePlan plan;
  plan.OnThisThread = true;
  for (std::size_t cut = 1; cut < log.size(); ++cut) {
    plan.Cuts = {static_cast<std::int64_t>(cut)};
    ExpectSameAsOnOneThread(log, options, plan, one_thread, "cut at " + std::to_string(cut));
  }
  // Pieces that each hold a line or two, so that every look-ahead runs past its piece's end.
  for (const std::size_t size : {1, 40, 97, 300}) {
    plan.Cuts.clear();
    plan.PieceSize = size;
    ExpectSameAsOnOneThread(log, options, plan, one_thread, "pieces of " + std::to_string(size));
  }
}

// A stretch of more lines than are looked ahead whose dates do not tell, then one that does: the order
// read at its start (the month first) holds for the lines looked ahead, as on one thread.
TEST(ParsePieces, ReadsAStretchLongerThanTheLookAheadAsThePassOnOneThread) {
  std::string log;
  for (std::size_t i = 0; log.size() < 64 * kLookAheadLines; ++i) {
    log += CallIn("10:15:02", TwoDigits(1 + i / 600 % 9) + "-03-95", "BBS " + std::to_string(i % 7));
  }
  log += CallIn("10:15:02", "13-03-95", "LAST BBS");
  for (int day = 1; day <= 12; ++day) {
    log += CallIn("10:15:02", TwoDigits(day) + "-04-95", "LATER BBS");
  }
  Options options{"--auto", AutoOptions(), false};
  const auto one_thread = PassOnOneThread(log, Tariffs(), options.Pass, options.Rows);
  ASSERT_EQ(one_thread.Result.Signs.Pictures.Changes.Count, 1u);  // the order changed at the 13th
  std::mt19937 random(20270102);
  for (int round = 0; round < 8; ++round) {
    PiecePlan plan;
    plan.Threads = 1 + round % 4;
    plan.PieceSize = std::size_t{1} << (12 + round % 8);
    if (round % 3 == 0) {
      std::uniform_int_distribution<std::int64_t> at(1, static_cast<std::int64_t>(log.size()) - 1);
      for (int i = 0; i < 30; ++i) {
        plan.Cuts.push_back(at(random));
      }
      std::sort(plan.Cuts.begin(), plan.Cuts.end());
      plan.Cuts.erase(std::unique(plan.Cuts.begin(), plan.Cuts.end()), plan.Cuts.end());
    }
    ExpectSameAsOnOneThread(log, options, plan, one_thread, "round " + std::to_string(round));
  }
}

// Logs of many pieces: more BBSes than the table has slots, so that a worker's own table fills and a merge
// finds no slot, and the examples; cut at random, on a few threads.
TEST(ParsePieces, GivesWhatThePassOnOneThreadGivesOnLargeLogsCutAtRandom) {
  std::string many;
  for (int i = 0; i < 230; ++i) {
    const std::string date = (i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "-04-95";
    many += L(date, "Connected With  : BBS " + std::to_string(i % 210)) + "\r\n" +
            L(date, "++ Comm Speed   : 2400-N81") + "\r\n" + L(date, "Online") + "\r\n" +
            L(date, "Elapsed Online 00:0" + std::to_string(i % 10) + ":30") + "\r\n";
  }
  // And of LF line ends (no CR in its first 64 KiB), with lines of CR LF after them.
  std::string line_feeds = many + many;
  std::erase(line_feeds, '\r');
  // And a last line that runs on for megabytes (of NULs), plain, with a Ctrl-Z or a line feed in its rest.
  const std::string nuls(3u << 20, '\0');
  std::string ctrl_z = nuls;
  ctrl_z[2u << 20] = '\x1A';
  std::string line_feed = nuls;
  line_feed[(2u << 20) + 7] = '\n';
  std::string carriage_return = nuls;  // in a log of line feeds alone, the one CR
  carriage_return[(2u << 20) + 7] = '\r';
  std::vector<std::string> logs = {many,
                                   many + Fixture() + many,
                                   line_feeds + Fixture(),
                                   many + nuls + Fixture(),
                                   many + ctrl_z + Fixture(),
                                   many + line_feed + many,
                                   line_feeds + nuls + Fixture()};
  for (const char* example : {"/examples/QMODEM.LOG", "/examples/qmodem45/QMODEM.LOG"}) {
    logs.push_back(testing_support::ReadAll(std::string(FONCAL_SOURCE_DIR) + example));
  }
  std::mt19937 random(20261225);
  for (const std::string& log : logs) {
    for (const Options& options : OptionSets()) {
      const auto one_thread = PassOnOneThread(log, Tariffs(), options.Pass, options.Rows);
      if (options.Pass.Rates != nullptr) {
        ASSERT_GT(std::accumulate(one_thread.Result.Bbs.BbsTable.begin(),
                                  one_thread.Result.Bbs.BbsTable.end(), std::uint64_t{0},
                                  [](std::uint64_t sum, const BbsRecord& r) { return sum + r.RatedCalls; }),
                  0u);  // the plans charged some of the calls
      }
      for (int round = 0; round < 20; ++round) {
        PiecePlan plan;
        plan.Threads = 1 + round % 4;
        std::uniform_int_distribution<std::int64_t> at(1, static_cast<std::int64_t>(log.size()) - 1);
        for (int i = round % 40; i >= 0; --i) {
          plan.Cuts.push_back(at(random));
        }
        std::sort(plan.Cuts.begin(), plan.Cuts.end());
        plan.Cuts.erase(std::unique(plan.Cuts.begin(), plan.Cuts.end()), plan.Cuts.end());
        ExpectSameAsOnOneThread(log, options, plan, one_thread, "round " + std::to_string(round));
      }
    }
  }
}

// A first line that runs on for megabytes, cut anywhere near its start: its piece still hands on its first
// 255 characters, its date sample whole, and the rest is not read again.
TEST(ParsePieces, ALineThatRunsOnForMegabytesIsHandedOnAsItsFirstCharacters) {
  const std::string log = L("14-03-95", "Connected With  : " + std::string(300, 'x')) +
                          std::string(2u << 20, '\0') + "\r\n" + Fixture();
  const Options options{"plain", PassOptions{}, false};
  const auto one_thread = PassOnOneThread(log, Tariffs(), options.Pass, options.Rows);
  ASSERT_EQ(one_thread.Result.Signs.FromDates.Samples[0].View().size(), kMaxLineLength);
  PiecePlan plan;
  plan.OnThisThread = true;
  for (std::int64_t cut = 1; cut < 400; cut += 3) {
    plan.Cuts = {cut};
    ExpectSameAsOnOneThread(log, options, plan, one_thread, "cut at " + std::to_string(cut));
  }
}

// A log that begins with more short dated lines (too short for the date cache's key, so each is looked at)
// than the notes keep as samples: the worker keeps the text of each that a sample can need, the last one
// too.
TEST(ParsePieces, KeepsEverySampleOfALogThatBeginsWithShortDatedLines) {
  std::string log;
  for (int i = 0; i < 40; ++i) {
    log += "10:15:02  " + TwoDigits(i % 28 + 1) + "-03-9\r\n";
  }
  log += Fixture();
  const Options options{"plain", PassOptions{}, false};
  const auto one_thread = PassOnOneThread(log, Tariffs(), options.Pass, options.Rows);
  ASSERT_EQ(one_thread.Result.Signs.FromDates.SampleCount, kSampleDates);
  ASSERT_FALSE(one_thread.Result.Signs.FromDates.Samples[kSampleDates - 1].Empty());
  PiecePlan plan;  // one piece, worked by a worker and merged
  plan.Threads = 2;
  ExpectSameAsOnOneThread(log, options, plan, one_thread, "one piece");
}

// A file that is shorter than it was when it was opened fails as one that cannot be read, whichever piece
// meets its end, and every thread is joined before the failure leaves.
// A large file whose first 64 KiB hold no line end (NULs, a sparse file) is no log worth the pool: each of
// its pieces would look for the line end it lacks. A log is.
TEST(WorthPieces, ALargeFileWithALineEndInItsFirstBytes) {
  if (PoolThreads(0) < 2) {
    GTEST_SKIP() << "one processor: no pool";
  }
  const testing_support::TempDir dir;
  std::string log;
  while (log.size() < static_cast<std::size_t>(kSmallestLogForPieces)) {
    log += "10:15:02  14-03-95  Online\r\n";
  }
  dir.Write("log", log);
  dir.Write("nuls", std::string(log.size(), '\0'));
  for (const auto& [name, worth] : {std::pair<std::string, bool>{"log", true}, {"nuls", false}}) {
    TextFile file;
    ASSERT_TRUE(OpenTextFile(file, dir.File(name), name));
    EXPECT_EQ(WorthPieces(file, PassOptions{}), worth) << name;
  }
}

TEST(ParsePieces, AFileThatShrankCannotBeRead) {
  testing_support::TempDir dir;
  const std::string log = Fixture();
  dir.Write("QMODEM.LOG", log);
  TextFile file;
  ASSERT_TRUE(OpenTextFile(file, dir.File("QMODEM.LOG"), "QMODEM.LOG"));
  PieceSource source;
  source.Fd = file.Fd;
  source.Size = static_cast<std::int64_t>(log.size()) * 3;  // as it was when it was opened
  source.Name = source.ErrorName = "QMODEM.LOG";
  PiecePlan plan;
  plan.PieceSize = 256;
  plan.Threads = 3;
  const TariffState tariffs = Tariffs();
  for (const PassOptions& options : {PassOptions{}, AutoOptions()}) {
    try {
      ParsePieces(source, tariffs, options, nullptr, plan);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.ExitCode, 1);
      EXPECT_NE(failure.Line.find("cannot be read"), std::string::npos) << failure.Line;
    }
  }
}

}  // namespace
}  // namespace foncal
