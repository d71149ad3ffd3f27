#include "frame/integrity.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "frame/checksum.h"
#include "platform/platform.h"

namespace foncal {

bool ProgramFileIsIntact(const std::string& path) {
  const int fd = OpenForReading(path);
  if (fd < 0) {
    return false;
  }
  // Stream the file through the checksum, holding back the last 16 bytes read: at the end they are the
  // trailer.
  ChecksumState state;
  std::array<char, 65536 + kSealSize> buffer{};
  std::size_t held = 0;  // bytes at the start of the buffer not yet summed
  bool read_failed = false;
  for (;;) {
    const long count = ReadBytes(fd, buffer.data() + held, buffer.size() - held);
    if (count <= 0) {
      read_failed = count < 0;
      break;
    }
    held += static_cast<std::size_t>(count);
    if (held > kSealSize) {
      const std::size_t summed = held - kSealSize;
      ChecksumUpdate(state, std::string_view(buffer.data(), summed));
      std::memmove(buffer.data(), buffer.data() + summed, kSealSize);
      held = kSealSize;
    }
  }
  CloseFile(fd);
  if (read_failed || held < kSealSize || std::string_view(buffer.data(), kSealMagic.size()) != kSealMagic) {
    return false;
  }
  std::uint64_t recorded = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    recorded |= static_cast<std::uint64_t>(static_cast<unsigned char>(buffer[kSealMagic.size() + i]))
                << (8 * i);
  }
  return recorded == ChecksumFinish(state);
}

}  // namespace foncal
