// The pictures of a log read off its own lines (--auto).
//
// QModem writes every line as its time through the time picture of its setup, two blanks, its date through
// the date picture, two blanks and the text, and each picture writes its fields always at the same places:
// lower-case letters pad with 0, upper-case ones with a blank, t writes a or p and an e after it m, every
// other character stands as it is. So one line shows the pictures that wrote it, all but two things: which
// of the two-digit groups of its date is the day and which the month, and, where no year has four digits
// or passes 31, which end of the date holds the year. Those the dates of the lines around it tell: a group
// above 12 is no month. Where nothing tells, QModem's own default, month first with the year last, is
// taken, as QModem writes dates unless its setup says otherwise.
//
//   10:15:02  14-03-95  Online          hh:mm:ss   dd-mm-yy     (14 is no month)
//    8:05:33pm   3/14/95  Online        HH:mm:sste MM/DD/YY     (blank-padded, 12-hour with am and pm)
//   10:15:02 a  1995.03.14  Online      hh:mm:ss t yyyy.mm.dd
//
// The setup can change while the log grows, so the pass follows the pictures in stretches: a line that the
// stretch's pictures do not read starts a new stretch with the pictures that read it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/log_layout.h"
#include "log/log_markers.h"

namespace foncal {

// Which pictures are read off the log's lines; the others are the ones given (or the defaults).
struct PictureChoice {
  bool Date = false;
  bool Time = false;
  bool Elapsed = false;  // each "Elapsed Online" time read by its own groups of digits
  bool Any() const { return Date || Time || Elapsed; }
};

// The groups of digits of a line's date text, each with a blank that pads it, from left to right.
constexpr std::size_t kDateGroups = 3;

// Which group of the date is which field.
struct DateOrder {
  std::uint8_t Year = 2;
  std::uint8_t Day = 1;
  std::uint8_t Month = 0;
  bool Decided = true;  // false: no group above 12 told the day from the month, and month first was taken
};

// Whether two orders read the groups alike, whether or not a date told them.
inline bool SameFields(const DateOrder& a, const DateOrder& b) {
  return a.Year == b.Year && a.Day == b.Day && a.Month == b.Month;
}

// What each character of a line's start must be for the line to have a shape: the time, two blanks, the
// date and two blanks, compiled from the pictures once for a stretch, so that each of its lines is held to
// it in one short loop.
constexpr std::size_t kMaxHeader = 2 * kMaxPictureWidth + 4;
enum class HeaderChar : std::uint8_t {
  Same,          // the character of the picture, a separator or a blank
  Digit,         // a digit of a field
  DigitOrBlank,  // the first of a two-letter field, which a blank pads before a lone digit
  HalfDay,       // t: a or p
  HalfDayM       // e: the m of am or pm
};
struct HeaderMask {
  std::array<HeaderChar, kMaxHeader> Kinds{};
  std::array<char, kMaxHeader> Chars{};
  std::uint8_t Length = 0;
  // The same as words of eight characters, compiled by CompileMask for the one look at every line: the
  // bits of the characters that must be the same (an m of am or pm folded to lower case first), the digits,
  // the blanks allowed among them, and where the a or p of a 12-hour clock stands.
  static_assert(kMaxHeader <= 32, "a bit for each character of the start");
  static constexpr std::size_t kWords = (kMaxHeader + 7) / 8;
  std::array<std::uint64_t, kWords> Same{};
  std::array<std::uint64_t, kWords> SameValue{};
  std::array<std::uint64_t, kWords> Fold{};
  std::array<std::uint64_t, kWords> Digits{};
  std::array<std::uint64_t, kWords> BlankToo{};
  std::uint32_t HalfDays = 0;  // a bit for each place of one
  // And as two rows of sixteen bytes, the first from the start and the second ending at the mask's end (for
  // a mask of sixteen characters or more), for a look at sixteen characters at once: 0xFF at the places of
  // the characters that must be the same, their values (with the bits folded in), the digits, and the
  // blanks allowed among them.
  struct Row {
    std::array<std::uint8_t, 16> Same{};
    std::array<std::uint8_t, 16> SameValue{};
    std::array<std::uint8_t, 16> Fold{};
    std::array<std::uint8_t, 16> Digits{};
    std::array<std::uint8_t, 16> BlankToo{};
    friend bool operator==(const Row&, const Row&) = default;
  };
  std::array<Row, 2> Rows{};

