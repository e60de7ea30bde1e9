/*
 * Answers the question "at which level does this feature open" by mapping a feature name to one
 * field of a loaded settings record. The records are read at each question, so an answer can
 * change from none to a level once its record has loaded.
 */
#include "app/feature_open_levels.h"

#include <optional>
#include <string_view>

#include "competition/race_setting_data.h"
#include "competition/ranking_settings.h"
#include "economy/economy_settings.h"
#include "events/hat_lottery_setting_data.h"
#include "events/week_challenge_setting_data.h"
#include "shell/game_services.h"
#include "shell/setting_records.h"
#include "timed_merge/time_merge_setting_data.h"

namespace app {

namespace {

// A record that did not load opens nothing: its bundle waits until it does.
template <class Record, class Field>
std::optional<int32_t> LevelOf(Field Record::*field) {
  if (!Record::Instance) return std::nullopt;
  return (*Record::Instance).*field;
}

class OpenLevels : public lk::IFeatureOpenLevels {
 public:
  // Names are matched exactly, including the spelling "HotAirBloon". An unknown name gets the same
  // empty answer as a record that has not loaded, which differs from a level of 0.
  std::optional<int32_t> OpenLevel(std::string_view feature) override {
    if (feature == "HotAirBloon") return LevelOf(&lk::HotAirBloonSettingData::openLevel);
    if (feature == "HatLottery") return LevelOf(&lk::HatLotterySettingData::OpenHatLotteryLevel);
    if (feature == "InfiniteReward") return LevelOf(&lk::InfiniteRewardSettingData::openLevel);
    if (feature == "BattlePass") return LevelOf(&lk::BattlePassSettingData::OpenLevel);
    // JewelMiner and MasterBuilder share one record and differ only in the field read.
    if (feature == "JewelMiner") return LevelOf(&lk::SubGameSettingData::JewelMinerOpenLevel);
    if (feature == "MasterBuilder") return LevelOf(&lk::SubGameSettingData::MasterBuilderOpenLevel);
    if (feature == "TimeMerge") return LevelOf(&lk::TimeMergeSettingData::openLevel);
    if (feature == "WeekChallenge") return LevelOf(&lk::WeekChallengeSettingData::OpenLevel);
    if (feature == "MergeRace") return LevelOf(&lk::MergeRaceSettingData::openLevel);
    if (feature == "PiggyBank") return LevelOf(&lk::PiggyBankSettingData::OpenLevel);
    if (feature == "Ranking") return LevelOf(&lk::RankingSettingData::openLevel);
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<ProviderSet> ProvideFeatureOpenLevels() {
  struct Set : ProviderSet {
    OpenLevels levels;
    Set() { Provide<lk::IFeatureOpenLevels>(levels); }
  };
  // The seam is given a reference to levels, so the set lives on the heap, where its address stays
  // the same when the owner moves the pointer.
  return std::make_unique<Set>();
}

}  // namespace app
