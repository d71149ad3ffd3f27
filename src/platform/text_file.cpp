#include "platform/text_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/failure.h"
#include "platform/platform.h"

namespace foncal {
namespace {

constexpr char kLineFeed = '\n';
// A regular file at most this large is read in one block, on the one thread: a small log or a tariff file
// is not worth a thread, nor a block of the full size.
constexpr std::size_t kSmallBlock = 64 * 1024;

// Readies the file for its first block: read the plain way in blocks of block_size bytes, or, for 0, by the
// reader thread.
void StartReading(TextFile& file, const std::string& name, std::size_t block_size) {
  file.Name = name;
  if (block_size > 0 && file.Block && file.BlockBytes == block_size) {
    // The blocks of the last opening, used again: a scan past the end of the bytes read meets bytes of an
    // earlier block, never memory nobody wrote.
  } else if (block_size > 0) {
    // Zeroed, so that a scan past the end of the bytes read never looks at memory nobody wrote.
    file.Block.reset(new (std::align_val_t{kBlockAlignment}) char[block_size + kScanWidth]());
    file.Crs.reset(new std::uint32_t[block_size + kIndexSlack]);
  } else {
    file.Block.reset();
    file.Crs.reset();
  }
  file.BlockBytes = block_size;
  file.SourceDone = false;
  file.SawCarriageReturn = false;
  file.SawLineFeed = false;
  file.Ends = {};
  file.EndsKnown = false;
  file.LineEndInFirstBytes = false;
  file.SourceRead = 0;
  file.CtrlZAt = -1;
  file.MoreAfterCtrlZ = false;
  file.HeadSize = 0;
  file.PackedLooked = false;
  file.UnpackedWhat.clear();
  file.UnpackedSize = -1;
}

// The next bytes of a file read in turn: from the unpacker of a packed file, else from the descriptor; -1 on
// a read error.
long ReadInTurn(TextFile& file, char* into, std::size_t size) {
  return file.Unpacker ? static_cast<long>(ReadUnpacked(*file.Unpacker, into, size))
                       : ReadBytes(file.Fd, into, size);
}

// Reads a block in turn: a pipe hands on what it holds, so the first block is read until it holds what
// tells how the lines end. False on a read error.
bool FillBlockInTurn(TextFile& file, SourceBlock& block) {
  const std::size_t wanted = file.EndsKnown ? 1 : std::min(file.BlockBytes, kLineEndsLook);
  do {
    // A regular file is read up to the size it had when it was opened: one that grows while it is read (a
    // log QModem still writes) is read as it was, and its reading says so. A size of 0 is taken for none:
    // the files of /proc and the like say 0 and hold bytes (or fail to be read).
    std::size_t room = file.BlockBytes - block.Read;
    if (file.OpenSize > 0 && !file.Unpacker) {
      const std::uint64_t left = static_cast<std::uint64_t>(file.OpenSize) - file.SourceRead - block.Read;
      room = static_cast<std::size_t>(std::min<std::uint64_t>(room, left));
      if (room == 0) {
        break;
      }
    }
    const long got = ReadInTurn(file, file.Block.get() + block.Read, room);
    if (got < 0) {
      return false;
    }
    if (got == 0) {
      break;
    }
    block.Read += static_cast<std::size_t>(got);
  } while (block.Read < wanted);
  return true;
}

// A log's first bytes looked at once, for a packed file: a regular file told so at its opening is unpacked
// from where its bytes begin; a pipe's first block, once read, is handed to the unpacker as its start.
void UnpackWhenPacked(TextFile& file, SourceBlock& block) {
  file.PackedLooked = true;
  PackedSource source;
  source.Fd = file.Fd;
  source.Member = file.Member;
  source.Name = file.Name;
  source.ErrorName = file.ErrorName;
  if (file.PackedAt >= 0) {
    source.Offset = file.PackedAt;
  } else if (LooksPacked({file.Block.get(), block.Read})) {
    source.First.assign(file.Block.get(), block.Read);
  } else {
    return;
  }
  file.Unpacker = StartUnpacking(std::move(source));
  if (file.Unpacker) {
    file.UnpackedWhat = WhatWasUnpacked(*file.Unpacker);
    block.Read = 0;
  }
}

// The bytes of a packed log after the Ctrl-Z that ended it, read through and counted: the unpacked text's
// size, as a plain file tells its own.
void CountTheRestUnpacked(TextFile& file) {
  std::string rest(kSmallBlock, '\0');
  std::int64_t size = static_cast<std::int64_t>(file.SourceRead);
  while (const std::size_t got = ReadUnpacked(*file.Unpacker, rest.data(), rest.size())) {
    size += static_cast<std::int64_t>(got);
  }
  file.UnpackedSize = size;
}

// The next block the plain way: read, or copied from memory, and indexed.
SourceBlock ReadPlainBlock(TextFile& file) {
  SourceBlock block;
  block.Bytes = file.Block.get();
  block.Crs = file.Crs.get();
  if (file.Fd >= 0 && file.RangeNext >= 0) {
    const auto left = static_cast<std::size_t>(file.OpenSize - static_cast<std::int64_t>(file.SourceRead));
    const long got =
        left == 0 ? 0
                  : ReadBytesAt(file.Fd, file.Block.get(), std::min(file.BlockBytes, left), file.RangeNext);
    if (got < 0) {
      block.ReadFailed = true;
      return block;
    }
    block.Read = static_cast<std::size_t>(got);
    file.RangeNext += got;
  } else if (file.Fd >= 0) {
    if (file.MayUnpack && !file.PackedLooked) {
      if (file.PackedAt < 0 && !FillBlockInTurn(file, block)) {
        block.ReadFailed = true;
        return block;
      }
      UnpackWhenPacked(file, block);
    }
    if (block.Read == 0 && !FillBlockInTurn(file, block)) {
      block.ReadFailed = true;
      return block;
    }
  } else {
    block.Read = std::min(file.BlockBytes, file.Memory.size() - file.MemoryPos);
    if (block.Read > 0) {
      std::memcpy(file.Block.get(), file.Memory.data() + file.MemoryPos, block.Read);
    }
    file.MemoryPos += block.Read;
  }
  if (!file.EndsKnown) {
    file.Ends.LineFeedEnds = ShowLineFeedEnds({file.Block.get(), block.Read});
    file.EndsKnown = true;
  }
  IndexSourceBlock(block, file.Block.get(), file.Crs.get(), !file.SawLineFeed, file.Ends);
  return block;
}

// The next block of the file, and what it tells of the file; an empty one at the end.
SourceBlock NextSourceBlock(TextFile& file) {
  if (file.SourceDone) {
    return {};
  }
  if (file.AheadPending) {
    file.AheadPending = false;
    file.Ahead = StartReadAhead(file.Fd, file.BlockBytes, file.Ends.LineFeedEnds,
                                static_cast<std::uint64_t>(file.OpenSize));
    if (!file.Ahead) {
      const LineEnds ends = file.Ends;
      StartReading(file, file.Name, file.BlockBytes);  // no thread to be had: the plain way
      file.Ends = ends;
      file.EndsKnown = true;
    }
  }
  const SourceBlock block = file.Ahead ? NextAheadBlock(*file.Ahead) : ReadPlainBlock(file);
  // A file that ends before the size it had when it was opened has shrunk while it was read: what was read
  // is not the whole log.
  const bool shrank = !block.ReadFailed && block.Read == 0 && file.OpenSize >= 0 &&
                      file.SourceRead < static_cast<std::uint64_t>(file.OpenSize);
  if (block.ReadFailed || shrank) {
    file.SourceDone = true;
    throw shrank ? FileBecameShorter(file.Name, file.ErrorName) : FileCannotBeRead(file.Name, file.ErrorName);
  }
  if (file.HeadSize < file.Head.size()) {  // the first blocks, until the head is full
    const std::size_t kept = std::min(block.Read, file.Head.size() - file.HeadSize);
    std::memcpy(file.Head.data() + file.HeadSize, block.Bytes, kept);
    if (file.Ends.LineFeedEnds) {
      // The head as the file holds it: within its first 64 KiB such a file has no CR but those the index
      // made of its LFs.
      const std::size_t made = std::min(kept, block.End);  // none after a Ctrl-Z
      std::replace(file.Head.data() + file.HeadSize, file.Head.data() + file.HeadSize + made, '\r', '\n');
    }
    file.HeadSize += kept;
  }
  if (block.CtrlZ) {
    file.CtrlZAt = static_cast<std::int64_t>(file.SourceRead + block.End);
  }
  file.SourceRead += block.Read;
  if (block.CtrlZ && file.Unpacker) {
    CountTheRestUnpacked(file);
  } else if (block.CtrlZ && file.OpenSize < 0 && file.Fd >= 0 && file.RangeNext < 0) {
    // A pipe's bytes after the Ctrl-Z are not read on to be counted: those the block holds, or one look.
    char next = 0;
    file.MoreAfterCtrlZ = block.Read > block.End + 1 || ReadBytes(file.Fd, &next, 1) > 0;
  }
  file.SawCarriageReturn |= block.CrCount > 0;
  file.SawLineFeed |= block.LineFeed;
  file.SourceDone = block.Read == 0 || block.CtrlZ;
  return block;
}

// Moves the reader onto the next block; false at the end of the file, where it stays at the end.
bool TakeNextBlock(LineReader& reader) {
  const SourceBlock block = NextSourceBlock(*reader.File);
  reader.Block = block.Bytes;
  reader.Crs = block.Crs;
  reader.Begin = 0;
  reader.End = block.End;
  reader.Next = 0;
  reader.CrCount = block.CrCount;
  reader.LeadingLfAfterCr = block.LeadingLfAfterCr;
  // A CR that is the block's last byte is taken the slow way: the LF after it may lie in the next block.
  reader.InlineCrs =
      block.CrCount > 0 && block.Crs[block.CrCount - 1] + 1 == block.End ? block.CrCount - 1 : block.CrCount;
  return reader.End > 0;
}

// Skips a pending line feed and brings blocks in until a byte is there to be read; false at the end.
bool Settle(LineReader& reader) {
  for (;;) {
    if (reader.Begin < reader.End) {
      if (reader.LineFeedPending) {
        reader.LineFeedPending = false;
        if (reader.Block[reader.Begin] == kLineFeed) {
          ++reader.Begin;  // a LF is no CR: the index still stands at the first CR after it
          continue;
        }
      }
      return true;
    }
    if (!TakeNextBlock(reader)) {
      return false;
    }
  }
}

// Moves past the CR at `cr`, and past one LF after it when the block shows it; else one may still follow.
void PassCarriageReturn(LineReader& reader, std::size_t cr) {
  reader.Begin = cr + 1;
  if (reader.Begin < reader.End) {
    reader.Begin += reader.Block[reader.Begin] == kLineFeed ? 1 : 0;
  } else {
    reader.LineFeedPending = true;
  }
}

// The line crosses the edge of the block, or runs to the end of the file: gathered into the line buffer.
// Apart from the other slow paths, so that the fuzz run can tell that it was reached.
[[gnu::noinline]] std::string_view GatherLine(LineReader& reader) {
  char* gathered = reader.File->GatheredLine.data();
  std::size_t length = 0;
  std::size_t whole = 0;  // the line's length before it is cut to 255
  const auto keep = [&](std::size_t from, std::size_t to) {
    const std::size_t kept = std::min(to - from, kMaxLineLength - length);
    if (kept > 0) {
      std::memcpy(gathered + length, reader.Block + from, kept);
      length += kept;
    }
    whole += to - from;
  };
  keep(reader.Begin, reader.End);
  while (TakeNextBlock(reader)) {
    if (reader.CrCount > 0) {
      const std::size_t cr = reader.Crs[0];
      if (cr == 0 && reader.LeadingLfAfterCr && whole > 0) {
        // LF line ends, the CR before the LF the last byte of the block before: dropped, as within a block.
        length -= whole <= kMaxLineLength ? 1 : 0;
      }
      keep(0, cr);
      reader.Next = 1;
      PassCarriageReturn(reader, cr);
      break;
    }
    keep(0, reader.End);
    reader.Begin = reader.End;
  }
  return {gathered, length};
}

// The first bytes of a regular file, read at their place before the reading begins; empty for a file of any
// other kind, and for one whose reading fails here (the reading itself meets what failed, or a file that
// shrank, and tells it).
std::string PeekFirstBytes(const TextFile& file) {
  if (file.OpenSize < 0) {
    return {};
  }
  std::string first(static_cast<std::size_t>(std::min<std::int64_t>(file.OpenSize, kLineEndsLook)), '\0');
  std::size_t got = 0;
  while (got < first.size()) {
    const long read = PeekBytesAt(file.Fd, first.data() + got, first.size() - got,
                                  file.OpenPosition + static_cast<std::int64_t>(got));
    if (read <= 0) {
      return {};
    }
    got += static_cast<std::size_t>(read);
  }
  return first;
}

// How a regular file's lines end, from its first bytes (a reader thread indexes its blocks by it); a file of
// any other kind is told by its first block.
void LookAtLineEnds(TextFile& file, const std::string& first) {
  if (file.OpenSize < 0 ||
      first.size() != static_cast<std::size_t>(std::min<std::int64_t>(file.OpenSize, kLineEndsLook))) {
    return;
  }
  file.Ends.LineFeedEnds = ShowLineFeedEnds(first);
  file.EndsKnown = true;
  file.LineEndInFirstBytes = first.find_first_of("\r\n") != std::string::npos;
}

// A log that its first bytes show packed is read in turn through the unpacker, in blocks of the usual size,
// and its lines' ends are told by the first block of its text; true when it is.
bool ReadPackedInTurn(TextFile& file, const std::string& first, const std::string& name) {
  if (!file.MayUnpack || !LooksPacked(first)) {
    return false;
  }
  file.PackedAt = file.OpenPosition;
  file.OpenSize = -1;  // the text's size is known only once it is read
  file.OpenPosition = -1;
  StartReading(file, name, std::max<std::size_t>(file.BlockSize, 1));
  return true;
}

// A regular file keeps its size and where reading begins, so that a file that shrinks while it is read is
// told from one that was read to its end, whether it came by name or as standard input.
void KeepWhereReadingBegins(TextFile& file) {
  const std::int64_t size = RegularFileSize(file.Fd);
  file.OpenPosition = size >= 0 ? RegularFilePosition(file.Fd) : -1;
  file.OpenSize = file.OpenPosition >= 0 ? std::max<std::int64_t>(size - file.OpenPosition, 0) : -1;
}

}  // namespace

TextFile::~TextFile() {
  CloseTextFile(*this);
}

bool OpenTextFile(TextFile& file, const std::string& path, const std::string& name) {
  CloseTextFile(file);
  file.ErrorName = name;
  file.Fd = OpenForReading(path, file.OpenError);
  if (file.Fd < 0) {
    return false;
  }
  file.Memory = {};
  KeepWhereReadingBegins(file);
  const std::string first = PeekFirstBytes(file);
  if (ReadPackedInTurn(file, first, name)) {
    return true;
  }
  const std::size_t block_size = std::max<std::size_t>(file.BlockSize, 1);
  const bool large = file.OpenSize > static_cast<std::int64_t>(std::min(block_size, kSmallBlock));
  if (file.MayReadAhead && large) {
    StartReading(file, name, 0);
    file.AheadPending = true;
    file.BlockBytes = block_size;  // the blocks of the reader thread, or of the plain way should none start
  } else {
    // A small file needs no block larger than itself, and one byte more to see its end.
    const std::size_t small = file.OpenSize >= 0 ? static_cast<std::size_t>(file.OpenSize) + 1 : block_size;
    StartReading(file, name, large ? block_size : std::min(block_size, std::max(small, kSmallBlock)));
  }
  LookAtLineEnds(file, first);
  return true;
}

// The bytes of the file from where reading began, as it holds them now: for the bytes after a Ctrl-Z, which
// may lie within the file when standard input starts partway into it.
std::int64_t SizeFromStart(const TextFile& file) {
  if (!file.UnpackedWhat.empty()) {
    return file.UnpackedSize;
  }
  if (file.OpenSize > 0) {
    return file.OpenSize;  // the file as it was read, whatever was written to it since
  }
  return file.Fd >= 0 ? RegularFileSize(file.Fd) - std::max<std::int64_t>(file.OpenPosition, 0)
                      : static_cast<std::int64_t>(file.Memory.size());
}

std::int64_t BytesAfterCtrlZ(const TextFile& file) {
  return file.CtrlZAt < 0 ? 0 : BytesAfterCtrlZ(file.CtrlZAt, SizeFromStart(file));
}

std::int64_t BytesAfterCtrlZ(std::int64_t ctrl_z_at, std::int64_t size) {
  return ctrl_z_at >= 0 && size > ctrl_z_at ? size - ctrl_z_at - 1 : 0;
}

void OpenLogFile(TextFile& file, const LogName& name) {
  file.MayUnpack = true;
  file.Member = name.Member;
  if (name.StandardInput) {
    if (!OpenTextStandardInput(file, name.Path)) {
      throw OpenFailure(file, name.Path);
    }
    return;
  }
  if (!name.Typed.empty() && name.Typed != name.Path && OpenTextFile(file, name.Typed, name.Path)) {
    return;
  }
  if (!OpenTextFile(file, name.Path, name.Path)) {
    throw OpenFailure(file, name.Path);
  }
}

FileFacts FactsOf(const TextFile& file) {
  FileFacts facts =
      FactsOfReading(file.ErrorName, file.CtrlZAt, BytesAfterCtrlZ(file), HasLineFeedsOnly(file),
                     file.Ends.LineFeedEnds, {file.Head.data(), file.HeadSize});
  facts.StandardInput = file.StandardInput;
  facts.Unpacked = file.UnpackedWhat;
  facts.MoreAfterCtrlZ = file.MoreAfterCtrlZ;
  if (file.Fd >= 0 && file.UnpackedWhat.empty()) {
    facts.GrewBy = GrowthSince(file.Fd, file.OpenPosition, file.OpenSize);
  }
  return facts;
}

std::int64_t GrowthSince(int fd, std::int64_t position, std::int64_t size) {
  if (size <= 0) {
    return 0;  // no regular file, or one read on to its end whatever its size said (see FillBlockInTurn)
  }
  const std::int64_t now = RegularFileSize(fd);
  return now >= 0 ? std::max<std::int64_t>(now - std::max<std::int64_t>(position, 0) - size, 0) : 0;
}

FileFacts FactsOfReading(const std::string& error_name, std::int64_t ctrl_z_at, std::int64_t bytes_after,
                         bool line_feeds_only, bool line_feed_ends, std::string_view first_bytes) {
  assert(bytes_after >= 0 && (ctrl_z_at >= 0 || bytes_after == 0));
  assert(first_bytes.size() <= kHeadSize);
  FileFacts facts;
  facts.ErrorName = error_name;
  facts.CtrlZAt = ctrl_z_at;
  facts.BytesAfterCtrlZ = bytes_after;
  facts.LineFeedsOnly = line_feeds_only;
  facts.LineFeedEnds = line_feed_ends;
  facts.FirstBytes.assign(first_bytes);
  return facts;
}

Failure OpenFailure(const TextFile& file, const std::string& path) {
  const bool there = file.OpenError != 0 && NameExists(path);
  Failure failure = FileDoesNotExist(path, there ? ErrorText(file.OpenError) : "", file.ErrorName);
  if (const std::string other = there ? std::string() : NameInOtherCase(path); !other.empty()) {
    failure.Detail = other + " exists; names are case-sensitive here";
  }
  return failure;
}

bool OpenTextStandardInput(TextFile& file, const std::string& name) {
  CloseTextFile(file);
  file.ErrorName = kStandardInputWords;
  file.StandardInput = true;
  file.Fd = OpenStandardInput();
  if (file.Fd < 0) {
    file.OpenError = 0;
    return false;
  }
  file.Memory = {};
  KeepWhereReadingBegins(file);
  const std::string first = PeekFirstBytes(file);
  if (ReadPackedInTurn(file, first, name)) {
    return true;
  }
  StartReading(file, name, std::max<std::size_t>(file.BlockSize, 1));
  LookAtLineEnds(file, first);
  return true;
}

void OpenTextRange(TextFile& file, int fd, std::int64_t offset, std::int64_t length, const std::string& name,
                   const std::string& error_name, bool line_feed_ends) {
  CloseTextFile(file);
  file.ErrorName = error_name;
  file.Fd = fd;
  file.BorrowedFd = true;
  file.Memory = {};
  file.RangeNext = offset;
  file.OpenPosition = offset;
  file.OpenSize = length;
  StartReading(file, name, std::max<std::size_t>(file.BlockSize, 1));
  file.Ends.LineFeedEnds = line_feed_ends;  // the whole file's, which its first bytes tell
  file.EndsKnown = true;
}

void OpenTextMemory(TextFile& file, std::string_view bytes, const std::string& name) {
  CloseTextFile(file);
  file.ErrorName = name;
  file.Memory = bytes;
  file.MemoryPos = 0;
  // No block larger than the bytes, and one byte more to see their end.
  StartReading(file, name, std::max<std::size_t>(std::min(file.BlockSize, bytes.size() + 1), 1));
  file.Ends.LineFeedEnds = ShowLineFeedEnds(bytes);
  file.EndsKnown = true;
}

void OpenTextMemoryRange(TextFile& file, std::string_view bytes, const std::string& name,
                         const std::string& error_name, bool line_feed_ends) {
  OpenTextMemory(file, bytes, name);
  file.ErrorName = error_name;
  file.Ends.LineFeedEnds = line_feed_ends;
}

void CloseTextFile(TextFile& file) {
  file.Ahead.reset();  // stops and joins the reader thread before its descriptor closes
  file.AheadPending = false;
  file.Unpacker.reset();
  file.PackedAt = -1;
  if (!file.BorrowedFd) {
    CloseFile(file.Fd);
  }
  file.BorrowedFd = false;
  file.RangeNext = -1;
  file.Fd = -1;
  file.OpenSize = -1;
  file.OpenPosition = -1;
  file.StandardInput = false;
}

bool AtEndSlowly(LineReader& reader) {
  return !Settle(reader);
}

std::string_view ReadLineSlowly(LineReader& reader) {
  if (!Settle(reader)) {
    return {};
  }
  // The line ends in this block: at its last byte, or at a CR of a block just taken.
  if (reader.Next < reader.CrCount) {
    const std::size_t cr = reader.Crs[reader.Next++];
    const std::string_view line(reader.Block + reader.Begin, std::min(cr - reader.Begin, kMaxLineLength));
    PassCarriageReturn(reader, cr);
    return line;
  }

  return GatherLine(reader);
}

}  // namespace foncal
