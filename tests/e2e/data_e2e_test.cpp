// The figures as data: the cost table as CSV, the whole report as JSON, and the list of calls.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/data_parsers.h"
#include "support/fixture.h"
#include "support/qmodem_log.h"

namespace foncal::testing_support {
namespace {

const std::string kExamples = FONCAL_SOURCE_DIR "/examples";

TEST(DataOutput, TheSampleGivesTheGoldenFiles) {
  const std::pair<const char*, const char*> cases[] = {
      {"--csv", "REPORT.CSV"}, {"--json", "REPORT.JSON"}, {"--calls", "CALLS.CSV"}};
  for (const auto& [option, golden] : cases) {
    const Result result = RunIn(kExamples, {option, "/C0.12,3"});
    EXPECT_EQ(result.ExitCode, 0) << option;
    EXPECT_EQ(result.Out, ReadAll(kExamples + "/" + golden)) << option;
    EXPECT_EQ(result.Err, "") << option;
  }
  // The last of the three wins.
  EXPECT_EQ(RunIn(kExamples, {"--json", "--calls", "/C0.12,3", "--csv"}).Out,
            ReadAll(kExamples + "/REPORT.CSV"));
}

// Without /C the default tariff is no price for no period, one unit a charge: the boards the tariff file
// does not name cost nothing, and no figure of theirs is NaN or a division by zero.
TEST(DataOutput, WithoutCTheDefaultTariffIsFreeWithOneUnitPerCharge) {
  const Result result = RunIn(kExamples, {"--csv"});
  EXPECT_EQ(result.ExitCode, 0);
  const std::size_t others = result.Out.find("\"Others\"");
  ASSERT_NE(others, std::string::npos) << result.Out;
  EXPECT_EQ(result.Out.substr(others, result.Out.find("\r\n", others) - others),
            "\"Others\",0.00,\"00:24:08\",1448,1,0,0.00,0.00,1");
}

// A BBS line of the report: name, cost, time online, times called and units, as the report prints them.
struct ReportLine {
  std::string Name, Cost, Online, Times, Units;
};

std::vector<ReportLine> ReportLines(const std::string& report) {
  std::vector<ReportLine> lines;
  bool in_table = false;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    const std::string line = report.substr(at, end - at);
    at = end + 2;
    if (line.size() == 79 && line.find_first_not_of('\xC4') == std::string::npos) {
      if (in_table) {
        break;
      }
      in_table = true;
      continue;
    }
    if (in_table) {
      const auto field = [&](std::size_t from, std::size_t to) {
        std::string text = line.substr(from - 1, to - from + 1);
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
      };
      lines.push_back({field(1, 26), field(28, 36), field(40, 47), field(49, 53), field(55, 59)});
    }
  }
  return lines;
}

TEST(DataOutput, TheDataAgreeWithTheReport) {
  const std::vector<ReportLine> report = ReportLines(RunIn(kExamples, {"/C0.12,3", "/SU-"}).Out);
  ASSERT_EQ(report.size(), 8u);

  const auto table = ParseCsv(RunIn(kExamples, {"/C0.12,3", "/SU-", "--csv"}).Out);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), report.size() + 1);
  EXPECT_EQ((*table)[0], (std::vector<std::string>{"bbs", "cost", "online", "seconds", "times_called",
                                                   "units", "price", "minutes", "units_per_charge"}));
  const auto json = ParseJson(RunIn(kExamples, {"/C0.12,3", "/SU-", "--json"}).Out);
  ASSERT_TRUE(json);
  const JsonValue& rows = (*json)["bbs"];
  ASSERT_EQ(rows.Items.size(), report.size());
  for (std::size_t i = 0; i < report.size(); ++i) {
    const std::vector<std::string>& csv = (*table)[i + 1];
    EXPECT_EQ(csv[0], report[i].Name);
    EXPECT_EQ(csv[1], report[i].Cost);
    EXPECT_EQ(csv[2], report[i].Online);
    EXPECT_EQ(csv[4], report[i].Times);
    EXPECT_EQ(csv[5], report[i].Units);
    EXPECT_EQ(rows[i]["bbs"].Text, csv[0]);
    EXPECT_EQ(rows[i]["cost"].Text, csv[1]);
    EXPECT_EQ(rows[i]["online"].Text, csv[2]);
    EXPECT_EQ(rows[i]["seconds"].Text, csv[3]);
    EXPECT_EQ(rows[i]["units"].Text, csv[5]);
  }
  EXPECT_EQ((*json)["total"]["cost"].Text, "129.85");
  EXPECT_EQ((*json)["total"]["units"].Text, "623");
  EXPECT_EQ((*json)["period"]["from"].Text, "1994-01-01");
  // Every speed seen, by its text, in the order of their numbers: 14400 too, which the histogram has as N/D.
  EXPECT_EQ((*json)["speeds"].Items.size(), 6u);
  EXPECT_EQ((*json)["speeds"][1]["speed"].Text, "2400");
  EXPECT_EQ((*json)["speeds"][1]["percent"].Text, "33");
  EXPECT_EQ((*json)["speeds"][3]["speed"].Text, "14400");
  EXPECT_EQ((*json)["speeds"][3]["calls"].Text, "5");

  // /V leaves the speeds out; a log with no dated line has no period.
  const auto costs_only = ParseJson(RunIn(kExamples, {"/C0.12,3", "/V", "--json"}).Out);
  ASSERT_TRUE(costs_only);
  EXPECT_EQ(costs_only->Members.count("speeds"), 0u);
  TempDir empty;
  empty.Write("QMODEM.LOG", "");
  const auto nothing = ParseJson(RunIn(empty.Path, {"/P", "--json"}).Out);
  ASSERT_TRUE(nothing);
  EXPECT_EQ((*nothing)["period"].Type, JsonValue::Kind::Null);
  EXPECT_EQ((*nothing)["bbs"].Items.size(), 0u);
}

