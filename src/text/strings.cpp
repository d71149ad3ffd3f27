#include "text/strings.h"

#include <algorithm>

namespace foncal {

std::string Replicate(std::size_t count, char character) {
  return std::string(count, character);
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
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) {
    d[i][0] = i;
  }
  for (std::size_t j = 0; j <= b.size(); ++j) {
    d[0][j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = UpperCp437(a[i - 1]) == UpperCp437(b[j - 1]);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && UpperCp437(a[i - 1]) == UpperCp437(b[j - 2]) &&
          UpperCp437(a[i - 2]) == UpperCp437(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

char UpperCp437(char c) {
  // The letters of code page 437 that have an upper-case letter of their own there, with it.
  constexpr std::string_view kLower = "\x81\x82\x84\x86\x87\x91\x94\xA4";
  constexpr std::string_view kUpper = "\x9A\x90\x8E\x8F\x80\x92\x99\xA5";
  const std::size_t at = kLower.find(c);
  return at != std::string_view::npos ? kUpper[at] : UpperLetter(c);
}

}  // namespace foncal
