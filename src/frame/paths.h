// File names on this host.
//
// DOS expanded a file argument to a full upper-case path with drive and directory. Here file names are
// case-sensitive and have no drives: a relative name gets the current directory in front, then empty and "."
// components are dropped and ".." drops the component before it, never above "/". Letter case is kept.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace foncal {

std::string ExpandPath(std::string_view name, std::string_view current_directory);

// The file in the current directory whose name is one of the names without regard to letter case, such as
// qmodem.log for "QMODEM.LOG": the exact spelling of the first name wins, then of the next ones, then the
// first match in byte order. Only regular files count. The empty text when there is none.
std::string FindFileIgnoringCase(std::initializer_list<std::string_view> names);

}  // namespace foncal
