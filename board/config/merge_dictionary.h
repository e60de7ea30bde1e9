// The dictionaries of the item tables. Stored like every dictionary (parallel "keys" and "values"
// arrays, paired up to the shorter one), but a key an asset repeats keeps its first pair and the
// repeat is logged, so one slip in authored data does not lose the whole table.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/serializable.h"

namespace lk {

namespace merge_config_detail {
void LogRepeatedKey(int32_t key);
}

template <typename TValue>
class MergeDictionary : public SerializableDictionary<int32_t, TValue> {
 public:
  using Base = SerializableDictionary<int32_t, TValue>;
  void OnAfterDeserialize() {
    Base::Clear();
    const size_t n = std::min(this->keys.size(), this->values.size());
    for (size_t i = 0; i < n; ++i) {
      if (Base::ContainsKey(this->keys[i])) {
        merge_config_detail::LogRepeatedKey(this->keys[i]);
        continue;
      }
      Base::Add(this->keys[i], this->values[i]);
    }
    // The working arrays are only needed again for the next write.
    this->keys.clear();
    this->values.clear();
    this->keys.shrink_to_fit();
    this->values.shrink_to_fit();
  }
  // The entry of a key, or nullptr.
  const TValue* Get(int32_t key) const {
    auto it = Base::find(key);
    return it == Base::end() ? nullptr : &it->second;
  }
};

}  // namespace lk
