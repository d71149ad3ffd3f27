#include "log/log_pictures.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {
namespace {

constexpr bool IsLetter(char c) {
  const char upper = UpperLetter(c);
  return upper >= 'A' && upper <= 'Z';
}

// A picture's characters added to a mask: each field (a run of one field letter) digits, its first a blank
// too where it has two letters; t an a or p, e an m; every other character itself. `time`: a time picture,
// with fields h, m and s, else a date picture, with d, m and y.
void AddPicture(HeaderMask& mask, const std::array<char, kMaxPictureWidth>& chars, std::size_t width,
                bool time) {
  const auto add = [&](HeaderChar kind, char c) {
    mask.Kinds[mask.Length] = kind;
    mask.Chars[mask.Length++] = c;
  };
  for (std::size_t i = 0; i < width;) {
    const char letter = UpperLetter(chars[i]);
    const bool field = time ? letter == 'H' || letter == 'M' || letter == 'S'
                            : letter == 'D' || letter == 'M' || letter == 'Y';
    if (!field) {
      add(time && letter == 'T'   ? HeaderChar::HalfDay
          : time && letter == 'E' ? HeaderChar::HalfDayM
                                  : HeaderChar::Same,
          chars[i]);
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < width && UpperLetter(chars[end]) == letter) {
      ++end;
    }
    for (std::size_t j = i; j < end; ++j) {
      add(j == i && end - i == 2 ? HeaderChar::DigitOrBlank : HeaderChar::Digit, '\0');
    }
    i = end;
  }
}

void AddBlanks(HeaderMask& mask) {
  for (int i = 0; i < 2; ++i) {
    mask.Kinds[mask.Length] = HeaderChar::Same;
    mask.Chars[mask.Length++] = kBlank;
  }
}

// The word forms of a mask, from its characters.
void CompileMask(HeaderMask& mask) {
  // The rows: the first from the start, the second ending at the end (for a mask of at least 16).
  for (std::size_t r = 0; r < mask.Rows.size(); ++r) {
    HeaderMask::Row& row = mask.Rows[r];
    const std::size_t from = r == 0 ? 0 : mask.Length >= 16 ? mask.Length - 16 : 0;
    for (std::size_t j = 0; j < 16 && from + j < mask.Length; ++j) {
      const std::size_t i = from + j;
      switch (mask.Kinds[i]) {
        case HeaderChar::Same:
          row.Same[j] = 0xFF;
          row.SameValue[j] = static_cast<std::uint8_t>(mask.Chars[i]);
          break;
        case HeaderChar::HalfDayM:
          row.Same[j] = 0xFF;
          row.Fold[j] = 0x20;
          row.SameValue[j] = 'm';
          break;
        case HeaderChar::DigitOrBlank:
          row.BlankToo[j] = 0xFF;
          row.Digits[j] = 0xFF;
          break;
        case HeaderChar::Digit:
          row.Digits[j] = 0xFF;
          break;
        case HeaderChar::HalfDay:
          break;
      }
    }
  }
  for (std::size_t i = 0; i < mask.Length; ++i) {
    const std::size_t word = i / 8;
    const unsigned shift = 8 * (i % 8);
    const std::uint64_t byte = std::uint64_t{0xFF} << shift;
    switch (mask.Kinds[i]) {
      case HeaderChar::Same:
        mask.Same[word] |= byte;
        mask.SameValue[word] |= std::uint64_t{static_cast<unsigned char>(mask.Chars[i])} << shift;
        break;
      case HeaderChar::HalfDayM:
        mask.Same[word] |= byte;
        mask.Fold[word] |= std::uint64_t{0x20} << shift;
        mask.SameValue[word] |= std::uint64_t{'m'} << shift;
        break;
      case HeaderChar::DigitOrBlank:
        mask.BlankToo[word] |= byte;
        mask.Digits[word] |= byte;
        break;
      case HeaderChar::Digit:
        mask.Digits[word] |= byte;
        break;
      case HeaderChar::HalfDay:
        mask.HalfDays |= std::uint32_t{1} << i;
        break;
    }
  }
}

// Whether a text is what a picture writes.
bool TextFitsPicture(std::string_view text, const std::array<char, kMaxPictureWidth>& chars,
                     std::size_t width, bool time) {
  HeaderMask mask;
  AddPicture(mask, chars, width, time);
  CompileMask(mask);
  return text.size() == width && FitsMask(text, mask);
}

// The groups of digits of a date text found by the log's own lines: three, each of one or two characters
// (a blank before a lone digit pads it) or a year of four digits, with separators of characters that are
// neither digits, blanks nor letters between them and none at the ends. The picture's letters are left for
// LayoutFor; the separators are copied.
bool ReadDateGroups(std::string_view date, LineShape& shape) {
  if (date.empty() || date.size() > kMaxPictureWidth) {
    return false;
  }
  DatePicture& picture = shape.Layout.Date;
  picture.Chars.fill('\0');
  picture.Width = static_cast<std::uint8_t>(date.size());
  std::size_t groups = 0;
  bool four_digits = false;
  for (std::size_t i = 0;;) {
    const std::size_t start = i;
    const bool padded = date[i] == kBlank && i + 1 < date.size() && IsDigit(date[i + 1]);
    i += padded ? 1 : 0;
    while (i < date.size() && IsDigit(date[i])) {
      ++i;
    }
    const std::size_t length = i - start;
    if (length == 0 || groups == kDateGroups || length == 3 || length > 4 || (length == 4 && padded) ||
        (length == 4 && four_digits) || (padded && length != 2)) {
      return false;
    }
    four_digits |= length == 4;
    shape.Groups[groups] = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(length)};
    shape.Padded[groups] = padded;
    shape.Values[groups] = FieldNumber(date.substr(start, length));
    ++groups;
    if (i == date.size()) {
      break;
    }
    const std::size_t separator = i;
    while (i < date.size() && !IsDigit(date[i]) && date[i] != kBlank && !IsLetter(date[i])) {
      picture.Chars[i] = date[i];
      ++i;
    }
    if (i == separator || i == date.size()) {
      return false;
    }
  }
  return groups == kDateGroups;
}

