// The race board: five lanes with a car per player moving towards the goal, places, scores and
// reactions, the prize boxes of places 1 to 3 with their prize tip, the title by race count, the
// win count, the claim at the end, and the one-time choice of a racing name and head. Also the
// rules page opened from its help button.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/tween.h"

#include "competition/change_name_panel.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class LegacyAnimation;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

// The item bar's race tab shows a dot while a race is open to join; the race windows redraw it
// when the player may have joined or raced, since no race event reaches the bar then.
void RefreshItemBarRaceTab();

class MergeRewards;

class UIMergeRace : public UIWindow {
 public:
  static constexpr int32_t kLanes = 5;
  // The board once made (windows are kept for the run).
  static inline UIMergeRace* Current = nullptr;
  std::string GetUIName() override { return "UIMergeRace"; }
  void OnCreate() override;
  void OnDestroy() override {
    if (Current == this) Current = nullptr;
  }
  void OnPreShow() override;
  void OnShowOver() override;
  void OnPreHide() override;
  void OnHideOver() override;
  void OnUpdate() override;
  // As the close button.
  void OnBackKey() override { OnClickToContinue(); }
  // Redraws the board while it is showing or shown.
  void RefreshView();
  void Draw();
  void ResetView();
  void OnClickToContinue();
  // type 0: the own prize box idles; 1: it opens. Gives the clip it plays.
  std::string PlayBoxesAnim(int32_t type, std::function<void()> onComplete = nullptr);

  // The reaction sprite of a lane at place `rank` ("" for none); `rewardRank` becomes 5 once the
  // reaction to the last prize place being taken has been shown.
  static std::string EmojiFor(int32_t rank, int32_t& rewardRank, int32_t passRank, bool roomRacing);
  static std::string BoxClip(int32_t type, int32_t rank);
  static std::string TitleKey(bool useRewardLevel, int32_t raceTimes);

  class UIPlayer {
   public:
    void Bind(UIMergeRace& owner, engine::Transform* lane);
    void Refresh(int32_t index);
    void RefreshOnWaiting();
    void RefreshOnRacing(int32_t rank);
    void PlayFinish(int32_t rank);
    void RefreshOnFinish(int32_t rank);
    void RefreshEmoji(int32_t rank);
    void OnClickReward();
    int32_t GetLastRank() const { return m_lastRank; }
    void Reset() { RefreshOnWaiting(); }

    std::string m_emoji;     // the reaction shown by the last refresh
    std::string m_carClip;   // the car's clip, "" while hidden
    std::string m_laneClip;  // the lane's last clip
    float m_carX = 0;        // where the car is going (or stands)

   private:
    UIMergeRace* m_owner = nullptr;
    engine::Transform* m_transform = nullptr;
    engine::Transform* m_carStart = nullptr;
    engine::Transform* m_carEnd = nullptr;
    engine::Transform* m_carHide = nullptr;
    engine::Transform* m_carRoot = nullptr;
    engine::GameObject* m_scoreBG = nullptr;
    engine::Text* m_textScore = nullptr;
    engine::GameObject* m_emojiBG = nullptr;
    engine::Image* m_emojiIcon = nullptr;
    engine::GameObject* m_rankBG = nullptr;
    engine::Text* m_textRank = nullptr;
    engine::Image* m_headIcon = nullptr;
    engine::Text* m_textName = nullptr;
    engine::GameObject* m_textWaiting = nullptr;
    engine::GameObject* m_levelBG = nullptr;
    engine::Image* m_levelImage = nullptr;
    engine::Text* m_textLevel = nullptr;
    engine::Button* m_buttonReward = nullptr;
    engine::Transform* m_rewardBox = nullptr;
    engine::Image* m_rewardBoxImage = nullptr;
    engine::Image* m_rewardRank = nullptr;
    engine::Text* m_textRewardRank = nullptr;
    engine::LegacyAnimation* m_laneAnim = nullptr;
    engine::LegacyAnimation* m_carAnim = nullptr;
    engine::LegacyAnimation* m_emojiAnim = nullptr;
    engine::Tween m_tweenCarMove;
    int32_t m_index = 0;
    bool m_needPlayFinish = false;
    int32_t m_lastRank = 0;
    void PlaceCar(float x);
    // Moves the car to `x` in `seconds` after `delay`; the move under way ends at once first.
    void MoveCar(float x, float seconds, float delay, std::function<void()> arrived);
    void PlayCarClip();
  };

  class UIRewardTip {
   public:
    void Bind(UIMergeRace& owner, engine::Transform* root);
    void Show(const MergeRewards* rewards, engine::Transform* at);
    void Hide();
    void Update(float dt);
    bool IsShown() const { return m_showDuration > 0; }
    float m_showDuration = 0;

   private:
    engine::Transform* m_transform = nullptr;
    struct Item {
      engine::GameObject* root = nullptr;
      engine::Image* icon = nullptr;
      engine::Text* count = nullptr;
    };
    std::array<Item, 3> m_items{};
  };

  std::array<UIPlayer, kLanes> m_uiPlayers;
  UIRewardTip m_uiRewardTip;
  ChangeNamePanel m_uiChangeName;
  std::string m_boxAnimClip;
  int32_t m_rewardRank = 0;
  int32_t m_passRank = 0;
  bool m_hasShowed = false;
  bool m_needResetView = false;

 private:
  engine::Button* m_buttonClose = nullptr;
  engine::Button* m_buttonHelp = nullptr;
  engine::Button* m_buttonClaim = nullptr;
  engine::Button* m_buttonExit = nullptr;
  engine::Text* m_textTitle = nullptr;
  engine::GameObject* m_doubleFlag = nullptr;
  engine::Text* m_textTip = nullptr;
  std::array<engine::Button*, 3> m_buttonBoxes{};
  engine::Text* m_textTime = nullptr;
  engine::Text* m_textTotalScore = nullptr;
  engine::Text* m_textWinTimes = nullptr;
  engine::GameObject* m_boxesAnim = nullptr;
  engine::LegacyAnimation* m_boxesClips = nullptr;
  std::array<engine::GameObject*, 3> m_boxes{};
};

class UIMergeRaceHelp : public UIWindow {
 public:
  std::string GetUIName() override { return "UIMergeRaceHelp"; }
  void OnCreate() override;
  // Back to the race board, as the mask and the close button.
  void OnBackKey() override;
};

}  // namespace lk
