#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

#include "platform/failure.h"
#include "platform/platform.h"

namespace foncal {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';

void StartReading(TextFile& file, const std::string& name) {
  file.Name = name;
  const std::size_t size = std::max<std::size_t>(file.BlockSize, 1) + kScanWidth;
  // Zeroed, so that a scan past the end of the bytes read never looks at memory nobody wrote.
  file.Block.reset(new (std::align_val_t{kBlockAlignment}) char[size]());
  file.Begin = file.End = 0;
  file.SourceDone = false;
  file.LineFeedPending = false;
  file.SawCarriageReturn = false;
  file.SawLineFeed = false;
  file.SourceRead = 0;
  file.CtrlZAt = -1;
  file.HeadSize = 0;
}

// Brings the next block in when the current one is used up. A Ctrl-Z ends the file where it stands.
void Refill(TextFile& file) {
  if (file.Begin < file.End || file.SourceDone) {
    return;
  }
  const std::size_t capacity = std::max<std::size_t>(file.BlockSize, 1);
  std::size_t count = 0;
  if (file.Fd >= 0) {
    const long got = ReadBytes(file.Fd, file.Block.get(), capacity);
    if (got < 0) {
      throw FileCannotBeRead(file.Name, file.ErrorName);
    }
    count = static_cast<std::size_t>(got);
  } else {
    count = std::min(capacity, file.Memory.size() - file.MemoryPos);
    if (count > 0) {
      std::memcpy(file.Block.get(), file.Memory.data() + file.MemoryPos, count);
    }
    file.MemoryPos += count;
  }
  file.Begin = 0;
  file.End = count;
  if (file.HeadSize < file.Head.size()) {  // the first blocks, until the head is full
    const std::size_t kept = std::min(count, file.Head.size() - file.HeadSize);
    std::memcpy(file.Head.data() + file.HeadSize, file.Block.get(), kept);
    file.HeadSize += kept;
  }
  file.SourceRead += count;
  if (count == 0) {
    file.SourceDone = true;
    return;
  }
  if (const void* stop = std::memchr(file.Block.get(), kCtrlZ, count)) {
    file.End = static_cast<std::size_t>(static_cast<const char*>(stop) - file.Block.get());
    file.SourceDone = true;
    file.CtrlZAt = static_cast<std::int64_t>(file.SourceRead - count + file.End);
  }
  // Once both have been seen, the test costs nothing more.
  if (!file.SawCarriageReturn) {
    file.SawCarriageReturn = std::memchr(file.Block.get(), kCarriageReturn, file.End) != nullptr;
  }
  if (!file.SawLineFeed) {
    file.SawLineFeed = std::memchr(file.Block.get(), kLineFeed, file.End) != nullptr;
  }
}

void SkipPendingLineFeed(TextFile& file) {
  if (!file.LineFeedPending) {
    return;
  }
  file.LineFeedPending = false;
  Refill(file);
  if (file.Begin < file.End && file.Block[file.Begin] == kLineFeed) {
    ++file.Begin;
  }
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
  StartReading(file, name);
  return true;
}

std::int64_t BytesAfterCtrlZ(const TextFile& file) {
  if (file.CtrlZAt < 0) {
    return 0;
  }
  const std::int64_t size =
      file.Fd >= 0 ? RegularFileSize(file.Fd) : static_cast<std::int64_t>(file.Memory.size());
  return size > file.CtrlZAt ? size - file.CtrlZAt - 1 : 0;
}

Failure OpenFailure(const TextFile& file, const std::string& path) {
  const bool there = file.OpenError != 0 && NameExists(path);
  return FileDoesNotExist(path, there ? ErrorText(file.OpenError) : "", file.ErrorName);
}

bool OpenTextStandardInput(TextFile& file, const std::string& name) {
  CloseTextFile(file);
  file.ErrorName = kStandardInputWords;
  file.Fd = OpenStandardInput();
  if (file.Fd < 0) {
    file.OpenError = 0;
    return false;
  }
  file.Memory = {};
  StartReading(file, name);
  return true;
}

void OpenTextMemory(TextFile& file, std::string_view bytes, const std::string& name) {
  CloseTextFile(file);
  file.ErrorName = name;
  file.Memory = bytes;
  file.MemoryPos = 0;
  StartReading(file, name);
}

void CloseTextFile(TextFile& file) {
  CloseFile(file.Fd);
  file.Fd = -1;
}

ReaderPlace SettleReader(TextFile& file, std::size_t begin) {
  file.Begin = begin;
  SkipPendingLineFeed(file);
  Refill(file);
  return PlaceOf(file);
}

namespace {

// The next line the slow way: its end found with memchr and, when it crosses the edge of a block, the line
// gathered into the line buffer.
std::string_view GatherLineSlowly(TextFile& file) {
  SkipPendingLineFeed(file);
  Refill(file);
  const char* block = file.Block.get();
  // After a new block or a skipped line feed the line may still lie whole in the block.
  if (const void* found = std::memchr(block + file.Begin, kCarriageReturn, file.End - file.Begin)) {
    const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - block);
    const std::string_view line(block + file.Begin, std::min(cr - file.Begin, kMaxLineLength));
    file.Begin = cr + 1;
    if (file.Begin < file.End) {
      file.Begin += block[file.Begin] == kLineFeed ? 1 : 0;
    } else {
      file.LineFeedPending = true;
    }
    return line;
  }

  // The line crosses the edge of the block, or runs to the end of the file: gather it.
  std::size_t length = 0;
  for (;;) {
    Refill(file);
    if (file.Begin == file.End) {
      break;  // the end of the file ends the line
    }
    const char* start = file.Block.get() + file.Begin;
    const std::size_t available = file.End - file.Begin;
    const void* found = std::memchr(start, kCarriageReturn, available);
    const std::size_t part =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : available;
    const std::size_t kept = std::min(part, kMaxLineLength - length);
    if (kept > 0) {
      std::memcpy(file.Line.data() + length, start, kept);
      length += kept;
    }
    file.Begin += part;
    if (found) {
      ++file.Begin;
      file.LineFeedPending = true;
      break;
    }
  }
  return {file.Line.data(), length};
}

}  // namespace

std::string_view ReadLineSlowly(TextFile& file, std::size_t begin) {
  file.Begin = begin;
  return GatherLineSlowly(file);
}

}  // namespace foncal
