// The item bar's banners: the selected-item panel and one event panel each for the battle pass,
// the weekly challenge, the merge race, the dance party and the season ranking. The bar owns the
// tabs and the switching; an event panel is whatever implements IItemBarPanel and is registered
// for its banner, so event features plug in their panels without the bar knowing their classes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/seams.h"

namespace engine {
class Transform;
}  // namespace engine

namespace lk {

class UIMergeItemBar;

enum class ItemBarBanner : int32_t { MergeItem = 0, BP = 1, WeekChallenge = 2, Race = 3, Dance = 4, Ranking = 5 };
inline constexpr int32_t kItemBarBannerCount = 6;

// One event panel of the bar. The bar shows and hides it with its tab, refreshes it when its
// banner is chosen with a refresh and when the bar is shown again, and ticks it every frame.
class IItemBarPanel {
 public:
  virtual ~IItemBarPanel() = default;
  virtual void SetActive(bool active) = 0;
  virtual void Refresh() = 0;
  virtual void Update() = 0;
  // The battle pass's panel redraws its own dots after the tab's; the others need not.
  virtual void RefreshDot() {}
};

// Makes a banner's panel over its template root ("BpBoard", "WeekBoard", "RaceBoard",
// "DanceBoard", "RankingBoard") when the bar is created. A banner without a factory, or whose
// factory answers null, has no panel: every refresh, switch and tick skips it.
using ItemBarPanelFactory = std::function<std::unique_ptr<IItemBarPanel>(engine::Transform* root, UIMergeItemBar& bar)>;

// What the tabs need of the event features built above the board screen. Unprovided: every
// event is closed with opening level 0, nothing waits to be collected and the race tip opens
// nothing.
class IItemBarEvents {
 public:
  virtual ~IItemBarEvents() = default;
  virtual bool BattlePassActive() = 0;             // BattlePassManager.IsActive
  virtual int32_t BattlePassOpenLevel() = 0;       // BattlePassSettingData.OpenLevel
  virtual int32_t BattlePassWaitingRewards() = 0;  // WaittingCollectRewardCount
  virtual bool WeekChallengeActive() = 0;
  virtual int32_t WeekChallengeOpenLevel() = 0;
  // Today's challenge reward is not collected and today is not the first ladder.
  virtual bool WeekChallengeDotDue() = 0;
  virtual bool RaceActive() = 0;        // MergeRaceManager's active flag
  virtual bool RaceRacing() = 0;        // in its racing state
  virtual int32_t RaceOpenLevel() = 0;  // MergeRaceSettingData.openLevel
  // English name of the next weekday the race opens on ("Monday"); it is also the text's key.
  virtual std::string RaceNextOpenWeekday() = 0;
  virtual void PopRaceTip() = 0;  // UIMergeRaceTip
  virtual bool DanceActive() = 0;
  virtual int32_t DanceOpenLevel() = 0;   // SubGameSettingData.DancePartyOpenLevel
  virtual int32_t DanceStoreCount() = 0;  // GetStoreCount
  virtual bool RankingActive() = 0;       // RankingManager's active flag
  virtual bool RankingFinished() = 0;
  virtual int32_t RankingOpenLevel() = 0;        // RankingSettingData.openLevel
  virtual std::string RankingIdentifier() = 0;   // the current ranking's id
  virtual int32_t RankingProgressRewards() = 0;  // progress rewards still to claim
};
LK_SEAM(IItemBarEvents, "battle pass, weekly challenge, race, dance party and ranking");

}  // namespace lk
