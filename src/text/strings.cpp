#include "text/strings.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace foncal {

std::string Replicate(std::size_t count, char character) {
  return std::string(count, character);
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted.append(text);
  quoted += '"';
  return quoted;
}

std::string TrimRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(kBlank);
  return std::string(last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1));
}

std::string RemoveBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(result), [](char c) { return c != kBlank; });
  return result;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string result(Cut(text, width));
  result.resize(width, kBlank);
  return result;
}

// A longer text keeps its first `width` characters: it loses its end, not its beginning.
std::string PadLeft(std::string_view text, std::size_t width) {
  if (text.size() >= width) {
    return std::string(Cut(text, width));
  }
  std::string result(width - text.size(), kBlank);
  result.append(text);
  return result;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return result;
}

// The last `width` decimal digits of number, with zeros in front.
std::string ZeroPadded(std::uint64_t number, std::size_t width) {
  std::string result(width, '0');
  for (std::size_t i = width; i > 0; --i) {
    result[i - 1] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return result;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpperLetter(x) == UpperLetter(y); });
}

std::vector<std::string_view> CleanPathComponents(std::string_view path, std::string_view separators) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of(separators, start), path.size());
    const std::string_view component = path.substr(start, end - start);
    if (component == "..") {
      if (!components.empty()) {
        components.pop_back();
      }
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
  return components;
}

std::string JoinPath(const std::vector<std::string_view>& components, char separator) {
  std::string joined;
  for (const std::string_view component : components) {
    joined += separator;
    joined.append(component);
  }
  return joined.empty() ? std::string(1, separator) : joined;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::string upper_a(a);
  std::string upper_b(b);
  std::transform(upper_a.begin(), upper_a.end(), upper_a.begin(), UpperCp437);
  std::transform(upper_b.begin(), upper_b.end(), upper_b.begin(), UpperCp437);
  // The table a row at a time: the distances of a's first i characters to every start of b, with the two
  // rows before it, for a swap reads the one before the last.
  const std::size_t width = upper_b.size() + 1;
  std::vector<std::size_t> rows(3 * width);
  std::size_t* before_last = rows.data();
  std::size_t* last = before_last + width;
  std::size_t* row = last + width;
  for (std::size_t j = 0; j < width; ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= upper_a.size(); ++i) {
    std::swap(before_last, last);
    std::swap(last, row);  // the row just made is now the last one
    row[0] = i;
    for (std::size_t j = 1; j < width; ++j) {
      const bool same = upper_a[i - 1] == upper_b[j - 1];
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && upper_a[i - 1] == upper_b[j - 2] && upper_a[i - 2] == upper_b[j - 1]) {
        row[j] = std::min(row[j], before_last[j - 2] + 1);
      }
    }
  }
  return row[width - 1];
}

bool EditDistanceAtMost(std::string_view a, std::string_view b, std::size_t limit) {
  if (std::max(a.size(), b.size()) - std::min(a.size(), b.size()) > limit) {
    return false;  // each edit changes the length by one at most
  }
  // Each edit takes at most one character out of the texts' shared ones and puts at most one in, so texts
  // with more than two characters per edit not in common are further apart.
  std::array<std::ptrdiff_t, 256> count{};
  for (const char c : a) {
    ++count[static_cast<unsigned char>(UpperCp437(c))];
  }
  for (const char c : b) {
    --count[static_cast<unsigned char>(UpperCp437(c))];
  }
  // Each character's surplus counted once, at its first place in either text.
  std::size_t unshared = 0;
  for (const std::string_view text : {a, b}) {
    for (const char c : text) {
      std::ptrdiff_t& surplus = count[static_cast<unsigned char>(UpperCp437(c))];
      unshared += static_cast<std::size_t>(surplus < 0 ? -surplus : surplus);
      surplus = 0;
    }
  }
  return unshared <= 2 * limit && EditDistance(a, b) <= limit;
}

}  // namespace foncal
