/*
 * Reads a rate-plan file whole, parses it line by line into a RatePlans and then derives the
 * tables built from those lines. ReadRateFile fetches the bytes and hands them to ReadRateText,
 * which splits the lines and sends each by its keyword to the helper for it; lines that belong to
 * a plan go to the latest PLAN line above them. Plans named by NUMBER and BBS lines are kept aside
 * by name and resolved in CheckPlans, once every plan is known. CheckPlans also fills in band
 * prices and builds the day segments and the digit table, and MarkHolidays then sets the holiday
 * bits. A fault in the text throws a Failure through RateFileReader, which carries the number of
 * the line being read.
 */
#include "charging/rate_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "charging/tariff_file.h"
#include "platform/failure.h"
#include "platform/platform.h"
#include "text/numbers.h"

namespace foncal {
namespace {

// A rate-plan file is a few dozen lines; one of more than this is no rate-plan file.
constexpr std::size_t kLargestRateFile = 1024 * 1024;
constexpr char kCtrlZ = '\x1A';
// Also the value of 24:00, which may end a band but not begin one.
constexpr std::uint16_t kMinutesPerDay = 24 * 60;
// The index of a name is both its bit in DayBits and its place in plan.Days, so the order here
// must stay as it is.
constexpr std::string_view kDayNames[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU", "HO"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The next field of a line, blanks around it dropped; `rest` what follows it.
std::string_view NextField(std::string_view& rest) {
  // Trimming both ends of `rest` lets callers take an empty `rest` as "no more fields". Past the
  // last field the result is an empty view, so a caller need only test the last field it requires:
  // if that one is there, so are those before it.
  rest = Trimmed(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) {
    ++end;
  }
  const std::string_view field = rest.substr(0, end);
  rest = Trimmed(rest.substr(end));
  return field;
}

// Where a fault of the file is: it ends the run, naming the file and the line.
struct RateFileReader {
  // Borrowed from the caller, so the string must outlive the reader.
  const std::string* FileName = nullptr;
  std::uint32_t Line = 0;

  // A `line` of 0 means the line being read. Checks made after the last line has been read pass
  // the line of the plan or reference at fault instead. As this never returns, callers may use an
  // optional right after the test that faults on its absence.
  [[noreturn]] void Fault(const std::string& what, std::uint32_t line = 0) const {
    throw Failure("The rate file is invalid.", 1,
                  *FileName + ", line " + std::to_string(line != 0 ? line : Line) + ": " + what);
  }
};

// A whole number of at most 9 digits.
std::optional<std::uint32_t> ReadCount(std::string_view text) {
  // Nine digits end at 999999999, which fits 32 bits, so the sum below cannot overflow. Signs,
  // blanks and an empty text give no value.
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), IsDigit)) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// Seconds with up to three decimals, as whole milliseconds: 22.5 is 22500.
std::optional<std::uint32_t> ReadMilliseconds(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // Either side of the point may set the value, but a point needs digits after it: ".5" is 500 and
  // "5." is refused. Six whole digits and three decimals end at 999999999, within 32 bits.
  if ((whole.empty() && fraction.empty()) || whole.size() > 6 || fraction.size() > 3 ||
      (point != std::string_view::npos && fraction.empty()) ||
      !std::all_of(whole.begin(), whole.end(), IsDigit) ||
      !std::all_of(fraction.begin(), fraction.end(), IsDigit)) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : whole) {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Missing decimals count as zeros, so three steps always scale to milliseconds: "22.5" goes 22,
  // 225, 2250, 22500.
  for (std::size_t i = 0; i < 3; ++i) {
    value = value * 10 + (i < fraction.size() ? static_cast<std::uint32_t>(fraction[i] - '0') : 0);
  }
  return value;
}

// A price: a decimal number of 0 or more.
std::optional<double> ReadPrice(std::string_view text) {
  const auto price = ParseReal(text);
  // A NaN would pass the test for a negative price, so finiteness is tested as well. No negative
  // price gets through, which leaves -1 free to mark a band without a price of its own.
  if (!price || !std::isfinite(*price) || *price < 0) {
    return std::nullopt;
  }
  return price;
}

// Two digits, a number from `low` to `high`.
std::optional<unsigned> ReadTwoDigits(std::string_view text, unsigned low, unsigned high) {
  if (text.size() != 2 || !IsDigit(text[0]) || !IsDigit(text[1])) {
    return std::nullopt;
  }
  const unsigned value = static_cast<unsigned>((text[0] - '0') * 10 + (text[1] - '0'));
  if (value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// DD-MM-YYYY, a day of the calendar of 1980 to 2079.
std::int32_t ReadValidDay(const RateFileReader& reader, std::string_view text) {
  // Each part is read only if the one before it was good, so a year in hand means that the day and
  // the month are good too. It also keeps a short text from reaching a substr that starts past its
  // end.
  const auto day = text.size() == 10 && text[2] == '-' && text[5] == '-'
                       ? ReadTwoDigits(text.substr(0, 2), 1, 31)
                       : std::nullopt;
  const auto month = day ? ReadTwoDigits(text.substr(3, 2), 1, 12) : std::nullopt;
  const auto year = month ? ReadCount(text.substr(6, 4)) : std::nullopt;
  if (!year || text.substr(6).size() != 4) {
    reader.Fault(Quoted(text) + " is no day: write it DD-MM-YYYY, as in 01-01-1996");
  }
  if (*year < 1980 || *year > 2079) {
    reader.Fault("the year of " + Quoted(text) + " is outside 1980 to 2079");
  }
  if (!IsCalendarDay(*day, *month, *year)) {
    reader.Fault(Quoted(text) + " is no day of the calendar");
  }
  return DaysFromCivil(static_cast<int>(*year), *month, *day);
}

// A day list: MO TU WE TH FR SA SU HO, ranges MO-FR (never reversed, HO in none), lists SA,SU,HO, and * for
// Monday to Sunday.
DayBits ReadDays(const RateFileReader& reader, std::string_view text) {
  // Gives the index of the name in kDayNames, in capitals or not. An unknown name, the empty one
  // included, is a fault and does not return.
  const auto day_of = [&](std::string_view name) -> unsigned {
    const std::string upper = UpperCase(name);
    for (unsigned d = 0; d < kDayKinds; ++d) {
      if (upper == kDayNames[d]) {
        return d;
      }
    }
    reader.Fault(Quoted(name) + " is no day: the days are MO TU WE TH FR SA SU and HO (a holiday), or *");
  };
  DayBits days = 0;
  // Running while `start` equals the size makes the empty item after a trailing comma count: "SA,"
  // reads SA, then an empty name, which day_of refuses. "MO-FR,HO" sets bits 0 to 4 and bit 7,
  // 0x9F.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    if (item == "*") {
      // Bits 0 to 6 only: a band that is to hold on holidays as well must say so, as in *,HO.
      days |= 0x7F;
    } else if (const std::size_t dash = item.find('-'); dash != std::string_view::npos) {
      const unsigned from = day_of(item.substr(0, dash));
      const unsigned to = day_of(item.substr(dash + 1));
      // A range of one day, MO-MO, passes. One that runs over the week's end must be written as a
      // list, SA,SU,MO.
      if (from == kHolidayKind || to == kHolidayKind || from > to) {
        reader.Fault("the days " + Quoted(item) +
                     " are no range: a range runs from a weekday to a later one, as MO-FR");
      }
      for (unsigned d = from; d <= to; ++d) {
        days |= static_cast<DayBits>(1u << d);
      }
    } else {
      days |= static_cast<DayBits>(1u << day_of(item));
    }
    start = comma + 1;
  }
  return days;
}

// HH:MM, 00:00 to 24:00, as minutes.
std::optional<std::uint16_t> ReadClock(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') {
    return std::nullopt;
  }
  const auto hours = ReadTwoDigits(text.substr(0, 2), 0, 24);
  const auto minutes = ReadTwoDigits(text.substr(3, 2), 0, 59);
  // 24:00 passes, as 1440, but 24:01 does not.
  if (!hours || !minutes || (*hours == 24 && *minutes != 0)) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(*hours * 60 + *minutes);
}

