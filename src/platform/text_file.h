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
//
// A file is read through one LineReader, made when the file has been opened. The reader is a plain value
// that holds where the reading stands in the block; the common case, a line that lies wholly in the block,
// is found inline, and only the slow paths (a new block, a line feed still to skip, a line to gather) go out
// of line. They take where the reader stands and hand back where it stands next as two plain numbers, so the
// reader's address is never taken and the pass over the log keeps it in registers.
//
// Each line's end is found from the line's start, so the next line cannot be looked at before the answer
// is in: the lines are a chain, and what makes the pass fast is keeping that chain short. Hence the line
// feed after a CR is taken by a branch, which the processor predicts, rather than waited for, and the 64
// bytes scanned are not cut to the bytes read first: a CR found past them fails the test of its place.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/failure.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace foncal {

constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kDefaultBlockSize = 256 * 1024;
// The read block starts on a page: the kernel copies a file into a page-aligned buffer several times faster
// than into one a few bytes off.
constexpr std::size_t kBlockAlignment = 4096;

struct BlockDeleter {
  void operator()(char* block) const { ::operator delete[](block, std::align_val_t{kBlockAlignment}); }
};
constexpr std::size_t kScanWidth = 64;  // the block has this much room after its end, so a scan may overrun

// One bit for every CR among the 64 bytes from p, which must all be readable: one byte at a time, for any
// processor.
inline std::uint64_t PortableCarriageReturnBits(const char* p) {
  std::uint64_t bits = 0;
  for (unsigned i = 0; i < kScanWidth; ++i) {
    bits |= static_cast<std::uint64_t>(p[i] == '\r') << i;
  }
  return bits;
}

#if defined(__SSE2__)
// The same, sixteen bytes at a time.
inline std::uint64_t Sse2CarriageReturnBits(const char* p) {
  const __m128i cr = _mm_set1_epi8('\r');
  const auto mask = [&](unsigned i) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    return static_cast<std::uint64_t>(
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr))));
  };
  return mask(0) | mask(1) << 16 | mask(2) << 32 | mask(3) << 48;
}
#endif

inline std::uint64_t CarriageReturnBits(const char* p) {
#if defined(__SSE2__)
  return Sse2CarriageReturnBits(p);
#else
  return PortableCarriageReturnBits(p);
#endif
}

constexpr std::size_t kHeadSize = 8192;

struct TextFile {
  std::string Name;       // as the messages show it
  std::string ErrorName;  // as standard error shows it: "standard input" for "-"
  int Fd = -1;
  std::string_view Memory;  // the bytes of a file held in memory, when Fd is -1
  std::size_t MemoryPos = 0;

  std::unique_ptr<char[], BlockDeleter> Block;
  std::size_t BlockSize = kDefaultBlockSize;
  // Where the slow paths stand: the unread bytes of the block are [Begin, End). While a LineReader reads
  // in the fast path, its own Begin runs ahead of this one.
  std::size_t Begin = 0;
  std::size_t End = 0;
  bool SourceDone = false;       // no byte comes after the block: the physical end or a Ctrl-Z was met
  bool LineFeedPending = false;  // a line ended with CR at the edge of the block: one LF may still follow

  std::array<char, kMaxLineLength> Line{};  // a line that crossed the edge of a block

  int OpenError = 0;             // why the file did not open (an errno value), 0 when it opened
  std::uint64_t SourceRead = 0;  // bytes taken from the source so far
  // The first bytes of the source, kept as they came, for a look at how its first lines are written once
  // it has been read through (a pipe cannot be read again).
  std::array<char, kHeadSize> Head{};
  std::size_t HeadSize = 0;
  std::int64_t CtrlZAt = -1;  // where a Ctrl-Z ended the file, from its first byte; -1 for none
  // What the bytes read so far held: a file written with line feeds alone reads as one long line.
  bool SawCarriageReturn = false;
  bool SawLineFeed = false;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
};

// Opens the named file; false when it cannot be opened (missing, unreadable, or a directory), with the
// reason in OpenError.
bool OpenTextFile(TextFile& file, const std::string& path, const std::string& name);

