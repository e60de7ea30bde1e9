// The windows of the two sub-games, one set per sub-game that behaves alike: the panel over the
// board while it is played (the final task's requirement slots, the time left, quit), the daily
// guide that leads to the side-game page, the win popup, the end-of-run popup and the settlement
// popup that pays a timed-out run's waiting rewards. Each window is written once for both sets;
// a set's window only names its sub-game.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "board/config/merge_reward.h"
#include "engine/math.h"
#include "side_boards/sub_game_data.h"
#include "side_boards/window_parts.h"

namespace lk::sideboards {

// Four reward slots ("Item_0".."Item_3" with an "ItemIcon") in two rows ("LayOutGroup_0" holds
// slots 0 and 1, "LayOutGroup_1" slots 2 and 3).
struct SubGameRewardSlots {
  std::array<engine::Transform*, 4> items{};
  std::array<engine::Image*, 4> icons{};
  std::array<engine::Transform*, 2> rows{};
  void Bind(engine::Transform* root);
  // Shows the first four rewards; none shows no slot.
  void Show(const MergeRewardList* rewards);
};

// The final task of a sub-game's ladder, or none.
const MergeTask::TaskItem* FinalTask(SubGame game);

// A window of one sub-game, named "UI", the sub-game's name and the window's kind.
class UISubGameWindow : public UIWindow {
 public:
  std::string GetUIName() override { return "UI" + SubGameName(game) + m_kind; }
  const SubGame game;

 protected:
  UISubGameWindow(SubGame game, const char* kind) : game(game), m_kind(kind) {}

 private:
  const char* m_kind;
};

class UISubGamePanel : public UISubGameWindow {
 public:
  struct TaskItem {
    engine::Transform* trans = nullptr;
    engine::Image* finish = nullptr;
    engine::Image* icon = nullptr;
    engine::LegacyAnimation* anim = nullptr;
  };

  explicit UISubGamePanel(SubGame game) : UISubGameWindow(game, "") {}
  void OnCreate() override;
  void OnPreShow() override { RefreshCollect(); }
  void OnUpdate() override;
  void OnBackKey() override;
  // Ticks the requirement slots the board's free items meet, each item meeting one slot.
  void RefreshCollect();
  engine::Vector3 GetCollectPos(int32_t collectIndex) const;

  engine::Text* timeText = nullptr;
  std::array<TaskItem, 3> taskItem{};
  engine::Button* quitBtn = nullptr;
  engine::Image* npc = nullptr;

 protected:
  virtual void OnQuit();
};

class UISubGameGuide : public UISubGameWindow {
 public:
  explicit UISubGameGuide(SubGame game) : UISubGameWindow(game, "Guide") {}
  // While the sub-game runs today and its guide was not shown today.
  static bool Invited(SubGame game);
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;
  void OnPlay();

  engine::Button* btnPlay = nullptr;
  engine::Button* btnClose = nullptr;
};

// A popup whose "ContinueBtn" does what its back key does.
class UISubGamePopup : public UISubGameWindow {
 public:
  void OnCreate() override;

  engine::Button* collectBtn = nullptr;

 protected:
  using UISubGameWindow::UISubGameWindow;
};

// A popup that shows rewards in its slots.
class UISubGameRewardPopup : public UISubGamePopup {
 public:
  void OnCreate() override;

  SubGameRewardSlots slots;

 protected:
  using UISubGamePopup::UISubGamePopup;
};

class UISubGameWin : public UISubGameRewardPopup {
 public:
  explicit UISubGameWin(SubGame game) : UISubGameRewardPopup(game, "Win") {}
  void OnPreShow() override;
  void OnBackKey() override;
};

class UISubGameEventEnd : public UISubGamePopup {
 public:
  explicit UISubGameEventEnd(SubGame game) : UISubGamePopup(game, "EventEnd") {}
  void OnBackKey() override;
};

class UISubGameSettlement : public UISubGameRewardPopup {
 public:
  explicit UISubGameSettlement(SubGame game) : UISubGameRewardPopup(game, "Settlement") {}
  // Shows the waiting rewards and credits them: the waiting entry goes only once they are credited.
  void OnPreShow() override;
  void OnBackKey() override;
};

// One sub-game's window of a kind.
template <class Window, SubGame kGame>
class ForSubGame : public Window {
 public:
  ForSubGame() : Window(kGame) {}
};

// The jewel miner's set.
class UIJewelMiner : public ForSubGame<UISubGamePanel, SubGame::JewelMiner> {};
class UIJewelMinerGuide : public ForSubGame<UISubGameGuide, SubGame::JewelMiner> {};
class UIJewelMinerWin : public ForSubGame<UISubGameWin, SubGame::JewelMiner> {};
class UIJewelMinerEventEnd : public ForSubGame<UISubGameEventEnd, SubGame::JewelMiner> {};
class UIJewelMinerSettlement : public ForSubGame<UISubGameSettlement, SubGame::JewelMiner> {};

// The master builder's set; its quit button runs the panel's back key.
class UIMasterBuilder : public ForSubGame<UISubGamePanel, SubGame::MasterBuilder> {
 protected:
  void OnQuit() override { OnBackKey(); }
};
class UIMasterBuilderGuide : public ForSubGame<UISubGameGuide, SubGame::MasterBuilder> {};
class UIMasterBuilderWin : public ForSubGame<UISubGameWin, SubGame::MasterBuilder> {};
class UIMasterBuilderEventEnd : public ForSubGame<UISubGameEventEnd, SubGame::MasterBuilder> {};
class UIMasterBuilderSettlement : public ForSubGame<UISubGameSettlement, SubGame::MasterBuilder> {};

// Opens the sub-game windows by name for the board rules and the schedule, and the daily guides
// for the level-up window.
void ProvideSubGameWindows();
// The panel of the board's sub-game while it is shown, else none.
UISubGamePanel* ShownPanel(SubGame game);
void ShowPanel(SubGame game);
void HidePanel(SubGame game);

}  // namespace lk::sideboards
