// The notes on standard error for the mistakes a user makes with what foncal is given: a decimal comma, a
// compressed or binary file, a file named in the wrong letter case. Each case says its one line, standard
// output stays as the options make it, and a clean run says nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/packing.h"

namespace foncal::testing_support {
namespace {

struct Case {
  const char* What;
  std::vector<std::string> Arguments;
  std::string Said;  // standard error, whole
  int ExitCode = 0;
};

void ExpectNotes(const TempDir& dir, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Result result = RunIn(dir.Path, c.Arguments);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.What;
    EXPECT_EQ(result.Err, c.Said) << c.What;
  }
}

// The locale of the runs while it lives (LC_ALL), put back after.
class Locale {
 public:
  explicit Locale(const char* name) {
#if !defined(_WIN32)
    if (const char* before = std::getenv("LC_ALL")) {
      before_ = before;
      had_ = true;
    }
    ::setenv("LC_ALL", name, 1);
#else
    static_cast<void>(name);
#endif
  }
  ~Locale() {
#if !defined(_WIN32)
    if (had_) {
      ::setenv("LC_ALL", before_.c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
#endif
  }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;

 private:
  std::string before_;
  bool had_ = false;
};

TEST(Notes, ADecimalComma) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  dir.Write("comma", "SAMPLE BBS,0,12,3\r\n");
  dir.Write("point", "SAMPLE BBS,0.12,3\r\n");
  const std::string advice = "the decimal point is \".\" (0.12, not 0,12)\n";
  ExpectNotes(dir,
              {
                  {"/C with a comma",
                   {"/C0,12,3", "/P"},
                   "foncal: note: /C0,12,3 reads as a price of 0 per 12 minutes, so every call it prices "
                   "costs nothing; " +
                       advice},
                  {"a tariff line with a comma",
                   {"/C0.35,3", "/Pcomma"},
                   "foncal: note: comma, line 1: \"SAMPLE BBS,0,12,3\" reads as a price of 0, which is no "
                   "entry: its calls are charged by /C; " +
                       advice},
                  {"a price of 0 meant as one", {"/C0,0", "/Ppoint"}, ""},
                  {"a price of 0 with a period of decimals", {"/C0.0,12", "/P"}, ""},
                  {"a decimal point", {"/C0.12,3", "/Ppoint"}, ""},
              });
}

// A board the tariff file does not price, where that looks like a slip: a name that looks like one of its
// lines (another case of a letter outside a to z, blanks, a typo), or any name when no /C was given.
TEST(Notes, NamesTheTariffFileDoesNotPrice) {
  // Standard error in the locale's character set: a name's code page 437 characters in UTF-8 under a
  // UTF-8 locale (as the Windows console always takes them), never as raw bytes.
  const Locale utf8("C.UTF-8");
  TempDir dir;
  dir.Write("FCTAXES", "CAF\x90 OL\x90 BBS,0.12,3\r\nNIGHT OWL BBS,0.12,3\r\nEXEC-PC,0.48,1,2\r\n");
  dir.Write("QMODEM.LOG", LogCall("Caf\x82 Ol\x82 BBS", "2400-N81", "00:10:00") +
                              LogCall("NIGTH OWL BBS", "2400-N81", "00:10:00") +
                              LogCall("Exec-PC", "2400-N81", "00:10:00") +
                              LogCall("CHANNEL 1", "2400-N81", "00:10:00"));
  const std::string looks = " looks like it (names match ignoring the case of a to z only)\n";
  ExpectNotes(
      dir,
      {
          {"with /C",
           {"/C0.12,3"},
           "foncal: note: the calls to \"Caf\xC3\xA9 Ol\xC3\xA9 BBS\" are charged at the /C rate: the tariff "
           "file has no line of that name; its line \"CAF\xC3\x89 OL\xC3\x89 BBS\"" +
               looks +
               "foncal: note: the calls to \"NIGTH OWL BBS\" are charged at the /C rate: the tariff file "
               "has no line of that name; its line \"NIGHT OWL BBS\"" +
               looks},
          {"without /C, a name like no line costs nothing and is told too",
           {},
           "foncal: note: the calls to \"Caf\xC3\xA9 Ol\xC3\xA9 BBS\" are charged nothing, for no /C was "
           "given: the tariff file has no line of that name; its line \"CAF\xC3\x89 OL\xC3\x89 BBS\"" +
               looks +
               "foncal: note: the calls to \"NIGTH OWL BBS\" are charged nothing, for no /C was given: "
               "the tariff file has no line of that name; its line \"NIGHT OWL BBS\"" +
               looks +
               "foncal: note: the calls to \"CHANNEL 1\" are charged nothing, for no /C was given: the "
               "tariff file has no line of that name\n"},
          {"no tariff file read", {"/P", "/C0.12,3"}, ""},
      });
#if !defined(_WIN32)
  // Under a locale of another character set, ASCII: ? for each such character.
  {
    const Locale c("C");
    const std::string err = RunIn(dir.Path, {"/C0.12,3"}).Err;
    EXPECT_NE(err.find("the calls to \"Caf? Ol? BBS\" are"), std::string::npos) << err;
    EXPECT_TRUE(
        std::all_of(err.begin(), err.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  }
#endif
  // A tariff file that lists boards the log does not call, and prices those it does, says nothing.
  dir.Write("QMODEM.LOG", LogCall("Exec-PC", "2400-N81", "00:10:00"));
  ExpectNotes(dir, {{"a clean run", {}, ""}});
}

// Notes that tell what is so: boards of a series, whose names differ in their digits alone, are no slip
// for one another; a line whose price is 0 is named as such, with the decimal comma where it made one; and
// the calls without a name, which only /C prices, are told where they cost nothing.
TEST(Notes, WhatAnUnpricedNameTruly) {
  TempDir dir;
  dir.Write("tariffs", "BOARD 25 BBS,0.12,3\r\nSAMPLE BBS,0,12,3\r\nFREE BBS,0.00,3\r\n");
  dir.Write("QMODEM.LOG", LogCall("BOARD 01 BBS", "2400-N81", "00:10:00") +
                              LogCall("SAMPLE BBS", "2400-N81", "00:10:00") +
                              LogCall("FREE BBS", "2400-N81", "00:10:00") +
                              LogCall("", "2400-N81", "00:10:00") + LogCall("", "2400-N81", "00:10:00"));
  const std::string comma =
      "foncal: note: tariffs, line 2: \"SAMPLE BBS,0,12,3\" reads as a price of 0, which is no entry: its "
      "calls are charged by /C; the decimal point is \".\" (0.12, not 0,12)\n";
  ExpectNotes(
      dir,
      {
          {"without /C",
           {"/Ptariffs"},
           comma + "foncal: note: the 2 calls booked to \"Others\" are charged "
                   "nothing, for no /C was given: /C prices them\n"
                   "foncal: note: the calls to \"BOARD 01 BBS\" are charged nothing, for no /C was given: "
                   "the tariff file has no line of that name\n"
                   "foncal: note: the calls to \"SAMPLE BBS\" are charged nothing, for no /C was given: "
                   "its line 2 in the tariff file gives the price 0, which is no entry (the decimal point "
                   "is \".\", not \",\")\n"
                   "foncal: note: the calls to \"FREE BBS\" are charged nothing, for no /C was given: its "
                   "line 3 in the tariff file gives the price 0, which is no entry\n"},
          {"with /C, what /C prices is said no more", {"/Ptariffs", "/C0.12,3"}, comma},
      });
}

// A script's STAMP text that begins as QModem's "Online" does cuts the call it falls in, as QModem's own
// marker would; the warning says so, and that --auto counts whole markers only (and so reads the call whole).
TEST(Notes, AStampThatBeginsAsAMarker) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogLine("Connected With  : A BBS") + LogLine("Online") +
                              LogLine("Online banking reminder from my script") +
                              LogLine("Elapsed Online 00:10:00"));
  ExpectNotes(dir,
              {{"read with the pictures given",
                {"/C0,0"},
                "foncal: warning: line 2: the call to \"A BBS\" has no \"Elapsed Online\" line, and the "
                "call from line 3 is counted in it, with its time and speed; that line only begins as "
                "QModem's own marker does (a script's STAMP text?), and --auto counts whole markers only\n"},
               {"--auto", {"/C0,0", "--auto", "--date-format=dd-mm-yy"}, ""}});
}

// A log whose setup went from month first to day first partway, read day first: the first date that is no
// day that way, but is one the other way round, is named, however short its stretch.
TEST(Notes, ASetupThatChangedPartway) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("A BBS", "2400-N81", "00:10:00", "01-14-95") +
                              LogCall("B BBS", "2400-N81", "00:10:00", "15-03-95") +
                              LogCall("C BBS", "2400-N81", "00:10:00", "16-03-95") +
                              LogCall("D BBS", "2400-N81", "00:10:00", "17-03-95"));
  ExpectNotes(dir,
              {{"day first",
                {"/C0,0"},
                "foncal: note: line 1: its date \"01-14-95\" is no day of the calendar as dd-mm-yy, but is "
                "one as mm-dd-yy (QModem's setup changed there?): --date-format=mm-dd-yy reads such dates, "
                "and --auto reads each stretch of the log by its own pictures\n"}});
  // Where most dates are no day, or none tells the order, the note on the order of the whole log says it,
  // and this one does not.
  dir.Write("QMODEM.LOG", LogCall("A BBS", "2400-N81", "00:10:00", "01-14-95"));
  EXPECT_EQ(RunIn(dir.Path, {"/C0,0"}).Err.find("is no day of the calendar as"), std::string::npos);
}

