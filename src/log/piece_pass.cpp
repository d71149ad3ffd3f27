#include "log/piece_pass.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "charging/charging.h"
#include "log/call_assembler.h"
#include "log/call_sink.h"
#include "log/date_events.h"
#include "log/found_lines.h"
#include "log/log_reader.h"
#include "platform/failure.h"
#include "platform/line_index.h"
#include "platform/platform.h"

namespace foncal {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
// The bytes around a piece's ends are looked at this many at a time at first, to find where its lines begin
// and end, and up to the most where no line end comes (FindByte).
constexpr std::size_t kProbe = 4096;
constexpr std::size_t kLongestProbe = 256 * 1024;
constexpr char kCtrlZ = '\x1A';
// A last line that runs on this far past its piece is not read through by the piece's reader (LinesEndAt).
constexpr std::int64_t kLongRunOn = 1024 * 1024;
// A piece is read in blocks of this size, which stay in the processor's cache while their lines are worked.
constexpr std::size_t kPieceBlock = 128 * 1024;
constexpr std::size_t kHeadBlock = 4096;
// No line holds a CR, so a date cache whose text is all CRs meets every line's date text as a new one: a
// worker looks at its piece's first date text whatever the one before it was, and the stage in order
// decides whether the pass on one thread would have (ReplayDateEvents).
constexpr std::uint64_t kNoLineHoldsThis = 0x0D0D0D0D0D0D0D0Du;

DateCache CacheMeetingEveryText(const LogLayout& layout) {
  DateCache cache = DateCacheFor(layout);
  cache.DateText = kNoLineHoldsThis;
  return cache;
}

// One piece of the log: where its lines lie, and what its worker made of them.
struct Piece {
  std::int64_t Begin = 0;  // the piece's own bytes, from the log's first
  std::int64_t End = 0;
  std::int64_t LinesFrom = 0;  // its lines: from the first that begins within it to the CR of the last
  std::int64_t LinesTo = 0;
  std::uint64_t Lines = 0;
  std::int64_t CtrlZAt = -1;  // a Ctrl-Z that ends the log among its lines' bytes, from the log's first
  bool SawCarriageReturn = false;
  bool SawLineFeed = false;

  // The head: the lines up to the one that completes the worker's first call.
  bool Completed = false;
  std::uint64_t HeadLines = 0;
  BetweenCalls AtHead;  // where the worker's assembler stood after it

  // After the head, in the piece's own line numbers.
  PassCore Core;
  BbsState Bbs;
  SpeedTally Speeds;
  MonthTally Months;
  RateTally Rated;
  HourTally Hours;
  SpeedTextTally SpeedTexts;
  FileTally Files;  // the files of its booked calls, kept for the merge to write or keep in log order
  std::string Rows;
  Output RowsOut;
  CallNotes Notes;
  PeriodSeen Period;
  DateEventLog Events;
  // Read by the lines' own pictures (--auto): where the worker's reading stood after the piece, begun as a
  // log begins, and the notes of its stretches, which only the stage in order makes.
  FoundPictures Found;
  PictureSigns Pictures;
  std::exception_ptr Error;
  // The log's table once it is full, as the piece was taken: a name it does not hold goes to "Others".
  std::shared_ptr<const BbsState> FullTable;
  bool Overflowed = false;
  // Before the log's table is full, each booked call, for the merge to book again to "Others" the calls to
  // a BBS that finds the table full.
  struct SlottedCall {
    std::uint8_t Slot;
    bool Rated;  // by a rate plan, its units
    std::int32_t Seconds;
    MonthKey Month;
    std::uint64_t Units;
  };
  std::vector<SlottedCall> Calls;
  // Calls to BBSes the worker's own table had no slot left for, in log order, booked by the merge, with the
  // plan that charges them (their notes made by the worker).
  struct UnslottedCall {
    FixedText<kNameCapacity> Name;
    FixedText<kPhoneCapacity> Phone;
    std::int32_t Seconds;
    MonthKey Month;
    std::int64_t MomentMs;
    PlanChoice Choice;
  };
  std::vector<UnslottedCall> Unslotted;
};

std::int64_t PieceBegin(const PiecePlan& plan, std::size_t index) {
  if (index == 0) {
    return 0;
  }
  return plan.Cuts.empty() ? static_cast<std::int64_t>(index * plan.PieceSize) : plan.Cuts[index - 1];
}

std::size_t PieceCount(const PieceSource& source, const PiecePlan& plan) {
  if (!plan.Cuts.empty()) {
    return plan.Cuts.size() + 1;
  }
  const auto size = static_cast<std::size_t>(source.Size);
  return std::max<std::size_t>(1, (size + plan.PieceSize - 1) / plan.PieceSize);
}

// `count` bytes of the log from `at`, fewer only where the log ends. A log file that ends before the size
// it had when it was opened has shrunk while it was read: what was read is not the whole log.
std::size_t ReadLogBytes(const PieceSource& source, char* into, std::size_t count, std::int64_t at) {
  count =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), source.Size - at));
  if (source.Fd < 0) {
    std::memcpy(into, source.Memory.data() + at, count);
    return count;
  }
  std::size_t got = 0;
  while (got < count) {
    const long read = ReadBytesAt(source.Fd, into + got, count - got, at + static_cast<std::int64_t>(got));
    if (read <= 0) {
      throw read == 0 ? FileBecameShorter(source.Name, source.ErrorName)
                      : FileCannotBeRead(source.Name, source.ErrorName);
    }
    got += static_cast<std::size_t>(read);
  }
  return got;
}

// Where the first `byte` (a CR, or a LF) lies in [from, to), or `to`, and whether the bytes before it hold
// no Ctrl-Z (looked for only where `ctrl_z` asks: where a line that runs on past a piece ends, for a Ctrl-Z
// would end the log there). The other line-end byte the reading notes too, but the facts of a log worked in
// pieces never turn on it: read with CR line ends, its first 64 KiB held a CR, which its first piece reads;
// with LF line ends, a CR tells nothing.
struct RunOn {
  std::int64_t End = 0;
  bool Plain = true;
};

