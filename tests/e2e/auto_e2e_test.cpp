// Logs written the way QModem 4.5 writes them, in many setups, read with --auto: the figures of the same
// calls logged in the layout that needs no option, and a word on standard error where the log cannot tell.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/qmodem_log.h"

namespace foncal::testing_support {
namespace {

using namespace std::chrono_literals;
using std::chrono::year_month_day;

constexpr int kHour = 3600;
const std::string kTariffs = "NIGHT OWL BBS,0.12,3\r\nEXEC-PC,0.48,1,2\r\nHOST MODE,0.00,0\r\n";

// Three dial-outs over two months, one of them in the morning, the dates with days above 12.
void ThreeCalls(QModemLog& log) {
  log.On(year_month_day{1994y / 12 / 3}, 20 * kHour + 72);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 22 * 60 + 25);
  log.On(year_month_day{1994y / 12 / 15}, 21 * kHour + 300);
  log.DialOut("EXEC-PC", "1-414-789-4210", "14400-8-N-1", 32 * 60 + 16);
  log.On(year_month_day{1995y / 1 / 24}, 9 * kHour + 1500);
  log.DialOut("NIGHT OWL BBS", "555-0142", "9600-8-N-1", 6 * 60 + 25);
}

// The setup changes after the first call: other pictures altogether.
void NewPictures(QModemLog& log) {
  log.On(year_month_day{1994y / 12 / 3}, 20 * kHour + 72);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 22 * 60 + 25);
  log.ChangeSetup({"HH:mm:sste", "MM/DD/YY", "hh:mm:ss"});
  log.On(year_month_day{1994y / 12 / 15}, 21 * kHour + 300);
  log.DialOut("EXEC-PC", "1-414-789-4210", "14400-8-N-1", 32 * 60 + 16);
  log.On(year_month_day{1995y / 1 / 24}, 9 * kHour + 1500);
  log.DialOut("NIGHT OWL BBS", "555-0142", "9600-8-N-1", 6 * 60 + 25);
}

// Only the order of the day and the month changes, on a day whose date tells it.
void NewDateOrder(QModemLog& log) {
  log.On(year_month_day{1994y / 12 / 14}, 20 * kHour + 72);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 22 * 60 + 25);
  log.ChangeSetup({"hh:mm:ss", "dd-mm-yy", "hh:mm:ss"});
  log.On(year_month_day{1994y / 12 / 15}, 21 * kHour + 300);
  log.DialOut("EXEC-PC", "1-414-789-4210", "14400-8-N-1", 32 * 60 + 16);
  log.On(year_month_day{1995y / 1 / 4}, 9 * kHour + 1500);
  log.DialOut("NIGHT OWL BBS", "555-0142", "9600-8-N-1", 6 * 60 + 25);
  log.On(year_month_day{1995y / 1 / 24}, 9 * kHour + 1500);
  log.DialOut("EXEC-PC", "1-414-789-4210", "14400-8-N-1", 6 * 60 + 25);
}

// A host session with two callers that a remote shutdown ends without HOST ENDED, and then dial-outs.
void HostShutdown(QModemLog& log) {
  log.On(year_month_day{1994y / 12 / 13}, 22 * kHour);
  log.HostStarted();
  log.Wait(900);
  log.HostCaller("JOHN SMITH", 28 * 60 + 4);
  log.HostCaller("MARY JONES", 11 * 60 + 18);
  log.On(year_month_day{1994y / 12 / 14}, 19 * kHour);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 22 * 60 + 25);
  log.DialOut("EXEC-PC", "1-414-789-4210", "14400-8-N-1", 32 * 60 + 16);
  log.HostStarted();
  log.HostCaller("JOHN SMITH", 5 * 60);
  log.HostEnded();
}

// Script STAMP texts that begin with a marker's words.
void Stamps(QModemLog& log) {
  log.On(year_month_day{1994y / 12 / 13}, 20 * kHour);
  log.Stamp("Online banking reminder");
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 22 * 60 + 25);
  log.Stamp("Online Timer Started by the script");
  log.Stamp("Elapsed Online is what the next line says");
  log.DialOut("EXEC-PC", "1-414-789-4210", "14400-8-N-1", 32 * 60 + 16);
  log.Stamp("********** HOST STARTED ********** (not really)");
}

