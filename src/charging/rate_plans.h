// Rate plans (--rates): the cost of a call as the phone company metered it, in units whose length changes
// with the time of day, the day of the week, holidays and the number dialled.
//
// The rate-plan file is text, CR LF or LF; blanks around fields do not count, keywords are read in any case,
// a line whose first non-blank character is ";" is a comment and blank lines are skipped:
//
//   HOLIDAY 25-12                      ; every year
//   HOLIDAY EASTER+1                   ; Easter Monday
//   PLAN DE-LOCAL
//   VALID 01-01-1996 31-12-2079
//   UNIT 0.12
//   BAND MO-FR 09:00-18:00 90
//   BAND MO-FR 18:00-21:00 150
//   BAND MO-FR 05:00-09:00 150
//   BAND SA,SU,HO 05:00-21:00 150
//   BAND * 21:00-05:00 240
//   NUMBER 0 DE-LOCAL                  ; calls whose dialled digits begin with 0
//   BBS DE-LOCAL Night Owl BBS         ; calls to this BBS, whatever its number
//
// A call goes online at its moment; CONNECT units are charged then and cover its first seconds (one unit
// length of the band in force, unless the line says); from there a unit begins at each moment strictly
// before the call's end, as long as the band in force when it begins says, at that band's price; a call
// charged fewer than MINIMUM units is charged the rest at the price of the band of its moment. Time is
// counted in whole milliseconds. The units are counted by what priced them (a plan version's band, its
// connect or its minimum at a band's price), and each count is priced once, after the pass, so that a log
// worked in pieces costs what it costs on one thread to the last bit.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charging/bbs_table.h"
#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kPlanNameCapacity = 10;
constexpr std::size_t kMostPlanVersions = 64;  // PLAN lines, a plan's versions each counted
constexpr std::size_t kMostBands = 24;         // in one plan version
constexpr std::size_t kMostHolidays = 128;
constexpr std::size_t kMostRateLines = 200;  // NUMBER lines, and BBS lines
constexpr std::size_t kMostSegments = 48;    // band changes in one day of a plan version
constexpr std::size_t kDayKinds = 8;         // Monday to Sunday, then a holiday
constexpr std::uint8_t kHolidayKind = 7;
constexpr std::int64_t kMillisecondsPerDay = 24LL * 60 * 60 * 1000;
constexpr std::int32_t kFirstHolidayDay = 3287;       // 1 January 1979, from 1 January 1970
constexpr std::int32_t kHolidayDayCount = 102 * 366;  // to the end of 2080 and a little more
constexpr std::size_t kHolidayWords = (kHolidayDayCount + 63) / 64;
constexpr std::uint8_t kNoNumberPlan = kMostPlanVersions;  // in PlanByLeadingDigits
constexpr std::uint8_t kLookFurther = 255;

// The days a band holds: a bit for each of Monday (bit 0) to Sunday, and bit 7 for a holiday.
using DayBits = std::uint8_t;

struct RateBand {
  DayBits Days = 0;
  std::uint16_t From = 0;  // minutes of the calendar day, half-open; From above To: From to 24:00 and 0 to To
  std::uint16_t To = 0;
  std::uint32_t UnitMilliseconds = 0;
  double Price = 0;
  FixedText<40> Text;  // its days and times as the file writes them: "MO-FR 09:00-18:00"
};

// Where a band holds in one kind of day: from a minute to a minute, the band.
struct BandSegment {
  std::uint16_t From = 0;
  std::uint16_t To = 0;
  std::uint8_t Band = 0;
};

struct DaySegments {
  std::array<BandSegment, kMostSegments> Segments{};
  std::uint8_t Count = 0;
  // The segment that holds the first minute of each hour: a call's first moment looks from there.
  std::array<std::uint8_t, 24> AtHour{};
};

// One version of a plan: its days of validity, prices, and bands.
struct RatePlan {
  FixedText<kPlanNameCapacity> Name;  // as the PLAN line writes it
  FixedText<kPlanNameCapacity> Key;   // upper-cased, as NUMBER and BBS lines name it
  std::uint32_t Line = 0;             // its PLAN line
  bool HasValid = false;
  std::int32_t ValidFrom = 0;  // days from 1 January 1970, both included
  std::int32_t ValidTo = 0;
  bool HasUnit = false;
  double UnitPrice = 0;
  bool HasConnect = false;
  std::uint32_t ConnectUnits = 1;
  std::uint32_t ConnectMilliseconds = 0;  // 0: one unit length of the band in force at the call's moment
  bool ConnectPriced = false;
  double ConnectPrice = 0;
  bool HasMinimum = false;
  std::uint32_t MinimumUnits = 0;
  std::array<RateBand, kMostBands> Bands{};
  std::uint8_t BandCount = 0;
  bool HolidayBands = false;                     // a band holds HO: a holiday is charged as one
  std::array<DaySegments, kDayKinds> Days{};     // which band holds when, by kind of day
  std::uint32_t FirstKey = 0;                    // of its counts (RateKeyOf)
  std::uint8_t NextVersion = kMostPlanVersions;  // the next PLAN line of the same name, if any
};

