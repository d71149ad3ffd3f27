#include "log/piece_pass.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "charging/charging.h"
#include "log/call_assembler.h"
#include "log/call_sink.h"
#include "log/log_reader.h"
#include "platform/line_index.h"
#include "platform/failure.h"
#include "platform/platform.h"

namespace foncal {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';
// Read after a piece's own bytes, for its last line, which nearly always ends within them.
constexpr std::size_t kOverlap = 4096;
// No line holds a CR, so a date cache whose text is all CRs meets every line's date text as a new one: a
// worker looks at its piece's first date text whatever the one before it was, and the stage in order
// decides whether the pass in turn would have (ReplayDateEvents).
constexpr std::uint64_t kNoLineHoldsThis = 0x0D0D0D0D0D0D0D0Du;

// One piece of the log: its bytes, its lines, and what its worker made of them.
struct Piece {
  std::int64_t Begin = 0;  // the piece's own bytes, from the log's first
  std::int64_t End = 0;
  std::vector<char> Bytes;    // from 2 bytes before Begin (where there are) to End and kOverlap more
  std::int64_t ReadFrom = 0;  // the place of Bytes[0] in the log
  std::size_t Read = 0;
  std::size_t StopAt = 0;    // in Bytes: the first Ctrl-Z from Begin on, or Read
  std::size_t LinesEnd = 0;  // lines begin before this: End, or the Ctrl-Z within the piece
  std::size_t FirstLineAt = 0;
  std::size_t TailAt = SIZE_MAX;  // the last line, where its CR lies past the bytes read: gathered
  LineText Tail;
  std::uint64_t Lines = 0;
  std::int64_t CtrlZAt = -1;  // a Ctrl-Z among the piece's own bytes, from the log's first
  bool SawCarriageReturn = false;
  bool SawLineFeed = false;

  // The head: the lines up to the one that completes the worker's first call.
  bool Completed = false;
  std::uint64_t HeadLines = 0;
  std::size_t AfterHeadAt = 0;
  bool SessionAtHead = false;
  std::uint64_t SessionLineAtHead = 0;

  // After the head, in the piece's own line numbers.
  CallAssembler Assembler;
  BbsState Bbs;
  SpeedTally Speeds;
  MonthTally Months;
  std::string Rows;
  Output RowsOut;
  LogSigns Notes;
  PeriodSeen Period;
  DateSigns Dates;
  std::vector<DateEvent> Events;
  std::exception_ptr Error;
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

// `count` bytes of the log from `at`; fewer only where the log ends. A log file that ends before the size it
// had when it was opened has shrunk while it was read: what was read is not the whole log.
std::size_t ReadLogBytes(const PieceSource& source, char* into, std::size_t count, std::int64_t at) {
  if (source.Fd < 0) {
    const auto from = static_cast<std::size_t>(std::min<std::int64_t>(at, source.Size));
    const std::size_t got = std::min(count, source.Memory.size() - from);
    std::memcpy(into, source.Memory.data() + from, got);
    return got;
  }
  std::size_t got = 0;
  while (got < count) {
    const long read = ReadBytesAt(source.Fd, into + got, count - got, at + static_cast<std::int64_t>(got));
    if (read <= 0) {
      Failure failure = FileCannotBeRead(source.Name, source.ErrorName);
      if (read == 0) {
        failure.Detail = source.ErrorName + ": it became shorter while it was read";
      }
      throw failure;
    }
    got += static_cast<std::size_t>(read);
  }
  return got;
}

// Where the next line begins after a CR at `cr`: past one LF after it.
std::size_t AfterCarriageReturn(const Piece& piece, std::size_t cr) {
  return cr + 1 < piece.Read && piece.Bytes[cr + 1] == kLf ? cr + 2 : cr + 1;
}

// Reads the piece's bytes and finds where its lines lie: the first, the Ctrl-Z, and the last one, gathered
// from the bytes after the piece when its CR lies past those read.
void ReadPiece(const PieceSource& source, Piece& piece) {
  piece.ReadFrom = std::max<std::int64_t>(piece.Begin - 2, 0);
  const std::int64_t want_end = std::min(source.Size, piece.End + static_cast<std::int64_t>(kOverlap));
  const auto want = static_cast<std::size_t>(want_end - piece.ReadFrom);
  piece.Bytes.resize(want + kScanWidth);  // the CR index scans 64 bytes at a time
  piece.Read = ReadLogBytes(source, piece.Bytes.data(), want, piece.ReadFrom);
  if (piece.Read < want) {
    throw FileCannotBeRead(source.Name, source.ErrorName);
  }
  const char* bytes = piece.Bytes.data();
  const auto begin = static_cast<std::size_t>(piece.Begin - piece.ReadFrom);
  const auto end = static_cast<std::size_t>(piece.End - piece.ReadFrom);
  const void* ctrl_z = std::memchr(bytes + begin, kCtrlZ, piece.Read - begin);
  piece.StopAt =
      ctrl_z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - bytes) : piece.Read;
  piece.LinesEnd = std::min(end, piece.StopAt);
  if (piece.StopAt < end) {
    piece.CtrlZAt = piece.ReadFrom + static_cast<std::int64_t>(piece.StopAt);
  }
  piece.SawCarriageReturn = std::memchr(bytes + begin, kCr, piece.LinesEnd - begin) != nullptr;
  piece.SawLineFeed = std::memchr(bytes + begin, kLf, piece.LinesEnd - begin) != nullptr;

