#include "text/data_fields.h"

#include <cmath>

#include "text/number_format.h"
#include "text/strings.h"

namespace foncal {

void AppendCsvText(std::string& row, std::string_view text) {
  row += '"';
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    row.append(text.substr(0, quote + 1));
    row += '"';
    text.remove_prefix(quote + 1);
  }
  row.append(text);
  row += '"';
}

std::string CsvText(std::string_view text) {
  std::string field;
  AppendCsvText(field, text);
  return field;
}

std::string JsonText(std::string_view text) {
  std::string field = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      field += '\\';
    }
    field += c;
  }
  field += '"';
  return field;
}

std::string DataReal(double value) {
  return FormatReal(value, 0);
}

std::string JsonReal(double value) {
  return std::isfinite(value) ? FormatReal(value, 0) : "null";
}

std::string IsoDateText(PackedDate date) {
  return ZeroPadded(1980u + (date >> 9), 4) + "-" + ZeroPadded((date >> 5) & 0x0F, 2) + "-" +
         ZeroPadded(date & 0x1F, 2);
}

}  // namespace foncal
