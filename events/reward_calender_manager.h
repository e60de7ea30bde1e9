// The sign-in calendar: one sign-in a calendar day, counted in two cycles at once. Seven
// consecutive days pick the day's reward from seven configured rewards; every sign-in counts
// towards thirty, with four milestone rewards on the way. One advert a day doubles the day's
// reward before the sign-in, or pays it once more after it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/datetime.h"
#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace engine {
class Image;
}

namespace lk {

class RewardCalenderSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<RewardCalenderSettingData> Instance;
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  static constexpr size_t kDays = 7;
  static constexpr size_t kMilestones = 4;

  int32_t openLevel = 0;
  std::vector<MergeRewards> sevenSignRewards;
  std::vector<MergeRewards> monthSignRewards;
  std::vector<int32_t> monthSignTargetDays;
  LK_JSON_FIELDS(RewardCalenderSettingData, openLevel, sevenSignRewards, monthSignRewards, monthSignTargetDays)

  // Seven days and four milestones with their targets; anything else keeps the calendar closed
  // (the window has a place for exactly that many).
  bool IsComplete() const;
};

class RewardCalenderManager {
 public:
  static constexpr const char* kSignInKey = "RewardCalender_SignIn";
  static constexpr const char* kAdPoint = "DailySign";
  static constexpr int32_t kCycleDays = 7;
  static constexpr int32_t kMonthDays = 30;

  class SignInData {
   public:
    int32_t m_totalSignDays = 0;
    int32_t m_sustainSignDays = 0;
    std::vector<bool> m_getRewardReocrd = std::vector<bool>(4, false);
    // Ticks of 00:00 of the day of the last sign-in (local time); 0 for none.
    int64_t m_signDate = 0;
    bool claimAdsReward = false;
    // The same day as m_signDate, as a date text; written for readers of the record, never read
    // back (the day comes from m_signDate).
    std::string SignDate_;
    static constexpr auto Fields() {
      return std::make_tuple(engine::Field("m_totalSignDays", &SignInData::m_totalSignDays),
                             engine::Field("m_sustainSignDays", &SignInData::m_sustainSignDays),
                             engine::Field("m_getRewardReocrd", &SignInData::m_getRewardReocrd),
                             engine::Field("m_signDate", &SignInData::m_signDate),
                             engine::Field("claimAdsReward", &SignInData::claimAdsReward),
                             engine::Field("SignDate", &SignInData::SignDate_));
    }

    engine::DateTime SignDate() const { return engine::DateTime(m_signDate); }
    void SetSignDate(engine::DateTime d) { m_signDate = d.Ticks(); }
    void Init();
    // The stored record; none when blank or unreadable (an unreadable text is kept aside).
    static std::shared_ptr<SignInData> Load();
    void Save() const;
  };

  static inline RewardCalenderManager* Instance = nullptr;

  RewardCalenderManager();
  ~RewardCalenderManager();
  RewardCalenderManager(const RewardCalenderManager&) = delete;
  RewardCalenderManager& operator=(const RewardCalenderManager&) = delete;

  void InitData();
  void UnLoad();
  void CheckData();

  static bool IsActive();
  bool IsClaimToday() const;
  bool IsNeedShow() const;
  bool NeedPopWindow() const;
  int32_t GetRewardCount() const;
  std::string GetCountDownStr() const;

  void TodaySign();
  // Pays day `day` (from 1) of the seven-day cycle, doubled or not; `call` runs when the reward
  // popup ends, or at once when the rewards leave nothing to show.
  void GetSignRewards(int32_t day, bool isDouble, std::function<void()> call);
  // Pays milestone `index`; its icon `m_Reward` flies to the reward popup's box first.
  void GetMonthRewards(int32_t index, engine::Image* m_Reward, std::function<void()> onComplete);
  void DevAddSign(int32_t sustainDays, int32_t totalDays);

  std::shared_ptr<SignInData> CurrentData;

  // The device's local date of today (sign-ins and day checks go by it).
  static engine::DateTime Today();
};

}  // namespace lk
