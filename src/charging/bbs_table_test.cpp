/*
 * Checks the BBS table directly, without a log: a reset must give the two fixed slots their names
 * and tariffs, and lookups must match names exactly within 28 characters.
 */
#include "charging/bbs_table.h"

#include <gtest/gtest.h>

namespace foncal {
namespace {

TEST(BbsTable, ResetSetsUpTheFixedSlots) {
  TariffState tariffs;
  tariffs.TariffTable[0].Name.Assign("HOST MODE");
  tariffs.TariffTable[0].Rate = {2, 4, 3};
  tariffs.TariffCount = 1;
  tariffs.DefaultTariff = {0.5, 1, 1};
  BbsState bbs;
  // Stale values, so that the reset has a count and a call total to clear.
  bbs.BbsCount = 9;
  bbs.BbsTable[0].TimesCalled = 3;
  ResetBbsTable(bbs, tariffs);
  EXPECT_EQ(bbs.BbsCount, 1);
  EXPECT_EQ(bbs.BbsTable[0].Name.View(), "Others");
  EXPECT_EQ(bbs.BbsTable[0].TimesCalled, 0u);
  // No tariff entry is named "Others", so the default price applies.
  EXPECT_EQ(bbs.BbsTable[0].Cost, 0.5);
  EXPECT_EQ(bbs.BbsTable[1].Name.View(), "HOST MODE");
  EXPECT_EQ(bbs.BbsTable[1].Cost, 2);
  EXPECT_EQ(bbs.BbsTable[1].UnitsPerCharge, 3);
  EXPECT_EQ(FindBbs(bbs, "Others"), 0);  // the fixed slots are never searched
}

TEST(BbsTable, FindIsExactAndCutsAt28) {
  TariffState tariffs;
  BbsState bbs;
  ResetBbsTable(bbs, tariffs);
  const std::string long_name = std::string(28, 'A') + "first";
  for (const std::string& name : {std::string("Night Owl"), std::string("NIGHT OWL"), long_name}) {
    CallRecord call;
    call.Name.Assign(name);
    // The count starts at 1 after the reset, so the three names take slots 2, 3 and 4.
    AddBbs(bbs, call, Tariff{});
  }
  EXPECT_EQ(FindBbs(bbs, "Night Owl"), 2);
  EXPECT_EQ(FindBbs(bbs, "NIGHT OWL"), 3);
  EXPECT_EQ(FindBbs(bbs, "night owl"), 0);
  EXPECT_EQ(FindBbs(bbs, "Night Owl "), 0);
  EXPECT_EQ(FindBbs(bbs, std::string(28, 'A') + "second"), 4);  // agree in their first 28 characters
}

}  // namespace
}  // namespace foncal
