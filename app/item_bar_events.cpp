/*
 * Answers the item bar's and the side menu's questions by reading the event, offer and side-game
 * managers at the moment of the call. Nothing is cached here: two stateless adapters turn each
 * question into a null check and a forward, with a neutral answer when a manager or its settings
 * do not exist. ProvideItemBarEvents puts both adapters into one set, which the caller owns.
 */
#include "app/item_bar_events.h"

#include "board_screen/windows/item_bar_banner.h"
#include "board_screen/windows/menu_tip_seams.h"
#include "competition/merge_race_manager.h"
#include "competition/race_setting_data.h"
#include "competition/ranking_manager.h"
#include "competition/ranking_settings.h"
#include "competition/ui_merge_race_tip.h"
#include "economy/battle_pass_manager.h"
#include "economy/economy_settings.h"
#include "economy/heart_manager.h"
#include "economy/offer_managers.h"
#include "events/week_challenge_manager.h"
#include "events/week_challenge_setting_data.h"
#include "progression/store/item_manual_manager.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/dance_party_manager.h"
#include "side_boards/sub_game_manager.h"
#include "side_boards/sub_game_setting_data.h"
#include "timed_merge/time_merge_manager.h"

namespace app {

namespace {

// The table starts at Sunday, so value 0 gives "Sunday" and 5 gives "Friday". A value outside 0 to
// 6 gives "Monday" instead of reading past the table.
const char* WeekdayName(engine::DayOfWeek day) {
  static constexpr const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
  const auto i = static_cast<int>(day);
  return i >= 0 && i < 7 ? kNames[i] : "Monday";
}

// Without a manager an event counts as inactive with a count of 0, and without settings its open
// level is 0. RankingFinished is the exception, answering true.
class ItemBarEvents : public lk::IItemBarEvents {
 public:
  // IsActive is static and would run without an instance, so the instance is tested first.
  bool BattlePassActive() override { return lk::BattlePassManager::Instance && lk::BattlePassManager::IsActive(); }
  int32_t BattlePassOpenLevel() override {
    auto& s = lk::BattlePassSettingData::Instance;
    return s ? s->OpenLevel : 0;
  }
  int32_t BattlePassWaitingRewards() override {
    return lk::BattlePassManager::Instance ? lk::BattlePassManager::Instance->WaittingCollectRewardCount() : 0;
  }
  bool WeekChallengeActive() override {
    return lk::WeekChallengeManager::Instance && lk::WeekChallengeManager::Instance->IsActive();
  }
  int32_t WeekChallengeOpenLevel() override {
    auto& s = lk::WeekChallengeSettingData::Instance;
    return s ? s->OpenLevel : 0;
  }
  // The dot needs all three: today's data is there, its reward is not yet collected, and the
  // player is past the first ladder. A missing manager or missing day data gives no dot.
  bool WeekChallengeDotDue() override {
    auto& m = lk::WeekChallengeManager::Instance;
    return m && m->dayData && !m->dayData->collecedReward && !m->dayData->isFirstLadder;
  }
  bool RaceActive() override { return Race() && Race()->IsActive(); }
  bool RaceRacing() override { return Race() && Race()->IsRacingState(); }
  int32_t RaceOpenLevel() override {
    auto& s = lk::MergeRaceSettingData::Instance;
    return s ? s->openLevel : 0;
  }
  // Without a race manager the answer is "Monday", the same fallback WeekdayName uses for a value
  // out of range.
  std::string RaceNextOpenWeekday() override {
    return Race() ? WeekdayName(Race()->GetNextOpenDayOfWeek()) : WeekdayName(engine::DayOfWeek::Monday);
  }
  void PopRaceTip() override { lk::CurrentStateUI().Pop<lk::UIMergeRaceTip>(); }
  bool DanceActive() override { return Dance() && Dance()->IsActive(); }
  int32_t DanceOpenLevel() override {
    auto& s = lk::sideboards::SubGameSettingData::Instance;
    return s ? s->DancePartyOpenLevel : 0;
  }
  int32_t DanceStoreCount() override { return Dance() ? Dance()->GetStoreCount() : 0; }
  bool RankingActive() override { return Ranking() && Ranking()->IsActive(); }
  // No ranking manager counts as finished, so a caller testing only this flag does not take a
  // missing ranking for a running one.
  bool RankingFinished() override { return !Ranking() || Ranking()->IsFinish(); }
  int32_t RankingOpenLevel() override {
    auto& s = lk::RankingSettingData::Instance;
    return s ? s->openLevel : 0;
  }
  std::string RankingIdentifier() override { return Ranking() ? Ranking()->GetCurrentIdentifier() : std::string(); }
  int32_t RankingProgressRewards() override { return Ranking() ? Ranking()->NeedClaimProgressRewardCount() : 0; }

