#include "charging/charging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace foncal {
namespace {

TEST(ChargeUnits, StartedPeriodsAndTheStrictTests) {
  struct Case {
    std::int32_t seconds;
    double period;
    double cost;
    int units_per_charge;
    std::uint64_t units;
  };
  const Case cases[] = {
      {0, 3, 1, 1, 0},      {1, 3, 1, 1, 1},    {180, 3, 1, 1, 1},
      {181, 3, 1, 1, 2},    {360, 3, 1, 1, 2},  {61, 0.5, 1, 2, 6},  // 3 charges of 2 units
      {0, 0, 1.5, 2, 2},                         // no period: one charge per call, also of 0 seconds
      {500, -1, 1.5, 2, 2},                      // a negative period counts as none
      {500, 0, 0, 2, 0},    {500, 0, -1, 2, 0},  // nothing costs nothing
      {200, 3, 0, 1, 2},                         // the period test comes first
      {200, 3, 1, 0, 0},                         // units per charge 0: counted and timed, no units
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChargeUnits(c.seconds, c.period, c.cost, static_cast<std::uint8_t>(c.units_per_charge)),
              c.units)
        << c.seconds << " s, period " << c.period;
  }
}

TEST(ChargeUnits, SaturatesInsteadOfOverflowing) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(ChargeUnits(3600, 1e-60, 1, 1), kMax);
  EXPECT_EQ(ChargeUnits(3600, 1e-60, 1, 255), kMax);
  EXPECT_EQ(ChargeUnits(3600, 1e-320, 1, 3), kMax);  // the quotient is infinite
  EXPECT_EQ(ChargeUnits(3600, 1e-60, 1, 0), 0u);
  EXPECT_EQ(ChargeUnits(1, 1e300, 1, 1), 1u);
  EXPECT_EQ(ChargeUnits(1, std::numeric_limits<double>::max(), 1, 1), 0u);  // 60 times it is infinite: q is 0
}

// A slot whose period is a whole number of seconds counts its charges in whole numbers: every tariff and
// call length gives what the quotient of doubles gives, and the periods of no whole number go that way.
TEST(SlotCharge, GivesWhatTheQuotientOfDoublesGives) {
  struct Period {
    double minutes;
    bool whole;  // 60 times it, as a double, is a whole number of seconds below 2^31
  };
  // Most decimal periods are whole seconds as doubles: 60 x 0.1 is 6 exactly.
  const Period periods[] = {{1, true},
                            {0.5, true},
                            {2.5, true},
                            {0.1, true},
                            {1.0 / 3, true},
                            {1.0 / 60, true},
                            {0.07, false},  // 4.2 seconds
                            {1.0 / 7, false},
                            {std::nextafter(2.5, 3.0), false},  // 150 seconds and a little
                            {std::nextafter(2.5, 0.0), false},
                            {35791394, true},
                            {35791395, false},  // 60 times it is 2^31 + 52
                            {1e-9, false},
                            {0, false},
                            {-1, false},
                            {1e300, false}};
  const std::int32_t lengths[] = {std::numeric_limits<std::int32_t>::min(),
                                  -1,
                                  0,
                                  1,
                                  5,
                                  6,
                                  7,
                                  29,
                                  30,
                                  31,
                                  59,
                                  60,
                                  61,
                                  149,
                                  150,
                                  151,
                                  3599,
                                  3600,
                                  86399,
                                  2147483640,
                                  2147483646,
                                  std::numeric_limits<std::int32_t>::max()};
  BbsState bbs;
  bbs.BbsCount = 1;
  for (const Period& period : periods) {
    for (const int units_per_charge : {0, 1, 2, 255}) {
      CallRecord first;
      first.Name.Assign("BBS " + std::to_string(bbs.BbsCount));
      const Tariff tariff{0.25, period.minutes, static_cast<std::uint8_t>(units_per_charge)};
      const BbsRecord& slot = bbs.BbsTable[AddBbs(bbs, first, tariff)];
      EXPECT_EQ(slot.PeriodSeconds > 0, period.whole) << period.minutes;
      for (const std::int32_t seconds : lengths) {
        EXPECT_EQ(SlotCharge(slot, seconds),
                  ChargeUnits(seconds, tariff.Period, tariff.Cost, tariff.UnitsPerCharge))
            << seconds << " s, period " << period.minutes << ", " << units_per_charge << " units a charge";
      }
    }
  }
}

