/*
 * Checks merge rewards both as data and as credits handed to the reward pipeline. Most tests build
 * rewards by hand and look at defaults, icon and count texts, comparison and copying. The accept
 * tests put a recorder into the pipeline seam and compare the calls it got, in order. The last
 * test sends a task table through JSON and back. Tests of item icons depend on Load having
 * installed the group table first, since an item's icon name comes from its group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "board_test_util.h"

namespace lk {
namespace {

using test::Product;
using RT = MergeReward::RewardType;

// Sets three fields and leaves the rest at their defaults, so products stays empty and fixedOrder
// false unless a test fills them in.
std::shared_ptr<MergeReward> Reward(RT type, int count, int mergeId = 0) {
  auto r = std::make_shared<MergeReward>();
  r->type = type;
  r->count = count;
  r->mergeId = mergeId;
  return r;
}

// Records what reaches the pipeline, in order.
class RecordingPipeline : public IGameRewardManager {
 public:
  std::vector<std::string> calls;
  // Writes down type, count and source but not mergeId, so two item rewards that differ only in id
  // look the same in calls. The type is stored as its number, which ties the expected strings
  // below to the enum's values.
  IGameRewardManager& Append(const MergeReward& reward, std::string_view sources) override {
    calls.push_back("append " + std::to_string(static_cast<int>(reward.type)) + " " + std::to_string(reward.count) +
                    " " + std::string(sources));
    return *this;
  }
  IGameRewardManager& BoxId(int32_t iconId) override {
    calls.push_back("box " + std::to_string(iconId));
    return *this;
  }
};

class MergeRewardTest : public test::BoardTest {};

// The JSON check fixes more than the defaults: it also holds the key order and the number 4 for
// MergeItem, so reordering the fields or renumbering the enum fails here.
TEST_F(MergeRewardTest, ANewRewardIsOneItemOfIdZero) {
  MergeReward r;
  EXPECT_EQ(r.type, RT::MergeItem);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.mergeId, 0);
  EXPECT_FALSE(r.fixedOrder);
  EXPECT_TRUE(r.products.empty());
  EXPECT_EQ(KsJson::ToEngineJson(r), R"({"type":4,"count":1,"mergeId":0,"fixedOrder":false,"products":[]})");
}

TEST_F(MergeRewardTest, IconsAndCounts) {
  MergeData data;
  // Item ids are group * 100 + level: 1203 is group 12, level 3, so its icon is the prefix
  // "c_wood_" plus 3. Group 44 is not in this table, which is why 4401 gives an empty name.
  data.groupConfig.Add(12, test::Group(5, "c_wood_"));
  Load(data);
  struct Case {
    RT type;
    int mergeId;
    const char* icon;
  } cases[] = {{RT::Star, 0, "c_build_1"},
               {RT::Diamond, 0, "s_showdiamond"},
               {RT::Heart, 0, "s_showenergy"},
               {RT::Exp, 0, "s_showexp"},
               {RT::Coin, 0, "s_showcoin"},
               {RT::RacePoint, 0, "c_racepoint"},
               {RT::BP, 0, ""},
               {RT::MergeItem, 1203, "c_wood_3"},
               {RT::MergeItem, 4401, ""}};
  for (const auto& c : cases) EXPECT_EQ(Reward(c.type, 1, c.mergeId)->GetRewardIcon(), c.icon);
  EXPECT_EQ(Reward(RT::Coin, 25)->GetCountStr(), "x25");
}

// A box id of 1 or more wins over the contents and hides the count, since one number cannot stand
// for a mixed bundle. Otherwise the first reward speaks for the bundle, here Diamond with x30, and
// an empty bundle gives empty strings.
TEST_F(MergeRewardTest, ABundleShowsItsBoxOrItsFirstReward) {
  MergeRewards bundle;
  bundle.mergeRewards = {Reward(RT::Diamond, 30), Reward(RT::Coin, 5)};
  bundle.iconId = 3;
  EXPECT_EQ(bundle.GetIconStr(), "c_gift_3");
  EXPECT_EQ(bundle.GetCountStr(), "");
  bundle.iconId = 0;
  EXPECT_EQ(bundle.GetIconStr(), "s_showdiamond");
  EXPECT_EQ(bundle.GetCountStr(), "x30");
  bundle.iconId = -1;  // below 1: no box either
  EXPECT_EQ(bundle.GetIconStr(), "s_showdiamond");
  MergeRewards empty;
  EXPECT_EQ(empty.GetIconStr(), "");
  EXPECT_EQ(empty.GetCountStr(), "");
}

TEST_F(MergeRewardTest, EqualityCountsProductsButDoesNotReadThem) {
  auto a = Reward(RT::MergeItem, 2, 1203);
  auto b = Reward(RT::MergeItem, 2, 1203);
  a->products = {Product(101, 1)};
  b->products = {Product(402, 7)};
  // Both lists hold one entry, so they compare equal although the entries differ (101 x1 against
  // 402 x7). Adding a second entry to one side makes the sizes 2 and 1, and equality ends.
  EXPECT_TRUE(a->IsEquals(b.get()));
  b->products.push_back(Product(101, 1));
  EXPECT_FALSE(a->IsEquals(b.get()));
  EXPECT_FALSE(a->IsEquals(nullptr));
  EXPECT_FALSE(Reward(RT::MergeItem, 2, 1203)->IsEquals(Reward(RT::MergeItem, 2, 1204).get()));
  // Outside item rewards the merge id is not compared.
  EXPECT_TRUE(Reward(RT::Coin, 2, 1)->IsEquals(Reward(RT::Coin, 2, 9).get()));

  // IsSame asks whether two rewards are of the same kind: 10 and 500 coins are the same but not
  // equal. For item rewards the merge id still has to match.
  auto ten = Reward(RT::Coin, 10), five_hundred = Reward(RT::Coin, 500);
  EXPECT_TRUE(ten->IsSame(five_hundred.get()));
  EXPECT_FALSE(ten->IsEquals(five_hundred.get()));
  EXPECT_FALSE(ten->IsSame(Reward(RT::Diamond, 10).get()));
  EXPECT_FALSE(Reward(RT::MergeItem, 1, 1203)->IsSame(Reward(RT::MergeItem, 1, 1204).get()));
  EXPECT_FALSE(ten->IsSame(nullptr));
}

TEST_F(MergeRewardTest, CopySharesTheProductEntries) {
  auto src = Reward(RT::MergeItem, 3, 1500);
  src->fixedOrder = true;
  src->products = {Product(101, 2), Product(102, 1)};
  auto copy = src->Copy();
  EXPECT_NE(copy.get(), src.get());
  EXPECT_TRUE(copy->IsEquals(src.get()));
  ASSERT_EQ(copy->products.size(), 2u);
  // Compares addresses, not values: copy and source point at the same Product, so a change made
  // through one is seen through the other.
  EXPECT_EQ(copy->products[0].get(), src->products[0].get());
  copy->products.push_back(Product(103, 1));  // the list itself is the copy's own
  EXPECT_EQ(src->products.size(), 2u);
}

// The copy constructor shares the reward and collect objects and resets type to None, so code that
// copies a task has to set the type again if it needs it.
TEST_F(MergeRewardTest, TaskCopyKeepsContentsAndClearsTheType) {
  MergeTask::TaskItem task;
  task.id = 77;
  task.type = MergeTask::TaskType::Elite;
  task.rewards = {Reward(RT::Coin, 10)};
  auto need = std::make_shared<MergeTask::CollectItem>();
  need->mergeId = 103;
  need->count = 2;
  task.collects = {need};
  MergeTask::TaskItem copy(task);
  EXPECT_EQ(copy.id, 77);
  EXPECT_EQ(copy.type, MergeTask::TaskType::None);
  ASSERT_EQ(copy.rewards.size(), 1u);
  EXPECT_EQ(copy.rewards[0].get(), task.rewards[0].get());
  ASSERT_EQ(copy.collects.size(), 1u);
  EXPECT_EQ(copy.collects[0].get(), need.get());
  EXPECT_TRUE(copy.collects[0]->IsEquals(need.get()));
}

TEST_F(MergeRewardTest, AcceptHandsEachRewardOnThenTheBox) {
  RecordingPipeline pipeline;
  // The seam is handed the address of a local object, so pipeline has to stay alive for as long as
  // rewards are accepted here.
  Seam<IGameRewardManager>::Replace(&pipeline);
  MergeRewards bundle;
  bundle.mergeRewards = {Reward(RT::Coin, 10), Reward(RT::BP, 4), Reward(RT::MergeItem, 2, 1203)};
  bundle.iconId = 2;
  bundle.Accept("Mail");
  // Coin is 5, BP is 6 and MergeItem is 4 in the enum. The box id comes after the three appends,
  // so the pipeline already holds the rewards when it learns of the box.
  EXPECT_EQ(pipeline.calls,
            (std::vector<std::string>{"append 5 10 Mail", "append 6 4 Mail", "append 4 2 Mail", "box 2"}));
  pipeline.calls.clear();
  Reward(RT::Star, 1)->Accept("Task_Main1");
  EXPECT_EQ(pipeline.calls, (std::vector<std::string>{"append 0 1 Task_Main1"}));
}

// Installs no recorder and so depends on the seam being empty when it starts. Accept must get
// through this without a crash and leave one error in the log.
TEST_F(MergeRewardTest, AcceptWithoutAPipelineLogsAndCreditsNothing) {
  Reward(RT::Coin, 10)->Accept("Mail");
  EXPECT_EQ(Count(engine::LogLevel::Error, "No reward pipeline"), 1);
}

TEST_F(MergeRewardTest, TaskRecordsKeepTheirFieldsInOrder) {
  // Written exactly as the serializer writes it, with all keys present and in field order, because
  // the text is compared character for character after the round trip.
  const std::string text =
      R"({"taskItems":[{"id":5,"rewards":[{"type":5,"count":20,"mergeId":0,"fixedOrder":false,"products":[]}],)"
      R"("collects":[{"mergeId":101,"count":1},{"mergeId":102,"count":1},{"mergeId":103,"count":1},)"
      R"({"mergeId":104,"count":1},{"mergeId":105,"count":1},{"mergeId":106,"count":2}],"type":2}],)"
      R"("taskChapters":[{"chapterId":1,"groups":[{"groupId":10,"preGroups":[9],"tasks":[5]}]}],)"
      R"("infiniteTaskGroupsNew":[],"eliteTaskGroups":[],"spContainerTaskGroups":[]})";
  auto task = KsJson::FromEngineJson<MergeTask>(text);
  ASSERT_TRUE(task);
  ASSERT_EQ(task->taskItems.size(), 1u);
  EXPECT_EQ(task->taskItems[0]->collects.size(), 6u);  // side tasks carry up to six
  EXPECT_EQ(task->taskItems[0]->type, MergeTask::TaskType::Sub);
  EXPECT_EQ(task->taskChapters[0]->groups[0]->preGroups, std::vector<int32_t>{9});
  EXPECT_EQ(KsJson::ToEngineJson(*task), text);

  MergeTask::UserTaskData progress;
  EXPECT_EQ(KsJson::ToEngineJson(progress), R"({"chapterId":0,"groups":[],"finishGroups":[]})");
}

}  // namespace
}  // namespace lk