RunOn FindByteAfter(const PieceSource& source, char byte, std::int64_t from, std::int64_t to, bool ctrl_z) {
  // A line end is mostly within a few bytes: the first look is small. A file without one (NULs, a sparse
  // file, one long line) is looked through in reads that double up to a block's size, so that its scan
  // costs what reading it in turn does, not a system call every 4 KiB.
  RunOn run;
  run.End = to;
  std::vector<char> bytes(kProbe);
  while (from < to) {
    const std::size_t got = ReadLogBytes(
        source, bytes.data(),
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), to - from)),
        from);
    const void* found = std::memchr(bytes.data(), byte, got);
    const std::size_t before =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) : got;
    if (ctrl_z && std::memchr(bytes.data(), kCtrlZ, before) != nullptr) {
      run.Plain = false;
    }
    if (found != nullptr) {
      run.End = from + static_cast<std::int64_t>(before);
      return run;
    }
    from += static_cast<std::int64_t>(got);
    if (bytes.size() < kLongestProbe) {
      bytes.resize(bytes.size() * 2);
    }
  }
  return run;
}

std::int64_t FindByte(const PieceSource& source, char byte, std::int64_t from, std::int64_t to) {
  return FindByteAfter(source, byte, from, to, false).End;
}

RunOn FindRunOnEnd(const PieceSource& source, char end, std::int64_t from, std::int64_t to) {
  return FindByteAfter(source, end, from, to, true);
}

// The end of the lines of a piece whose last line runs on to `run` (its CR or LF, or the log's end). The
// reader hands on a line's first 255 characters and skips the rest: of a line that runs on far past the
// piece (a log that goes on in megabytes of NULs, say), where its rest holds no Ctrl-Z, the piece's lines
// end where those characters surely have, and its rest is not read again.
std::int64_t LinesEndAt(const PieceSource& source, const Piece& piece, const RunOn& run) {
  const std::int64_t end = std::min(run.End + 1, source.Size);
  if (run.Plain && run.End - piece.End > kLongRunOn) {
    return piece.End + static_cast<std::int64_t>(kMaxLineLength);
  }
  return end;
}

char ByteAt(const PieceSource& source, std::int64_t at) {
  char byte = '\0';
  ReadLogBytes(source, &byte, 1, at);
  return byte;
}

// Where the next line begins after a CR at `cr`: past one LF after it.
std::int64_t AfterCarriageReturn(const PieceSource& source, std::int64_t cr) {
  return cr + 1 < source.Size && ByteAt(source, cr + 1) == kLf ? cr + 2 : cr + 1;
}

// Where the piece's lines lie: from the first that begins within it (at its start when a line ends right
// before it, else after its first CR) to the CR that ends the last one, which may lie after the piece, or
// the log's end. Each byte is looked at here at most twice in all: after a piece's end by it and by the
// next. A Ctrl-Z among them is met by the reading of the lines.
void FindLines(const PieceSource& source, Piece& piece) {
  if (source.LineFeedEnds) {
    // LF line ends: a line begins after a LF and ends at the next (its CR, if any, lies within).
    std::int64_t first = piece.Begin;
    if (piece.Begin > 0 && ByteAt(source, piece.Begin - 1) != kLf) {
      const std::int64_t lf = FindByte(source, kLf, piece.Begin, piece.End);
      first = lf < piece.End ? lf + 1 : piece.End;
    }
    piece.LinesFrom = std::min(first, piece.End);
    if (first >= piece.End) {
      piece.LinesTo = piece.LinesFrom;  // no line begins in it
    } else {
      piece.LinesTo = ByteAt(source, piece.End - 1) == kLf
                          ? piece.End
                          : LinesEndAt(source, piece, FindRunOnEnd(source, kLf, piece.End, source.Size));
    }
    return;
  }
  std::int64_t first = piece.Begin;
  if (piece.Begin > 0) {
    const bool after_cr = ByteAt(source, piece.Begin - 1) == kCr;
    if (after_cr) {
      first = ByteAt(source, piece.Begin) == kLf ? piece.Begin + 1 : piece.Begin;
    } else if (piece.Begin < 2 || ByteAt(source, piece.Begin - 2) != kCr ||
               ByteAt(source, piece.Begin - 1) != kLf) {
      const std::int64_t cr = FindByte(source, kCr, piece.Begin, piece.End);
      first = cr < piece.End ? AfterCarriageReturn(source, cr) : piece.End;
    }
  }
  piece.LinesFrom = std::min(first, piece.End);
  if (first >= piece.End) {
    piece.LinesTo = piece.LinesFrom;  // no line begins in it: the one before it runs across it
    return;
  }
  // The last line ends right before the piece's end, when a CR (and an LF after it) stands there; else
  // at the first CR after it.
  const bool ends_at_end = ByteAt(source, piece.End - 1) == kCr ||
                           (piece.End - piece.LinesFrom >= 2 && ByteAt(source, piece.End - 2) == kCr &&
                            ByteAt(source, piece.End - 1) == kLf);
  piece.LinesTo =
      ends_at_end ? piece.End : LinesEndAt(source, piece, FindRunOnEnd(source, kCr, piece.End, source.Size));
}

// Opens the reading of the piece's lines, as a file of their own, in blocks of `block_size`.
void OpenPieceLines(const PieceSource& source, const Piece& piece, TextFile& lines, std::size_t block_size) {
  lines.BlockSize = block_size;
  if (source.Fd >= 0) {
    OpenTextRange(lines, source.Fd, piece.LinesFrom, piece.LinesTo - piece.LinesFrom, source.Name,
                  source.ErrorName, source.LineFeedEnds);
  } else {
    OpenTextMemoryRange(lines,
                        source.Memory.substr(static_cast<std::size_t>(piece.LinesFrom),
                                             static_cast<std::size_t>(piece.LinesTo - piece.LinesFrom)),
                        source.Name, source.ErrorName, source.LineFeedEnds);
  }
}

