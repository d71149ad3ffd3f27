#include "platform/output.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace foncal {
namespace {

void Emit(Output& out, const char* bytes, std::size_t size) {
  if (out.Capture != nullptr) {
    out.Capture->append(bytes, size);
  } else if (out.Error == 0) {
    out.Error = WriteAllBytes(out.Fd, bytes, size);
  }
}

// The bytes as they stand, through the buffer.
void Put(Output& out, std::string_view bytes) {
  if (bytes.size() > out.Buffer.size() - out.Used) {
    Emit(out, out.Buffer.data(), out.Used);
    out.Used = 0;
    if (bytes.size() > out.Buffer.size()) {
      Emit(out, bytes.data(), bytes.size());
      return;
    }
  }
  if (!bytes.empty()) {
    std::memcpy(out.Buffer.data() + out.Used, bytes.data(), bytes.size());
    out.Used += bytes.size();
  }
}

// How many of the first bytes are printable ASCII (0x20 to 0x7E), found eight at a time: a byte below 0x20
// borrows in the subtraction, 0x7F carries in the addition, and a byte of 0x80 or more has its top bit. A
// borrow or carry only ever follows a byte that is flagged itself. The last few bytes are left to the caller.
std::size_t PrintableAsciiRun(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  std::size_t run = 0;
  for (; run + 8 <= text.size(); run += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + run, sizeof word);
    if (((word - 0x20 * kOnes) | (word + kOnes) | word) & (0x80 * kOnes)) {
      break;
    }
  }
  return run;
}

}  // namespace

void ConnectOutput(Output& out, int fd) {
  out.Fd = fd;
  out.Capture = nullptr;
  out.Terminal = IsTerminal(fd);
  out.Utf8 = out.Terminal && TerminalTakesUtf8();
  out.AsciiOnly = out.Terminal && !out.Utf8;
}

void ConnectDiagnostics(Output& errors, int fd) {
  ConnectOutput(errors, fd);
  errors.EscapeControls = !errors.Terminal;
  errors.HighAsUtf8 = errors.EscapeControls && TerminalTakesUtf8();
}

bool IsControlByte(char c) {
  return (c >= '\x01' && c <= '\x1F') || c == '\x7F';
}

void Write(Output& out, std::string_view text) {
  if (out.EscapeControls && !out.Utf8) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0x0F];
      } else if (byte >= 0x80) {
        if (out.HighAsUtf8) {
          AppendCp437AsUtf8(shown, byte);
        } else {
          shown += '?';
        }
      } else {
        shown += c;
      }
    }
    Put(out, shown);
    return;
  }
  if (!out.Utf8 && !out.AsciiOnly) {
    Put(out, text);
    return;
  }
  if (!out.Utf8) {
    std::string shown(text);
    std::transform(shown.begin(), shown.end(), shown.begin(), AsciiFor);
    Put(out, shown);
    return;
  }
  // The printable ASCII bytes stand for themselves and go out in runs; each other byte as its character.
  std::string character;
  while (!text.empty()) {
    std::size_t run = PrintableAsciiRun(text);
    while (run < text.size() && text[run] >= ' ' && text[run] <= '~') {
      ++run;
    }
    Put(out, text.substr(0, run));
    if (run == text.size()) {
      break;
    }
    character.clear();
    AppendCp437AsUtf8(character, static_cast<unsigned char>(text[run]));
    Put(out, character);
    text.remove_prefix(run + 1);
  }
}

void WriteLine(Output& out, std::string_view text) {
  Write(out, text);
  Put(out, "\r\n");
}

void WriteAsWritten(Output& out, std::string_view bytes) {
  Put(out, bytes);
}

void WriteDiagnostic(Output& errors, std::string_view text) {
  if (errors.Hold) {
    // Kept as the bytes they will be: the line is written to a capture of its own.
    std::string* const capture = errors.Capture;
    Flush(errors);
    errors.Capture = &errors.Held;
    Put(errors, "foncal: ");
    Write(errors, text);
    Put(errors, "\n");
    Flush(errors);
    errors.Capture = capture;
    return;
  }
  if (errors.FlushFirst != nullptr) {
    Flush(*errors.FlushFirst);
  }
  Put(errors, "foncal: ");
  Write(errors, text);
  Put(errors, "\n");
  Flush(errors);
}

void ReleaseHeld(Output& errors) {
  errors.Hold = false;
  if (errors.FlushFirst != nullptr) {
    Flush(*errors.FlushFirst);
  }
  if (!errors.Held.empty()) {
    Put(errors, errors.Held);
    errors.Held.clear();
    Flush(errors);
  }
}

bool Flush(Output& out) {
  Emit(out, out.Buffer.data(), out.Used);
  out.Used = 0;
  return out.Error == 0;
}

}  // namespace foncal
