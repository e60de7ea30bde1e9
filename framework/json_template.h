// One JSON text holding a list: {"values": [...]}, the form every stored list of records takes.
#pragma once
#include <tuple>
#include <vector>

#include "engine/json_record.h"

namespace lk {

template <typename T>
class JsonTemplate {
 public:
  std::vector<T> values;
  static constexpr auto Fields() { return std::make_tuple(engine::Field("values", &JsonTemplate::values)); }
};

}  // namespace lk