// A call that goes online on the last day of December and ends on the first of January: each line is dated
// by itself, so the call is in neither month, and each month says so.
TEST(Notes, ACallAcrossTheBoundOfThePeriod) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("DECEMBER BBS", "2400-N81", "00:10:00", "30-12-94") +
                              LogLine("Connected With  : NEW YEAR BBS", "31-12-94") +
                              LogLine("Online", "31-12-94") + LogLine("Elapsed Online 00:30:00", "01-01-95") +
                              LogCall("JANUARY BBS", "2400-N81", "00:10:00", "02-01-95"));
  ExpectNotes(
      dir, {
               {"December",
                {"/P", "/F01-12-94", "/U31-12-94"},
                "foncal: note: line 7: the call to \"NEW YEAR BBS\" went online within the period and ends "
                "after its last day (31-12-94), and is not counted\n"},
               {"January",
                {"/P", "/F01-01-95", "/U31-01-95"},
                "foncal: note: line 8: the call that ends there went online before the first day of the "
                "period (01-01-95), and is not counted\n"},
               {"both months", {"/P", "/F01-12-94", "/U31-01-95"}, ""},
               {"no period", {"/P"}, ""},
           });
  // A log that begins within a call, with no line before the first day: nothing was cut by the period.
  dir.Write("QMODEM.LOG", LogLine("Elapsed Online 00:30:00", "01-01-95") +
                              LogCall("JANUARY BBS", "2400-N81", "00:10:00", "02-01-95"));
  ExpectNotes(dir, {{"a log that begins within a call", {"/P", "/F01-01-95", "/U31-01-95"}, ""}});
}

