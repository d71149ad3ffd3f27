// The tariff file and the tariff of a BBS name.
//
// One line per BBS: name, price of one charge, charging period in minutes and, optionally, the telephone
// units that one charge counts, separated by commas; a line that begins with ";" is a comment:
//
//   ; name        cost  minutes  units
//   NIGHT OWL BBS,0.35, 3
//   HARBOUR LIGHTS,1.20,5,2
//
// The name is matched upper-cased, so the log's "Night Owl BBS" and "NIGHT OWL BBS" share an entry. The
// option /C gives the default tariff for every name the file does not price.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kNameCapacity = 28;
constexpr std::size_t kMaxTariffs = 200;

struct Tariff {
  double Cost = 0;    // price of one charge
  double Period = 0;  // length of one charging period, in minutes
  std::uint8_t UnitsPerCharge = 1;
};

struct TariffRecord {
  FixedText<kNameCapacity> Name;  // upper-case, as read from the file
  Tariff Rate;
  std::uint32_t Line = 0;     // its line in the file
  bool DecimalComma = false;  // a price of 0 that a decimal comma made ("0,12")
};

struct TariffState {
  std::array<TariffRecord, kMaxTariffs>
      TariffTable{};  // entries 1 to TariffCount stand at 0 to TariffCount-1
  std::uint8_t TariffCount = 0;
  Tariff DefaultTariff{};  // set by /C; cost and period 0 charge nothing
};

// The field of an entry line that could not be read, and its text as the line gives it.
enum class TariffField : std::uint8_t { None, Name, Cost, Period, UnitsPerCharge };

struct TariffFault {
  TariffField Field = TariffField::None;  // None: the line was read
  std::string Text;
  bool Missing = false;  // the field is not there at all
};

// Reads the named file into the table; an empty name reads nothing. Ends the run when the file cannot be
// opened or a line is malformed, saying where on standard error; warns there when the file's lines end in
// line feeds alone.
void ReadTariffFile(TariffState& tariffs, const std::string& tariff_file_name, Output& errors);

// One entry line into a record; the fault when its cost, period or units per charge cannot be read.
TariffFault ParseTariffLine(std::string_view line, TariffRecord& entry);

// Whether a price and the field after it look like one number written with a decimal comma, as "0,12" is
// in much of Europe: the price a whole number that reads as 0, the next field digits alone, not all 0.
// "0,12,3" then reads as a price of 0 per 12 minutes, and every call costs nothing.
bool LooksLikeDecimalComma(std::string_view cost_text, std::string_view next_text);

// The end of the note for such a price: how to write it.
std::string DecimalCommaNote(std::string_view cost_text, std::string_view next_text);

// Whether the tariff file prices the name: an entry of its name (letter case a to z aside) that costs more
// than nothing. A name it does not price takes the /C tariff.
bool HasTariffEntry(const TariffState& tariffs, std::string_view name);

// The entry that a name the file does not price looks like: the same but for the letter case of letters
// outside a to z (CAFÉ for Café), blanks at the ends, or a character or two; null for none. Names that
// differ in their digits alone are boards of a series ("BOARD 01 BBS", "BOARD 25 BBS"), no slip. The
// matching stays as it is: this is for telling the person at the keyboard.
const TariffRecord* ResemblingEntry(const TariffState& tariffs, std::string_view name);

// The line of the file that names it with a price of 0, which is no entry; null where no line names it.
const TariffRecord* ZeroPricedEntry(const TariffState& tariffs, std::string_view name);

// What is wrong with the field, for the person at the keyboard: 'the cost "abc" is not a number'.
std::string DescribeTariffFault(const TariffFault& fault);

// The entry of the upper-cased name, or the default tariff when there is none or its cost is 0.
Tariff ResolveTariff(const TariffState& tariffs, std::string_view name);

}  // namespace foncal
