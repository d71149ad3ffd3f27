// The reading rules of a DOS text file straight from their statement, a character at a time: a CR ends a
// line and one LF after it is skipped, a Ctrl-Z or the physical end ends the file, a line keeps its first
// 255 characters. A file whose first 64 KiB (up to a Ctrl-Z) hold a LF and no CR has LF line ends: a LF
// ends a line, a CR right before it is dropped, any other CR is a character of its line. The reader's tests
// and its fuzz target hold the fast reader to this.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foncal::testing_support {

inline std::vector<std::string> ReferenceLines(std::string_view bytes, std::size_t max_line_length = 255) {
  std::vector<std::string> lines;
  const std::string_view look = bytes.substr(0, std::min(bytes.find('\x1A'), std::size_t{64 * 1024}));
  const bool line_feed_ends =
      look.find('\n') != std::string_view::npos && look.find('\r') == std::string_view::npos;
  std::size_t pos = 0;
  const auto at_end = [&] { return pos >= bytes.size() || bytes[pos] == '\x1A'; };
  while (!at_end()) {
    std::string line;
    if (line_feed_ends) {
      while (!at_end() && bytes[pos] != '\n') {
        line += bytes[pos++];
      }
      if (!at_end()) {
        ++pos;  // the LF
        if (!line.empty() && line.back() == '\r') {
          line.pop_back();
        }
      }
      lines.push_back(line.substr(0, max_line_length));
      continue;
    }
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