struct LogSetup {
  const char* Name;
  QModemSetup Pictures;
  void (*Calls)(QModemLog&);
  bool SameTimes;  // the time picture writes the seconds: the list of calls is the same to the byte
  bool Explicit;   // one setup throughout, and no STAMP text: the pictures given read it just as well
};

const LogSetup kSetups[] = {
    {"QModem's default", {"hh:mm:ss", "mm-dd-yy", "hh:mm:ss"}, ThreeCalls, true, true},
    {"day first", {"hh:mm:ss", "dd-mm-yy", "hh:mm:ss"}, ThreeCalls, true, true},
    {"blank-padded, 12-hour with am and pm", {"HH:mm:sste", "MM/DD/YY", "hh:mm:ss"}, ThreeCalls, true, true},
    {"12-hour, four-digit year", {"hh:mm:ss t", "mm/dd/yyyy", "hh:mm:ss"}, ThreeCalls, true, true},
    {"year first, no seconds", {"hh:mm", "yyyy.mm.dd", "hh:mm:ss"}, ThreeCalls, false, true},
    {"ten characters each", {"hh:mm:ss t", "dd.mm.yyyy", "hh.mm.ss"}, ThreeCalls, true, true},
    {"time online in minutes and seconds", {"hh:mm:ss", "mm-dd-yy", "mm:ss"}, ThreeCalls, true, true},
    {"other pictures partway", {"hh:mm:ss", "mm-dd-yy", "hh:mm:ss"}, NewPictures, true, false},
    {"other date order partway", {"hh:mm:ss", "mm-dd-yy", "hh:mm:ss"}, NewDateOrder, true, false},
    {"host session ended by a remote shutdown",
     {"hh:mm:ss", "mm-dd-yy", "hh:mm:ss"},
     HostShutdown,
     true,
     true},
    {"STAMP texts", {"hh:mm:ss", "mm-dd-yy", "hh:mm:ss"}, Stamps, true, false},
};

std::string Written(const LogSetup& setup, bool plain) {
  QModemLog log;
  log.Setup = setup.Pictures;
  log.Plain = plain;
  setup.Calls(log);
  return log.Bytes;
}

TEST(AutoPictures, EverySetupGivesTheFiguresOfTheSameCallsInThePlainLayout) {
  for (const LogSetup& setup : kSetups) {
    SCOPED_TRACE(setup.Name);
    TempDir dir;
    dir.Write("FCTAXES", kTariffs);
    dir.Write("QMODEM.LOG", Written(setup, false));
    dir.Write("plain.log", Written(setup, true));
    const Result plain = RunIn(dir.Path, {"plain.log", "--host-sessions"});
    ASSERT_TRUE(HasReport(plain)) << plain.Out << plain.Err;
    const Result found = RunIn(dir.Path, {"--auto"});
    EXPECT_EQ(found.Out, plain.Out) << found.Err;
    if (setup.Calls == ThreeCalls) {
      EXPECT_EQ(found.Err, "");  // the dates tell the order, and nothing changes: no word
    }
    // The month asked for holds what it holds in the plain log.
    const std::vector<std::string> month = {"/F01-12-94", "/U31-12-94"};
    EXPECT_EQ(RunIn(dir.Path, {"--auto", month[0], month[1]}).Out,
              RunIn(dir.Path, {"plain.log", "--host-sessions", month[0], month[1]}).Out);
    if (setup.SameTimes) {
      EXPECT_EQ(RunIn(dir.Path, {"--auto", "--calls"}).Out,
                RunIn(dir.Path, {"plain.log", "--host-sessions", "--calls"}).Out);
    }
    if (setup.Explicit) {
      const Result given =
          RunIn(dir.Path, {"--time-format=" + setup.Pictures.Time, "--date-format=" + setup.Pictures.Date,
                           "--elapsed-format=" + setup.Pictures.Elapsed, "--host-sessions"});
      EXPECT_EQ(given.Out, plain.Out) << given.Err;
    }
  }
}