// Books a call of a piece after its head. Once the log's table is full its names no longer change: the
// worker's table starts as a copy of it (SeedFromFullTable), and a call is booked as the pass on one thread
// books it, a BBS the table does not hold to "Others".
void BookCallOfPiece(CallSink& sink, Piece& piece, const AssembledCall& call, std::uint64_t line_number) {
  if (piece.FullTable) {
    HandOnFiles(piece.Core, BookCall(sink, call, line_number).Slot);
    return;
  }
  // A name the worker's own table has no slot left for may still have one in the log's table: the call is
  // kept for the merge to book. Its row would be wrong, so a list of calls has the piece worked again.
  const MonthKey month =
      call.Facts.OnlineDated && call.Facts.OnlineRealDay ? MonthOf(call.Facts.OnlineDate) : kNoMonth;
  const bool named = !call.Call.HostMode && !call.Call.Name.Empty();
  if (named && piece.Bbs.BbsCount >= kLastSlot && FindBbs(piece.Bbs, call.Call.Name.View()) == 0) {
    if (sink.Rows != nullptr || piece.Core.Files != nullptr) {
      // Its rows, or its files, would name the board as the log's table may not.
      piece.Overflowed = true;
      HandOnFiles(piece.Core, BookCall(sink, call, line_number).Slot);
      return;
    }
    CountCall(sink, call);
    const PlanChoice choice = RatePlanOf(sink, call);
    if (sink.Rated != nullptr) {
      NoteUnrated(*sink.Rated, choice.Why, line_number);
    }
    piece.Unslotted.push_back(
        {call.Call.Name, call.Call.Phone, call.Call.Seconds, month, call.Facts.MomentMs, choice});
    return;
  }
  const CallBooking booking = BookCall(sink, call, line_number);
  piece.Calls.push_back({booking.Slot, booking.Rated, call.Call.Seconds, month, booking.Units});
  HandOnFiles(piece.Core, booking.Slot);
}

// The worker's table once the log's is full: the same BBSes in the same slots, with their tariffs, and no
// call booked yet. A call then finds its slot, or "Others", with one look-up, and the merge adds slot to
// slot.
void SeedFromFullTable(BbsState& bbs, const BbsState& full) {
  bbs = full;
  for (BbsRecord& record : bbs.BbsTable) {
    static_cast<CallFigures&>(record) = {};
    record.RatedCalls = record.RatedUnits = 0;
  }
}

// How a piece's lines are read: by the default layout, known when this is compiled, by the layout given,
// or by the pictures the lines show (--auto).
enum class LinesBy { StandardLayout, GivenLayout, FoundPictures };

template <LinesBy kBy>
constexpr bool kStandardLinesOf = kBy == LinesBy::StandardLayout;

// The reading of the lines after a piece's, for a look-ahead that runs past its end, from `file`'s room.
LinesAfter LinesAfterPiece(const PieceSource& source, const Piece& piece, const TextFile& lines,
                           TextFile& file) {
  LinesAfter after;
  after.Before = &lines;
  after.File = &file;
  after.Fd = source.Fd;
  after.Memory = source.Memory;
  after.From = piece.LinesTo;
  after.Size = source.Size;
  after.Name = &source.Name;
  after.ErrorName = &source.ErrorName;
  after.LineFeedEnds = source.LineFeedEnds;
  return after;
}

void CloseLinesAfter(LinesAfter& after) {
  if (after.Opened) {
    CloseTextFile(*after.File);
  }
}

// Whether the worker's assembler, which began the piece as between calls and outside a host session, stands
// as the log's would once `call`, completed at the piece's line `line_number`, is. With host sessions the
// piece may have begun within one, and only a line of the piece tells: HOST STARTED opens one (SessionLine,
// 0 before), HOST ENDED ends it, and so does a Connected With line, which the completed call's name shows
// was read. The head goes on to such a line, so that a piece cut in a session is merged rather than read
// again by the stage in order; but only so far: where none comes (calls dialled by hand, which have no
// Connected With line) the worker takes it that none is open, as the stage then checks
// (BetweenCallsAlike), and the stage reads at most that much of each piece again.
constexpr std::uint64_t kLongestHostHead = 512;  // lines

bool HostStateTold(const CallAssembler& assembler, const AssembledCall& call, std::uint64_t line_number) {
  return !assembler.HostSessions || assembler.SessionLine != 0 || !call.Call.Name.Empty() ||
         line_number > kLongestHostHead;
}

// The worker's part: the piece's lines through a fresh assembler; its head up to the first call completed
// where its state no longer depends on where the piece began; after the head, booked.
template <LinesBy kBy>
void WorkPiece(const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
               const Output* call_rows, TextFile& file, TextFile& after_file, Piece& piece) {
  FindLines(source, piece);
  // A slot's piece starts afresh; only what the worker writes is reset, for a slot is used many times.
  piece.Period = PeriodSeen{};
  piece.Notes = {};
  piece.Speeds = SpeedTally{};
  piece.Months.Figures.clear();
  piece.Hours = {};
  piece.SpeedTexts = {};
  piece.Files.Files.clear();
  piece.Files.Counts.clear();
  const RatePlans* rates = RatesOf(options);
  if (rates != nullptr) {
    StartRateTally(piece.Rated, *rates, kTableSlots);
  }
  piece.Calls.clear();
  piece.Unslotted.clear();
  piece.Rows.clear();
  if (piece.FullTable) {
    SeedFromFullTable(piece.Bbs, *piece.FullTable);
  } else {
    ResetBbsTable(piece.Bbs, tariffs);
  }
  piece.RowsOut.Used = 0;
  piece.RowsOut.Error = 0;
  piece.RowsOut.Capture = nullptr;
  if (call_rows != nullptr) {
    piece.RowsOut.Utf8 = call_rows->Utf8;
    piece.RowsOut.AsciiOnly = call_rows->AsciiOnly;
    piece.RowsOut.Capture = &piece.Rows;
  }
  piece.Core =
      StartCore(options,
                {&tariffs, &piece.Bbs, &piece.Speeds, call_rows != nullptr ? &piece.RowsOut : nullptr,
                 options.Monthly ? &piece.Months : nullptr, rates, rates != nullptr ? &piece.Rated : nullptr,
                 options.Hours ? &piece.Hours : nullptr, options.SpeedTexts ? &piece.SpeedTexts : nullptr},
                piece.Notes);
  piece.Core.Files = options.Files ? &piece.Files : nullptr;  // kept: the merge writes them in log order
  piece.Core.Cache = CacheMeetingEveryText(options.Layout);
  StartDateEvents(piece.Events, piece.Core.Cache);
  piece.Events.DateEnd = DateEndOf(options);
  OpenPieceLines(source, piece, file, kPieceBlock);
  const auto on_call = [&piece](const AssembledCall& call, std::uint64_t line_number) {
    if (piece.Completed) {
      BookCallOfPiece(piece.Core.Sink, piece, call, line_number);
      return;
    }
    if (!HostStateTold(piece.Core.Assembler, call, line_number)) {
      return;  // still the head's: the log's to book
    }
    // What the head noted is noted again in log order; from here on the worker's notes stand. The head's
    // calls, and their files, are the log's to book.
    piece.Completed = true;
    piece.HeadLines = line_number;
    piece.AtHead = StateBetweenCalls(piece.Core.Assembler);
    piece.Notes = {};
    piece.Core.Transfers = {};
  };
  const auto feed = [&](auto& lines) {
    if (options.Files) {
      FeedLines<true>(piece.Core, lines, options.Period, piece.Period, piece.Events, on_call);
    } else {
      FeedLines(piece.Core, lines, options.Period, piece.Period, piece.Events, on_call);
    }
  };
  if constexpr (kBy == LinesBy::FoundPictures) {
    // Begun as a log begins: its first line with a shape starts a stretch, which the date events follow.
    piece.Found.InStretch = false;
    piece.Found.Stretches = 0;
    piece.Found.ToldLine = 0;
    ClearAhead(piece.Found.Ahead);
    piece.Pictures = {};
    LinesAfter after = LinesAfterPiece(source, piece, file, after_file);
    FoundLines lines;
    lines.Reader = ReadLines(file);
    lines.Found = &piece.Found;
    lines.Options = &options;
    lines.Assembler = &piece.Core.Assembler;
    lines.Pictures = &piece.Pictures;
    lines.After = &after;
    lines.Events = &piece.Events;
    feed(lines);
    CloseLinesAfter(after);
  } else {
    PlainLines<kStandardLinesOf<kBy>> lines{ReadLines(file), &options.Layout};
    feed(lines);
  }
  piece.Lines = piece.Core.LineNumber;
  piece.SawCarriageReturn = file.SawCarriageReturn;
  piece.SawLineFeed = file.SawLineFeed;
  piece.CtrlZAt = file.CtrlZAt >= 0 ? piece.LinesFrom + file.CtrlZAt : -1;
  CloseTextFile(file);
  Flush(piece.RowsOut);
}

