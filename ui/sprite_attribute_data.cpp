/*
 * Loads the sprite size records into the shared Instance and looks them up by name. Load requires
 * an empty Instance, so a reload calls Reset first. After a failed load Instance stays null, and
 * users have to check for that.
 */
#include "ui/sprite_attribute_data.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log.h"
#include "framework/ks_json.h"
#include "framework/text_asset_source.h"

namespace lk {

float SpriteAttributeData::SpriteAttribute::GetSizeScale() const {
  // An original of 100 by 50 with a real size of 80 by 25 gives min(1.25, 2) = 1.25. Both realSize
  // axes must be non-zero.
  return std::min(originalSize.x / realSize.x, originalSize.y / realSize.y);
}

bool SpriteAttributeData::SpriteAttribute::SameOf(const SpriteAttribute* attribute) const {
  if (!attribute) return false;
  return SameVector(originalSize, attribute->originalSize) && SameVector(realSize, attribute->realSize) &&
         SameVector(pivotOffset, attribute->pivotOffset);
}

void SpriteAttributeData::Load() {
  if (Instance) throw std::runtime_error("SpriteAttributeData被重复加载！");
  std::optional<TextAsset> asset = TextAssetSource::Find(kAssetName);
  if (!asset) {
    if (!s_missingLogged)
      engine::Log::Error(
          "SpriteAttributeData: the asset is not in the loaded bundles; trimmed images keep their plain size");
    s_missingLogged = true;
    return;
  }
  try {
    std::shared_ptr<SpriteAttributeData> loaded = KsJson::FromEngineJson<SpriteAttributeData>(asset->text);
    // A null parse result still counts as loaded: an empty record is installed, in which lookups
    // find nothing.
    Instance = loaded ? loaded : std::make_shared<SpriteAttributeData>();
    s_missingLogged = false;
  } catch (const std::exception& e) {
    if (!s_missingLogged) engine::Log::Error(std::string("SpriteAttributeData: the asset does not read: ") + e.what());
    s_missingLogged = true;
  }
}

// The result points into the map, so it must not outlive this object; an unknown name gives null.
const SpriteAttributeData::SpriteAttribute* SpriteAttributeData::GetSpriteAttribute(const std::string& name) const {
  auto it = data.find(name);
  return it == data.end() ? nullptr : &it->second;
}

void SpriteAttributeData::Reset() {
  Instance = nullptr;
  s_missingLogged = false;
}

}  // namespace lk
