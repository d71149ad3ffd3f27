// Reading a DOS text file line by line, in one streaming pass in constant memory.
//
// The rules are those of the terminal program's own files: a line ends at a carriage return, and one line
// feed right after it belongs to the line end; a line feed anywhere else is an ordinary character of the
// line. The file ends at its physical end or at the first Ctrl-Z, whichever comes first, and it is at its
// end as soon as the next character to be read would be one of these. A line hands on at most 255 characters;
// the rest of a longer line is skipped up to its carriage return.
//
// The file is read in large blocks, and the carriage returns of a block are found 64 bytes at a time as a bit
// mask, so that finding a line end costs a few instructions rather than a call per line. A line that lies
// wholly in the block is handed on as a view into it, without a copy; only a line that crosses the edge of a
// block is gathered into a line buffer. A view stays valid until the next call of AtEnd or ReadLine.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace foncal {

constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kDefaultBlockSize = 256 * 1024;
constexpr std::size_t kScanWidth = 64;  // the block has this much room after its end, so a scan may overrun

// One bit for every CR among the 64 bytes from p; bits from `available` on are cleared.
inline std::uint64_t CarriageReturnBits(const char* p, std::size_t available) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const auto mask = [&](unsigned i) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    return static_cast<std::uint64_t>(
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr))));
  };
  bits = mask(0) | mask(1) << 16 | mask(2) << 32 | mask(3) << 48;
#else
  for (unsigned i = 0; i < kScanWidth; ++i) {
    bits |= static_cast<std::uint64_t>(p[i] == '\r') << i;
  }
#endif
  return available >= kScanWidth ? bits : bits & ((std::uint64_t{1} << available) - 1);
}

struct TextFile {
  std::string Name;  // as the messages show it
  int Fd = -1;
  std::string_view Memory;  // the bytes of a file held in memory, when Fd is -1
  std::size_t MemoryPos = 0;

  std::unique_ptr<char[]> Block;
  std::size_t BlockSize = kDefaultBlockSize;
  std::size_t Begin = 0;  // the unread bytes of the block are [Begin, End)
  std::size_t End = 0;
  bool SourceDone = false;       // no byte comes after the block: the physical end or a Ctrl-Z was met
  bool LineFeedPending = false;  // a line ended with CR at the edge of the block: one LF may still follow

  // The carriage returns at or after Begin in the 64 bytes of the block from ScanBase, one bit each.
  std::size_t ScanBase = 0;
  std::uint64_t CrBits = 0;
  bool ScanValid = false;

  std::array<char, kMaxLineLength> Line{};  // a line that crossed the edge of a block

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
};

// Opens the named file; false when it cannot be opened (missing, unreadable, or a directory).
bool OpenTextFile(TextFile& file, const std::string& path, const std::string& name);

// Reads the bytes held in memory as a file; the bytes must outlive the reading.
void OpenTextMemory(TextFile& file, std::string_view bytes, const std::string& name);

void CloseTextFile(TextFile& file);

// The slow paths of the readers below: a block to bring in, a line feed still to skip, a line to gather.
bool AtEndOfBlocks(TextFile& file);
std::string_view GatherLine(TextFile& file);

// The part of a TextFile that finding the next line works on. The pass over the log keeps it in a local, so
// that it lives in registers; it goes back into the file only around the slow paths.
struct LineCursor {
  const char* Block = nullptr;
  std::size_t Begin = 0;
  std::size_t End = 0;
  std::size_t ScanBase = 0;
  std::uint64_t CrBits = 0;
  bool Fast = false;  // the scan is valid and no line feed is pending
};

inline LineCursor TakeCursor(const TextFile& file) {
  return {file.Block.get(), file.Begin,  file.End,
          file.ScanBase,    file.CrBits, file.ScanValid && !file.LineFeedPending};
}

inline void PutCursor(TextFile& file, const LineCursor& cursor) {
  file.Begin = cursor.Begin;
  file.ScanBase = cursor.ScanBase;
  file.CrBits = cursor.CrBits;
}

// True when no further line can be read. A read error ends the run with its message.
inline bool AtEnd(LineCursor& cursor, TextFile& file) {
  if (cursor.Fast && cursor.Begin < cursor.End) {
    return false;
  }
  PutCursor(file, cursor);
  const bool at_end = AtEndOfBlocks(file);
  cursor = TakeCursor(file);
  return at_end;
}

// The next line, up to 255 characters, and moves past its end. At the end of the file: the empty text.
inline std::string_view ReadLine(LineCursor& cursor, TextFile& file) {
  // The common case: the whole line and the byte after its CR lie in the block.
  if (cursor.Fast && cursor.Begin < cursor.End) {
    while (cursor.CrBits == 0 && cursor.ScanBase + kScanWidth < cursor.End) {
      cursor.ScanBase += kScanWidth;
      cursor.CrBits = CarriageReturnBits(cursor.Block + cursor.ScanBase, cursor.End - cursor.ScanBase);
    }
    if (cursor.CrBits != 0) {
      const std::size_t cr = cursor.ScanBase + static_cast<std::size_t>(std::countr_zero(cursor.CrBits));
      if (cr + 1 < cursor.End) {
        cursor.CrBits &= cursor.CrBits - 1;
        const char* start = cursor.Block + cursor.Begin;
        const std::size_t length = cr - cursor.Begin;
        cursor.Begin = cr + 1 + (cursor.Block[cr + 1] == '\n' ? 1 : 0);
        return {start, length < kMaxLineLength ? length : kMaxLineLength};
      }
    }
  }
  PutCursor(file, cursor);
  const std::string_view line = GatherLine(file);
  cursor = TakeCursor(file);
  return line;
}

inline bool AtEnd(TextFile& file) {
  LineCursor cursor = TakeCursor(file);
  const bool at_end = AtEnd(cursor, file);
  PutCursor(file, cursor);
  return at_end;
}

inline std::string_view ReadLine(TextFile& file) {
  LineCursor cursor = TakeCursor(file);
  const std::string_view line = ReadLine(cursor, file);
  PutCursor(file, cursor);
  return line;
}

}  // namespace foncal