  // The first line: at the piece's start when a line ends right before it, else after its first CR.
  std::size_t first = begin;
  if (piece.Begin > 0) {
    const bool after_cr = bytes[begin - 1] == kCr;
    const bool after_cr_lf = begin >= 2 && bytes[begin - 2] == kCr && bytes[begin - 1] == kLf;
    if (after_cr && begin < piece.Read && bytes[begin] == kLf) {
      first = begin + 1;
    } else if (!after_cr && !after_cr_lf) {
      const void* cr = std::memchr(bytes + begin, kCr, piece.Read - begin);
      first = cr != nullptr
                  ? AfterCarriageReturn(piece, static_cast<std::size_t>(static_cast<const char*>(cr) - bytes))
                  : piece.Read;
    }
  }
  piece.FirstLineAt = first;
  if (first >= piece.LinesEnd) {
    return;
  }
  // The last line begins after the last CR before the piece's end, or is the first line.
  std::size_t last = first;
  for (std::size_t i = piece.LinesEnd; i > first; --i) {
    if (bytes[i - 1] == kCr) {
      last = AfterCarriageReturn(piece, i - 1);
      break;
    }
  }
  if (last >= piece.LinesEnd) {
    return;  // the piece's lines all end within it
  }
  if (std::memchr(bytes + last, kCr, piece.StopAt - last) != nullptr || piece.StopAt < piece.Read ||
      piece.ReadFrom + static_cast<std::int64_t>(piece.Read) == source.Size) {
    return;  // it ends within the bytes read: at its CR, a Ctrl-Z or the log's end
  }
  // A line longer than the bytes read after the piece: its first 255 characters, and on to its end.
  piece.TailAt = last;
  std::string_view kept(bytes + last, std::min(piece.Read - last, kMaxLineLength));
  piece.Tail.Assign(kept);
  std::array<char, kOverlap> more{};
  for (std::int64_t at = piece.ReadFrom + static_cast<std::int64_t>(piece.Read); at < source.Size;) {
    const std::size_t count = std::min<std::size_t>(more.size(), static_cast<std::size_t>(source.Size - at));
    const std::size_t got = ReadLogBytes(source, more.data(), count, at);
    if (got < count) {
      throw FileCannotBeRead(source.Name, source.ErrorName);
    }
    std::size_t stop = 0;
    while (stop < got && more[stop] != kCr && more[stop] != kCtrlZ) {
      ++stop;
    }
    if (piece.Tail.Length < kMaxLineLength) {
      const std::size_t room = kMaxLineLength - piece.Tail.Length;
      std::memcpy(piece.Tail.Chars.data() + piece.Tail.Length, more.data(), std::min(room, stop));
      piece.Tail.Length = static_cast<std::uint8_t>(piece.Tail.Length + std::min(room, stop));
    }
    if (stop < got) {
      break;
    }
    at += static_cast<std::int64_t>(got);
  }
}

// Walks the piece's lines from the line that begins at `from`, numbered `number` in the piece: each line's
// text up to its CR, a Ctrl-Z or the log's end, cut to 255 characters, and where the next line begins, for
// `take`, until it returns false.
template <typename Take>
void WalkLines(const Piece& piece, std::size_t from, std::uint64_t number, Take take) {
  const char* bytes = piece.Bytes.data();
  for (std::size_t at = from; at < piece.LinesEnd; ++number) {
    if (at == piece.TailAt) {
      take(number, piece.Tail.View(), piece.Read);
      return;
    }
    const void* cr = std::memchr(bytes + at, kCr, piece.StopAt - at);
    const std::size_t line_end =
        cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes) : piece.StopAt;
    const std::size_t next = cr != nullptr ? AfterCarriageReturn(piece, line_end) : piece.Read;
    if (!take(number, std::string_view(bytes + at, std::min(line_end - at, kMaxLineLength)), next)) {
      return;
    }
    at = next;
  }
}

