// The pass over a large log file on several threads, in pieces, with the result of the pass on one thread.
//
// The log's bytes are cut into pieces of 2 MiB. A piece's lines are those that begin within it: the
// first begins after the first CR of the piece (and one LF after it), unless a line begins right at its
// start, and the last one is finished from the bytes after the piece, so that every line, the 255-character
// cut and a line feed after a CR read as the log's reading rules say; the first Ctrl-Z ends the log, and the
// pieces after it are dropped.
//
// Each piece is read (at its offset, so that threads do not meet on the file's position) and worked by a
// worker of a pool: its lines filtered by the period and classified, and fed to a call assembler of its
// own, which starts as between calls. Until that assembler completes its first call (the piece's head) it
// books nothing, for what came before the piece may change that call; after it, its state no longer
// depends on where the piece began, and it books its calls into a BBS table, speed counts, months and rows
// of its own. With host sessions the head runs on to the first call completed after a line that tells
// whether a session is open (HOST STARTED, HOST ENDED, Connected With). The date texts it looked at are
// kept as events.
//
// One stage runs in log order, on the thread that called: for each piece in turn it notes the date events
// as the pass on one thread would, feeds the piece's head to the log's own assembler and sink, and, where
// that assembler then stands as the worker's did, takes the worker's bookings, merged into the log's table in
// the order the names were first met, its notes with their line numbers moved on, its rows, and its
// assembler as the state after the piece; a call to a BBS the log's table has no slot left for goes to
// "Others", there or in the worker, as the pass on one thread books it. Where the assembler does not stand as
// the worker's did (a host session open across the seam that no line of the piece told), or a row of
// the list of calls named a BBS that finds no slot, it works the rest of the piece itself. So every output
// byte is that of the pass on one thread.
//
// Read by the lines' own pictures (--auto), a worker begins its piece as a log begins, its first line
// starting a stretch; where it read the whole piece as that one stretch and the log stands in the same one,
// the piece is merged so; any other is read by the stage in turn (found_lines.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charging/tariff_file.h"
#include "log/pass.h"
#include "platform/output.h"

namespace foncal {

// Pieces of 2 MiB: measured on 1 GiB and 400 MB logs against 1 and 4 MiB, the fewest seams for the stage
// in order that still leave every thread busy to the end.
constexpr std::size_t kPieceSize = 2 * 1024 * 1024;

// A log below this size is read on one thread: a pool is not worth starting for it.
constexpr std::int64_t kSmallestLogForPieces = 16 * 1024 * 1024;

// Where the pieces' bytes come from: a regular file, read at offsets, or bytes held in memory.
struct PieceSource {
  int Fd = -1;
  std::string_view Memory;    // when Fd is -1
  std::int64_t Size = 0;      // the log's bytes, from 0
  std::string Name;           // as the messages show it
  std::string ErrorName;      // as standard error shows it
  bool LineFeedEnds = false;  // its lines end at a LF (text_file.h): ParsePieces finds it out
};

// How the log is cut and worked: the threads of the pool (0: as many as the processor has, at most
// kMostThreads), and where the pieces begin after the first, ascending, or every PieceSize bytes.
struct PiecePlan {
  unsigned Threads = 0;
  bool OnThisThread = false;  // no pool: each piece worked in turn by the caller, as when no thread starts
  std::size_t PieceSize = kPieceSize;
  std::vector<std::int64_t> Cuts;
};

constexpr unsigned kMostThreads = 16;

// The threads a pool takes: `asked`, or for 0 as many as the processor runs at once, at most kMostThreads.
unsigned PoolThreads(unsigned asked);

// Whether the pass over this log is worked in pieces: a regular file named on the command line, large
// enough, with a line end in its first 64 KiB, with more than one thread.
bool WorthPieces(const TextFile& log, const PassOptions& options);

// The pass over the log in pieces; the same result, rows and failures as ParseLog's.
PassResult ParsePieces(const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
                       Output* call_rows, const PiecePlan& plan);

// The file's lines worked in pieces within a pass that goes on over other files (--join): `core` where the
// files before it left the pass, and where this one leaves it; what its reading showed noted into `result`.
void WorkPieces(const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
                Output* call_rows, const PiecePlan& plan, PassCore& core, PassResult& result);
// The same over an open file that WorthPieces chose; its reader thread is stopped first.
void WorkFileInPieces(TextFile& log, const TariffState& tariffs, const PassOptions& options,
                      Output* call_rows, PassCore& core, PassResult& result);

// The same over an open file that WorthPieces chose; its reader thread is stopped first.
PassResult ParseFileInPieces(TextFile& log, const TariffState& tariffs, const PassOptions& options,
                             Output* call_rows);

}  // namespace foncal
