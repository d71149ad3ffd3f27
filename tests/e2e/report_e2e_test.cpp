// The whole program on fixture logs: the report, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace foncal::testing_support {
namespace {

// Builds small logs and tariff files in a temporary directory, or takes the shipped sample, runs
// the program and checks what it prints. Most expected reports are written out in full around this
// heading line, so a change of one column or one rounding shows up. The tests of sorting and of
// large logs instead read the costs back from the report or compare two runs with each other. The
// log and report helpers for the histogram belong together: the totals in one follow from the
// calls in the other.
const std::string kHeader = " BBS Name                     Cust      Online    Times Unit.    Cust/Unit";

// 100 calls: 40 at 2400, 50 at 9600, 1 at 19200 and 9 at 38400 bps, 3 minutes each, all to one BBS.
std::string HistogramLog() {
  std::string log;
  // The counts add up to 100, so each count is also its percentage. The hundredth call, the last
  // one at 38400, carries the date that ends the period; other counts need the 100 in the loop
  // changed with them.
  const std::pair<const char*, int> speeds[] = {
      {"2400-N81", 40}, {"9600-N81", 50}, {"19200-N81", 1}, {"38400-N81", 9}};
  int call = 0;
  for (const auto& [speed, count] : speeds) {
    for (int i = 0; i < count; ++i) {
      log += LogCall("Night Owl BBS", speed, "00:03:00", ++call == 100 ? "31-12-93" : "01-12-93");
    }
  }
  return log;
}

// 100 calls of 3 minutes make 5 hours, and each fills one 3-minute unit: 100 units at 0.35 cost
// 35.00. The runs differ just in the rule character and in the histogram, which is empty when /V
// leaves it out.
std::string HistogramReport(char rule, const std::string& histogram) {
  const std::string rule_line(79, rule);
  return Banner() +
         Crlf({"", "Period : From 01-12-93 til 31-12-93", "", kHeader, rule_line,
               "Night Owl BBS                  35.00   05:00:00   100   100   ( 0.35/ 3.00 Min)", rule_line,
               "Total :   1 BBS                35.00   05:00:00   100   100", ""}) +
         histogram;
}

TEST(Report, TheSpeedHistogramInAsciiAndInIbmCharacters) {
  TempDir dir;
  dir.Write("QMODEM.LOG", HistogramLog());
  dir.Write("FCTAXES", "NIGHT OWL BBS,0.35,3\r\n");

  // The largest count gets a bar of 41 characters and the others their share, rounded down: 40 of
  // 50 gives 32.8, so 32, and 9 gives 7. A single call gives 0.82, so its row has no bar and shows
  // the end mark alone.
  const Result ascii = RunIn(dir.Path, {"/N"});
  EXPECT_EQ(ascii.ExitCode, 0);
  EXPECT_EQ(
      ascii.Out,
      HistogramReport('-', Crlf({
                               "   2400 Bauds :    40 ( 40%) |********************************:",
                               "   9600 Bauds :    50 ( 50%) |#########################################:",
                               "  19200 Bauds :     1 (  1%) |:",
                               "  38400 Bauds :     9 (  9%) |*******:",
                               "",
                           })));

  // Without /N the report is drawn in the bytes of the IBM character set, with the same bar
  // lengths. The fill goes by the row and not by the speed, so the first and fourth rows share
  // one.
  const Result ibm = RunIn(dir.Path, {});
  EXPECT_EQ(ibm.ExitCode, 0);
  EXPECT_EQ(ibm.Out, HistogramReport(
                         '\xC4', Crlf({
                                     "   2400 Bauds :    40 ( 40%) \xB3" + std::string(32, '\xB0') + "\xDB",
                                     "   9600 Bauds :    50 ( 50%) \xB3" + std::string(41, '\xB2') + "\xDB",
                                     "  19200 Bauds :     1 (  1%) \xB3\xDB",
                                     "  38400 Bauds :     9 (  9%) \xB3" + std::string(7, '\xB0') + "\xDB",
                                     "",
                                 })));

  const Result costs_only = RunIn(dir.Path, {"/V"});
  EXPECT_EQ(costs_only.Out, HistogramReport('\xC4', ""));
}

// Named BBSes, a call without a name, one in host mode, one priced by /C, one cut off by the end of the log,
// sorted by units, descending.
TEST(Report, AFullRunSortedByUnits) {
  TempDir dir;
  // The call from Visitor is booked to HOST MODE, as the host session starts before it ends. The
  // call at 14400 has no name and goes to Others, and its speed is counted under N/D. Lost has no
  // Elapsed line, so it adds no call, time or speed, yet its date still ends the period, as the
  // QModem line starts it.
  dir.Write(
      "calls.log",
      LogLine("QModem started", "01-12-93") + LogCall("Night Owl BBS", "2400-N81", "00:26:26", "02-12-93") +
          LogCall("Harbour Lights", "9600-N81", "00:12:00", "05-12-93") +
          LogCall("Night Owl BBS", "9600-N81", "00:03:00", "07-12-93") +
          LogLine("++ Comm Speed   : 14400-N81", "09-12-93") + LogLine("Online", "09-12-93") +
          LogLine("Elapsed Online 00:01:00", "09-12-93") + LogLine("Connected With  : Visitor", "10-12-93") +
          LogLine("++ Comm Speed   : 2400-N81", "10-12-93") + LogLine("Online", "10-12-93") +
          LogLine("********** HOST STARTED **********", "10-12-93") +
          "11:15:02  10-12-93  Elapsed Online 01:00:00\r\n" +  // an hour after its "Online" line
          LogCall("Far Away", "19200-N81", "00:02:30", "12-12-93") +
          LogLine("Connected With  : Lost", "13-12-93") + LogLine("++ Comm Speed   : 38400-N81", "13-12-93") +
          LogLine("Online", "13-12-93"));
  // Begun periods count in full: 26:26 is 9 periods of 3 minutes and 3:00 is 1, so Night Owl BBS
  // has 10 units and costs 3.50. Harbour Lights begins 3 periods of 5 minutes, which cost 3 times
  // 1.20, or 3.60, and count 2 units each, so 6. Names match in any case, and the report keeps the
  // log's spelling.
  dir.Write(
      "tariffs.txt",
      "; foncal test tariffs\r\nNIGHT OWL BBS,0.35,3\r\nHARBOUR LIGHTS,1.20,5,2\r\nHOST MODE,0.10,10\r\n");

  // Far Away and Others have no entry in the tariff file, so /C prices them: 2:30 begins 3
  // one-minute units at 0.20, which is 0.60. The lower-case -n works as /N does.
  const Result result = RunIn(dir.Path, {"calls.log", "/Ptariffs.txt", "/C0.20,1", "/SU-", "-n"});
  EXPECT_EQ(result.ExitCode, 0);
  const std::string rule(79, '-');
  EXPECT_EQ(result.Out,
            Banner() + Crlf({
                           "",
                           "Period : From 01-12-93 til 13-12-93",
                           "",
                           kHeader,
                           rule,
                           "Night Owl BBS                   3.50   00:29:26     2    10   ( 0.35/ 3.00 Min)",
                           "Harbour Lights                  3.60   00:12:00     1     6   ( 1.20/ 5.00 Min)",
                           "HOST MODE                       0.60   01:00:00     1     6   ( 0.10/10.00 Min)",
                           "Far Away                        0.60   00:02:30     1     3   ( 0.20/ 1.00 Min)",
                           "Others                          0.20   00:01:00     1     1   ( 0.20/ 1.00 Min)",
                           rule,
                           "Total :   5 BBS                 8.50   01:44:56     6    26",
                           "",
                           "    N/D Bauds :     1 ( 16%) |********************:",
                           "   2400 Bauds :     2 ( 33%) |#########################################:",
                           "   9600 Bauds :     2 ( 33%) |@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@:",
                           "  19200 Bauds :     1 ( 16%) |********************:",
                           "",
                       }));
  EXPECT_EQ(result.Err, "");
}

TEST(Report, ThePeriodOptionsFilterTheCalls) {
  TempDir dir;
  // One call lies before the period, one on its day and one after it. With /F and /U on the same
  // day the middle call must stay, so both bounds are inclusive.
  dir.Write("QMODEM.LOG", LogCall("A", "2400-N81", "00:01:00", "01-01-94") +
                              LogCall("B", "2400-N81", "00:01:00", "15-01-94") +
                              LogCall("C", "2400-N81", "00:01:00", "01-02-94"));
  const Result result = RunIn(dir.Path, {"/F15-01-94", "/U15-01-94", "/V", "/N"});
  EXPECT_EQ(
      result.Out,
      Banner() +
          Crlf({"", "Period : From 15-01-94 til 15-01-94", "", kHeader, std::string(79, '-'),
                "B                               0.00   00:01:00     1     0   ( 0.00/ 0.00 Min)",
                std::string(79, '-'), "Total :   1 BBS                 0.00   00:01:00     1     0", ""}));
}

// The sample in examples/ gives the report that examples/REPORT.TXT holds and the README shows.
TEST(Report, TheShippedSample) {
  const std::string examples = FONCAL_SOURCE_DIR "/examples";
  // Binary mode keeps the CR LF line ends and the drawing bytes as they are. If the file does not
  // open, the expected text is empty and the comparison below fails.
  std::ifstream in(examples + "/REPORT.TXT", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Result result = RunIn(examples, {"/C0.12,3"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Out, expected);
}

// --sort=cost: the lines of the table in the order of what they cost, the one a bill is read in; with - the
// dearest first.
TEST(Report, TheSampleSortedByCost) {
  const std::string examples = FONCAL_SOURCE_DIR "/examples";
  for (const bool descending : {false, true}) {
    const Result result = RunIn(examples, {"/C0.12,3", descending ? "--sort=cost-" : "--sort=cost"});
    EXPECT_EQ(result.ExitCode, 0);
    std::vector<double> costs;
    std::istringstream lines(result.Out);
    for (std::string line; std::getline(lines, line);) {
      // A BBS line: its tariff at its end; its cost the last figure of its first 36 columns.
      if (line.find("Min)") != std::string::npos && !line.starts_with("Total")) {
        // The cost ends at column 36, and names may hold spaces, so the figure is what follows the
        // last space of these columns: a line that begins "Night Owl BBS" and has 3.91 there gives
        // 3.91.
        const std::string head = line.substr(0, 36);
        costs.push_back(std::stod(head.substr(head.find_last_of(' ') + 1)));
      }
    }
    // Stops the test if the filter above missed or added a line, and makes sure that front() and
    // back() below have elements to return.
    ASSERT_EQ(costs.size(), 8u) << result.Out;
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    if (descending) {
      std::reverse(sorted.begin(), sorted.end());
    }
    EXPECT_EQ(costs, sorted);
    // If all the costs were equal, any order would pass in both directions; this shows that the
    // sample can tell them apart.
    EXPECT_NE(costs.front(), costs.back());
  }
}

// A log of several MiB is read ahead on a reader thread; the same bytes from standard input are read on the
// one thread. Both give the same report, and a Ctrl-Z deep in the file ends it in both.
TEST(Report, ALargeLogReadAheadGivesTheReportOfTheSameBytesReadOnOneThread) {
  std::string log;
  const char* names[] = {"Night Owl BBS", "The Keep", "Harbour Lights"};
  const char* speeds[] = {"2400-N81", "9600-N81", "38400-N81"};
  for (int call = 0; log.size() < 3 * 1024 * 1024; ++call) {
    log += LogCall(names[call % 3], speeds[call % 3 == 1 ? 0 : call % 3],
                   "00:0" + std::to_string(call % 10) + ":30", call < 20000 ? "01-12-93" : "02-12-93");
  }
  for (const bool ctrl_z : {false, true}) {
    TempDir dir;
    // The Ctrl-Z follows 17 bytes past 2 MiB, so it does not fall on a round block size. A whole
    // copy of the log comes after it, and reading on would add many calls to the totals.
    dir.Write("QMODEM.LOG", ctrl_z ? log.substr(0, 2 * 1024 * 1024 + 17) + "\x1A" + log : log);
    dir.Write("FCTAXES", "NIGHT OWL BBS,0.35,3\r\nTHE KEEP,0.2,1\r\n");
    const Result ahead = RunIn(dir.Path, {"QMODEM.LOG"});
    // The same file is given as standard input, so the two runs differ in how the bytes are read
    // and not in the bytes.
    const Result one_thread = RunIn(dir.Path, {"-"}, FONCAL_PROGRAM, "", dir.File("QMODEM.LOG"));
    EXPECT_EQ(ahead.ExitCode, 0) << ahead.Err;
    // Two reports that are equal because both lack the calls would pass the comparison below, so a
    // known name is looked for first.
    EXPECT_NE(ahead.Out.find("Night Owl BBS"), std::string::npos);
    EXPECT_EQ(ahead.Out, one_thread.Out);
  }
}

}  // namespace
}  // namespace foncal::testing_support
