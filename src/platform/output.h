// The one writer of standard output, and of the diagnostics on standard error.
//
// Every line the program writes, the banner, the messages and the report alike, ends with CR LF on every
// host: the report is code page 437 text for DOS screens and printers, and users compare it as bytes. The
// bytes go out unchanged, never through a locale. Output is buffered,
// and a failed write is remembered so that the run can end with a failure instead of reporting success.
//
// Text stays bytes inside the program. Only here, on the way out to a terminal whose character set is UTF-8,
// is every byte written as the UTF-8 form of the code page 437 character it stands for, so that the report's
// rules and shades show as they would on a PC; the line ends stay CR LF. A terminal with any other character
// set (LANG=C, or none: containers, cron, ssh without a locale) gets ASCII alone: the drawing characters as
// the /N report draws them, and every other byte that is not printable ASCII as "?", so that the report
// stays readable, no byte of a log or tariff file acts as a terminal control, and no byte above 0x7F (0x9B
// is CSI on an 8-bit terminal) reaches it. A pipe or a file gets the bytes unchanged, unless --utf8 asks for
// the UTF-8 form there too.
//
// Standard error never carries a control byte from a file: on a terminal its lines go out by the same rule
// as the report's, and in a file or a pipe each control byte (0x00 to 0x1F and 0x7F) of their text as
// \xNN, so that a BBS name's ESC or a tariff line's LF shows as what it is and a line stays one line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace foncal {

struct Output {
  int Fd = 1;                      // where the bytes go, unless Capture is set
  std::string* Capture = nullptr;  // tests and in-process runs collect the bytes here
  bool Terminal = false;           // a person reads the bytes as they come
  bool Utf8 = false;               // every byte goes out as the UTF-8 form of its code page 437 character
  bool AsciiOnly = false;          // ASCII alone: a terminal that does not take UTF-8
  bool EscapeControls = false;     // control bytes go out as \xNN: standard error in a file or a pipe
  // With EscapeControls: a byte from 0x80 up as its code page 437 character in UTF-8, where the locale
  // takes it, else as ?: never a raw byte above 0x7F, which grep calls binary.
  bool HighAsUtf8 = false;
  Output* FlushFirst = nullptr;  // written out before every diagnostic, so a terminal shows lines in order
  // Diagnostics held until ReleaseHeld, as when the report and they share one terminal: a long report would
  // scroll them away, so they come after its last line.
  bool Hold = false;
  std::string Held;
  std::array<char, 16384> Buffer{};
  std::size_t Used = 0;
  int Error = 0;  // the error number of the first failed write, 0 while all went well
};

// Sends the output to an open file of the host, and tells what is at the other end.
void ConnectOutput(Output& out, int fd);

// The same for the diagnostics: into a file or a pipe, their control bytes escaped.
void ConnectDiagnostics(Output& errors, int fd);

void Write(Output& out, std::string_view text);

// The bytes that a terminal takes for controls: 0x01 to 0x1F and 0x7F.
bool IsControlByte(char c);

// The text and CR LF.
void WriteLine(Output& out, std::string_view text);

// Bytes as another writer of the same kind left them in its Capture, already in the form this one writes:
// they go out as they stand.
void WriteAsWritten(Output& out, std::string_view bytes);

// A line for the person at the keyboard, on standard error: "foncal: ", the text and a line feed, at once,
// after what FlushFirst holds.
void WriteDiagnostic(Output& errors, std::string_view text);

// Writes what is buffered; false when any write of the run has failed.
bool Flush(Output& out);

// The diagnostics held so far, written out (after what FlushFirst still holds), and none held from here on.
void ReleaseHeld(Output& errors);

}  // namespace foncal