// A log with QModem 4.5's own lines, read day first while no date tells the order: its default is month
// first, and the run says so; read month first, or with a date that tells, it says nothing.
TEST(Notes, AQModem45LogReadDayFirst) {
  TempDir dir;
  const auto qmodem45 = [](const std::string& date) {
    return LogLine("Connected With  : NIGHT OWL BBS", date) + LogLine("++ Comm Speed   : 2400-8-N-1", date) +
           LogLine("Online Timer Started", date) + LogLine("Elapsed Online 00:10:00", date);
  };
  const std::string note =
      "foncal: note: the log shows lines that QModem 4.5 writes (\"Online Timer Started\", speeds as "
      "2400-8-N-1, "
      "@HOST), whose dates are month first unless its setup says otherwise, and no date of the log has a day "
      "or "
      "month above 12 to tell: it is read day first (dd-mm-yy); if the setup kept QModem's default, give "
      "--date-format=mm-dd-yy, or --auto\n";
  dir.Write("QMODEM.LOG", qmodem45("03-04-95") + qmodem45("05-04-95"));
  ExpectNotes(dir, {{"day first", {"/P"}, note}, {"month first", {"/P", "--date-format=mm-dd-yy"}, ""}});
  dir.Write("QMODEM.LOG", qmodem45("03-04-95") + qmodem45("25-04-95"));
  ExpectNotes(dir, {{"a day above 12 tells", {"/P"}, ""}});
  dir.Write("QMODEM.LOG", LogCall("NIGHT OWL BBS", "2400-N81", "00:10:00", "03-04-95"));
  ExpectNotes(dir, {{"no line of QModem 4.5", {"/P"}, ""}});
}

