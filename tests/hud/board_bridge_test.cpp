// The reward road's door to the board: an item reward that comes before the board exists waits
// in the save and joins the board's reward queue when the board loads, once.
#include "hud/board_bridge.h"
#include "board/config/merge_data_manager.h"
#include "board/user_merge_data.h"
#include "framework/ks_json.h"
#include "hud_fixture.h"

namespace hudtest {
namespace {

TEST_F(HudTest, AnItemRewardBeforeTheBoardExistsIsQueuedForTheBoardOnce) {
  lk::RegisterBoardWithHud();
  ASSERT_NE(lk::Seam<lk::IHudBoard>::Find(), &n);
  lk::MergeReward reward;
  reward.type = lk::MergeReward::RewardType::MergeItem;
  reward.mergeId = 1203;
  reward.count = 2;
  lk::Seam<lk::IHudBoard>::Find()->AddRewardItem(reward, true, "Shop");
  reward.mergeId = 405;
  reward.count = 1;
  lk::Seam<lk::IHudBoard>::Find()->AddRewardItem(reward, true, "Shop");
  EXPECT_TRUE(errors.empty()) << errors.front();

  // The item table the board loads with reads (one that does not keeps the rewards waiting).
  lk::MergeData table;
  for (int group : {1, 4, 12}) {
    lk::MergeData::MergeGroup chain;
    chain.maxLevel = 7;
    table.groupConfig.Add(group, chain);
  }
  const std::string text = lk::KsJson::ToEngineJson(table);
  lk::MergeDataManager items([text](std::string_view name) -> std::optional<std::string> {
    if (name == "MergeData") return text;
    return std::nullopt;
  });
  ASSERT_TRUE(items.TablesLoaded());

  // A board saved before the rewards came (a fresh install would load the template instead).
  lk::UserMergeData saved;
  auto queued = std::make_shared<lk::UserMergeData::RewardItem>();
  queued->mergeId = 101;
  saved.rewardItems.push_back(queued);
  lk::DB::SetString(lk::UserMergeData::kKey, saved.ToJson());

  auto board = lk::UserMergeData::LoadUserData();
  ASSERT_TRUE(board);
  std::vector<int32_t> ids;
  for (const auto& r : board->rewardItems) ids.push_back(r->mergeId);
  EXPECT_EQ(ids, (std::vector<int32_t>{405, 1203, 1203, 101}));
  EXPECT_FALSE(lk::DB::HasKey(lk::UserMergeData::kPendingRewardsKey));
  lk::UserMergeData::SaveUserData(board);

  auto again = lk::UserMergeData::LoadUserData();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->rewardItems.size(), 4u);  // not granted a second time
}

}  // namespace
}  // namespace hudtest
