// The item bar's event panels: battle pass, weekly challenge, merge race, dance party and season
// ranking. A panel is a plain object over its root in the bar's template; it only shows and
// animates the state its feature keeps (read through the seams of item_bar_panel_seams.h) and
// acts only through its buttons. Every operation that takes a completion calls it exactly once,
// also when there is nothing to animate, because the bar's flows wait for it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "board_screen/windows/item_bar_banner.h"
#include "board_screen/windows/item_bar_panel_seams.h"
#include "engine/math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class LegacyAnimation;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIMergeItemBar;

class ItemBarPanel : public IItemBarPanel {
 public:
  using Action = std::function<void()>;
  ItemBarPanel(engine::Transform* root, UIMergeItemBar* bar);
  ItemBarPanel(const ItemBarPanel&) = delete;
  ItemBarPanel& operator=(const ItemBarPanel&) = delete;

  void SetActive(bool active) override;
  bool Active() const;

  engine::Transform* transform = nullptr;

 protected:
  void WriteTime(engine::Text* text, const std::string& value);
  void AddClick(engine::Button* button, Action action);
  UIMergeItemBar* m_bar;

 private:
  std::string m_lastTime;
  bool m_timeWritten = false;
};

class UIBattlePassItem : public ItemBarPanel {
 public:
  UIBattlePassItem(engine::Transform* root, UIMergeItemBar* bar);
  void Refresh() override;
  void Update() override;
  void RefreshDot() override;
  // The fill animation of one landed token; `onComplete` runs once when it ends.
  void PlayProgress(Action onComplete);

  engine::Transform* aim = nullptr;
  engine::Image* progress = nullptr;
  engine::Text* progressText = nullptr;
  engine::Text* timeText = nullptr;
  engine::Text* levelText = nullptr;
  engine::Button* bpBtn = nullptr;
  engine::Transform* redDot = nullptr;
  engine::Text* redDotText = nullptr;

 private:
  void TweenFill(float to, float seconds, Action then);
};

class UIWeeklyItem : public ItemBarPanel {
 public:
  using ChallengeItem = ItemBarChallenge;
  static constexpr float kWeekBarWidth = 378;
  static constexpr float kWeekBarHeight = 46;

  // The goal-reached board: pops up, flies the goal's reward and its week coins.
  class FinishTaskBoard {
   public:
    FinishTaskBoard(engine::Transform* root, UIWeeklyItem* owner);
    void Refresh(const ChallengeItem& item);
    void ShowTaskBoard(Action onBgTrunGreen, Action onComplete);
    void ShowWithWeekBoard(engine::Vector3 scorePos, Action onComlete);
    void Hide();

    engine::Transform* trans = nullptr;
    engine::Image* rewardIcon = nullptr;
    engine::Transform* scoreIcon = nullptr;
    engine::Text* f_rewardCount = nullptr;
    engine::Text* f_scoreCount = nullptr;
    engine::Text* f_progress = nullptr;
    engine::Text* tip = nullptr;
    engine::Text* tip1 = nullptr;
    ChallengeItem challengeItem;

   private:
    UIWeeklyItem* m_owner;
  };

  // The week-coin board: the bar toward the next weekly reward, grown by a goal's coins.
  class WeekBoard {
   public:
    WeekBoard(engine::Transform* root, UIWeeklyItem* owner);
    void ShowWeekBoard(const ChallengeItem& item);
    void RefreshWeekBoard();
    engine::Vector3 GetScoreIconPos();
    void PlayEffect(Action onComplete);
    void HideWeekBoard(Action onComplete);

    engine::Transform* trans = nullptr;
    engine::LegacyAnimation* anim = nullptr;
    engine::Transform* weekProgress = nullptr;
    engine::Text* weekProgressTextFront = nullptr;
    engine::Text* weekProgressTextBack = nullptr;
    engine::Image* rewardIcon = nullptr;
    engine::Text* rewardCount = nullptr;
    engine::Transform* scoreIcon = nullptr;
    ChallengeItem challengeItem;
    engine::Vector3 tmp_scorePos{0, 0, 0};

   private:
    struct Bounds {
      int32_t base = 0;
      ItemBarWeekReward upper;
    };
    Bounds GetBounds(bool pending) const;
    UIWeeklyItem* m_owner;
  };