std::string ClockText(unsigned minutes) {
  return ZeroPadded(minutes / 60, 2) + ":" + ZeroPadded(minutes % 60, 2);
}

// The start is inside the band and the end is not, so 09:00-18:00 and 18:00-24:00 meet without
// sharing a minute. A band whose end is before its start wraps within the same kind of day: FR
// 22:00-06:00 holds Friday from 00:00 to 06:00 and from 22:00 on, not the early hours of Saturday.
bool BandHolds(const RateBand& band, unsigned kind, unsigned minute) {
  if ((band.Days & (1u << kind)) == 0) {
    return false;
  }
  return band.From < band.To ? minute >= band.From && minute < band.To
                             : minute >= band.From || minute < band.To;
}

// Which band holds each minute of each kind of day: the first that holds it, in the file's order. Every
// minute of a weekday, and of a holiday where a band holds one, must be held.
void FindSegments(const RateFileReader& reader, RatePlan& plan) {
  for (unsigned kind = 0; kind < kDayKinds; ++kind) {
    DaySegments& day = plan.Days[kind];
    day.Count = 0;
    // A plan in which no band names HO keeps a holiday without segments, instead of failing below
    // for having no band at 00:00.
    if (kind == kHolidayKind && !plan.HolidayBands) {
      continue;
    }
    for (unsigned minute = 0; minute < kMinutesPerDay; ++minute) {
      // As the first band wins, a narrow band must stand above a wide one that covers the same
      // minutes, or it is never reached.
      std::uint8_t band = 0;
      while (band < plan.BandCount && !BandHolds(plan.Bands[band], kind, minute)) {
        ++band;
      }
      // A plan without any BAND line ends here too, at MO 00:00.
      if (band == plan.BandCount) {
        reader.Fault("the plan " + std::string(plan.Name.View()) + " has no band for " +
                         std::string(kDayNames[kind]) + " " + ClockText(minute),
                     plan.Line);
      }
      // A minute held by the same band as the one before lengthens the last segment. With the
      // bands MO-FR 09:00-18:00 and then * 00:00-24:00, Monday becomes three segments: 0 to 540 of
      // band 1, 540 to 1080 of band 0 and 1080 to 1440 of band 1.
      if (day.Count > 0 && day.Segments[day.Count - 1].Band == band) {
        day.Segments[day.Count - 1].To = static_cast<std::uint16_t>(minute + 1);
        continue;
      }
      // Tested only when a new segment is needed and before it is written, so a day of exactly
      // kMostSegments segments still passes.
      if (day.Count == kMostSegments) {
        reader.Fault("the plan " + std::string(plan.Name.View()) + " changes its band more than " +
                         std::to_string(kMostSegments) + " times on " + std::string(kDayNames[kind]),
                     plan.Line);
      }
      day.Segments[day.Count++] = {static_cast<std::uint16_t>(minute), static_cast<std::uint16_t>(minute + 1),
                                   band};
    }
    // AtHour gives the segment that holds the first minute of each hour. The segments follow each
    // other without a gap and the last ends at 1440, so the inner loop stops without a test
    // against Count. If the first segment ends at 540, hour 9 moves on to the second, as 540 is
    // not in the first. The band can still change within the hour, so AtHour is only where a
    // search starts.
    std::uint8_t segment = 0;
    for (unsigned hour = 0; hour < 24; ++hour) {
      while (day.Segments[segment].To <= hour * 60) {
        ++segment;
      }
      day.AtHour[hour] = segment;
    }
  }
}