struct Holiday {
  enum class Kind : std::uint8_t { EveryYear, OneDay, Easter } Rule = Kind::EveryYear;
  std::uint8_t Day = 0;
  std::uint8_t Month = 0;
  std::uint16_t Year = 0;
  std::int16_t FromEaster = 0;
};

struct NumberRule {
  FixedText<32> Digits;
  std::uint8_t Plan = 0;  // the first version of the plan, in the file's order
};

struct BbsRule {
  FixedText<28> Name;  // upper-cased (a to z), as the tariff file matches names
  std::uint8_t Plan = 0;
};

struct RatePlans {
  std::string FileName;  // empty: no rates, every call charged by the tariff file
  std::array<RatePlan, kMostPlanVersions> Plans{};
  std::uint8_t PlanCount = 0;
  std::array<Holiday, kMostHolidays> Holidays{};
  std::uint8_t HolidayCount = 0;
  std::array<NumberRule, kMostRateLines> Numbers{};
  std::uint8_t NumberCount = 0;
  std::array<BbsRule, kMostRateLines> Bbses{};
  std::uint8_t BbsCount = 0;
  std::uint32_t KeyCount = 0;     // of the counts of every version
  std::vector<double> KeyPrices;  // by key (PriceOfKey)
  // The NUMBER lines by the first digit of their prefix, the longest prefix first: a call looks at those of
  // its number's first digit alone.
  std::array<std::vector<std::uint8_t>, 10> NumbersByDigit;
  std::uint8_t LongestPrefix = 0;  // of the NUMBER lines: no more of a number's digits is looked at
  // The plan of a number by its first LeadingDigits digits (1, or 2 where a prefix is longer), worked out
  // once: where no longer prefix begins with them, the longest line that holds them decides, and a call
  // reads no further (kNoNumberPlan where none holds them); kLookFurther where a longer one begins so.
  std::uint8_t LeadingDigits = 1;
  std::array<std::uint8_t, 100> PlanByLeadingDigits{};
  // The holidays of 1979 to 2080 as a bit a day from kFirstHolidayDay, worked out once when the file is read:
  // a call asks for the day of its moment, and of each band change.
  std::array<std::uint64_t, kHolidayWords> HolidayDays{};
};

// What priced a count of units: one of a version's bands, or its connect or minimum at a band's price (or,
// for the connect, at its own); and, priced at nothing, the calls the version charged.
enum class UnitKind : std::uint8_t { Band, Connect, Minimum, Calls };
constexpr std::uint32_t KeysOfPlan(const RatePlan& plan) {
  return 3u * (plan.BandCount + 1u) + 1u;
}
constexpr std::uint32_t RateKeyOf(const RatePlan& plan, UnitKind kind, std::uint32_t band) {
  return plan.FirstKey + static_cast<std::uint32_t>(kind) * (plan.BandCount + 1u) + band;
}
// The band index of a connect at its own price.
constexpr std::uint32_t OwnPrice(const RatePlan& plan) {
  return plan.BandCount;
}

// What a key counts: its version, what priced it, its band (BandCount for a connect at its own price).
struct RateKey {
  std::uint8_t Plan = 0;
  UnitKind Kind = UnitKind::Band;
  std::uint32_t Band = 0;
};
RateKey KeyMeaning(const RatePlans& plans, std::uint32_t key);
// The price of a key's units, worked out when the file is read (KeyPrices): the calls key's is 0.
double PriceOfKey(const RatePlans& plans, std::uint32_t key);

// Days from 1 January 1970 of a calendar day; the weekday of such a day, 0 Monday to 6 Sunday.
std::int32_t DaysFromCivil(int year, unsigned month, unsigned day);
unsigned WeekdayOf(std::int32_t days);
DateFields CivilFromDays(std::int32_t days);
// Easter Sunday of a Gregorian year, as days from 1 January 1970.
std::int32_t EasterSunday(int year);

bool IsHoliday(const RatePlans& plans, std::int32_t days);
// The same by the HOLIDAY lines themselves, for any day.
bool IsHolidayByRules(const RatePlans& plans, std::int32_t days);