TEST(DataOutput, TheCallsAddUpToTheTable) {
  const auto calls = ParseCsv(RunIn(kExamples, {"/C0.12,3", "--calls"}).Out);
  const auto table = ParseCsv(RunIn(kExamples, {"/C0.12,3", "--csv"}).Out);
  ASSERT_TRUE(calls && table);
  std::map<std::string, std::pair<long, long>> sums;  // seconds and units per BBS
  for (std::size_t i = 1; i < calls->size(); ++i) {
    const auto& row = (*calls)[i];
    ASSERT_EQ(row.size(), 9u);
    sums[row[2]].first += std::stol(row[5]);
    sums[row[2]].second += std::stol(row[7]);
  }
  ASSERT_EQ(sums.size(), table->size() - 1);
  long calls_in_table = 0;
  for (std::size_t i = 1; i < table->size(); ++i) {
    const auto& row = (*table)[i];
    EXPECT_EQ(sums[row[0]].first, std::stol(row[3])) << row[0];
    EXPECT_EQ(sums[row[0]].second, std::stol(row[5])) << row[0];
    calls_in_table += std::stol(row[4]);
  }
  EXPECT_EQ(static_cast<long>(calls->size()) - 1, calls_in_table);
}

// A log of more boards than the table has slots: both data outputs hold its 200 booked slots, the names
// past the last slot in "Others", and nothing from beyond the table.
TEST(DataOutput, AFullTable) {
  TempDir dir;
  std::string log;
  for (int i = 0; i < 205; ++i) {
    log += LogCall("BBS " + std::to_string(i), "2400-N81", "00:01:00");
  }
  dir.Write("QMODEM.LOG", log);
  const auto table = ParseCsv(RunIn(dir.Path, {"/C1,1", "--csv"}).Out);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), 201u);  // the header, "Others" and 199 boards; HOST MODE was never called
  EXPECT_EQ((*table)[1][0], "Others");
  EXPECT_EQ((*table)[1][4], "6");
  EXPECT_EQ(table->back()[0], "BBS 198");
  const auto json = ParseJson(RunIn(dir.Path, {"/C1,1", "--json"}).Out);
  ASSERT_TRUE(json);
  const JsonValue& rows = (*json)["bbs"];
  ASSERT_EQ(rows.Items.size(), 200u);
  EXPECT_EQ(rows[0]["bbs"].Text, "Others");
  EXPECT_EQ(rows[199]["bbs"].Text, "BBS 198");
  EXPECT_EQ((*json)["total"]["times_called"].Text, "205");
}

