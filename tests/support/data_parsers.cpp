/*
 * Turns CSV and JSON text into plain vectors, maps and strings, and answers a malformed document
 * with an empty optional. The CSV side is one loop over a single index. The JSON side sets a
 * JsonReader on the text, whose Value calls itself for nested arrays and objects. All its methods
 * share the position At, which only moves forward: a failed step is not undone, and the failure is
 * passed up until the whole parse is given up.
 */
#include "support/data_parsers.h"

#include <cstdint>

namespace foncal::testing_support {

// Empty text gives an empty list, not a failure. A bare CR LF gives one record with one empty
// field, and "a," before CR LF gives two fields, the second empty.
std::optional<std::vector<std::vector<std::string>>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::size_t at = 0;
  while (at < text.size()) {
    std::vector<std::string> record;
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        for (++at;; ++at) {
          if (at >= text.size()) {
            return std::nullopt;  // an open quote
          }
          if (text[at] == '"') {
            // In "a""b" the second quote is skipped here and the loop's own step goes past it,
            // which leaves a"b in the field.
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field += '"';
              ++at;
            } else {
              // The break leaves out the loop's step, so the closing quote has to be passed by
              // hand.
              ++at;
              break;
            }
          } else {
            field += text[at];
          }
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          if (text[at] == '"') {
            return std::nullopt;  // a quote inside an unquoted field
          }
          field += text[at++];
        }
      }
      record.push_back(field);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      // This also catches text after a closing quote, as in "a"b, and a last record without a line
      // end: at may equal the size here, where compare sees an empty string.
      if (text.compare(at, 2, "\r\n") != 0) {
        return std::nullopt;  // every record ends with CR LF
      }
      at += 2;
      break;
    }
    records.push_back(record);
  }
  return records;
}

namespace {

// Text is a reference, so the string must outlive the reader.
struct JsonReader {
  const std::string& Text;
  std::size_t At = 0;

  void SkipBlanks() {
    while (At < Text.size() &&
           (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\r' || Text[At] == '\n')) {
      ++At;
    }
  }
  // Blanks before the character stay skipped even when the answer is false; a caller can then try
  // another character at the same place.
  bool Take(char c) {
    SkipBlanks();
    if (At < Text.size() && Text[At] == c) {
      ++At;
      return true;
    }
    return false;
  }
  // What follows the word is not looked at: of "nullx" the null is taken, and the x then fails in
  // the caller, which expects a comma, a closing bracket or the end.
  bool TakeWord(const std::string& word) {
    if (Text.compare(At, word.size(), word) == 0) {
      At += word.size();
      return true;
    }
    return false;
  }

  std::optional<std::string> String() {
    if (!Take('"')) {
      return std::nullopt;
    }
    std::string chars;
    while (At < Text.size() && Text[At] != '"') {
      // Where char is signed, bytes from 0x80 up would be negative and fail the test for control
      // characters; as unsigned char, UTF-8 passes through unchanged.
      const auto c = static_cast<unsigned char>(Text[At]);
      if (c < 0x20) {
        return std::nullopt;  // a control character must be escaped
      }
      if (c == '\\') {
        if (++At >= Text.size()) {
          return std::nullopt;
        }
        const char escaped = Text[At];
        // The two strings run in parallel: the letter n is at index 5 in the first, and index 5 of
        // the second is the line feed.
        const std::string simple = "\"\\/bfnrt";
        const std::string meant = "\"\\/\b\f\n\r\t";
        if (const std::size_t i = simple.find(escaped); i != std::string::npos) {
          chars += meant[i];
        } else if (escaped == 'u' && At + 4 < Text.size()) {
          const std::uint32_t code =
              static_cast<std::uint32_t>(std::stoul(Text.substr(At + 1, 4), nullptr, 16));
          if (code >= 0x80) {
            return std::nullopt;  // not needed by these tests
          }
          chars += static_cast<char>(code);
          At += 4;
        } else {
          return std::nullopt;
        }
        ++At;
        continue;
      }
      chars += Text[At++];
    }
    if (At >= Text.size()) {
      return std::nullopt;
    }
    ++At;
    return chars;
  }

  // Chooses the kind by the first character after blanks. Each return with a value leaves At just
  // behind it, which the loops over members and items rely on.
  std::optional<JsonValue> Value() {
    SkipBlanks();
    JsonValue value;
    if (At >= Text.size()) {
      return std::nullopt;
    }
    const char c = Text[At];
    if (c == '{') {
      ++At;
      value.Type = JsonValue::Kind::Object;
      if (Take('}')) {
        return value;
      }
      // The empty object has been dealt with, so a member must follow here and after each comma;
      // {"a":1,} fails because String finds no quote.
      do {
        SkipBlanks();
        const auto key = String();
        if (!key || !Take(':')) {
          return std::nullopt;
        }
        auto member = Value();
        // A key that occurs twice in one object fails the whole parse, so no member silently
        // replaces another.
        if (!member || value.Members.count(*key) != 0) {
          return std::nullopt;
        }
        value.Members[*key] = *member;
      } while (Take(','));
      return Take('}') ? std::optional(value) : std::nullopt;
    }
    if (c == '[') {
      ++At;
      value.Type = JsonValue::Kind::Array;
      if (Take(']')) {
        return value;
      }
      do {
        auto item = Value();
        if (!item) {
          return std::nullopt;
        }
        value.Items.push_back(*item);
      } while (Take(','));
      return Take(']') ? std::optional(value) : std::nullopt;
    }
    if (c == '"') {
      const auto chars = String();
      if (!chars) {
        return std::nullopt;
      }
      value.Type = JsonValue::Kind::String;
      value.Text = *chars;
      return value;
    }
    if (TakeWord("null")) {
      return value;
    }
    if (TakeWord("true") || TakeWord("false")) {
      value.Type = JsonValue::Kind::Bool;
      // Both words end in e; the letter before it tells them apart, u in true and s in false.
      value.Bool = Text[At - 1] == 'e' && Text[At - 2] == 'u';
      return value;
    }
    // A number: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    const std::size_t start = At;
    // Moves At over the digits and returns their count; 0 tells the caller that a required digit
    // is missing.
    const auto digits = [&] {
      const std::size_t from = At;
      while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9') {
        ++At;
      }
      return At - from;
    };
    if (At < Text.size() && Text[At] == '-') {
      ++At;
    }
    const std::size_t whole_start = At;
    const std::size_t whole = digits();
    // "0" passes, while "01" and a lone "-" do not.
    if (whole == 0 || (whole > 1 && Text[whole_start] == '0')) {
      return std::nullopt;
    }
    if (At < Text.size() && Text[At] == '.') {
      ++At;
      if (digits() == 0) {
        return std::nullopt;
      }
    }
    if (At < Text.size() && (Text[At] == 'e' || Text[At] == 'E')) {
      ++At;
      if (At < Text.size() && (Text[At] == '+' || Text[At] == '-')) {
        ++At;
      }
      if (digits() == 0) {
        return std::nullopt;
      }
    }
    value.Type = JsonValue::Kind::Number;
    value.Text = Text.substr(start, At - start);
    return value;
  }
};

}  // namespace

std::optional<JsonValue> ParseJson(const std::string& text) {
  JsonReader reader{text};
  auto value = reader.Value();
  // Blanks may follow the value, but anything else, such as the 2 in "1 2", leaves At short of the
  // end and fails.
  reader.SkipBlanks();
  if (!value || reader.At != text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace foncal::testing_support
