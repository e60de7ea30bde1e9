// Per-sprite sizes and pivot offsets of the sprites stored with their transparent border cut
// away, kept in the bundles as the data asset "SpriteAttributeData":
//   {"data": {"keys": [sprite names], "values": [{"originalSize": {"x", "y"}, "realSize": {...},
//             "pivotOffset": {...}}]}}
// Only the map from sprite name to the three vectors is read at run time.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/json_record.h"
#include "engine/math.h"
#include "framework/serializable.h"

namespace lk {

class SpriteAttributeData {
 public:
  struct SpriteAttribute {
    engine::Vector2 originalSize;
    engine::Vector2 realSize;
    engine::Vector2 pivotOffset;
    LK_JSON_FIELDS(SpriteAttribute, originalSize, realSize, pivotOffset)

    // The smaller of the two axis ratios originalSize / realSize.
    float GetSizeScale() const;
    bool SameOf(const SpriteAttribute* attribute) const;
  };
  struct DictAttribute : SerializableDictionary<std::string, SpriteAttribute> {};

  static constexpr const char* kAssetName = "SpriteAttributeData";

  DictAttribute data;
  LK_JSON_FIELDS(SpriteAttributeData, data)

  static inline std::shared_ptr<SpriteAttributeData> Instance;

  // Throws "SpriteAttributeData被重复加载！" when already loaded. An asset missing from the loaded
  // bundles (or one that does not read) leaves Instance none, with one log line until it loads.
  static void Load();
  bool Contains(const std::string& name) const { return data.ContainsKey(name); }
  const SpriteAttribute* GetSpriteAttribute(const std::string& name) const;
  const DictAttribute& GetAllAttribute() const { return data; }

  // Forgets the loaded asset (tests, content reload).
  static void Reset();

 private:
  static inline bool s_missingLogged = false;
};

// Vector equality of the engine: the squared length of the difference below 1e-10.
inline bool SameVector(engine::Vector2 a, engine::Vector2 b) { return (a - b).SqrMagnitude() < 1e-10f; }

}  // namespace lk