// What the stage in log order holds: the core of the pass over the whole log, and where the log stands.
struct LogOrderStage {
  const PassOptions* Options = nullptr;
  PassResult* Result = nullptr;
  PassCore Core;  // its LineNumber the lines of the pieces merged
  Output* Rows = nullptr;
  DateCache Replay;          // the date cache of the pass on one thread, for the date events
  PeriodSeen ScratchPeriod;  // the dates of the lines read again here, which the events told already
  bool SawCarriageReturn = false;
  bool SawLineFeed = false;
  std::int64_t CtrlZAt = -1;
  FoundPictures Found;  // --auto: where the log's reading by its lines' own pictures stands
};

// Whether the worker's bookings stand for what the pass on one thread books: they do not where a call went to
// the worker's "Others" that may have a slot in the log's table, nor, with a list of calls, where a board
// finds the log's table full: its calls go to "Others" there, and rows written as the worker wrote them
// name the board.
bool BookingsStand(const LogOrderStage& order, const Piece& piece) {
  // Past its own 64 speed texts, the worker counted together calls whose text the log's table may hold.
  if (piece.Overflowed || piece.SpeedTexts.FurtherCalls > 0) {
    return false;
  }
  if (order.Rows == nullptr || piece.FullTable) {
    return true;
  }
  const BbsState& bbs = order.Result->Bbs;
  std::size_t new_names = 0;
  for (std::size_t slot = kHostModeSlot + 1; slot <= piece.Bbs.BbsCount; ++slot) {
    if (FindBbs(bbs, piece.Bbs.BbsTable[slot].Name.View()) == 0 && bbs.BbsCount + ++new_names > kLastSlot) {
      return false;
    }
  }
  return true;
}

// Where each slot of the worker's table goes in the log's.
struct SlotMap {
  std::array<std::uint8_t, kTableSlots> To{};
  std::array<bool, kTableSlots> Spilled{};  // the board found the log's table full: its calls go to "Others"
};

// The worker's boards in the order it met them: each finds its slot in the log's table, takes a new one, or,
// once the table is full, goes to "Others", as in the pass on one thread.
SlotMap MapSlots(BbsState& bbs, const Piece& piece) {
  SlotMap map;
  map.To[kOthersSlot] = kOthersSlot;
  map.To[kHostModeSlot] = kHostModeSlot;
  for (std::size_t slot = kHostModeSlot + 1; slot <= piece.Bbs.BbsCount; ++slot) {
    if (piece.FullTable) {
      map.To[slot] = static_cast<std::uint8_t>(slot);  // its table was seeded from the log's
      continue;
    }
    const BbsRecord& record = piece.Bbs.BbsTable[slot];
    std::uint8_t found = FindBbs(bbs, record.Name.View());
    if (found == 0 && bbs.BbsCount < kLastSlot) {
      CallRecord first;
      first.Name = record.Name;
      first.Phone = record.Phone;
      found = AddBbs(bbs, first, Tariff{record.Cost, record.Period, record.UnitsPerCharge});
    }
    assert(found != 0 || bbs.BbsCount >= kLastSlot);  // no slot (0, "Others") only in a full table
    map.Spilled[slot] = found == 0;
    map.To[slot] = found;
  }
  return map;
}

// The calls of boards that found the log's table full, each charged again at the tariff of "Others" as the
// pass on one thread charges it; only the calls the worker kept before the table was full can be. A call a
// rate plan charged keeps its units, which do not depend on its slot: their counts go to "Others" with the
// rest of the board's (MergeRated).
void ChargeSpilledToOthers(LogOrderStage& order, const Piece& piece, const SlotMap& map) {
  // Nearly always none did: the calls, a record for each, are not read through for nothing in the stage.
  if (std::find(map.Spilled.begin(), map.Spilled.end(), true) == map.Spilled.end()) {
    return;
  }
  BbsRecord& others = order.Result->Bbs.BbsTable[kOthersSlot];
  for (const Piece::SlottedCall& call : piece.Calls) {
    if (!map.Spilled[call.Slot]) {
      continue;
    }
    if (call.Rated) {
      AddRatedCall(others, call.Seconds, call.Units);
      if (order.Options->Monthly) {
        AddRatedCall(order.Result->Months.Figures[{call.Month, kOthersSlot}], call.Seconds, call.Units);
      }
      continue;
    }
    const std::uint64_t units = ChargeUnits(call.Seconds, others.Period, others.Cost, others.UnitsPerCharge);
    AddCall(others, call.Seconds, units);
    if (order.Options->Monthly) {
      AddCall(order.Result->Months.Figures[{call.Month, kOthersSlot}], call.Seconds, units);
    }
  }
}

