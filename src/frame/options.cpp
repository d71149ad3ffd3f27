#include "frame/options.h"

#include <string>

#include "platform/failure.h"
#include "text/datetime.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace foncal {
namespace {

// DOS cut every argument to 79 characters; only file names are taken whole on this host.
constexpr std::size_t kArgumentCapacity = 79;

char UpperLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

Failure InvalidOption(std::string_view text) {
  return Failure("Invalid Option: " + std::string(text), 1);
}
Failure InvalidCost(std::string_view text) {
  return Failure("Invalid Cost: " + std::string(text), 1);
}

PackedDate ReadDateOption(std::string_view argument) {
  const std::string_view date_text = argument.substr(2, 8);
  if (date_text.size() < 8) {
    throw Failure("Invalid Date: " + std::string(date_text), 1);
  }
  return DateTextToPacked(date_text);
}

// /CCost,Min[,Unid]: each failing field is reported with the part of the value not yet used up.
Tariff ReadCostOption(std::string_view argument) {
  const std::string_view value = argument.substr(2);
  Tariff tariff;
  const std::size_t first_comma = value.find(',');
  const std::string_view cost_text =
      first_comma == std::string_view::npos ? std::string_view{} : value.substr(0, first_comma);
  const auto cost = ParseReal(RemoveBlanks(cost_text));
  if (!cost) {
    throw InvalidCost(value);
  }
  tariff.Cost = *cost;

  const std::string_view rest = value.substr(first_comma + 1);  // a cost was read, so there is a comma
  const std::size_t second_comma = rest.find(',');
  const auto minutes = ParseReal(RemoveBlanks(rest.substr(0, second_comma)));
  if (!minutes) {
    throw InvalidCost(rest);
  }
  tariff.Period = *minutes;

  const std::string_view units_text =
      second_comma == std::string_view::npos ? std::string_view{} : rest.substr(second_comma + 1);
  tariff.UnitsPerCharge = 1;
  if (!units_text.empty()) {
    const auto units = ParseInteger(RemoveBlanks(units_text));
    if (!units) {
      throw InvalidCost(units_text);
    }
    tariff.UnitsPerCharge = static_cast<std::uint8_t>(*units);  // the low 8 bits: 300 becomes 44
  }
  return tariff;
}

BbsOrder ReadSortOption(std::string_view argument) {
  const bool descending = argument.size() >= 4 && argument[3] == '-';
  const char letter = argument.size() >= 3 ? UpperLetter(argument[2]) : '\0';
  switch (letter) {
    case 'N':
      return descending ? NameDescending : NameAscending;
    case 'T':
      return descending ? TimeDescending : TimeAscending;
    case 'U':
      return descending ? UnitsDescending : UnitsAscending;
    case 'L':
      return descending ? CallsDescending : CallsAscending;
    default:
      throw InvalidOption(argument);
  }
}

[[noreturn]] void PrintUsage(Output& out) {
  for (const std::string_view line : kUsageText) {
    WriteLine(out, line);
  }
  throw Failure({}, 0);
}

}  // namespace

void ApplyOption(RunState& state, Output& out, std::string_view argument) {
  const char letter = argument.size() >= 2 ? UpperLetter(argument[1]) : '\0';
  if (letter == 'P') {
    // The tariff file as typed, taken whole: not expanded, not upper-cased, not tested here.
    state.Settings.TariffFileName = std::string(argument.substr(2));
    state.Settings.TariffFileChosen = true;
    return;
  }
  // The long options every Unix program answers.
  if (argument == kHelpOption) {
    PrintUsage(out);
  }
  if (argument == kVersionOption) {
    throw Failure({}, 0);  // the banner lines name the program and its version
  }
  argument = Cut(argument, kArgumentCapacity);
  switch (letter) {
    case 'H':
    case '?':
      PrintUsage(out);
    case 'F':
      state.Period.FirstDay = ReadDateOption(argument);
      break;
    case 'U':
      state.Period.LastDay = ReadDateOption(argument);
      break;
    case 'C':
      state.Tariffs.DefaultTariff = ReadCostOption(argument);
      state.Settings.DefaultTariffChosen = true;
      break;
    case 'V':
      state.Settings.Report.ShowSpeeds = false;
      break;
    case 'N':
      state.Settings.Report.GraphChars = kAsciiGraphChars;
      break;
    case 'S':
      state.Settings.Report.SortComparator = ReadSortOption(argument);
      break;
    default:
      throw InvalidOption(argument.substr(0, 2));
  }
}

}  // namespace foncal