TEST(AutoPictures, AFileAndAPipeGiveTheSameAnswer) {
  TempDir dir;
  dir.Write("FCTAXES", kTariffs);
  // More lines than are read ahead before a date tells the order: the first days of a month, then the 13th.
  QModemLog log;
  log.On(year_month_day{1995y / 3 / 1}, 8 * kHour);
  for (int i = 0; i < 3000; ++i) {
    log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 5 * 60);
  }
  log.On(year_month_day{1995y / 3 / 13}, 20 * kHour);
  log.DialOut("EXEC-PC", "1-414-789-4210", "14400-8-N-1", 32 * 60 + 16);
  dir.Write("QMODEM.LOG", log.Bytes);
  const Result file = RunIn(dir.Path, {"--auto", "--calls"});
  ASSERT_EQ(file.ExitCode, 0) << file.Err;
#if !defined(_WIN32)
  const Result pipe = RunIn(
      dir.Path, {"-c", std::string("cat QMODEM.LOG | ") + FONCAL_PROGRAM + " --auto --calls -"}, "/bin/sh");
  EXPECT_EQ(pipe.Out, file.Out);
  EXPECT_EQ(pipe.Err, file.Err);
#endif
  // Nothing told the order within the lines read ahead: month first, and a word for it.
  EXPECT_NE(file.Err.find("no date from line 1 to line 16385 has a day above 12"), std::string::npos)
      << file.Err;
}

// The words on standard error where the log cannot tell, and the pictures given in place of --auto's.
TEST(AutoPictures, WhatTheLogCannotTellIsTold) {
  TempDir dir;
  dir.Write("FCTAXES", kTariffs);
  // The order changes on a day whose date does not tell it: 4 January is read as 1 April until the 15th.
  QModemLog log;
  log.On(year_month_day{1994y / 12 / 14}, 20 * kHour);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);  // lines 1 to 6, the 14th tells month first
  log.On(year_month_day{1995y / 1 / 2}, 20 * kHour);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);  // 7 to 12
  log.ChangeSetup({"hh:mm:ss", "dd-mm-yy", "hh:mm:ss"});
  log.On(year_month_day{1995y / 1 / 4}, 20 * kHour);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);  // 13 to 18
  log.On(year_month_day{1995y / 1 / 15}, 20 * kHour);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);  // 19 on
  dir.Write("QMODEM.LOG", log.Bytes);
  const Result result = RunIn(dir.Path, {"--auto"});
  EXPECT_EQ(
      result.Err,
      "foncal: note: from line 19 on, the log is read by the pictures hh:mm:ss dd-mm-yy, where before it "
      "was hh:mm:ss mm-dd-yy (QModem's setup changed there); no date from line 7 to line 18 has a day "
      "above 12 to tell which order it was written in, and they are read as before\n");
  // What the note says: 4 January read as 1 April.
  EXPECT_NE(result.Out.find("Period : From 14-12-94 til 01-04-95"), std::string::npos) << result.Out;

  // Nothing tells the order: month first, and the option that reads it day first.
  log = QModemLog{};
  log.On(year_month_day{1995y / 3 / 4}, 20 * kHour);
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);
  dir.Write("QMODEM.LOG", log.Bytes);
  const std::string untold =
      "foncal: note: no date from line 1 to line 6 has a day above 12 to tell whether the day or the month "
      "comes first: they are read month first (mm-dd-yy), as QModem writes dates unless its setup says "
      "otherwise; --date-format=dd-mm-yy reads them day first\n";
  EXPECT_EQ(RunIn(dir.Path, {"--auto"}).Err, untold);
  EXPECT_NE(RunIn(dir.Path, {"--auto", "--calls"}).Out.find("\"1995-03-04\""), std::string::npos);
  // A picture given wins over --auto, before it or after it; "auto" finds that picture alone.
  for (const auto& options : {std::vector<std::string>{"--auto", "--date-format=dd-mm-yy", "--calls"},
                              std::vector<std::string>{"--date-format=dd-mm-yy", "--auto", "--calls"}}) {
    const Result given = RunIn(dir.Path, options);
    EXPECT_EQ(given.Err, "");
    EXPECT_NE(given.Out.find("\"1995-04-03\""), std::string::npos) << given.Out;
  }
  EXPECT_EQ(RunIn(dir.Path, {"--date-format=auto"}).Err, untold);
  // The time alone read off the lines, the date as given.
  log.Setup = {"hh:mm:ss t", "dd-mm-yy", "hh:mm:ss"};
  log.Bytes.clear();
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);
  dir.Write("twelve.log", log.Bytes);
  const Result twelve = RunIn(dir.Path, {"twelve.log", "--time-format=auto", "--calls"});
  EXPECT_EQ(twelve.Err, "");
  EXPECT_NE(twelve.Out.find("\"1995-03-04\",\"20:10:42\",\"NIGHT OWL BBS\""), std::string::npos)
      << twelve.Out;
  EXPECT_EQ(RunIn(dir.Path, {"--auto"}).Out, RunIn(dir.Path, {"--date-format=auto"}).Out);

  // Past three changes of the pictures, how many more there were.
  log = QModemLog{};
  for (int i = 0; i < 6; ++i) {
    log.ChangeSetup({"hh:mm:ss", i % 2 == 0 ? "dd-mm-yy" : "yyyy-mm-dd", "hh:mm:ss"});
    log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);
  }
  dir.Write("changes.log", log.Bytes);
  EXPECT_TRUE(RunIn(dir.Path, {"--auto", "changes.log"})
                  .Err.ends_with("foncal: note: and 2 more changes of the pictures\n"));

  // No line of the log reads as QModem writes one.
  dir.Write("QMODEM.LOG", "Connected With  : NIGHT OWL BBS\r\nOnline\r\nElapsed Online 00:10:00\r\n");
  EXPECT_EQ(RunIn(dir.Path, {"--auto"}).Err,
            "foncal: warning: no line of the log reads as QModem writes its lines (the time, two blanks, the "
            "date, two blanks and the text, each picture of at most 10 characters), so nothing in it is "
            "counted\n");
}