// A year of calls to a few boards, some months without any: the month table, its CSV and its JSON all add
// up to the cost table, BBS by BBS and in all.
TEST(DataOutput, TheMonthsAddUpToTheTable) {
  TempDir dir;
  dir.Write("FCTAXES", "EXEC-PC,0.48,1,2\r\nNIGHT OWL BBS,0.12,3\r\n");
  std::string log;
  const char* names[] = {"EXEC-PC", "NIGHT OWL BBS", "CHANNEL 1", ""};
  for (int month = 1; month <= 12; ++month) {
    if (month == 4 || month == 9) {
      continue;
    }
    for (int day = 1; day <= 28; day += 3 + month % 4) {
      const std::string date = std::string(day < 10 ? "0" : "") + std::to_string(day) + "-" +
                               (month < 10 ? "0" : "") + std::to_string(month) + "-95";
      const std::string elapsed =
          "00:" + std::to_string(10 + (day * month) % 50) + ":" + std::to_string(10 + (day + month) % 50);
      log += LogCall(names[(day + month) % 4], "2400-N81", elapsed, date);
    }
  }
  dir.Write("QMODEM.LOG", log);
  const std::vector<std::string> options = {"/C0.12,3"};
  const auto table = ParseCsv(RunIn(dir.Path, {"/C0.12,3", "--csv"}).Out);
  const auto months = ParseCsv(RunIn(dir.Path, {"/C0.12,3", "--csv", "--monthly"}).Out);
  ASSERT_TRUE(table && months);
  ASSERT_EQ((*months)[0],
            (std::vector<std::string>{"month", "bbs", "cost", "online", "seconds", "times_called", "units"}));
  const auto cents = [](const std::string& cost) { return std::lround(std::stod(cost) * 100); };
  std::map<std::string, std::array<long, 4>> sums;  // cents, seconds, times called, units per BBS
  std::set<std::string> month_names;
  for (std::size_t i = 1; i < months->size(); ++i) {
    const auto& row = (*months)[i];
    month_names.insert(row[0]);
    auto& sum = sums[row[1]];
    sum[0] += cents(row[2]);
    sum[1] += std::stol(row[4]);
    sum[2] += std::stol(row[5]);
    sum[3] += std::stol(row[6]);
  }
  EXPECT_EQ(month_names.size(), 10u);
  EXPECT_EQ(*month_names.begin(), "1995-01");
  ASSERT_EQ(sums.size(), table->size() - 1);
  for (std::size_t i = 1; i < table->size(); ++i) {
    const auto& row = (*table)[i];
    EXPECT_EQ(sums[row[0]],
              (std::array<long, 4>{cents(row[1]), std::stol(row[3]), std::stol(row[4]), std::stol(row[5])}))
        << row[0];
  }
  // The JSON: the months add up to the total, and each month's rows to the month.
  const auto json = ParseJson(RunIn(dir.Path, {"/C0.12,3", "--json", "--monthly"}).Out);
  ASSERT_TRUE(json);
  long month_cents = 0;
  for (const JsonValue& month : (*json)["months"].Items) {
    long row_cents = 0;
    for (const JsonValue& row : month["bbs"].Items) {
      row_cents += cents(row["cost"].Text);
    }
    EXPECT_EQ(row_cents, cents(month["cost"].Text)) << month["month"].Text;
    month_cents += cents(month["cost"].Text);
  }
  EXPECT_EQ(month_cents, cents((*json)["total"]["cost"].Text));
  // The report: the month table's total line is the cost table's.
  const std::string report = RunIn(dir.Path, {"/C0.12,3", "--monthly", "/V"}).Out;
  const std::size_t total = report.find("Total :");
  const std::size_t month_total = report.find("Total :", total + 1);
  ASSERT_NE(month_total, std::string::npos) << report;
  EXPECT_EQ(report.substr(month_total + 27, 33), report.substr(total + 27, 33));
  EXPECT_NE(report.find(" Months "), std::string::npos);
  // The period applies first: a month asked for is the only one.
  const auto march =
      ParseCsv(RunIn(dir.Path, {"/C0.12,3", "--csv", "--monthly", "/F01-03-95", "/U31-03-95"}).Out);
  ASSERT_TRUE(march && march->size() > 1);
  for (std::size_t i = 1; i < march->size(); ++i) {
    EXPECT_EQ((*march)[i][0], "1995-03");
  }
}