// The fields of a plan line, read into the plan version it belongs to.
void ReadPlanLine(const RateFileReader& reader, std::string_view keyword, std::string_view rest,
                  RatePlan& plan) {
  // VALID, UNIT, CONNECT and MINIMUM may each stand once under a PLAN line; the flags tested here
  // are set at the end of each branch. BAND lines may repeat up to kMostBands.
  const auto twice = [&](bool given) {
    if (given) {
      reader.Fault("the plan " + std::string(plan.Name.View()) + " has a second " + std::string(keyword) +
                   " line");
    }
  };
  const auto price_of = [&](std::string_view text) {
    const auto price = ReadPrice(text);
    if (!price) {
      reader.Fault("the price " + Quoted(text) + " is no number of 0 or more");
    }
    return *price;
  };
  const auto count_of = [&](std::string_view text, const char* what) {
    const auto count = ReadCount(text);
    if (!count) {
      reader.Fault(std::string(what) + " " + Quoted(text) + " is no whole number");
    }
    return *count;
  };
  // Used for the units of bands and for the seconds of CONNECT; "0.000" reads well as a number but
  // is refused here as 0.
  const auto unit_length_of = [&](std::string_view text) {
    const auto ms = ReadMilliseconds(text);
    if (!ms) {
      reader.Fault("the seconds " + Quoted(text) + " are no number of seconds with at most three decimals");
    }
    if (*ms == 0) {
      reader.Fault("a unit of 0 seconds never ends");
    }
    return *ms;
  };
  const auto no_more = [&](std::string_view left) {
    if (!left.empty()) {
      reader.Fault("the line has more than its fields: " + Quoted(left));
    }
  };
  if (keyword == "VALID") {
    twice(plan.HasValid);
    const std::string_view from = NextField(rest);
    const std::string_view to = NextField(rest);
    if (to.empty()) {
      reader.Fault("VALID gives the first and the last day, as in VALID 01-01-1996 31-12-1999");
    }
    no_more(rest);
    plan.ValidFrom = ReadValidDay(reader, from);
    plan.ValidTo = ReadValidDay(reader, to);
    // Both days are included, so a plan valid on a single day, with the two equal, passes.
    if (plan.ValidTo < plan.ValidFrom) {
      reader.Fault("the last day " + Quoted(to) + " is before the first " + Quoted(from));
    }
    plan.HasValid = true;
  } else if (keyword == "UNIT") {
    twice(plan.HasUnit);
    const std::string_view price = NextField(rest);
    if (price.empty()) {
      reader.Fault("UNIT gives the price of one unit, as in UNIT 0.12");
    }
    no_more(rest);
    plan.UnitPrice = price_of(price);
    plan.HasUnit = true;
  } else if (keyword == "CONNECT") {
    twice(plan.HasConnect);
    const std::string_view units = NextField(rest);
    if (units.empty()) {
      reader.Fault("CONNECT gives the units charged as the call goes online, as in CONNECT 1");
    }
    plan.ConnectUnits = count_of(units, "the units");
    // The optional fields go by position, so a price can only follow the seconds: CONNECT 1 60
    // 0.10 is 1 unit, 60000 ms and a price of 0.10. ConnectPriced tells a given price of 0 from no
    // price at all.
    if (const std::string_view seconds = NextField(rest); !seconds.empty()) {
      plan.ConnectMilliseconds = unit_length_of(seconds);
    }
    if (const std::string_view price = NextField(rest); !price.empty()) {
      plan.ConnectPrice = price_of(price);
      plan.ConnectPriced = true;
    }
    no_more(rest);
    plan.HasConnect = true;
  } else if (keyword == "MINIMUM") {
    twice(plan.HasMinimum);
    const std::string_view units = NextField(rest);
    if (units.empty()) {
      reader.Fault("MINIMUM gives the fewest units a call is charged, as in MINIMUM 2");
    }
    no_more(rest);
    plan.MinimumUnits = count_of(units, "the units");
    plan.HasMinimum = true;
  } else {  // BAND
    const std::string_view days = NextField(rest);
    const std::string_view times = NextField(rest);
    const std::string_view seconds = NextField(rest);
    const std::string_view price = NextField(rest);
    no_more(rest);
    if (seconds.empty()) {
      reader.Fault(
          "BAND gives its days, its times and the seconds of a unit, as in BAND MO-FR 09:00-18:00 90");
    }
    // Must come before the reference below, which takes the slot just past the bands counted so
    // far.
    if (plan.BandCount == kMostBands) {
      reader.Fault("the plan " + std::string(plan.Name.View()) + " has more than " +
                   std::to_string(kMostBands) + " bands");
    }
    RateBand& band = plan.Bands[plan.BandCount];
    band.Days = ReadDays(reader, days);
    const std::size_t dash = times.find('-');
    const auto from = ReadClock(times.substr(0, dash));
    // Without a dash the first half is the whole text, so it is the missing second half that makes
    // the times invalid.
    const auto to = dash == std::string_view::npos ? std::nullopt : ReadClock(times.substr(dash + 1));
    if (!from || !to) {
      reader.Fault("the times " + Quoted(times) + " are none: write them HH:MM-HH:MM, from 00:00 to 24:00");
    }
    // BandHolds would take equal times as a wrap that holds every minute. A whole day is written
    // 00:00-24:00.
    if (*from == *to) {
      reader.Fault("the times " + Quoted(times) + " begin where they end");
    }
    band.From = *from;
    band.To = *to;
    if (band.From == kMinutesPerDay) {
      reader.Fault("the times " + Quoted(times) + " begin at the day's end");
    }
    band.UnitMilliseconds = unit_length_of(seconds);
    band.Price = price.empty() ? -1 : price_of(price);  // -1: the plan's UNIT, once it is known
    band.Text.Assign(std::string(days) + " " + std::string(times));
    // A single band that names HO makes FindSegments require a band for every minute of a holiday.
    plan.HolidayBands = plan.HolidayBands || (band.Days & (1u << kHolidayKind)) != 0;
    ++plan.BandCount;
  }
}

