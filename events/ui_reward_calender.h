// The sign-in calendar's window: the seven days of the seven-day cycle, the four milestones of the
// thirty-sign-in cycle with its progress bar, and the buttons to sign in for free, to sign in
// doubled after an advert and to take the day's extra reward after an advert.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class LegacyAnimation;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIRewardCalender : public UIWindow {
 public:
  static constexpr const char* kTag = "UIRewardCalender";
  // The sign that flies from the signed day to the sign icon.
  static constexpr const char* kSignEffect = "Effect_SevenSign";

  struct RewardSlot {
    engine::GameObject* obj = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
  };
  struct SevenRewardItem {
    engine::GameObject* obj = nullptr;
    engine::LegacyAnimation* anim = nullptr;
    engine::Text* timeTitle = nullptr;
    engine::Text* adsTitle = nullptr;
    engine::Image* bg = nullptr;
    engine::GameObject* effect = nullptr;
    engine::GameObject* hasGetReward = nullptr;
    std::vector<RewardSlot> slots;
    size_t rewardCount = 0;
  };
  struct MonthRewardItem {
    engine::GameObject* obj = nullptr;
    engine::Button* button = nullptr;
    engine::Image* icon = nullptr;
    engine::GameObject* tipBoard = nullptr;
    engine::Text* targetText = nullptr;
    engine::LegacyAnimation* anim = nullptr;
  };
  // The looks a day is drawn in.
  enum class DayLook { Signed, SignedCurrentAdOpen, UnsignedCurrent, Unsigned };

  std::string GetUIName() override { return "UIRewardCalender"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnPreHide() override;
  void OnBackKey() override;

  void ClaimReward();
  void ClaimByAds();
  void OnClickClose();
  void RefreshView();
  void GetRewardAfter(bool fly);
  void TipBoardActive(int index);
  // The tips panel at `trans`, above it: up to four rewards on one line, more on two (three on
  // the first).
  void ShowTips_Box(const MergeRewards& rewards, engine::Transform* trans);
  // Empties `root`, then puts rewards `from` to `to` (both included) into it, a plus between two.
  void AddRewardAndPlus(engine::Transform* root, const MergeRewards& rewards, int from, int to);
  // The window's own captions in the current language: written at each show, as the window is
  // kept between shows and the language may have changed meanwhile.
  void WriteCaptions();

  static DayLook LookOf(bool signedDay, bool current, bool adsTaken);

  std::array<SevenRewardItem, 7> days{};
  std::array<MonthRewardItem, 4> months{};
  bool m_claiming = false;
  bool m_fromClose = false;

 private:
  void DrawDay(size_t i, DayLook look);
  void HideDayRewards(int32_t day);
  void FlySign(engine::GameObject* day);
  void FillProgress();
  void CheckMilestone();
  void AfterClaim(bool milestonePaid);

  engine::Text* title = nullptr;
  engine::Button* claimBtn = nullptr;
  engine::Button* adsBtn = nullptr;
  engine::Button* doubleBtn = nullptr;
  engine::Image* process = nullptr;
  engine::Image* signImage = nullptr;
  engine::GameObject* claimTip = nullptr;
  engine::GameObject* tipsRoot = nullptr;
  engine::GameObject* tipsReward = nullptr;  // templates of a tip's reward and of its plus
  engine::GameObject* tipsAdd = nullptr;
};

}  // namespace lk
