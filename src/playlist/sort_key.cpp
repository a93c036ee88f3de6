#include "sort_key.h"

#include "cp1251.h"

#include <algorithm>
#include <numeric>

namespace zefo {

namespace {

std::uint32_t UnitOf(char32_t c) {
  const int byte = cp1251::ByteOf(c);
  if (byte >= 0) return cp1251::Upper(static_cast<unsigned char>(byte));
  return 256u + static_cast<std::uint32_t>(c);
}

// One label's key for the sort: up to eight leading units below 256 packed
// big-endian into `head`, so most comparisons are one integer comparison;
// the full units in a shared buffer for the rest.
struct PackedKey {
  std::uint64_t head = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t headLength = 0;
};

class KeyTable {
 public:
  explicit KeyTable(const QList<QString>& labels) {
    keys_.reserve(static_cast<std::size_t>(labels.size()));
    for (const QString& label : labels) Add(label);
  }

  std::vector<PackedKey>& keys() { return keys_; }

  bool Greater(const PackedKey& a, const PackedKey& b) const {
    const std::uint32_t packed = std::min(a.headLength, b.headLength);
    if (packed > 0) {
      const unsigned shift = 64 - 8 * packed;  // packed is 1..8
      const std::uint64_t ha = a.head >> shift;
      const std::uint64_t hb = b.head >> shift;
      if (ha != hb) return ha > hb;
    }
    const std::uint32_t common = std::min(a.length, b.length);
    const std::uint32_t* ua = units_.data() + a.offset;
    const std::uint32_t* ub = units_.data() + b.offset;
    for (std::uint32_t k = packed; k < common; ++k) {
      if (ua[k] != ub[k]) return ua[k] > ub[k];
    }
    return false;
  }

 private:
  void Add(const QString& label) {
    PackedKey key;
    key.offset = static_cast<std::uint32_t>(units_.size());
    bool packing = true;
    for (const char32_t c : QStringView(label).toUcs4()) {
      const std::uint32_t unit = UnitOf(c);
      units_.push_back(unit);
      if (packing && unit < 256 && key.headLength < 8) {
        key.head |= static_cast<std::uint64_t>(unit) << (56 - 8 * key.headLength);
        ++key.headLength;
      } else {
        packing = false;
      }
    }
    key.length = static_cast<std::uint32_t>(units_.size()) - key.offset;
    keys_.push_back(key);
  }

  std::vector<std::uint32_t> units_;
  std::vector<PackedKey> keys_;
};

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
  KeyTable table(labels);
  std::vector<PackedKey>& keys = table.keys();
  const int n = static_cast<int>(keys.size());
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  for (int i = 0; i + 1 < n; ++i) {
    // Row i's entry is carried through the inner loop and stored once.
    PackedKey current = keys[static_cast<std::size_t>(i)];
    int currentIndex = order[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < n; ++j) {
      PackedKey& other = keys[static_cast<std::size_t>(j)];
      if (table.Greater(current, other)) {
        std::swap(current, other);
        std::swap(currentIndex, order[static_cast<std::size_t>(j)]);
      }
    }
    keys[static_cast<std::size_t>(i)] = current;
    order[static_cast<std::size_t>(i)] = currentIndex;
  }
  return order;
}

}  // namespace zefo
