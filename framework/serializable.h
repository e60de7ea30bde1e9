// Containers the field serialiser can store: maps (as parallel "keys" and "values" arrays), grids
// (flattened row by row), and the two one-field list wrappers. Users derive concrete classes, e.g.
//   struct ItemConfigMap : lk::SerializableDictionary<int, ItemConfig> {};
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/json_record.h"

namespace lk {

// A hash map that enumerates in insertion order (removing an entry keeps the order of the rest),
// so what is written does not depend on hashing.
template <typename TKey, typename TValue>
class SerializableDictionary {
 public:
  using key_type = TKey;
  using mapped_type = TValue;
  using value_type = std::pair<TKey, TValue>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // Working copies, filled just before a write and read back just after a read.
  mutable std::vector<TKey> keys;
  mutable std::vector<TValue> values;

  SerializableDictionary() = default;

  size_t size() const { return entries_.size(); }
  size_t Count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  bool ContainsKey(const TKey& k) const { return index_.count(k) != 0; }
  bool contains(const TKey& k) const { return ContainsKey(k); }
  iterator find(const TKey& k) {
    auto it = index_.find(k);
    return it == index_.end() ? entries_.end() : entries_.begin() + static_cast<ptrdiff_t>(it->second);
  }
  const_iterator find(const TKey& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? entries_.end() : entries_.begin() + static_cast<ptrdiff_t>(it->second);
  }
  // Fails on a key that is already present, as the map's Add does.
  void Add(const TKey& k, TValue v) {
    if (ContainsKey(k)) throw std::invalid_argument("An item with the same key has already been added.");
    index_.emplace(k, entries_.size());
    entries_.emplace_back(k, std::move(v));
  }
  bool TryGetValue(const TKey& k, TValue& out) const {
    auto it = find(k);
    if (it == end()) return false;
    out = it->second;
    return true;
  }
  TValue& operator[](const TKey& k) {
    auto it = index_.find(k);
    if (it != index_.end()) return entries_[it->second].second;
    index_.emplace(k, entries_.size());
    return entries_.emplace_back(k, TValue{}).second;
  }
  TValue& at(const TKey& k) {
    auto it = index_.find(k);
    if (it == index_.end()) throw std::out_of_range("The given key was not present in the dictionary.");
    return entries_[it->second].second;
  }
  const TValue& at(const TKey& k) const { return const_cast<SerializableDictionary*>(this)->at(k); }
  bool Remove(const TKey& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return false;
    const size_t pos = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(pos));
    for (auto& [key, i] : index_)
      if (i > pos) --i;
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  void clear() { Clear(); }

  void OnBeforeSerialize() const {
    keys.assign(entries_.size(), TKey{});
    values.assign(entries_.size(), TValue{});
    for (size_t i = 0; i < entries_.size(); ++i) {
      keys[i] = entries_[i].first;
      values[i] = entries_[i].second;
    }
  }
  // Pairs up to the shorter array; a repeated key fails the read.
  void OnAfterDeserialize() {
    Clear();
    const size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
      if (ContainsKey(keys[i])) throw engine::RecordError("the stored dictionary repeats a key");
      Add(keys[i], values[i]);
    }
  }

  static constexpr auto Fields() {
    return std::make_tuple(engine::Field("keys", &SerializableDictionary::keys),
                           engine::Field("values", &SerializableDictionary::values));
  }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<TKey, size_t> index_;
};

// A row × col grid stored as "row", "col" and "values" (row-major: cell [r, c] is values[r*col+c]).
template <typename T>
class SerializableArray {
 public:
  int32_t row = 0;
  int32_t col = 0;
  mutable std::vector<T> values;

  SerializableArray() = default;
  SerializableArray(int32_t rows, int32_t cols) : row(rows), col(cols) {
    const size_t n = Cells(rows, cols);
    values.assign(n, T{});
    MakeGrid(rows, cols);
  }

  // The live grid. Outside it: std::out_of_range.
  T& operator()(int32_t r, int32_t c) { return array_.at(Index(r, c)).v; }
  const T& operator()(int32_t r, int32_t c) const { return array_.at(Index(r, c)).v; }
  int32_t GridRows() const { return gridRows_; }
  int32_t GridCols() const { return gridCols_; }

  void OnBeforeSerialize() const {
    if (row < 1) return;
    if (values.size() < Cells(row, col)) values.resize(Cells(row, col));
    for (int32_t r = 0; r < row; ++r)
      for (int32_t c = 0; c < col; ++c) values[static_cast<size_t>(r) * col + c] = CellOrDefault(r, c);
  }
  void OnAfterDeserialize() {
    if (row < 0 || col < 0) throw engine::RecordError("the stored grid has a negative size");
    if (values.size() < Cells(row, col)) throw engine::RecordError("the stored grid has fewer values than row x col");
    // A grid of another shape than the record says is remade rather than written out of bounds.
    if (gridRows_ != row || gridCols_ != col) MakeGrid(row, col);
    for (int32_t r = 0; r < row; ++r)
      for (int32_t c = 0; c < col; ++c) array_[Index(r, c)].v = values[static_cast<size_t>(r) * col + c];
  }

  static constexpr auto Fields() {
    return std::make_tuple(engine::Field("row", &SerializableArray::row), engine::Field("col", &SerializableArray::col),
                           engine::Field("values", &SerializableArray::values));
  }

 private:
  struct Slot {
    T v{};
  };
  static size_t Cells(int32_t r, int32_t c) {
    return r > 0 && c > 0 ? static_cast<size_t>(r) * static_cast<size_t>(c) : 0;
  }
  size_t Index(int32_t r, int32_t c) const {
    if (r < 0 || c < 0 || r >= gridRows_ || c >= gridCols_)
      throw std::out_of_range("Index was outside the bounds of the array.");
    return static_cast<size_t>(r) * gridCols_ + c;
  }
  T CellOrDefault(int32_t r, int32_t c) const {
    return r < gridRows_ && c < gridCols_ ? array_[static_cast<size_t>(r) * gridCols_ + c].v : T{};
  }
  void MakeGrid(int32_t rows, int32_t cols) {
    gridRows_ = rows > 0 ? rows : 0;
    gridCols_ = cols > 0 ? cols : 0;
    array_.assign(Cells(rows, cols), Slot{});
  }
  std::vector<Slot> array_;
  int32_t gridRows_ = 0, gridCols_ = 0;
};

template <typename T>
class SerializableList {
 public:
  std::vector<T> data;
  static constexpr auto Fields() { return std::make_tuple(engine::Field("data", &SerializableList::data)); }
};

}  // namespace lk
