#include "board/merge_task_manager.h"
#include "framework/db.h"
#include "progression/chains/chain_seams.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/store/container_store_manager.h"
#include "progression_fixture.h"
#include "shell/shell_seams.h"

namespace lk::test {
namespace {

using State = NewChainManager::UserChainState;

struct LossNeighbours : IShellAnalytics, IChainEventAnalytics {
  std::vector<std::string> calls;
  void GALogEvent(std::string_view n) override { calls.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, int32_t) override { calls.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, float) override { calls.push_back("GA " + std::string(n)); }
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view n, const std::vector<Parameter>& p) override {
    calls.push_back("App " + std::string(n) + " " + std::to_string(p.size()));
  }
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
  void Track_disuse_tree(int32_t, std::string_view, std::string_view) override {}
  void Track_container_lost(int32_t g, int32_t p, int32_t h, int32_t n) override {
    calls.push_back("container_lost " + std::to_string(g) + " " + std::to_string(p) + " " + std::to_string(h) + " " +
                    std::to_string(n));
  }
};

// Group 3's generator (top level 4) whose chain starts at level 1 with one level reward, so a
// player above level 1 has used the rewards up and is owed one top generator (16).
class RecoveryTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    Seam<IShellAnalytics>::Replace(&n);
    Seam<IChainEventAnalytics>::Replace(&n);
    coordinator = std::make_unique<MergeTaskManager>([](std::string_view) {
      return std::optional<std::string>(
          R"({"taskItems":[],"taskChapters":[],"infiniteTaskGroupsNew":[],"eliteTaskGroups":[],"spContainerTaskGroups":[]})");
    });
    auto& s = *ChainSettingData::Instance;
    s.isNewRule = true;
    s.chainTree[0].startDisuseLevel = 1;
    s.levelRewards = {ChainSettingData::ContainerLevelReward{}};
    NewChainManager::ChainSettingText = [] { return std::optional<std::string>(); };
    LocalUser::Current->MergeLevel = 5;
    LocalUser::Current->SetFinishMainChapter(true);
    chains = std::make_unique<NewChainManager>();
    Chain(1);
    NewChainManager::recoveryRan = false;
  }
  void TearDown() override {
    store.reset();
    ContainerStoreManager::Instance = nullptr;
    chains.reset();
    NewChainManager::Instance = nullptr;
    NewChainManager::ChainSettingText = nullptr;
    NewChainManager::recoveryRan = false;
    coordinator.reset();
    Seam<IShellAnalytics>::Replace(nullptr);
    Seam<IChainEventAnalytics>::Replace(nullptr);
    ProgressionTest::TearDown();
  }
  void Chain(int32_t startLevel) {
    NewChainManager::UserChain c;
    c.groupId = 3;
    c.state = State::Active;
    c.startLevel = startLevel;
    chains->userData.userChains = {c};
  }
  // The pending rewards in the order they were handed out (the board queues each new one first).
  std::vector<int32_t> Given() const {
    std::vector<int32_t> ids;
    for (const auto& r : logic->userMergeData->rewardItems) ids.insert(ids.begin(), r->mergeId);
    return ids;
  }
  void Run() {
    NewChainManager::recoveryRan = false;
    logic->userMergeData->rewardItems.clear();
    chains->TryRecoveryContainers();
  }

  LossNeighbours n;
  std::unique_ptr<MergeTaskManager> coordinator;
  std::unique_ptr<NewChainManager> chains;
  std::unique_ptr<ContainerStoreManager> store;
};

TEST_F(RecoveryTest, TheShortfallComesBackInPowersOfTwoLargestFirst) {
  struct Case {
    std::vector<std::pair<int32_t, bool>> held;  // merge id, in the bag
    std::vector<int32_t> given;
  } cases[] = {
      {{{303, false}, {302, true}}, {302}},  // 16 - 12 = 4
      {{{301, false}}, {303, 302, 301}},     // 14
      {{{302, false}}, {303, 302}},          // 12
      {{}, {304}},                           // 16
      {{{304, false}}, {}},                  // nothing lost
  };
  for (const Case& c : cases) {
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        logic->userMergeData->mergeItems(x, y) = logic->userMergeData->bagItems(x, y) = nullptr;
    int y = 0;
    for (auto [id, bag] : c.held) Put(1, y++, Item(id), bag);
    Run();
    EXPECT_EQ(Given(), c.given);
  }
}

