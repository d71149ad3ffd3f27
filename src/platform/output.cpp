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

}  // namespace

void ConnectOutput(Output& out, int fd) {
  out.Fd = fd;
  out.Capture = nullptr;
  out.Terminal = IsTerminal(fd);
  out.Utf8 = out.Terminal && TerminalTakesUtf8();
  out.MaskControls = out.Terminal && !out.Utf8;
}

bool IsControlByte(char c) {
  return (c >= '\x01' && c <= '\x1F') || c == '\x7F';
}

void Write(Output& out, std::string_view text) {
  if (!out.Utf8 && !out.MaskControls) {
    Put(out, text);
    return;
  }
  std::string shown;
  if (!out.Utf8) {
    shown.assign(text);
    std::replace_if(shown.begin(), shown.end(), IsControlByte, '?');
    Put(out, shown);
    return;
  }
  shown.reserve(3 * text.size());
  for (const char c : text) {
    AppendCp437AsUtf8(shown, static_cast<unsigned char>(c));
  }
  Put(out, shown);
}

void WriteLine(Output& out, std::string_view text) {
  Write(out, text);
  Put(out, "\r\n");
}

void WriteDiagnostic(Output& errors, std::string_view text) {
  if (errors.FlushFirst != nullptr) {
    Flush(*errors.FlushFirst);
  }
  Put(errors, "foncal: ");
  Write(errors, text);
  Put(errors, "\n");
  Flush(errors);
}

bool Flush(Output& out) {
  Emit(out, out.Buffer.data(), out.Used);
  out.Used = 0;
  return out.Error == 0;
}

}  // namespace foncal
