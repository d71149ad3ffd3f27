// Short texts of the log, the tariff file and the report.
//
// Text is bytes: every 8-bit character (code page 437) is kept as it is, and only a to z change case. A field
// of a record has a fixed capacity, and a longer text assigned to it is cut there: a BBS name keeps its first
// 28 characters, a phone number its first 19.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace foncal {

// The most characters a text holds: a log line, and so any field of one, is cut there.
constexpr std::size_t kMaxTextLength = 255;

// A text field of fixed capacity inside a plain value record: copying the record copies the text.
template <std::size_t Capacity>
struct FixedText {
  static_assert(Capacity <= kMaxTextLength, "a text holds at most 255 characters");

  std::array<char, Capacity> Chars{};
  std::uint8_t Length = 0;

  constexpr FixedText() = default;
  explicit FixedText(std::string_view text) { Assign(text); }

  // Keeps the first Capacity characters of text. Inlined always: the names and speeds of every call are
  // kept with it.
  [[gnu::always_inline]] void Assign(std::string_view text) {
    Length = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    if (Length > 0) {
      std::memcpy(Chars.data(), text.data(), Length);
    }
  }
  std::string_view View() const { return {Chars.data(), Length}; }
  bool Empty() const { return Length == 0; }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.View() == b.View(); }
};

// A whole line of the log, as the reader hands it on.
using LineText = FixedText<kMaxTextLength>;

// The first `capacity` characters of text (all of it when it is shorter).
//
// These two run for nearly every line of a log, and are written without std::string_view::substr: with its
// throw for a start past the end, the compiler leaves substr out of line in the loops over the lines.
[[gnu::always_inline]] inline std::string_view Cut(std::string_view text, std::size_t capacity) {
  return {text.data(), text.size() < capacity ? text.size() : capacity};
}

// Characters `from` (counted from 1) to the end, or the empty text when the text is shorter.
[[gnu::always_inline]] inline std::string_view FromColumn(std::string_view text, std::size_t from) {
  assert(from >= 1);
  return text.size() >= from ? std::string_view(text.data() + (from - 1), text.size() - (from - 1))
                             : std::string_view{};
}

// Blank means the space character only: tab and the other control characters are not blanks.
constexpr char kBlank = ' ';

std::string Replicate(std::size_t count, char character);
std::string TrimRight(std::string_view text);
// The text in double quotes, as the messages name a text of the log or a file: "NIGHT OWL BBS".
std::string Quoted(std::string_view text);
std::string RemoveBlanks(std::string_view text);
std::string PadRight(std::string_view text, std::size_t width);
std::string PadLeft(std::string_view text, std::size_t width);
std::string UpperCase(std::string_view text);

// True for the decimal digits 0 to 9.
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// One character upper-cased: a to z become A to Z, every other character stays.
constexpr char UpperLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the texts are equal but for the case of a to z.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The upper-case letter of a letter of code page 437 that has one there: a to z, and ü é ä å ç æ ö ñ. Any
// other byte stands for itself.
inline constexpr std::array<char, 256> kUpperCp437 = [] {
  constexpr std::string_view kLowerLetters = "\x81\x82\x84\x86\x87\x91\x94\xA4";
  constexpr std::string_view kUpperLetters = "\x9A\x90\x8E\x8F\x80\x92\x99\xA5";
  std::array<char, 256> upper{};
  for (std::size_t i = 0; i < upper.size(); ++i) {
    upper[i] = UpperLetter(static_cast<char>(i));
  }
  for (std::size_t i = 0; i < kLowerLetters.size(); ++i) {
    upper[static_cast<unsigned char>(kLowerLetters[i])] = kUpperLetters[i];
  }
  return upper;
}();

constexpr char UpperCp437(char c) {
  return kUpperCp437[static_cast<unsigned char>(c)];
}

// The edits that turn one text into the other: a character put in, taken out or changed, or two characters
// next to each other swapped (the optimal string alignment distance), letter case ignored as UpperCp437
// ignores it.
std::size_t EditDistance(std::string_view a, std::string_view b);

// EditDistance(a, b) <= limit, told without the whole table where the lengths, or the characters the texts
// do not share, already put them further apart.
bool EditDistanceAtMost(std::string_view a, std::string_view b, std::size_t limit);

// The components of a path, cleaned: empty and "." components dropped, ".." dropping the component before
// it, never above the root. Any of `separators` separates two components.
std::vector<std::string_view> CleanPathComponents(std::string_view path, std::string_view separators);

// The components joined, each after the separator; the separator alone when there is none.
std::string JoinPath(const std::vector<std::string_view>& components, char separator);
std::string ZeroPadded(std::uint64_t number, std::size_t width);

}  // namespace foncal