void ReadHoliday(const RateFileReader& reader, std::string_view text, RatePlans& plans) {
  if (plans.HolidayCount == kMostHolidays) {
    reader.Fault("more than " + std::to_string(kMostHolidays) + " holidays");
  }
  // A DD-MM line sets no Rule below, so it relies on the kind a new Holiday starts with.
  Holiday holiday;
  const std::string upper = UpperCase(text);
  if (upper.starts_with("EASTER")) {
    const std::string_view offset = std::string_view(upper).substr(6);
    holiday.Rule = Holiday::Kind::Easter;
    if (!offset.empty()) {
      // Both the sign and the number are needed: "EASTER+" has no number, and "EASTER12" fails
      // because its first character after the word is no sign. The limit of 366 days also bounds
      // how far MarkHolidays has to look beyond its first and last year.
      const auto days = offset.size() > 1 ? ReadCount(offset.substr(1)) : std::nullopt;
      if ((offset[0] != '+' && offset[0] != '-') || !days || *days > 366) {
        reader.Fault(Quoted(text) +
                     " is no day from Easter: write EASTER, EASTER+N or EASTER-N, as in EASTER+1");
      }
      holiday.FromEaster = static_cast<std::int16_t>(offset[0] == '-' ? -static_cast<int>(*days) : *days);
    }
  } else {
    const auto day =
        text.size() >= 5 && text[2] == '-' ? ReadTwoDigits(text.substr(0, 2), 1, 31) : std::nullopt;
    const auto month = day ? ReadTwoDigits(text.substr(3, 2), 1, 12) : std::nullopt;
    if (!month || (text.size() != 5 && (text.size() != 10 || text[5] != '-'))) {
      reader.Fault(Quoted(text) + " is no holiday: write DD-MM, DD-MM-YYYY or EASTER+N");
    }
    holiday.Day = static_cast<std::uint8_t>(*day);
    holiday.Month = static_cast<std::uint8_t>(*month);
    // The call is made for its faults alone; once it returns, the last four characters are known
    // to be digits, so the ReadCount after it has a value.
    if (text.size() == 10) {
      ReadValidDay(reader, text);  // a day of the calendar, of 1980 to 2079
      holiday.Rule = Holiday::Kind::OneDay;
      holiday.Year = static_cast<std::uint16_t>(*ReadCount(text.substr(6)));
    } else if (!IsCalendarDay(*day, *month, 2000)) {  // 29-02 is a day of leap years
      reader.Fault(Quoted(text) + " is no day of the calendar");
    }
  }
  plans.Holidays[plans.HolidayCount++] = holiday;
}

