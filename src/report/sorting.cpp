/*
 * Orders the records of the cost table by a comparison handed to a recursive quicksort as a
 * function pointer. The name orders share CompareNames, the cost orders LineCost, and the others
 * compare one field of the record. All are strict, and the scans of the sort rely on that to stop
 * at a record equal to the pivot.
 */
#include "report/sorting.h"

#include "report/cost_table.h"

#include <utility>

namespace foncal {
namespace {

// Names compare as unsigned bytes, so upper-case letters sort before lower-case ones.
int CompareNames(const BbsRecord& a, const BbsRecord& b) {
  const std::string_view x = a.Name.View();
  const std::string_view y = b.Name.View();
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const auto cx = static_cast<unsigned char>(x[i]);
    const auto cy = static_cast<unsigned char>(y[i]);
    if (cx != cy) {
      return cx < cy ? -1 : 1;
    }
  }
  // All the bytes both names have are equal here, so the shorter comes first: AB before ABC.
  return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

}  // namespace

bool NameAscending(const BbsRecord& a, const BbsRecord& b) {
  return CompareNames(a, b) < 0;
}
// Not the negation of NameAscending, which would hold for equal names too.
bool NameDescending(const BbsRecord& a, const BbsRecord& b) {
  return CompareNames(a, b) > 0;
}
bool TimeAscending(const BbsRecord& a, const BbsRecord& b) {
  return a.Seconds < b.Seconds;
}
bool TimeDescending(const BbsRecord& a, const BbsRecord& b) {
  return a.Seconds > b.Seconds;
}
bool UnitsAscending(const BbsRecord& a, const BbsRecord& b) {
  return a.Units < b.Units;
}
bool UnitsDescending(const BbsRecord& a, const BbsRecord& b) {
  return a.Units > b.Units;
}
bool CallsAscending(const BbsRecord& a, const BbsRecord& b) {
  return a.TimesCalled < b.TimesCalled;
}
bool CallsDescending(const BbsRecord& a, const BbsRecord& b) {
  return a.TimesCalled > b.TimesCalled;
}

bool CostAscending(const BbsRecord& a, const BbsRecord& b) {
  return LineCost(a) < LineCost(b);
}
bool CostDescending(const BbsRecord& a, const BbsRecord& b) {
  return LineCost(a) > LineCost(b);
}

// Left must not exceed right, since records are read before the indexes are compared.
void SortBbsTable(BbsSlots& table, BbsOrder order, int left, int right) {
  int i = left;
  int j = right;
  // A copy, because a swap may move the middle record while the scans still compare with it.
  const BbsRecord pivot = table[static_cast<std::size_t>((left + right) / 2)];
  do {
    while (order(table[static_cast<std::size_t>(i)], pivot)) {
      ++i;
    }
    while (order(pivot, table[static_cast<std::size_t>(j)])) {
      --j;
    }
    // Equal indexes count too: otherwise both could rest on one record and the loop would never
    // end. Two records with equal keys change places here.
    if (i <= j) {
      std::swap(table[static_cast<std::size_t>(i)], table[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) {
    SortBbsTable(table, order, left, j);
  }
  if (i < right) {
    SortBbsTable(table, order, i, right);
  }
}

}  // namespace foncal