// Logs joined with --join from two PCs whose setups write the day and the month the other way round, in the
// same columns: each file's pictures are decided afresh from its own lines, so the second log's undecided
// dates are not read in the first log's order.
TEST(AutoPictures, EachJoinedFileDecidesItsOwnPictures) {
  TempDir dir;
  QModemLog first;
  first.Setup.Date = "dd-mm-yy";
  first.On(std::chrono::year{1994} / 12 / 25, 20 * 3600);
  first.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);
  dir.Write("first.log", first.Bytes);
  QModemLog second;  // month first, QModem's default
  for (const unsigned day : {2u, 3u, 25u}) {
    second.On(std::chrono::year{1995} / 7 / day, 20 * 3600);
    second.DialOut("EXEC-PC", "555-0100", "2400-8-N-1", 600);
  }
  dir.Write("second.log", second.Bytes);
  const Result joined = RunIn(dir.Path, {"first.log", "second.log", "--join", "--auto", "--calls"});
  EXPECT_NE(joined.Out.find("\"1994-12-25\",\"20:00:01\",\"NIGHT OWL BBS\""), std::string::npos)
      << joined.Out;
  for (const char* day : {"\"1995-07-02\"", "\"1995-07-03\"", "\"1995-07-25\""}) {
    EXPECT_NE(joined.Out.find(day), std::string::npos) << day << "\n" << joined.Out;
  }
}

// A setup changed to write the month first: a call whose date text is the one the last call before the
// change showed is dated in the new order, not as that call was.
TEST(AutoPictures, ADateTextAfterAChangeOfOrderIsReadInTheNewOrder) {
  TempDir dir;
  QModemLog log;
  log.Setup.Date = "dd-mm-yy";
  for (const unsigned day : {13u, 5u}) {  // the 13th tells the day first
    log.On(std::chrono::year{1995} / 3 / day, 20 * 3600);
    log.DialOut("NIGHT OWL BBS", "555-0142", "2400-8-N-1", 600);
  }
  QModemSetup month_first = log.Setup;
  month_first.Date = "mm-dd-yy";
  log.ChangeSetup(month_first);
  log.On(std::chrono::year{1995} / 3 / 14, 20 * 3600);
  log.Stamp("QModem 4.51 started");  // 03-14-95: the month first now
  log.On(std::chrono::year{1995} / 5 / 3, 20 * 3600);
  log.DialOut("EXEC-PC", "555-0100", "2400-8-N-1", 600);  // 05-03-95, as on 5 March before
  dir.Write("QMODEM.LOG", log.Bytes);
  const Result run = RunIn(dir.Path, {"--auto", "--calls"});
  EXPECT_NE(run.Out.find("\"1995-03-05\",\"20:00:01\",\"NIGHT OWL BBS\""), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\"1995-05-03\",\"20:00:01\",\"EXEC-PC\""), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace foncal::testing_support
