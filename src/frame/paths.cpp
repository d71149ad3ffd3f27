/*
 * Turns names into paths by text alone and finds a file whatever its letter case. ExpandPath never
 * asks the disk, so ".." after a symbolic link drops the link's name; FindFileIgnoringCase lists
 * the current directory.
 */
#include "frame/paths.h"

#include <algorithm>
#include <vector>

#include "frame/platform.h"
#include "text/strings.h"

namespace foncal {

std::string ExpandPath(std::string_view name, std::string_view current_directory) {
  std::string full;
  if (!name.empty() && name.front() == '/') {
    full = name;
  } else if (current_directory.empty()) {
    return std::string(name);  // the host cannot tell where we are: open the name as given
  } else {
    full = std::string(current_directory) + "/" + std::string(name);
  }

  // These are views into `full`, which must stay unchanged until the result is built.
  std::vector<std::string_view> components;
  const std::string_view path = full;
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without a further slash, the end of the path closes the last component, and start then
    // passes size() and ends the loop.
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view component = path.substr(start, slash - start);
    if (component == "..") {
      if (!components.empty()) {
        components.pop_back();
      }
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = slash + 1;
  }

  std::string result;
  for (const std::string_view component : components) {
    result += '/';
    result += component;
  }
  // With no component left, as for "/..", the root remains.
  return result.empty() ? "/" : result;
}

std::string FindFileIgnoringCase(std::initializer_list<std::string_view> names) {
  std::vector<std::string> matches;
  for (const std::string& entry : DirectoryNames(".")) {
    const bool matching = std::any_of(names.begin(), names.end(), [&](std::string_view name) {
      return UpperCase(entry) == UpperCase(name);
    });
    if (matching && FileExists(entry)) {
      matches.push_back(entry);
    }
  }
  for (const std::string_view name : names) {
    if (std::find(matches.begin(), matches.end(), name) != matches.end()) {
      return std::string(name);
    }
  }
  // The smallest name is taken so that the order of the directory listing, which is not fixed,
  // cannot change the choice.
  return matches.empty() ? std::string() : *std::min_element(matches.begin(), matches.end());
}

}  // namespace foncal
