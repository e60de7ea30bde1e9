// The authoring step's record of which folders hold trimmed sprites. The game never reads it; it
// is a settings record so the tools find it where they find every other one.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ks_setting.h"

namespace lk {

class SpriteAttributeEditorSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<SpriteAttributeEditorSettingData> Instance;
  std::vector<std::string> Paths;
  LK_JSON_FIELDS(SpriteAttributeEditorSettingData, Paths)

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view) override { return std::nullopt; }
};

}  // namespace lk
