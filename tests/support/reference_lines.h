// The reading rules of a DOS text file straight from their statement, a character at a time: a CR ends a
// line and one LF after it is skipped, a Ctrl-Z or the physical end ends the file, a line keeps its first
// 255 characters. The reader's tests and its fuzz target hold the fast reader to this.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foncal::testing_support {

inline std::vector<std::string> ReferenceLines(std::string_view bytes, std::size_t max_line_length = 255) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  const auto at_end = [&] { return pos >= bytes.size() || bytes[pos] == '\x1A'; };
  while (!at_end()) {
    std::string line;
    while (!at_end() && bytes[pos] != '\r') {
      if (line.size() < max_line_length) {
        line += bytes[pos];
      }
      ++pos;
    }
    if (pos < bytes.size() && bytes[pos] == '\r') {
      ++pos;
      if (pos < bytes.size() && bytes[pos] == '\n') {
        ++pos;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace foncal::testing_support
