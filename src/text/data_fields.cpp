/*
 * Turns texts, reals and dates into the fields of CSV and JSON output. CSV text is written
 * straight into a buffer, which the string form sizes for the worst case and then cuts; JSON text
 * is built up byte by byte.
 */
#include "text/data_fields.h"

#include <algorithm>
#include <cmath>

#include "text/number_format.h"
#include "text/strings.h"

namespace foncal {

char* WriteCsvText(char* out, std::string_view text) {
  *out++ = '"';
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    // Copies up to and including the quote; the line after adds its double.
    out = std::copy_n(text.data(), quote + 1, out);
    *out++ = '"';
    text.remove_prefix(quote + 1);
  }
  out = std::copy(text.begin(), text.end(), out);
  *out++ = '"';
  return out;
}

std::string CsvText(std::string_view text) {
  // Room for a text of nothing but quotes: a"b gets 8 bytes, of which 6 are used and kept.
  std::string field(2 * text.size() + 2, '\0');
  field.resize(static_cast<std::size_t>(WriteCsvText(field.data(), text) - field.data()));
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
  const DateFields fields = UnpackDate(date);
  return ZeroPadded(fields.Year, 4) + "-" + ZeroPadded(fields.Month, 2) + "-" + ZeroPadded(fields.Day, 2);
}

}  // namespace foncal