// The month table of the sample report, as the report draws it.
TEST(DataOutput, TheSampleMonthTable) {
  const Result result = RunIn(kExamples, {"/C0.12,3", "--monthly", "/N", "/V"});
  EXPECT_EQ(result.ExitCode, 0);
  const std::string rule(79, '-');
  EXPECT_NE(result.Out.find("\r\n Month                        Cust      Online    Times Unit.\r\n" + rule +
                            "\r\n01-94                         129.85   11:44:11    30   623\r\n" + rule +
                            "\r\nTotal :   1 Months            129.85   11:44:11    30   623\r\n"),
            std::string::npos)
      << result.Out;
  // Without --monthly the report is as it was.
  EXPECT_EQ(RunIn(kExamples, {"/C0.12,3"}).Out, ReadAll(kExamples + "/REPORT.TXT"));
}

// The page: the data output's rules (no banner, UTF-8, a failure leaves it empty), a name as text.
TEST(DataOutput, TheWebPage) {
  const Result page = RunIn(kExamples, {"/C0.12,3", "--html"});
  EXPECT_EQ(page.ExitCode, 0);
  EXPECT_EQ(page.Out.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_NE(page.Out.find("<td class=\"n\">129.85</td>"), std::string::npos);
  EXPECT_NE(page.Out.find("<p id=\"period\">Period: from 01-01-94 til 31-01-94</p>"), std::string::npos);
  EXPECT_EQ(page.Err, "");
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("<script>alert(1)</script>\x82", "2400-N81", "00:03:00"));
  const Result hostile = RunIn(dir.Path, {"/C0.12,3", "--html"});
  EXPECT_EQ(hostile.Out.find("<script"), std::string::npos);
  EXPECT_NE(hostile.Out.find("&lt;script&gt;alert(1)&lt;/script&gt;\xC3\xA9"), std::string::npos);
  const Result failed = RunIn(dir.Path, {"/Cx", "--html"});
  EXPECT_EQ(failed.ExitCode, 1);
  EXPECT_EQ(failed.Out, "");
}

// A log of QModem's transfer lines: a Zmodem batch download, a Ymodem upload within a host session,
// transfer lines outside any call, and a call the log cuts off with a file in it.
std::string TransfersLog() {
  QModemLog log;
  log.Plain = true;
  const auto call = [&](const std::vector<std::pair<std::string, int>>& lines) {
    log.Write("Connected With  : SAMPLE BBS");
    log.Write("++ Phone Number : 555-0100");
    log.Write("++ Comm Speed   : 14400-8-N-1");
    log.Wait(1);
    log.Write("Online Timer Started");
    int online = 0;
    for (const auto& [text, wait] : lines) {
      log.Wait(wait);
      online += wait;
      log.Write(text);
    }
    return online;
  };
  const int first = call({{"Download Protocol : Zmodem", 60},
                          {"++ File C:\\QM\\DL\\NEWS.ZIP", 5},
                          {"++ Chars Per Second    : 1650", 100},
                          {"++ Effective Percent   : 68.8", 0},
                          {"++ File C:\\QM\\DL\\DOOR.ZIP", 0},
                          {"++ Chars Per Second    : 1601", 50},
                          {"++ Effective Percent   : 66.7", 0}});
  log.Wait(30);
  log.Write("Elapsed Online " + WriteTime("hh:mm:ss", first + 30));
  log.Write("++ File C:\\QM\\DL\\STRAY.ZIP");  // between calls: no file of a call
  log.Wait(3600);
  log.HostStarted();
  log.Write("Online Timer Started");
  log.Wait(20);
  log.Write("@HOST CALLER > JOHN DOE");
  log.Write("++ Protocol : Ymodem");
  log.Wait(10);
  log.Write("++ File C:\\QM\\UP\\REPLY.REP");
  log.Wait(30);
  log.Write("++ Upload Cancelled.");
  log.Wait(10);
  log.Write("Elapsed Online " + WriteTime("hh:mm:ss", 70));
  log.HostEnded();
  call({{"Download File C:\\QM\\DL\\CUT.ZIP", 10}, {"++ Protocol : Xmodem", 0}});  // cut off by the log's end
  return log.Bytes;
}

