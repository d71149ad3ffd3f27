#include "log/date_events.h"

#include <cassert>
#include <cstring>

namespace foncal {
namespace {

std::uint16_t KeepText(std::string_view line, DateEventLog& log) {
  assert(log.Texts.size() < kNoText);  // at most a few dozen are kept
  log.Texts.emplace_back(line);
  return static_cast<std::uint16_t>(log.Texts.size() - 1);
}

// A date text looked at on a thread of its own, kept for the stage in log order: whole up to the first
// that the cache keys, with its key and its text where the notes may need it; after it, counted.
void KeepEvent(DateEventLog& log, std::string_view line, std::uint64_t line_number, bool dated, bool real_day,
               PackedDate date) {
  const bool keyed = line.size() >= log.KeyedLength;
  std::uint64_t key = 0;
  std::uint16_t tail = 0;
  if (keyed) {
    std::memcpy(&key, line.data() + log.KeyAt, sizeof key);
    if (log.KeyWide) {
      std::memcpy(&tail, line.data() + log.KeyAt + sizeof key, sizeof tail);
    }
  }
  if (!log.FrontDone) {
    // A piece is at most a few MiB and a line at most 255 characters: its numbers fit their fields.
    assert(line_number <= UINT32_MAX && line.size() <= UINT8_MAX);
    DateEvent event{key,
                    tail,
                    kNoText,
                    static_cast<std::uint32_t>(line_number),
                    static_cast<std::uint8_t>(line.size()),
                    dated,
                    real_day,
                    date};
    // A date that is no day is kept too: the first the pass notes is named.
    const bool keep = dated
                          ? log.DatedKept++ < kSampleDates + 1 || !real_day || IsWiderDate(line, log.DateEnd)
                          : log.UndatedKept++ < 2 || (log.SawDated && log.UndatedAfterDatedKept++ < 2);
    log.SawDated = log.SawDated || dated;
    if (keep) {
      event.Text = KeepText(line, log);
    }
    log.Front.push_back(event);
    log.FrontDone = keyed;
    return;
  }
  if (keyed) {
    log.Keyed = true;
    log.LastKey = key;
    log.LastTail = tail;
  }
  if (!dated) {
    // The first undated one, and the first after a dated one: where the lines may stop reading as dated.
    const bool first_after_dated = log.Tally.DatesRead > 0 && !log.UndatedAfterDatedSeen;
    log.UndatedAfterDatedSeen = log.UndatedAfterDatedSeen || log.Tally.DatesRead > 0;
    const bool keep = log.Undated.empty() || first_after_dated;
    log.Undated.push_back(
        {log.Tally.DatesRead, static_cast<std::uint32_t>(line_number), keep ? KeepText(line, log) : kNoText});
    return;
  }
  if (log.SampleTexts.size() < kSampleDates) {
    log.SampleTexts.push_back(KeepText(line, log));
  }
  if (!real_day && log.NoDayLine == 0) {
    log.NoDayLine = static_cast<std::uint32_t>(line_number);
    log.NoDayText = KeepText(line, log);
  }
  if (log.WideLine == 0 && IsWiderDate(line, log.DateEnd)) {
    log.WideLine = static_cast<std::uint32_t>(line_number);
    log.WideText = KeepText(line, log);
  }
  AddDate(log.Tally, date, real_day);
}

}  // namespace

void NoteDate(DateEventLog& log, std::string_view line, std::uint64_t line_number, PackedDate date,
              bool real_day) {
  KeepEvent(log, line, line_number, true, real_day, date);
}

void NoteUndated(DateEventLog& log, std::string_view line, std::uint64_t line_number) {
  KeepEvent(log, line, line_number, false, false, 0);
}

void StartDateEvents(DateEventLog& log, const DateCache& cache) {
  log.Front.clear();
  log.SampleTexts.clear();
  log.Undated.clear();
  log.Texts.clear();
  const DateEventLog fresh;
  log.FrontDone = fresh.FrontDone;
  log.Tally = fresh.Tally;
  log.UndatedAfterDatedSeen = log.Keyed = false;
  log.LastKey = 0;
  log.LastTail = 0;
  log.KeyAt = cache.At;
  log.KeyedLength = cache.KeyedLength;
  log.KeyWide = cache.Wide;
  log.DatedKept = log.UndatedKept = log.UndatedAfterDatedKept = 0;
  log.SawDated = false;
  log.NoDayLine = 0;
  log.NoDayText = kNoText;
  log.WideLine = 0;
  log.WideText = kNoText;
}

void ReplayDateEvents(const DateEventLog& log, std::uint64_t first_line, DateCache& cache, DateSigns& order,
                      bool standard_layout) {
  const auto text = [&](std::uint16_t index) {
    // Only a text that was kept can be needed: a sample, or where the lines stop reading as dated.
    return index != kNoText ? log.Texts[index].View() : std::string_view{};
  };
  for (const DateEvent& event : log.Front) {
    // The cache of the pass on one thread: a line long enough for the key is looked at only when its date
    // text differs from the last one looked at, as FilterLogLine does it.
    if (event.Length >= cache.KeyedLength) {
      if (event.Key == cache.DateText && (!cache.Wide || event.Tail == cache.DateTail) &&
          (standard_layout || cache.Valid)) {
        continue;
      }
      cache.DateText = event.Key;
      cache.DateTail = event.Tail;
      cache.Valid = true;
    }
    const std::uint64_t line_number = first_line - 1 + event.Line;
    if (event.Dated) {
      NoteDate(order, text(event.Text), line_number, event.Date, event.RealDay);
    } else {
      NoteUndated(order, text(event.Text), line_number);
    }
  }
  if (log.Keyed) {
    cache.DateText = log.LastKey;
    cache.DateTail = log.LastTail;
    cache.Valid = true;
  }
  // After the front, in order: the dated ones between the undated ones tell only that dates were seen.
  std::uint64_t dated_done = 0;
  const auto dated_run = [&](std::uint64_t up_to) {
    if (up_to > dated_done) {
      if (order.FirstUnfitLine != 0) {
        order.FitAfter += up_to - dated_done;
      }
      order.SawDated = true;
      dated_done = up_to;
    }
  };
  for (const UndatedEvent& undated : log.Undated) {
    dated_run(undated.DatedBefore);
    NoteUndated(order, text(undated.Text), first_line - 1 + undated.Line);
  }
  dated_run(log.Tally.DatesRead);
  for (const std::uint16_t sample : log.SampleTexts) {
    if (order.SampleCount < order.Samples.size()) {
      order.Samples[order.SampleCount++] = log.Texts[sample];
    }
  }
  if (order.FirstNoDayLine == 0 && log.NoDayLine != 0) {
    order.FirstNoDayLine = first_line - 1 + log.NoDayLine;
    order.FirstNoDay = log.Texts[log.NoDayText];
  }
  if (order.FirstWideLine == 0 && log.WideLine != 0) {
    order.FirstWideLine = first_line - 1 + log.WideLine;
    order.FirstWide = log.Texts[log.WideText];
  }
  Merge(order, log.Tally);
}

}  // namespace foncal
