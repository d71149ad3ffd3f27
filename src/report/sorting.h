// The eight orders of the cost table, chosen with /S (and two more by cost, with --sort), and the quicksort
// that puts the table in one of them.
//
// The sort is a recursive quicksort over whole records, with the middle record copied once as pivot. It is
// not stable: records with equal keys end in exactly the order this procedure gives them, and users compare
// reports line by line, so that order is part of the report.
#pragma once

#include "charging/bbs_table.h"

namespace foncal {

// True when A must stand before B; false both ways for equal keys.
using BbsOrder = bool (*)(const BbsRecord& a, const BbsRecord& b);

bool NameAscending(const BbsRecord& a, const BbsRecord& b);
bool NameDescending(const BbsRecord& a, const BbsRecord& b);
bool TimeAscending(const BbsRecord& a, const BbsRecord& b);
bool TimeDescending(const BbsRecord& a, const BbsRecord& b);
bool UnitsAscending(const BbsRecord& a, const BbsRecord& b);
bool UnitsDescending(const BbsRecord& a, const BbsRecord& b);
bool CallsAscending(const BbsRecord& a, const BbsRecord& b);
bool CallsDescending(const BbsRecord& a, const BbsRecord& b);
// By what a BBS's calls cost, as its line of the table prints it (the rated part included).
bool CostAscending(const BbsRecord& a, const BbsRecord& b);
bool CostDescending(const BbsRecord& a, const BbsRecord& b);

// Sorts slots left to right (inclusive) of the table in place.
void SortBbsTable(BbsSlots& table, BbsOrder order, int left, int right);

}  // namespace foncal