TEST(DataOutput, TheFilesOfEachCall) {
  TempDir dir;
  dir.Write("QMODEM.LOG", TransfersLog());
  const Result files = RunIn(dir.Path, {"/P", "--host-sessions", "--files"});
  EXPECT_EQ(files.ExitCode, 0);
  EXPECT_EQ(files.Out, Crlf({"date,time,bbs,direction,protocol,file,cps,effective,outcome",
                             "\"1994-12-03\",\"20:01:06\",\"SAMPLE BBS\",\"download\",\"Zmodem\","
                             "\"C:\\QM\\DL\\NEWS.ZIP\",1650,68.8,\"done\"",
                             "\"1994-12-03\",\"20:02:46\",\"SAMPLE BBS\",\"download\",\"Zmodem\","
                             "\"C:\\QM\\DL\\DOOR.ZIP\",1601,66.7,\"unknown\"",
                             "\"1994-12-03\",\"21:04:36\",\"HOST MODE\",\"upload\",\"Ymodem\","
                             "\"C:\\QM\\UP\\REPLY.REP\",,,\"cancelled\""}));

  // The JSON: the same files, and each board's counts.
  const auto json = ParseJson(RunIn(dir.Path, {"/P", "--host-sessions", "--json"}).Out);
  ASSERT_TRUE(json);
  ASSERT_EQ((*json)["files"].Items.size(), 3u);
  EXPECT_EQ((*json)["files"][1]["file"].Text, "C:\\QM\\DL\\DOOR.ZIP");
  EXPECT_EQ((*json)["files"][2]["cps"].Type, JsonValue::Kind::Null);
  EXPECT_EQ((*json)["files"][2]["bbs"].Text, "HOST MODE");
  const auto& host = (*json)["bbs"][0];
  EXPECT_EQ(host["bbs"].Text, "HOST MODE");
  EXPECT_EQ(host["files_up"].Text, "1");
  EXPECT_EQ(host["mean_cps"].Type, JsonValue::Kind::Null);
  const auto& sample = (*json)["bbs"][1];
  EXPECT_EQ(sample["bbs"].Text, "SAMPLE BBS");
  EXPECT_EQ(sample["files_down"].Text, "2");
  EXPECT_EQ(sample["files_up"].Text, "0");
  EXPECT_EQ(sample["mean_cps"].Text, "1625");

  // The report itself does not change with the transfer lines.
  std::string without;
  for (std::size_t at = 0, end; at < TransfersLog().size(); at = end + 2) {
    end = TransfersLog().find("\r\n", at);
    const std::string line = TransfersLog().substr(at, end - at);
    const bool transfer =
        line.find("++ File") != std::string::npos || line.find("Protocol") != std::string::npos ||
        line.find("Per") != std::string::npos || line.find("Cancelled") != std::string::npos ||
        line.find("Download File") != std::string::npos;
    without += transfer ? "" : line + "\r\n";
  }
  dir.Write("plain.log", without);
  EXPECT_EQ(RunIn(dir.Path, {"/P"}).Out, RunIn(dir.Path, {"/P", "plain.log"}).Out);
}

// The time online by hour: the table's lines, the JSON's grid and the cost table's total agree.
TEST(DataOutput, TheHoursSumToTheTimeOnline) {
  QModemLog log;
  log.Plain = true;
  log.Seconds = 23 * 3600 + 30 * 60 - 1;                           // online at 23:30:00
  log.DialOut("NIGHT OWL BBS", "555-0142", "2400-N81", 2 * 3600);  // 23:30 to 01:30
  log.On(std::chrono::year{1994} / 12 / 5, 10 * 3600);
  log.DialOut("EXEC-PC", "555-0143", "9600-N81", 600);
  log.Write("Connected With  : UNDATED");
  log.Bytes += "10:15:00  99-99-99  Online Timer Started\r\n";  // no day of the calendar
  log.Bytes += "10:20:00  99-99-99  Elapsed Online 00:05:00\r\n";
  TempDir dir;
  dir.Write("QMODEM.LOG", log.Bytes);
  const Result report = RunIn(dir.Path, {"/P", "--hours", "/V"});
  EXPECT_NE(report.Out.find("  23-24 Hours :  00:30:00 ( 22%) "), std::string::npos) << report.Out;
  EXPECT_NE(report.Out.find("  00-01 Hours :  01:00:00 ( 44%) "), std::string::npos);
  EXPECT_NE(report.Out.find("  01-02 Hours :  00:30:00 ( 22%) "), std::string::npos);
  EXPECT_NE(report.Out.find("  10-11 Hours :  00:10:00 (  7%) "), std::string::npos);
  EXPECT_NE(report.Out.find("  N/D   Hours :  00:05:00 (  3%) "), std::string::npos);
  EXPECT_NE(report.Out.find("Total :   3 BBS                 0.00   02:15:00     3"), std::string::npos);

  const auto json = ParseJson(RunIn(dir.Path, {"/P", "--json"}).Out);
  ASSERT_TRUE(json);
  std::uint64_t seconds = std::stoull((*json)["hours"]["unknown"]["seconds"].Text);
  for (const auto& day : (*json)["hours"]["weekdays"].Items) {
    for (const auto& hour : day["seconds"].Items) {
      seconds += std::stoull(hour.Text);
    }
  }
  EXPECT_EQ(std::to_string(seconds), (*json)["total"]["seconds"].Text);
  EXPECT_EQ((*json)["hours"]["weekdays"][5]["weekday"].Text, "Saturday");  // 3 December 1994
  EXPECT_EQ((*json)["hours"]["weekdays"][5]["seconds"][23].Text, "1800");
  EXPECT_EQ((*json)["hours"]["weekdays"][6]["seconds"][0].Text, "3600");  // on into Sunday
}

