#include "charging/rate_plans.h"

#include <algorithm>
#include <cassert>

#include "charging/tariff_file.h"

namespace foncal {
namespace {

// The digits of a dialled number: the log keeps 19 characters of it, and a NUMBER line at most 32 digits.
constexpr std::size_t kPhoneDigits = 32;

// Where the charging of a call stands in the calendar: the day of the moment last looked at, the kind of
// that day, and the segment of its bands. A call's moments only move on, so the segments are walked
// forward, and a new day is looked up once.
struct DayCursor {
  const RatePlans* Plans = nullptr;
  const RatePlan* Plan = nullptr;
  std::int32_t Day = 0;
  std::int64_t DayStart = 0;
  const DaySegments* Segments = nullptr;
  std::uint8_t Segment = 0;
};

[[gnu::always_inline]] inline void EnterDay(DayCursor& cursor, std::int32_t day) {
  cursor.Day = day;
  cursor.DayStart = std::int64_t{day} * kMillisecondsPerDay;
  const unsigned kind =
      cursor.Plan->HolidayBands && IsHoliday(*cursor.Plans, day) ? kHolidayKind : WeekdayOf(day);
  cursor.Segments = &cursor.Plan->Days[kind];
  cursor.Segment = 0;
}

// Where a moment falls: its band, and where the band stops holding (the next change, or the day's end).
struct BandAtMoment {
  std::uint8_t Band = 0;
  std::int64_t Until = 0;
};

// Inline, as the day's start and segment stay in registers: a call asks it once, or once a band change.
[[gnu::always_inline]] inline BandAtMoment BandAt(DayCursor& cursor, std::int64_t moment) {
  while (moment >= cursor.DayStart + kMillisecondsPerDay) {
    EnterDay(cursor, cursor.Day + 1);
  }
  assert(moment >= cursor.DayStart);
  // The milliseconds of a day fit 32 bits, and their unsigned division is the cheaper.
  const std::uint32_t minute = static_cast<std::uint32_t>(moment - cursor.DayStart) / 60000u;
  while (cursor.Segments->Segments[cursor.Segment].To <= minute) {
    ++cursor.Segment;  // the segments of a day cover it (FindSegments made sure of it)
    assert(cursor.Segment < cursor.Segments->Count);
  }
  const BandSegment& segment = cursor.Segments->Segments[cursor.Segment];
  return {segment.Band, cursor.DayStart + std::int64_t{segment.To} * 60000};
}

void Count(RatedCharge& charge, std::uint32_t key, std::uint64_t units) {
  for (std::uint8_t i = 0; i < charge.CountCount; ++i) {
    if (charge.Counts[i].Key == key) {
      charge.Counts[i].Units += units;
      return;
    }
  }
  assert(charge.CountCount < charge.Counts.size());
  charge.Counts[charge.CountCount++] = {key, units};
}

}  // namespace

// Days from 1 January 1970 back to a calendar day.
DateFields CivilFromDays(std::int32_t days) {
  // Howard Hinnant's algorithm, for the proleptic Gregorian calendar.
  const std::int32_t z = days + 719468;
  const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int y = static_cast<int>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {d, m, static_cast<unsigned>(y + (m <= 2 ? 1 : 0))};
}

std::int32_t DaysFromCivil(int year, unsigned month, unsigned day) {
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int32_t>(doe) - 719468;
}

unsigned WeekdayOf(std::int32_t days) {
  // 1 January 1970 was a Thursday (3, counted from Monday). Shifted by a multiple of 7 that makes every
  // day count positive, one unsigned remainder: a call asks it for each day it meets.
  constexpr std::int64_t kShift = std::int64_t{7} << 31;
  return static_cast<unsigned>(static_cast<std::uint64_t>(std::int64_t{days} + 3 + kShift) % 7);
}

std::int32_t EasterSunday(int year) {
  // The anonymous Gregorian algorithm (Meeus, Jones, Butcher).
  const int a = year % 19;
  const int b = year / 100;
  const int c = year % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

bool IsHoliday(const RatePlans& plans, std::int32_t days) {
  const std::int32_t at = days - kFirstHolidayDay;
  if (at >= 0 && at < kHolidayDayCount) {
    return (plans.HolidayDays[static_cast<std::size_t>(at) / 64] >> (at % 64) & 1u) != 0;
  }
  return IsHolidayByRules(plans, days);
}

bool IsHolidayByRules(const RatePlans& plans, std::int32_t days) {
  const DateFields date = CivilFromDays(days);
  for (std::uint8_t h = 0; h < plans.HolidayCount; ++h) {
    const Holiday& holiday = plans.Holidays[h];
    switch (holiday.Rule) {
      case Holiday::Kind::EveryYear:
        if (holiday.Day == date.Day && holiday.Month == date.Month) {
          return true;
        }
        break;
      case Holiday::Kind::OneDay:
        if (holiday.Day == date.Day && holiday.Month == date.Month && holiday.Year == date.Year) {
          return true;
        }
        break;
      case Holiday::Kind::Easter:
        // The Easter of this year, or of the one before or after for a holiday far from it.
        for (int year = static_cast<int>(date.Year) - 1; year <= static_cast<int>(date.Year) + 1; ++year) {
          if (EasterSunday(year) + holiday.FromEaster == days) {
            return true;
          }
        }
        break;
    }
  }
  return false;
}

RateKey KeyMeaning(const RatePlans& plans, std::uint32_t key) {
  for (std::uint8_t p = 0; p < plans.PlanCount; ++p) {
    const RatePlan& plan = plans.Plans[p];
    if (key < plan.FirstKey + KeysOfPlan(plan)) {
      const std::uint32_t within = key - plan.FirstKey;
      return {p, static_cast<UnitKind>(within / (plan.BandCount + 1u)), within % (plan.BandCount + 1u)};
    }
  }
  assert(false && "a key of the plans");
  return {};
}

std::int32_t DayOfMoment(std::int64_t moment_ms) {
  // Rounded down, before 1970 too; after it (nearly every call) an unsigned division, the cheaper.
  if (moment_ms >= 0) {
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(moment_ms) / kMillisecondsPerDay);
  }
  return static_cast<std::int32_t>((moment_ms - kMillisecondsPerDay + 1) / kMillisecondsPerDay);
}

double PriceOfKey(const RatePlans& plans, std::uint32_t key) {
  const RateKey meaning = KeyMeaning(plans, key);
  const RatePlan& plan = plans.Plans[meaning.Plan];
  if (meaning.Kind == UnitKind::Calls) {
    return 0;
  }
  if (meaning.Band == OwnPrice(plan)) {
    return meaning.Kind == UnitKind::Connect ? plan.ConnectPrice : 0;
  }
  return plan.Bands[meaning.Band].Price;
}

PlanChoice ChoosePlan(const RatePlans& plans, std::string_view name, std::string_view phone, bool host_mode,
                      bool moment_known, std::int32_t day) {
  if (host_mode) {
    return {Unrated::HostMode, 0};
  }
  std::uint8_t plan = kMostPlanVersions;
  if (plans.BbsCount > 0 && !name.empty()) {
    // Upper-cased as the tariff file matches names (a to z only), in place.
    std::array<char, kNameCapacity> upper;
    const std::size_t length = std::min(name.size(), kNameCapacity);
    for (std::size_t i = 0; i < length; ++i) {
      upper[i] = UpperLetter(name[i]);
    }
    const std::string_view upper_name(upper.data(), length);
    for (std::uint8_t i = 0; i < plans.BbsCount && plan == kMostPlanVersions; ++i) {
      if (plans.Bbses[i].Name.View() == upper_name) {
        plan = plans.Bbses[i].Plan;
      }
    }
  }
  if (plan == kMostPlanVersions && plans.NumberCount > 0) {
    // The number's digits alone: "1-414-789-4210" is 14147894210. The longest prefix wins. Without a branch
    // on each character (the dashes of a number fall anywhere): first as many digits as the table of
    // leading digits asks, which mostly decides; then no more than the longest prefix has.
    std::array<char, kPhoneDigits + 1> digits;
    std::size_t count = 0;
    std::size_t i = 0;
    const auto read_digits = [&](std::size_t wanted) {
      for (; i < phone.size() && count < wanted; ++i) {
        digits[count] = phone[i];
        count += IsDigit(phone[i]) ? 1 : 0;
      }
    };
    read_digits(plans.LeadingDigits);
    std::uint8_t leading = kLookFurther;
    if (count == plans.LeadingDigits) {
      const std::size_t start = count == 1
                                    ? static_cast<std::size_t>(digits[0] - '0')
                                    : static_cast<std::size_t>((digits[0] - '0') * 10 + digits[1] - '0');
      leading = plans.PlanByLeadingDigits[start];
    }
    if (leading != kLookFurther) {
      plan = leading;  // kNoNumberPlan is kMostPlanVersions: no plan
    } else if (count > 0) {
      read_digits(plans.LongestPrefix);
      for (const std::uint8_t rule : plans.NumbersByDigit[static_cast<std::size_t>(digits[0] - '0')]) {
        const std::string_view prefix = plans.Numbers[rule].Digits.View();
        if (prefix.size() <= count && std::equal(prefix.begin(), prefix.end(), digits.begin())) {
          plan = plans.Numbers[rule].Plan;
          break;
        }
      }
    }
  }
  if (plan == kMostPlanVersions) {
    return {Unrated::NoPlan, 0};
  }
  if (!moment_known) {
    return {Unrated::NoMoment, 0};
  }
  for (std::uint8_t p = plan; p < plans.PlanCount; p = plans.Plans[p].NextVersion) {
    const RatePlan& version = plans.Plans[p];
    if (!version.HasValid || (day >= version.ValidFrom && day <= version.ValidTo)) {
      return {Unrated::Rated, p};
    }
  }
  return {Unrated::NotValid, 0};
}

namespace {

// The metering of one call by a plan version: each count of units handed to `count(key, units)` as it is
// found, and all of the call's units returned. One body for a call's own counts (ChargeByPlan) and for a
// slot's (ChargeIntoCounts), so that the two cannot meter a call apart.
template <class CountUnits>
[[gnu::always_inline]] inline std::uint64_t MeterCall(const RatePlans& plans, const RatePlan& plan,
                                                      std::int64_t moment_ms, std::int32_t seconds,
                                                      CountUnits&& count) {
  count(RateKeyOf(plan, UnitKind::Calls, 0), 1);
  if (seconds <= 0) {
    return 0;  // a call of no time costs nothing, as under a tariff line
  }
  const std::int64_t end = moment_ms + std::int64_t{seconds} * 1000;
  DayCursor cursor;
  cursor.Plans = &plans;
  cursor.Plan = &plan;
  EnterDay(cursor, DayOfMoment(moment_ms));
  cursor.Segment =
      cursor.Segments->AtHour[static_cast<std::uint32_t>(moment_ms - cursor.DayStart) / 3600000u];
  const BandAtMoment first = BandAt(cursor, moment_ms);
  if (plan.ConnectUnits > 0) {
    count(RateKeyOf(plan, UnitKind::Connect, plan.ConnectPriced ? OwnPrice(plan) : first.Band),
          plan.ConnectUnits);
  }
  std::uint64_t units = plan.ConnectUnits;
  std::int64_t next = moment_ms + (plan.ConnectMilliseconds != 0 ? plan.ConnectMilliseconds
                                                                 : plan.Bands[first.Band].UnitMilliseconds);
  // One unit at each moment strictly before the end, each as long as the band it begins in says: counted a
  // stretch of one band at a time.
  BandAtMoment at = first;
  while (next < end) {
    if (next >= at.Until) {
      at = BandAt(cursor, next);
    }
    const std::int64_t length = plan.Bands[at.Band].UnitMilliseconds;
    const std::int64_t stop = std::min(end, at.Until);
    const std::int64_t stretch = (stop - next + length - 1) / length;
    assert(stretch > 0);
    count(RateKeyOf(plan, UnitKind::Band, at.Band), static_cast<std::uint64_t>(stretch));
    units += static_cast<std::uint64_t>(stretch);
    next += stretch * length;
  }
  if (units < plan.MinimumUnits) {
    count(RateKeyOf(plan, UnitKind::Minimum, first.Band), plan.MinimumUnits - units);
    units = plan.MinimumUnits;
  }
  return units;
}

}  // namespace

RatedCharge ChargeByPlan(const RatePlans& plans, std::uint8_t plan_index, std::int64_t moment_ms,
                         std::int32_t seconds) {
  RatedCharge charge;
  charge.Units = MeterCall(plans, plans.Plans[plan_index], moment_ms, seconds,
                           [&charge](std::uint32_t key, std::uint64_t units) { Count(charge, key, units); });
  return charge;
}

std::uint64_t ChargeIntoCounts(const RatePlans& plans, std::uint8_t plan_index, std::int64_t moment_ms,
                               std::int32_t seconds, std::uint64_t* counts) {
  return MeterCall(plans, plans.Plans[plan_index], moment_ms, seconds,
                   [counts](std::uint32_t key, std::uint64_t units) { counts[key] += units; });
}

double ChargeCost(const RatePlans& plans, const RatedCharge& charge) {
  double cost = 0;
  for (std::uint8_t i = 0; i < charge.CountCount; ++i) {
    cost += static_cast<double>(charge.Counts[i].Units) * plans.KeyPrices[charge.Counts[i].Key];
  }
  return cost;
}

void StartRateTally(RateTally& tally, const RatePlans& plans, std::size_t slots) {
  tally.KeyCount = plans.FileName.empty() ? 0 : plans.KeyCount;
  tally.Counts.assign(slots * tally.KeyCount, 0);
  tally.Months.clear();
  tally.HostMode = tally.NoMoment = tally.NotValid = {};
}

void AddCharge(RateTally& tally, std::uint8_t slot, const RatedCharge& charge) {
  std::uint64_t* counts = CountsOfSlot(tally, slot);
  for (std::uint8_t i = 0; i < charge.CountCount; ++i) {
    counts[charge.Counts[i].Key] += charge.Counts[i].Units;
  }
}

void AddMonthCharge(RateTally& tally, std::uint32_t month, std::uint8_t slot, const RatedCharge& charge) {
  std::vector<std::uint64_t>& counts = tally.Months[{month, slot}];
  counts.resize(tally.KeyCount);
  for (std::uint8_t i = 0; i < charge.CountCount; ++i) {
    counts[charge.Counts[i].Key] += charge.Counts[i].Units;
  }
}

void MergeUnrated(RateTally& into, const RateTally& later, std::uint64_t by) {
  const auto merge = [by](UnratedNote& to, const UnratedNote& from) {
    if (to.Count == 0 && from.Count != 0) {
      to.FirstLine = from.FirstLine + by;
    }
    to.Count += from.Count;
  };
  merge(into.HostMode, later.HostMode);
  merge(into.NoMoment, later.NoMoment);
  merge(into.NotValid, later.NotValid);
}

void MergeRated(RateTally& into, const RateTally& later, const BbsState& later_bbs,
                const std::array<std::uint8_t, kTableSlots>& slot_to, std::uint64_t by) {
  assert(into.KeyCount == later.KeyCount);
  const std::uint32_t keys = into.KeyCount;
  for (std::size_t slot = 0; slot <= later_bbs.BbsCount; ++slot) {
    if (later_bbs.BbsTable[slot].RatedCalls == 0) {
      continue;  // no count of it
    }
    const std::uint64_t* from = later.Counts.data() + slot * keys;
    std::uint64_t* to = into.Counts.data() + std::size_t{slot_to[slot]} * keys;
    for (std::uint32_t key = 0; key < keys; ++key) {
      to[key] += from[key];
    }
  }
  for (const auto& [month_slot, counts] : later.Months) {
    std::vector<std::uint64_t>& to = into.Months[{month_slot.first, slot_to[month_slot.second]}];
    to.resize(keys);
    for (std::uint32_t key = 0; key < keys; ++key) {
      to[key] += counts[key];
    }
  }
  MergeUnrated(into, later, by);
}

double CountsCost(const RatePlans& plans, const std::uint64_t* counts) {
  double cost = 0;
  for (std::uint32_t key = 0; key < plans.KeyCount; ++key) {
    if (counts[key] != 0) {
      cost += static_cast<double>(counts[key]) * plans.KeyPrices[key];
    }
  }
  return cost;
}

}  // namespace foncal