// The calls the worker's own table had no slot for, in turn, as the pass on one thread books them: by the
// plan the worker found for each, or the tariff. No list of calls is written here (BookingsStand).
void BookUnslotted(LogOrderStage& order, const Piece& piece) {
  assert(order.Rows == nullptr || piece.Unslotted.empty());
  for (const Piece::UnslottedCall& call : piece.Unslotted) {
    CallRecord record;
    record.Name = call.Name;
    record.Phone = call.Phone;
    record.Seconds = call.Seconds;
    BookChosen(order.Core.Sink, record, call.Month, call.MomentMs,
               call.Choice.Why == Unrated::Rated ? call.Choice : PlanChoice{});
  }
}

// The rows the worker wrote, as it wrote them.
void WriteRowsOf(LogOrderStage& order, const Piece& piece) {
  if (order.Rows != nullptr && !piece.Rows.empty()) {
    WriteAsWritten(*order.Rows, piece.Rows);
    if (order.Rows->Error != 0) {
      throw Failure({}, 1);  // as the row that failed on one thread: the entry point tells why
    }
  }
}

// The files of the worker's booked calls, in log order: each under the slot its board has in the log's
// table ("Others" where the board found it full), written as rows or kept, as the pass on one thread does.
void MergeFiles(LogOrderStage& order, const Piece& piece, const SlotMap& map) {
  FileTally* files = order.Core.Files;
  if (files == nullptr) {
    return;
  }
  for (const BookedFile& booked : piece.Files.Files) {
    const std::uint8_t slot = map.Spilled[booked.Slot] ? kOthersSlot : map.To[booked.Slot];
    CountFile(*files, booked.File, slot);
    if (order.Core.FileRows != nullptr) {
      WriteLine(*order.Core.FileRows, FileRow(booked.File, order.Result->Bbs.BbsTable[slot].Name.View()));
    } else {
      files->Files.push_back({booked.File, slot});
    }
  }
  if (order.Core.FileRows != nullptr && order.Core.FileRows->Error != 0) {
    throw Failure({}, 1);  // as the row that failed on one thread: the entry point tells why
  }
}

// The worker's bookings into the log's own, where they stand for what the pass on one thread would have
// booked. False, and nothing merged, where they do not.
bool MergeBookings(LogOrderStage& order, const Piece& piece, std::uint64_t lines_before) {
  if (!BookingsStand(order, piece)) {
    return false;
  }
  PassResult& result = *order.Result;
  const SlotMap map = MapSlots(result.Bbs, piece);
  for (std::size_t slot = 0; slot <= piece.Bbs.BbsCount; ++slot) {
    if (!map.Spilled[slot]) {
      AddWithRated(result.Bbs.BbsTable[map.To[slot]], piece.Bbs.BbsTable[slot]);
    }
  }
  MergeMonths(result.Months, piece.Months, [&map](std::uint8_t slot) -> std::optional<std::uint8_t> {
    return map.Spilled[slot] ? std::nullopt : std::optional<std::uint8_t>(map.To[slot]);
  });
  if (order.Core.Sink.Rates != nullptr) {
    MergeRated(result.Rated, piece.Rated, piece.Bbs, map.To, lines_before);
  }
  ChargeSpilledToOthers(order, piece, map);
  BookUnslotted(order, piece);
  Merge(result.Speeds, piece.Speeds);
  MergeHours(result.Hours, piece.Hours);
  MergeSpeedTexts(result.SpeedTexts, piece.SpeedTexts);
  MergeFiles(order, piece, map);
  WriteRowsOf(order, piece);
  MergeNotes(result.Signs.Calls, piece.Notes, lines_before);
  // The worker's assembler, as it stands after the piece, is the log's, and so are the files of the call
  // it is in.
  TakeStateOf(order.Core.Assembler, piece.Core.Assembler, lines_before);
  order.Core.Transfers = piece.Core.Transfers;
  return true;
}

// A piece in log order: its dates noted, its head read again through the log's own core, then the worker's
// bookings where they stand, else the rest of the piece read on here. False once the log has ended in it.
template <bool kStandardLayout>
bool MergePlainPiece(LogOrderStage& order, const PieceSource& source, const Piece& piece, TextFile& again) {
  if (piece.Error) {
    std::rethrow_exception(piece.Error);
  }
  PassResult& result = *order.Result;
  PassCore& core = order.Core;
  const std::uint64_t lines_before = core.LineNumber;
  ReplayDateEvents(piece.Events, lines_before + 1, order.Replay, result.Signs.FromDates,
                   IsStandardLayout(order.Options->Layout));
  Merge(result.Period, piece.Period);
  order.SawCarriageReturn = order.SawCarriageReturn || piece.SawCarriageReturn;
  order.SawLineFeed = order.SawLineFeed || piece.SawLineFeed;
  // Whether a line counts depends on its date text alone; the events noted the dates already. The head is
  // a few lines: small blocks, so that it costs little more than its own bytes.
  OpenPieceLines(source, piece, again, kHeadBlock);
  PlainLines<kStandardLayout, true> lines{ReadLines(again), &order.Options->Layout,
                                          lines_before + (piece.Completed ? piece.HeadLines : piece.Lines)};
  core.Cache = CacheMeetingEveryText(order.Options->Layout);
  DatesNotedAlready noted;
  const auto book = [&core](const AssembledCall& call, std::uint64_t line) {
    HandOnFiles(core, BookCall(core.Sink, call, line).Slot);
  };
  const auto feed = [&] {
    if (order.Options->Files) {
      FeedLines<true>(core, lines, order.Options->Period, order.ScratchPeriod, noted, book);
    } else {
      FeedLines(core, lines, order.Options->Period, order.ScratchPeriod, noted, book);
    }
  };
  feed();
  if (piece.Completed && (!BetweenCallsAlike(core.Assembler, piece.AtHead, lines_before) ||
                          !MergeBookings(order, piece, lines_before))) {
    lines.Last = lines_before + piece.Lines;
    feed();
  }
  CloseTextFile(again);
  core.LineNumber = lines_before + piece.Lines;
  if (piece.CtrlZAt >= 0) {
    order.CtrlZAt = piece.CtrlZAt;
    return false;
  }
  return true;
}