// The list of calls writes a time online of 100 hours or more whole (a call whose lines span days, which
// --auto charges), and a call's time as HH:MM:SS whatever the time picture, one without seconds too.
TEST(DataOutput, TheRowsOfAVeryLongCallAndOfAClockWithoutSeconds) {
  TempDir dir;
  dir.Write("long.log",
            "10:00:00  14-03-95  Connected With  : LONG BBS\r\n10:00:00  14-03-95  Online\r\n"
            "14:00:00  18-03-95  Elapsed Online 04:00:00\r\n");
  const auto long_rows = ParseCsv(RunIn(dir.Path, {"/P", "--auto", "--calls", "long.log"}).Out);
  ASSERT_TRUE(long_rows);
  ASSERT_EQ(long_rows->size(), 2u);
  EXPECT_EQ((*long_rows)[1][5], "360000");
  EXPECT_EQ((*long_rows)[1][6], "100:00:00");
  dir.Write("short.log",
            "10:00  14-03-95  Connected With  : SHORT BBS\r\n10:00  14-03-95  Online\r\n"
            "23:59  14-03-95  Elapsed Online 13:59:00\r\n");
  const auto short_rows =
      ParseCsv(RunIn(dir.Path, {"/P", "--time-format=hh:mm", "--calls", "short.log"}).Out);
  ASSERT_TRUE(short_rows);
  ASSERT_EQ(short_rows->size(), 2u);
  EXPECT_EQ((*short_rows)[1][1], "10:00:00");
}

TEST(DataOutput, TextFieldsAreQuotedEscapedAndUtf8) {
  TempDir dir;
  // A name with a quote, a comma, a backslash, control bytes and code page 437 letters; a speed the
  // histogram does not know; and a call whose log holds no "Online" line.
  const std::string name = std::string("Say \"Hi\", \\ \x01\x1B\x1F ") + "\x80\x9A\xE1\xFF";
  dir.Write("QMODEM.LOG", LogCall(name, "14400-8-N-1", "00:03:00") + LogLine("Connected With  : LAST") +
                              LogLine("Elapsed Online 00:01:00"));
  const std::string shown = "Say \"Hi\", \\ \u263A\u2190\u25BC \u00C7\u00DC\u00DF\u00A0";

  const Result csv = RunIn(dir.Path, {"/P", "--csv"});
  EXPECT_EQ(csv.ExitCode, 0);
  const auto table = ParseCsv(csv.Out);
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[1][0], shown);
  EXPECT_NE(csv.Out.find("\"Say \"\"Hi\"\", \\ "), std::string::npos);

  const auto json = ParseJson(RunIn(dir.Path, {"/P", "--json"}).Out);
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)["bbs"][0]["bbs"].Text, shown);
  // By its text, and the call with no speed line apart.
  EXPECT_EQ((*json)["speeds"][0]["speed"].Text, "14400");
  EXPECT_EQ((*json)["speeds"][0]["calls"].Text, "1");
  EXPECT_EQ((*json)["speeds"][1]["speed"].Text, "N/D");
  EXPECT_EQ((*json)["speeds"][1]["calls"].Text, "1");

  const Result listed = RunIn(dir.Path, {"/P", "--calls"});
  const auto calls = ParseCsv(listed.Out);
  ASSERT_TRUE(calls);
  ASSERT_EQ(calls->size(), 3u);
  EXPECT_EQ((*calls)[1], (std::vector<std::string>{"1995-03-14", "10:15:02", shown, "555-0100", "14400",
                                                   "180", "00:03:00", "0", "0.00"}));
  EXPECT_EQ((*calls)[2], (std::vector<std::string>{"", "", "LAST", "", "", "60", "00:01:00", "0", "0.00"}));
  // No control byte reaches the data.
  for (const std::string* out : {&csv.Out, &listed.Out}) {
    for (const char c : *out) {
      EXPECT_TRUE(c == '\r' || c == '\n' || static_cast<unsigned char>(c) >= 0x20);
    }
  }
}