// The groups of a date text that the given date picture wrote: its three fields, left to right.
bool ReadGivenDate(std::string_view date, const DatePicture& given, LineShape& shape) {
  if (!TextFitsPicture(date, given.Chars, given.Width, false)) {
    return false;
  }
  shape.Layout.Date = given;
  std::array<std::pair<DateField, char>, kDateGroups> fields = {
      {{given.Year, 'Y'}, {given.Day, 'D'}, {given.Month, 'M'}}};
  std::sort(fields.begin(), fields.end(),
            [](const auto& a, const auto& b) { return a.first.At < b.first.At; });
  for (std::size_t g = 0; g < kDateGroups; ++g) {
    const auto [field, letter] = fields[g];
    shape.Groups[g] = field;
    shape.Values[g] = FieldNumber(date.substr(field.At, field.Length));
    const auto index = static_cast<std::uint8_t>(g);
    (letter == 'Y' ? shape.Given.Year : letter == 'D' ? shape.Given.Day : shape.Given.Month) = index;
  }
  shape.FixedOrder = true;
  return true;
}

DateOrder Swapped(DateOrder order) {
  std::swap(order.Day, order.Month);
  return order;
}

}  // namespace

unsigned FieldNumber(std::string_view digits) {
  unsigned value = 0;
  for (const char c : digits) {
    if (IsDigit(c)) {  // a padding blank adds nothing
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
  }
  return value;
}

std::optional<TimePicture> TimePictureOfText(std::string_view time) {
  if (time.empty() || time.size() > kMaxPictureWidth || time.back() == kBlank) {
    return std::nullopt;
  }
  TimePicture picture;
  picture.Chars.fill('\0');
  picture.Width = static_cast<std::uint8_t>(time.size());
  picture.Hours = picture.Minutes = picture.Seconds = picture.HalfDay = DateField{};
  std::size_t groups = 0;
  for (std::size_t i = 0; i < time.size();) {
    const char c = time[i];
    const bool padding =
        c == kBlank && i + 1 < time.size() && IsDigit(time[i + 1]) && (i == 0 || !IsDigit(time[i - 1]));
    if (IsDigit(c) || padding) {
      const std::size_t start = i++;
      while (i < time.size() && IsDigit(time[i])) {
        ++i;
      }
      if (i - start > 2 || groups == 3) {
        return std::nullopt;
      }
      const char letter = "hms"[groups];
      std::fill(picture.Chars.begin() + static_cast<std::ptrdiff_t>(start),
                picture.Chars.begin() + static_cast<std::ptrdiff_t>(i),
                padding ? UpperLetter(letter) : letter);
      const DateField field{static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(i - start)};
      (groups == 0 ? picture.Hours : groups == 1 ? picture.Minutes : picture.Seconds) = field;
      ++groups;
    } else if (IsHalfDayLetter(c) && picture.HalfDay.Length == 0) {
      picture.Chars[i] = 't';
      picture.HalfDay = {static_cast<std::uint8_t>(i), 1};
      ++i;
    } else if (UpperLetter(c) == 'M' && i > 0 && picture.Chars[i - 1] == 't') {
      picture.Chars[i++] = 'e';
    } else if (IsLetter(c)) {
      return std::nullopt;
    } else {
      picture.Chars[i++] = c;
    }
  }
  if (groups < 2) {
    return std::nullopt;
  }
  return picture;
}

std::optional<LineShape> ShapeOfLine(std::string_view line, const PictureChoice& choice,
                                     const LogLayout& given) {
  const std::size_t first_width = choice.Time ? 1 : given.TimeWidth;
  const std::size_t last_width = choice.Time ? kMaxPictureWidth : given.TimeWidth;
  for (std::size_t time_width = first_width; time_width <= last_width; ++time_width) {
    if (line.size() < time_width + 2 || line[time_width] != kBlank || line[time_width + 1] != kBlank) {
      continue;
    }
    const std::string_view time_text = line.substr(0, time_width);
    std::optional<TimePicture> time;
    if (choice.Time) {
      time = TimePictureOfText(time_text);
    } else if (TextFitsPicture(time_text, given.Time.Chars, given.Time.Width, true)) {
      time = given.Time;
    }
    if (!time) {
      continue;
    }
    const std::size_t date_at = time_width + 2;
    const std::size_t first_date = choice.Date ? 1 : given.Date.Width;
    const std::size_t last_date = choice.Date ? kMaxPictureWidth : given.Date.Width;
    for (std::size_t date_width = first_date; date_width <= last_date; ++date_width) {
      const std::size_t end = date_at + date_width;
      if (line.size() < end + 2) {
        break;
      }
      if (line[end] != kBlank || line[end + 1] != kBlank) {
        continue;
      }
      LineShape shape;
      const std::string_view date_text = line.substr(date_at, date_width);
      if (!(choice.Date ? ReadDateGroups(date_text, shape) : ReadGivenDate(date_text, given.Date, shape))) {
        continue;
      }
      DateEvidence evidence;
      AddEvidence(evidence, shape.Values);
      DateOrder order = OrderOf(shape, evidence);
      if (!shape.FixedOrder && !ReadsAsDay(shape.Values, order)) {
        order = Swapped(order);
        if (!ReadsAsDay(shape.Values, order)) {
          continue;
        }
      }
      shape.Layout = MakeLogLayout(shape.Layout.Date, *time, given.Elapsed);
      const LogLayout layout = LayoutFor(shape, order);
      if (layout.Date.Width == 0) {
        continue;
      }
      shape.Layout = layout;  // its date's letters in the order this line tells, or month first
      AddPicture(shape.Mask, layout.Time.Chars, layout.Time.Width, true);
      AddBlanks(shape.Mask);
      AddPicture(shape.Mask, layout.Date.Chars, layout.Date.Width, false);
      AddBlanks(shape.Mask);
      CompileMask(shape.Mask);
      return shape;
    }
  }
  return std::nullopt;
}

bool HasShape(std::string_view line, const LineShape& shape, std::array<unsigned, kDateGroups>& values) {
  if (!FitsMask(line, shape.Mask)) {
    return false;
  }
  ReadGroupValues(line, shape, values);
  return true;
}

void ReadGroupValues(std::string_view line, const LineShape& shape,
                     std::array<unsigned, kDateGroups>& values) {
  // The mask has let through only digits and padding blanks there, whose low four bits are 0.
  const char* date = line.data() + shape.Layout.TimeWidth + 2;
  for (std::size_t g = 0; g < kDateGroups; ++g) {
    unsigned value = 0;
    for (std::size_t i = shape.Groups[g].At; i < shape.Groups[g].At + shape.Groups[g].Length; ++i) {
      value = value * 10 + (static_cast<unsigned char>(date[i]) & 0x0Fu);
    }
    values[g] = value;
  }
}

void AddEvidence(DateEvidence& evidence, const std::array<unsigned, kDateGroups>& values) {
  for (std::size_t g = 0; g < kDateGroups; ++g) {
    evidence.Above12[g] = evidence.Above12[g] || values[g] > 12;
    evidence.Above31[g] = evidence.Above31[g] || values[g] > 31;
  }
}

DateOrder OrderOf(const LineShape& shape, const DateEvidence& evidence) {
  if (shape.FixedOrder) {
    return shape.Given;
  }
  // The year: the group of four digits; else the last group, unless only the first has passed 31.
  DateOrder order;
  const auto four = std::find_if(shape.Groups.begin(), shape.Groups.end(),
                                 [](const DateField& group) { return group.Length == 4; });
  if (four != shape.Groups.end()) {
    order.Year = static_cast<std::uint8_t>(four - shape.Groups.begin());
  } else if ((evidence.Above31[0] && !evidence.Above31[2]) || shape.Groups[2].Length != 2) {
    order.Year = 0;
  } else {
    order.Year = 2;
  }
  // The other two: the one that has held a number above 12 is the day; where neither or both have,
  // nothing tells, and the month comes first.
  const std::uint8_t first = order.Year == 0 ? 1 : 0;
  const std::uint8_t second = order.Year == 2 ? 1 : 2;
  order.Decided = evidence.Above12[first] != evidence.Above12[second];
  order.Day = evidence.Above12[first] && !evidence.Above12[second] ? first : second;
  order.Month = order.Day == first ? second : first;
  return order;
}

LogLayout LayoutFor(const LineShape& shape, const DateOrder& order) {
  if (shape.FixedOrder) {
    return shape.Layout;
  }
  std::array<char, kMaxPictureWidth> chars = shape.Layout.Date.Chars;
  for (std::size_t g = 0; g < kDateGroups; ++g) {
    const char letter = g == order.Year ? 'y' : g == order.Day ? 'd' : 'm';
    const DateField group = shape.Groups[g];
    std::fill(chars.begin() + group.At, chars.begin() + group.At + group.Length,
              shape.Padded[g] ? UpperLetter(letter) : letter);
  }
  const auto date = ReadDatePicture(std::string_view(chars.data(), shape.Layout.Date.Width));
  if (!date) {
    LogLayout none;
    none.Date.Width = 0;
    return none;
  }
  return MakeLogLayout(*date, shape.Layout.Time, shape.Layout.Elapsed);
}

bool ReadsAsDay(const std::array<unsigned, kDateGroups>& values, const DateOrder& order) {
  return values[order.Day] >= 1 && values[order.Day] <= 31 && values[order.Month] >= 1 &&
         values[order.Month] <= 12;
}

bool FitsLayout(std::string_view line, const LineShape& shape, const DateOrder& order,
                std::array<unsigned, kDateGroups>& values) {
  return HasShape(line, shape, values) && (shape.FixedOrder || ReadsAsDay(values, order));
}

std::string TimePictureText(const TimePicture& picture) {
  return std::string(picture.Chars.data(), picture.Width);
}

std::string DatePictureText(const DatePicture& picture) {
  return std::string(picture.Chars.data(), picture.Width);
}

std::int32_t StandardElapsedOfGroups(std::string_view elapsed) {
  // Three groups of two digits, split by what is no digit, and no digit after them: as ElapsedByGroups
  // reads them, whatever the time between the lines.
  if (elapsed.size() < 8 || IsDigit(elapsed[2]) || IsDigit(elapsed[5]) ||
      (elapsed.size() > 8 && IsDigit(elapsed[8]))) {
    return -1;
  }
  return StandardTimeSeconds(elapsed.substr(0, 8));
}

std::int32_t ElapsedByGroups(std::string_view elapsed, std::optional<std::int32_t> between) {
  std::array<std::int64_t, 3> groups{};
  std::size_t count = 0;
  elapsed = Cut(elapsed, kMaxPictureWidth);
  for (std::size_t i = 0; i < elapsed.size() && count < groups.size();) {
    if (!IsDigit(elapsed[i])) {
      ++i;
      continue;
    }
    std::int64_t value = 0;
    for (; i < elapsed.size() && IsDigit(elapsed[i]); ++i) {
      value = std::min<std::int64_t>(value * 10 + (elapsed[i] - '0'), 99999);
    }
    groups[count++] = value;
  }
  // The readings of the groups from hours on, from minutes on and from seconds on.
  std::array<std::int64_t, 3> readings{};
  for (std::size_t from = 0; from < readings.size(); ++from) {
    std::int64_t unit = from == 0 ? 3600 : from == 1 ? 60 : 1;
    for (std::size_t g = 0; g < count; ++g) {
      readings[from] += groups[g] * unit;
      unit /= 60;
    }
  }
  // Three groups fill the picture; fewer start at the hours, or at the minutes for one, unless the time
  // between the lines tells otherwise.
  std::size_t chosen = count == 1 ? 1 : 0;
  if (count < 3 && count > 0 && between) {
    const std::size_t last = count == 1 ? 2 : 1;
    for (std::size_t from = 0; from <= last; ++from) {
      if (std::llabs(readings[from] - *between) < std::llabs(readings[chosen] - *between)) {
        chosen = from;
      }
    }
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(readings[chosen], INT32_MAX));
}

bool IsWholeMarker(Marker marker, std::string_view line, std::size_t text_column) {
  if (marker != Marker::Online && marker != Marker::HostStarted && marker != Marker::HostEnded &&
      marker != Marker::ElapsedOnline) {
    return true;  // the field lines carry their values after the marker
  }
  std::string_view text = FromColumn(line, text_column);
  while (!text.empty() && text.back() == kBlank) {
    text.remove_suffix(1);
  }
  switch (marker) {
    case Marker::Online:
      return text == marker_texts::kOnline || text == "Online Timer Started";
    case Marker::HostStarted:
      return text == marker_texts::kHostStarted;
    case Marker::HostEnded:
      return text == marker_texts::kHostEnded;
    case Marker::ElapsedOnline: {
      const std::string_view rest = text.substr(sizeof marker_texts::kElapsedOnline - 1);
      return rest.size() > 1 && rest.front() == kBlank && std::any_of(rest.begin(), rest.end(), IsDigit) &&
             std::none_of(rest.begin(), rest.end(), IsLetter);
    }
    default:
      return true;
  }
}

}  // namespace foncal
