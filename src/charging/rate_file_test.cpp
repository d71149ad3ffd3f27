/*
 * Feeds rate-plan text straight to ReadRateText, with no file on disk, and checks both of its
 * outcomes. One test reads valid text and looks at the plans it filled. The other runs a table of
 * faulty texts and checks the Failure thrown for each. The name RATES stands in for the file name,
 * so it begins the expected details.
 */
#include "charging/rate_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/failure.h"

namespace foncal {
namespace {

// A fault in the text leaves here as a Failure, which the test does not catch, so GoogleTest
// reports the test as failed.
std::unique_ptr<RatePlans> Plans(const std::string& text) {
  auto plans = std::make_unique<RatePlans>();
  ReadRateText(*plans, text, "RATES");
  return plans;
}

TEST(RateFile, ReadsCrLfCommentsAndAnyCase) {
  // The plan is declared as de-x but NUMBER asks for DE-X, so the read succeeds only if plan names
  // match in any case.
  const auto plans = Plans(
      "; a comment\r\n\r\n   plan  de-x \r\n  unit 0.12\r\nband mo-fr 21:00-05:00 240\r\n"
      "Band SA,su 00:00-24:00 150 0.1\r\nbAnD mo-fr 05:00-21:00 90\r\nnumber 0 DE-X\r\n");
  // Fatal on purpose: with no plan read, the checks of Plans[0] below would mean nothing.
  ASSERT_EQ(plans->PlanCount, 1);
  const RatePlan& plan = plans->Plans[0];
  EXPECT_EQ(plan.Name.View(), "de-x");
  EXPECT_EQ(plan.BandCount, 3);
  EXPECT_EQ(plan.Bands[1].Text.View(), "SA,su 00:00-24:00");
  EXPECT_EQ(plan.Bands[1].Price, 0.1);
  EXPECT_EQ(plan.Bands[0].Price, 0.12);  // the plan's UNIT
  // The file gives seconds and the plan keeps milliseconds: 90 becomes 90000.
  EXPECT_EQ(plan.Bands[2].UnitMilliseconds, 90000u);
}

TEST(RateFile, FaultsNameTheLine) {
  const std::string band = "UNIT 1\nBAND * 00:00-24:00 60\n";
  // Faults of a whole plan, such as a missing UNIT or an uncovered minute, are expected at its
  // PLAN line, the others at their own. A band's end is exclusive: 08:00-18:00 with 18:00-07:59
  // leaves the minute 07:59 open.
  const std::pair<std::string, std::string> cases[] = {
      {"UNIT 1\n", "line 1: UNIT before any PLAN line"},
      {"PLAN P\nPRICE 1\n", "line 2: \"PRICE\" is no keyword"},
      {"PLAN way-too-long-name\n", "line 1: a plan's name is 1 to 10"},
      {"PLAN P\nUNIT x\n", "line 2: the price \"x\" is no number"},
      {"PLAN P\nUNIT 1\nUNIT 2\n", "line 3: the plan P has a second UNIT line"},
      {"PLAN P\nBAND * 00:00-24:00 60\n", "line 1: the plan P has no UNIT line"},
      {"PLAN P\nUNIT 1\nBAND * 00:00-24:00 0\n", "line 3: a unit of 0 seconds never ends"},
      {"PLAN P\nUNIT 1\nBAND * 00:00-24:00 1.2345\n", "line 3: the seconds \"1.2345\""},
      {"PLAN P\nUNIT 1\nBAND FR-MO 00:00-24:00 60\n", "line 3: the days \"FR-MO\" are no range"},
      {"PLAN P\nUNIT 1\nBAND XX 00:00-24:00 60\n", "line 3: \"XX\" is no day"},
      {"PLAN P\nUNIT 1\nBAND * 10:00-10:00 60\n", "line 3: the times \"10:00-10:00\" begin where they end"},
      {"PLAN P\nUNIT 1\nBAND * 00:00-25:00 60\n", "line 3: the times \"00:00-25:00\" are none"},
      {"PLAN P\nUNIT 1\nBAND MO-FR 00:00-24:00 60\n", "line 1: the plan P has no band for SA 00:00"},
      {"PLAN P\nUNIT 1\nBAND * 08:00-18:00 60\nBAND * 18:00-07:59 60\n",
       "line 1: the plan P has no band for MO 07:59"},
      {"PLAN P\nUNIT 1\nBAND MO-SU 00:00-24:00 60\nBAND HO 08:00-09:00 60\n",
       "line 1: the plan P has no band for HO 00:00"},
      {"PLAN P\nVALID 01-01-1990 31-12-1991\n" + band + "PLAN P\nVALID 01-06-1991 31-12-1999\n" + band,
       "line 5: the plan P is valid on days that its version of line 1 is valid on too"},
      {"PLAN P\n" + band + "PLAN P\nVALID 01-06-1991 31-12-1999\n" + band,
       "line 4: the plan P is valid on days"},
      {"PLAN P\nVALID 01-01-1979 31-12-1991\n", "line 2: the year of \"01-01-1979\" is outside 1980 to 2079"},
      {"PLAN P\nVALID 31-02-1990 31-12-1991\n", "line 2: \"31-02-1990\" is no day of the calendar"},
      {"PLAN P\nVALID 01-01-1991 31-12-1990\n", "line 2: the last day \"31-12-1990\" is before the first"},
      {"PLAN P\nVALID 01-01-1990 31-12-1991\nVALID 01-01-1990 31-12-1991\n",
       "line 3: the plan P has a second VALID"},
      {"PLAN P\n" + band + "NUMBER abc P\n", "line 4: the number \"abc\" has no digit"},
      {"PLAN P\n" + band + "NUMBER 01 P\nNUMBER 0-1 P\n",
       "line 5: the number \"01\" has a NUMBER line before, line 4"},
      {"PLAN P\n" + band + "BBS P Night Owl\nBBS P NIGHT OWL\n",
       "line 5: the BBS \"NIGHT OWL\" has a BBS line before"},
      {"PLAN P\n" + band + "NUMBER 0 Q\n", "line 4: no PLAN line names the plan \"Q\""},
      {"HOLIDAY 30-02\n", "line 1: \"30-02\" is no day of the calendar"},
      {"HOLIDAY EASTER*2\n", "line 1: \"EASTER*2\" is no day from Easter"},
      {"PLAN P\nUNIT 1\nCONNECT one\n", "line 3: the units \"one\" is no whole number"},
      {"PLAN P\nUNIT 1\nMINIMUM 2 3\n", "line 3: the line has more than its fields: \"3\""},
  };
  for (const auto& [text, said] : cases) {
    // Fresh for each case, so nothing stored before one fault reaches the next read.
    RatePlans plans;
    try {
      ReadRateText(plans, text, "RATES");
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "no fault in: " << text;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Line, "The rate file is invalid.");
      // A search, as most expected texts are only the start of the message.
      EXPECT_NE(failure.Detail.find("RATES, " + said), std::string::npos) << failure.Detail << "\n" << text;
    }
  }
}

}  // namespace
}  // namespace foncal
