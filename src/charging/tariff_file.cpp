#include "charging/tariff_file.h"

#include "platform/failure.h"
#include "platform/text_file.h"
#include "text/numbers.h"

namespace foncal {

bool ParseTariffLine(std::string_view line, TariffRecord& entry) {
  const std::size_t first_comma = line.find(',');
  entry.Name.Assign(UpperCase(TrimRight(line.substr(0, first_comma))));
  if (first_comma == std::string_view::npos) {
    return false;  // no cost at all
  }
  const std::string_view after_name = line.substr(first_comma + 1);
  const std::size_t second_comma = after_name.find(',');
  if (second_comma == std::string_view::npos) {
    return false;  // the period needs a comma before it
  }
  const auto cost = ParseReal(RemoveBlanks(after_name.substr(0, second_comma)));
  const std::string_view after_cost = after_name.substr(second_comma + 1);
  const std::size_t third_comma = after_cost.find(',');
  const auto period = ParseReal(RemoveBlanks(after_cost.substr(0, third_comma)));
  if (!cost || !period) {
    return false;
  }
  entry.Rate.Cost = *cost;
  entry.Rate.Period = *period;
  entry.Rate.UnitsPerCharge = 1;
  if (third_comma != std::string_view::npos && third_comma + 1 < after_cost.size()) {
    // Spaces alone after the third comma are no number.
    const auto units = ParseInteger(RemoveBlanks(after_cost.substr(third_comma + 1)));
    if (!units) {
      return false;
    }
    entry.Rate.UnitsPerCharge = static_cast<std::uint8_t>(*units);  // the low 8 bits: 300 becomes 44
  }
  return true;
}

void ReadTariffFile(TariffState& tariffs, const std::string& tariff_file_name) {
  tariffs.TariffCount = 0;
  if (tariff_file_name.empty()) {
    return;
  }
  TextFile file;
  if (!OpenTextFile(file, tariff_file_name, tariff_file_name)) {
    throw FileDoesNotExist(tariff_file_name);
  }
  // After 200 entries the rest of the file is not read at all.
  LineReader lines = ReadLines(file);
  while (!AtEnd(lines) && tariffs.TariffCount < kMaxTariffs) {
    const std::string_view line = ReadLine(lines);
    if (!line.empty() && line.front() == ';') {
      continue;
    }
    TariffRecord& entry = tariffs.TariffTable[tariffs.TariffCount++];
    if (!ParseTariffLine(line, entry)) {
      throw Failure("The file format is invalid.", 1);
    }
  }
}

std::optional<Tariff> FindTariff(const TariffState& tariffs, std::string_view upper_name) {
  const std::string_view name = Cut(upper_name, kNameCapacity);
  for (std::size_t i = 0; i < tariffs.TariffCount; ++i) {
    if (tariffs.TariffTable[i].Name.View() == name) {
      return tariffs.TariffTable[i].Rate;
    }
  }
  return std::nullopt;
}

Tariff ResolveTariff(const TariffState& tariffs, std::string_view name) {
  const auto entry = FindTariff(tariffs, UpperCase(name));
  // An entry that costs nothing is no entry: its period and units are not used either.
  if (!entry || entry->Cost == 0) {
    return tariffs.DefaultTariff;
  }
  return *entry;
}

}  // namespace foncal