// The failure for a file that did not open: "does not exist", and the reason when the file is there.
Failure OpenFailure(const TextFile& file, const std::string& path);

// Reads standard input as the file; false when there is none.
bool OpenTextStandardInput(TextFile& file, const std::string& name);

// True when the bytes read held line feeds but no carriage return: lines written for another system.
inline bool HasLineFeedsOnly(const TextFile& file) {
  return file.SawLineFeed && !file.SawCarriageReturn;
}

// The bytes after the Ctrl-Z that ended the file, which were not read: two logs joined with COPY /B hold
// one between them. 0 when no Ctrl-Z ended it, when it was the file's last byte, or when the file is a pipe
// or a device whose end cannot be known.
std::int64_t BytesAfterCtrlZ(const TextFile& file);

// Reads the bytes held in memory as a file; the bytes must outlive the reading.
void OpenTextMemory(TextFile& file, std::string_view bytes, const std::string& name);

void CloseTextFile(TextFile& file);

struct LineReader {
  TextFile* File = nullptr;
  const char* Block = nullptr;
  std::size_t Begin = 0;  // the next unread byte of the block
  // The end of what the fast path may read: the end of the bytes read, or Begin while a line feed may still
  // be pending, so that the slow path reads on.
  std::size_t End = 0;
};

// The reader of a file just opened, before its first line.
inline LineReader ReadLines(TextFile& file) {
  return {&file, file.Block.get(), 0, 0};
}

// Where the slow paths leave the reader: its Begin and End. Two words, handed back in registers: a whole
// reader handed back went through memory, and the compiler then kept the two numbers packed in a vector
// register, which put a few cycles on every line's chain.
struct ReaderPlace {
  std::size_t Begin;
  std::size_t End;
};

// The slow paths: brings the next block in or skips a pending line feed, then scans afresh; and reads the
// next line, gathering it when it crosses the edge of the block, after which PlaceOf tells where the reader
// stands. A read error ends the run (a Failure).
ReaderPlace SettleReader(TextFile& file, std::size_t begin);
std::string_view ReadLineSlowly(TextFile& file, std::size_t begin);

inline ReaderPlace PlaceOf(const TextFile& file) {
  return {file.Begin, file.LineFeedPending ? file.Begin : file.End};
}

inline void MoveReader(LineReader& reader, ReaderPlace place) {
  reader.Begin = place.Begin;
  reader.End = place.End;
}

// True when no further line can be read.
inline bool AtEnd(LineReader& reader) {
  if (reader.Begin < reader.End) {
    return false;
  }
  MoveReader(reader, SettleReader(*reader.File, reader.Begin));
  return reader.Begin == reader.End;
}

// The next line, up to 255 characters, and moves past its end. At the end of the file: the empty text.
inline std::string_view ReadLine(LineReader& reader) {
  // The common case: a line shorter than 64 characters, whose CR and the byte after it lie in the block.
  // The carriage returns are looked for from the line's start, so that finding this line's end is no
  // guess about which 64 bytes hold it.
  if (reader.Begin < reader.End) {
    // Bits past the end of the bytes read may stand for stale bytes of the block: a CR found there fails
    // the test of its place below, and the slow path reads the line.
    const std::uint64_t bits = CarriageReturnBits(reader.Block + reader.Begin);
    if (bits != 0) {
      const std::size_t cr = reader.Begin + static_cast<std::size_t>(std::countr_zero(bits));
      if (cr + 1 < reader.End) {
        const char* start = reader.Block + reader.Begin;
        const std::size_t length = cr - reader.Begin;
        // A branch, not arithmetic: nearly every line ends with CR LF, and the next line's start is then
        // known before the byte after the CR is in.
        if (reader.Block[cr + 1] == '\n') [[likely]] {
          reader.Begin = cr + 2;
        } else {
          reader.Begin = cr + 1;
        }
        return {start, length};
      }
    }
  }
  const std::string_view line = ReadLineSlowly(*reader.File, reader.Begin);
  MoveReader(reader, PlaceOf(*reader.File));
  return line;
}

}  // namespace foncal
