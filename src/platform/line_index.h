// Where the lines of a block end: the places of its carriage returns, found a block at a time.
//
// The reader hands a line on from where the last one ended to the next CR. Were that CR looked for from
// each line's start, every line would wait on the scan of the one before it. Instead each block read is
// scanned once, 64 bytes at a time as bit masks, and the place of every CR is written to an index; the
// lines are then handed on from the index, and the next line's end is known before this one's text is
// even looked at.
//
// The scan is chosen when the program starts, from what the processor can do: AVX2 where it has it, else
// SSE2, which every x86-64 processor has, else a byte at a time. It is chosen at run time rather than when
// the program is built, so that one build runs on every x86-64 machine and still takes the wider scan
// where there is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace foncal {

// A block is read with this much room after its bytes, so that a scan of 64 bytes may run past its end.
constexpr std::size_t kScanWidth = 64;
// The index of a block has room for one place per byte and this many more: the scan writes four places for
// every 64 bytes whatever CRs they hold, up to three past the last place it counts.
constexpr std::size_t kIndexSlack = 8;

// The places of the CRs among the first `count` bytes, in order, and how many there are. The bytes up to
// count rounded up to 64 must be readable; the index must have room for count + kIndexSlack places.
using CarriageReturnIndexer = std::size_t (*)(const char* bytes, std::size_t count, std::uint32_t* index);

// The places of the CRs among the first `count` bytes, with the indexer this processor runs best, chosen
// once; the room and the slack as above.
std::size_t IndexCarriageReturns(const char* bytes, std::size_t count, std::uint32_t* index);

// Where the file ends among the `count` bytes of a block (at the first Ctrl-Z, or their end) and the places
// of the CRs before it, with the indexer this processor runs best, and whether a LF lies before it, when
// asked. The block needs the room and the index the slack above.
//
// A file of LF line ends (line_feed_ends) is indexed so that the reader takes its lines as it takes those of
// CR LF: its LFs are found, a LF alone becomes a CR in the block, and a CR right before a LF takes the LF's
// place in the index, the LF after it then skipped as after any CR. `after_cr`: the block before ended in a
// CR, so a LF that begins this one ends a line whose CR lies there (LeadingLfAfterCr).
struct BlockLines {
  std::size_t End = 0;
  bool CtrlZ = false;
  std::size_t CrCount = 0;  // the places of line ends
  bool LineFeed = false;
  bool EndsInCr = false;  // the last byte before End is a CR
  bool LeadingLfAfterCr =
      false;  // with LF line ends: the first byte, a LF, ends a line the block before holds
};
BlockLines IndexBlock(char* bytes, std::size_t count, std::uint32_t* index, bool look_for_line_feed,
                      bool line_feed_ends = false, bool after_cr = false);

// The first bytes of a file, as many as it has up to 64 KiB, that make it a file of LF line ends: up to a
// Ctrl-Z, a LF and no CR. Its first block tells it (a block holds 64 KiB, or the whole file).
constexpr std::size_t kLineEndsLook = 64 * 1024;
bool ShowLineFeedEnds(std::string_view first_bytes);

// Every indexer this processor can run, by name, for the tests and the benchmark: the byte-at-a-time one
// first. Ends with a null entry.
struct NamedIndexer {
  const char* Name;
  CarriageReturnIndexer Index;
};
const NamedIndexer* AvailableIndexers();

}  // namespace foncal