// The notes of the dates of a piece read in turn by the stage in order. The stage's date cache looks at the
// piece's first date text whatever came before it, which the pass on one thread may have passed over: a
// text is noted only where that pass's cache (Replay) looks at it. After the first, the two look at the same
// texts; a new stretch starts both afresh.
struct NotesAsInTurn {
  DateSigns* Signs = nullptr;
  DateCache* Replay = nullptr;
  const FoundPictures* Found = nullptr;
  std::uint32_t Stretches = 0;
};

bool LooksAtText(NotesAsInTurn& notes, std::string_view line) {
  if (notes.Found->Stretches != notes.Stretches) {
    notes.Stretches = notes.Found->Stretches;
    *notes.Replay = DateCacheFor(notes.Found->Layout);
  }
  DateCache& cache = *notes.Replay;
  if (line.size() < cache.KeyedLength) {
    return true;
  }
  std::uint64_t key = 0;
  std::memcpy(&key, line.data() + cache.At, sizeof key);
  std::uint16_t tail = 0;
  if (cache.Wide) {
    std::memcpy(&tail, line.data() + cache.At + sizeof key, sizeof tail);
  }
  if (cache.Valid && key == cache.DateText && (!cache.Wide || tail == cache.DateTail)) {
    return false;
  }
  cache.DateText = key;
  cache.DateTail = tail;
  cache.Valid = true;
  return true;
}

void NoteDate(NotesAsInTurn& notes, std::string_view line, std::uint64_t line_number, PackedDate date,
              bool real_day) {
  if (LooksAtText(notes, line)) {
    NoteDate(*notes.Signs, line, line_number, date, real_day);
  }
}

void NoteUndated(NotesAsInTurn& notes, std::string_view line, std::uint64_t line_number) {
  if (LooksAtText(notes, line)) {
    NoteUndated(*notes.Signs, line, line_number);
  }
}

// Whether the worker's reading of a piece by the lines' own pictures is the log's: it read the whole piece as
// one stretch begun at its first line, and the log stands in that stretch, or in none (the log's first line
// of a shape is the piece's first, and starts the same one). A stretch's first line always reads by it (a
// look-ahead runs only while that line's own numbers fit either order), so the log then reads every line
// of the piece alike, through the same look-ahead, and starts no stretch in it but that one.
bool ReadsAsTheLog(const FoundPictures& log, const FoundPictures& worker) {
  return worker.Stretches == 1 && worker.FirstLine == 1 && (!log.InStretch || SameStretch(log, worker));
}

// A piece read by the lines' own pictures (--auto), in log order. Where the worker read it as the log does
// (ReadsAsTheLog), it is merged as a piece read by one layout is: its dates noted from its events, its head
// read again here, its bookings taken where they stand. Otherwise it is read here in turn, its dates noted
// here, as the pass on one thread reads it. The lines read ahead before it are its first lines (or lie after
// it): they are not read again from the piece.
bool MergeFoundPiece(LogOrderStage& order, const PieceSource& source, const Piece& piece, TextFile& again,
                     TextFile& after_file) {
  if (piece.Error) {
    std::rethrow_exception(piece.Error);
  }
  PassResult& result = *order.Result;
  PassCore& core = order.Core;
  FoundPictures& found = order.Found;
  const std::uint64_t lines_before = core.LineNumber;
  const bool as_the_log = ReadsAsTheLog(found, piece.Found);
  const bool began_here = !found.InStretch;
  [[maybe_unused]] const std::uint32_t stretches_before = found.Stretches;
  LookAhead& ahead = found.Ahead;
  const std::size_t held_here = static_cast<std::size_t>(std::min<std::uint64_t>(ahead.Count, piece.Lines));
  ahead.Beyond = ahead.Count - held_here;
  OpenPieceLines(source, piece, again, as_the_log ? kHeadBlock : kPieceBlock);
  FoundLines lines;
  lines.Reader = ReadLines(again);
  for (std::size_t i = 0; i < held_here && !AtEnd(lines.Reader); ++i) {
    ReadLine(lines.Reader);
  }
  LinesAfter after = LinesAfterPiece(source, piece, again, after_file);
  after.Skip = ahead.Beyond;
  lines.Found = &found;
  lines.Options = order.Options;
  lines.Assembler = &core.Assembler;
  lines.Pictures = &result.Signs.Pictures;
  lines.After = &after;
  const auto book = [&core](const AssembledCall& call, std::uint64_t line) {
    HandOnFiles(core, BookCall(core.Sink, call, line).Slot);
  };
  const auto feed = [&](PeriodSeen& period, auto& date_notes) {
    if (order.Options->Files) {
      FeedLines<true>(core, lines, order.Options->Period, period, date_notes, book);
    } else {
      FeedLines(core, lines, order.Options->Period, period, date_notes, book);
    }
  };
  if (!as_the_log) {
    NotesAsInTurn notes{&result.Signs.FromDates, &order.Replay, &found, found.Stretches};
    core.Cache = CacheMeetingEveryText(found.Layout);
    lines.Last = lines_before + piece.Lines;
    feed(result.Period, notes);
  } else {
    if (began_here) {
      order.Replay = DateCacheFor(piece.Found.Layout);  // as the stretch's start leaves it
    }
    ReplayDateEvents(piece.Events, lines_before + 1, order.Replay, result.Signs.FromDates, false);
    Merge(result.Period, piece.Period);
    core.Cache = CacheMeetingEveryText(piece.Found.Layout);
    DatesNotedAlready noted;
    lines.Last = lines_before + (piece.Completed ? piece.HeadLines : piece.Lines);
    feed(order.ScratchPeriod, noted);
    if (piece.Completed && (!BetweenCallsAlike(core.Assembler, piece.AtHead, lines_before) ||
                            !MergeBookings(order, piece, lines_before))) {
      lines.Last = lines_before + piece.Lines;
      feed(order.ScratchPeriod, noted);
    } else if (piece.Completed) {
      // The rest of the piece read as the worker read it: its last date that told the order, and none of
      // the lines read ahead that lie within it.
      if (piece.Found.ToldLine != 0) {
        found.ToldLine = lines_before + piece.Found.ToldLine;
      }
      DropAhead(ahead, ahead.Count - ahead.Beyond);
    }
    assert(found.Stretches == stretches_before + (began_here ? 1 : 0) && SameStretch(found, piece.Found));
  }
  CloseLinesAfter(after);
  CloseTextFile(again);
  assert(ahead.Count == ahead.Beyond);  // the piece's lines are all read
  core.LineNumber = lines_before + piece.Lines;
  order.SawCarriageReturn = order.SawCarriageReturn || piece.SawCarriageReturn;
  order.SawLineFeed = order.SawLineFeed || piece.SawLineFeed;
  if (piece.CtrlZAt >= 0) {
    order.CtrlZAt = piece.CtrlZAt;
    return false;
  }
  return true;
}