// The version of a plan by its name, upper-cased; kMostPlanVersions for none.
std::uint8_t FirstVersion(const RatePlans& plans, std::string_view key) {
  // Finds the earliest version in the file; the later ones hang on it through NextVersion. The key
  // must be in capitals already, as the comparison is exact. The value for "none" is no valid
  // index, since PlanCount never exceeds it.
  for (std::uint8_t p = 0; p < plans.PlanCount; ++p) {
    if (plans.Plans[p].Key.View() == key) {
      return p;
    }
  }
  return kMostPlanVersions;
}

// Small letters pass as well. The name is kept as written for messages, and its key in capitals
// makes De-Local and DE-LOCAL the same plan.
bool IsPlanName(std::string_view name) {
  return !name.empty() && name.size() <= kPlanNameCapacity &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return IsDigit(c) || c == '-' || c == '_' || (UpperLetter(c) >= 'A' && UpperLetter(c) <= 'Z');
         });
}

// Drops everything but the digits, so 0-30 and 030 are the same start of a number, and a leading +
// has no meaning.
std::string Digits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (IsDigit(c)) {
      digits += c;
    }
  }
  return digits;
}

// The holidays of the years the bits hold, a rule and a year at a time: the bit of each day it names.
void MarkHolidays(RatePlans& plans) {
  // Days outside the span of the bits are dropped, so the loops below need not clip. Day 130 of
  // the span is bit 2 of word 2; a day named by two rules just sets its bit twice.
  const auto mark = [&](std::int32_t days) {
    const std::int32_t at = days - kFirstHolidayDay;
    if (at >= 0 && at < kHolidayDayCount) {
      plans.HolidayDays[static_cast<std::size_t>(at) / 64] |= std::uint64_t{1} << (at % 64);
    }
  };
  const DateFields first = CivilFromDays(kFirstHolidayDay);
  const DateFields last = CivilFromDays(kFirstHolidayDay + kHolidayDayCount - 1);
  for (std::uint8_t h = 0; h < plans.HolidayCount; ++h) {
    const Holiday& holiday = plans.Holidays[h];
    // One year more on each side, because EASTER+N or EASTER-N can land in the year after or
    // before its Easter.
    for (int year = static_cast<int>(first.Year) - 1; year <= static_cast<int>(last.Year) + 1; ++year) {
      switch (holiday.Rule) {
        case Holiday::Kind::EveryYear:
          if (IsCalendarDay(holiday.Day, holiday.Month,
                            static_cast<unsigned>(year))) {  // 29-02 in leap years
            mark(DaysFromCivil(year, holiday.Month, holiday.Day));
          }
          break;
        case Holiday::Kind::OneDay:
          if (year == holiday.Year) {
            mark(DaysFromCivil(year, holiday.Month, holiday.Day));
          }
          break;
        case Holiday::Kind::Easter:
          mark(EasterSunday(year) + holiday.FromEaster);
          break;
      }
    }
  }
}

