#include "charging/rate_plans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "charging/charging.h"
#include "charging/rate_file.h"

namespace foncal {
namespace {

// Germany's local calls before and after the reform of 1 January 1996, holidays charged as weekend days.
constexpr const char* kGermany =
    "HOLIDAY EASTER+1\n"
    "HOLIDAY 25-12\n"
    "PLAN DE\n"
    "VALID 01-01-1980 31-12-1995\n"
    "UNIT 0.23\n"
    "BAND MO-FR 08:00-18:00 360\n"
    "BAND * 00:00-24:00 720\n"
    "BAND HO 00:00-24:00 720\n"
    "PLAN DE\n"
    "VALID 01-01-1996 31-12-2079\n"
    "UNIT 0.12\n"
    "BAND MO-FR 09:00-18:00 90\n"
    "BAND MO-FR 18:00-21:00 150\n"
    "BAND MO-FR 05:00-09:00 150\n"
    "BAND SA,SU,HO 05:00-21:00 150\n"
    "BAND MO-SU,HO 21:00-05:00 240\n"
    // Spain's provincial calls: two pasos at connect, three at least.
    "PLAN ES-PROV\n"
    "UNIT 6.612\n"
    "CONNECT 2\n"
    "MINIMUM 3\n"
    "BAND MO-FR 08:00-17:00 20\n"
    "BAND SA 08:00-14:00 20\n"
    "BAND MO-FR 17:00-22:00 22.9\n"
    "BAND * 00:00-24:00 46\n"
    // France from October 1997: a first block of its own price, then per-second units.
    "PLAN FR-97\n"
    "UNIT 0.004\n"
    "CONNECT 1 180 0.74\n"
    "BAND * 00:00-24:00 1\n"
    // A band of 22.5-second units all day.
    "PLAN SHORT\n"
    "UNIT 0.01\n"
    "BAND * 00:00-24:00 22.5\n"
    // Weekdays dear, weekends and holidays cheap, to show a call across midnight into a holiday.
    "PLAN NIGHT\n"
    "UNIT 1\n"
    "BAND MO-FR 00:00-24:00 60\n"
    "BAND SA,SU,HO 00:00-24:00 600\n";

std::unique_ptr<RatePlans> Plans(const std::string& text) {
  auto plans = std::make_unique<RatePlans>();
  ReadRateText(*plans, text, "RATES");
  return plans;
}

std::int64_t Moment(int year, unsigned month, unsigned day, unsigned hours, unsigned minutes,
                    unsigned seconds = 0) {
  return std::int64_t{DaysFromCivil(year, month, day)} * kMillisecondsPerDay +
         (std::int64_t{hours} * 3600 + minutes * 60 + seconds) * 1000;
}

// The version of a plan a call takes by its BBS line on the day of its moment.
std::uint8_t VersionOf(const RatePlans& plans, const char* name, std::int64_t moment) {
  const PlanChoice choice =
      ChoosePlan(plans, name, "", false, true, static_cast<std::int32_t>(moment / kMillisecondsPerDay));
  EXPECT_EQ(choice.Why, Unrated::Rated) << name;
  return choice.Plan;
}

TEST(RatePlans, CallsChargedAsTheHandWorkedExamples) {
  std::string text = kGermany;
  for (const char* plan : {"DE", "ES-PROV", "FR-97", "SHORT", "NIGHT"}) {
    text += std::string("BBS ") + plan + " " + plan + "\n";
  }
  const auto plans = Plans(text);
  struct Case {
    const char* What;
    const char* Plan;
    std::int64_t Moment;
    std::int32_t Seconds;
    std::uint64_t Units;
    double Cost;
  };
  const Case cases[] = {
      // Tuesday 20:55:00-21:07:00: units at 20:55:00 and 20:57:30 at 150 s, at 21:00:00 and 21:04:00 at 240
      // s.
      {"a band changes within the call", "DE", Moment(1996, 1, 2, 20, 55), 720, 4, 0.48},
      {"a weekday at 90 s", "DE", Moment(1996, 4, 1, 10, 0), 600, 7, 0.84},
      {"a Saturday at 150 s", "DE", Moment(1996, 4, 6, 10, 0), 600, 4, 0.48},
      {"Easter Monday, a holiday, as a weekend day", "DE", Moment(1996, 4, 8, 10, 0), 600, 4, 0.48},
      // The plan of the call's start rates it whole: 23:50 and 00:02 at 720 s, none at 90 s.
      {"across the reform", "DE", Moment(1995, 12, 31, 23, 50), 1200, 2, 0.46},
      {"a weekday before the reform", "DE", Moment(1995, 3, 14, 10, 0), 1500, 5, 1.15},
      // 23:55 connect, 23:56 to 23:59 at 60 s, then 00:00 and 00:10 of Christmas at 600 s.
      {"across midnight into a holiday", "NIGHT", Moment(1996, 12, 24, 23, 55), 1200, 7, 7},
      {"the minimum", "ES-PROV", Moment(1998, 3, 10, 10, 0), 10, 3, 3 * 6.612},
      // Two pasos at connect cover one unit length, whatever their number: then 20 s and 40 s.
      {"the connect covers one unit length", "ES-PROV", Moment(1998, 3, 10, 10, 0), 41, 4, 4 * 6.612},
      {"provincial at night", "ES-PROV", Moment(1998, 3, 10, 23, 0), 460, 11, 11 * 6.612},
      {"a first block of its own price, then seconds", "FR-97", Moment(1998, 1, 5, 12, 0), 200, 21,
       0.74 + 20 * 0.004},
      {"within the first block", "FR-97", Moment(1998, 1, 5, 12, 0), 180, 1, 0.74},
      {"22.5-second units over 10 hours", "SHORT", Moment(1996, 5, 1, 8, 0), 36000, 1600, 16},
      {"a call of no time costs nothing", "DE", Moment(1996, 1, 2, 10, 0), 0, 0, 0},
  };
  for (const Case& c : cases) {
    const RatedCharge charge = ChargeByPlan(*plans, VersionOf(*plans, c.Plan, c.Moment), c.Moment, c.Seconds);
    EXPECT_EQ(charge.Units, c.Units) << c.What;
    EXPECT_NEAR(ChargeCost(*plans, charge), c.Cost, 1e-9) << c.What;
  }
}

// A plan of one band of 3 minutes at 0.12 charges what the tariff line NAME,0.12,3 charges, call by call.
TEST(RatePlans, OneBandChargesWhatTheTariffLineCharges) {
  const auto plans = Plans("PLAN FLAT\nUNIT 0.12\nBAND * 00:00-24:00 180\nBBS FLAT NAME\n");
  std::mt19937 random(7);
  double rated = 0;
  double tariffed = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto seconds = static_cast<std::int32_t>(random() % 5000);
    const std::int64_t moment =
        Moment(1994, 1, 1, 0, 0) + static_cast<std::int64_t>(random() % 1000000000) * 30;
    const RatedCharge charge = ChargeByPlan(*plans, 0, moment, seconds);
    const std::uint64_t units = ChargeUnits(seconds, 3, 0.12, 1);
    ASSERT_EQ(charge.Units, units) << seconds;
    rated += ChargeCost(*plans, charge);
    tariffed += UnitsCost(units, 0.12, 1);
  }
  EXPECT_NEAR(rated, tariffed, 1e-6);
}

TEST(RatePlans, WhichPlanACallTakes) {
  const auto plans = Plans(std::string(kGermany) +
                           "NUMBER 0 ES-PROV\n"
                           "NUMBER 0-89 NIGHT\n"
                           "NUMBER 1 DE\n"
                           "BBS SHORT Night Owl BBS\n");
  const auto day = [](int year, unsigned month, unsigned d) { return DaysFromCivil(year, month, d); };
  const auto plan_of = [&](const char* name, const char* phone, std::int32_t on) {
    const PlanChoice choice = ChoosePlan(*plans, name, phone, false, true, on);
    return choice.Why == Unrated::Rated ? std::string(plans->Plans[choice.Plan].Name.View()) : std::string();
  };
  EXPECT_EQ(plan_of("Exec-PC", "0711-555", day(1996, 1, 2)), "ES-PROV");
  EXPECT_EQ(plan_of("Exec-PC", "(089) 555", day(1996, 1, 2)), "NIGHT");  // the longest prefix, digits alone
  EXPECT_EQ(plan_of("night owl bbs", "089 555", day(1996, 1, 2)), "SHORT");  // a BBS line wins, any case
  const PlanChoice old = ChoosePlan(*plans, "X", "1-414", false, true, day(1995, 6, 1));
  const PlanChoice reformed = ChoosePlan(*plans, "X", "1-414", false, true, day(1996, 6, 1));
  EXPECT_EQ(plans->Plans[old.Plan].UnitPrice, 0.23);
  EXPECT_EQ(plans->Plans[reformed.Plan].UnitPrice, 0.12);
  EXPECT_EQ(ChoosePlan(*plans, "X", "555", false, true, day(1996, 1, 2)).Why, Unrated::NoPlan);
  EXPECT_EQ(ChoosePlan(*plans, "X", "1", true, true, day(1996, 1, 2)).Why, Unrated::HostMode);
  EXPECT_EQ(ChoosePlan(*plans, "X", "1", false, false, 0).Why, Unrated::NoMoment);
  const auto dated =
      Plans("PLAN P\nVALID 01-01-1990 31-12-1990\nUNIT 1\nBAND * 00:00-24:00 60\nNUMBER 1 P\n");
  EXPECT_EQ(ChoosePlan(*dated, "X", "1", false, true, day(1991, 1, 1)).Why, Unrated::NotValid);
}

// Prefixes of one to four digits that outdo one another, one and two digits long numbers among the dialled:
// the plan is always that of the longest prefix of the number's digits, as a walk over the lines finds it.
TEST(RatePlans, TheLongestPrefixByTheLeadingDigits) {
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"0", "DE"},       {"01", "NIGHT"}, {"0123", "SHORT"}, {"5", "FR-97"},
      {"55", "ES-PROV"}, {"7", "NIGHT"},  {"789", "DE"}};
  for (const bool one_digit_only : {false, true}) {
    std::string text(kGermany);
    for (const auto& [digits, plan] : lines) {
      if (!one_digit_only || digits.size() == 1) {
        text += "NUMBER " + digits + " " + plan + "\n";
      }
    }
    const auto plans = Plans(text);
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
      std::string phone;
      const int length = static_cast<int>(random() % 6);
      for (int i = 0; i < length; ++i) {
        phone += random() % 4 == 0 ? '-' : static_cast<char>('0' + random() % 10);
      }
      std::string digits;
      for (const char c : phone) {
        if (c != '-') {
          digits += c;
        }
      }
      std::string expected;
      std::size_t longest = 0;
      for (const auto& [prefix, plan] : lines) {
        if ((!one_digit_only || prefix.size() == 1) && digits.starts_with(prefix) &&
            prefix.size() > longest) {
          expected = plan;
          longest = prefix.size();
        }
      }
      const PlanChoice choice = ChoosePlan(*plans, "X", phone, false, true, DaysFromCivil(1996, 1, 2));
      const std::string found =
          choice.Why == Unrated::Rated ? std::string(plans->Plans[choice.Plan].Name.View()) : std::string();
      ASSERT_EQ(found, expected) << phone;
    }
  }
}

