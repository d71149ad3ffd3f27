// Reading a file ahead of the pass, on a thread of its own.
//
// The pass over a large log spends as long waiting for the kernel to copy the file as it spends on the
// lines. A reader thread copies the next blocks while the pass works on the current one: it reads each
// block into a ring of a few blocks, finds where the file ends in it (its end or a Ctrl-Z) and where its
// lines end (line_index.h), and hands it on. The pass takes the blocks in order and gives each back when it
// is done with it, so the reader never writes a block the pass still reads, and the memory stays that of
// the ring whatever the size of the file.
//
// The thread is the standard library's. It ends by itself after the last block (the end of the file, a
// Ctrl-Z or a read error) and is joined when the file is closed, an exception on its way out included, so
// that no thread outlives the reading. The pass and the thread share only the ring, guarded by one mutex.
//
// The ring's rule: blocks are numbered from 0 in file order, block n lives in slot n % kAheadBlocks, and the
// reader fills block n only once the pass has given back every block before n - kAheadBlocks + 1 (n -
// given-back < kAheadBlocks). The pass holds at most the one block it took last, which it has not given
// back, so the reader never writes the block the pass reads; a view into a block is valid until the pass
// takes the next one. In debug and sanitizer builds a block given back is poisoned (AddressSanitizer's
// poisoning where it runs, a fill byte otherwise), so that a view read after that fails a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace foncal {

// A block is read into a buffer that starts on a page: the kernel copies a file into a page-aligned buffer
// several times faster than into one a few bytes off.
constexpr std::size_t kBlockAlignment = 4096;

struct BlockDeleter {
  void operator()(char* block) const { ::operator delete[](block, std::align_val_t{kBlockAlignment}); }
};

// A block as it was read. Bytes holds Read bytes from the file; End is where the file ends in them
// (at a Ctrl-Z, when CtrlZ) or Read; Crs the places of the CRs before End, CrCount of them.
struct SourceBlock {
  const char* Bytes = nullptr;
  std::size_t Read = 0;
  std::size_t End = 0;
  const std::uint32_t* Crs = nullptr;
  std::size_t CrCount = 0;
  bool CtrlZ = false;
  bool LineFeed = false;  // a LF lies before End (looked for until one is found)
  bool ReadFailed = false;
  bool LeadingLfAfterCr = false;  // LF line ends: its first byte ends a line whose CR the block before holds
};

// How a file's lines end, and what its reading carries from block to block.
struct LineEnds {
  bool LineFeedEnds = false;  // at a LF, a CR right before it dropped (line_index.h); else at a CR
  bool AfterCr = false;       // the block before ended in a CR
};

// Indexes the Read bytes of a block just read into `crs`: where the file ends in them, the places of their
// line ends, and, when asked, whether a LF lies before the end. The same for a block read ahead or the plain
// way. With LF line ends the bytes are rewritten as the index says (IndexBlock).
void IndexSourceBlock(SourceBlock& block, char* bytes, std::uint32_t* crs, bool look_for_line_feed,
                      LineEnds& ends);

constexpr std::size_t kAheadBlocks = 4;

struct ReadAhead;
struct ReadAheadDeleter {
  void operator()(ReadAhead* ahead) const;  // stops the reader first
};
using ReadAheadHandle = std::unique_ptr<ReadAhead, ReadAheadDeleter>;

// Starts reading the open file ahead in blocks of block_size bytes, at most `limit` bytes of it (the size it
// had when it was opened: a log that grows while it is read is read as it was); null when no thread could
// be started, and the file is then read the plain way.
ReadAheadHandle StartReadAhead(int fd, std::size_t block_size, bool line_feed_ends, std::uint64_t limit);

// The next block, once the reader has it; the block taken before is given back to the reader. After a
// block with CtrlZ, ReadFailed or no bytes, no further block comes: asked again, it is an empty one.
SourceBlock NextAheadBlock(ReadAhead& ahead);

}  // namespace foncal