// The same lines as WalkLines from the first, each found by the index of the CRs (line_index.h) rather than
// by a look for its CR: the worker's walk over the whole piece.
constexpr std::size_t kIndexChunk = 64 * 1024;

template <typename Take>
void WalkIndexedLines(const Piece& piece, Take take) {
  static thread_local std::vector<std::uint32_t> crs(kIndexChunk + kIndexSlack);
  const char* bytes = piece.Bytes.data();
  std::size_t at = piece.FirstLineAt;
  std::uint64_t number = 1;
  for (std::size_t chunk = at; at < piece.LinesEnd && chunk < piece.StopAt; chunk += kIndexChunk) {
    const std::size_t found = IndexCarriageReturns(bytes + chunk, std::min(kIndexChunk, piece.StopAt - chunk), crs.data());
    for (std::size_t i = 0; i < found && at < piece.LinesEnd; ++i) {
      const std::size_t cr = chunk + crs[i];
      const std::size_t next = AfterCarriageReturn(piece, cr);
      take(number++, std::string_view(bytes + at, std::min(cr - at, kMaxLineLength)), next);
      at = next;
    }
  }
  if (at < piece.LinesEnd) {  // the last line, which no CR ends before a Ctrl-Z or the end of what was read
    take(number, at == piece.TailAt ? piece.Tail.View()
                                    : std::string_view(bytes + at, std::min(piece.StopAt - at, kMaxLineLength)),
         piece.Read);
  }
}

// The notes a call assembler makes, as they stand before its first line.
void ResetCallNotes(LogSigns& notes) {
  notes.CutCallCount = 0;
  notes.UnendedSessionCount = 0;
  notes.HostStartedLine = 0;
  notes.QModem45Lines = false;
  notes.ElapsedFirstLine = 0;
  notes.OnlineAtEndLine = 0;
}

