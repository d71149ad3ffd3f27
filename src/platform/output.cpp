#include "platform/output.h"

#include <cstring>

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

}  // namespace

void Write(Output& out, std::string_view text) {
  if (text.size() > out.Buffer.size() - out.Used) {
    Emit(out, out.Buffer.data(), out.Used);
    out.Used = 0;
    if (text.size() > out.Buffer.size()) {
      Emit(out, text.data(), text.size());
      return;
    }
  }
  if (!text.empty()) {
    std::memcpy(out.Buffer.data() + out.Used, text.data(), text.size());
    out.Used += text.size();
  }
}

void WriteLine(Output& out, std::string_view text) {
  Write(out, text);
  Write(out, "\r\n");
}

bool Flush(Output& out) {
  Emit(out, out.Buffer.data(), out.Used);
  out.Used = 0;
  return out.Error == 0;
}

}  // namespace foncal
