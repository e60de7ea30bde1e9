// The windows of the two sub-games, one set per sub-game that behaves alike: the panel over the
// board while it is played (the final task's requirement slots, the time left, quit), the daily
// guide that leads to the side-game page, the win popup, the end-of-run popup and the settlement
// popup that pays a timed-out run's waiting rewards.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "board/config/merge_reward.h"
#include "engine/math.h"
#include "side_boards/sub_game_data.h"
#include "ui/ui_window.h"

namespace engine {
class Button;
class Image;
class LegacyAnimation;
class Text;
class Transform;
}  // namespace engine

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

class UISubGamePanel : public UIWindow {
 public:
  struct TaskItem {
    engine::Transform* trans = nullptr;
    engine::Image* finish = nullptr;
    engine::Image* icon = nullptr;
    engine::LegacyAnimation* anim = nullptr;
  };

  explicit UISubGamePanel(SubGame game) : game(game) {}
  void OnCreate() override;
  void OnPreShow() override { RefreshCollect(); }
  void OnUpdate() override;
  void OnBackKey() override;
  // Ticks the requirement slots the board's free items meet, each item meeting one slot.
  void RefreshCollect();
  engine::Vector3 GetCollectPos(int32_t collectIndex) const;

  const SubGame game;
  engine::Text* timeText = nullptr;
  std::array<TaskItem, 3> taskItem{};
  engine::Button* quitBtn = nullptr;
  engine::Image* npc = nullptr;

 protected:
  virtual void OnQuit();
};

class UIJewelMiner : public UISubGamePanel {
 public:
  UIJewelMiner() : UISubGamePanel(SubGame::JewelMiner) {}
  std::string GetUIName() override { return "UIJewelMiner"; }
};

class UIMasterBuilder : public UISubGamePanel {
 public:
  UIMasterBuilder() : UISubGamePanel(SubGame::MasterBuilder) {}
  std::string GetUIName() override { return "UIMasterBuilder"; }

 protected:
  void OnQuit() override { OnBackKey(); }
};

class UISubGameGuide : public UIWindow {
 public:
  explicit UISubGameGuide(SubGame game) : game(game) {}
  // While the sub-game runs today and its guide was not shown today.
  static bool Invited(SubGame game);
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;
  void OnPlay();

  const SubGame game;
  engine::Button* btnPlay = nullptr;
  engine::Button* btnClose = nullptr;
};

class UIJewelMinerGuide : public UISubGameGuide {
 public:
  UIJewelMinerGuide() : UISubGameGuide(SubGame::JewelMiner) {}
  std::string GetUIName() override { return "UIJewelMinerGuide"; }
};

class UIMasterBuilderGuide : public UISubGameGuide {
 public:
  UIMasterBuilderGuide() : UISubGameGuide(SubGame::MasterBuilder) {}
  std::string GetUIName() override { return "UIMasterBuilderGuide"; }
};

class UISubGameWin : public UIWindow {
 public:
  explicit UISubGameWin(SubGame game) : game(game) {}
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

  const SubGame game;
  engine::Button* collectBtn = nullptr;
  SubGameRewardSlots slots;
};

class UIJewelMinerWin : public UISubGameWin {
 public:
  UIJewelMinerWin() : UISubGameWin(SubGame::JewelMiner) {}
  std::string GetUIName() override { return "UIJewelMinerWin"; }
};

class UIMasterBuilderWin : public UISubGameWin {
 public:
  UIMasterBuilderWin() : UISubGameWin(SubGame::MasterBuilder) {}
  std::string GetUIName() override { return "UIMasterBuilderWin"; }
};

class UISubGameEventEnd : public UIWindow {
 public:
  explicit UISubGameEventEnd(SubGame game) : game(game) {}
  void OnCreate() override;
  void OnBackKey() override;

  const SubGame game;
  engine::Button* collectBtn = nullptr;
};

class UIJewelMinerEventEnd : public UISubGameEventEnd {
 public:
  UIJewelMinerEventEnd() : UISubGameEventEnd(SubGame::JewelMiner) {}
  std::string GetUIName() override { return "UIJewelMinerEventEnd"; }
};

class UIMasterBuilderEventEnd : public UISubGameEventEnd {
 public:
  UIMasterBuilderEventEnd() : UISubGameEventEnd(SubGame::MasterBuilder) {}
  std::string GetUIName() override { return "UIMasterBuilderEventEnd"; }
};

class UISubGameSettlement : public UIWindow {
 public:
  explicit UISubGameSettlement(SubGame game) : game(game) {}
  void OnCreate() override;
  // Shows the waiting rewards and credits them: the waiting entry goes only once they are credited.
  void OnPreShow() override;
  void OnBackKey() override;

  const SubGame game;
  engine::Button* collectBtn = nullptr;
  SubGameRewardSlots slots;
};

class UIJewelMinerSettlement : public UISubGameSettlement {
 public:
  UIJewelMinerSettlement() : UISubGameSettlement(SubGame::JewelMiner) {}
  std::string GetUIName() override { return "UIJewelMinerSettlement"; }
};

class UIMasterBuilderSettlement : public UISubGameSettlement {
 public:
  UIMasterBuilderSettlement() : UISubGameSettlement(SubGame::MasterBuilder) {}
  std::string GetUIName() override { return "UIMasterBuilderSettlement"; }
};

// Opens the sub-game windows by name for the board rules and the schedule, and the daily guides
// for the level-up window.
void ProvideSubGameWindows();
// The panel of the board's sub-game while it is shown, else none.
UISubGamePanel* ShownPanel(SubGame game);
void ShowPanel(SubGame game);
void HidePanel(SubGame game);

}  // namespace lk::sideboards