 private:
  // These helpers read the instance on each call, so the adapter can be made before the managers
  // and never holds a stale pointer.
  static lk::MergeRaceManager* Race() { return lk::MergeRaceManager::Instance; }
  static lk::RankingManager* Ranking() { return lk::RankingManager::Instance; }
  static lk::sideboards::DancePartyManager* Dance() { return lk::sideboards::DancePartyManager::Instance; }
};

// The side menu's tips and back dot.
class MenuTips : public lk::IMenuTips {
 public:
  // The daily reward and flash sale questions go to static members, so they need no instance
  // check.
  bool DailyDealsActive() override { return lk::DailyRewardManager::IsActive(); }
  // One claimable source is enough: the free energy is asked first, and the ad one only if that
  // says no.
  bool DailyEnergyClaimable() override {
    return lk::DailyRewardManager::CanGetFreeEnergy() || lk::DailyRewardManager::CanGetAdsEnergy();
  }
  bool DailyPackClaimable() override {
    return lk::DailyRewardManager::CanGetFreeReward() || lk::DailyRewardManager::CanGetAdsPack();
  }
  bool FlashSalesActive() override { return lk::FlashSalesManager::IsActive(); }
  // Gives -1 both for a slot without sale data and for an item id of 0 or less, so callers have
  // one value to test. A slot holding item 0 gives -1; one holding item 12 gives 12.
  int32_t FlashSaleItem(int32_t slot) override {
    const auto* sale = lk::FlashSalesManager::currentSales.GetSaleData(slot);
    return sale && sale->item > 0 ? sale->item : -1;
  }
  int32_t FlashSaleCanBuyCount(int32_t slot) override { return lk::FlashSalesManager::GetCanBuyCount(slot); }
  bool InfiniteFirstStepFree() override { return Infinite() && Infinite()->FreeReward(); }
  // Takes the first reward of the first step. A missing manager, an empty step list, an empty
  // reward list or a null first reward each gives an empty string, so front() is never called on
  // an empty list.
  std::string InfiniteFirstStepIcon() override {
    if (!Infinite() || Infinite()->rewardList.empty()) return {};
    const auto& rewards = Infinite()->rewardList.front().rewards;
    return !rewards.empty() && rewards.front() ? rewards.front()->GetRewardIcon() : std::string();
  }
  // Without a manager the ad counts as already watched, so no ad is announced for an offer that
  // does not exist.
  bool InfiniteAdWatchedToday() override { return !Infinite() || Infinite()->WatchedAdsToday(); }
  int32_t Hearts() override { return lk::HeartManager::heartCount; }
  // The call goes to the manager in lk::sideboards, but the enum naming the game belongs to the
  // class of the same name in lk.
  bool JewelMinerNeedsTip() override {
    return lk::sideboards::SubGameManager::NeedPopTips(lk::SubGameManager::SubGame::JewelMiner);
  }
  bool MasterBuilderNeedsTip() override {
    return lk::sideboards::SubGameManager::NeedPopTips(lk::SubGameManager::SubGame::MasterBuilder);
  }
  bool TimeMergeNeverPlayed() override {
    return lk::TimeMergeManager::GetPlayTime(lk::TimeMergeManager::TimeMerge) == 0;
  }
  int32_t ManualTotalCount() override { return Manual() ? Manual()->TotalCount : 0; }
  // Returns the id to hand to RemoveManualListener later. With no manager the listener is dropped
  // and the id is -1, so it will not be called even if a manager appears afterwards; the caller
  // has to add it again.
  int32_t AddManualListener(std::function<void()> listener) override {
    return Manual() ? Manual()->AddClaimListener(std::move(listener)) : -1;
  }
  void RemoveManualListener(int32_t id) override {
    if (Manual()) Manual()->RemoveClaimListener(id);
  }

 private:
  static lk::InfiniteRewardManager* Infinite() { return lk::InfiniteRewardManager::Instance; }
  static lk::ItemManualManager* Manual() { return lk::ItemManualManager::Instance; }
};

}  // namespace

std::unique_ptr<ProviderSet> ProvideItemBarEvents() {
  // The adapters are members of the set and are registered by reference, so they stay valid only
  // while the caller keeps the returned set.
  struct Set : ProviderSet {
    ItemBarEvents events;
    MenuTips tips;
    Set() {
      Provide<lk::IItemBarEvents>(events);
      Provide<lk::IMenuTips>(tips);
    }
  };
  return std::make_unique<Set>();
}

}  // namespace app