// The worker's part: the piece's lines through a fresh assembler; after the head, booked.
template <bool kStandardLayout>
void WorkPiece(const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
               const Output* call_rows, Piece& piece) {
  ReadPiece(source, piece);
  const LogLayout& layout = options.Layout;
  const std::size_t text_column = kStandardLayout ? marker_texts::kMarkerColumn : layout.TextColumn;
  // A slot's piece starts afresh; only what the worker writes is reset, for a slot is used many times.
  piece.Events.clear();
  piece.Dates.Events = &piece.Events;  // the dates go there alone
  DateCache dates = DateCacheFor(layout);
  dates.DateText = kNoLineHoldsThis;
  piece.Dates.EventKeyAt = dates.At;
  piece.Dates.EventKeyedLength = dates.KeyedLength;
  piece.Dates.EventKeyWide = dates.Wide;
  piece.Period = PeriodSeen{};
  ResetCallNotes(piece.Notes);
  piece.Speeds = SpeedTally{};
  piece.Months.Figures.clear();
  piece.Rows.clear();
  ResetBbsTable(piece.Bbs, tariffs);
  piece.RowsOut.Used = 0;
  piece.RowsOut.Error = 0;
  piece.RowsOut.Capture = nullptr;
  if (call_rows != nullptr) {
    piece.RowsOut.Utf8 = call_rows->Utf8;
    piece.RowsOut.AsciiOnly = call_rows->AsciiOnly;
    piece.RowsOut.Capture = &piece.Rows;
  }
  const bool gather_facts = call_rows != nullptr || options.Monthly;
  piece.Assembler = StartAssembling(layout, options.HostSessions, gather_facts, piece.Notes);
  CallSink sink{&tariffs, &piece.Bbs, &piece.Speeds, call_rows != nullptr ? &piece.RowsOut : nullptr,
                options.Monthly ? &piece.Months : nullptr};
  std::uint64_t lines = 0;
  WalkIndexedLines(piece, [&](std::uint64_t number, std::string_view line, std::size_t next) {
    lines = number;
    const std::string_view dated = FilterLogLine<kStandardLayout>(line, options.Period, piece.Period, dates,
                                                                  piece.Dates, layout, number);
    const Marker marker = MarkerOf(dated, text_column);
    if (marker == Marker::None) {
      return;
    }
    if (const AssembledCall* call = FeedLine(piece.Assembler, marker, dated, number)) {
      if (piece.Completed) {
        BookCall(sink, *call);
      } else {
        // What the head noted is noted again in log order; from here on the worker's notes stand.
        piece.Completed = true;
        piece.HeadLines = number;
        piece.AfterHeadAt = next;
        piece.SessionAtHead = piece.Assembler.InHostSession;
        piece.SessionLineAtHead = piece.Assembler.SessionLine;
        ResetCallNotes(piece.Notes);
      }
    }
  });
  piece.Lines = lines;
  Flush(piece.RowsOut);
}

// What the stage in log order holds: the log's own assembler, sink and notes, and where the log stands.
struct InOrder {
  const PassOptions* Options = nullptr;
  PassResult* Result = nullptr;
  CallAssembler Assembler;
  CallSink Sink;
  Output* Rows = nullptr;
  DateCache Dates;          // the date cache of the pass in turn, for the date events
  DateSigns ScratchDates;   // what the lines worked here tell of their dates, which the events told already
  PeriodSeen ScratchPeriod;
  std::uint64_t Lines = 0;  // of the pieces before
  bool SawCarriageReturn = false;
  bool SawLineFeed = false;
  std::int64_t CtrlZAt = -1;
};

// The lines of a piece from `from` (numbered `first` in it) to line `last` through the log's own assembler
// and sink: the head, or the whole rest of a piece the worker's bookings cannot stand for.
template <bool kStandardLayout>
void WorkInOrder(InOrder& order, const Piece& piece, std::size_t from, std::uint64_t first,
                 std::uint64_t last) {
  const PassOptions& options = *order.Options;
  const LogLayout& layout = options.Layout;
  const std::size_t text_column = kStandardLayout ? marker_texts::kMarkerColumn : layout.TextColumn;
  // Whether a line counts depends on its date text alone; the dates were noted by the worker already.
  PeriodSeen& seen = order.ScratchPeriod;
  DateSigns& dates = order.ScratchDates;
  DateCache cache = DateCacheFor(layout);
  cache.DateText = kNoLineHoldsThis;
  WalkLines(piece, from, first, [&](std::uint64_t number, std::string_view line, std::size_t) {
    if (number > last) {
      return false;
    }
    const std::string_view dated =
        FilterLogLine<kStandardLayout>(line, options.Period, seen, cache, dates, layout, number);
    const Marker marker = MarkerOf(dated, text_column);
    if (marker != Marker::None) {
      if (const AssembledCall* call = FeedLine(order.Assembler, marker, dated, order.Lines + number)) {
        BookCall(order.Sink, *call);
      }
    }
    return true;
  });
}

