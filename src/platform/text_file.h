// Reading a DOS text file line by line, in one streaming pass in constant memory.
//
// The rules are those of the terminal program's own files: a line ends at a carriage return, and one line
// feed right after it belongs to the line end; a line feed anywhere else is an ordinary character of the
// line. A file moved to a Unix host ends its lines in a line feed alone: one whose text holds a line feed and
// no carriage return in its first 64 KiB (up to a Ctrl-Z) is read with LF line ends, a line ending at each
// line feed and a carriage return right before one dropped (a carriage return anywhere else stays in its
// line, as any other byte). The index of such a block says so, and the reader takes its lines alike. The file
// ends at its physical end or at the first Ctrl-Z, whichever comes first, and it is at its end as soon as the
// next character to be read would be one of these. A line hands on at most 255 characters; the rest of a
// longer line is skipped up to its carriage return.
//
// The file is read in large blocks. Each block comes with the places of its carriage returns (line_index.h),
// so the lines of a block are handed on from that index: a line that lies wholly in the block is a view
// into it, without a copy, and its end is known without a look at its bytes. Only a line that crosses the
// edge of a block is gathered into a line buffer. A view stays valid until the next call of AtEnd or
// ReadLine.
//
// A large regular file is read ahead on a thread of its own (read_ahead.h), so that the kernel's copy of
// the next blocks, and the finding of their CRs, overlap the work on this one. Standard input, pipes,
// devices, a small file and the bytes held in memory are read in turn on the one thread, a block at a time.
//
// The file (TextFile) is only the source of the blocks. Where the reading stands is held in one place, the
// LineReader: a plain value over the current block. The common case, a line that lies wholly in the block,
// is read inline; the slow paths (a new block, a line feed still to skip, a line to gather, the end) go out
// of line.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/file_facts.h"
#include "platform/line_index.h"
#include "platform/packed_file.h"
#include "platform/read_ahead.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kMaxLineLength = kMaxTextLength;
constexpr std::size_t kDefaultBlockSize = 256 * 1024;

constexpr std::size_t kHeadSize = 8192;

struct TextFile {
  std::string Name;            // as the messages show it
  std::string ErrorName;       // as standard error shows it: "standard input" for "-"
  bool StandardInput = false;  // read from standard input ("-"), whatever it is
  int Fd = -1;
  std::string_view Memory;  // the bytes of a file held in memory, when Fd is -1
  std::size_t MemoryPos = 0;
  // A regular file, by name or as standard input: the bytes from where reading began to its end, when it
  // was opened, and where reading began; -1 for anything else.
  std::int64_t OpenSize = -1;
  std::int64_t OpenPosition = -1;

  // A range of a file whose descriptor another holds (OpenTextRange): the place of the next block, or -1.
  std::int64_t RangeNext = -1;
  bool BorrowedFd = false;  // not closed with this file

  std::size_t BlockSize = kDefaultBlockSize;  // set before the file is opened
  bool MayReadAhead = true;                   // a large regular file may be read on a thread of its own
  // A log may be packed (packed_file.h), which its first bytes tell: it is then read through the unpacker,
  // in turn, as a pipe is read. Set before the file is opened, with the member of an archive asked for.
  bool MayUnpack = false;
  std::string Member;
  UnpackerHandle Unpacker;
  bool PackedLooked = false;       // the first bytes were looked at for a packed file
  std::int64_t PackedAt = -1;      // a packed regular file: where its bytes begin
  std::string UnpackedWhat;        // what was unpacked (WhatWasUnpacked), empty for a file read as it is
  std::int64_t UnpackedSize = -1;  // the unpacked text's size, when it was read through past a Ctrl-Z