TEST(DataOutput, AFailureLeavesStandardOutputEmpty) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("SAMPLE BBS", "2400-N81", "00:26:26"));
  dir.Write("BAD", "SAMPLE BBS,abc,3\r\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--csv", "missing.log"}, "The File \""},
      {{"--json", "/X"}, "Invalid Option: /X"},
      {{"--calls", "/PBAD"}, "The file format is invalid."},
      {{"/F1-1-94", "--csv"}, "Invalid Date: 1-1-94"},
  };
  for (const auto& [arguments, line] : cases) {
    const Result result = RunIn(dir.Path, arguments);
    EXPECT_EQ(result.ExitCode, 1) << line;
    EXPECT_EQ(result.Out, "") << line;
    EXPECT_EQ(result.Err.find("foncal: " + line), 0u) << result.Err;
  }
  // Neither the usage text nor the version goes to standard output.
  const Result usage = RunIn(dir.Path, {"--csv", "/H"});
  EXPECT_EQ(usage.ExitCode, 0);
  EXPECT_EQ(usage.Out, "");
  EXPECT_NE(usage.Err.find("Usage : FONCAL [File] [Options]"), std::string::npos);
  const Result version = RunIn(dir.Path, {"--json", "--version"});
  EXPECT_EQ(version.Out, "");
  EXPECT_EQ(version.Err, Banner());
}

// A log of month-first dates read day first: its "12-28-94" is no day of the calendar. No data output holds
// such a date, nor counts the call in another month: the list of calls leaves the date out, the months count
// it in none, the period leaves it out; standard error says so once.
TEST(DataOutput, NoDateThatIsNoDay) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("A BBS", "2400-N81", "00:10:00", "12-03-94") +
                              LogCall("B BBS", "2400-N81", "00:05:00", "12-28-94"));
  const Result calls = RunIn(dir.Path, {"/P", "--calls"});
  EXPECT_EQ(calls.Out,
            "date,time,bbs,phone,speed,seconds,online,units,cost\r\n"
            "\"1994-03-12\",\"10:15:02\",\"A BBS\",\"555-0100\",\"2400\",600,\"00:10:00\",0,0.00\r\n"
            "\"\",\"10:15:02\",\"B BBS\",\"555-0100\",\"2400\",300,\"00:05:00\",0,0.00\r\n");
  EXPECT_NE(
      calls.Err.find("note: 1 \"Online\" line has a date that is no day of the calendar (the first at "
                     "line 9): the list of calls leaves their date out, and the months count those calls "
                     "in none\n"),
      std::string::npos)
      << calls.Err;
  const Result months = RunIn(dir.Path, {"/P", "--monthly", "--csv"});
  EXPECT_NE(months.Out.find("\r\n\"1994-03\",\"A BBS\","), std::string::npos) << months.Out;
  EXPECT_NE(months.Out.find("\r\n\"\",\"B BBS\","), std::string::npos) << months.Out;
  EXPECT_EQ(months.Out.find("\"1996-"), std::string::npos) << months.Out;  // month 28 of 1994 is no month
  const Result json = RunIn(dir.Path, {"/P", "--json"});
  // The period's bounds are days of the calendar: the one that is none bounds nothing.
  EXPECT_NE(json.Out.find("\"period\": {\"from\": \"1994-03-12\", \"til\": \"1994-03-12\"}"),
            std::string::npos)
      << json.Out;
}

}  // namespace
}  // namespace foncal::testing_support
