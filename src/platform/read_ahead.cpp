#include "platform/read_ahead.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/line_index.h"
#include "platform/platform.h"

namespace foncal {

struct ReadAhead {
  int Fd = -1;
  std::size_t BlockSize = 0;

  std::array<std::unique_ptr<char[], BlockDeleter>, kAheadBlocks> Bytes;
  std::array<std::unique_ptr<std::uint32_t[]>, kAheadBlocks> Crs;
  std::array<SourceBlock, kAheadBlocks> Blocks;

  // Guarded by Lock: the blocks filled so far, the blocks the pass has given back, and whether to stop.
  std::mutex Lock;
  std::condition_variable Changed;
  std::uint64_t Filled = 0;
  std::uint64_t GivenBack = 0;
  bool Stop = false;
  bool Finished = false;  // the reader has filled its last block

  std::uint64_t Taken = 0;  // the pass's own count of the blocks it took
  std::thread Reader;
};

namespace {

// The reader thread: fills the ring in order until the file ends, a read fails, or the pass stops it.
void ReadBlocks(ReadAhead& ahead) {
  bool line_feed_seen = false;
  for (std::uint64_t n = 0;; ++n) {
    {
      std::unique_lock lock(ahead.Lock);
      ahead.Changed.wait(lock, [&] { return ahead.Stop || n - ahead.GivenBack < kAheadBlocks; });
      if (ahead.Stop) {
        return;
      }
    }
    const std::size_t slot = n % kAheadBlocks;
    char* bytes = ahead.Bytes[slot].get();
    const long got = ReadBytes(ahead.Fd, bytes, ahead.BlockSize);
    SourceBlock block;
    block.Bytes = bytes;
    block.Crs = ahead.Crs[slot].get();
    block.ReadFailed = got < 0;
    if (got > 0) {
      block.Read = static_cast<std::size_t>(got);
      const BlockLines lines = IndexBlock(bytes, block.Read, ahead.Crs[slot].get(), !line_feed_seen);
      block.End = lines.End;
      block.CtrlZ = lines.CtrlZ;
      block.CrCount = lines.CrCount;
      block.LineFeed = lines.LineFeed;
      line_feed_seen |= lines.LineFeed;
    }
    const bool last = block.Read == 0 || block.CtrlZ;
    {
      std::lock_guard lock(ahead.Lock);
      ahead.Blocks[slot] = block;
      ahead.Filled = n + 1;
      ahead.Finished = last;
    }
    ahead.Changed.notify_all();
    if (last) {
      return;
    }
  }
}

}  // namespace

ReadAheadHandle StartReadAhead(int fd, std::size_t block_size) {
  ReadAheadHandle ahead(new ReadAhead);
  ahead->Fd = fd;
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
  std::unique_lock lock(ahead.Lock);
  if (ahead.Taken > 0) {
    ahead.GivenBack = ahead.Taken;  // the block taken before is done with
    ahead.Changed.notify_all();
  }
  ahead.Changed.wait(lock, [&] { return ahead.Filled > ahead.Taken || ahead.Finished; });
  if (ahead.Filled == ahead.Taken) {
    return {};  // asked again after the last block: nothing more comes
  }
  return ahead.Blocks[ahead.Taken++ % kAheadBlocks];
}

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

void ReadAheadDeleter::operator()(ReadAhead* ahead) const {
  StopReadAhead(*ahead);
  delete ahead;
}

}  // namespace foncal
