// Where a line of the log keeps its date and its text.
//
// QModem writes every line as the time, two blanks, the date, two blanks and the text, the time and the
// date through the pictures of its setup, of up to 10 characters each. In a date picture d, m and y stand
// for the digits of the day, the month and the year (yyyy four digits, yy the last two); a lower-case
// letter pads with 0, an upper-case one with a blank; every other character stands as it is. So the date
// starts at column (width of the time picture) + 3 and the text at (time width) + (date width) + 5:
//
//   hh:mm:ss, dd-mm-yy      10:15:02  14-03-95  Connected With  : SAMPLE BBS       date 11, text 21
//   hh:mm:ss t, mm/dd/yyyy  10:15:02 a  03/14/1995  Connected With  : SAMPLE BBS   date 13, text 25
//
// The value of a field line stands 18 columns after the text column, the time online of an "Elapsed
// Online" line 15 to 22 columns after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/datetime.h"

namespace foncal {

constexpr std::size_t kMaxPictureWidth = 10;
constexpr std::string_view kDefaultDatePicture = "dd-mm-yy";
constexpr std::string_view kDefaultTimePicture = "hh:mm:ss";

// The default layout, hh:mm:ss and dd-mm-yy, from which every other number of it is derived: the date in
// columns 11 to 18 with "-" in columns 13 and 16, the text from column 21. The pass over a log in this
// layout (nearly every log) has these columns compiled in.
namespace standard_layout {
constexpr std::size_t kTimeWidth = kDefaultTimePicture.size();
constexpr std::size_t kDateWidth = kDefaultDatePicture.size();
constexpr std::size_t kDateColumn = kTimeWidth + 3;                     // counted from 1
constexpr std::size_t kTextColumn = kTimeWidth + kDateWidth + 5;        // counted from 1
constexpr std::size_t kDateAt = kDateColumn - 1;                        // from 0
constexpr std::size_t kFirstSeparator = kDefaultDatePicture.find('-');  // within the date, from 0
constexpr std::size_t kSecondSeparator = kDefaultDatePicture.rfind('-');
constexpr std::size_t kDatedLength = kSecondSeparator + 1;  // a line this long into the date is dated
}  // namespace standard_layout

// A field of the date: where it starts in the date text (from 0) and how many characters it has.
struct DateField {
  std::uint8_t At = 0;
  std::uint8_t Length = 0;

  friend bool operator==(const DateField&, const DateField&) = default;
};

// A date picture read (ReadDatePicture); it starts as the default one, dd-mm-yy.
struct DatePicture {
  std::array<char, kMaxPictureWidth> Chars{'d', 'd', '-', 'm', 'm', '-', 'y', 'y'};
  std::uint8_t Width = standard_layout::kDateWidth;
  DateField Day{0, 2};
  DateField Month{standard_layout::kFirstSeparator + 1, 2};
  DateField Year{standard_layout::kSecondSeparator + 1, 2};
  // A line is dated when it reaches this many characters of the date (its last separator, or the whole
  // date when the picture has none) and every separator stands at its place.
  std::uint8_t DatedLength = standard_layout::kDatedLength;
  // Day, month and two-digit year in characters 1-2, 4-5 and 7-8, as DD-MM-YY has them, whatever the
  // separators: read by the quick reading of the date and time fields.
  bool StandardFields = true;

  friend bool operator==(const DatePicture&, const DatePicture&) = default;
};

// The month is the date's first field, as in QModem's own mm-dd-yy: a day of /F or /U, which reads DD-MM-YY
// always, may be meant the other way round.
inline bool MonthComesFirst(const DatePicture& date) {
  return date.Month.At < date.Day.At && date.Month.At < date.Year.At;
}

// A time picture read (ReadTimePicture): where its hours (h), minutes (m) and seconds (s) stand in the time
// text, from 0 (Length 0 for a field it has not), and the a or p of a 12-hour clock (t; an e after it
// writes the m of am and pm). It starts as the default one, hh:mm:ss.
struct TimePicture {
  std::array<char, kMaxPictureWidth> Chars{'h', 'h', ':', 'm', 'm', ':', 's', 's'};
  DateField Hours{0, 2};
  DateField Minutes{3, 2};
  DateField Seconds{6, 2};
  DateField HalfDay{0, 0};
  std::uint8_t Width = standard_layout::kTimeWidth;

  friend bool operator==(const TimePicture&, const TimePicture&) = default;
};

struct LogLayout {
  DatePicture Date;
  TimePicture Time;     // of every line
  TimePicture Elapsed;  // of the time online of an "Elapsed Online" line
  std::size_t TimeWidth = standard_layout::kTimeWidth;
  std::size_t DateColumn = standard_layout::kDateColumn;  // counted from 1
  std::size_t TextColumn = standard_layout::kTextColumn;

  friend bool operator==(const LogLayout&, const LogLayout&) = default;
};

// The date picture a text stands for: nothing when it is none (no d, m or y field, a field twice, a day or
// month of more than 2 letters, a year of other than 2 or 4, more than 10 characters).
std::optional<DatePicture> ReadDatePicture(std::string_view picture);

// A time picture is any text of 1 to 10 characters: its width sets where the date stands, and its letters,
// where it has them, where the fields of the time are.
bool IsTimePicture(std::string_view picture);
TimePicture ReadTimePicture(std::string_view picture);

LogLayout MakeLogLayout(const DatePicture& date, std::size_t time_width);
LogLayout MakeLogLayout(const DatePicture& date, const TimePicture& time, const TimePicture& elapsed);

// The time of day a time text gives under its picture, in seconds from midnight (a 12-hour time with its a
// or p made 24-hour); nothing when the picture has no hours, or a field holds no number.
std::optional<std::uint32_t> TimeOfDay(std::string_view time_text, const TimePicture& picture);

// The time online an elapsed text gives under its picture, each field a whole number (anything else counts
// as 0), as the default hh:mm:ss is read.
std::int32_t ElapsedUnderPicture(std::string_view elapsed_text, const TimePicture& picture);

// True for the default picture of times and of the time online, hh:mm:ss: its text is its own 24-hour
// time, and the pass reads it the quick way.
bool IsStandardTimePicture(const TimePicture& picture);

// True for the default layout: the time in 8 columns and DD-MM-YY with "-" after the day and the month.
bool IsStandardLayout(const LogLayout& layout);

// Whether a line carries a date where the layout says: long enough, and its separators in their places.
bool IsDatedAt(std::string_view line, const LogLayout& layout);

// The date of a dated line, read from the picture's fields: each field a whole number (a blank before
// the digits is accepted, anything else counts as 0), low 8 bits of the day, the month and a two-digit
// year; a two-digit year above 79 is 19yy, else 20yy; a four-digit year stands for itself. Nothing when a
// four-digit year lies outside 1980 to 2107, which a packed date cannot hold: such a line counts as
// undated.
std::optional<PackedDate> ReadLineDate(std::string_view line, const LogLayout& layout);

// The same with whether its fields name a day of the calendar, read once: the date word of a field above
// its range carries into the next (a month of 28 makes another year), so only the fields tell.
struct LineDay {
  PackedDate Date = 0;
  bool RealDay = false;

  friend bool operator==(const LineDay&, const LineDay&) = default;
};
std::optional<LineDay> ReadLineDay(std::string_view line, const LogLayout& layout);

// The last date text the period filter read, by its first eight characters, and what it read as: the date of
// a call's "Online" line is then not read a second time. Keyed false until one is read.
struct DateRead {
  bool Keyed = false;
  std::uint64_t Key = 0;
  std::optional<LineDay> Day;
};

}  // namespace foncal
