// Compensation rewards stored behind a reward code: the developer panel writes a typed item whose
// contents become the code's content, and the contact window reads that content back when the
// code is redeemed. No asset of this record is loaded at start-up; its nested records are the
// format.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "framework/ks_setting.h"

namespace lk {

class ReissueSettingData : public KsSetting {
 public:
  // What a code pays: the paid battle pass for a player without it, and a reward bundle.
  struct RewardContent {
    bool bp = false;
    MergeRewards rewards;
    LK_JSON_FIELDS(RewardContent, bp, rewards)
  };
  struct ReissueItem {
    std::string code;
    RewardContent contents;
    LK_JSON_FIELDS(ReissueItem, code, contents)
  };

  static inline std::shared_ptr<ReissueSettingData> Instance;
  std::vector<ReissueItem> reissueItems;
  LK_JSON_FIELDS(ReissueSettingData, reissueItems)

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view name) override { return BundleTextAsset(name); }

  // `length` characters drawn uniformly from A-Z, a-z, 0-9. Codes are handed out as rewards, so
  // the draw is seeded from the system's entropy source rather than the clock: two codes made in
  // the same moment differ and none can be guessed from the time it was made.
  static std::string GenerateRandomString(int length);
};

}  // namespace lk