std::uint64_t Moved(std::uint64_t line, std::uint64_t by) {
  return line == 0 ? 0 : line + by;
}

// The worker's bookings into the log's own, where they stand for what the pass in turn would have booked:
// every BBS it met still finds its slot, or gets a new one, in the order the worker met them. False, and
// nothing merged, where they do not.
bool MergeBookings(InOrder& order, const Piece& piece) {
  BbsState& bbs = order.Result->Bbs;
  if (piece.Bbs.BbsCount >= kLastSlot) {
    return false;  // the worker's own table filled: a call may have gone to "Others" that has a slot here
  }
  std::size_t new_names = 0;
  for (std::size_t slot = kHostModeSlot + 1; slot <= piece.Bbs.BbsCount; ++slot) {
    new_names += FindBbs(bbs, piece.Bbs.BbsTable[slot].Name.View()) == 0 ? 1 : 0;
  }
  if (bbs.BbsCount + new_names > kLastSlot) {
    return false;  // one of them would have gone to "Others", its rows with it
  }
  std::array<std::uint8_t, kTableSlots> slots{};
  slots[kOthersSlot] = kOthersSlot;
  slots[kHostModeSlot] = kHostModeSlot;
  for (std::size_t slot = kHostModeSlot + 1; slot <= piece.Bbs.BbsCount; ++slot) {
    const BbsRecord& record = piece.Bbs.BbsTable[slot];
    std::uint8_t found = FindBbs(bbs, record.Name.View());
    if (found == 0) {
      CallRecord first;
      first.Name = record.Name;
      first.Phone = record.Phone;
      found = AddBbs(bbs, first, Tariff{record.Cost, record.Period, record.UnitsPerCharge});
    }
    slots[slot] = found;
  }
  for (std::size_t slot = 0; slot <= piece.Bbs.BbsCount; ++slot) {
    const BbsRecord& from = piece.Bbs.BbsTable[slot];
    BbsRecord& into = bbs.BbsTable[slots[slot]];
    into.TimesCalled += from.TimesCalled;
    into.Seconds += from.Seconds;
    into.Units = SaturatingAdd(into.Units, from.Units);
  }
  for (std::size_t speed = 0; speed < kSpeedCount; ++speed) {
    order.Result->Speeds.SpeedCounts[speed] += piece.Speeds.SpeedCounts[speed];
  }
  for (const auto& [key, figures] : piece.Months.Figures) {
    MonthFigures& into = order.Result->Months.Figures[{key.first, slots[key.second]}];
    into.TimesCalled += figures.TimesCalled;
    into.Seconds += figures.Seconds;
    into.Units = SaturatingAdd(into.Units, figures.Units);
  }
  if (order.Rows != nullptr && !piece.Rows.empty()) {
    WriteAsWritten(*order.Rows, piece.Rows);
    if (order.Rows->Error != 0) {
      throw Failure({}, 1);  // as the row that failed in turn: the entry point tells why
    }
  }
  LogSigns& notes = order.Result->Signs;
  const std::uint64_t by = order.Lines;
  for (std::uint64_t i = 0; i < piece.Notes.CutCallCount && i < kToldCutCalls; ++i) {
    if (notes.CutCallCount < kToldCutCalls) {
      CutCall cut = piece.Notes.CutCalls[i];
      cut.OnlineLine = Moved(cut.OnlineLine, by);
      cut.NextLine = Moved(cut.NextLine, by);
      notes.CutCalls[notes.CutCallCount] = cut;
    }
    ++notes.CutCallCount;
  }
  notes.CutCallCount +=
      piece.Notes.CutCallCount - std::min<std::uint64_t>(piece.Notes.CutCallCount, kToldCutCalls);
  for (std::uint64_t i = 0; i < piece.Notes.UnendedSessionCount && i < kToldCutCalls; ++i) {
    if (notes.UnendedSessionCount < kToldCutCalls) {
      notes.UnendedSessions[notes.UnendedSessionCount] = {
          Moved(piece.Notes.UnendedSessions[i].StartedLine, by),
          Moved(piece.Notes.UnendedSessions[i].EndedLine, by)};
    }
    ++notes.UnendedSessionCount;
  }
  notes.UnendedSessionCount += piece.Notes.UnendedSessionCount -
                               std::min<std::uint64_t>(piece.Notes.UnendedSessionCount, kToldCutCalls);
  if (notes.HostStartedLine == 0) {
    notes.HostStartedLine = Moved(piece.Notes.HostStartedLine, by);
  }
  notes.QModem45Lines = notes.QModem45Lines || piece.Notes.QModem45Lines;
  // The worker's assembler, as it stands after the piece, is the log's.
  CallAssembler& assembler = order.Assembler;
  LogSigns* const log_notes = assembler.Notes;
  assembler = piece.Assembler;
  assembler.Notes = log_notes;
  assembler.Layout = &order.Options->Layout;
  assembler.SessionLine = Moved(assembler.SessionLine, by);
  assembler.OnlineLine = Moved(assembler.OnlineLine, by);
  assembler.ElapsedBeforeOnlineLine = Moved(assembler.ElapsedBeforeOnlineLine, by);
  return true;
}

