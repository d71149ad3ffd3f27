// Small readers of the data outputs, strict enough to catch a malformed document: CSV as RFC 4180 has it
// (CR LF line ends, quoted fields with doubled quotes), JSON as RFC 8259 has it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foncal::testing_support {

// The records of a CSV text, each a list of fields; nothing when the text is not well-formed CSV.
std::optional<std::vector<std::vector<std::string>>> ParseCsv(const std::string& text);

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } Type = Kind::Null;
  bool Bool = false;
  std::string Text;  // a number as written, or a string's characters (UTF-8)
  std::vector<JsonValue> Items;
  std::map<std::string, JsonValue> Members;

  const JsonValue& operator[](const std::string& key) const { return Members.at(key); }
  const JsonValue& operator[](std::size_t index) const { return Items.at(index); }
};

// The value of a JSON text; nothing when the text is not one well-formed JSON value.
std::optional<JsonValue> ParseJson(const std::string& text);

}  // namespace foncal::testing_support
