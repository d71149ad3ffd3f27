#include "platform/read_ahead.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/line_index.h"
#include "platform/platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define FONCAL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FONCAL_ASAN 1
#endif
#endif
#if defined(FONCAL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace foncal {

struct ReadAhead {
  int Fd = -1;
  std::size_t BlockSize = 0;
  std::uint64_t Limit = 0;  // the bytes to read, at most
  bool LineFeedEnds = false;

  std::array<std::unique_ptr<char[], BlockDeleter>, kAheadBlocks> Bytes;
  std::array<std::unique_ptr<std::uint32_t[]>, kAheadBlocks> Crs;
  std::array<SourceBlock, kAheadBlocks> Blocks;

  // Guarded by Lock: the blocks filled so far, the blocks the pass has given back, and whether to stop.
  std::mutex Lock;
  std::condition_variable Changed;
  std::uint64_t Filled = 0;
  std::uint64_t GivenBack = 0;
  bool Stop = false;

  // The pass's own: the blocks it took, and whether the last of them was the file's last.
  std::uint64_t Taken = 0;
  bool LastTaken = false;
  std::thread Reader;
};

namespace {

// A block the pass gave back holds nothing a view may read: AddressSanitizer reports a read of it, and a
// debug build fills it with a byte no test expects in a line. Release builds leave it as it is.
void PoisonGivenBack(char* bytes, std::size_t size) {
#if defined(FONCAL_ASAN)
  __asan_poison_memory_region(bytes, size);
#elif !defined(NDEBUG)
  std::memset(bytes, 0xFE, size);
#else
  static_cast<void>(bytes);
  static_cast<void>(size);
#endif
}

// The block the reader fills next is its own again.
void UnpoisonForReading(char* bytes, std::size_t size) {
#if defined(FONCAL_ASAN)
  __asan_unpoison_memory_region(bytes, size);
#else
  static_cast<void>(bytes);
  static_cast<void>(size);
#endif
}

// The reader thread: fills the ring in order until the file ends, a read fails, or the pass stops it.
void ReadBlocks(ReadAhead& ahead) {
  bool line_feed_seen = false;
  LineEnds ends{ahead.LineFeedEnds, false};
  std::uint64_t read_so_far = 0;
  for (std::uint64_t n = 0;; ++n) {
    {
      std::unique_lock lock(ahead.Lock);
      ahead.Changed.wait(lock, [&] { return ahead.Stop || n - ahead.GivenBack < kAheadBlocks; });
      if (ahead.Stop) {
        return;
      }
      // The ring's rule: blocks in order, and none of the pass's refilled.
      assert(ahead.Filled == n && n - ahead.GivenBack < kAheadBlocks);
    }
    const std::size_t slot = n % kAheadBlocks;
    char* bytes = ahead.Bytes[slot].get();
    UnpoisonForReading(bytes, ahead.BlockSize + kScanWidth);
    const std::uint64_t left = ahead.Limit - read_so_far;
    // At the limit a read of nothing, which ends the file.
    const long got =
        ReadBytes(ahead.Fd, bytes, static_cast<std::size_t>(std::min<std::uint64_t>(ahead.BlockSize, left)));
    read_so_far += got > 0 ? static_cast<std::uint64_t>(got) : 0;
    SourceBlock block;
    block.Bytes = bytes;
    block.Crs = ahead.Crs[slot].get();
    block.ReadFailed = got < 0;
    if (got > 0) {
      block.Read = static_cast<std::size_t>(got);
      IndexSourceBlock(block, bytes, ahead.Crs[slot].get(), !line_feed_seen, ends);
      line_feed_seen |= block.LineFeed;
    }
    const bool last = block.Read == 0 || block.CtrlZ;
    {
      std::lock_guard lock(ahead.Lock);
      ahead.Blocks[slot] = block;
      ahead.Filled = n + 1;
    }
    ahead.Changed.notify_all();
    if (last) {
      return;
    }
  }
}

}  // namespace

void IndexSourceBlock(SourceBlock& block, char* bytes, std::uint32_t* crs, bool look_for_line_feed,
                      LineEnds& ends) {
  assert(bytes == block.Bytes);
  const BlockLines lines =
      IndexBlock(bytes, block.Read, crs, look_for_line_feed, ends.LineFeedEnds, ends.AfterCr);
  ends.AfterCr = lines.EndsInCr;
  block.LeadingLfAfterCr = lines.LeadingLfAfterCr;
  block.Crs = crs;
  block.End = lines.End;
  block.CtrlZ = lines.CtrlZ;
  block.CrCount = lines.CrCount;
  block.LineFeed = lines.LineFeed;
}

ReadAheadHandle StartReadAhead(int fd, std::size_t block_size, bool line_feed_ends, std::uint64_t limit) {
  ReadAheadHandle ahead(new ReadAhead);
  ahead->Fd = fd;
  ahead->Limit = limit;
  ahead->LineFeedEnds = line_feed_ends;
  ahead->BlockSize = block_size;
  for (std::size_t i = 0; i < kAheadBlocks; ++i) {
    // Zeroed, so that a scan past the bytes read never looks at memory nobody wrote.
    ahead->Bytes[i].reset(new (std::align_val_t{kBlockAlignment}) char[block_size + kScanWidth]());
    ahead->Crs[i] = std::make_unique<std::uint32_t[]>(block_size + kIndexSlack);
  }
  try {
    ahead->Reader = std::thread(ReadBlocks, std::ref(*ahead));
  } catch (const std::system_error&) {
    return nullptr;  // no thread to be had: the plain way
  }
  return ahead;
}

SourceBlock NextAheadBlock(ReadAhead& ahead) {
  if (ahead.LastTaken) {
    return {};  // asked again after the last block: nothing more comes
  }
  std::unique_lock lock(ahead.Lock);
  if (ahead.Taken > 0) {
    // The block taken before is done with.
    PoisonGivenBack(ahead.Bytes[(ahead.Taken - 1) % kAheadBlocks].get(), ahead.BlockSize);
    ahead.GivenBack = ahead.Taken;
    ahead.Changed.notify_all();
  }
  ahead.Changed.wait(lock, [&] { return ahead.Filled > ahead.Taken; });
  const SourceBlock block = ahead.Blocks[ahead.Taken++ % kAheadBlocks];
  ahead.LastTaken = block.Read == 0 || block.CtrlZ;
  return block;
}

namespace {

// Stops the reader and joins it; the blocks are then no longer valid.
void StopReadAhead(ReadAhead& ahead) {
  {
    std::lock_guard lock(ahead.Lock);
    ahead.Stop = true;
  }
  ahead.Changed.notify_all();
  if (ahead.Reader.joinable()) {
    ahead.Reader.join();
  }
}

}  // namespace

void ReadAheadDeleter::operator()(ReadAhead* ahead) const {
  StopReadAhead(*ahead);
  delete ahead;
}

}  // namespace foncal
