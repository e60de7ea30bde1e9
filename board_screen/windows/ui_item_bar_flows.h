// The item bar's event panels and the short sequences that end in them: battle-pass tokens
// flying from the board into the pass panel, ranking points flying into the ranking tab, a
// finished daily challenge played on the weekly panel, the race panel's own effect, and dance
// items flying to the dance tab. Sequences that must not overlap are contexts of the bar's flow
// manager; while one plays the bar ignores unforced banner changes. The dance flight is not a
// bar flow and blocks nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/position.h"
#include "board_screen/windows/item_bar_panel_seams.h"
#include "board_screen/windows/ui_item_bar_panels.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace lk {

class UIMergeItemBar;

class ItemBarEvents {
 public:
  using Action = std::function<void()>;
  explicit ItemBarEvents(UIMergeItemBar* bar);
  ~ItemBarEvents();
  ItemBarEvents(const ItemBarEvents&) = delete;
  ItemBarEvents& operator=(const ItemBarEvents&) = delete;

  // Made after the bar's panels and tabs: a panel the bar has not got (no maker registered, its
  // switch off) or that is not one of ui_item_bar_panels.h, and a tab it has not got, are null
  // here and the flights that end in them are skipped.

  // Battle-pass tokens.
  void OnCollectBP(engine::Transform* fromTrans, Position logicPos);
  bool AllBpTransFinishBefore() const;
  // The race panel's effect as the flow "PlayRace".
  void StartRaceFlow();
  void RefreshMergeRaceBoard();
  // Ranking points of a finished task.
  void OnTaskFinish(int32_t taskItemId);
  void StartRankingFlow(int32_t taskItemId);
  void OnFinishDayChallenge(const ItemBarChallenge& item, Action onAllComplete);
  void DancingPartyChange();
  void OnCollectDancePartyItem(engine::Transform* fromTrans);
  void RankingChange();

  // The bar's panels and the tabs the ranking points and dance items fly to; the bar owns them.
  UIBattlePassItem* m_bpItem = nullptr;
  UIWeeklyItem* m_weeklyItem = nullptr;
  UIMergeRaceItem* m_raceItem = nullptr;
  UIDancePartyItem* m_danceItem = nullptr;
  UIRankingItem* m_rankingItem = nullptr;
  engine::Transform* rankTab = nullptr;
  engine::Transform* danceTab = nullptr;

  // One round of battle-pass tokens: from the first collected item until their flights start.
  std::vector<engine::Transform*> waittingBpTrans;
  int32_t finishedBeforeCount = 0;

 private:
  void FlyBp();
  // A pooled flyer carrying an item sprite, placed under the bar at a world position.
  engine::GameObject* MakeFlyer(const std::string& sprite, engine::Vector3 worldPos);
  UIMergeItemBar* m_bar;
};

}  // namespace lk
