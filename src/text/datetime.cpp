#include "text/datetime.h"

#include <algorithm>

#include "text/numbers.h"
#include "text/strings.h"

namespace foncal {
namespace {

// The field of characters first..first+1 (counted from 1) of the text cut to 8 characters; a field past the
// end of a shorter text holds what exists of it.
std::uint8_t FieldValue(std::string_view text, std::size_t first) {
  const std::string_view cut = Cut(text, 8);
  const std::string_view field = first <= cut.size() ? cut.substr(first - 1, 2) : std::string_view{};
  return static_cast<std::uint8_t>(IntOfText(field));
}

// The usual case, three fields of two digits each: their values, without the general reading.
bool DigitFields(std::string_view text, unsigned& first, unsigned& second, unsigned& third) {
  if (text.size() < 8) {
    return false;
  }
  const auto digit = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
  };
  // The largest of them, not the bits of all: those of two digits together can stand for more than 9, as
  // 9 | 6 does.
  if (std::max({digit(0), digit(1), digit(3), digit(4), digit(6), digit(7)}) > 9) {
    return false;
  }
  first = digit(0) * 10 + digit(1);
  second = digit(3) * 10 + digit(4);
  third = digit(6) * 10 + digit(7);
  return true;
}

}  // namespace

std::int32_t TimeTextToSeconds(std::string_view text) {
  unsigned hours = 0;
  unsigned minutes = 0;
  unsigned seconds = 0;
  if (DigitFields(text, hours, minutes, seconds)) {
    return static_cast<std::int32_t>(hours * 3600 + minutes * 60 + seconds);
  }
  return FieldValue(text, 1) * 3600 + FieldValue(text, 4) * 60 + FieldValue(text, 7);
}

DateFields DateTextFields(std::string_view text) {
  unsigned day = 0;
  unsigned month = 0;
  unsigned year = 0;
  if (!DigitFields(text, day, month, year)) {
    day = FieldValue(text, 1);
    month = FieldValue(text, 4);
    year = FieldValue(text, 7);
  }
  return {day, month, FullYear(year)};
}

PackedDate DateTextToPacked(std::string_view text) {
  const DateFields fields = DateTextFields(text);
  return PackDate(fields.Day, fields.Month, fields.Year);
}

std::string PackedDateToText(PackedDate date) {
  const DateFields fields = UnpackDate(date);
  return ZeroPadded(fields.Day, 2) + "-" + ZeroPadded(fields.Month, 2) + "-" +
         ZeroPadded(fields.Year % 100, 2);
}

bool DateTextIsRealDay(std::string_view text) {
  const DateFields fields = DateTextFields(text);
  return IsCalendarDay(fields.Day, fields.Month, fields.Year);
}

std::string SecondsToTimeText(std::int64_t seconds) {
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds % 3600 / 60;
  const std::string hour_text =
      hours < 100 ? ZeroPadded(static_cast<std::uint64_t>(hours), 2) : std::to_string(hours);
  return hour_text + ":" + ZeroPadded(static_cast<std::uint64_t>(minutes), 2) + ":" +
         ZeroPadded(static_cast<std::uint64_t>(seconds % 60), 2);
}

}  // namespace foncal
