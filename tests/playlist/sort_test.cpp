// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_playback.h"
#include "playback/entry_labeller.h"
#include "playlist/entry_label.h"
#include "playlist/playlist_model.h"
#include "playlist/sort_key.h"

#include <gtest/gtest.h>

#include <random>

namespace zefo {
namespace {

// The exchange sort written the plain way, as the reference.
QList<QString> ReferenceSort(QList<QString> labels) {
  for (qsizetype i = 0; i + 1 < labels.size(); ++i) {
    for (qsizetype j = i + 1; j < labels.size(); ++j) {
      // Equal labels are not swapped, because the comparison is strict. A swap takes effect at
      // once, so the rest of the inner loop compares against the label that has just moved into
      // row i.
      if (NameGreater(labels[i], labels[j])) labels.swapItemsAt(i, j);
    }
  }
  return labels;
}

QList<QString> Sorted(const QList<QString>& labels) {
  QList<QString> sorted;
  // ExchangeSortOrder gives, for each row of the result, the index of the label that belongs
  // there. Following those indexes makes the result comparable with ReferenceSort, which moves the
  // labels themselves.
  for (const int from : ExchangeSortOrder(labels)) sorted.append(labels[from]);
  return sorted;
}

struct OrderCase {
  QString a;
  QString b;
  bool greater;
};

class NameOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(NameOrder, ComparesWindows1251BytesAfterUpperCasing) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(NameGreater(c.a, c.b), c.greater) << c.a.toStdString() << " > " << c.b.toStdString();
}

// Where both orders of a pair give false, as with "abc" and "ABC" or "A" and "AB", the two labels
// count as equal. A case with true expects a to go after b.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameOrder,
    testing::Values(OrderCase{"b", "A", true}, OrderCase{"A", "b", false}, OrderCase{"abc", "ABC", false},
                    OrderCase{"ABC", "abc", false}, OrderCase{"1", " ", true}, OrderCase{"A", "9", true},
                    OrderCase{"а", "z", true},       // Cyrillic after Latin
                    OrderCase{"Ё", "А", false},      // 0xA8 before 0xC0
                    OrderCase{"ё", "Ё", false},      // case ignored for Cyrillic too
                    OrderCase{"я", "Я", false}, OrderCase{"Я", "а", true},
                    OrderCase{"A", "AB", false}, OrderCase{"AB", "A", false},  // a prefix compares equal
                    OrderCase{"", "x", false}, OrderCase{"ä", "я", true},    // outside the code page: after all of it
                    OrderCase{"я", "ä", false}, OrderCase{"ö", "ä", true},   // among themselves by code point
                    OrderCase{"\U0001F600", "ö", true}));

TEST(SortPL, PartCases) {
  EXPECT_EQ(Sorted({"b", "A", "c"}), (QList<QString>{"A", "b", "c"}));
  // "A" equals both "AB" and "AC" as their prefix, though "AC" is greater than "AB", so the result
  // depends on the exact sequence of swaps. "AC" stays before "A", then changes places with "AB",
  // which gives AB, A, AC. Another sorting method could end in another order.
  EXPECT_EQ(Sorted({"AC", "A", "AB"}), (QList<QString>{"AB", "A", "AC"}));
  EXPECT_EQ(Sorted({"Яблоко", "apple", "Zebra", "груша"}), (QList<QString>{"apple", "Zebra", "груша", "Яблоко"}));
}

TEST(SortPL, SelectionStaysOnItsRowAndPathsMoveWithLabels) {
  PlaylistModel model{EntryLabeller()};
  model.SetLabeller([](const QByteArray& path) { return QString::fromUtf8(path).toLower(); });
  for (const char* path : {"B", "A", "C"}) model.AddEntry(path);
  // Row 0 holds "B" now and "A" after the sort. The selected index remains 0, so the selection
  // passes to another entry.
  model.Select(0);
  model.Sort();
  EXPECT_EQ(model.Paths(), (QList<QByteArray>{"A", "B", "C"}));
  EXPECT_EQ(model.Labels(), (QList<QString>{"a", "b", "c"}));
  EXPECT_EQ(model.SelectedIndex(), 0);
}

// Labels from a small alphabet, so that equal labels, prefixes, long common
// beginnings and characters outside the code page all occur.
TEST(SortPL, MatchesThePlainExchangeSortOnRandomLabels) {
  const QList<QString> pieces = {"a", "A", "b", "Artist - ", "ё", "Ж", "ä", "€", " ", "0", "\U0001F600", "long common part "};
  // The fixed seed gives the same labels on every run, so a round that fails can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    QList<QString> labels;
    const int n = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < n; ++i) {
      QString label;
      // Zero to four pieces. Zero makes an empty label, which is a prefix of every other one.
      const int parts = static_cast<int>(random() % 5);
      for (int k = 0; k < parts; ++k) label += pieces[static_cast<qsizetype>(random() % pieces.size())];
      labels.append(label);
    }
    ASSERT_EQ(Sorted(labels), ReferenceSort(labels)) << "round " << round;
  }
}

}  // namespace
}  // namespace zefo