TEST_F(RecoveryTest, ALossIsLoggedAndReportedOnce) {
  Put(0, 0, Item(303));
  Put(0, 0, Item(302), true);
  Run();
  EXPECT_EQ(Count(engine::LogLevel::Error, "分组3等级：5容器丢失"), 1);
  EXPECT_NE(std::find(n.calls.begin(), n.calls.end(), "GA ContainerLost:3"), n.calls.end());
  EXPECT_NE(std::find(n.calls.begin(), n.calls.end(), "App ContainerLost:3 0"), n.calls.end());
  EXPECT_NE(std::find(n.calls.begin(), n.calls.end(), "container_lost 3 5 12 16"), n.calls.end());
  // Once per process: a second pass gives nothing more.
  logic->userMergeData->rewardItems.clear();
  chains->TryRecoveryContainers();
  EXPECT_TRUE(Given().empty());
}

TEST_F(RecoveryTest, PiecesInProductsPendingRewardsAndBasketsCountAsHeld) {
  auto gift = Item(101);
  gift->products = {303};
  Put(0, 0, gift);
  auto pending = std::make_shared<UserMergeData::RewardItem>();
  pending->mergeId = 302;
  logic->userMergeData->rewardItems.push_back(pending);
  auto basket = std::make_shared<UserMergeData::ContainerBag>();
  basket->bagGroupId = 3;
  basket->mergeItemList.push_back(Item(302));
  logic->userMergeData->containerBag.push_back(basket);
  NewChainManager::recoveryRan = false;
  chains->TryRecoveryContainers();
  // 8 + 4 + 4 = 16: nothing was lost, and nothing was added to the one pending reward.
  ASSERT_EQ(Given(), (std::vector<int32_t>{302}));
}

TEST_F(RecoveryTest, ChainsNotYetDueOrStoredAreNotExamined) {
  // The chain starts above the player.
  ChainSettingData::Instance->chainTree[0].startDisuseLevel = 6;
  Run();
  EXPECT_TRUE(Given().empty());
  // A record made at 12 for a chain starting at 10: not at 12, from 13 on.
  ChainSettingData::Instance->chainTree[0].startDisuseLevel = 10;
  Chain(12);
  LocalUser::Current->MergeLevel = 12;
  Run();
  EXPECT_TRUE(Given().empty());
  LocalUser::Current->MergeLevel = 13;
  Run();
  EXPECT_EQ(Given(), (std::vector<int32_t>{304}));
  // A generator kept in the store: nothing, whatever else is missing.
  SetSwitch(&ModuleSwitch::ContainerStore, true);
  store = std::make_unique<ContainerStoreManager>();
  store->SetItemState(3, ContainerStoreManager::ItemState::InStore);
  store->SetInStoreItem(3, *Item(304));
  Run();
  EXPECT_TRUE(Given().empty());
}

TEST_F(RecoveryTest, UnusedLevelRewardsAndTheStartingBoardMakeTheNeed) {
  // Three level rewards, the player at level 2 of a chain starting at 1: L = 1 < 3, so the need is
  // the starting board's pieces plus rewards 0 and 1 (with no level table).
  ChainSettingData::ContainerLevelReward one;
  one.rewards = {{1, 1}};  // a level-1 piece: 2
  ChainSettingData::ContainerLevelReward two;
  two.rewards = {{2, 1}};  // 4
  ChainSettingData::Instance->levelRewards = {one, two, two};
  UserMergeData start;
  start.mergeItems(3, 3) = Item(301);  // 2
  areaText = start.ToJson();
  LocalUser::Current->MergeLevel = 2;
  Run();
  EXPECT_EQ(NewChainManager::RecoveryNeed(3, 2, 1), 8);
  EXPECT_EQ(Given(), (std::vector<int32_t>{303}));
}

}  // namespace
}  // namespace lk::test
