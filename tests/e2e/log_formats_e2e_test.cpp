// Logs as QModem writes them through the pictures of its setup, host sessions, and the words on standard
// error when a log does not read as expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/data_parsers.h"
#include "support/fixture.h"

namespace foncal::testing_support {

// Builds small logs as text, runs the foncal program on them in a temporary directory, and
// compares exit code, standard output and standard error with what is expected. Line stamps one
// text with a time and a date, and ThreeCalls stacks such lines into the same three calls in
// whatever layout a case asks for; H and Caller do the like for host sessions at one fixed date.
// Many expected notes quote line numbers, byte counts or dates of the log, so a change to a
// helper's lines shifts them too. Tests rewrite the same log between runs, so each run has to
// follow its own write.
std::string Line(const std::string& time, const std::string& date, const std::string& text) {
  return time + "  " + date + "  " + text + "\r\n";
}

namespace {

// Joined to the path at compile time by writing the two literals side by side, so
// FONCAL_SOURCE_DIR has to be a string literal.
const std::string kExamples = FONCAL_SOURCE_DIR "/examples";

// Y is the full year, such as 1994; a layout with a two-digit year cuts it with Two.
struct Day {
  int D, M, Y;
};
// The days run in ascending order across a year's end. 15 and 24 cannot be months, which is what
// lets the program tell day from month; 3-12 alone would read either way round. The first and last
// are the bounds of the period the report is expected to print.
const Day kDays[] = {{3, 12, 1994}, {15, 12, 1994}, {24, 1, 1995}};

// Gives the last two decimal digits, zero-padded: 5 becomes "05" and 1994 becomes "94" (1994 / 10
// % 10 is 9, 1994 % 10 is 4). A negative number would give characters that are no digits.
std::string Two(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// The same three calls, their dates and times written by the given pictures' rules.
std::string ThreeCalls(std::string (*date)(const Day&), const std::string& time) {
  std::string log;
  // One board comes twice, so three calls make the total of 2 BBS that the tests look for.
  const char* names[] = {"NIGHT OWL BBS", "EXEC-PC", "NIGHT OWL BBS"};
  for (int i = 0; i < 3; ++i) {
    const std::string on = date(kDays[i]);
    // All five lines of a call bear the same time, so its length can come only from the elapsed
    // text: 00:20:10, 00:21:10 and 00:22:10. The loop index is the last digit of the minutes.
    log += Line(time, on, std::string("Connected With  : ") + names[i]) +
           Line(time, on, "++ Phone Number : 555-0142") + Line(time, on, "++ Comm Speed   : 2400-8-N-1") +
           Line(time, on, "Online Timer Started") +
           Line(time, on, "Elapsed Online 00:2" + std::to_string(i) + ":10");
  }
  return log;
}

TEST(LogPictures, EveryPictureGivesTheReportOfTheSameCalls) {
  TempDir dir;
  dir.Write("FCTAXES", "NIGHT OWL BBS,0.12,3\r\nEXEC-PC,0.48,1,2\r\n");
  dir.Write("plain.log",
            ThreeCalls([](const Day& d) { return Two(d.D) + "-" + Two(d.M) + "-" + Two(d.Y); }, "20:01:12"));
  // Bounds whose day is no month: a log of month-first dates reads them alike (and no note says otherwise).
  const Result expected = RunIn(dir.Path, {"plain.log", "/F30-11-94", "/U31-01-95"});
  ASSERT_EQ(expected.ExitCode, 0);
  ASSERT_NE(expected.Out.find("Period : From 03-12-94 til 24-01-95"), std::string::npos);
  ASSERT_NE(expected.Out.find("Total :   2 BBS"), std::string::npos);

  struct Case {
    const char* DatePicture;
    std::string (*Date)(const Day&);
    const char* TimePicture;
    const char* Time;
  };
  const Case cases[] = {
      {"mm-dd-yy", [](const Day& d) { return Two(d.M) + "-" + Two(d.D) + "-" + Two(d.Y); }, "hh:mm:ss",
       "20:01:12"},
      {"dd/mm/yy", [](const Day& d) { return Two(d.D) + "/" + Two(d.M) + "/" + Two(d.Y); }, "hh:mm:ss",
       "20:01:12"},
      {"dd.mm.yy", [](const Day& d) { return Two(d.D) + "." + Two(d.M) + "." + Two(d.Y); }, "hh:mm:ss",
       "20:01:12"},
      {"mm/dd/yy", [](const Day& d) { return Two(d.M) + "/" + Two(d.D) + "/" + Two(d.Y); }, "hh:mm:ss",
       "20:01:12"},
      {"dd-mm-yyyy", [](const Day& d) { return Two(d.D) + "-" + Two(d.M) + "-" + std::to_string(d.Y); },
       "hh:mm:ss", "20:01:12"},
      {"yyyy-mm-dd", [](const Day& d) { return std::to_string(d.Y) + "-" + Two(d.M) + "-" + Two(d.D); },
       "hh:mm:ss", "20:01:12"},
      {"MM/DD/YY",  // upper case pads with a blank
       [](const Day& d) {
         const auto blank = [](int n) {
           std::string padded = std::to_string(n);
           padded.insert(0, n < 10 ? 1 : 0, ' ');
           return padded;
         };
         return blank(d.M) + "/" + blank(d.D) + "/" + Two(d.Y);
       },
       "hh:mm:ss", "20:01:12"},
      {"dd-mm-yy", [](const Day& d) { return Two(d.D) + "-" + Two(d.M) + "-" + Two(d.Y); }, "hh:mm:ss t",
       "08:01:12 p"},
      {"dd-mm-yy", [](const Day& d) { return Two(d.D) + "-" + Two(d.M) + "-" + Two(d.Y); }, "hh:mm", "20:01"},
      {"mm/dd/yyyy", [](const Day& d) { return Two(d.M) + "/" + Two(d.D) + "/" + std::to_string(d.Y); },
       "hh:mm:ss t", "08:01:12 p"},
  };
  for (const Case& c : cases) {
    dir.Write("pictured.log", ThreeCalls(c.Date, c.Time));
    const Result result =
        RunIn(dir.Path, {"pictured.log", std::string("--date-format=") + c.DatePicture,
                         std::string("--time-format=") + c.TimePicture, "/F30-11-94", "/U31-01-95"});
    EXPECT_EQ(result.ExitCode, 0) << c.DatePicture << " " << c.TimePicture;
    EXPECT_EQ(result.Out, expected.Out) << c.DatePicture << " " << c.TimePicture;
    EXPECT_EQ(result.Err, "") << c.DatePicture << " " << c.TimePicture;
  }
}

// The list of calls dates a call by the date picture, and gives its time as HH:MM:SS of a 24-hour clock
// whatever the time picture: blank-padded, 12-hour with its a or p, with or without seconds.
TEST(LogPictures, TheListOfCallsReadsTheDateAndTheTimeByThePictures) {
  TempDir dir;
  // First the time as the log has it, then the picture that reads it. The entries pair by index
  // with the expected times below.
  const std::pair<std::string, std::string> times[] = {
      {"08:01:12 p", "hh:mm:ss t"}, {" 8:01:12pm", "HH:mm:sste"}, {"12:01:12am", "hh:mm:sste"},
      {"12:01 p", "hh:mm t"},       {"20:01:12", "hh:mm:ss"},
  };
  // The edge cases of a 12-hour clock are the third and fourth: 12:01:12am is 00:01:12, while
  // 12:01 p stays 12:01, with seconds of 00 because the log gives none.
  const std::string expected[] = {"20:01:12", "20:01:12", "00:01:12", "12:01:00", "20:01:12"};
  for (std::size_t i = 0; i < std::size(times); ++i) {
    dir.Write("QMODEM.LOG",
              ThreeCalls([](const Day& d) { return Two(d.M) + "/" + Two(d.D) + "/" + std::to_string(d.Y); },
                         times[i].first));
    // No log is named, so QMODEM.LOG is read. The time picture is passed as an argument of its
    // own, where the date picture is joined with "=": both forms have to work.
    const Result calls =
        RunIn(dir.Path, {"/P", "--calls", "--date-format=mm/dd/yyyy", "--time-format", times[i].second});
    // The inner find stops at the end of the header line, and the outer one starts past that line
    // end and stops at the end of the first row, so header and first call are compared. The 1210
    // seconds are 20 * 60 + 10.
    EXPECT_EQ(calls.Out.substr(0, calls.Out.find("\r\n", calls.Out.find("\r\n") + 2)),
              "date,time,bbs,phone,speed,seconds,online,units,cost\r\n"
              "\"1994-12-03\",\"" +
                  expected[i] + "\",\"NIGHT OWL BBS\",\"555-0142\",\"2400\",1210,\"00:20:10\",0,0.00")
        << times[i].second;
  }
}

// The time online by the elapsed picture of the log's setup: hh:mm:ss by default, any other given.
TEST(LogPictures, TheElapsedPicture) {
  TempDir dir;
  // Call A has two fields in its elapsed time and call B three, so each picture meets one text
  // that does not have its number of fields.
  dir.Write("QMODEM.LOG", LogLine("Connected With  : A") + LogLine("Online") +
                              LogLine("Elapsed Online 01:26") + LogLine("Connected With  : B") +
                              LogLine("Online") + LogLine("Elapsed Online  1:02:03"));
  // Runs the list of calls with the given extra options and returns its sixth column, the seconds,
  // one entry per call.
  const auto seconds = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"/P", "--calls"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const auto rows = ParseCsv(RunIn(dir.Path, all).Out);
    std::vector<std::string> found;
    // Starts at 1 to pass over the header. If the output does not parse, rows is empty, the loop
    // does not run, and the empty result fails the comparisons with fixed values.
    for (std::size_t i = 1; rows && i < rows->size(); ++i) {
      found.push_back((*rows)[i][5]);
    }
    return found;
  };
  // 01:26 is 1 * 60 + 26 = 86 seconds. Of 1:02:03 the picture takes the first two fields, 1 * 60 +
  // 2 = 62, and leaves the third.
  EXPECT_EQ(seconds({"--elapsed-format=mm:ss"}), (std::vector<std::string>{"86", "62"}));
  // Now the first field is hours: 01:26 is 3600 + 26 * 60 = 5160, and 1:02:03 is 3600 + 120 + 3 =
  // 3723.
  EXPECT_EQ(seconds({"--elapsed-format=HH:mm:ss"}), (std::vector<std::string>{"5160", "3723"}));
  EXPECT_EQ(seconds({"--elapsed-format=hh:mm:ss"}), seconds({}));
}

TEST(LogPictures, TheDefaultPicturesChangeNothing) {
  const Result plain = RunIn(kExamples, {"/C0.12,3"});
  // Spelling out the defaults has to give the same bytes as leaving them out, and no note.
  const Result pictured = RunIn(kExamples, {"/C0.12,3", "--date-format=dd-mm-yy", "--time-format=hh:mm:ss"});
  EXPECT_EQ(pictured.Out, ReadAll(kExamples + "/REPORT.TXT"));
  EXPECT_EQ(pictured.Out, plain.Out);
  EXPECT_EQ(pictured.Err, "");
}

TEST(LogPictures, APictureThatIsNoneIsRefused) {
  TempDir dir;
  // The log exists, though empty, because a missing one also ends with exit code 1; the refusal
  // has to come from the picture.
  dir.Write("QMODEM.LOG", "");
  // The date pictures lack a field, have a field of three letters, repeat one, or end in a stray
  // separator; an empty picture and a doubled t in the time are refused as well.
  for (const std::string picture :
       {"--date-format=dd-mm", "--date-format=mm-yy", "--date-format=dd-yy", "--date-format=dd-mm-yyy",
        "--date-format=ddd-mm-yy", "--date-format=dd-mm-yy-dd", "--date-format=dd-mm-yyyy-",
        "--date-format=", "--time-format=", "--time-format=hh:mm:ss tt"}) {
    const Result result = RunIn(dir.Path, {picture, "/P"});
    EXPECT_EQ(result.ExitCode, 1) << picture;
    // Standard output gets the short refusal with the option quoted as given, while the
    // explanation goes to standard error.
    EXPECT_EQ(result.Out, Banner() + "Invalid Option: " + picture + "\r\n") << picture;
    EXPECT_NE(result.Err.find("picture"), std::string::npos) << picture;
  }
}

TEST(LogPictures, TheSecondExampleIsAQModem45LogReadWithAuto) {
  const std::string folder = kExamples + "/qmodem45";
  const Result result = RunIn(folder, {"--auto"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Out, ReadAll(folder + "/REPORT.TXT"));
  EXPECT_EQ(
      result.Err,
      "foncal: note: from line 54 on, the log is read by the pictures HH:mm:sste dd/MM/yy, where before "
      "it was hh:mm:ss mm-dd-yy (QModem's setup changed there)\n"
      "foncal: note: line 34: the host session started there has no HOST ENDED line (QModem was left by "
      "a remote shutdown or a crash); the \"Connected With\" of line 42 ends it, and the calls from "
      "there are calls made\n");
  // Without it the log is misread, and standard error says so and what to give.
  const Result plain = RunIn(folder, {});
  EXPECT_NE(plain.Err.find("--auto"), std::string::npos) << plain.Err;
  EXPECT_NE(plain.Err.find("--host-sessions books them to \"HOST MODE\""), std::string::npos);
}

// Host sessions: lines of QModem running as a host, with the date of the default layout.
std::string H(const std::string& text) {
  // Day 14 cannot be a month. This matters because Caller writes lines typical of QModem 4.5, and
  // with no day above 12 the program would add a note on the order of day and month, which the
  // whole-text comparisons of standard error would not match.
  return LogLine(text, "14-03-95");
}
// A whole log line with its line end, as is kEnded, so each counts as one when working out the
// line numbers in the expected notes.
const std::string kStarted = H("********** HOST STARTED **********");
const std::string kEnded = H("*********** HOST ENDED ***********");
std::string Caller(const std::string& name, const std::string& elapsed) {
  return H("@HOST CALLER > " + name) + H("Online Timer Started") + H("Elapsed Online " + elapsed);
}

// The times called and the time online of a slot's line, as the report prints them ("" when none).
std::string SlotFigures(const std::string& report, const std::string& slot) {
  // The leading line end and the trailing blank tie the match to a line that starts with exactly
  // this slot name. From there, 2 skips the line end and 39 the columns before the figures; 14 is
  // the width of text such as "00:28:04     1". A change to the report's columns has to be
  // followed here.
  const std::size_t at = report.find("\r\n" + slot + " ");
  return at == std::string::npos ? "" : report.substr(at + 2 + 39, 14);
}

TEST(HostSessions, CallsWithinASessionAreHostModeCalls) {
  TempDir dir;
  dir.Write("FCTAXES", "SAMPLE BBS,0.35,3\r\n");
  const std::string dial_out = LogCall("SAMPLE BBS", "2400-N81", "00:10:00");
  struct Case {
    const char* What;
    std::string Log;
    const char* HostMode;  // times called and time online of HOST MODE
    const char* Others;
    std::string Err = "";
  };
  const std::string unended =
      "foncal: note: line 1: the host session started there has no HOST ENDED line "
      "(QModem was left by a remote shutdown or a crash); ";
  const Case cases[] = {
      {"started before the first caller", kStarted + Caller("JOHN SMITH", "00:28:04") + kEnded + dial_out,
       "00:28:04     1", ""},
      {"a local logon has no Online line",
       kStarted + H("@HOST CALLER > SYSOP (local)") + Caller("A B", "00:01:00") + kEnded, "00:01:00     1",
       ""},
      {"still open at the end of the log",
       dial_out + kStarted + Caller("A B", "00:05:00") + Caller("C D", "00:06:00"), "00:11:00     2", "",
       "foncal: note: line 6: the host session started there has no HOST ENDED line (QModem was left by a "
       "remote shutdown or a crash); it runs to the end of the log\n"},
      {"ended by a remote shutdown: the next dial-out ends it",
       kStarted + Caller("A B", "00:05:00") + H("Connected With  : SAMPLE BBS") + H("Online") +
           H("Elapsed Online 00:10:00") + H("Online") + H("Elapsed Online 00:01:00"),
       "00:05:00     1", "00:01:00     1",
       unended + "the \"Connected With\" of line 5 ends it, and the calls from there are calls made\n"},
      {"a dial-out call that turns into a host session",
       H("Connected With  : SAMPLE BBS") + H("Online") + kStarted + H("Elapsed Online 00:03:00") +
           Caller("A B", "00:04:00") + kEnded + Caller("C D", "00:05:00"),
       "00:07:00     2", "00:05:00     1"},
  };
  for (const Case& c : cases) {
    dir.Write("QMODEM.LOG", c.Log);
    // /C0,0: the calls without a name cost nothing as meant, and no note says so.
    const Result result = RunIn(dir.Path, {"--host-sessions", "/C0,0"});
    EXPECT_EQ(result.ExitCode, 0) << c.What;
    EXPECT_EQ(SlotFigures(result.Out, "HOST MODE"), c.HostMode) << c.What;
    EXPECT_EQ(SlotFigures(result.Out, "Others"), c.Others) << c.What;
    EXPECT_EQ(result.Err, c.Err) << c.What;
  }
  // Without the option the calls of a session are calls made, and standard error says so once.
  dir.Write("QMODEM.LOG", kStarted + Caller("JOHN SMITH", "00:28:04") + Caller("A B", "00:01:00") + kEnded);
  const Result plain = RunIn(dir.Path, {"/C0,0"});
  EXPECT_EQ(SlotFigures(plain.Out, "Others"), "00:29:04     2");
  EXPECT_EQ(
      plain.Err,
      "foncal: note: line 1 starts a host session (HOST STARTED): the calls into it are booked as calls "
      "made, to \"Others\" or a BBS; --host-sessions books them to \"HOST MODE\"\n");
}

TEST(LogDiagnostics, ALogWrittenWithOtherPicturesSaysWhichWouldReadIt) {
  TempDir dir;
  dir.Write("FCTAXES", "NIGHT OWL BBS,0.12,3\r\n");
  const std::pair<std::string, std::string> cases[] = {
      {ThreeCalls([](const Day& d) { return Two(d.D) + "/" + Two(d.M) + "/" + Two(d.Y); }, "20:01:12"),
       "try --date-format=dd/mm/yy"},
      {ThreeCalls([](const Day& d) { return Two(d.D) + "-" + Two(d.M) + "-" + std::to_string(d.Y); },
                  "20:01:12"),
       "try --date-format=dd-mm-yyyy"},
      {ThreeCalls([](const Day& d) { return Two(d.M) + "/" + Two(d.D) + "/" + std::to_string(d.Y); },
                  "08:01:12 p"),
       "try --time-format=\"hh:mm:ss t\" --date-format=mm/dd/yyyy"},
      {ThreeCalls([](const Day& d) { return Two(d.D) + "." + Two(d.M) + "." + Two(d.Y); }, "20:01"),
       "try --time-format=hh:mm --date-format=dd.mm.yy"},
      // Blank-padded fields, as QModem's upper-case picture letters write them, and its am and pm.
      {ThreeCalls(
           [](const Day& d) {
             std::string month = Two(d.M);
             if (d.M < 10) {
               month[0] = ' ';  // padded with a blank, as MM writes it
             }
             return month + "/" + Two(d.D) + "/" + Two(d.Y);
           },
           " 8:01:12pm"),
       "try --time-format=HH:mm:sste --date-format=mm/dd/yy"},
  };
  for (const auto& [log, advice] : cases) {
    dir.Write("QMODEM.LOG", log);
    const Result result = RunIn(dir.Path, {});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err.find("foncal: no call was found: the lines of the log do not read as dated with the "
                              "date in columns 11 to 18 (dd-mm-yy) and the text from column 21; "),
              0u)
        << result.Err;
    EXPECT_NE(result.Err.find(advice), std::string::npos) << result.Err;
    EXPECT_TRUE(result.Err.ends_with(", or --auto\n")) << result.Err;
  }
}

// Where no date tells the day from the month, the advice names the pictures that --auto reads such a log
// by, month first as QModem writes dates unless its setup says otherwise, and says that nothing told.
TEST(LogDiagnostics, TheAdviceAndAutoReadALogWhoseDatesDoNotTellAlike) {
  TempDir dir;
  dir.Write("FCTAXES", "NIGHT OWL BBS,0.12,3\r\n");
  dir.Write(
      "QMODEM.LOG",
      ThreeCalls([](const Day& d) { return Two(d.M) + "/" + Two(d.D % 12 + 1) + "/" + std::to_string(d.Y); },
                 "20:01:12"));
  const Result advice = RunIn(dir.Path, {});
  EXPECT_NE(
      advice.Err.find("try --date-format=mm/dd/yyyy (or with the day and the month the other way round: "
                      "no day above 12 tells which comes first), or --auto"),
      std::string::npos)
      << advice.Err;
  const Result given = RunIn(dir.Path, {"--date-format=mm/dd/yyyy", "--calls"});
  const Result found = RunIn(dir.Path, {"--auto", "--calls"});
  EXPECT_EQ(given.Out, found.Out);
  EXPECT_NE(given.Out.find("1994-12-04"), std::string::npos) << given.Out;
  EXPECT_NE(found.Err.find("read month first (mm/dd/yyyy)"), std::string::npos) << found.Err;
}

// The hint is for a report with no call in it: a log that starts in another layout and then holds calls
// that read gets no hint, however many of its first lines did not read.
TEST(LogDiagnostics, NoHintWhenACallWasFound) {
  TempDir dir;
  dir.Write("FCTAXES", "NIGHT OWL BBS,0.12,3\r\n");
  std::string log;
  // One pass adds 15 lines and 738 bytes, so the loop ends after the fourth with 60 lines, none of
  // which fits the default time picture because of the trailing p.
  while (log.size() < 40 * 60) {
    log += ThreeCalls([](const Day& d) { return Two(d.D) + "-" + Two(d.M) + "-" + Two(d.Y); }, "08:01:12 p");
  }
  dir.Write("QMODEM.LOG", log);
  // Shows first that these lines alone do bring the hint; otherwise the silence checked after the
  // added call would prove nothing.
  ASSERT_NE(RunIn(dir.Path, {}).Err.find("no call was found"), std::string::npos);
  dir.Write("QMODEM.LOG", log + LogCall("NIGHT OWL BBS", "2400-N81", "00:03:00"));
  const Result result = RunIn(dir.Path, {});
  EXPECT_NE(result.Out.find("Total :   1 BBS"), std::string::npos) << result.Out;
  EXPECT_EQ(result.Err, "");
}

TEST(LogDiagnostics, MonthFirstDatesAreTold) {
  TempDir dir;
  dir.Write("FCTAXES", "NIGHT OWL BBS,0.12,3\r\nEXEC-PC,0.48,1,2\r\n");
  // Written as 12-03-94, 12-15-94 and 01-24-95. Read day first, the months are 3, 15 and 24 and
  // the days 12, 12 and 1, which is the pattern the note describes.
  dir.Write("QMODEM.LOG",
            ThreeCalls([](const Day& d) { return Two(d.M) + "-" + Two(d.D) + "-" + Two(d.Y); }, "20:01:12"));
  EXPECT_EQ(
      RunIn(dir.Path, {}).Err,
      "foncal: note: the dates of the log have a month above 12 and no day above 12, so they look month "
      "first: try --date-format=mm-dd-yy, or --auto\n");
  // Read month first, they are what they are; and the other way round is told too.
  EXPECT_EQ(RunIn(dir.Path, {"--date-format=mm-dd-yy"}).Err, "");
  dir.Write("QMODEM.LOG",
            ThreeCalls([](const Day& d) { return Two(d.D) + "-" + Two(d.M) + "-" + Two(d.Y); }, "20:01:12"));
  EXPECT_NE(RunIn(dir.Path, {"--date-format=mm-dd-yy"})
                .Err.find("so they look day first: try --date-format=dd-mm-yy"),
            std::string::npos);
}

TEST(LogDiagnostics, ACallWithoutItsElapsedLineThatSwallowsTheNext) {
  TempDir dir;
  dir.Write("FCTAXES", "FIRST,0.12,3\r\n");
  std::string log = H("Connected With  : FIRST") + H("Online") + H("Connected With  : SECOND") + H("Online") +
                    H("Elapsed Online 00:10:00");
  dir.Write("QMODEM.LOG", log);
  EXPECT_EQ(
      RunIn(dir.Path, {}).Err,
      "foncal: warning: line 2: the call to \"FIRST\" has no \"Elapsed Online\" line, and the call from line "
      "3 is counted in it, with its time and speed\n");
  // Many: the first few, and a count.
  for (int i = 0; i < 5; ++i) {
    log += H("Online") + H("Online") + H("Elapsed Online 00:01:00");
  }
  dir.Write("QMODEM.LOG", log);
  const std::string err = RunIn(dir.Path, {}).Err;
  EXPECT_NE(err.find("line 6: the call without a BBS name has no"), std::string::npos) << err;
  EXPECT_NE(err.find("foncal: warning: and 3 more calls with no \"Elapsed Online\" line"), std::string::npos)
      << err;
}

TEST(LogDiagnostics, ACtrlZBeforeTheEndOfTheFile) {
  TempDir dir;
  dir.Write("FCTAXES", "SAMPLE BBS,0.35,3\r\n");
  const std::string one = LogCall("SAMPLE BBS", "2400-N81", "00:26:26");
  // The first Ctrl-Z stands right after the first call, at byte one.size() + 1 counted from 1.
  // Behind it come the second call and the last Ctrl-Z, again one.size() + 1 bytes, so the message
  // holds the same number twice.
  dir.Write("joined.log", one + "\x1A" + one + "\x1A");
  dir.Write("dos.log", one + "\x1A");
  EXPECT_EQ(RunIn(dir.Path, {"joined.log"}).Err.find("foncal: warning: "), 0u);
  EXPECT_NE(RunIn(dir.Path, {"joined.log"})
                .Err.find("ends at a Ctrl-Z at byte " + std::to_string(one.size() + 1) + ", and the " +
                          std::to_string(one.size() + 1) + " bytes after it are not read"),
            std::string::npos);
  EXPECT_EQ(RunIn(dir.Path, {"dos.log"}).Err, "");  // a Ctrl-Z as the last byte is how DOS ended a file
}

TEST(LogDiagnostics, ACleanLogSaysNothing) {
  EXPECT_EQ(RunIn(kExamples, {"/C0.12,3"}).Err, "");
  // A period that has no calls brings a note, so silence here also shows that the period is taken
  // as holding some.
  EXPECT_EQ(RunIn(kExamples, {"/C0.12,3", "/F01-01-94", "/U31-01-94"}).Err, "");
}

// A report with no call in it says why, in one line: each case of the table and nothing more; and so do
// dates that are no real day, which book their calls on other days.
TEST(LogDiagnostics, AnEmptyReportSaysWhy) {
  TempDir dir;
  // These two dates are the ends of the range that the notes on an empty period quote. Both days
  // are above 12, so the order of day and month is settled.
  const std::string call = LogCall("SAMPLE BBS", "2400-N81", "00:10:00", "14-03-95") +
                           LogCall("SAMPLE BBS", "2400-N81", "00:10:00", "20-04-95");
  // Said leaves out the "foncal: " in front and the line end, which the comparison adds.
  struct Case {
    const char* What;
    std::string Log;
    std::vector<std::string> Arguments;
    std::string Said;
  };
  // A date is no real day when a field is out of range for the picture: 95-03-14 read as dd-mm-yy
  // has day 95, and 14-03-95 read as yy-mm-dd has it too. The advice depends on what the other
  // fields allow: 14 and 20 can only be days, so one picture is offered, while 95-03-04 fits two,
  // and both are named.
  const Case cases[] = {
      {"an empty log", "", {}, "note: the log is empty: it holds no line"},
      {"a log without calls",
       H("QModem started") + H("Dialing 555-0100") + H("No carrier"),
       {},
       "note: no call was found in the log's 3 lines: a call is an \"Online\" line with its \"Elapsed "
       "Online\" "
       "line after it"},
      {"the first day after the last",
       call,
       {"/F31-01-94", "/U01-01-94"},
       "note: the first day to analyse, 31-01-94 (/F), is after the last, 01-01-94 (/U): no day lies between "
       "them"},
      {"a period without calls",
       call,
       {"/F01-01-96", "/U31-01-96"},
       "note: no call lies within the period asked for (01-01-96 til 31-01-96): the log's dates run from "
       "14-03-95 til 20-04-95"},
      {"a period open at one end",
       call,
       {"/F01-05-95"},
       "note: no call lies within the period asked for (01-05-95 til ...): the log's dates run from 14-03-95 "
       "til 20-04-95"},
      {"dates that are no real day",
       LogCall("A", "2400-N81", "00:10:00", "95-03-14") + LogCall("A", "2400-N81", "00:10:00", "95-04-20"),
       {"/F01-01-95"},
       "note: 2 of the 2 dates of the log read with the picture dd-mm-yy are no real day (a month above 12, "
       "a day past the month's last, or day 0): try --date-format=yy-mm-dd"},
      {"a picture with the fields in another order",
       call,
       {"--date-format=yy-mm-dd"},
       "note: 2 of the 2 dates of the log read with the picture yy-mm-dd are no real day (a month above 12, "
       "a day past the month's last, or day 0): try --date-format=dd-mm-yy"},
      {"dates that do not tell day from month",
       LogCall("A", "2400-N81", "00:10:00", "95-03-04"),
       {"/F01-01-95"},
       "note: 1 of the 1 dates of the log read with the picture dd-mm-yy are no real day (a month above 12, "
       "a day past the month's last, or day 0): try --date-format=yy-dd-mm or --date-format=yy-mm-dd"},
  };
  for (const Case& c : cases) {
    dir.Write("QMODEM.LOG", c.Log);
    std::vector<std::string> arguments = c.Arguments;
    // No tariff file is written in this directory, and /P runs without one, so the note under test
    // is the only thing left to say.
    arguments.push_back("/P");
    const Result result = RunIn(dir.Path, arguments);
    EXPECT_EQ(result.ExitCode, 0) << c.What;
    // Dates that carry into the next month still book their calls, on the days they became.
    EXPECT_EQ(result.Out.find("Total :   0 BBS") != std::string::npos,
              c.Said.find("no real day") == std::string::npos)
        << c.What;
    // Compared whole, so a second note would fail the case as surely as a wrong one.
    EXPECT_EQ(result.Err, "foncal: " + c.Said + "\n") << c.What;
  }
}

}  // namespace

// An "Elapsed Online" line with no "Online" line since the call before (the log switched off and on with
// Alt-0 while online, or a log whose head was cut within a call): its time, which was paid for, is named
// with its line; --auto counts it as QModem's lines imply, to the board of a "Connected With" line after the
// call before, else to "Others". As the log's last line it completes a call, as ever; a call that /F cut
// is told as that.
TEST(LogFormats, AnElapsedOnlineLineWithNoOnlineLine) {
  TempDir dir;
  const std::string alone = LogLine("Connected With  : TOGGLED BBS") + LogLine("Elapsed Online 00:10:00");
  const std::string after = LogCall("LAST BBS", "2400-N81", "00:02:00");
  const std::string note =
      "foncal: note: line 7: its \"Elapsed Online\" (00:10:00) has no \"Online\" line since the call before "
      "(the log was switched off and on while online, or begins within a call): ";
  struct Case {
    const char* What;
    std::string Log;
    std::vector<std::string> Arguments;
    const char* Toggled;  // times called and time online of TOGGLED BBS
    std::string Err;
  };
  const Case cases[] = {
      {"dropped, and named",
       LogCall("FIRST BBS", "2400-N81", "00:01:00") + alone + after,
       {"/C0,0"},
       "",
       note + "its time is not counted; --auto counts it\n"},
      {"under --auto, counted",
       LogCall("FIRST BBS", "2400-N81", "00:01:00") + alone + after,
       {"/C0,0", "--auto"},
       "00:10:00     1",
       note +
           "it is counted as a call, to the BBS of a \"Connected With\" line after the call before, else to "
           "\"Others\"\n"},
      {"the log's last line completes a call",
       LogCall("FIRST BBS", "2400-N81", "00:01:00") + alone,
       {"/C0,0"},
       "00:10:00     1",
       ""},
      {"a log whose head was cut within a call",
       LogLine("Elapsed Online 00:03:00") + after,
       {"/C0,0"},
       "",
       "foncal: note: line 1: its \"Elapsed Online\" (00:03:00) has no \"Online\" line since the call before "
       "(the log was switched off and on while online, or begins within a call): its time is not counted; "
       "--auto counts it\n"},
  };
  for (const Case& c : cases) {
    dir.Write("QMODEM.LOG", c.Log);
    for (const char* threads : {"--threads=1", "--threads=3"}) {
      std::vector<std::string> arguments = c.Arguments;
      arguments.push_back(threads);
      const Result result = RunIn(dir.Path, arguments);
      EXPECT_EQ(result.ExitCode, 0) << c.What;
      EXPECT_EQ(SlotFigures(result.Out, "TOGGLED BBS"), c.Toggled) << c.What << threads;
      EXPECT_EQ(result.Err, c.Err) << c.What << threads;
    }
  }
  // /F cut the call: the note of the period says so, and this one does not.
  dir.Write("QMODEM.LOG", LogCall("DECEMBER BBS", "2400-N81", "00:10:00", "30-12-94") +
                              LogLine("Online", "31-12-94") + LogLine("Elapsed Online 00:30:00", "01-01-95") +
                              after);
  for (const char* auto_option : {"--date-format=dd-mm-yy", "--auto"}) {
    const Result cut = RunIn(dir.Path, {"/C0,0", "/F01-01-95", auto_option});
    EXPECT_EQ(cut.Err,
              "foncal: note: line 7: the call that ends there went online before the first day of the period "
              "(01-01-95), and is not counted\n")
        << auto_option;
  }
}

// QModem's time online is a difference of times of day: a call of more than a day is logged short of its
// whole days, and a clock moved while online (summer time) puts an hour in or out, or its end before its
// start. The lines' own dates and times tell; standard error names the call, and --auto charges a wrapped
// call the span its lines show. A call across midnight as its text says is no news.
TEST(LogFormats, ATimeOnlineThatTheLinesBelie) {
  TempDir dir;
  const auto line = [](const std::string& time, const std::string& date, const std::string& text) {
    return time + "  " + date + "  " + text + "\r\n";
  };
  const auto call = [&](const std::string& from, const std::string& from_date, const std::string& to,
                        const std::string& to_date, const std::string& elapsed) {
    return line(from, from_date, "Connected With  : NIGHT OWL BBS") + line(from, from_date, "Online") +
           line(to, to_date, "Elapsed Online " + elapsed);
  };
  struct Case {
    const char* What;
    std::string Log;
    std::vector<std::string> Arguments;
    const char* Figures;  // times called and time online of NIGHT OWL BBS
    std::string Err;
  };
  const std::string wrapped =
      "foncal: note: line 3: the call to \"NIGHT OWL BBS\" from line 2 says \"Elapsed Online 02:03:10\", but "
      "its lines span 26:03:10: QModem's time online wraps at a day";
  const Case cases[] = {
      {"a call of more than a day",
       call("20:00:00", "14-03-95", "22:03:10", "15-03-95", "02:03:10"),
       {},
       "02:03:10     1",
       wrapped + "; --auto charges the span\n"},
      {"charged its span under --auto",
       call("20:00:00", "14-03-95", "22:03:10", "15-03-95", "02:03:10"),
       {"--auto"},
       "26:03:10     1",
       wrapped + ", and the span is charged\n"},
      {"summer time ended during it",
       call("02:50:00", "27-10-96", "02:30:00", "27-10-96", "23:40:00"),
       {},
       "23:40:00     1",
       "foncal: note: line 3: the call to \"NIGHT OWL BBS\" from line 2 says \"Elapsed Online 23:40:00\", "
       "but "
       "its lines span -00:20:00: the clock was moved while it was online (summer time?); its figures are "
       "the "
       "log's\n"},
      {"summer time began during it",
       call("01:50:00", "31-03-96", "03:30:00", "31-03-96", "00:40:00"),
       {},
       "00:40:00     1",
       "foncal: note: line 3: the call to \"NIGHT OWL BBS\" from line 2 says \"Elapsed Online 00:40:00\", "
       "but "
       "its lines span 01:40:00: the clock was moved while it was online (summer time?); its figures are the "
       "log's\n"},
      {"the clock set back during it, its text the timer's",
       call("02:10:00", "27-10-96", "02:50:00", "27-10-96", "01:40:00"),
       {},
       "01:40:00     1",
       "foncal: note: line 3: the call to \"NIGHT OWL BBS\" from line 2 says \"Elapsed Online 01:40:00\", "
       "but "
       "its lines span 00:40:00: the clock was moved while it was online (summer time?); its figures are the "
       "log's\n"},
      {"across midnight as its text says",
       call("23:50:00", "14-03-95", "00:10:02", "15-03-95", "00:20:00"),
       {},
       "00:20:00     1",
       ""},
  };
  for (const Case& c : cases) {
    dir.Write("QMODEM.LOG", c.Log);
    std::vector<std::string> arguments = c.Arguments;
    arguments.push_back("/C0,0");
    const Result result = RunIn(dir.Path, arguments);
    EXPECT_EQ(result.ExitCode, 0) << c.What;
    EXPECT_EQ(SlotFigures(result.Out, "NIGHT OWL BBS"), c.Figures) << c.What;
    EXPECT_EQ(result.Err, c.Err) << c.What;
  }
}

}  // namespace foncal::testing_support
