// The one writer of standard output.
//
// Every line the program writes, the banner, the messages and the report alike, ends with CR LF on every
// host: the report is code page 437 text for DOS screens and printers, and users compare it as bytes. The
// bytes go out unchanged, never through a locale. Output is buffered,
// and a failed write is remembered so that the run can end with a failure instead of reporting success.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace foncal {

struct Output {
  int Fd = 1;                      // where the bytes go, unless Capture is set
  std::string* Capture = nullptr;  // tests and in-process runs collect the bytes here
  std::array<char, 16384> Buffer{};
  std::size_t Used = 0;
  int Error = 0;  // the error number of the first failed write, 0 while all went well
};

void Write(Output& out, std::string_view text);
void WriteLine(Output& out, std::string_view text);

// Writes what is buffered; false when any write of the run has failed.
bool Flush(Output& out);

}  // namespace foncal