// A piece in log order: its dates noted, its head through the log's assembler, then the worker's bookings
// where they stand, else the rest of the piece worked here. False once the log has ended in it.
template <bool kStandardLayout>
bool MergePiece(InOrder& order, const Piece& piece) {
  if (piece.Error) {
    std::rethrow_exception(piece.Error);
  }
  PassResult& result = *order.Result;
  ReplayDateEvents(piece.Events, order.Lines + 1, order.Dates, result.Signs.FromDates,
                   IsStandardLayout(order.Options->Layout));
  result.Period.EarliestDate = std::min(result.Period.EarliestDate, piece.Period.EarliestDate);
  result.Period.LatestDate = std::max(result.Period.LatestDate, piece.Period.LatestDate);
  order.SawCarriageReturn = order.SawCarriageReturn || piece.SawCarriageReturn;
  order.SawLineFeed = order.SawLineFeed || piece.SawLineFeed;
  WorkInOrder<kStandardLayout>(order, piece, piece.FirstLineAt, 1,
                               piece.Completed ? piece.HeadLines : piece.Lines);
  if (piece.Completed) {
    // After a completed call both assemblers stand between calls; only an open host session can differ.
    const CallAssembler& here = order.Assembler;
    const bool same_state =
        here.Completed && !here.Online && here.InHostSession == piece.SessionAtHead &&
        (!here.InHostSession || here.SessionLine == Moved(piece.SessionLineAtHead, order.Lines));
    if (!same_state || !MergeBookings(order, piece)) {
      WorkInOrder<kStandardLayout>(order, piece, piece.AfterHeadAt, piece.HeadLines + 1, piece.Lines);
    }
  }
  order.Lines += piece.Lines;
  if (piece.CtrlZAt >= 0) {
    order.CtrlZAt = piece.CtrlZAt;
    return false;
  }
  return true;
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
  bool Stop = false;
  std::vector<std::thread> Workers;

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

template <bool kStandardLayout>
void RunWorker(Pool& pool, const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
               const Output* call_rows, const PiecePlan& plan) {
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock<std::mutex> held(pool.Lock);
      ++pool.Waiting;
      pool.WorkReady.wait(held, [&] {
        return pool.Stop || pool.NextPiece >= pool.Pieces || pool.NextPiece < pool.Merged + pool.Slots.size();
      });
      --pool.Waiting;
      if (pool.Stop || pool.NextPiece >= pool.Pieces) {
        return;
      }
      index = pool.NextPiece++;
    }
    Piece& piece = *pool.Slots[index % pool.Slots.size()];
    piece.Begin = PieceBegin(plan, index);
    piece.End = index + 1 < pool.Pieces ? PieceBegin(plan, index + 1) : source.Size;
    piece.Completed = false;
    piece.TailAt = SIZE_MAX;
    piece.CtrlZAt = -1;
    piece.Error = nullptr;
    try {
      WorkPiece<kStandardLayout>(source, tariffs, options, call_rows, piece);
    } catch (...) {
      piece.Error = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> held(pool.Lock);
      pool.DoneInSlot[index % pool.Slots.size()] = index;
    }
    pool.PieceDone.notify_all();
  }
}