  friend bool operator==(const HeaderMask&, const HeaderMask&) = default;
};

constexpr bool IsHalfDayLetter(char c) {
  return c == 'a' || c == 'p' || c == 'A' || c == 'P';
}

// The byte in each of the eight bytes of a word.
constexpr std::uint64_t EveryByte(std::uint8_t byte) {
  return 0x0101010101010101u * byte;
}

// The top bit of each byte of a word that is not 0.
constexpr std::uint64_t NonZeroBytes(std::uint64_t word) {
  return (((word & EveryByte(0x7F)) + EveryByte(0x7F)) | word) & EveryByte(0x80);
}

// Whether a text starts as the mask says: eight characters at a time, the digits told by their two halves
// (3 above, at most 9 below), with no branch on the characters.
inline bool FitsMask(std::string_view text, const HeaderMask& mask) {
  if (text.size() < mask.Length) {
    return false;
  }
#if defined(__SSE2__)
  if (mask.Length >= 16) {
    const auto row_fits = [](const char* at, const HeaderMask::Row& row) {
      const auto load = [](const void* bytes) { return _mm_loadu_si128(static_cast<const __m128i*>(bytes)); };
      const __m128i x = load(at);
      const __m128i same =
          _mm_cmpeq_epi8(_mm_and_si128(_mm_or_si128(x, load(row.Fold.data())), load(row.Same.data())),
                         load(row.SameValue.data()));
      // A digit less '0' is at most 9, unsigned.
      const __m128i less_zero = _mm_sub_epi8(x, _mm_set1_epi8('0'));
      const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(less_zero, _mm_set1_epi8(9)), less_zero);
      const __m128i blank = _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), load(row.BlankToo.data()));
      const __m128i digits_fit = _mm_or_si128(_mm_or_si128(digit, blank),
                                              _mm_andnot_si128(load(row.Digits.data()), _mm_set1_epi8(-1)));
      return _mm_movemask_epi8(_mm_and_si128(same, digits_fit)) == 0xFFFF;
    };
    if (!row_fits(text.data(), mask.Rows[0]) || !row_fits(text.data() + mask.Length - 16, mask.Rows[1])) {
      return false;
    }
    for (std::uint32_t half_days = mask.HalfDays; half_days != 0; half_days &= half_days - 1) {
      if (!IsHalfDayLetter(text[static_cast<std::size_t>(std::countr_zero(half_days))])) {
        return false;
      }
    }
    return true;
  }
#endif
  // Nearly every line is longer than the longest start, so the words are read whole where the text has
  // them: the mask has no bits past its length.
  const bool whole_words = text.size() >= HeaderMask::kWords * 8;
  for (std::size_t word = 0; word * 8 < mask.Length; ++word) {
    std::uint64_t x = 0;
    if (whole_words) {
      std::memcpy(&x, text.data() + word * 8, 8);
    } else {
      std::memcpy(&x, text.data() + word * 8, std::min<std::size_t>(8, mask.Length - word * 8));
    }
    const std::uint64_t not_digit =
        NonZeroBytes(((x & EveryByte(0xF0)) ^ EveryByte(0x30)) |
                     (((x & EveryByte(0x0F)) + EveryByte(0x06)) & EveryByte(0x10)));
    const std::uint64_t not_blank = NonZeroBytes(x ^ EveryByte(' '));
    const std::uint64_t allowed_blank = mask.BlankToo[word] & EveryByte(0x80) & ~not_blank;
    if (((x | mask.Fold[word]) & mask.Same[word]) != mask.SameValue[word] ||
        (not_digit & mask.Digits[word] & EveryByte(0x80) & ~allowed_blank) != 0) {
      return false;
    }
  }
  for (std::uint32_t half_days = mask.HalfDays; half_days != 0; half_days &= half_days - 1) {
    if (!IsHalfDayLetter(text[static_cast<std::size_t>(std::countr_zero(half_days))])) {
      return false;
    }
  }
  return true;
}

// What the start of a line shows: a layout whose time picture wrote its time, and its date's groups.
struct LineShape {
  LogLayout Layout;  // the date picture's fields in the shape's provisional order (FixedOrder or month first)
  HeaderMask Mask;   // of its time and its date, whatever the order
  std::array<DateField, kDateGroups> Groups{};
  std::array<bool, kDateGroups> Padded{};
  std::array<unsigned, kDateGroups> Values{};  // of this line
  bool FixedOrder = false;  // the date picture was given: its fields are the groups, in its order
  DateOrder Given;          // with FixedOrder: which group is which field
};