  // The plain way: one block and its index, read in turn.
  std::unique_ptr<char[], BlockDeleter> Block;
  std::unique_ptr<std::uint32_t[]> Crs;
  std::size_t BlockBytes = 0;  // the size of Block, its room for a scan not counted
  // Or read ahead, by a reader thread started when the first block is wanted, so that a file that is read
  // some other way (in pieces, at offsets) never starts one.
  ReadAheadHandle Ahead;
  bool AheadPending = false;
  bool SourceDone = false;  // no block comes after the last one taken: the physical end or a Ctrl-Z was met

  std::array<char, kMaxLineLength> GatheredLine{};  // a line that crossed the edge of a block

  int OpenError = 0;             // why the file did not open (an errno value), 0 when it opened
  std::uint64_t SourceRead = 0;  // bytes taken from the source so far
  // The first bytes of the source, kept as they came, for a look at how its first lines are written once
  // it has been read through (a pipe cannot be read again).
  std::array<char, kHeadSize> Head{};
  std::size_t HeadSize = 0;
  std::int64_t CtrlZAt = -1;    // where a Ctrl-Z ended the file, from its first byte; -1 for none
  bool MoreAfterCtrlZ = false;  // a pipe or device: bytes follow that Ctrl-Z (one look, not read on)
  // What the bytes read so far held: a file written with line feeds alone reads as one long line.
  bool SawCarriageReturn = false;
  bool SawLineFeed = false;
  // How its lines end, known when it opens (a regular file or bytes in memory) or at its first block (a
  // pipe or a device, whose first block holds 64 KiB unless the file is shorter).
  LineEnds Ends;
  bool EndsKnown = false;
  // A regular file's first 64 KiB hold a line end: a file without one (NULs, a sparse file, one line of
  // megabytes) is no log to be worked in pieces, whose seams each look for the line end it lacks.
  bool LineEndInFirstBytes = false;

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

// True when the bytes read held line feeds but no carriage return, and were not read with LF line ends (a
// file whose first 64 KiB held neither): lines written for another system.
inline bool HasLineFeedsOnly(const TextFile& file) {
  return file.SawLineFeed && !file.SawCarriageReturn;
}

// The bytes after the Ctrl-Z that ended the file, which were not read: two logs joined with COPY /B hold
// one between them. 0 when no Ctrl-Z ended it, when it was the file's last byte, or when the file is a pipe
// or a device whose end cannot be known.
std::int64_t BytesAfterCtrlZ(const TextFile& file);
// The same where the Ctrl-Z lies at `ctrl_z_at` (-1 for none) of `size` bytes.
std::int64_t BytesAfterCtrlZ(std::int64_t ctrl_z_at, std::int64_t size);

// A log as the command line names it: a path, or standard input ("-"). The path is the full one, cleaned,
// as messages show it; the name as typed is kept beside it, for the system resolves "lnk/../x.log" through
// the link, where the cleaned path would not.
struct LogName {
  std::string Path;
  bool StandardInput = false;
  std::string Typed;   // empty: the same as Path
  std::string Member;  // the member to read when it is an archive; empty: the usual choice
};

// Opens the log the name stands for: by the name as typed, then, where that fails, by the cleaned path
// (which still finds "nosuchdir/../QMODEM.LOG", as DOS did). A log that cannot be opened ends the run (the
// OpenFailure, which names the cleaned path). A packed log is unpacked as it is read.
void OpenLogFile(TextFile& file, const LogName& name);

// What the reading of the file showed (file_facts.h), once it is read through: with the bytes a regular file
// grew by while it was read, which were not read.
FileFacts FactsOf(const TextFile& file);

// The bytes an open regular file holds past `size` from `position`, written since it was opened; 0 for a
// file of any other kind, and for a size of 0, which is read on to its end.
std::int64_t GrowthSince(int fd, std::int64_t position, std::int64_t size);

// The same, from what a reading in parts showed (a file read in pieces): where a Ctrl-Z ended it and the
// bytes after it, whether it held line feeds alone, and its first bytes.
FileFacts FactsOfReading(const std::string& error_name, std::int64_t ctrl_z_at, std::int64_t bytes_after,
                         bool line_feeds_only, bool line_feed_ends, std::string_view first_bytes);

// Reads `length` bytes of an open regular file from `offset` as a file of their own, at offsets, so that
// several threads may each read a range of one file; the descriptor stays its holder's. Fewer bytes than
// `length` there is a failure to read, as for a file that shrank. The blocks of an earlier opening of the
// same TextFile are used again.
void OpenTextRange(TextFile& file, int fd, std::int64_t offset, std::int64_t length, const std::string& name,
                   const std::string& error_name, bool line_feed_ends);

// Reads the bytes held in memory as a file; the bytes must outlive the reading.
void OpenTextMemory(TextFile& file, std::string_view bytes, const std::string& name);
// The same for a range of a log held in memory, as OpenTextRange reads one of a file: named as the log, and
// with the log's line ends, not those its own first bytes would show.
void OpenTextMemoryRange(TextFile& file, std::string_view bytes, const std::string& name,
                         const std::string& error_name, bool line_feed_ends);

// Closes the file, and stops a reader thread.
void CloseTextFile(TextFile& file);

// Where the reading of a file stands: the current block, its index, and the next line in it.
struct LineReader {
  TextFile* File = nullptr;
  const char* Block = nullptr;
  const std::uint32_t* Crs = nullptr;  // the places of the block's CRs
  std::size_t Begin = 0;               // the next unread byte of the block
  std::size_t End = 0;                 // the end of the block's bytes, or the Ctrl-Z in it
  std::size_t Next = 0;                // the first CR at or after Begin, as its number in Crs
  std::size_t InlineCrs = 0;           // the CRs the inline path may take: those with a byte after them
  std::size_t CrCount = 0;             // all the block's CRs
  bool LineFeedPending = false;        // a line ended with the block's last byte, a CR: one LF may follow
  bool LeadingLfAfterCr = false;       // LF line ends: the block's first byte ends the line gathered (its CR)
};

// The reader of a file just opened, before its first line.
inline LineReader ReadLines(TextFile& file) {
  LineReader reader;
  reader.File = &file;
  return reader;
}

// The slow paths, which take the reader and leave it where the reading stands next: brings the next block
// in and skips a pending line feed (true when no further line can be read), and reads the next line,
// gathering it when it crosses the edge of a block. A read error ends the run (a Failure).
bool AtEndSlowly(LineReader& reader);
std::string_view ReadLineSlowly(LineReader& reader);

// True when no further line can be read.
inline bool AtEnd(LineReader& reader) {
  // The index is taken in order, past the inline CRs only by the slow paths; no line begins past the end.
  assert(reader.Next <= reader.CrCount && reader.InlineCrs <= reader.CrCount && reader.Begin <= reader.End);
  if (reader.Next < reader.InlineCrs) {
    return false;
  }
  // The slow path works on a copy, so that the caller's reader never has its address taken and can stay in
  // registers through the common case.
  LineReader moved = reader;
  const bool at_end = AtEndSlowly(moved);
  reader = moved;
  return at_end;
}

// The next line, up to 255 characters, and moves past its end. At the end of the file: the empty text.
inline std::string_view ReadLine(LineReader& reader) {
  // The common case: the line's CR is in the index, and the byte after it lies in the block. The next
  // line's start depends only on that CR, not on this line's start.
  if (reader.Next < reader.InlineCrs) [[likely]] {
    const std::size_t cr = reader.Crs[reader.Next++];
    assert(cr >= reader.Begin && cr < reader.End);  // the index holds the block's CRs in order
    const char* start = reader.Block + reader.Begin;
    const std::size_t length = cr - reader.Begin;
    reader.Begin = cr + 1 + (reader.Block[cr + 1] == '\n' ? 1 : 0);
    return {start, length < kMaxLineLength ? length : kMaxLineLength};
  }
  LineReader moved = reader;
  const std::string_view line = ReadLineSlowly(moved);
  reader = moved;
  return line;
}

}  // namespace foncal