class ChargeCallTest : public testing::Test {
 protected:
  void SetUp() override {
    TariffRecord owl;
    owl.Name.Assign("NIGHT OWL");
    owl.Rate = {0.35, 3, 1};
    TariffRecord others;
    others.Name.Assign("OTHERS");
    others.Rate = {1, 1, 1};
    tariffs_.TariffTable[0] = owl;
    tariffs_.TariffTable[1] = others;
    tariffs_.TariffCount = 2;
    tariffs_.DefaultTariff = {0.1, 0, 5};
    ResetBbsTable(bbs_, tariffs_);
  }
  void Call(const std::string& name, std::int32_t seconds, bool host_mode = false, const char* phone = "") {
    CallRecord call;
    call.Name.Assign(name);
    call.Phone.Assign(phone);
    call.Seconds = seconds;
    call.HostMode = host_mode;
    ChargeCall(bbs_, tariffs_, call);
  }
  TariffState tariffs_;
  BbsState bbs_;
};

TEST_F(ChargeCallTest, SlotsAndTheirTariffs) {
  Call("Night Owl", 181, false, "555-0100");
  Call("Night Owl", 10, false, "555-9999");
  Call("NIGHT OWL", 10);
  Call("", 90);
  Call("Night Owl", 600, true);
  Call("Stranger", 1000);
  ASSERT_EQ(bbs_.BbsCount, 4);
  const BbsRecord& owl = bbs_.BbsTable[2];
  EXPECT_EQ(owl.TimesCalled, 2u);
  EXPECT_EQ(owl.Seconds, 191);
  EXPECT_EQ(owl.Units, 3u);
  EXPECT_EQ(owl.Phone.View(), "555-0100");               // the phone of the call that created the slot
  EXPECT_EQ(bbs_.BbsTable[3].Name.View(), "NIGHT OWL");  // another slot, the same tariff
  EXPECT_EQ(bbs_.BbsTable[3].Cost, 0.35);
  EXPECT_EQ(bbs_.BbsTable[0].Units, 2u);  // 90 s by the OTHERS tariff
  // Host mode goes by the HOST MODE slot's tariff, the default here: one charge of 5 units.
  EXPECT_EQ(bbs_.BbsTable[1].TimesCalled, 1u);
  EXPECT_EQ(bbs_.BbsTable[1].Units, 5u);
  EXPECT_EQ(bbs_.BbsTable[4].Units, 5u);
  EXPECT_EQ(bbs_.BbsTable[4].Cost, 0.1);
}

TEST_F(ChargeCallTest, FixedNamesInTheLogGetSlotsOfTheirOwn) {
  Call("Others", 10);
  Call("HOST MODE", 10);
  EXPECT_EQ(bbs_.BbsCount, 3);
  EXPECT_EQ(bbs_.BbsTable[0].TimesCalled, 0u);
  EXPECT_EQ(bbs_.BbsTable[1].TimesCalled, 0u);
}

TEST_F(ChargeCallTest, NamesThatShareAPlaceInTheIndexAreFoundAgain) {
  // 150 names in the 512 places of the name index: many share a place and must be found past it.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 150; ++i) {
      Call("BBS " + std::to_string(i), 60);
    }
  }
  ASSERT_EQ(bbs_.BbsCount, 151);
  for (std::size_t slot = 2; slot <= 151; ++slot) {
    EXPECT_EQ(bbs_.BbsTable[slot].TimesCalled, 2u) << bbs_.BbsTable[slot].Name.View();
  }
  EXPECT_EQ(bbs_.BbsTable[kOthersSlot].TimesCalled, 0u);
}

TEST_F(ChargeCallTest, NamesBeyondTheLastSlotGoToOthers) {
  for (int i = 0; i < 250; ++i) {
    Call("BBS " + std::to_string(i), 60);
  }
  Call("BBS 5", 60);  // a known BBS still finds its slot
  EXPECT_EQ(bbs_.BbsCount, 200);
  EXPECT_EQ(bbs_.BbsTable[200].Name.View(), "BBS 198");
  EXPECT_EQ(bbs_.BbsTable[7].TimesCalled, 2u);
  EXPECT_EQ(bbs_.BbsTable[0].TimesCalled, 51u);
  EXPECT_EQ(bbs_.BbsTable[0].Seconds, 51 * 60);
  EXPECT_EQ(bbs_.BbsTable[0].Units, 51u);  // by the OTHERS tariff
}

}  // namespace
}  // namespace foncal