// Whether two shapes read lines alike: the same mask, pictures and groups, whatever line each was read off
// (the order of the date's fields that the line's own numbers allowed aside, which the stretch's order
// replaces; the mask holds the date's separators).
inline bool SameShape(const LineShape& a, const LineShape& b) {
  return a.Mask == b.Mask && a.Groups == b.Groups && a.Padded == b.Padded && a.FixedOrder == b.FixedOrder &&
         SameFields(a.Given, b.Given) && a.Layout.TimeWidth == b.Layout.TimeWidth &&
         a.Layout.Time == b.Layout.Time && a.Layout.Elapsed == b.Layout.Elapsed &&
         a.Layout.Date.Width == b.Layout.Date.Width;
}

// What the dates of a stretch tell of the order: the groups that have held a number above 12 and above 31.
struct DateEvidence {
  std::array<bool, kDateGroups> Above12{};
  std::array<bool, kDateGroups> Above31{};
};

// The shape of a line read with the pictures the choice leaves to be found and the given ones, or nothing
// when the line does not start as QModem writes a line: no time of two or three groups of digits, no date
// of three, not two blanks after each, or no order of its date's groups that reads as a day and a month.
std::optional<LineShape> ShapeOfLine(std::string_view line, const PictureChoice& choice,
                                     const LogLayout& given);

// Whether a line has the shape (its time, its date's separators and digits where the shape has them), and
// the numbers of its date's groups.
bool HasShape(std::string_view line, const LineShape& shape, std::array<unsigned, kDateGroups>& values);

// The numbers of the date's groups of a line that has the shape.
void ReadGroupValues(std::string_view line, const LineShape& shape,
                     std::array<unsigned, kDateGroups>& values);

void AddEvidence(DateEvidence& evidence, const std::array<unsigned, kDateGroups>& values);
DateOrder OrderOf(const LineShape& shape, const DateEvidence& evidence);

// The layout that reads the shape's lines in the order.
LogLayout LayoutFor(const LineShape& shape, const DateOrder& order);

// Whether the numbers of a date's groups read as a day of 1 to 31 and a month of 1 to 12 in the order.
bool ReadsAsDay(const std::array<unsigned, kDateGroups>& values, const DateOrder& order);

// Whether a line reads as dated under the layout LayoutFor makes: its shape, and a day and a month in the
// order (any numbers, when the date picture was given), with the numbers of its date's groups.
bool FitsLayout(std::string_view line, const LineShape& shape, const DateOrder& order,
                std::array<unsigned, kDateGroups>& values);

// The pictures' texts, as QModem's setup shows them: "hh:mm:ss" and "dd-mm-yy".
std::string TimePictureText(const TimePicture& picture);
std::string DatePictureText(const DatePicture& picture);

// The number a field of digits writes, a blank that pads it adding nothing.
unsigned FieldNumber(std::string_view digits);

// The picture that writes a time text like this one in QModem's letters, its groups of digits the hours,
// the minutes and the seconds in turn; nothing when the text is no time of two or three such groups.
std::optional<TimePicture> TimePictureOfText(std::string_view time);

// The time online of an "Elapsed Online" text read by its own groups of digits: three are hours, minutes
// and seconds; two are hours and minutes or minutes and seconds, whichever is nearer to the time between the
// call's "Online" line and this one (`between`, when the lines' times tell it), else hours and minutes.
std::int32_t ElapsedByGroups(std::string_view elapsed, std::optional<std::int32_t> between);

// The same for the text QModem's default picture writes, hh:mm:ss, which needs no time between the lines;
// -1 for any other text.
std::int32_t StandardElapsedOfGroups(std::string_view elapsed);

// Whether a marker found at the start of a line's text is one that QModem writes whole: "Online" and
// "Online Timer Started" and the host markers as the whole text, "Elapsed Online" with a time online alone
// after it; blanks at the end do not count. A script's STAMP command writes any text to the log, and one
// that begins with "Online" is no call going online. The field lines carry their values after the marker.
bool IsWholeMarker(Marker marker, std::string_view line, std::size_t text_column);

}  // namespace foncal
