// The end of a run before its report: the one line to print and the exit code.
//
// A bad option, a missing file or a malformed tariff file ends the program at once. The place that finds the
// fault throws a Failure; the entry point prints its line on standard output and ends with its code. The
// usage text ends the run the same way, with code 0 and no further line.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace foncal {

struct Failure : std::exception {
  std::string Line;  // empty when nothing more is to be printed
  int ExitCode = 1;

  Failure(std::string line, int exit_code) : Line(std::move(line)), ExitCode(exit_code) {}
  const char* what() const noexcept override { return Line.c_str(); }
};

// The message for a file that cannot be opened, with its name in double quotes.
inline Failure FileDoesNotExist(const std::string& name) {
  return Failure("The File \"" + name + "\" does not exist.", 1);
}

// The message for a file that opened but then could not be read to its end.
inline Failure FileCannotBeRead(const std::string& name) {
  return Failure("The File \"" + name + "\" cannot be read.", 1);
}

}  // namespace foncal
