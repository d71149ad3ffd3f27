// The booked calls month by month (--monthly), which the pass leaves for the month table of the report and
// of the data: for every calendar month that holds a call and every slot of the BBS table booked in it, the
// calls, their time online and their units. A call belongs to the month of its "Online" line, the date the
// list of calls gives it; one without an "Online" line (an "Elapsed Online" before any, as the log's last
// line) to no month, kept apart so that the months still add up to the table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "charging/bbs_table.h"
#include "text/datetime.h"

namespace foncal {

// A calendar month as one number that sorts in time: year × 12 + month - 1; kNoMonth for a call without a
// date, or with no month of the calendar in it (a month of 15, a date read in the wrong order): counted in
// no month, never in another.
using MonthKey = std::uint32_t;
constexpr MonthKey kNoMonth = 0;

constexpr MonthKey MonthOf(PackedDate date) {
  const DateFields fields = UnpackDate(date);
  return fields.Month >= 1 && fields.Month <= 12 ? fields.Year * 12 + fields.Month - 1 : kNoMonth;
}

struct MonthFigures : CallFigures {
  std::uint64_t RatedCalls = 0;  // of them, what rate plans charged (--rates)
  std::uint64_t RatedUnits = 0;
  double RatedCost = 0;  // what its RatedUnits cost, priced once after the pass

  friend bool operator==(const MonthFigures&, const MonthFigures&) = default;
};

// Only as many entries as months and boards met: a log of years stays small.
struct MonthTally {
  std::map<std::pair<MonthKey, std::uint8_t>, MonthFigures> Figures;  // by month, then slot

  friend bool operator==(const MonthTally&, const MonthTally&) = default;
};

// The months of another part of the log too, its slots moved to the table's by `slot_of` (a slot number to
// the table's, or nothing for figures that are booked there otherwise).
template <class SlotOf>
void MergeMonths(MonthTally& into, const MonthTally& more, SlotOf slot_of) {
  for (const auto& [key, figures] : more.Figures) {
    if (const std::optional<std::uint8_t> slot = slot_of(key.second)) {
      AddWithRated(into.Figures[{key.first, *slot}], figures);
    }
  }
}

}  // namespace foncal
