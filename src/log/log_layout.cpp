/*
 * Turns date and time pictures into field positions, derives from their widths the columns of a
 * log line, and reads dates and times from lines through those positions. Pictures are read first
 * and joined by MakeLogLayout; the line readers then take the finished layout. IsDatedAt checks
 * only length and separators, so it comes before the date readers, which take the fields as they
 * find them.
 */
#include "log/log_layout.h"

#include "text/numbers.h"
#include "text/strings.h"

namespace foncal {
namespace {

bool IsFieldLetter(char c) {
  const char letter = UpperLetter(c);
  return letter == 'D' || letter == 'M' || letter == 'Y';
}

// The text of a field of the date, cut where the line ends.
std::string_view FieldText(std::string_view date_text, DateField field) {
  // The check comes first because substr throws when its start lies past the end; a field cut by
  // the line's end gives the characters that are left.
  return field.At >= date_text.size() ? std::string_view{} : date_text.substr(field.At, field.Length);
}

// Keeps the low 8 bits only, so a number of 300 becomes 44.
unsigned LowByte(std::string_view field) {
  return static_cast<std::uint8_t>(IntOfText(field));
}

// DateColumn counts from 1, the string from 0. A line that ends early gives a shorter or empty
// text, which FieldText copes with.
std::string_view DateText(std::string_view line, const LogLayout& layout) {
  const std::size_t at = layout.DateColumn - 1;
  return at >= line.size() ? std::string_view{} : line.substr(at, layout.Date.Width);
}

}  // namespace

// Walks the picture in runs of one letter. "yyyy-mm-dd" gives the year at 0, the month at 5 and
// the day at 8; its last separator is at 7, so DatedLength is 8.
std::optional<DatePicture> ReadDatePicture(std::string_view picture) {
  if (picture.empty() || picture.size() > kMaxPictureWidth) {
    return std::nullopt;
  }
  DatePicture result;
  result.Chars.fill('\0');
  result.Width = static_cast<std::uint8_t>(picture.size());
  bool day = false;
  bool month = false;
  bool year = false;
  std::size_t last_separator = 0;
  bool has_separator = false;
  for (std::size_t i = 0; i < picture.size();) {
    result.Chars[i] = picture[i];
    if (!IsFieldLetter(picture[i])) {
      last_separator = i;
      has_separator = true;
      ++i;
      continue;
    }
    const char letter = UpperLetter(picture[i]);
    std::size_t end = i;
    // Upper and lower case make one run, so "Dd" is a single day field of two.
    while (end < picture.size() && UpperLetter(picture[end]) == letter) {
      result.Chars[end] = picture[end];
      ++end;
    }
    const DateField field{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(end - i)};
    bool& seen = letter == 'D' ? day : letter == 'M' ? month : year;
    // A run of a letter already seen refuses the picture, since a field split in two has no single
    // place.
    if (seen || (letter == 'Y' ? field.Length != 2 && field.Length != 4 : field.Length > 2)) {
      return std::nullopt;
    }
    seen = true;
    (letter == 'D' ? result.Day : letter == 'M' ? result.Month : result.Year) = field;
    i = end;
  }
  if (!day || !month || !year) {
    return std::nullopt;
  }
  // With the last separator in place the line counts as dated, even if the field after it is cut
  // short. Without separators, as in "ddmmyy", the whole width is needed.
  result.DatedLength = static_cast<std::uint8_t>(has_separator ? last_separator + 1 : picture.size());
  // Separators are not compared, so "dd/mm/yy" qualifies as well, while "mm-dd-yy" does not, its
  // month being at 0.
  result.StandardFields = result.Day.At == 0 && result.Day.Length == 2 && result.Month.At == 3 &&
                          result.Month.Length == 2 && result.Year.At == 6 && result.Year.Length == 2;
  return result;
}

bool IsTimePicture(std::string_view picture) {
  return !picture.empty() && picture.size() <= kMaxPictureWidth;
}

// Expects a picture that IsTimePicture accepts: the width is stored in a byte, and Chars holds no
// more than kMaxPictureWidth characters.
TimePicture ReadTimePicture(std::string_view picture) {
  TimePicture result;
  result.Width = static_cast<std::uint8_t>(picture.size());
  // A new TimePicture starts with the fields of hh:mm:ss; they are emptied so that a field the
  // picture lacks keeps Length 0.
  result.Hours = result.Minutes = result.Seconds = result.HalfDay = DateField{};
  result.Chars.fill('\0');
  picture.copy(result.Chars.data(), result.Chars.size());
  for (std::size_t i = 0; i < picture.size();) {
    const char letter = UpperLetter(picture[i]);
    std::size_t end = i + 1;
    while (end < picture.size() && UpperLetter(picture[end]) == letter) {
      ++end;
    }
    const DateField field{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(end - i)};
    DateField* target = letter == 'H'   ? &result.Hours
                        : letter == 'M' ? &result.Minutes
                        : letter == 'S' ? &result.Seconds
                        : letter == 'T' ? &result.HalfDay
                                        : nullptr;
    // The first run of a letter wins. In "hh:mm tm" the minutes stay at 3, and the m after the t
    // does not replace them.
    if (target != nullptr && target->Length == 0) {
      *target = field;
    }
    i = end;
  }
  return result;
}

// Sets only the width of Time; its fields, and all of Elapsed, stay those of hh:mm:ss. The
// overload with time pictures replaces both.
LogLayout MakeLogLayout(const DatePicture& date, std::size_t time_width) {
  LogLayout layout;
  layout.Date = date;
  layout.Time.Width = static_cast<std::uint8_t>(time_width);
  layout.TimeWidth = time_width;
  layout.DateColumn = time_width + 3;
  layout.TextColumn = time_width + date.Width + 5;
  return layout;
}

LogLayout MakeLogLayout(const DatePicture& date, const TimePicture& time, const TimePicture& elapsed) {
  LogLayout layout = MakeLogLayout(date, time.Width);
  layout.Time = time;
  layout.Elapsed = elapsed;
  return layout;
}

namespace {

// A field of a time, a whole number with blanks before it allowed; nothing when it is none.
std::optional<unsigned> TimeField(std::string_view text, DateField field) {
  const std::string_view digits = FieldText(text, field);
  // Nearly every field is two digits, or a blank and a digit: read at once, as the reading of a number
  // reads them.
  if (digits.size() == 2 && IsDigit(digits[1]) && (IsDigit(digits[0]) || digits[0] == kBlank)) {
    // " 7" gives 7 and "42" gives 4 * 10 + 2; other texts take the slower path below.
    return static_cast<unsigned>((digits[0] == kBlank ? 0 : (digits[0] - '0') * 10) + (digits[1] - '0'));
  }
  const auto value = ParseInteger(digits);
  if (!value || *value < 0) {
    return std::nullopt;
  }
  return static_cast<unsigned>(*value);
}

}  // namespace

std::optional<std::uint32_t> TimeOfDay(std::string_view time_text, const TimePicture& picture) {
  if (picture.Hours.Length == 0) {
    return std::nullopt;
  }
  auto hours = TimeField(time_text, picture.Hours);
  // A field missing from the picture counts as 0, but one that is there and holds no number makes
  // the whole time unknown.
  const auto minutes =
      picture.Minutes.Length == 0 ? std::optional<unsigned>(0) : TimeField(time_text, picture.Minutes);
  const auto seconds =
      picture.Seconds.Length == 0 ? std::optional<unsigned>(0) : TimeField(time_text, picture.Seconds);
  if (!hours || !minutes || !seconds) {
    return std::nullopt;
  }
  if (picture.HalfDay.Length != 0) {
    // The character is indexed only once FieldText shows that the text reaches it. Anything but a
    // p, a missing letter included, counts as morning: "03" with p gives 3 % 12 + 12 = 15.
    const char half =
        UpperLetter(FieldText(time_text, picture.HalfDay).empty() ? ' ' : time_text[picture.HalfDay.At]);
    *hours = *hours % 12 + (half == 'P' ? 12 : 0);  // 12 a is midnight, 12 p noon
  }
  return *hours * 3600 + *minutes * 60 + *seconds;
}

// Unlike TimeOfDay this has no failure result: a field the picture lacks adds 0, and "01:02:03"
// gives 3600 + 120 + 3 = 3723.
std::int32_t ElapsedUnderPicture(std::string_view elapsed_text, const TimePicture& picture) {
  const auto field = [&](DateField at) {
    return at.Length == 0 ? 0 : IntOfText(FieldText(elapsed_text, at));
  };
  return field(picture.Hours) * 3600 + field(picture.Minutes) * 60 + field(picture.Seconds);
}

// Chars is left out of the comparison, so a picture with other separators at the same places
// passes too.
bool IsStandardTimePicture(const TimePicture& picture) {
  const TimePicture standard;
  return picture.Width == standard.Width && picture.Hours.At == standard.Hours.At &&
         picture.Hours.Length == standard.Hours.Length && picture.Minutes.At == standard.Minutes.At &&
         picture.Minutes.Length == standard.Minutes.Length && picture.Seconds.At == standard.Seconds.At &&
         picture.Seconds.Length == standard.Seconds.Length && picture.HalfDay.Length == 0;
}

// The picture of Time is not compared, only that of Elapsed; the width of the time counts through
// DateColumn.
bool IsStandardLayout(const LogLayout& layout) {
  using namespace standard_layout;
  const DatePicture& date = layout.Date;
  return IsStandardTimePicture(layout.Elapsed) && layout.DateColumn == kDateColumn &&
         layout.TextColumn == kTextColumn && date.Width == kDateWidth && date.StandardFields &&
         date.DatedLength == kDatedLength && date.Chars[kFirstSeparator] == '-' &&
         date.Chars[kSecondSeparator] == '-';
}

bool IsDatedAt(std::string_view line, const LogLayout& layout) {
  const std::size_t at = layout.DateColumn - 1;
  const DatePicture& picture = layout.Date;
  // This length also keeps line[at + i] in the loop within the line. For the default layout it is
  // 10 + 6 = 16 characters.
  if (line.size() < at + picture.DatedLength) {
    return false;
  }
  for (std::size_t i = 0; i < picture.DatedLength; ++i) {
    // Field positions are skipped, so what stands in place of the digits does not matter here.
    if (!IsFieldLetter(picture.Chars[i]) && line[at + i] != picture.Chars[i]) {
      return false;
    }
  }
  return true;
}

namespace {

// The fields of a dated line's date as its picture places them, the year in four digits; nothing for a
// four-digit year that a date word cannot hold.
std::optional<DateFields> LineDateFields(std::string_view line, const LogLayout& layout) {
  const std::string_view date_text = DateText(line, layout);
  const DatePicture& picture = layout.Date;
  // This shortcut relies on StandardFields vouching for the places of all three fields.
  if (picture.StandardFields) {
    return DateTextFields(date_text);
  }
  DateFields fields;
  fields.Day = LowByte(FieldText(date_text, picture.Day));
  fields.Month = LowByte(FieldText(date_text, picture.Month));
  if (picture.Year.Length == 4) {
    const std::int32_t year = IntOfText(FieldText(date_text, picture.Year));
    // Checked on the full number, before the cast to unsigned, so a year text that reads as 0 is
    // refused as well.
    if (year < 1980 || year > 2107) {
      return std::nullopt;
    }
    fields.Year = static_cast<unsigned>(year);
  } else {
    // A two-digit year gets its century from FullYear and needs no range check: 95 becomes 1995, 5
    // becomes 2005.
    fields.Year = FullYear(LowByte(FieldText(date_text, picture.Year)));
  }
  return fields;
}

}  // namespace

std::optional<PackedDate> ReadLineDate(std::string_view line, const LogLayout& layout) {
  const auto fields = LineDateFields(line, layout);
  if (!fields) {
    return std::nullopt;
  }
  return PackDate(fields->Day, fields->Month, fields->Year);
}

// The calendar check takes the same fields as the packing, not the packed word, so both results
// rest on one reading of the line.
std::optional<LineDay> ReadLineDay(std::string_view line, const LogLayout& layout) {
  const auto fields = LineDateFields(line, layout);
  if (!fields) {
    return std::nullopt;
  }
  return LineDay{PackDate(fields->Day, fields->Month, fields->Year),
                 IsCalendarDay(fields->Day, fields->Month, fields->Year)};
}

}  // namespace foncal
