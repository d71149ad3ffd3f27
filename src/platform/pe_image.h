// The read-only image of a Windows program (PE32+), as the start-up check sums it.
//
// The sum covers the sections that are neither writable nor discardable (code and read-only data; strip
// removes only discardable ones, such as the debug sections), each over its bytes up to its virtual size,
// in the order of the section table. The loader may move the program and then patches the addresses that
// the base relocations name; those bytes are summed as zeros, so the sum is the same wherever the program
// was loaded. The same code reads the file (the seal tool) and the loaded image (the program itself): `At`
// gives the bytes at a relative virtual address, or nullptr when there are none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/checksum.h"

namespace foncal::pe {

constexpr std::uint32_t kWritable = 0x80000000u;
constexpr std::uint32_t kDiscardable = 0x02000000u;

inline std::uint32_t Little(const char* p, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return value;
}

struct Section {
  std::uint32_t Rva = 0;
  std::uint32_t Size = 0;  // the bytes that hold data: the smaller of the virtual and the raw size
  std::uint32_t FileOffset = 0;
  std::uint32_t Flags = 0;
};

struct Layout {
  std::vector<Section> Sections;
  std::uint32_t RelocationsRva = 0;
  std::uint32_t RelocationsSize = 0;
};

// The headers at the start of the file or of the loaded image; nothing when they are no PE32+ headers
// within `available` bytes.
inline std::optional<Layout> ReadLayout(const char* start, std::size_t available) {
  if (available < 0x40 || start[0] != 'M' || start[1] != 'Z') {
    return std::nullopt;
  }
  const std::uint32_t pe = Little(start + 0x3C, 4);
  if (pe > available || available - pe < 24 || std::memcmp(start + pe, "PE\0\0", 4) != 0) {
    return std::nullopt;
  }
  const char* coff = start + pe + 4;
  const std::uint32_t count = Little(coff + 2, 2);
  const std::uint32_t optional_size = Little(coff + 16, 2);
  const char* optional = coff + 20;
  const std::size_t table = pe + 24 + optional_size;
  if (optional_size < 112 + 6 * 8 || static_cast<std::size_t>(optional - start) + optional_size > available ||
      Little(optional, 2) != 0x20B || table + 40 * static_cast<std::size_t>(count) > available) {
    return std::nullopt;
  }
  Layout layout;
  layout.RelocationsRva = Little(optional + 112 + 5 * 8, 4);
  layout.RelocationsSize = Little(optional + 112 + 5 * 8 + 4, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* entry = start + table + 40 * i;
    Section section;
    section.Rva = Little(entry + 12, 4);
    section.Size = std::min(Little(entry + 8, 4), Little(entry + 16, 4));
    section.FileOffset = Little(entry + 20, 4);
    section.Flags = Little(entry + 36, 4);
    layout.Sections.push_back(section);
  }
  return layout;
}

inline bool IsSummed(const Section& section) {
  return (section.Flags & (kWritable | kDiscardable)) == 0 && section.Size > 0;
}

// The addresses the base relocations patch, as relative virtual addresses, each with its width in bytes.
template <typename At>
std::vector<std::pair<std::uint32_t, std::uint32_t>> Relocations(const Layout& layout, At at) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spots;
  const char* table = at(layout.RelocationsRva, layout.RelocationsSize);
  if (table == nullptr) {
    return spots;
  }
  for (std::uint32_t offset = 0; offset + 8 <= layout.RelocationsSize;) {
    const std::uint32_t page = Little(table + offset, 4);
    const std::uint32_t size = Little(table + offset + 4, 4);
    if (size < 8 || size > layout.RelocationsSize - offset) {
      break;
    }
    for (std::uint32_t entry = 8; entry + 2 <= size; entry += 2) {
      const std::uint32_t value = Little(table + offset + entry, 2);
      const std::uint32_t type = value >> 12;
      if (type == 10) {  // a 64-bit address
        spots.emplace_back(page + (value & 0xFFF), 8);
      } else if (type == 3) {  // a 32-bit one
        spots.emplace_back(page + (value & 0xFFF), 4);
      }
    }
    offset += size;
  }
  std::sort(spots.begin(), spots.end());
  return spots;
}

// The sum of the read-only image; `at(rva, size)` gives the bytes there.
template <typename At>
std::uint64_t ReadOnlyChecksum(const Layout& layout, At at) {
  const auto spots = Relocations(layout, at);
  ChecksumState state;
  std::string bytes;
  for (const Section& section : layout.Sections) {
    if (!IsSummed(section)) {
      continue;
    }
    const char* data = at(section.Rva, section.Size);
    if (data == nullptr) {
      continue;
    }
    bytes.assign(data, section.Size);
    auto spot = std::lower_bound(spots.begin(), spots.end(), std::make_pair(section.Rva, std::uint32_t{0}));
    for (; spot != spots.end() && spot->first < section.Rva + section.Size; ++spot) {
      const std::uint32_t from = spot->first - section.Rva;
      std::fill_n(bytes.begin() + from, std::min(spot->second, section.Size - from), '\0');
    }
    ChecksumUpdate(state, bytes);
  }
  return ChecksumFinish(state);
}

}  // namespace foncal::pe
