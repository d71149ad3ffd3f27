// A list that keeps its first few items and counts every one added. The notes on standard error name the
// first few of a kind (cut calls, host sessions without an end, changes of the pictures) and then "and N
// more", so a log of millions of such lines notes them in fixed memory.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace foncal {

template <class T, std::size_t N>
struct CappedList {
  std::array<T, N> Items{};
  std::uint64_t Count = 0;  // every item added, kept or not

  // Equal when they counted alike and kept the same items: what lies past the kept ones is no part of it.
  friend bool operator==(const CappedList& a, const CappedList& b) {
    return a.Count == b.Count && std::ranges::equal(Kept(a), Kept(b));
  }
};

template <class T, std::size_t N>
std::span<const T> Kept(const CappedList<T, N>& list) {
  return {list.Items.data(), static_cast<std::size_t>(std::min<std::uint64_t>(list.Count, N))};
}

// How many were counted beyond those kept.
template <class T, std::size_t N>
std::uint64_t NotKept(const CappedList<T, N>& list) {
  return list.Count - Kept(list).size();
}

template <class T, std::size_t N>
void Add(CappedList<T, N>& list, const T& item) {
  if (list.Count < N) {
    list.Items[list.Count] = item;
  }
  ++list.Count;
}

// The items of `later`, counted after those of `into`, each as `shift` makes it (the line numbers of a part
// of the log moved on to the log's own).
template <class T, std::size_t N, class Shift>
void MergeShifted(CappedList<T, N>& into, const CappedList<T, N>& later, Shift shift) {
  const std::uint64_t count = into.Count + later.Count;
  for (const T& item : Kept(later)) {
    if (into.Count >= N) {
      break;
    }
    Add(into, shift(item));
  }
  into.Count = count;
  assert(Kept(into).size() == std::min<std::uint64_t>(into.Count, N));
}

}  // namespace foncal