// Why a call keeps the tariff file's charging, where it does: no line names it (that is what most calls
// are, and no word is said of it), it was taken in host mode, its moment is unknown, or its plan has no
// version valid on its day.
enum class Unrated : std::uint8_t { Rated, NoPlan, HostMode, NoMoment, NotValid };

// The plan version of a call by its BBS name and its dialled number, on the day of its moment; or why none.
struct PlanChoice {
  Unrated Why = Unrated::NoPlan;
  std::uint8_t Plan = 0;
};
PlanChoice ChoosePlan(const RatePlans& plans, std::string_view name, std::string_view phone, bool host_mode,
                      bool moment_known, std::int32_t day);

// The units of one call by a plan version, each count under its key; up to the bands of a version's day
// and its connect and minimum are met in one call.
constexpr std::size_t kMostCallKeys = 2 * kMostBands + 3;
struct KeyUnits {
  std::uint32_t Key;
  std::uint64_t Units;
};
struct RatedCharge {
  // Only the first CountCount are written: a call is charged millions of times over, and clearing the rest
  // cost a third of its charging.
  std::array<KeyUnits, kMostCallKeys> Counts;
  std::uint8_t CountCount = 0;
  std::uint64_t Units = 0;
};
RatedCharge ChargeByPlan(const RatePlans& plans, std::uint8_t plan, std::int64_t moment_ms,
                         std::int32_t seconds);
// The same counts added straight to `counts` (a slot's, CountsOfSlot), as the pass books nearly every call;
// it returns the call's units.
std::uint64_t ChargeIntoCounts(const RatePlans& plans, std::uint8_t plan, std::int64_t moment_ms,
                               std::int32_t seconds, std::uint64_t* counts);
// The day of a moment, from 1 January 1970.
std::int32_t DayOfMoment(std::int64_t moment_ms);

// What the counts of one call cost.
double ChargeCost(const RatePlans& plans, const RatedCharge& charge);

// The calls a plan charged, by slot of the BBS table (201) and key; with --monthly, by month and slot too;
// and what keeps the tariff file's charging that standard error tells.
struct UnratedNote {
  std::uint64_t Count = 0;
  std::uint64_t FirstLine = 0;  // the line that completed the first of them

  friend bool operator==(const UnratedNote&, const UnratedNote&) = default;
};
struct RateTally {
  std::uint32_t KeyCount = 0;
  std::vector<std::uint64_t> Counts;  // slot * KeyCount + key
  std::map<std::pair<std::uint32_t, std::uint8_t>, std::vector<std::uint64_t>> Months;  // by month, slot
  UnratedNote HostMode;
  UnratedNote NoMoment;
  UnratedNote NotValid;

  friend bool operator==(const RateTally&, const RateTally&) = default;
};

// An empty tally for the plans (none without them).
void StartRateTally(RateTally& tally, const RatePlans& plans, std::size_t slots);
inline std::uint64_t* CountsOfSlot(RateTally& tally, std::uint8_t slot) {
  return tally.Counts.data() + std::size_t{slot} * tally.KeyCount;
}
void AddCharge(RateTally& tally, std::uint8_t slot, const RatedCharge& charge);
void AddMonthCharge(RateTally& tally, std::uint32_t month, std::uint8_t slot, const RatedCharge& charge);
// Inline: every call of a run with plans passes here, and nearly none has a word said of it.
inline void NoteUnrated(RateTally& tally, Unrated why, std::uint64_t line) {
  UnratedNote* note = why == Unrated::HostMode   ? &tally.HostMode
                      : why == Unrated::NoMoment ? &tally.NoMoment
                      : why == Unrated::NotValid ? &tally.NotValid
                                                 : nullptr;
  if (note != nullptr) {
    note->FirstLine = note->Count == 0 ? line : note->FirstLine;
    ++note->Count;
  }
}
// The notes of a later part of the log, whose lines count from 1 after `by`.
void MergeUnrated(RateTally& into, const RateTally& later, std::uint64_t by);

// The counts of a later part of the log too, the slots of its table `later_bbs` moved to the table's by
// `slot_to` (those a plan charged no call of have none), and its notes.
void MergeRated(RateTally& into, const RateTally& later, const BbsState& later_bbs,
                const std::array<std::uint8_t, kTableSlots>& slot_to, std::uint64_t by);

// What a slot's counts cost, each count priced once in key order.
double CountsCost(const RatePlans& plans, const std::uint64_t* counts);

}  // namespace foncal
