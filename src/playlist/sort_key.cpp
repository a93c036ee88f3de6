// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/sort_key.h"

#include "tags/cp1251.h"

#include <algorithm>
#include <numeric>

namespace zefo {

namespace {

std::uint32_t UnitOf(char32_t c) {
  const int byte = cp1251::ByteOf(c);
  if (byte >= 0) return cp1251::Upper(static_cast<unsigned char>(byte));
  return 256u + static_cast<std::uint32_t>(c);
}

// The exchange sort's comparison, reduced to one integer comparison.
//
// Let L be the plain lexicographic order of the unit strings (a prefix before
// its extensions), rank(x) the dense rank of x in L, and reach(x) the highest
// rank of a string that begins with x (x itself included): those strings
// follow x in L without a gap. Then NameGreater(a, x) holds exactly when
// rank(a) > reach(x): a differs from x at some position with a greater unit,
// so a comes after x and after every extension of x; an equal string, an
// extension or a prefix of x, or anything before x in L, does not.
struct RankedLabels {
  std::vector<std::uint32_t> rank;
  std::vector<std::uint32_t> reach;
};

RankedLabels RankLabels(const QList<QString>& labels) {
  const std::size_t n = static_cast<std::size_t>(labels.size());
  std::vector<std::vector<std::uint32_t>> units;
  units.reserve(n);
  for (const QString& label : labels) units.push_back(SortUnits(label));

  std::vector<std::uint32_t> byOrder(n);
  std::iota(byOrder.begin(), byOrder.end(), 0u);
  std::sort(byOrder.begin(), byOrder.end(), [&](std::uint32_t a, std::uint32_t b) { return units[a] < units[b]; });

  // Distinct strings in L order, and each label's place among them.
  std::vector<std::uint32_t> distinct;
  RankedLabels ranked{std::vector<std::uint32_t>(n), {}};
  for (const std::uint32_t index : byOrder) {
    if (distinct.empty() || units[distinct.back()] != units[index]) distinct.push_back(index);
    ranked.rank[index] = static_cast<std::uint32_t>(distinct.size() - 1);
  }

  auto isPrefix = [&](const std::vector<std::uint32_t>& prefix, const std::vector<std::uint32_t>& text) {
    return prefix.size() <= text.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
  };
  // The open prefixes of the current string, innermost on top.
  std::vector<std::uint32_t> reachOfRank(distinct.size());
  std::vector<std::uint32_t> open;
  for (std::uint32_t r = 0; r < distinct.size(); ++r) {
    while (!open.empty() && !isPrefix(units[distinct[open.back()]], units[distinct[r]])) {
      reachOfRank[open.back()] = r - 1;
      open.pop_back();
    }
    open.push_back(r);
  }
  for (const std::uint32_t r : open) reachOfRank[r] = static_cast<std::uint32_t>(distinct.size() - 1);

  ranked.reach.resize(n);
  for (std::size_t i = 0; i < n; ++i) ranked.reach[i] = reachOfRank[ranked.rank[i]];
  return ranked;
}

}  // namespace

std::vector<std::uint32_t> SortUnits(const QString& text) {
  std::vector<std::uint32_t> units;
  units.reserve(static_cast<std::size_t>(text.size()));
  for (const char32_t c : QStringView(text).toUcs4()) units.push_back(UnitOf(c));
  return units;
}

bool SortKeyGreater(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < common; ++k) {
    if (a[k] != b[k]) return a[k] > b[k];
  }
  return false;
}

std::vector<int> ExchangeSortOrder(const QList<QString>& labels) {
  RankedLabels ranked = RankLabels(labels);
  std::vector<std::uint32_t>& rank = ranked.rank;
  std::vector<std::uint32_t>& reach = ranked.reach;
  const std::size_t n = rank.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Row i's entry is carried through the inner loop and stored once.
    std::uint32_t curRank = rank[i];
    std::uint32_t curReach = reach[i];
    int curIndex = order[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      if (curRank > reach[j]) {
        std::swap(curRank, rank[j]);
        std::swap(curReach, reach[j]);
        std::swap(curIndex, order[j]);
      }
    }
    rank[i] = curRank;
    reach[i] = curReach;
    order[i] = curIndex;
  }
  return order;
}

}  // namespace zefo
