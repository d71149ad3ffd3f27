#include "log/log_signs.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "charging/tariff_file.h"
#include "log/log_markers.h"
#include "log/log_pictures.h"

namespace foncal {
namespace {

// A line of the log by its number; of several files read as one log, the file's name and the line's
// number in that file.
std::string LineNumber(std::uint64_t line, const LogDiagnosis& diagnosis) {
  if (diagnosis.Files != nullptr && diagnosis.Files->size() > 1) {
    for (const FileFacts& file : *diagnosis.Files) {
      if (line >= file.FirstLine && line < file.FirstLine + file.Lines) {
        return file.ErrorName + ", line " + std::to_string(line - file.FirstLine + 1);
      }
    }
  }
  return "line " + std::to_string(line);
}

// After the first few of a kind, how many more there were: "note: and 4 more host sessions ...".
void TellMore(Output& errors, std::string_view kind, std::uint64_t more, std::string_view what) {
  if (more > 0) {
    WriteDiagnostic(errors, std::string(kind) + ": and " + std::to_string(more) + " " + std::string(what));
  }
}

// The texts that begin a marker, wherever a line has them.
constexpr std::string_view kMarkerTexts[] = {marker_texts::kConnectedWith, marker_texts::kPhoneNumber,
                                             marker_texts::kCommSpeed, marker_texts::kElapsedOnline,
                                             marker_texts::kHostStarted};

// Where a line holds a marker, from 0; npos for none.
std::size_t MarkerPlace(std::string_view line) {
  std::size_t place = std::string_view::npos;
  for (const std::string_view marker : kMarkerTexts) {
    place = std::min(place, line.find(marker));
  }
  return place;
}

std::string PictureText(const DatePicture& picture) {
  return std::string(picture.Chars.data(), picture.Width);
}

// The picture options that would read a line whose marker stands elsewhere, as " --time-format=...
// --date-format=..."; empty when the line does not look like a line of QModem's or needs none. The line is
// read as --auto reads it (log_pictures.h), the order of its day and month told by its own date and those of
// the log's first lines of the same shape, month first where none tells (`order_known` false), so that the
// advice names the pictures --auto would take.
std::string OptionsThatRead(std::string_view line, const LogSigns& signs, const LogLayout& layout,
                            bool& order_known) {
  order_known = true;
  const auto shape = ShapeOfLine(line, PictureChoice{.Date = true, .Time = true}, layout);
  if (!shape) {
    return {};
  }
  DateEvidence evidence;
  AddEvidence(evidence, shape->Values);
  for (const LineText& first : signs.FirstLines) {
    std::array<unsigned, kDateGroups> values{};
    if (HasShape(first.View(), *shape, values)) {
      AddEvidence(evidence, values);
    }
  }
  const DateOrder order = OrderOf(*shape, evidence);
  order_known = order.Decided;
  const LogLayout found = LayoutFor(*shape, order);
  std::string options;
  if (found.TimeWidth != layout.TimeWidth) {
    // Quoted for the shell where it holds a blank.
    const std::string time_picture = TimePictureText(found.Time);
    options += " --time-format=" +
               (time_picture.find(' ') == std::string::npos ? time_picture : Quoted(time_picture));
  }
  if (const std::string date_picture = DatePictureText(found.Date);
      date_picture != PictureText(layout.Date)) {
    options += " --date-format=" + date_picture;
  }
  return options;
}

// Lines that read as dated, and then, from some line on, most new date texts that do not: the setup's
// pictures changed while the log grew, and the calls after it are lost or misdated without a word.
void TellPicturesThatStopFitting(Output& errors, const LogSigns& signs, const LogDiagnosis& diagnosis) {
  const DateSigns& dates = signs.FromDates;
  if (dates.FirstUnfitLine == 0) {
    return;
  }
  const bool most = dates.UnfitAfter >= 3 && dates.UnfitAfter > dates.FitAfter;
  const std::string_view line = dates.FirstUnfit.View();
  bool order_known = true;
  const std::string options = OptionsThatRead(line, signs, *diagnosis.Layout, order_known);
  const bool of_qmodem = MarkerPlace(line) != std::string_view::npos;
  if (options.empty() && !of_qmodem) {
    return;  // not a line of QModem's: some other text in the log
  }
  if (!most && (options.empty() || !of_qmodem)) {
    return;  // a few lines that read as no date, none of a call that other pictures would read
  }
  // However few lines follow: a line of a call that other pictures read is a call the pictures given lose.
  WriteDiagnostic(errors, "note: from " + LineNumber(dates.FirstUnfitLine, diagnosis) + " on, " +
                              (most ? "most lines" : "lines") + " no longer read as dated by the pictures (" +
                              PictureText(diagnosis.Layout->Date) +
                              "): QModem's setup may have changed there; that line reads " +
                              Quoted(line.substr(0, 79)) +
                              (options.empty() ? std::string() : ", which" + options + " would read") +
                              "; --auto follows such a change");
}

// When no call was found: what the first lines look like, and the pictures that would read them; whether
// that was told.
bool TellHowTheLogIsWritten(Output& errors, const LogSigns& signs, const PeriodSeen& period,
                            const LogDiagnosis& diagnosis) {
  const LogLayout& layout = *diagnosis.Layout;
  const bool none_dated = period.EarliestDate == kNoDateYet && period.LatestDate == 0;
  std::size_t example = kSampleLines;
  bool marker_in_place = false;
  for (std::size_t i = 0; i < kSampleLines && i < signs.Lines; ++i) {
    const std::size_t place = MarkerPlace(signs.FirstLines[i].View());
    if (place == std::string_view::npos) {
      continue;
    }
    marker_in_place |= place + 1 == layout.TextColumn;
    if (example == kSampleLines) {
      example = i;
    }
  }
  if (example == kSampleLines || (marker_in_place && !none_dated)) {
    return false;  // no marker anywhere: not a QModem log, or one without calls; or the layout fits
  }
  const std::string_view line = signs.FirstLines[example].View();
  bool order_known = true;
  const std::string options = OptionsThatRead(line, signs, layout, order_known);
  if (options.empty()) {
    return false;
  }
  std::string said =
      "no call was found: the lines of the log do not read as dated with the date in columns " +
      std::to_string(layout.DateColumn) + " to " + std::to_string(layout.DateColumn + layout.Date.Width - 1) +
      " (" + PictureText(layout.Date) + ") and the text from column " + std::to_string(layout.TextColumn) +
      "; " + LineNumber(example + 1, diagnosis) + " reads " + Quoted(line.substr(0, 79)) + ": try" + options;
  if (!order_known) {
    said += " (or with the day and the month the other way round: no day above 12 tells which comes first)";
  }
  said += ", or --auto";
  WriteDiagnostic(errors, said);
  return true;
}

// The picture with its day and month fields swapped: dd-mm-yy becomes mm-dd-yy.
std::string SwappedPicture(const DatePicture& picture) {
  std::string text = PictureText(picture);
  for (char& c : text) {
    c = c == 'd' ? 'm' : c == 'm' ? 'd' : c == 'D' ? 'M' : c == 'M' ? 'D' : c;
  }
  return text;
}

// How many of the lines with a date text of their own read, under the layout, as dated with a real day.
std::size_t RealDaysAmongSamples(const DateSigns& dates, const LogLayout& layout) {
  std::size_t real = 0;
  for (std::size_t i = 0; i < dates.SampleCount; ++i) {
    const std::string_view line = dates.Samples[i].View();
    if (IsDatedAt(line, layout)) {
      const std::optional<LineDay> day = ReadLineDay(line, layout);
      real += day && day->RealDay ? 1 : 0;
    }
  }
  return real;
}

// The pictures with the day, month and year fields of the layout's in another order that read the most of
// the sampled dates as real days, when they read more than the layout's own picture and more than half of
// them, joined by " or " where the dates do not tell them apart (no day above 12); else empty. dd-mm-yy for
// a log written dd-mm-yy and read as yy-mm-dd, say.
std::string PictureThatReadsRealDays(const LogSigns& signs, const LogLayout& layout) {
  const std::string picture = PictureText(layout.Date);
  // The picture's fields, each a run of one letter, and the separators between them.
  std::vector<std::string> fields;
  std::vector<std::string> separators(1);
  for (const char c : picture) {
    const bool letter = std::string_view("dDmMyY").find(c) != std::string_view::npos;
    if (letter && (fields.size() < separators.size())) {
      fields.emplace_back(1, c);
    } else if (letter && fields.back().back() == c) {
      fields.back() += c;
    } else if (letter) {
      separators.emplace_back();
      fields.emplace_back(1, c);
    } else {
      if (fields.size() == separators.size()) {
        separators.emplace_back();
      }
      separators.back() += c;
    }
  }
  if (fields.size() != 3) {
    return {};
  }
  separators.resize(4);
  const DateSigns& dates = signs.FromDates;
  std::size_t best = std::max(RealDaysAmongSamples(dates, layout), dates.SampleCount / 2);
  std::string chosen;
  std::vector<std::size_t> order = {0, 1, 2};
  while (std::next_permutation(order.begin(), order.end())) {
    const std::string other = separators[0] + fields[order[0]] + separators[1] + fields[order[1]] +
                              separators[2] + fields[order[2]] + separators[3];
    const auto date = ReadDatePicture(other);
    if (!date) {
      continue;
    }
    const std::size_t real = RealDaysAmongSamples(dates, MakeLogLayout(*date, layout.TimeWidth));
    if (real > best) {
      best = real;
      chosen = other;
    } else if (real == best && !chosen.empty()) {
      chosen += " or --date-format=" + other;
    }
  }
  return chosen;
}

// A call that a bound of the period cut: online before the first day and ended within the period, or online
// within it and still online when the log ended, though the log goes on past the last day. Each line is dated
// by itself, so such a call is in neither period: a user who sums months would lose it without a word.
void TellCallsCutByThePeriod(Output& errors, const LogSigns& signs, const LogDiagnosis& diagnosis) {
  const PeriodBounds& bounds = diagnosis.Period;
  const DateSigns& dates = signs.FromDates;
  const CallNotes& calls = signs.Calls;
  if (bounds.FirstDay != 0 && calls.ElapsedFirstLine != 0 && dates.FirstDay < bounds.FirstDay) {
    WriteDiagnostic(errors,
                    "note: " + LineNumber(calls.ElapsedFirstLine, diagnosis) +
                        ": the call that ends there went online before the first day of the period (" +
                        PackedDateToText(bounds.FirstDay) + "), and is not counted");
  }
  if (bounds.LastDay != 0 && calls.OnlineAtEndLine != 0 && dates.LastDay > bounds.LastDay) {
    const std::string to = calls.OnlineAtEndName.Empty() ? std::string("without a BBS name")
                                                         : "to " + Quoted(calls.OnlineAtEndName.View());
    WriteDiagnostic(errors, "note: " + LineNumber(calls.OnlineAtEndLine, diagnosis) + ": the call " + to +
                                " went online within the period and ends after its last day (" +
                                PackedDateToText(bounds.LastDay) + "), and is not counted");
  }
}

// The BBS names the tariff file was read for and does not price, where that looks like a slip: a name that
// looks like one of its entries, a name its line gives a price of 0, or any name when no /C was given, so
// that its calls cost nothing; and the calls without a name ("Others"), which only /C prices. A tariff file
// that lists boards the log does not call gets no word.
void TellUnpricedNames(Output& errors, const LogDiagnosis& diagnosis) {
  if (diagnosis.Tariffs == nullptr || diagnosis.Bbs == nullptr || diagnosis.Tariffs->TariffCount == 0) {
    return;
  }
  const TariffState& tariffs = *diagnosis.Tariffs;
  const BbsState& bbs = *diagnosis.Bbs;
  if (const std::uint64_t others = bbs.BbsTable[kOthersSlot].TimesCalled;
      others > 0 && !diagnosis.DefaultTariffChosen) {
    WriteDiagnostic(errors, "note: the " + std::to_string(others) + (others == 1 ? " call" : " calls") +
                                " booked to \"Others\" " + (others == 1 ? "is" : "are") +
                                " charged nothing, for no /C was given: /C prices them");
  }
  std::size_t told = 0;
  for (std::size_t slot = kHostModeSlot + 1; slot <= bbs.BbsCount; ++slot) {
    const std::string_view name = bbs.BbsTable[slot].Name.View();
    if (bbs.BbsTable[slot].TimesCalled == 0 || HasTariffEntry(tariffs, name)) {
      continue;
    }
    const TariffRecord* like = ResemblingEntry(tariffs, name);
    if (like == nullptr && diagnosis.DefaultTariffChosen) {
      continue;
    }
    if (++told > kToldCutCalls) {
      continue;
    }
    const std::string rate =
        diagnosis.DefaultTariffChosen ? "at the /C rate" : "nothing, for no /C was given";
    std::string why = ": the tariff file has no line of that name";
    if (const TariffRecord* zero = ZeroPricedEntry(tariffs, name)) {
      why = ": its line " + std::to_string(zero->Line) +
            " in the tariff file gives the price 0, which is no " + "entry" +
            (zero->DecimalComma ? " (the decimal point is \".\", not \",\")" : "");
    } else if (like != nullptr) {
      why += "; its line " + Quoted(like->Name.View()) +
             " looks like it (names match ignoring the case of a to z only)";
    }
    WriteDiagnostic(errors, "note: the calls to " + Quoted(name) + " are charged " + rate + why);
  }
  TellMore(errors, "note", told - std::min<std::size_t>(told, kToldCutCalls),
           "more BBS names that the tariff file does not price");
}

// With pictures read off the log's own lines: a log that no picture reads, the first stretch whose dates did
// not tell the day from the month, and where the pictures changed.
// Whether the log was told to hold no line of QModem's.
bool TellFoundPictures(Output& errors, const LogSigns& signs, const LogDiagnosis& diagnosis) {
  const PictureSigns& pictures = signs.Pictures;
  const bool none = !pictures.Found && signs.Lines > 0 && !diagnosis.ReadingTold;
  if (none) {
    WriteDiagnostic(errors,
                    "warning: no line of the log reads as QModem writes its lines (the time, two "
                    "blanks, the date, two blanks and the text, each picture of at most 10 "
                    "characters), so nothing in it is counted");
  }
  if (pictures.UntoldFirstLine != 0) {
    DatePicture read;
    read.Chars.fill('\0');
    const std::string_view text = pictures.UntoldPicture.View();
    text.copy(read.Chars.data(), read.Chars.size());
    read.Width = static_cast<std::uint8_t>(text.size());
    WriteDiagnostic(errors, "note: no date from " + LineNumber(pictures.UntoldFirstLine, diagnosis) + " to " +
                                LineNumber(pictures.UntoldLastLine, diagnosis) +
                                " has a day above 12 to tell whether the day or the month comes first: "
                                "they are read month first (" +
                                std::string(text) +
                                "), as QModem writes dates unless its setup says otherwise; "
                                "--date-format=" +
                                SwappedPicture(read) + " reads them day first");
  }
  for (const PictureChange& change : Kept(pictures.Changes)) {
    std::string said = "note: from " + LineNumber(change.Line, diagnosis) +
                       " on, the log is read by the pictures " + std::string(change.After.View()) +
                       ", where before it was " + std::string(change.Before.View()) +
                       " (QModem's setup changed there)";
    if (change.UntoldFrom != 0) {
      said += "; no date from " + LineNumber(change.UntoldFrom, diagnosis) + " to " +
              LineNumber(change.Line - 1, diagnosis) +
              " has a day above 12 to tell which order it was written in, and they are read as before";
    }
    WriteDiagnostic(errors, said);
  }
  TellMore(errors, "note", NotKept(pictures.Changes), "more changes of the pictures");
  return none;
}

// A log whose dates read with the picture given but look written in another order: QModem 4.5's month
// first read day first where nothing tells, a month above 12 where no day is, or mostly no real day at all
// (which also tells why the report is empty). Whether that last was told.
bool TellDateOrder(Output& errors, const LogSigns& signs, const LogDiagnosis& diagnosis) {
  const LogLayout& layout = *diagnosis.Layout;
  const DateSigns& dates = signs.FromDates;
  bool qmodem45 = signs.Calls.QModem45Lines;
  for (std::size_t i = 0; i < kSampleLines && i < signs.Lines && !qmodem45; ++i) {
    const std::string_view line = signs.FirstLines[i].View();
    qmodem45 = line.find("@HOST") != std::string_view::npos || line.find("-8-N-1") != std::string_view::npos;
  }
  const bool day_first = layout.Date.Day.At < layout.Date.Month.At;
  if (qmodem45 && day_first && dates.DatesRead > 0 && !dates.MonthAbove12 && !dates.DayAbove12) {
    WriteDiagnostic(errors,
                    "note: the log shows lines that QModem 4.5 writes (\"Online Timer Started\", "
                    "speeds as 2400-8-N-1, @HOST), whose dates are month first unless its setup says "
                    "otherwise, and no date of the log has a day or month above 12 to tell: it is read "
                    "day first (" +
                        PictureText(layout.Date) +
                        "); if the setup kept QModem's default, give "
                        "--date-format=" +
                        SwappedPicture(layout.Date) + ", or --auto");
  }
  if (dates.MonthAbove12 && !dates.DayAbove12) {
    WriteDiagnostic(errors,
                    "note: the dates of the log have a month above 12 and no day above 12, so they look " +
                        std::string(day_first ? "month" : "day") +
                        " first: try --date-format=" + SwappedPicture(layout.Date) + ", or --auto");
    return false;
  }
  if (dates.NotRealDays * 2 > dates.DatesRead && !diagnosis.ReadingTold) {
    const std::string other = PictureThatReadsRealDays(signs, layout);
    WriteDiagnostic(errors, "note: " + std::to_string(dates.NotRealDays) + " of the " +
                                std::to_string(dates.DatesRead) + " dates of the log read with the picture " +
                                PictureText(layout.Date) +
                                " are no real day (a month above 12, a day past the month's last, or day 0)" +
                                (other.empty() ? std::string(": the log's date picture is another one")
                                               : ": try --date-format=" + other));
    return true;
  }
  return false;
}

// Why the report is empty, where nothing else said: no line, a period of no day, a period the log's
// dates miss, or no call at all.
void TellWhyEmpty(Output& errors, const LogSigns& signs, const LogDiagnosis& diagnosis) {
  const PeriodBounds& bounds = diagnosis.Period;
  const DateSigns& dates = signs.FromDates;
  if (signs.Lines == 0) {
    WriteDiagnostic(errors, "note: the log is empty: it holds no line");
  } else if (bounds.FirstDay != 0 && bounds.LastDay != 0 && bounds.FirstDay > bounds.LastDay) {
    WriteDiagnostic(errors, "note: the first day to analyse, " + PackedDateToText(bounds.FirstDay) +
                                " (/F), is after the last, " + PackedDateToText(bounds.LastDay) +
                                " (/U): no day lies between them");
  } else if ((bounds.FirstDay != 0 || bounds.LastDay != 0) && dates.FirstDay != kNoDateYet) {
    WriteDiagnostic(
        errors, "note: no call lies within the period asked for (" +
                    (bounds.FirstDay != 0 ? PackedDateToText(bounds.FirstDay) : std::string("...")) +
                    " til " + (bounds.LastDay != 0 ? PackedDateToText(bounds.LastDay) : std::string("...")) +
                    "): the log's dates run from " + PackedDateToText(dates.FirstDay) + " til " +
                    PackedDateToText(dates.LastDay));
  } else {
    WriteDiagnostic(errors, "note: no call was found in the log's " + std::to_string(signs.Lines) +
                                (signs.Lines == 1 ? " line" : " lines") +
                                ": a call is an \"Online\" line with its \"Elapsed Online\" line after it");
  }
}

// What the assembler noted: calls cut off, host sessions without their end, the first host session.
void TellCallNotes(Output& errors, const CallNotes& calls, const LogDiagnosis& diagnosis) {
  for (const CutCall& cut : Kept(calls.CutCalls)) {
    const std::string to =
        cut.Name.Empty() ? std::string("without a BBS name") : "to " + Quoted(cut.Name.View());
    WriteDiagnostic(errors,
                    "warning: " + LineNumber(cut.OnlineLine, diagnosis) + ": the call " + to +
                        " has no \"Elapsed Online\" line, and the call from " +
                        LineNumber(cut.NextLine, diagnosis) + " is counted in it, with its time and speed" +
                        (cut.NextNotWhole ? "; that line only begins as QModem's own marker does (a "
                                            "script's STAMP text?), and --auto counts whole markers only"
                                          : ""));
  }
  TellMore(errors, "warning", NotKept(calls.CutCalls),
           "more calls with no \"Elapsed Online\" line, each counted with the next call");
  for (const UnendedSession& session : Kept(calls.UnendedSessions)) {
    WriteDiagnostic(errors,
                    "note: " + LineNumber(session.StartedLine, diagnosis) +
                        ": the host session started there has no HOST ENDED line (QModem was left by a "
                        "remote shutdown or a crash); " +
                        (session.EndedLine != 0
                             ? "the \"Connected With\" of " + LineNumber(session.EndedLine, diagnosis) +
                                   " ends it, and the calls from there are calls made"
                             : std::string("it runs to the end of the log")));
  }
  TellMore(errors, "note", NotKept(calls.UnendedSessions), "more host sessions without a HOST ENDED line");
  const auto to = [](const SpanNote& note) {
    return note.Name.Empty() ? std::string("without a BBS name") : "to " + Quoted(note.Name.View());
  };
  const auto signed_time = [](std::int64_t seconds) {
    return seconds < 0 ? "-" + SecondsToTimeText(-seconds) : SecondsToTimeText(seconds);
  };
  for (const SpanNote& wrapped : Kept(calls.WrappedCalls)) {
    WriteDiagnostic(errors,
                    "note: " + LineNumber(wrapped.ElapsedLine, diagnosis) + ": the call " + to(wrapped) +
                        " from " + LineNumber(wrapped.OnlineLine, diagnosis) + " says \"Elapsed Online " +
                        SecondsToTimeText(wrapped.Seconds) + "\", but its lines span " +
                        SecondsToTimeText(wrapped.Span) + ": QModem's time online wraps at a day" +
                        (wrapped.Charged ? ", and the span is charged" : "; --auto charges the span"));
  }
  TellMore(errors, "note", NotKept(calls.WrappedCalls),
           "more calls longer than their \"Elapsed Online\" by days");
  for (const SpanNote& moved : Kept(calls.ClockMoved)) {
    WriteDiagnostic(errors, "note: " + LineNumber(moved.ElapsedLine, diagnosis) + ": the call " + to(moved) +
                                " from " + LineNumber(moved.OnlineLine, diagnosis) +
                                " says \"Elapsed Online " + SecondsToTimeText(moved.Seconds) +
                                "\", but its lines span " + signed_time(moved.Span) +
                                ": the clock was moved while it was online (summer time?); its figures are "
                                "the log's");
  }
  TellMore(errors, "note", NotKept(calls.ClockMoved), "more calls during which the clock was moved");
  if (calls.NoDayOnlines > 0) {
    WriteDiagnostic(
        errors, "note: " + std::to_string(calls.NoDayOnlines) +
                    (calls.NoDayOnlines == 1 ? " \"Online\" line has" : " \"Online\" lines have") +
                    " a date that is no day of the calendar (the first at " +
                    LineNumber(calls.NoDayOnlineLine, diagnosis) +
                    "): the list of calls leaves their date out, and the months count those calls in none");
  }
  // A call that /F cut (its "Online" before the first day) is told as such, not here.
  const bool period_cut = diagnosis.Period.FirstDay != 0 && calls.ElapsedFirstLine != 0;
  for (const LoneElapsed& alone : Kept(calls.ElapsedAlone)) {
    if (period_cut && alone.Line == calls.ElapsedFirstLine) {
      continue;
    }
    WriteDiagnostic(errors, "note: " + LineNumber(alone.Line, diagnosis) + ": its \"Elapsed Online\" (" +
                                SecondsToTimeText(alone.Seconds) +
                                ") has no \"Online\" line since the call before (the log was switched off "
                                "and on while online, or begins within a call): " +
                                (alone.Booked ? "it is counted as a call, to the BBS of a \"Connected With\" "
                                                "line after the call before, else to \"Others\""
                                              : "its time is not counted; --auto counts it"));
  }
  TellMore(errors, "note", NotKept(calls.ElapsedAlone),
           "more \"Elapsed Online\" lines with no \"Online\" line since the call before");
}

// A log whose dates grew wider than the picture given partway (a four-digit year): read as far as the
// picture goes they name another day, and the text after them stands further on, so that no marker is
// found. Named with its line, and the pictures that read it.
void TellDatesWiderThanThePicture(Output& errors, const LogSigns& signs, const LogDiagnosis& diagnosis) {
  const DateSigns& dates = signs.FromDates;
  if (dates.FirstWideLine == 0) {
    return;
  }
  const std::string_view line = dates.FirstWide.View();
  bool order_known = true;
  const std::string options = OptionsThatRead(line, signs, *diagnosis.Layout, order_known);
  if (options.empty()) {
    return;  // some other text: no picture reads it
  }
  WriteDiagnostic(errors, "note: from " + LineNumber(dates.FirstWideLine, diagnosis) +
                              " on, the dates are wider than the picture " +
                              PictureText(diagnosis.Layout->Date) +
                              " and are read short, their text further on: QModem's setup may have changed "
                              "there; that line reads " +
                              Quoted(line.substr(0, 79)) + ", which" + options +
                              " would read; --auto follows such a change");
}

// A log read as dated whose date, on some line, is no day of the calendar by the picture given but one with
// its day and month the other way round: QModem's setup changed partway, and the calls from there are read
// wrong. Named with its line, from the first such line, whatever the length of its stretch. Where no date of
// the log told the order (no day above 12), the note on the order of the whole log tells it instead.
void TellDateThatIsNoDay(Output& errors, const LogSigns& signs, const LogDiagnosis& diagnosis) {
  const DateSigns& dates = signs.FromDates;
  if (dates.FirstNoDayLine == 0 || !dates.DayAbove12) {
    return;
  }
  const LogLayout& layout = *diagnosis.Layout;
  const std::string swapped = SwappedPicture(layout.Date);
  const std::optional<DatePicture> picture = ReadDatePicture(swapped);
  if (!picture) {
    return;
  }
  const std::string_view line = dates.FirstNoDay.View();
  const std::optional<LineDay> other = ReadLineDay(line, MakeLogLayout(*picture, layout.TimeWidth));
  if (!other || !other->RealDay) {
    return;
  }
  const std::size_t at = std::min<std::size_t>(layout.DateColumn - 1, line.size());
  WriteDiagnostic(errors, "note: " + LineNumber(dates.FirstNoDayLine, diagnosis) + ": its date " +
                              Quoted(line.substr(at, layout.Date.Width)) + " is no day of the calendar as " +
                              PictureText(layout.Date) + ", but is one as " + swapped +
                              " (QModem's setup changed there?): --date-format=" + swapped +
                              " reads such dates, and --auto reads each stretch of the log by its own "
                              "pictures");
}

// With rate plans: the calls they would charge but do not, by why, each with the line that ends the first.
void TellUnrated(Output& errors, const RateTally& rated, const LogDiagnosis& diagnosis) {
  const auto tell = [&](const UnratedNote& note, const std::string& which) {
    if (note.Count > 0) {
      WriteDiagnostic(errors, "note: " + std::to_string(note.Count) +
                                  (note.Count == 1 ? " call " : " calls ") + which +
                                  (note.Count == 1 ? " keeps" : " keep") +
                                  " the tariff file's charging, not a rate plan's (the first ends at " +
                                  LineNumber(note.FirstLine, diagnosis) + ")");
    }
  };
  tell(rated.HostMode, "booked to HOST MODE, which the caller paid for,");
  tell(rated.NoMoment, "with no date and time of going online to charge by");
  tell(rated.NotValid, "on a day that no version of its rate plan is valid on");
}

void TellHostSession(Output& errors, const CallNotes& calls, const LogDiagnosis& diagnosis) {
  if (calls.HostStartedLine != 0 && !diagnosis.HostSessions) {
    WriteDiagnostic(errors,
                    "note: " + LineNumber(calls.HostStartedLine, diagnosis) +
                        " starts a host session (HOST STARTED): the calls into it are booked as calls made, "
                        "to \"Others\" or a BBS; --host-sessions books them to \"HOST MODE\"");
  }
}

}  // namespace

void TellLogSigns(Output& errors, const LogSigns& signs, const PeriodSeen& period,
                  const LogDiagnosis& diagnosis) {
  bool told_why_empty = diagnosis.ReadingTold;
  // Where the pictures are read off the lines, the advice on which pictures to give has no place.
  const bool pictures_found = diagnosis.Found.Date || diagnosis.Found.Time;
  if (diagnosis.Found.Any()) {
    told_why_empty = TellFoundPictures(errors, signs, diagnosis) || told_why_empty;
  }
  if (diagnosis.ReportEmpty && !told_why_empty && !pictures_found) {
    told_why_empty = TellHowTheLogIsWritten(errors, signs, period, diagnosis);
  }
  bool mostly_no_day = false;  // told: most dates are no day, and another picture reads them
  if (!pictures_found) {
    mostly_no_day = TellDateOrder(errors, signs, diagnosis);
    told_why_empty = mostly_no_day || told_why_empty;
  }
  if (diagnosis.ReportEmpty && !told_why_empty) {
    TellWhyEmpty(errors, signs, diagnosis);
  }
  TellCallNotes(errors, signs.Calls, diagnosis);
  if (!pictures_found) {
    TellPicturesThatStopFitting(errors, signs, diagnosis);
    if (!told_why_empty) {  // else the advice on how the whole log is written has said it
      TellDatesWiderThanThePicture(errors, signs, diagnosis);
    }
    if (!mostly_no_day) {
      TellDateThatIsNoDay(errors, signs, diagnosis);
    }
  }
  TellCallsCutByThePeriod(errors, signs, diagnosis);
  TellUnpricedNames(errors, diagnosis);
  TellHostSession(errors, signs.Calls, diagnosis);
  if (diagnosis.Rated != nullptr) {
    TellUnrated(errors, *diagnosis.Rated, diagnosis);
  }
}

}  // namespace foncal
