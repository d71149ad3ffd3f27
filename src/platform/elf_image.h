// How the start-up check sums an ELF program, shared by the running program (platform_posix.cpp), which
// sums the segments as the loader mapped them, and by the seal tool (tools/seal.cpp), which sums the same
// bytes from the linked file.
//
// The sum covers the loadable segments without write permission, in the order of the program headers, each
// from its file offset on, the file header left out: it describes the sections, which strip and debug-link
// splits rewrite, while the segments stay as they were.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace foncal::elf {

constexpr std::uint32_t kLoad = 1;      // PT_LOAD
constexpr std::uint32_t kWritable = 2;  // PF_W
constexpr std::uint64_t kFileHeaderSize = 64;

struct Segment {
  std::uint64_t Offset = 0;  // in the file
  std::uint64_t Size = 0;    // of its bytes in the file
  bool Writable = false;
};

// The bytes at the start of a segment that the sum leaves out: those of the file header, when the segment
// begins within it.
constexpr std::uint64_t SkippedBytes(const Segment& segment, std::uint64_t header_size) {
  return segment.Offset < header_size ? std::min(header_size - segment.Offset, segment.Size) : 0;
}

inline std::uint64_t Little(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// The loadable segments of a 64-bit little-endian ELF file, and the size of its file header; nothing when
// it is no such file or its headers lie outside it.
inline std::optional<std::vector<Segment>> LoadableSegments(std::string_view file,
                                                            std::uint64_t& header_size) {
  if (file.size() < kFileHeaderSize ||
      file.substr(0, 4) != std::string_view("\x7F"
                                            "ELF",
                                            4) ||
      file[4] != 2 || file[5] != 1) {
    return std::nullopt;
  }
  header_size = Little(file, 52, 2);
  const std::uint64_t table = Little(file, 32, 8);
  const std::uint64_t entry_size = Little(file, 54, 2);
  const std::uint64_t count = Little(file, 56, 2);
  if (entry_size < 56 || table > file.size() || count > (file.size() - table) / entry_size) {
    return std::nullopt;
  }
  std::vector<Segment> segments;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(table + i * entry_size);
    if (Little(file, at, 4) != kLoad) {
      continue;
    }
    Segment segment;
    segment.Writable = (Little(file, at + 4, 4) & kWritable) != 0;
    segment.Offset = Little(file, at + 8, 8);
    segment.Size = Little(file, at + 32, 8);
    if (segment.Offset > file.size() || segment.Size > file.size() - segment.Offset) {
      return std::nullopt;
    }
    segments.push_back(segment);
  }
  return segments;
}

}  // namespace foncal::elf