// A setup changed while the log grew: from some line on the lines no longer read as dated, and their calls
// would vanish without a word.
TEST(Notes, PicturesThatStopFittingPartway) {
  TempDir dir;
  std::string log = LogCall("BEFORE BBS", "2400-N81", "00:10:00", "14-03-95") +
                    LogCall("BEFORE BBS", "2400-N81", "00:10:00", "15-03-95");
  const std::string days[] = {"03/16/95", "03/17/95", "03/18/95"};
  for (const std::string& day : days) {
    for (const char* text : {"Connected With  : AFTER BBS", "Online", "Elapsed Online 00:10:00"}) {
      log += "20:01  " + day + "  " + text + "\r\n";
    }
  }
  dir.Write("QMODEM.LOG", log);
  ExpectNotes(dir, {{"the change",
                     {"/P"},
                     "foncal: note: from line 11 on, most lines no longer read as dated by the pictures "
                     "(dd-mm-yy): QModem's setup may have changed there; that line reads \"20:01  03/16/95  "
                     "Connected With  : AFTER BBS\", which --time-format=hh:mm --date-format=mm/dd/yy would "
                     "read; --auto follows such a change\n"}});
  dir.Write("QMODEM.LOG", LogCall("BEFORE BBS", "2400-N81", "00:10:00", "14-03-95") +
                              LogLine("a note of mine") +
                              LogCall("BEFORE BBS", "2400-N81", "00:10:00", "15-03-95"));
  ExpectNotes(dir, {{"one line of other text", {"/P"}, ""}});
  // One call in the new pictures, the evening they changed, and the log goes on in the old ones: however
  // few its lines, the call they hold is named.
  log = LogCall("BEFORE BBS", "2400-N81", "00:10:00", "14-03-95");
  for (const char* text : {"Connected With  : AFTER BBS", "Online", "Elapsed Online 00:10:00"}) {
    log += "21:00  14-03-95  " + std::string(text) + "\r\n";
  }
  dir.Write("QMODEM.LOG", log + LogCall("BEFORE BBS", "2400-N81", "00:10:00", "15-03-95") +
                              LogCall("BEFORE BBS", "2400-N81", "00:10:00", "16-03-95"));
  // The dates grow a four-digit year the same evening: read short, they name another year, and the text of
  // the lines stands two columns on.
  std::string wide = LogCall("BEFORE BBS", "2400-N81", "00:10:00", "14-03-95");
  for (const char* text : {"Connected With  : AFTER BBS", "Online", "Elapsed Online 00:10:00"}) {
    wide += "21:00:00  14-03-1995  " + std::string(text) + "\r\n";
  }
  dir.Write("wide.log", wide);
  ExpectNotes(dir,
              {{"a wider date",
                {"wide.log", "/P"},
                "foncal: note: from line 6 on, the dates are wider than the picture dd-mm-yy and are read "
                "short, their text further on: QModem's setup may have changed there; that line reads "
                "\"21:00:00  14-03-1995  Connected With  : AFTER BBS\", which --date-format=dd-mm-yyyy would "
                "read; --auto follows such a change\n"}});
  ExpectNotes(dir,
              {{"a short stretch",
                {"/P"},
                "foncal: note: from line 6 on, lines no longer read as dated by the pictures (dd-mm-yy): "
                "QModem's setup may have changed there; that line reads \"21:00  14-03-95  Connected With  "
                ": AFTER BBS\", which --time-format=hh:mm would read; --auto follows such a change\n"}});
}

// Dates that are no day under the picture: the picture with its fields in another order that reads them is
// named, where there is one; a picture of four letter runs (dD-mm-yy) has no such order.
TEST(Notes, ThePictureThatReadsTheDatesAsDays) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("X", "2400-N81", "00:26:26", "95-03-14") +
                              LogCall("X", "2400-N81", "00:26:26", "95-03-15"));
  const std::string start = "foncal: note: 2 of the 2 dates of the log read with the picture ";
  const std::string middle = " are no real day (a month above 12, a day past the month's last, or day 0): ";
  ExpectNotes(dir,
              {{"a picture's fields", {"/P"}, start + "dd-mm-yy" + middle + "try --date-format=yy-mm-dd\n"},
               {"four runs",
                {"/P", "--date-format=dD-mm-yy"},
                start + "dD-mm-yy" + middle + "the log's date picture is another one\n"}});
}

