#include "log/call_list.h"

#include <charconv>
#include <cstring>

#include "platform/failure.h"
#include "text/data_fields.h"
#include "text/datetime.h"

namespace foncal {
namespace {

// The longest row: the date (a four-digit year), the four quoted texts at their longest with every byte a
// quote, doubled (the time 10, the name 28, the phone 19 and the speed 255), the seconds of a 32-bit count,
// the time online of as many hours, the units of 64 bits, the cost of at most 61 characters (2^64 units at
// the largest price a tariff reads, about 3e57), the plan's name of 10 (quoted, 12), and the commas and
// quotes between them.
constexpr std::size_t kLongestRow =
    (2 + 10 + 2) + 2 * (10 + 28 + 19 + 255) + 4 * 3 + 11 + (2 + 12 + 1) + 21 + 61 + 13;

// A row is built in place, without a text of its own for each field: a list of millions of calls is
// written at nearly the speed of the pass itself.
struct Row {
  std::array<char, 1024> Chars;
  std::size_t Used = 0;
};
static_assert(kLongestRow <= sizeof(Row::Chars), "a row fits its buffer");

void Append(Row& row, std::string_view text) {
  if (!text.empty()) {
    std::memcpy(row.Chars.data() + row.Used, text.data(), text.size());
    row.Used += text.size();
  }
}

void AppendQuoted(Row& row, std::string_view text) {
  row.Used = static_cast<std::size_t>(WriteCsvText(row.Chars.data() + row.Used, text) - row.Chars.data());
}

void AppendNumber(Row& row, std::uint64_t number) {
  row.Used = static_cast<std::size_t>(
      std::to_chars(row.Chars.data() + row.Used, row.Chars.data() + row.Chars.size(), number).ptr -
      row.Chars.data());
}

void AppendTwoDigits(Row& row, unsigned number) {
  row.Chars[row.Used++] = static_cast<char>('0' + number / 10 % 10);
  row.Chars[row.Used++] = static_cast<char>('0' + number % 10);
}

}  // namespace

void WriteCallRow(Output& out, const CallFacts& facts, const CallRecord& call, const BbsRecord& slot,
                  const CallBooking& booking, const RowPlan* plan) {
  Row row;
  row.Chars[row.Used++] = '"';
  // A date that is no day of the calendar is never written: the field stays empty (the run's notes tell).
  if (facts.OnlineDated && facts.OnlineRealDay) {
    const DateFields date = UnpackDate(facts.OnlineDate);
    AppendNumber(row, date.Year);
    row.Chars[row.Used++] = '-';
    AppendTwoDigits(row, date.Month);
    row.Chars[row.Used++] = '-';
    AppendTwoDigits(row, date.Day);
  }
  Append(row, "\",");
  AppendQuoted(row, facts.OnlineDated ? facts.OnlineTime.View() : std::string_view{});
  row.Chars[row.Used++] = ',';
  AppendQuoted(row, slot.Name.View());
  row.Chars[row.Used++] = ',';
  AppendQuoted(row, call.Phone.View());
  row.Chars[row.Used++] = ',';
  AppendQuoted(row, facts.SpeedText.View());
  row.Chars[row.Used++] = ',';
  const auto seconds = static_cast<std::uint64_t>(call.Seconds);  // a call's time is never negative
  AppendNumber(row, seconds);
  Append(row, ",\"");
  const std::uint64_t hours = seconds / 3600;
  if (hours < 100) {
    AppendTwoDigits(row, static_cast<unsigned>(hours));
  } else {
    AppendNumber(row, hours);
  }
  row.Chars[row.Used++] = ':';
  AppendTwoDigits(row, static_cast<unsigned>(seconds % 3600 / 60));
  row.Chars[row.Used++] = ':';
  AppendTwoDigits(row, static_cast<unsigned>(seconds % 60));
  Append(row, "\",");
  AppendNumber(row, booking.Units);
  row.Chars[row.Used++] = ',';
  const bool rated = plan != nullptr && plan->Rated;
  Append(row, DataReal(rated ? plan->Cost : UnitsCost(booking.Units, slot.Cost, slot.UnitsPerCharge)));
  if (plan != nullptr) {
    row.Chars[row.Used++] = ',';
    AppendQuoted(row, rated ? plan->Name : std::string_view{});
  }
  WriteLine(out, {row.Chars.data(), row.Used});
  if (out.Error != 0) {
    // Nothing more can reach the reader: the pass stops here, and the entry point tells why (or, for a
    // closed pipe, ends quietly).
    throw Failure({}, 1);
  }
}

}  // namespace foncal