  UIWeeklyItem(engine::Transform* root, UIMergeItemBar* bar);
  void Refresh() override;
  void Update() override;
  // The target a goal shows: its need, for stars and tasks divided by the day's factor, rounded up.
  static int32_t TargetOf(const ChallengeItem& item, float difficultyTime);
  // Flies a reward bundle from an image: one reward that is not an item goes to the currency
  // panel, anything else flies a copy of the image.
  static void FlyReward(const MergeRewards& rewards, engine::Image* from);

  engine::Image* progress = nullptr;
  engine::Text* progressText = nullptr;
  engine::Text* timeText = nullptr;
  engine::Image* box = nullptr;
  engine::Button* openBtn = nullptr;
  engine::Button* collectBtn = nullptr;
  engine::Image* rewardImg = nullptr;
  engine::Text* rewardCount = nullptr;
  std::unique_ptr<FinishTaskBoard> taskBoard;
  std::unique_ptr<WeekBoard> weekBoard;
};

// Children the race, dance-party and ranking panels share.
class ItemBarTimedPanel : public ItemBarPanel {
 public:
  ItemBarTimedPanel(engine::Transform* root, UIMergeItemBar* bar);

  engine::Transform* m_timeBG = nullptr;
  engine::Text* m_textTime = nullptr;
  engine::Transform* m_progressBG = nullptr;
  engine::Image* m_imageProgress = nullptr;
  engine::Text* m_textProgress = nullptr;
  engine::Text* m_textProgress1 = nullptr;
};

class UIMergeRaceItem : public ItemBarTimedPanel {
 public:
  UIMergeRaceItem(engine::Transform* root, UIMergeItemBar* bar);
  void Refresh() override;
  void Update() override;
  // The step of the bar's race flow: plays the first requested animation, then calls back once.
  void PlayEffect(Action onComplete);
  void OnRefreshComplete();
  engine::Vector3 GetStarPos() const;
  void PlayFinish(Action onComplete);

  engine::LegacyAnimation* m_animation = nullptr;
  engine::Button* m_buttonInfo = nullptr;
  engine::Image* m_imageStar = nullptr;
  engine::Image* m_imageRank = nullptr;
  engine::Transform* m_maskTip = nullptr;
  engine::Text* m_textRank = nullptr;
  engine::Text* m_textRankTip = nullptr;
  engine::Image* m_emojiIcon = nullptr;

  int32_t m_lastScore = 0;
  int32_t m_lastRank = 0;
  bool m_refreshing = false;
  std::deque<Action> m_queue;
  bool m_needPlayFinish = false, m_needPlayUp = false, m_needPlayDown = false, m_needPlayStar = false;

 private:
  void PlayRankTip(bool up, Action onComplete);
};

class UIDancePartyItem : public ItemBarTimedPanel {
 public:
  UIDancePartyItem(engine::Transform* root, UIMergeItemBar* bar);
  void Refresh() override;
  void Update() override;
  // Nothing to animate: calls back at once, so a flow that reaches it goes on.
  void PlayEffect(Action onComplete);

  engine::Button* m_buttonOpen = nullptr;
  engine::Button* m_buttonInfo = nullptr;
  engine::Transform* m_dotBg = nullptr;
  engine::Text* m_dotText = nullptr;

 private:
  void Enter();
};

class UIRankingItem : public ItemBarTimedPanel {
 public:
  UIRankingItem(engine::Transform* root, UIMergeItemBar* bar);
  void Refresh() override;
  void Update() override;
  void SetProgress();
  // Nothing to animate: calls back at once, so a flow that reaches it goes on.
  void PlayEffect(int32_t taskValue, engine::Transform* collectTrans, Action onComplete);

  engine::Button* m_buttonOpen = nullptr;
  engine::Button* m_buttonInfo = nullptr;
  engine::Image* m_collectIcon = nullptr;
  engine::Image* m_collectBg = nullptr;
  engine::Transform* m_dotBg = nullptr;
  engine::Text* m_dotText = nullptr;
};

// The maker of the panel these classes build for one event banner (null for the selected-item
// banner), for registering with UIMergeItemBar::SetPanelFactory.
ItemBarPanelFactory ItemBarEventPanelFactory(ItemBarBanner banner);

}  // namespace lk