// A NUMBER or BBS line names its plan by name; the plans it may name are known once the file is read.
struct PlanReference {
  // In capitals, to be compared with RatePlan::Key. The n-th reference belongs to the n-th entry
  // of plans.Numbers or plans.Bbses.
  std::string Key;
  std::uint32_t Line = 0;
};

// The table of leading digits: for each start of a number, the plan its longest matching line gives, unless
// a line longer than the table looks begins with it.
void FindLeadingDigits(RatePlans& plans) {
  // Two digits are looked at only if some line has more than one; with no NUMBER lines the table
  // has ten entries, all kNoNumberPlan.
  plans.LeadingDigits = plans.LongestPrefix > 1 ? 2 : 1;
  const std::size_t starts = plans.LeadingDigits == 1 ? 10 : 100;
  for (std::size_t start = 0; start < starts; ++start) {
    char lead[2];
    if (plans.LeadingDigits == 1) {
      lead[0] = static_cast<char>('0' + start);
    } else {
      lead[0] = static_cast<char>('0' + start / 10);
      lead[1] = static_cast<char>('0' + start % 10);
    }
    const std::string_view leading(lead, plans.LeadingDigits);
    std::uint8_t plan = kNoNumberPlan;
    // Relies on the lists being sorted longest first. With lines for 0 and 030, the start "03"
    // meets 030, which is longer than two digits, and gives kLookFurther; "04" passes over 030 and
    // takes the plan of 0; "10" finds nothing and stays kNoNumberPlan.
    for (const std::uint8_t rule : plans.NumbersByDigit[static_cast<std::size_t>(lead[0] - '0')]) {
      const std::string_view prefix = plans.Numbers[rule].Digits.View();
      if (prefix.size() > leading.size() && prefix.starts_with(leading)) {
        plan = kLookFurther;  // the longest first: this is met before any line it outdoes
        break;
      }
      if (prefix.size() <= leading.size() && leading.starts_with(prefix)) {
        plan = plans.Numbers[rule].Plan;
        break;
      }
    }
    plans.PlanByLeadingDigits[start] = plan;
  }
}

