// The calls charged by rate plans (--rates): the report, the data and the page agree to the cent, and a
// bad rate-plan file ends the run with one message.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/data_parsers.h"
#include "support/fixture.h"

namespace foncal::testing_support {
namespace {

const std::string kExamples = FONCAL_SOURCE_DIR "/examples";
const std::string kGermany = "--rates=rates/DE-LOCAL.RAT";

double Number(const std::string& text) {
  return std::stod(text);
}

TEST(Rates, TheReportShowsThePlansAndTheTablePerBand) {
  const Result result = RunIn(kExamples, {kGermany});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  // A line whose units a plan charged names it in the tariff column, padded to its 17 characters.
  EXPECT_NE(
      result.Out.find("Night Owl BBS                   3.91   02:45:59     8    17   (DE-LOCAL)       \r\n"),
      std::string::npos)
      << result.Out;
  // HOST MODE keeps its tariff: the caller paid for it, and standard error says so.
  EXPECT_NE(
      result.Out.find("HOST MODE                       0.01   00:28:05     1     1   ( 0.01/60.00 Min)"),
      std::string::npos);
  EXPECT_NE(result.Err.find("note: 1 call booked to HOST MODE, which the caller paid for, keeps the tariff"),
            std::string::npos)
      << result.Err;
  const std::size_t table = result.Out.find(" Rate plan and band");
  ASSERT_NE(table, std::string::npos);
  EXPECT_LT(result.Out.find("Total :   8 BBS"), table);  // after the cost table
  EXPECT_LT(table, result.Out.find("Bauds :"));          // before the histogram
  EXPECT_NE(result.Out.find("DE-LOCAL, 01-01-1980 til 31-12-1995\r\n  connect"), std::string::npos);
}

// Every output of the same run: the table's costs, the CSV, the JSON, the months and the list of calls.
TEST(Rates, EveryOutputAgreesToTheCent) {
  const auto csv = ParseCsv(RunIn(kExamples, {kGermany, "--csv"}).Out);
  const auto json = ParseJson(RunIn(kExamples, {kGermany, "--json", "--monthly"}).Out);
  const Result calls = RunIn(kExamples, {kGermany, "--calls"});
  const auto rows = ParseCsv(calls.Out);
  ASSERT_TRUE(csv && json && rows);
  ASSERT_EQ((*csv)[0].back(), "plan");
  ASSERT_EQ((*rows)[0].back(), "plan");
  std::map<std::string, double> table;
  double table_total = 0;
  for (std::size_t i = 1; i < csv->size(); ++i) {
    const std::vector<std::string>& row = (*csv)[i];
    table[row[0]] = Number(row[1]);
    table_total += Number(row[1]);
    if (row[0] != "HOST MODE") {
      EXPECT_EQ(row[6], "") << row[0];  // a plan charged all its calls: no tariff fields
      EXPECT_EQ(row.back(), "DE-LOCAL") << row[0];
    }
  }
  std::map<std::string, double> listed;
  std::map<std::string, int> listed_calls;
  for (std::size_t i = 1; i < rows->size(); ++i) {
    const std::vector<std::string>& row = (*rows)[i];
    listed[row[2]] += Number(row[8]);
    ++listed_calls[row[2]];
    EXPECT_EQ(row.back(), row[2] == "HOST MODE" ? "" : "DE-LOCAL");
  }
  for (const auto& [name, cost] : table) {
    EXPECT_NEAR(listed[name], cost, 0.005 * listed_calls[name]) << name;
  }
  EXPECT_NEAR(Number((*json)["total"]["cost"].Text), table_total, 0.005);
  double months = 0;
  for (const JsonValue& month : (*json)["months"].Items) {
    months += Number(month["cost"].Text);
  }
  EXPECT_NEAR(months, table_total, 0.005);
  // Each line's bands add up to its cost.
  for (const JsonValue& line : (*json)["bbs"].Items) {
    double bands = 0;
    for (const JsonValue& band : line["bands"].Items) {
      bands += Number(band["cost"].Text);
    }
    if (line["plan"].Type != JsonValue::Kind::Null) {
      EXPECT_NEAR(bands, Number(line["cost"].Text), 1e-9) << line["bbs"].Text;
    }
  }
  // The page shows the same cost.
  const Result page = RunIn(kExamples, {kGermany, "--html"});
  EXPECT_EQ(page.ExitCode, 0);
  char total[32];
  std::snprintf(total, sizeof total, "%.2f", table_total);
  EXPECT_NE(page.Out.find(total), std::string::npos) << total;
}

// Each example plan reads, and charges the sample's calls.
TEST(Rates, TheExamplePlansRead) {
  for (const char* file : {"rates/DE-LOCAL.RAT", "rates/ES-1998.RAT", "rates/FR-LOCAL.RAT"}) {
    const Result result = RunIn(kExamples, {std::string("--rates=") + file});
    EXPECT_EQ(result.ExitCode, 0) << file << result.Err;
    EXPECT_NE(result.Out.find(" Rate plan and band"), std::string::npos) << file;
    EXPECT_NE(result.Out.find("Night Owl BBS"), std::string::npos) << file;
  }
}

// The calls a plan would charge but cannot keep the tariff file's charging, and standard error says how many
// of each, with the line that ends the first.
TEST(Rates, CallsAPlanCannotChargeAreTold) {
  TempDir dir;
  const auto call = [](const std::string& date, const std::string& phone) {
    return "20:00:00  " + date + "  Connected With  : NIGHT OWL BBS\r\n20:00:00  " + date +
           "  ++ Phone Number : " + phone + "\r\n20:00:00  " + date + "  Online\r\n20:10:00  " + date +
           "  Elapsed Online 00:10:00\r\n";
  };
  dir.Write("QMODEM.LOG", call("14-03-95", "555-0142") + call("31-02-96", "555-0142") +
                              call("14-03-96", "555-0142") + call("15-03-96", "555-0142") +
                              call("15-03-96", "0711"));
  dir.Write("FCTAXES", "NIGHT OWL BBS,0.12,3\r\n");
  dir.Write("R.RAT",
            "PLAN LOCAL\nVALID 01-01-1996 31-12-1996\nUNIT 0.1\nBAND * 00:00-24:00 60\nNUMBER 5 LOCAL\n");
  const Result result = RunIn(dir.Path, {"--rates=R.RAT"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_NE(
      result.Err.find("note: 1 call with no date and time of going online to charge by keeps the tariff "
                      "file's charging, not a rate plan's (the first ends at line 8)"),
      std::string::npos)
      << result.Err;
  EXPECT_NE(
      result.Err.find("note: 1 call on a day that no version of its rate plan is valid on keeps the tariff "
                      "file's charging, not a rate plan's (the first ends at line 4)"),
      std::string::npos)
      << result.Err;
  // Two calls the plan charged (10 units at 0.10), three the tariff did (4 at 0.12): a plan and the tariff.
  EXPECT_NE(
      result.Out.find("NIGHT OWL BBS                   3.44   00:50:00     5    32   (LOCAL +1)       "),
      std::string::npos)
      << result.Out;
}

TEST(Rates, ABadRateFileEndsTheRunWithOneMessage) {
  TempDir dir;
  dir.Write("QMODEM.LOG", ReadAll(kExamples + "/QMODEM.LOG"));
  dir.Write("BAD.RAT", "PLAN DE\r\nUNIT 0.12\r\nBAND MO-FR 00:00-24:00 90\r\n");
  const Result bad = RunIn(dir.Path, {"/P", "--rates=BAD.RAT"});
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_TRUE(bad.Out.ends_with("The rate file is invalid.\r\n")) << bad.Out;
  EXPECT_EQ(bad.Out.find("Total"), std::string::npos);
  EXPECT_NE(bad.Err.find("BAD.RAT, line 1: the plan DE has no band for SA 00:00"), std::string::npos)
      << bad.Err;
  // With a data output, nothing at all on standard output.
  const Result data = RunIn(dir.Path, {"/P", "--csv", "--rates=BAD.RAT"});
  EXPECT_EQ(data.ExitCode, 1);
  EXPECT_EQ(data.Out, "");
  EXPECT_NE(data.Err.find("The rate file is invalid."), std::string::npos);
  const Result missing = RunIn(dir.Path, {"/P", "--rates=NONE.RAT"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_TRUE(missing.Out.ends_with("The File \"NONE.RAT\" does not exist.\r\n")) << missing.Out;
}

}  // namespace
}  // namespace foncal::testing_support
