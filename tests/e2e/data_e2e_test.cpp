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
  EXPECT_EQ((*json)["speeds"].Items.size(), 8u);
  EXPECT_EQ((*json)["speeds"][3]["speed"].Text, "2400");
  EXPECT_EQ((*json)["speeds"][3]["percent"].Text, "33");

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
  EXPECT_EQ((*json)["speeds"][0]["calls"].Text, "2");  // 14400 is N/D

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
