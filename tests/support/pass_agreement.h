// The pass over a log held in memory, in turn and in pieces, and all that each left, as text: for the test
// and the fuzz target that hold the pieces to the pass on one thread.
#pragma once

#include <string>
#include <string_view>

#include "charging/tariff_file.h"
#include "log/call_parser.h"
#include "log/piece_pass.h"
#include "platform/failure.h"
#include "platform/output.h"
#include "platform/text_file.h"

namespace foncal::testing_support {

// Every figure and note of a pass, one per line.
inline std::string Describe(const PassResult& result) {
  // The order of the lines is fixed, so the first line that differs between two texts points to
  // the figure that differs.
  std::string text;
  const auto put = [&](std::string_view name, auto value) {
    text += name;
    text += ' ';
    text += std::to_string(value);
    text += '\n';
  };
  // The brackets make an empty text or a trailing space visible.
  const auto put_text = [&](std::string_view name, std::string_view value) {
    text += name;
    text += " [";
    text += value;
    text += "]\n";
  };
  put("earliest", result.Period.EarliestDate);
  put("latest", result.Period.LatestDate);
  // The counts share one label; only their position tells which speed each belongs to.
  for (const auto count : result.Speeds.SpeedCounts) {
    put("speed", count);
  }
  put("bbs", result.Bbs.BbsCount);
  // The bound is inclusive, so slot 0 is put as well as the counted ones: a BbsCount of 2 gives
  // slots 0, 1 and 2, and a count of 0 still gives one record.
  for (std::size_t slot = 0; slot <= result.Bbs.BbsCount; ++slot) {
    const BbsRecord& record = result.Bbs.BbsTable[slot];
    put_text("name", record.Name.View());
    put_text("phone", record.Phone.View());
    put("seconds", record.Seconds);
    put("units", record.Units);
    put("times", record.TimesCalled);
    put("cost", record.Cost);
    put("period", record.Period);
    put("per charge", record.UnitsPerCharge);
  }
  // Both parts of the key go ahead of the figures, so a month and slot found by only one pass show
  // up by themselves.
  for (const auto& [key, figures] : result.Months.Figures) {
    put("month", key.first);
    put("slot", key.second);
    put("times", figures.TimesCalled);
    put("seconds", figures.Seconds);
    put("units", figures.Units);
  }
  const LogSigns& signs = result.Signs;
  put("lines", signs.Lines);
  // Goes over the whole of FirstLines, whatever Lines says.
  for (const LineText& line : signs.FirstLines) {
    put_text("first", line.View());
  }
  const DateSigns& dates = signs.FromDates;
  put("month above 12", dates.MonthAbove12);
  put("day above 12", dates.DayAbove12);
  put("dates read", dates.DatesRead);
  put("no real days", dates.NotRealDays);
  put("first day", dates.FirstDay);
  put("last day", dates.LastDay);
  put("samples", dates.SampleCount);
  // Stops at SampleCount: entries of Samples beyond it do not appear in the text.
  for (std::size_t i = 0; i < dates.SampleCount; ++i) {
    put_text("sample", dates.Samples[i].View());
  }
  put("saw dated", dates.SawDated);
  put("first unfit", dates.FirstUnfitLine);
  put_text("unfit", dates.FirstUnfit.View());
  put("fit after", dates.FitAfter);
  put("unfit after", dates.UnfitAfter);
  const CallNotes& calls = signs.Calls;
  // The count is put apart from the calls that Kept hands over, so two passes that list the same
  // calls but counted differently still differ here. The unended sessions below are put the same
  // way.
  put("cut calls", calls.CutCalls.Count);
  for (const CutCall& cut : Kept(calls.CutCalls)) {
    put("cut online", cut.OnlineLine);
    put("cut next", cut.NextLine);
    put_text("cut name", cut.Name.View());
  }
  put("host started", calls.HostStartedLine);
  put("unended", calls.UnendedSessions.Count);
  for (const UnendedSession& session : Kept(calls.UnendedSessions)) {
    put("unended started", session.StartedLine);
    put("unended ended", session.EndedLine);
  }
  put("qmodem 4.5", calls.QModem45Lines);
  put("elapsed first", calls.ElapsedFirstLine);
  put("online at end", calls.OnlineAtEndLine);
  put_text("online at end name", calls.OnlineAtEndName.View());
  // Files are put in the order the pass holds them, so the same files in another order give a
  // different text.
  for (const FileFacts& file : result.Files) {
    put_text("file", file.ErrorName);
    put("ctrl-z", file.CtrlZAt);
    put("after ctrl-z", file.BytesAfterCtrlZ);
    put("line feeds only", file.LineFeedsOnly);
    put_text("first bytes", file.FirstBytes);
    put("file first line", file.FirstLine);
    put("file lines", file.Lines);
  }
  return text;
}

// What a pass left, with its list of calls, or the line of the failure that ended it.
struct PassOutcome {
  PassResult Result;      // compared whole: a field added to it is compared without anyone listing it
  std::string Described;  // and as text, which shows where two differ
  std::string Rows;
};

// The Output holds the address of `rows`, so that string must outlive it and stay in place until
// the last Flush. Both passes get their Output here, which keeps their settings alike.
inline Output RowsInto(std::string& rows) {
  Output out;
  out.Capture = &rows;
  out.Utf8 = true;
  return out;
}

// The yardstick for PassInPieces: the caller's options with Threads forced to 1 on a copy,
// everything else unchanged.
inline PassOutcome PassOnOneThread(std::string_view log, const TariffState& tariffs,
                                   const PassOptions& options, bool with_rows) {
  PassOutcome outcome;
  Output rows = RowsInto(outcome.Rows);
  TextFile file;
  // The same name is given in PassInPieces, since Describe prints each file's ErrorName and a
  // different name alone could make the outcomes differ.
  OpenTextMemory(file, log, "QMODEM.LOG");
  PassOptions one_thread = options;
  one_thread.Threads = 1;
  // Without `with_rows` the parser gets a null pointer in place of an Output, and the figures are
  // still gathered and described.
  outcome.Result = ParseLog(file, tariffs, one_thread, with_rows ? &rows : nullptr);
  outcome.Described = Describe(outcome.Result);
  // Whatever the Output still holds has to reach outcome.Rows before the outcome is returned.
  Flush(rows);
  return outcome;
}

// Takes the same log, tariffs and options as PassOnOneThread, so the outcomes can be compared
// field by field. Here Threads stays as the caller set it, and `plan` goes to the parser as given.
inline PassOutcome PassInPieces(std::string_view log, const TariffState& tariffs, const PassOptions& options,
                                bool with_rows, const PiecePlan& plan) {
  PassOutcome outcome;
  Output rows = RowsInto(outcome.Rows);
  PieceSource source;
  // A view, not a copy: the caller's log must stay alive until ParsePieces returns.
  source.Memory = log;
  // Has to match the length of Memory; the cast turns the unsigned size into the signed 64-bit
  // type.
  source.Size = static_cast<std::int64_t>(log.size());
  source.Name = "QMODEM.LOG";
  source.ErrorName = "QMODEM.LOG";
  outcome.Result = ParsePieces(source, tariffs, options, with_rows ? &rows : nullptr, plan);
  outcome.Described = Describe(outcome.Result);
  Flush(rows);
  return outcome;
}

}  // namespace foncal::testing_support