// Past the first line that no longer reads as dated, three more new date texts that do not are most lines.
TEST(Notes, MostLinesNoLongerDatedFromTheFourthText) {
  TempDir dir;
  std::string log = LogCall("X", "2400-N81", "00:26:26");
  for (int month = 1; month <= 4; ++month) {  // the text a date picture of eight characters reads differs
    const std::string date = "1995-0" + std::to_string(month) + "-14";
    log += "10:50:00  " + date + "  Connected With  : Y\r\n10:51:00  " + date + "  Online\r\n";
    dir.Write(std::to_string(month) + ".log", log);
  }
  const std::string from = "foncal: note: from line 6 on, ";
  EXPECT_EQ(RunIn(dir.Path, {"3.log", "/P"}).Err.substr(0, from.size() + 6), from + "lines ");
  EXPECT_EQ(RunIn(dir.Path, {"4.log", "/P"}).Err.substr(0, from.size() + 11), from + "most lines ");
}

// /F and /U read day first whatever the log: where the log writes the month first and the day could be a
// month, standard error says which day was read and the ISO option for the other.
TEST(Notes, ABoundReadDayFirstInALogOfMonthFirst) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("SAMPLE BBS", "2400-N81", "00:26:26", "08-21-93"));
  dir.Write("day.log", LogCall("SAMPLE BBS", "2400-N81", "00:26:26", "21-08-93"));
  const std::string first =
      "foncal: note: /F08-01-93 is read day first, as /F reads every date: 1993-01-08; the log writes the "
      "month first: for 1993-08-01 write --from=1993-08-01\n";
  ExpectNotes(dir, {
                       {"--auto", {"--auto", "/P", "/F08-01-93"}, first},
                       {"a picture given",
                        {"--date-format=mm-dd-yy", "/P", "/U01-12-93"},
                        "foncal: note: /U01-12-93 is read day first, as /U reads every date: 1993-12-01; the "
                        "log writes the month first: for 1993-01-12 write --until=1993-01-12\n"},
                       {"a day that is no month", {"--auto", "/P", "/F13-01-93"}, ""},
                       {"the day the month", {"--auto", "/P", "/F08-08-93"}, ""},
                       {"--from after it", {"--auto", "/P", "/F08-01-93", "--from=1993-01-08"}, ""},
                       {"a log of day first", {"--auto", "/P", "/F08-01-93", "day.log"}, ""},
                   });
}

#if !defined(_WIN32)
// These name files by their whole path, as the POSIX host shows it.
TEST(Notes, ACompressedOrBinaryFile) {
  TempDir dir;
  const std::string gzip = std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "\x1A\n\x01\x02";
  dir.Write("calls.log.gz", gzip);
  dir.Write("calls.zip", "PK\x03\x04" + std::string(100, '\x01'));
  dir.Write("nuls.log", std::string(4096, '\0'));
  dir.Write("calls.log", kOneCall);
  dir.Write("logs.zip", Archived("zip", {{"QMODEM.LOG.gz", Compressed("gzip", kOneCall)}}));
  const std::string here = Canonical(dir.Path) + "/";
  ExpectNotes(
      dir, {
               // A packed log is unpacked as it is read: one whose bytes are damaged ends the run.
               {"a damaged gzip log",
                {"calls.log.gz", "/P"},
                "foncal: The File \"" + here + "calls.log.gz\" cannot be read.\nfoncal: " + here +
                    "calls.log.gz: the gzip file is damaged: gzip decompression failed\n",
                1},
               {"a damaged zip log",
                {"calls.zip", "/P"},
                "foncal: The File \"" + here + "calls.zip\" cannot be read.\nfoncal: " + here +
                    "calls.zip: the zip archive is damaged: Truncated ZIP file header\n",
                1},
               {"a gzip log in a zip archive",
                {"logs.zip", "/P"},
                "foncal: warning: " + here +
                    "logs.zip: the member QMODEM.LOG.gz of a zip archive is compressed with gzip, not a log: "
                    "zcat unpacks it, and foncal reads what it writes\n"},
               {"a file of NULs",
                {"nuls.log", "/P"},
                "foncal: warning: " + here +
                    "nuls.log does not look like a log: most of its first bytes are NULs or other "
                    "bytes no log holds\n"},
               {"a gzip tariff file",
                {"calls.log", "/Pcalls.log.gz"},
                "foncal: warning: calls.log.gz is compressed with gzip, not a tariff file: zcat "
                "calls.log.gz > FCTAXES makes one of it\nfoncal: The file format is invalid.\n",
                1},
               {"a log", {"calls.log", "/P"}, ""},
           });
}

