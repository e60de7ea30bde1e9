// What a redeemed reward code pays: its content read as the fixed shape
// {"bp", "rewards": {"mergeRewards", "iconId"}}, the battle pass ticket and the rewards.
#pragma once
#include <optional>
#include <string>

#include "account/reissue_setting_data.h"
#include "shell/windows/ui_contact_us.h"

namespace lk {

struct RewardCodeContent {
  // The content; none (logged) when it does not read or names a reward type the game lacks.
  static std::optional<lk::ReissueSettingData::RewardContent> Read(const std::string& content);
};

class RewardCodeRewards : public lk::IRewardCodeRewards {
 public:
  bool Check(const std::string& content) override { return RewardCodeContent::Read(content).has_value(); }
  void Grant(const std::string& content) override;
};

// Provides Seam<IRewardCodeRewards>.
void RegisterRewardCodes();

}  // namespace lk
