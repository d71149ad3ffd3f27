#include "log/found_lines.h"

#include <array>
#include <string>

namespace foncal {
namespace {

std::string_view LineAhead(const LookAhead& ahead, std::size_t index) {
  return ahead.Lines[(ahead.First + index) % ahead.Lines.size()].View();
}

void PutAhead(LookAhead& ahead, std::string_view line) {
  ahead.Lines[(ahead.First + ahead.Count) % ahead.Lines.size()].Assign(line);
  ++ahead.Count;
}

std::string PicturesText(const LogLayout& layout) {
  return TimePictureText(layout.Time) + " " + DatePictureText(layout.Date);
}

// The same pictures but for the order of the day and the month.
bool OnlyOrderChanged(const LogLayout& before, const LogLayout& after) {
  std::string swapped = DatePictureText(before.Date);
  for (char& c : swapped) {
    const char upper = UpperLetter(c);
    c = upper == 'D' ? 'M' : upper == 'M' ? 'D' : upper;
  }
  return UpperCase(TimePictureText(before.Time)) == UpperCase(TimePictureText(after.Time)) &&
         swapped == UpperCase(DatePictureText(after.Date));
}

}  // namespace

void StartStretch(const PassOptions& options, const LineShape& shape, std::uint64_t line_number,
                  LineReader& lines, FoundPictures& found, CallAssembler& assembler, DateCache& dates,
                  PictureSigns& pictures) {
  DateEvidence evidence;
  AddEvidence(evidence, shape.Values);
  DateOrder order = OrderOf(shape, evidence);
  std::uint64_t looked_to = line_number;
  for (std::size_t i = 0; !order.Decided && !shape.FixedOrder; ++i) {
    if (i == found.Ahead.Count) {
      if (found.Ahead.Count == found.Ahead.Lines.size() || AtEnd(lines)) {
        break;
      }
      PutAhead(found.Ahead, ReadLine(lines));
    }
    const std::string_view next = LineAhead(found.Ahead, i);
    std::array<unsigned, kDateGroups> values{};
    if (HasShape(next, shape, values)) {
      if (ReadsAsDay(values, order) || ReadsAsDay(values, {order.Year, order.Month, order.Day, false})) {
        AddEvidence(evidence, values);
        order = OrderOf(shape, evidence);
        looked_to = line_number + i + 1;
      }
    } else if (ShapeOfLine(next, options.Found, options.Layout)) {
      break;  // another stretch starts there
    }
  }
  const LogLayout layout = LayoutFor(shape, order);
  if (!order.Decided && !shape.FixedOrder && pictures.UntoldFirstLine == 0) {
    pictures.UntoldFirstLine = line_number;
    pictures.UntoldLastLine = looked_to;
    pictures.UntoldPicture.Assign(DatePictureText(layout.Date));
  }
  if (found.InStretch) {
    PictureChange change;
    change.Line = line_number;
    change.Before.Assign(PicturesText(found.Layout));
    change.After.Assign(PicturesText(layout));
    const std::uint64_t untold_from = found.ToldLine != 0 ? found.ToldLine + 1 : found.FirstLine;
    change.UntoldFrom = OnlyOrderChanged(found.Layout, layout) && untold_from < line_number ? untold_from : 0;
    Add(pictures.Changes, change);
  }
  pictures.Found = true;
  pictures.MonthFirst = pictures.MonthFirst || MonthComesFirst(layout.Date);
  found.InStretch = true;
  found.Shape = shape;
  found.Order = order;
  found.Layout = layout;
  found.FirstLine = line_number;
  found.ToldLine = 0;
  dates = DateCacheFor(found.Layout);
  FollowLayout(assembler, found.Layout, options.Found.Elapsed);
}

void StartFoundPictures(FoundPictures& found) {
  found.Ahead.Lines.resize(kLookAheadLines);
}

}  // namespace foncal
