// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The playlist's sort order as precomputed keys: each character of a label
// becomes one unit, its Windows-1251 byte after Windows-1251 upper-casing
// (0..255), or 256 + its code point when the code page lacks it. Comparing
// units over the shorter length gives NameGreater.

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace zefo {

std::vector<std::uint32_t> SortUnits(const QString& text);
// True when `a` sorts strictly after `b` (a prefix compares equal).
bool SortKeyGreater(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

// The permutation that the playlist's exchange sort applies to `labels`:
// result[row] is the index in `labels` of the label that ends up at `row`.
// for i in 0..n-2, for j in i+1..n-1: exchange i and j when label i > label j.
std::vector<int> ExchangeSortOrder(const QList<QString>& labels);

}  // namespace zefo