// Several logs named: the last is read, as it always was, and standard error names the others; --join
// reads them all, in turn, as one log, each one's Ctrl-Z ending that file alone, and its notes name the
// file and its line.
TEST(Notes, SeveralLogs) {
  TempDir dir;
  dir.Write("FCTAXES", "SAMPLE BBS,0.35,3\r\nOTHER BBS,0.12,1\r\n");
  const std::string first = LogCall("SAMPLE BBS", "2400-N81", "00:26:26");
  const std::string second = LogCall("OTHER BBS", "9600-N81", "00:03:00", "15-03-95");
  dir.Write("QMODEM.LOG.1", first + "\x1A");  // as DOS ended it
  dir.Write("QMODEM.LOG", second);
  dir.Write("both.log", first + second);
  const std::string here = Canonical(dir.Path) + "/";

  const Result last = RunIn(dir.Path, {"QMODEM.LOG.1", "QMODEM.LOG"});
  EXPECT_EQ(last.Out, RunIn(dir.Path, {"QMODEM.LOG"}).Out);
  EXPECT_EQ(last.Err, "foncal: note: only the last log named is read, " + here + "QMODEM.LOG; " + here +
                          "QMODEM.LOG.1 is not (--join reads every log named, in turn, as one log)\n");

  const Result joined = RunIn(dir.Path, {"--join", "QMODEM.LOG.1", "QMODEM.LOG"});
  EXPECT_EQ(joined.ExitCode, 0);
  EXPECT_EQ(joined.Out, RunIn(dir.Path, {"both.log"}).Out);
  EXPECT_EQ(joined.Err, "");
  EXPECT_EQ(RunIn(dir.Path, {"--join", "--calls", "QMODEM.LOG.1", "QMODEM.LOG"}).Out,
            RunIn(dir.Path, {"--calls", "both.log"}).Out);
  // One log named: --join changes nothing.
  EXPECT_EQ(RunIn(dir.Path, {"--join", "both.log"}).Out, RunIn(dir.Path, {"both.log"}).Out);

  // A Ctrl-Z within a file ends that file, and is told with the file's name; a call cut off at the end of
  // one file is told by the file and line of each part.
  dir.Write("joined.log", first + "\x1A" + second);
  dir.Write("cut.log", LogLine("Connected With  : SAMPLE BBS") + LogLine("Online"));
  const Result notes = RunIn(dir.Path, {"--join", "joined.log", "cut.log", "QMODEM.LOG"});
  EXPECT_EQ(notes.Err,
            "foncal: warning: " + here + "joined.log ends at a Ctrl-Z at byte " +
                std::to_string(first.size() + 1) + ", and the " + std::to_string(second.size()) +
                " bytes after it are not read (two logs joined with COPY /B hold one between them)\n"
                "foncal: warning: " +
                here +
                "cut.log, line 2: the call to \"SAMPLE BBS\" has no \"Elapsed Online\" line, "
                "and the call from " +
                here + "QMODEM.LOG, line 1 is counted in it, with its time and speed\n");

  // A log that is not there ends the run before any is read: a data output stays empty.
  const Result missing = RunIn(dir.Path, {"--join", "--calls", "QMODEM.LOG", "nothere.log"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Out, "");
  EXPECT_EQ(missing.Err, "foncal: The File \"" + here + "nothere.log\" does not exist.\n");
}

TEST(Notes, ANameInTheWrongLetterCase) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  dir.Write("Tariffs", "SAMPLE BBS,0.12,3\r\n");
  const std::string here = Canonical(dir.Path) + "/";
  ExpectNotes(dir, {
                       {"the log",
                        {"qmodem.log", "/P"},
                        "foncal: The File \"" + here +
                            "qmodem.log\" does not exist.\nfoncal: QMODEM.LOG exists; "
                            "names are case-sensitive here\n",
                        1},
                       {"the tariff file",
                        {"/Ptariffs"},
                        "foncal: The File \"tariffs\" does not exist.\nfoncal: Tariffs exists; names are "
                        "case-sensitive here\n",
                        1},
                       {"no such name at all",
                        {"nothing.log"},
                        "foncal: The File \"" + here + "nothing.log\" does not exist.\n",
                        1},
                       {"the names as they are", {"QMODEM.LOG", "/PTariffs"}, ""},
                   });
}
#endif

}  // namespace
}  // namespace foncal::testing_support