template <bool kStandardLayout>
void RunPieces(const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
               Output* call_rows, const PiecePlan& plan, InOrder& order) {
  Pool pool;
  pool.Pieces = PieceCount(source, plan);
  const unsigned threads = PoolThreads(plan.Threads);
  // Two pieces in flight for each worker, and no more than 24 MiB of them.
  const std::size_t slots =
      std::clamp<std::size_t>(2 * threads, 2, 24 * kPieceSize / std::max<std::size_t>(plan.PieceSize, 1));
  for (std::size_t i = 0; i < slots; ++i) {
    pool.Slots.push_back(std::make_unique<Piece>());
  }
  pool.DoneInSlot.assign(slots, SIZE_MAX);
  if (getenv("FONCAL_T")) fprintf(stderr, "slots %lld\n", (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  try {
    for (unsigned i = 0; i < threads; ++i) {
      pool.Workers.emplace_back(RunWorker<kStandardLayout>, std::ref(pool), std::cref(source),
                                std::cref(tariffs), std::cref(options), call_rows, std::cref(plan));
    }
  } catch (const std::system_error&) {
    // No more threads to be had: those started work on, or, with none, this thread works every piece.
  }
  if (getenv("FONCAL_T")) fprintf(stderr, "threads %lld\n", (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  const bool alone = pool.Workers.empty();
  std::size_t freed = 0;  // slots freed since the workers were last woken
  const auto t0 = std::chrono::steady_clock::now();
  double waited = 0, merging = 0;
  struct Report { double* w; double* m; std::chrono::steady_clock::time_point t0; ~Report() { if (getenv("FONCAL_T")) fprintf(stderr, "total %.1f wait %.1f merge %.1f ms\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), *w, *m); } } report{&waited, &merging, t0};
  for (std::size_t index = 0; index < pool.Pieces; ++index) {
    Piece& piece = *pool.Slots[index % slots];
    if (alone) {
      piece = Piece{};
      piece.Begin = PieceBegin(plan, index);
      piece.End = index + 1 < pool.Pieces ? PieceBegin(plan, index + 1) : source.Size;
      WorkPiece<kStandardLayout>(source, tariffs, options, call_rows, piece);
    } else {
      const auto w0 = std::chrono::steady_clock::now();
      std::unique_lock<std::mutex> held(pool.Lock);
      if (pool.DoneInSlot[index % slots] != index && freed > 0 && pool.Waiting > 0) {
        // Before this thread waits, every slot it freed goes to a worker: else all could wait.
        freed = 0;
        pool.WorkReady.notify_all();
      }
      pool.PieceDone.wait(held, [&] { return pool.DoneInSlot[index % slots] == index; });
      waited += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    }
    const auto m0 = std::chrono::steady_clock::now();
    const bool goes_on = MergePiece<kStandardLayout>(order, piece);
    merging += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m0).count();
    // The slots freed go to waiting workers a quarter of the ring at a time: a wake-up is a system call,
    // dearer than the merge of a piece.
    bool wake = false;
    {
      const std::lock_guard<std::mutex> held(pool.Lock);
      pool.DoneInSlot[index % slots] = SIZE_MAX;
      pool.Merged = index + 1;
      ++freed;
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
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min({asked == 0 ? cores : asked, cores, kMostThreads});
}

bool WorthPieces(const TextFile& log, const PassOptions& options) {
  return log.Fd >= 0 && log.OpenPosition == 0 && log.OpenSize >= kSmallestLogForPieces &&
         log.ErrorName != kStandardInputWords && PoolThreads(options.Threads) > 1 && !options.Found.Any() &&
         !options.WholeMarkers;
}

PassResult ParsePieces(const PieceSource& source, const TariffState& tariffs, const PassOptions& options,
                       Output* call_rows, const PiecePlan& plan) {
  PassResult result;
  ResetBbsTable(result.Bbs, tariffs);
  InOrder order;
  order.Options = &options;
  order.Result = &result;
  order.Rows = call_rows;
  const bool gather_facts = call_rows != nullptr || options.Monthly;
  order.Assembler = StartAssembling(options.Layout, options.HostSessions, gather_facts, result.Signs);
  order.Sink = {&tariffs, &result.Bbs, &result.Speeds, call_rows, options.Monthly ? &result.Months : nullptr};
  order.Dates = DateCacheFor(options.Layout);
  if (IsStandardLayout(options.Layout)) {
    RunPieces<true>(source, tariffs, options, call_rows, plan, order);
  } else {
    RunPieces<false>(source, tariffs, options, call_rows, plan, order);
  }
  if (getenv("FONCAL_T")) fprintf(stderr, "pooldone %lld\n", (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  if (const AssembledCall* call = FinishLog(order.Assembler, order.Lines)) {
    BookCall(order.Sink, *call);
  }
  result.Signs.Lines = order.Lines;
  // What the reading of the file showed, as the reader in turn tells it.
  FileFacts facts;
  facts.ErrorName = source.ErrorName;
  facts.CtrlZAt = order.CtrlZAt;
  if (order.CtrlZAt >= 0) {
    const std::int64_t size = source.Fd >= 0 ? RegularFileSize(source.Fd) : source.Size;
    facts.BytesAfterCtrlZ = size > order.CtrlZAt ? size - order.CtrlZAt - 1 : 0;
  }
  facts.LineFeedsOnly = order.SawLineFeed && !order.SawCarriageReturn;
  facts.FirstBytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(source.Size, kHeadSize)));
  facts.FirstBytes.resize(ReadLogBytes(source, facts.FirstBytes.data(), facts.FirstBytes.size(), 0));
  facts.FirstLine = 1;
  facts.Lines = order.Lines;
  NoteFirstLines(facts.FirstBytes, source.Name, result.Signs);
  result.Files.push_back(std::move(facts));
  if (getenv("FONCAL_T")) fprintf(stderr, "leave %lld\n", (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  return result;
}

PassResult ParseFileInPieces(TextFile& log, const TariffState& tariffs, const PassOptions& options,
                             Output* call_rows) {
  if (getenv("FONCAL_T")) fprintf(stderr, "enter %lld\n", (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  log.Ahead.reset();
  if (getenv("FONCAL_T")) fprintf(stderr, "stopped %lld\n", (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());  // its reader thread has read a few blocks at most; the pieces are read at offsets
  PieceSource source;
  source.Fd = log.Fd;
  source.Size = log.OpenSize;
  source.Name = log.Name;
  source.ErrorName = log.ErrorName;
  PiecePlan plan;
  plan.Threads = options.Threads;
  if (getenv("FONCAL_PIECE")) plan.PieceSize = std::strtoul(getenv("FONCAL_PIECE"), nullptr, 10);
  return ParsePieces(source, tariffs, options, call_rows, plan);
}

}  // namespace foncal
