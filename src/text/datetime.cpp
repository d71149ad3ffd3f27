/*
 * Reads and writes date and time texts, behind the fast paths of the header. The two functions
 * ending in Otherwise take the texts without a digit in every place and cut their fields with
 * FieldValue. Packing and the calendar check both start from DateTextFields.
 */
#include "text/datetime.h"


#include "text/numbers.h"
#include "text/strings.h"

namespace foncal {
namespace {

// The field of characters first..first+1 (counted from 1) of the text cut to 8 characters; a field past the
// end of a shorter text holds what exists of it.
std::uint8_t FieldValue(std::string_view text, std::size_t first) {
  const std::string_view cut = Cut(text, 8);
  // The test keeps substr from throwing on a short text: 08:15:3 gives 8, 15 and 3, while 08:15
  // has an empty last field.
  const std::string_view field = first <= cut.size() ? cut.substr(first - 1, 2) : std::string_view{};
  return static_cast<std::uint8_t>(IntOfText(field));
}

}  // namespace

std::int32_t TimeFieldsOtherwise(std::string_view text) {
  return FieldValue(text, 1) * 3600 + FieldValue(text, 4) * 60 + FieldValue(text, 7);
}

DateFields DateFieldsOtherwise(std::string_view text) {
  return {FieldValue(text, 1), FieldValue(text, 4), FullYear(FieldValue(text, 7))};
}

PackedDate DateTextToPacked(std::string_view text) {
  const DateFields fields = DateTextFields(text);
  return PackDate(fields.Day, fields.Month, fields.Year);
}

std::string PackedDateToText(PackedDate date) {
  const DateFields fields = UnpackDate(date);
  // The century is lost: 2080 comes out as 80, which reads back as 1980.
  return ZeroPadded(fields.Day, 2) + "-" + ZeroPadded(fields.Month, 2) + "-" +
         ZeroPadded(fields.Year % 100, 2);
}

// Once packed, 95-03-14 would pass as 31-05-14, because 95 + 3 * 32 equals 31 + 5 * 32.
bool DateTextIsRealDay(std::string_view text) {
  const DateFields fields = DateTextFields(text);
  return IsCalendarDay(fields.Day, fields.Month, fields.Year);
}

// Expects no negative value, as the parts are cast to unsigned. 3725 gives 01:02:05, and 360000
// gives 100:00:00.
std::string SecondsToTimeText(std::int64_t seconds) {
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds % 3600 / 60;
  const std::string hour_text =
      hours < 100 ? ZeroPadded(static_cast<std::uint64_t>(hours), 2) : std::to_string(hours);
  return hour_text + ":" + ZeroPadded(static_cast<std::uint64_t>(minutes), 2) + ":" +
         ZeroPadded(static_cast<std::uint64_t>(seconds % 60), 2);
}

}  // namespace foncal
