/*
 * Turns lines of name, cost, period and optional units into a table of call prices, then finds the
 * price of a call by its BBS name. ReadTariffFile fills the TariffState that every lookup reads,
 * so it has to run first; until then, or with an empty file name, lookups work on whatever the
 * table holds or on nothing. Parsing reports what is wrong as a TariffFault, and the reader alone
 * decides whether that becomes a warning, an exception or both. Names are stored upper-cased and
 * matched upper-cased, the first entry of a name deciding. An entry priced 0 counts as none when a
 * call is priced, so the default tariff applies.
 */
#include "charging/tariff_file.h"

#include <algorithm>

#include "platform/failure.h"
#include "platform/text_file.h"
#include "text/file_kind.h"
#include "text/numbers.h"

namespace foncal {

// Fields are taken from left to right and the first bad one is returned, with its text for the
// message. The name is stored even when a later field fails, but Rate is written only once cost
// and period have both been read. "NAME,0.23,6" gives cost 0.23, period 6 and one unit per charge.
TariffFault ParseTariffLine(std::string_view line, TariffRecord& entry) {
  const std::size_t first_comma = line.find(',');
  // Only the right end is trimmed: blanks before the name stay part of it, and a lookup has to
  // bring them too.
  entry.Name.Assign(UpperCase(TrimRight(line.substr(0, first_comma))));
  if (first_comma == std::string_view::npos) {
    return {TariffField::Name, std::string(line)};  // no cost at all
  }
  const std::string_view after_name = line.substr(first_comma + 1);
  const std::size_t second_comma = after_name.find(',');
  if (second_comma == std::string_view::npos) {
    return {TariffField::Period, {}, true};  // the period needs a comma before it
  }
  const std::string_view cost_text = after_name.substr(0, second_comma);
  const auto cost = ParseReal(RemoveBlanks(cost_text));
  if (!cost) {
    return {TariffField::Cost, std::string(cost_text)};
  }
  const std::string_view after_cost = after_name.substr(second_comma + 1);
  const std::size_t third_comma = after_cost.find(',');
  const std::string_view period_text = after_cost.substr(0, third_comma);
  const auto period = ParseReal(RemoveBlanks(period_text));
  if (!period) {
    return {TariffField::Period, std::string(period_text)};
  }
  entry.Rate.Cost = *cost;
  entry.Rate.Period = *period;
  entry.Rate.UnitsPerCharge = 1;
  // A line ending in its third comma, as "NAME,0.23,6,", keeps the 1 set above.
  if (third_comma != std::string_view::npos && third_comma + 1 < after_cost.size()) {
    // Spaces alone after the third comma are no number.
    const std::string_view units_text = after_cost.substr(third_comma + 1);
    const auto units = ParseInteger(RemoveBlanks(units_text));
    if (!units) {
      return {TariffField::UnitsPerCharge, std::string(units_text)};
    }
    entry.Rate.UnitsPerCharge = static_cast<std::uint8_t>(*units);  // the low 8 bits: 300 becomes 44
  }
  return {};
}

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace

// Spots a price written with a decimal comma, which splits into two fields: "0" and "12" from
// "0,12" are one. "1,50" is not caught, since a cost of 1 with a period of 50 is a valid entry.
bool LooksLikeDecimalComma(std::string_view cost_text, std::string_view next_text) {
  const std::string cost = RemoveBlanks(cost_text);
  const std::string next = RemoveBlanks(next_text);
  // "0,0" would be 0.0 all the same: only decimals that are not all 0 make another price.
  return AllDigits(cost) && cost.find_first_not_of('0') == std::string::npos && AllDigits(next) &&
         next.find_first_not_of('0') != std::string::npos;
}

std::string DecimalCommaNote(std::string_view cost_text, std::string_view next_text) {
  const std::string cost = RemoveBlanks(cost_text);
  const std::string next = RemoveBlanks(next_text);
  return "the decimal point is \".\" (" + cost + "." + next + ", not " + cost + "," + next + ")";
}

std::string DescribeTariffFault(const TariffFault& fault) {
  const std::string quoted = "\"" + fault.Text + "\"";
  switch (fault.Field) {
    case TariffField::Name:
      return "the name " + quoted + " has no cost and period after it" +
             (fault.Text.empty() ? " (an empty line is an entry too)" : "");
    case TariffField::Cost:
      return "the cost " + quoted + " is not a number";
    case TariffField::Period:
      return fault.Missing ? "the period after the cost is missing"
                           : "the period " + quoted + " is not a number";
    case TariffField::UnitsPerCharge:
      return "the units per charge " + quoted + " are not a whole number";
    case TariffField::None:
      break;
  }
  return {};
}

void ReadTariffFile(TariffState& tariffs, const std::string& tariff_file_name, Output& errors) {
  // Cleared before the name is looked at, so that a run without a tariff file leaves no entries of
  // an earlier read.
  tariffs.TariffCount = 0;
  if (tariff_file_name.empty()) {
    return;
  }
  TextFile file;
  if (!OpenTextFile(file, tariff_file_name, tariff_file_name)) {
    throw OpenFailure(file, tariff_file_name);
  }
  // Called at the end of a good read and before a text file's fault is thrown; for binary or
  // compressed data, line ends would say nothing.
  const auto warn_of_line_feeds = [&] {
    if (HasLineFeedsOnly(file)) {
      WriteDiagnostic(errors, LineFeedsOnlyWarning(tariff_file_name));
    }
    if (file.Ends.LineFeedEnds) {
      WriteDiagnostic(errors, LineFeedEndsNote(tariff_file_name));
    }
  };
  // After 200 entries the rest of the file is not read at all.
  LineReader lines = ReadLines(file);
  // The number counts comment lines as well, so messages point at the line an editor shows, while
  // only entries count towards the table's limit.
  for (std::uint64_t number = 1; !AtEnd(lines) && tariffs.TariffCount < kMaxTariffs; ++number) {
    const std::string_view line = ReadLine(lines);
    // Only a ";" in the very first column makes a comment. An empty line goes on to the parser and
    // fails there for want of a cost.
    if (!line.empty() && line.front() == ';') {
      continue;
    }
    TariffRecord& entry = tariffs.TariffTable[tariffs.TariffCount++];
    const TariffFault fault = ParseTariffLine(line, entry);
    if (fault.Field != TariffField::None) {
      // The kind of file is asked only after a line has failed, so a file that parses is never
      // doubted.
      if (const FileKind kind = KindOfFile({file.Head.data(), file.HeadSize}); kind == FileKind::Binary) {
        WriteDiagnostic(errors, "warning: " + tariff_file_name +
                                    " does not look like a tariff file: most of its first bytes are NULs or "
                                    "other bytes no text holds");
      } else if (kind != FileKind::Text) {
        const std::string command(DecompressingCommand(kind));
        WriteDiagnostic(errors, "warning: " + tariff_file_name + " is compressed with " +
                                    std::string(CompressionName(kind)) + ", not a tariff file: " + command +
                                    " " + ShellWord(tariff_file_name) + " > FCTAXES makes one of it");
      } else {
        // These have to be written before the throw, which ends the read.
        warn_of_line_feeds();
        throw Failure(
            "The file format is invalid.", 1,
            tariff_file_name + ", line " + std::to_string(number) + ": " + DescribeTariffFault(fault));
      }
      throw Failure("The file format is invalid.", 1);  // its "line" is noise
    }
    // NAME,0,12,3: the fields after the name.
    const std::string_view fields = line.substr(std::min(line.find(','), line.size() - 1) + 1);
    const std::size_t comma = fields.find(',');
    const std::string_view cost_text = fields.substr(0, comma);
    // Without a third comma the length comes out far larger than the text, and substr stops at its
    // end: "0,12" gives "12".
    const std::string_view next_text = fields.substr(comma + 1, fields.find(',', comma + 1) - comma - 1);
    entry.Line = static_cast<std::uint32_t>(number);
    entry.DecimalComma = LooksLikeDecimalComma(cost_text, next_text);
    if (entry.DecimalComma) {
      // Only a note: the entry stays in the table at price 0, where ZeroPricedEntry can find it.
      WriteDiagnostic(errors, "note: " + tariff_file_name + ", line " + std::to_string(number) + ": \"" +
                                  std::string(line) +
                                  "\" reads as a price of 0, which is no entry: its calls " +
                                  "are charged by /C; " + DecimalCommaNote(cost_text, next_text));
    }
  }
  warn_of_line_feeds();
}

namespace {

// The entry of the tariff file for an upper-cased name, the first one that has it.
std::optional<Tariff> FindTariff(const TariffState& tariffs, std::string_view upper_name) {
  // Cut to the stored length, so that a longer name can still equal its entry.
  const std::string_view name = Cut(upper_name, kNameCapacity);
  for (std::size_t i = 0; i < tariffs.TariffCount; ++i) {
    if (tariffs.TariffTable[i].Name.View() == name) {
      return tariffs.TariffTable[i].Rate;
    }
  }
  return std::nullopt;
}

}  // namespace

// Agrees with ResolveTariff: true exactly when a call of this name is charged by its own entry.
bool HasTariffEntry(const TariffState& tariffs, std::string_view name) {
  const auto entry = FindTariff(tariffs, UpperCase(name));
  return entry && entry->Cost != 0;
}

// Gives the first entry in file order that is close enough, not the closest, or null. Blanks at
// both ends are ignored here, unlike in the exact lookup, so an entry with a blank before its name
// is found.
const TariffRecord* ResemblingEntry(const TariffState& tariffs, std::string_view name) {
  const auto trimmed = [](std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first, last - first + 1);
  };
  const auto folded = [](std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperCp437);
    return upper;
  };
  const std::string_view wanted_text = trimmed(Cut(name, kNameCapacity));
  const std::string wanted = folded(wanted_text);
  for (std::size_t i = 0; i < tariffs.TariffCount; ++i) {
    const TariffRecord& entry = tariffs.TariffTable[i];
    const std::string_view other_text = trimmed(entry.Name.View());
    // A character or two, in a name long enough that two are a slip and not another name: never a name
    // longer or shorter by three or more.
    if (entry.Rate.Cost == 0 || other_text.empty() ||
        std::max(other_text.size(), wanted.size()) - std::min(other_text.size(), wanted.size()) > 2) {
      continue;
    }
    const std::string other = folded(other_text);
    const auto without_digits = [](std::string text) {
      std::erase_if(text, [](char c) { return c >= '0' && c <= '9'; });
      return text;
    };
    // "NODE 1" and "NODE 2" are one edit apart but both become "NODE " without digits, so neither
    // is offered for the other.
    if (other != wanted && without_digits(other) == without_digits(wanted)) {
      continue;  // another board of a series
    }
    // Equal names pass at any length; two edits are allowed only when both have six characters or
    // more.
    if (other == wanted ||
        (std::min(other.size(), wanted.size()) >= 6 && EditDistanceAtMost(other, wanted, 2))) {
      return &entry;
    }
  }
  return nullptr;
}

const TariffRecord* ZeroPricedEntry(const TariffState& tariffs, std::string_view name) {
  const std::string upper = UpperCase(name);
  const std::string_view cut = Cut(upper, kNameCapacity);
  for (std::size_t i = 0; i < tariffs.TariffCount; ++i) {
    if (tariffs.TariffTable[i].Name.View() == cut) {
      // The search ends at the first entry of the name, priced or not, because a later duplicate
      // is not used for charging either. The pointer leads into the table and holds only until
      // that is read anew.
      return tariffs.TariffTable[i].Rate.Cost == 0 ? &tariffs.TariffTable[i] : nullptr;
    }
  }
  return nullptr;
}

Tariff ResolveTariff(const TariffState& tariffs, std::string_view name) {
  const auto entry = FindTariff(tariffs, UpperCase(name));
  // An entry that costs nothing is no entry: its period and units are not used either.
  if (!entry || entry->Cost == 0) {
    // The default is taken whole, never mixed with fields of the entry.
    return tariffs.DefaultTariff;
  }
  return *entry;
}

}  // namespace foncal