// A piece in log order, read as its worker read it.
template <LinesBy kBy>
bool MergePiece(LogOrderStage& order, const PieceSource& source, const Piece& piece, TextFile& again,
                TextFile& after_file) {
  if constexpr (kBy == LinesBy::FoundPictures) {
    return MergeFoundPiece(order, source, piece, again, after_file);
  } else {
    return MergePlainPiece<kStandardLinesOf<kBy>>(order, source, piece, again);
  }
}

// The pool: workers that take the pieces in turn into a ring of slots, and the stage in order that merges
// them as they come, on the calling thread. A worker fills piece n only once piece n - slots is merged, so a
// slot is never written while it is read, and the memory is that of the ring.
struct Pool {
  std::mutex Lock;
  std::condition_variable WorkReady;
  std::condition_variable PieceDone;
  std::vector<std::unique_ptr<Piece>> Slots;
  std::vector<std::size_t> DoneInSlot;  // the piece a slot holds once its worker is done, else SIZE_MAX
  std::size_t Pieces = 0;
  std::size_t NextPiece = 0;
  std::size_t Merged = 0;
  std::size_t Waiting = 0;  // workers waiting for a slot
  bool Open = false;        // every worker is made: they may start
  bool Stop = false;
  std::exception_ptr SlotFailure;             // why a worker could not make its slot
  std::shared_ptr<const BbsState> FullTable;  // the log's table, once it is full
  std::vector<std::thread> Workers;
  // Each worker's reader, whose blocks it keeps from piece to piece. They are freed here, once the workers
  // are joined: memory given back while other threads run has the kernel stop each of them to forget it.
  std::vector<std::unique_ptr<TextFile>> Readers;

  ~Pool() {
    {
      const std::lock_guard<std::mutex> held(Lock);
      Stop = true;
    }
    WorkReady.notify_all();
    for (std::thread& worker : Workers) {
      worker.join();
    }
  }
};

// A slot takes the next piece: its bytes, and nothing of the piece before it that the merge reads.
void StartPiece(const PiecePlan& plan, const Pool& pool, std::size_t index, const PieceSource& source,
                Piece& piece) {
  piece.Begin = PieceBegin(plan, index);
  piece.End = index + 1 < pool.Pieces ? PieceBegin(plan, index + 1) : source.Size;
  piece.Completed = false;
  piece.Overflowed = false;
  piece.CtrlZAt = -1;
  piece.Error = nullptr;
}

template <LinesBy kBy>
void RunWorker(Pool& pool, const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
               const Output* call_rows, const PiecePlan& plan, TextFile& file, TextFile& after_file) {
  for (;;) {
    std::size_t index = 0;
    std::shared_ptr<const BbsState> full_table;
    {
      std::unique_lock<std::mutex> held(pool.Lock);
      ++pool.Waiting;
      pool.WorkReady.wait(held, [&] {
        return pool.Stop || (pool.Open && (pool.NextPiece >= pool.Pieces ||
                                           pool.NextPiece < pool.Merged + pool.Slots.size()));
      });
      --pool.Waiting;
      if (pool.Stop || pool.NextPiece >= pool.Pieces) {
        return;
      }
      index = pool.NextPiece++;
      // The ring: piece n takes slot n mod the slots once piece n minus the slots is merged, so no slot is
      // filled while the stage in order reads it.
      assert(index < pool.Merged + pool.Slots.size() &&
             pool.DoneInSlot[index % pool.Slots.size()] == SIZE_MAX);
      full_table = pool.FullTable;
    }
    // The slot is this worker's alone until it is done. It is made on its first use, by the worker, so that
    // the threads set up their slots at once.
    std::unique_ptr<Piece>& slot = pool.Slots[index % pool.Slots.size()];
    std::exception_ptr error;
    try {
      if (!slot) {
        slot = std::make_unique<Piece>();
      }
      slot->FullTable = std::move(full_table);
      StartPiece(plan, pool, index, source, *slot);
      WorkPiece<kBy>(source, tariffs, options, call_rows, file, after_file, *slot);
    } catch (...) {
      error = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> held(pool.Lock);
      if (slot) {
        slot->Error = error;
      } else {
        pool.SlotFailure = error;  // no room for the slot: the stage in order raises it
      }
      pool.DoneInSlot[index % pool.Slots.size()] = index;
    }
    pool.PieceDone.notify_all();
  }
}

