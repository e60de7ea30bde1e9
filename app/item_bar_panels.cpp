/*
 * Feeds the item bar's event panels from the battle pass, weekly challenge, merge race, ranking
 * and dance party managers, and carries their button presses back. Each adapter looks its manager
 * up at call time and falls back to a neutral value when there is none. ProvideItemBarPanels must
 * run before the bar is created, because it also sets the panel factories the bar reads at that
 * moment. The two functions at the end give other code the live bar's events object, or null.
 */
#include "app/item_bar_panels.h"

#include "board_screen/windows/item_bar_panel_seams.h"
#include "board_screen/windows/ui_item_bar_flows.h"
#include "board_screen/windows/ui_item_bar_panels.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "competition/merge_race_manager.h"
#include "competition/ranking_manager.h"
#include "competition/ui_merge_race.h"
#include "competition/ui_ranking.h"
#include "economy/battle_pass_manager.h"
#include "economy/offer_windows.h"
#include "events/ui_week_challenge.h"
#include "events/week_challenge_manager.h"
#include "events/week_challenge_setting_data.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/dance_party_manager.h"
#include "ui/ui_window_manager.h"

namespace app {

namespace {

lk::BattlePassManager* Pass() { return lk::BattlePassManager::Instance; }
// This instance is held by a smart pointer, unlike the other four, hence the get(). The raw
// pointer is for immediate use and owns nothing.
lk::WeekChallengeManager* Week() { return lk::WeekChallengeManager::Instance.get(); }
lk::MergeRaceManager* Race() { return lk::MergeRaceManager::Instance; }
lk::RankingManager* Ranking() { return lk::RankingManager::Instance; }
lk::sideboards::DancePartyManager* Dance() { return lk::sideboards::DancePartyManager::Instance; }

class BattlePassForBar : public lk::IItemBarBattlePass {
 public:
  // CurrentData is tested besides the instance: a manager whose data is not there yet counts as
  // inactive, with level and experience 0.
  bool IsActive() override { return Pass() && Pass()->CurrentData && lk::BattlePassManager::IsActive(); }
  int32_t Level() override { return Pass() && Pass()->CurrentData ? Pass()->CurrentData->level : 0; }
  int32_t Exp() override { return Pass() && Pass()->CurrentData ? Pass()->CurrentData->exp : 0; }
  bool FinishPass() override { return Pass() && Pass()->FinishPass(); }
  float GetLevelProgress() override { return Pass() ? Pass()->GetLevelProgress() : 0; }
  // Static lookup by level, so it answers even when no battle pass manager exists.
  int32_t GetNextLevelExp(int32_t level) override { return lk::BattlePassData::GetNextLevelExp(level); }
  int32_t TmpLevel() override { return Pass() ? Pass()->tmp_level : 0; }
  float GetTmpProgress() override { return Pass() ? Pass()->GetTmpProgress() : 0; }
  int32_t WaittingCollectRewardCount() override { return Pass() ? Pass()->WaittingCollectRewardCount() : 0; }
  bool NeedPopTipWindow() override { return Pass() && Pass()->NeedPopTipWindow(); }
  std::string GetDeltaTime() override { return Pass() ? Pass()->GetDeltaTime(true) : std::string(); }
  void PopBattlePass() override { lk::CurrentStateUI().Pop<lk::UIBattlePass>(); }
};

// Copies the manager's challenge into the bar's own type, so the panel does not depend on the
// manager's structures.
lk::ItemBarChallenge Goal(const lk::WeekChallengeManager::ChallengeItem& item) {
  lk::ItemBarChallenge g;
  // The cast carries the number over unchanged, so both enums must give the same value to the same
  // kind of challenge. Adding or reordering a kind on one side alone would show the wrong one.
  g.type = static_cast<lk::ItemBarChallenge::Type>(item.type);
  g.needCount = item.needCount;
  g.rewards = item.rewards;
  g.weekCoinCount = item.weekCoinCount;
  return g;
}
// Turns the manager's "null means no such threshold" into an empty optional, so no pointer into
// the manager's data reaches the panel.
std::optional<lk::ItemBarWeekReward> Threshold(const lk::WeekChallengeManager::WeekItem* w) {
  if (!w) return std::nullopt;
  return lk::ItemBarWeekReward{w->needCount, w->rewards};
}

class WeekChallengeForBar : public lk::IItemBarWeekChallenge {
 public:
  // Both the day's and the week's data must be there before the event counts as active, since the
  // panel reads from both.
  bool IsActive() override { return Week() && Week()->dayData && Week()->weekData && Week()->IsActive(); }
  bool IsFirstLadder() override { return Week() && Week()->dayData && Week()->dayData->isFirstLadder; }
  bool CollectedDailyReward() override { return Week() && Week()->dayData && Week()->dayData->collecedReward; }
  // The number of entries in finishIndex: with indices 0 and 2 in it the answer is 2, not the
  // highest index.
  int32_t FinishedCount() override {
    return Week() && Week()->dayData ? static_cast<int32_t>(Week()->dayData->finishIndex.size()) : 0;
  }
  // Comes from today's configuration in the settings, not from the manager, so it can be above 0
  // while the manager does not exist.
  int32_t FirstLadderCount() override {
    auto& s = lk::WeekChallengeSettingData::Instance;
    return s ? static_cast<int32_t>(s->GetTodayConfig().ladder1.size()) : 0;
  }
  // Falls back to 1, not to 0 as the counts around it do.
  float DifficultyTime() override { return Week() && Week()->dayData ? Week()->dayData->difficultyTime : 1; }
  std::vector<lk::ItemBarChallenge> GetPlayingTask() override {
    std::vector<lk::ItemBarChallenge> out;
    if (Week())
      for (const auto& item : Week()->GetPlayingTask()) out.push_back(Goal(item));
    return out;
  }
  int32_t WeekCoin() override { return Week() && Week()->weekData ? Week()->weekData->weekCoin : 0; }
  // Lists each weekly threshold from the settings, in their order, whether or not it has been
  // reached. Without settings the list is empty.
  std::vector<lk::ItemBarWeekReward> WeekRewards() override {
    std::vector<lk::ItemBarWeekReward> out;
    if (auto& s = lk::WeekChallengeSettingData::Instance)
      for (const auto& w : s->weekConfig.weekRewards) out.push_back({w.needCount, w.rewards});
    return out;
  }
  bool CollectedAllWeekGift() override { return Week() && Week()->CollectedAllWeekGift(); }
  std::optional<lk::ItemBarWeekReward> GetNextWeekChallenge() override {
    return Week() ? Threshold(Week()->GetNextWeekChallenge()) : std::nullopt;
  }
  std::optional<lk::ItemBarWeekReward> GetLastWeekChallenge(int32_t last) override {
    return Week() ? Threshold(Week()->GetLastWeekChallenge(last)) : std::nullopt;
  }
  // The flag lives in the manager and reading it does not reset it. Whoever plays the effect has
  // to call ClearWaittingPlayWeekGiftEffect, or the next read reports it as waiting again.
  bool WaittingPlayWeekGiftEffect() override { return Week() && Week()->waittingPlayWeekGiftEffect; }
  void ClearWaittingPlayWeekGiftEffect() override {
    if (Week()) Week()->waittingPlayWeekGiftEffect = false;
  }
  std::string GetDayTimeStr() override { return Week() ? Week()->GetDayTimeStr() : std::string(); }
  void GetDailyChallengeRewrad() override {
    if (Week()) Week()->GetDailyChallengeRewrad();
  }
  void PopWeekChallenge() override { lk::CurrentStateUI().Pop<lk::UIWeekChallenge>(); }
};

class MergeRaceForBar : public lk::IItemBarMergeRace {
 public:
  bool IsActive() override { return Race() && Race()->IsActive(); }
  bool IsRacingState() override { return Race() && Race()->IsRacingState(); }
  bool IsProcessing() override { return Race() && Race()->GetState() == lk::MergeRaceManager::RaceState::Processing; }
  // Score, rank and progress all ask for index 0, so they describe the same racer. Without a race
  // they are 0, which for the rank means no place, not first place.
  int32_t GetPlayerScore() override { return Race() ? Race()->GetPlayerScore(0) : 0; }
  int32_t GetPlayerRank() override { return Race() ? Race()->GetPlayerRank(0) : 0; }
  float GetPlayerProgress() override { return Race() ? Race()->GetPlayerProgress(0) : 0; }
  std::string GetTotalProgressStr() override { return Race() ? Race()->GetTotalProgressStr() : std::string(); }
  std::string GetCountdownStr() override { return Race() ? Race()->GetCountdownStr() : std::string(); }
  void TryPopFinish() override {
    if (Race()) Race()->TryPopFinish();
  }
  void PopMergeRace() override { lk::CurrentStateUI().Pop<lk::UIMergeRace>(); }
};

class RankingForBar : public lk::IItemBarRanking {
 public:
  bool IsActive() override { return Ranking() && Ranking()->IsActive(); }
  // False without a ranking manager, while RankingFinished in item_bar_events.cpp answers true in
  // that case. The two cannot be swapped without checking what their callers expect.
  bool IsFinish() override { return Ranking() && Ranking()->IsFinish(); }
  int32_t GetTaskValue(int32_t id) override { return Ranking() ? Ranking()->GetTaskValue(id) : 0; }
  std::string GetCurrentIdentifier() override { return Ranking() ? Ranking()->GetCurrentIdentifier() : std::string(); }
  int32_t GetCurrentExp() override { return Ranking() ? Ranking()->GetCurrentExp() : 0; }
  int32_t GetCurrentLevelExp() override { return Ranking() ? Ranking()->GetCurrentLevelExp() : 0; }
  bool IsMaxExp() override { return Ranking() && Ranking()->IsMaxExp(); }
  bool IsNeedClaimProgressReward() override { return Ranking() && Ranking()->IsNeedClaimProgressReward(); }
  bool IsNeedClaimRankingRewards() override { return Ranking() && Ranking()->IsNeedClaimRankingRewards(); }
  // A zero span when there is no ranking, so a countdown made from it has nothing left to run.
  engine::TimeSpan GetLeftTime() override { return Ranking() ? Ranking()->GetLeftTime() : engine::TimeSpan(0); }
  void PopRanking() override { lk::CurrentStateUI().Pop<lk::UIRanking>(); }
};

class DancePartyForBar : public lk::IItemBarDanceParty {
 public:
  bool IsActive() override { return Dance() && Dance()->IsActive(); }
  int32_t GetStoreCount() override { return Dance() ? Dance()->GetStoreCount() : 0; }
  float GetTaskProcess() override { return Dance() ? Dance()->GetTaskProcess() : 0; }
  // The data pointer is checked as well as the manager, so both task counts read 0 until a party's
  // data exists. A caller dividing by the total has to allow for that 0.
  int32_t CompleteTaskCount() override {
    return Dance() && Dance()->CurrentData() ? Dance()->CurrentData()->completeTaskCount : 0;
  }
  int32_t TotalTaskCount() override {
    return Dance() && Dance()->CurrentData() ? Dance()->CurrentData()->totalTaskCount : 0;
  }
  std::string GetCountdownStr() override { return Dance() ? Dance()->GetCountdownStr() : std::string(); }
  // The icon lookup is static and needs only a merge level, so without a manager it still gives an
  // icon, the one for level 1.
  std::string CollectItemIcon() override {
    return lk::sideboards::DancePartyManager::GetIconStr(Dance() ? Dance()->GetCurrentMergeLevel() : 1);
  }
  void EnterGame() override {
    if (Dance()) Dance()->EnterGame();
  }
  // Written straight into the manager for its own use. With no manager the state is dropped, so a
  // party made later does not learn that the panel was already open.
  void SetHudOpen(bool open) override {
    if (Dance()) Dance()->isHudOpen = open;
  }
};

}  // namespace

std::unique_ptr<ProviderSet> ProvideItemBarPanels() {
  // Holds the five adapters by value and registers them by reference, so they are valid only while
  // the caller keeps the returned set.
  struct Set : ProviderSet {
    BattlePassForBar pass;
    WeekChallengeForBar week;
    MergeRaceForBar race;
    RankingForBar ranking;
    DancePartyForBar dance;
    Set() {
      Provide<lk::IItemBarBattlePass>(pass);
      Provide<lk::IItemBarWeekChallenge>(week);
      Provide<lk::IItemBarMergeRace>(race);
      Provide<lk::IItemBarRanking>(ranking);
      Provide<lk::IItemBarDanceParty>(dance);
    }
  };
  // Before the bar is made: it reads its makers when it is created.
  using Banner = lk::UIMergeItemBar::BannerType;
  // Each banner listed gets a factory made for its own type. A new event banner must be added here
  // too, or no factory is set for it by this function.
  for (Banner b : {Banner::BP, Banner::WeekChallenge, Banner::Race, Banner::Dance, Banner::Ranking})
    lk::UIMergeItemBar::SetPanelFactory(b, lk::ItemBarEventPanelFactory(b));
  return std::make_unique<Set>();
}

// HasLoad is asked before Get, so this lookup is made only for a bar that already exists. The
// pointer is borrowed from the bar: fetch it again for each use and do not keep it, because it
// goes when the bar does.
lk::ItemBarEvents* ItemBarEventsLoaded() {
  auto* ui = lk::UIWindowManager::Instance;
  if (!ui || !ui->HasLoad<lk::UIMergeItemBar>()) return nullptr;
  return ui->Get<lk::UIMergeItemBar>()->events.get();
}

// Adds the test that the window is active. Use this one for refreshing what the player sees, and
// ItemBarEventsLoaded when a hidden bar will do as well.
lk::ItemBarEvents* ItemBarEventsShown() {
  auto* ui = lk::UIWindowManager::Instance;
  return ui && ui->HasLoad<lk::UIMergeItemBar>() && ui->IsActive<lk::UIMergeItemBar>() ? ItemBarEventsLoaded()
                                                                                       : nullptr;
}

}  // namespace app