// After the file: every plan has its unit price, its bands hold every minute, no two versions of a plan
// overlap, and every plan named exists.
void CheckPlans(const RateFileReader& reader, RatePlans& plans, const std::vector<PlanReference>& numbers,
                const std::vector<PlanReference>& bbses) {
  std::uint32_t keys = 0;
  for (std::uint8_t p = 0; p < plans.PlanCount; ++p) {
    RatePlan& plan = plans.Plans[p];
    if (!plan.HasUnit) {
      reader.Fault("the plan " + std::string(plan.Name.View()) + " has no UNIT line: the price of one unit",
                   plan.Line);
    }
    // Only possible now, as a UNIT line may stand below the BAND lines that use its price. It also
    // has to precede the key prices worked out further down.
    for (std::uint8_t b = 0; b < plan.BandCount; ++b) {
      if (plan.Bands[b].Price < 0) {
        plan.Bands[b].Price = plan.UnitPrice;
      }
    }
    FindSegments(reader, plan);
    for (std::uint8_t q = 0; q < p; ++q) {
      const RatePlan& other = plans.Plans[q];
      // Two spans share a day if each begins no later than the other ends, so a version ending
      // 31-12-1997 may be followed by one from 01-01-1998 but not by one from 31-12-1997. A
      // version without VALID has no limits and so clashes with any other of its name.
      if (other.Key.View() == plan.Key.View() &&
          (!plan.HasValid || !other.HasValid ||
           (plan.ValidFrom <= other.ValidTo && other.ValidFrom <= plan.ValidTo))) {
        reader.Fault("the plan " + std::string(plan.Name.View()) +
                         " is valid on days that its version of line " + std::to_string(other.Line) +
                         " is valid on too",
                     plan.Line);
      }
    }
    // Each plan gets a run of keys of its own, one after another: plans of 3 and 4 keys start at 0
    // and 3, and KeyCount becomes 7.
    plan.FirstKey = keys;
    keys += KeysOfPlan(plan);
    // Searches backwards and stops at the nearest earlier version, which links the versions in
    // file order: those at 0, 2 and 5 become 0 to 2 to 5. Without the break, 0 would be linked to
    // 5 and lose 2.
    for (std::uint8_t q = p; q-- > 0;) {
      if (plans.Plans[q].Key.View() == plan.Key.View()) {
        plans.Plans[q].NextVersion = p;
        break;
      }
    }
  }
  plans.KeyCount = keys;
  plans.KeyPrices.resize(keys);
  for (std::uint32_t key = 0; key < keys; ++key) {
    plans.KeyPrices[key] = PriceOfKey(plans, key);
  }
  const auto resolve = [&](const PlanReference& reference) {
    const std::uint8_t plan = FirstVersion(plans, reference.Key);
    if (plan == kMostPlanVersions) {
      reader.Fault("no PLAN line names the plan " + Quoted(reference.Key), reference.Line);
    }
    return plan;
  };
  // ReadRateText lets no NUMBER line through without a digit, so the first character is there to
  // pick the list.
  for (std::uint8_t i = 0; i < plans.NumberCount; ++i) {
    plans.Numbers[i].Plan = resolve(numbers[i]);
    plans.NumbersByDigit[static_cast<std::size_t>(plans.Numbers[i].Digits.View()[0] - '0')].push_back(i);
    plans.LongestPrefix = std::max(plans.LongestPrefix, plans.Numbers[i].Digits.Length);
  }
  // Longest first, so that the first line that matches a number is the most exact one. Two lines
  // of equal length never both match, since equal digits are refused as they are read.
  for (std::vector<std::uint8_t>& rules : plans.NumbersByDigit) {
    std::stable_sort(rules.begin(), rules.end(), [&](std::uint8_t a, std::uint8_t b) {
      return plans.Numbers[a].Digits.Length > plans.Numbers[b].Digits.Length;
    });
  }
  for (std::uint8_t i = 0; i < plans.BbsCount; ++i) {
    plans.Bbses[i].Plan = resolve(bbses[i]);
  }
  // Has to come last: it needs the resolved plans, the sorted lists and LongestPrefix.
  FindLeadingDigits(plans);
}

}  // namespace