template <LinesBy kBy>
void RunPieces(const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
               Output* call_rows, const PiecePlan& plan, LogOrderStage& order) {
  Pool pool;
  pool.Pieces = PieceCount(source, plan);
  const unsigned threads = PoolThreads(plan.Threads);
  // Two pieces in flight for each worker: a slot holds a piece's results, not its bytes.
  const std::size_t slots = 2 * std::size_t{threads};
  pool.Slots.resize(slots);
  pool.DoneInSlot.assign(slots, SIZE_MAX);
  try {
    for (unsigned i = 0; i < threads && !plan.OnThisThread; ++i) {
      pool.Readers.push_back(std::make_unique<TextFile>());
      pool.Readers.push_back(std::make_unique<TextFile>());
      pool.Workers.emplace_back(RunWorker<kBy>, std::ref(pool), std::cref(source), std::cref(tariffs),
                                std::cref(options), call_rows, std::cref(plan),
                                std::ref(*pool.Readers[pool.Readers.size() - 2]),
                                std::ref(*pool.Readers.back()));
    }
  } catch (const std::system_error&) {
    // No more threads to be had: those started work on, or, with none, this thread works every piece.
  }
  // The workers start together, once all are made: a thread is made much sooner while the others wait
  // than while they run and fault in their memory (15 threads here in about 1 ms, against 3).
  {
    const std::lock_guard<std::mutex> held(pool.Lock);
    pool.Open = true;
  }
  pool.WorkReady.notify_all();
  const bool alone = pool.Workers.empty();
  TextFile own_reader;  // for the pieces this thread works when there is no worker
  TextFile own_after;
  TextFile again;         // for the lines of a piece read again in log order
  TextFile after;         // and those after it, for a look-ahead
  std::size_t freed = 0;  // slots freed since the workers were last woken
  for (std::size_t index = 0; index < pool.Pieces; ++index) {
    std::unique_ptr<Piece>& slot = pool.Slots[index % slots];
    if (alone) {
      if (!slot) {
        slot = std::make_unique<Piece>();
      }
      slot->FullTable = pool.FullTable;
      StartPiece(plan, pool, index, source, *slot);
      WorkPiece<kBy>(source, tariffs, options, call_rows, own_reader, own_after, *slot);
    } else {
      std::unique_lock<std::mutex> held(pool.Lock);
      if (pool.DoneInSlot[index % slots] != index && freed > 0 && pool.Waiting > 0) {
        // Before this thread waits, every slot it freed goes to a worker: else all could wait.
        freed = 0;
        pool.WorkReady.notify_all();
      }
      pool.PieceDone.wait(held, [&] { return pool.DoneInSlot[index % slots] == index; });
      if (!slot) {
        std::rethrow_exception(pool.SlotFailure);
      }
    }
    const Piece& piece = *slot;
    const bool goes_on = MergePiece<kBy>(order, source, piece, again, after);
    // The slots freed go to waiting workers a quarter of the ring at a time: a wake-up is a system call,
    // dearer than the merge of a piece.
    bool wake = false;
    {
      const std::lock_guard<std::mutex> held(pool.Lock);
      pool.DoneInSlot[index % slots] = SIZE_MAX;
      pool.Merged = index + 1;
      ++freed;
      if (!pool.FullTable && order.Result->Bbs.BbsCount >= kLastSlot) {
        pool.FullTable = std::make_shared<const BbsState>(order.Result->Bbs);
      }
      wake = pool.Waiting > 0 && freed >= std::max<std::size_t>(1, slots / 4);
      if (wake) {
        freed = 0;
      }
    }
    if (wake) {
      pool.WorkReady.notify_all();
    }
    if (!goes_on) {
      break;
    }
  }
}

}  // namespace

unsigned PoolThreads(unsigned asked) {
  const unsigned cores = ProcessorsToRunOn();
  return std::min({asked == 0 ? cores : asked, cores, kMostThreads});
}

bool WorthPieces(const TextFile& log, const PassOptions& options) {
  return log.Fd >= 0 && log.OpenPosition == 0 && log.OpenSize >= kSmallestLogForPieces &&
         log.LineEndInFirstBytes && !log.StandardInput && PoolThreads(options.Threads) > 1;
}

void WorkPieces(const PieceSource& log, const TariffState& tariffs, const PassOptions& options,
                Output* call_rows, const PiecePlan& plan, PassCore& core, PassResult& result) {
  // How its lines end, from its first bytes, as the reading on one thread tells it.
  PieceSource source = log;
  std::string first(static_cast<std::size_t>(std::min<std::int64_t>(source.Size, kLineEndsLook)), '\0');
  first.resize(ReadLogBytes(source, first.data(), first.size(), 0));
  source.LineFeedEnds = ShowLineFeedEnds(first);
  const std::uint64_t lines_before = core.LineNumber;
  LogOrderStage order;
  order.Options = &options;
  order.Result = &result;
  order.Rows = call_rows;
  order.Core = std::move(core);
  order.Replay = DateCacheFor(options.Layout);  // each file's dates looked at afresh, as in turn
  if (ReadsFoundPictures(options)) {
    RunPieces<LinesBy::FoundPictures>(source, tariffs, options, call_rows, plan, order);
  } else if (IsStandardLayout(options.Layout)) {
    RunPieces<LinesBy::StandardLayout>(source, tariffs, options, call_rows, plan, order);
  } else {
    RunPieces<LinesBy::GivenLayout>(source, tariffs, options, call_rows, plan, order);
  }
  core = std::move(order.Core);
  // What the reading of the file showed, as the reader on one thread tells it; its first bytes read once
  // more, for no piece's lines hold the line feeds between them.
  const std::string first_bytes = first.substr(0, std::min(first.size(), kHeadSize));
  // The log as it was at its opening, its size then: what was written to it since is told, not read.
  FileFacts facts =
      FactsOfReading(source.ErrorName, order.CtrlZAt, BytesAfterCtrlZ(order.CtrlZAt, source.Size),
                     order.SawLineFeed && !order.SawCarriageReturn, source.LineFeedEnds, first_bytes);
  facts.GrewBy = source.Fd >= 0 ? GrowthSince(source.Fd, 0, source.Size) : 0;
  NoteFileRead(result, std::move(facts), lines_before + 1, core.LineNumber - lines_before);
}

PassResult ParsePieces(const PieceSource& log, const TariffState& tariffs, const PassOptions& options,
                       Output* call_rows, const PiecePlan& plan) {
  PassResult result;
  PassCore core = StartPass(tariffs, options, call_rows, result);
  WorkPieces(log, tariffs, options, call_rows, plan, core, result);
  FinishPass(core, result);
  return result;
}

namespace {

PiecePlan PlanOfFile(std::int64_t size, const PassOptions& options) {
  PiecePlan plan;
  plan.Threads = options.Threads;
  // Pieces of 2 MiB, or smaller in a log of less than a few dozen of them for each thread, so that the
  // threads end together: no smaller than 256 KiB, where the seams would cost more than they share.
  const auto share = static_cast<std::size_t>(size) / (8 * std::size_t{PoolThreads(plan.Threads)});
  plan.PieceSize =
      std::clamp<std::size_t>(std::bit_floor(std::max<std::size_t>(share, 1)), 256 * 1024, kPieceSize);
  return plan;
}

PieceSource SourceOfFile(TextFile& log) {
  log.Ahead.reset();
  PieceSource source;
  source.Fd = log.Fd;
  source.Size = log.OpenSize;
  source.Name = log.Name;
  source.ErrorName = log.ErrorName;
  return source;
}

}  // namespace

PassResult ParseFileInPieces(TextFile& log, const TariffState& tariffs, const PassOptions& options,
                             Output* call_rows) {
  const PieceSource source = SourceOfFile(log);
  return ParsePieces(source, tariffs, options, call_rows, PlanOfFile(source.Size, options));
}

void WorkFileInPieces(TextFile& log, const TariffState& tariffs, const PassOptions& options,
                      Output* call_rows, PassCore& core, PassResult& result) {
  const PieceSource source = SourceOfFile(log);
  WorkPieces(source, tariffs, options, call_rows, PlanOfFile(source.Size, options), core, result);
}

}  // namespace foncal
