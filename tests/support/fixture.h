// Running the built program on fixture files in a temporary directory, and comparing its bytes.
#pragma once

#include <string>
#include <vector>

namespace foncal::testing_support {

// A fresh directory, removed with everything in it when the test ends.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path;
  std::string File(const std::string& name) const { return Path + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
};

struct Result {
  std::string Out;
  std::string Err;
  int ExitCode = -1;
};

// Given as stdout_path: standard output is a pipe whose reading end is already closed.
inline const std::string kClosedPipe = "<closed pipe>";
// Given as stdin_path: the program starts with no standard input at all.
inline const std::string kClosedInput = "<closed input>";

// Runs a program with the arguments in the directory; its standard output goes to `stdout_path` when set,
// its standard input comes from `stdin_path` (else /dev/null).
Result RunIn(const std::string& directory, const std::vector<std::string>& arguments,
             const std::string& program = FONCAL_PROGRAM, const std::string& stdout_path = "",
             const std::string& stdin_path = "");

// The bytes of a file.
std::string ReadAll(const std::string& path);

#if !defined(_WIN32)
// Runs the program with its standard output on a pseudo-terminal in raw mode, so that Out holds the very
// bytes the program wrote, and with the locale variables (LC_ALL, LC_CTYPE, LANG) given instead of the
// test's own, as "LANG=C.UTF-8".
Result RunOnTerminal(const std::string& directory, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& locale);
#endif

// The two banner lines every run begins with.
std::string Banner();

// CR LF after every line.
std::string Crlf(const std::vector<std::string>& lines);

// One log line: a time, the date, and the text from column 21.
std::string LogLine(const std::string& text, const std::string& date = "14-03-95");

// A whole call block of the log, ending with "Elapsed Online".
std::string LogCall(const std::string& name, const std::string& speed, const std::string& elapsed,
                    const std::string& date = "14-03-95");

// The bytes with every CR of a CR LF taken out, as a Unix editor or a text-mode transfer leaves a file.
std::string WithoutCarriageReturns(std::string bytes);

// One call to SAMPLE BBS at 2400 bps, 00:26:26 online, on 14-03-95.
extern const std::string kOneCall;

// A run that printed a report: exit code 0 and a totals line.
bool HasReport(const Result& result);

// The path with every link and "." or ".." resolved, as the program shows a file argument.
std::string Canonical(const std::string& path);

// A number of its own for each call, for the names of files that tests running in parallel make.
unsigned long FileNumber();

// The bytes as the host's own converter turns code page 437 into UTF-8; false where it has none.
bool ConvertCp437ToUtf8(const std::string& bytes, std::string& converted);

}  // namespace foncal::testing_support