TEST(RatePlans, EasterAndTheDays) {
  const auto easter = [](int year) {
    const DateFields day = CivilFromDays(EasterSunday(year));
    return std::to_string(day.Day) + "-" + std::to_string(day.Month);
  };
  EXPECT_EQ(easter(1994), "3-4");
  EXPECT_EQ(easter(1996), "7-4");
  EXPECT_EQ(easter(2000), "23-4");
  EXPECT_EQ(easter(2038), "25-4");
  EXPECT_EQ(WeekdayOf(DaysFromCivil(1996, 1, 1)), 0u);    // a Monday
  EXPECT_EQ(WeekdayOf(DaysFromCivil(1970, 1, 1)), 3u);    // a Thursday
  EXPECT_EQ(WeekdayOf(DaysFromCivil(1969, 12, 28)), 6u);  // a Sunday, before the days count from
  EXPECT_EQ(WeekdayOf(DaysFromCivil(1900, 1, 1)), 0u);    // a Monday
  EXPECT_EQ(WeekdayOf(INT32_MIN), WeekdayOf(INT32_MIN + 7));
  // A moment's day rounds down on both sides of 1 January 1970.
  for (const auto& [moment, day] : {std::pair<std::int64_t, std::int32_t>{0, 0},
                                    {kMillisecondsPerDay - 1, 0},
                                    {kMillisecondsPerDay, 1},
                                    {-1, -1},
                                    {-kMillisecondsPerDay, -1},
                                    {-kMillisecondsPerDay - 1, -2}}) {
    EXPECT_EQ(DayOfMoment(moment), day) << moment;
  }
  const auto plans = Plans(std::string(kGermany));
  EXPECT_TRUE(IsHoliday(*plans, DaysFromCivil(1996, 4, 8)));  // Easter Monday
  EXPECT_TRUE(IsHoliday(*plans, DaysFromCivil(2001, 12, 25)));
  EXPECT_FALSE(IsHoliday(*plans, DaysFromCivil(1996, 4, 9)));
  // The days worked out when the file is read are those of the rules, and the rules hold beyond them.
  for (std::int32_t day = DaysFromCivil(1979, 1, 1) - 3; day < DaysFromCivil(2081, 1, 5); ++day) {
    ASSERT_EQ(IsHoliday(*plans, day), IsHolidayByRules(*plans, day)) << day;
  }
  EXPECT_TRUE(IsHoliday(*plans, EasterSunday(2150) + 1));
}

}  // namespace
}  // namespace foncal
