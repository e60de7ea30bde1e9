// The pinata party's windows: the event window with its three pinata boxes on a progress bar
// (opened from the HUD's event button with no box selected, or when a target is reached with that
// box to collect), its rules page, its introduction and the notice that the event is over.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/seams.h"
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

class MergeReward;

// The running event as its windows read it. Unprovided: no event, no progress, no box granted.
class IPinataEvent {
 public:
  virtual ~IPinataEvent() = default;
  virtual bool IsPinata() = 0;
  virtual float GetCurrentProgress() = 0;
  virtual int32_t FinishedTaskCount() = 0;
  virtual bool HasGotReward(int32_t index) = 0;
};
LK_SEAM(IPinataEvent, "special container");

// The reward pipeline as the event window needs it. Unprovided: nothing to show, collecting closes.
class IPinataRewards {
 public:
  virtual ~IPinataRewards() = default;
  virtual bool HasReward() = 0;
  // The reward popup with the rewards presented as gift box `boxId`, in place of the current popup.
  virtual void ShowBox(int32_t boxId, std::function<void()> onComplete) = 0;
};
LK_SEAM(IPinataRewards, "reward pipeline");

class UIPinataParty : public UIWindow {
 public:
  static constexpr const char* kIdleClip = "AniUIPinataParty_Idle";
  static constexpr int32_t kBoxCount = 3;
  static constexpr double kTipSeconds = 3.0;

  std::string GetUIName() override { return "UIPinataParty"; }
  // Opens the window of the current state with box `index` to collect; -1 for none.
  static void PopGetReward(int32_t index);
  void OnClickBoxTip(int32_t index);
  int32_t GettingIndex() const { return m_gettingIndex; }

  // One reward entry of a box tip.
  struct BoxRewardItem {
    engine::Transform* trans = nullptr;
    engine::Image* img = nullptr;
    engine::Text* text = nullptr;
    void Refresh(const MergeReward& reward);
    void SetActive(bool active);
  };

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnPreHide() override;
  void OnUpdate() override;
  void OnBackKey() override;

 private:
  engine::Button* m_closeBtn = nullptr;
  engine::Button* m_playBtn = nullptr;
  engine::Button* m_infoBtn = nullptr;
  engine::Button* m_getBtn = nullptr;
  std::array<engine::Transform*, kBoxCount> m_box{};
  std::array<engine::Text*, kBoxCount> m_boxText{};
  std::array<engine::Button*, kBoxCount> m_boxBtn{};
  std::array<engine::Transform*, kBoxCount> m_openBox{};
  std::array<engine::Transform*, kBoxCount> m_boxEffect{};
  std::array<engine::LegacyAnimation*, kBoxCount> m_boxAnim{};
  engine::Image* m_progress = nullptr;
  engine::Transform* m_scoreTrans = nullptr;
  engine::Text* m_currentScore = nullptr;
  std::array<engine::Transform*, kBoxCount> m_boxTip{};
  std::array<double, kBoxCount> m_tipTime{};
  std::vector<BoxRewardItem> m_rewardItems;
  int32_t m_gettingIndex = -1;
  // The box shown for each target; fewer targets than boxes leave the rest hidden.
  int32_t m_targetCount = 0;
};

class UIPinataHelp : public UIWindow {
 public:
  static constexpr const char* kContinueAnim = "UIGameWin_TextAlpha";
  std::string GetUIName() override { return "UIPinataHelp"; }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

 private:
  engine::Button* m_underBtn = nullptr;
  engine::GameObject* m_continueObj = nullptr;
  bool m_agileStarted = false;
};

class UIPinataInfo : public UIWindow {
 public:
  std::string GetUIName() override { return "UIPinataInfo"; }
  // Both pop the introduction.
  static void ShowFTUEMode();
  static void ShowTip();

 protected:
  void OnCreate() override;
  void OnBackKey() override;

 private:
  engine::Button* m_underBtn = nullptr;
};

class UIPinataEventOver : public UIWindow {
 public:
  std::string GetUIName() override { return "UIPinataEventOver"; }

 protected:
  void OnCreate() override;
  void OnBackKey() override;

 private:
  engine::Button* m_closeBtn = nullptr;
  engine::Button* m_getBtn = nullptr;
};

}  // namespace lk