// Replaces all that `plans` held. If a fault is thrown, `plans` is left partly filled and must not
// be used. Neither `text` nor `file_name` may refer to memory inside `plans`, which the first line
// resets.
void ReadRateText(RatePlans& plans, std::string_view text, const std::string& file_name) {
  plans = RatePlans{};
  plans.FileName = file_name;
  RateFileReader reader{&file_name, 0};
  // The text ends at the first Ctrl-Z, the old DOS end-of-file mark; whatever follows it is
  // ignored. Without one, the whole text is read.
  text = text.substr(0, text.find(kCtrlZ));
  std::vector<PlanReference> numbers;
  std::vector<PlanReference> bbses;
  while (!text.empty()) {
    // Counted before blank lines and comments are skipped, so that the number in a message is the
    // one an editor shows.
    ++reader.Line;
    // A line ends at a line feed, a CR before it kept out, or at a CR alone.
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      // CR LF is taken off as one line end; taken as two, it would add an empty line each time and
      // put the line numbers wrong.
      end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
      text.remove_prefix(end);
    }
    line = Trimmed(line);
    // A semicolon starts a comment only as the first character that is not blank; further on it is
    // part of a field.
    if (line.empty() || line.front() == ';') {
      continue;
    }
    std::string_view rest = line;
    const std::string keyword = UpperCase(NextField(rest));
    if (keyword == "PLAN") {
      const std::string_view name = NextField(rest);
      if (!IsPlanName(name) || !rest.empty()) {
        reader.Fault("a plan's name is 1 to 10 letters, digits, - and _: " + Quoted(line.substr(4)));
      }
      if (plans.PlanCount == kMostPlanVersions) {
        reader.Fault("more than " + std::to_string(kMostPlanVersions) + " PLAN lines");
      }
      RatePlan& plan = plans.Plans[plans.PlanCount++];
      plan.Name.Assign(name);
      plan.Key.Assign(UpperCase(name));
      plan.Line = reader.Line;
    } else if (keyword == "VALID" || keyword == "UNIT" || keyword == "CONNECT" || keyword == "MINIMUM" ||
               keyword == "BAND") {
      // Also keeps the index PlanCount - 1 below from running under 0.
      if (plans.PlanCount == 0) {
        reader.Fault(keyword + " before any PLAN line: it belongs to a plan");
      }
      ReadPlanLine(reader, keyword, rest, plans.Plans[plans.PlanCount - 1]);
    } else if (keyword == "HOLIDAY") {
      const std::string_view day = NextField(rest);
      if (day.empty() || !rest.empty()) {
        reader.Fault("HOLIDAY gives one day: DD-MM, DD-MM-YYYY, EASTER, EASTER+N or EASTER-N");
      }
      ReadHoliday(reader, day, plans);
    } else if (keyword == "NUMBER") {
      const std::string_view prefix = NextField(rest);
      const std::string_view plan = NextField(rest);
      if (plan.empty() || !rest.empty()) {
        reader.Fault("NUMBER gives the first digits of a number and a plan, as in NUMBER 0 DE-LOCAL");
      }
      const std::string digits = Digits(prefix);
      if (digits.empty() || digits.size() > 32) {
        reader.Fault("the number " + Quoted(prefix) + " has no digit, or more than 32");
      }
      // Compared by digits alone, so a number written with other separators is still found as a
      // second one.
      for (std::uint8_t i = 0; i < plans.NumberCount; ++i) {
        if (plans.Numbers[i].Digits.View() == digits) {
          reader.Fault("the number " + Quoted(digits) + " has a NUMBER line before, line " +
                       std::to_string(numbers[i].Line));
        }
      }
      if (plans.NumberCount == kMostRateLines) {
        reader.Fault("more than " + std::to_string(kMostRateLines) + " NUMBER lines");
      }
      // The entry and its reference are added together; CheckPlans and the message above count on
      // both having the same index.
      plans.Numbers[plans.NumberCount++].Digits.Assign(digits);
      numbers.push_back({UpperCase(plan), reader.Line});
    } else if (keyword == "BBS") {
      const std::string_view plan = NextField(rest);
      // What is left after the plan is the name, blanks inside it included, so NUMBER's test for
      // surplus fields has no place here.
      if (rest.empty()) {
        reader.Fault("BBS gives a plan and a BBS name, as in BBS DE-LOCAL Night Owl BBS");
      }
      // Shortened and put in capitals before the comparison, so names that differ only in case
      // count as the same BBS.
      const std::string name = UpperCase(Cut(rest, kNameCapacity));
      for (std::uint8_t i = 0; i < plans.BbsCount; ++i) {
        if (plans.Bbses[i].Name.View() == name) {
          reader.Fault("the BBS " + Quoted(rest) + " has a BBS line before, line " +
                       std::to_string(bbses[i].Line));
        }
      }
      if (plans.BbsCount == kMostRateLines) {
        reader.Fault("more than " + std::to_string(kMostRateLines) + " BBS lines");
      }
      plans.Bbses[plans.BbsCount++].Name.Assign(name);
      bbses.push_back({UpperCase(plan), reader.Line});
    } else {
      reader.Fault(
          Quoted(NextField(line)) +
          " is no keyword of a rate-plan file: PLAN VALID UNIT CONNECT MINIMUM BAND HOLIDAY NUMBER BBS");
    }
  }
  // Waits for the end of the text because NUMBER and BBS lines may name a plan that is defined
  // further down.
  CheckPlans(reader, plans, numbers, bbses);
  MarkHolidays(plans);
}

void ReadRateFile(RatePlans& plans, const std::string& file_name) {
  int error = 0;
  const int fd = OpenForReading(file_name, error);
  if (fd < 0) {
    // The system's reason is passed on only if the name exists; for a missing file it stays empty.
    throw FileDoesNotExist(file_name, NameExists(file_name) ? ErrorText(error) : std::string());
  }
  std::string text;
  std::array<char, 65536> buffer{};
  for (;;) {
    // A read may return less than the buffer holds; only 0 is the end of the file.
    const long got = ReadBytes(fd, buffer.data(), buffer.size());
    if (got < 0) {
      CloseFile(fd);
      throw FileCannotBeRead(file_name);
    }
    if (got == 0) {
      break;
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
    // Tested after each block, so a huge or endless input is given up after little more than the
    // limit. The descriptor is a plain number that nothing closes by itself, hence the CloseFile
    // before each throw here.
    if (text.size() > kLargestRateFile) {
      CloseFile(fd);
      throw Failure("The rate file is invalid.", 1,
                    file_name + ": it is larger than 1 MiB, which no rate-plan file is");
    }
  }
  // Closed before parsing, so a fault thrown from ReadRateText leaves no file open.
  CloseFile(fd);
  ReadRateText(plans, text, file_name);
}

}  // namespace foncal
