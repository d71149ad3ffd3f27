#include "report/rate_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "charging/rate_file.h"

namespace foncal {
namespace {

// The plan a line names: the one that charged most of its units, the first in the file on a tie, with
// how many others (plans, or the tariff file) charged its calls too.
TEST(PlanColumn, TheMostUnitsTheFirstOnATie) {
  auto plans = std::make_unique<RatePlans>();
  ReadRateText(*plans,
               "PLAN FIRST\nUNIT 1\nBAND * 00:00-24:00 60\nPLAN SECOND\nUNIT 1\nBAND * 00:00-24:00 60\n"
               "BBS FIRST A\nBBS SECOND B\n",
               "RATES");
  RateTally tally;
  StartRateTally(tally, *plans, kTableSlots);
  ReportSettings settings;
  settings.Rates = plans.get();
  settings.Rated = &tally;
  const auto charge = [&](std::uint8_t plan, std::int32_t seconds) {
    AddCharge(tally, 2, ChargeByPlan(*plans, plan, 0, seconds));
  };
  BbsRecord record;
  record.Slot = 2;
  record.TimesCalled = record.RatedCalls = 2;
  charge(0, 120);
  charge(1, 120);
  EXPECT_EQ(PlanColumn(settings, record), "(FIRST +1)");  // a tie: the first in the file
  charge(1, 60);
  record.TimesCalled = record.RatedCalls = 3;
  EXPECT_EQ(PlanColumn(settings, record), "(SECOND +1)");
  record.TimesCalled = 4;  // one call the tariff file charged
  EXPECT_EQ(PlanColumn(settings, record), "(SECOND +2)");
  EXPECT_EQ(PlanName(settings, record), "SECOND");
}

}  // namespace
}  // namespace foncal
