// The end of a run before its report: the one line to print, the exit code, and what more the person at
// the keyboard should know.
//
// A bad option, a missing file or a malformed tariff file ends the program at once. The place that finds the
// fault throws a Failure; the entry point prints its line on standard output and ends with its code (with
// a data output, on standard error alone). The detail, when there is one, says on standard error what the
// line cannot: where in a file the fault is, or why a file did not open.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace foncal {

struct Failure : std::exception {
  std::string Line;  // the one line
  int ExitCode = 1;
  std::string Detail;     // for standard error; empty when the line says it all
  std::string ErrorLine;  // the line as standard error repeats it, when it names things otherwise there

  Failure(std::string line, int exit_code, std::string detail = {})
      : Line(std::move(line)), ExitCode(exit_code), Detail(std::move(detail)) {}
  const char* what() const noexcept override { return Line.c_str(); }
};

// What standard error calls the log read from standard input; standard output keeps its argument, "-".
constexpr const char* kStandardInputWords = "standard input";

// The message for a file that cannot be opened, with its name in double quotes; the reason goes with it
// when the file is there and still did not open (a directory, no permission). Standard error names the
// file `error_name` when one is given.
inline Failure FileDoesNotExist(const std::string& name, std::string reason = {},
                                const std::string& error_name = {}) {
  Failure failure("The File \"" + name + "\" does not exist.", 1,
                  reason.empty() ? std::string() : name + ": " + reason);
  if (!error_name.empty() && error_name != name) {
    failure.ErrorLine = "The File \"" + error_name + "\" does not exist.";
  }
  return failure;
}

// The message for a file that opened but then could not be read to its end.
inline Failure FileCannotBeRead(const std::string& name, const std::string& error_name = {}) {
  Failure failure("The File \"" + name + "\" cannot be read.", 1);
  if (!error_name.empty() && error_name != name) {
    failure.ErrorLine = "The File \"" + error_name + "\" cannot be read.";
  }
  return failure;
}

// The same for a file that ends before the size it had when it was opened: it shrank while it was read, and
// what was read is not the whole log.
inline Failure FileBecameShorter(const std::string& name, const std::string& error_name) {
  Failure failure = FileCannotBeRead(name, error_name);
  failure.Detail = error_name + ": it became shorter while it was read";
  return failure;
}

// The note for a file whose lines end in line feeds alone, as Unix editors, text-mode transfers and
// dos2unix leave them: read with LF line ends (text_file.h).
inline std::string LineFeedEndsNote(const std::string& name) {
  return "note: " + name + " ends its lines in line feeds alone, not CR LF as DOS writes them: it was read " +
         "with LF line ends";
}

// The warning for a file with line feeds but no carriage return whose first 64 KiB held neither, so that it
// was not read with LF line ends: it reads as one long line.
inline std::string LineFeedsOnlyWarning(const std::string& name) {
  return "warning: " + name + " has line feeds but no carriage return: its lines must end in CR LF, as DOS " +
         "writes them (unix2dos converts it)";
}

}  // namespace foncal
