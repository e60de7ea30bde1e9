// The old chain rule: one retirement at a time, started by the player's level, ended by the top
// generator, with its grants, popups and the store's view of retired chains.
#include "progression/chains/chain_manager.h"
#include "board/config/reward_pipeline.h"
#include "board/merge_task_manager.h"
#include "framework/db.h"
#include "progression/chains/chain_seams.h"
#include "progression_fixture.h"
#include "shell/shell_seams.h"

namespace lk::test {
namespace {

using State = ChainManager::DisuseState;
using ItemState = IChainContainerStore::ItemState;

// One object stands behind all five seams, so calls made through different interfaces land in a
// single list and a test can compare their order. Overrides with an empty body leave no entry, so
// a test that expects an empty list says nothing about them.
struct OldChainNeighbours : IChainEventAnalytics,
                            IChainContainerStore,
                            IShellAnalytics,
                            IGameRewardManager,
                            IDisuseChainPopups {
  std::vector<std::string> calls;
  std::map<int32_t, ItemState> states;
  void Track_disuse_tree(int32_t g, std::string_view s, std::string_view t) override {
    calls.push_back("disuse_tree " + std::to_string(g) + " " + std::string(s) + " " + std::string(t));
  }
  void CheckDisuseItem(const std::vector<int32_t>&) override {}
  void TryUnlockStoreGrid() override { calls.push_back("TryUnlockStoreGrid"); }
  void SetItemState(int32_t g, ItemState st) override {
    states[g] = st;
    calls.push_back("SetItemState " + std::to_string(g) + " " + std::to_string(int(st)));
  }
  // A group with no stored state reads as Using, so a test has to set a state before the manager
  // can see anything else.
  ItemState GetItemState(int32_t g) override {
    auto it = states.find(g);
    return it == states.end() ? ItemState::Using : it->second;
  }
  // The three overloads record the same text and drop the numeric value, so tests can check that
  // an event was sent but not the number sent with it.
  void GALogEvent(std::string_view n) override { calls.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, int32_t) override { calls.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, float) override { calls.push_back("GA " + std::string(n)); }
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view, const std::vector<Parameter>&) override {}
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
  IGameRewardManager& Append(const MergeReward& r, std::string_view source) override {
    calls.push_back("reward " + std::to_string(r.mergeId) + " x" + std::to_string(r.count) + " " + std::string(source));
    return *this;
  }
  IGameRewardManager& BoxId(int32_t) override { return *this; }
  void SetNewChainIcons(int32_t og, int32_t ol, int32_t ng, int32_t nl) override {
    calls.push_back("NewChain " + std::to_string(og) + ":" + std::to_string(ol) + " -> " + std::to_string(ng) + ":" +
                    std::to_string(nl));
  }
  void PopMaxContainer(int32_t g, int32_t l) override {
    calls.push_back("MaxContainer " + std::to_string(g) + ":" + std::to_string(l));
  }
  // rfind with position 0 can match at the very start only, which makes this a starts-with test.
  // "GA StartDisuse:3" would count both the Normal and the Immediately entry, so a test that means
  // one of them must spell out the ending.
  int Count(std::string_view prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

class ChainManagerTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    Seam<IChainEventAnalytics>::Replace(&n);
    Seam<IChainContainerStore>::Replace(&n);
    Seam<IShellAnalytics>::Replace(&n);
    Seam<IGameRewardManager>::Replace(&n);
    Seam<IDisuseChainPopups>::Replace(&n);
    ChainSettingData::Instance->isNewRule = false;
    // Generator group 3 (top level 4) covers group 4 and is followed by group 12.
    ChainSettingData::Instance->chainTree = {Tree(3, 20, 24, 12, {4})};
    // One below the tree's start level: CheckDisuse(true) judges the level being reached, 20, and
    // starts the tree.
    LocalUser::Current->MergeLevel = 19;
  }
  // The manager is destroyed before the base fixture is torn down, and Instance is cleared so that
  // no later test finds a pointer to a destroyed manager.
  void TearDown() override {
    chains.reset();
    ChainManager::Instance = nullptr;
    ProgressionTest::TearDown();
  }
  // Start, finish and next are plain integers of one type, so swapped arguments still compile.
  // Fields not listed here, such as the difficulty scores, keep their defaults.
  static ChainSettingData::ChainTree Tree(int32_t g, int32_t start, int32_t finish, int32_t next,
                                          std::vector<int32_t> cover) {
    ChainSettingData::ChainTree t;
    t.containerGroupId = g;
    t.startDisuseLevel = start;
    t.finishDisuseLevel = finish;
    t.nextGroupId = next;
    t.coverGroupId = std::move(cover);
    return t;
  }
  // Not called from SetUp, because construction already reads the saved record and a test may need
  // to prepare it first. make_unique builds the new manager before the old one is released, so a
  // test that wants a second fresh one must reset chains beforehand.
  ChainManager& Make() {
    chains = std::make_unique<ChainManager>();
    return *chains;
  }

  // Declared before scope and chains, therefore destroyed after them: the seams are given its bare
  // address, which must stay valid while either is still around.
  OldChainNeighbours n;
  SeamScope scope;
  std::unique_ptr<ChainManager> chains;
};

TEST_F(ChainManagerTest, NewRecordHoldsTheStartingChainsAndIsWrittenOnTheNextFrame) {
  Make();
  EXPECT_EQ(chains->userData.chains, (std::vector<int32_t>{0, 3, 6, 9, 15, 17}));
  EXPECT_EQ(chains->userData.curTaskIndex, 0);
  EXPECT_EQ(chains->GetCurrentState(), State::None);
  EXPECT_TRUE(chains->userData.disusedContainer.empty());
  chains->CheckDisuse(true);  // 19 -> 20 starts the tree
  // CheckDisuse changes the record in memory and leaves the saving to OnUpdate, so the key does
  // not exist yet.
  EXPECT_FALSE(DB::HasKey(ChainManager::DATA_STRING));
  chains->OnUpdate();
  EXPECT_EQ(DB::GetString(ChainManager::DATA_STRING),
            R"({"chains":[0,3,6,9,15,17],"curTaskIndex":0,"disusingContainerGroup":3,"finishDisuseLevel":24,)"
            R"("disuseState":1,"disusedContainer":[]})");
  // A second manager neither registers nor loads.
  ChainManager second;
  EXPECT_EQ(ChainManager::Instance, chains.get());
}

struct StartCase {
  const char* what;
  int32_t start, finish, next;
  bool levelUp;
  // The level before the level-up. With levelUp set, 19 is judged as 20; at map start the level is
  // taken as it stands, so 20 is needed for the same result.
  int32_t level;
  State state;
  int32_t finishLevel;
};

TEST_F(ChainManagerTest, RetirementStartsByTheLevelReached) {
  // A normal start keeps the configured finish level, 24. When the level reached, 20, is already
  // the finish level, the start is Fast and the finish moves to 22. Where nothing starts, it stays
  // 0.
  const StartCase cases[] = {
      {"level-up 19 -> 20 before the finish level", 20, 24, 6, true, 19, State::Normal, 24},
      {"level-up 19 -> 20 at the finish level", 20, 20, 6, true, 19, State::Fast, 22},
      {"map start at level 20 at the finish level", 20, 20, 6, false, 20, State::Fast, 22},
      {"level not reached", 20, 24, 6, true, 18, State::None, 0},
      {"no successor", 20, 24, -1, true, 19, State::None, 0},
      {"start level 0", 0, 24, 6, true, 19, State::None, 0},
      {"finish level 0", 20, 0, 6, true, 19, State::None, 0},
  };
  for (const auto& c : cases) {
    chains.reset();
    // A record left by the previous case would be loaded by the next manager and could bring a
    // running retirement with it.
    DB::DeleteKey(ChainManager::DATA_STRING);
    ChainSettingData::Instance->chainTree = {Tree(3, c.start, c.finish, c.next, {})};
    LocalUser::Current->MergeLevel = c.level;
    Make();
    chains->CheckDisuse(c.levelUp);
    EXPECT_EQ(chains->GetCurrentState(), c.state) << c.what;
    EXPECT_EQ(chains->GetFinishLevel(), c.finishLevel) << c.what;
  }
}

TEST_F(ChainManagerTest, SuccessorNotYetOpenNeverStartsARetirement) {
  ChainSettingData::ChainDate date;
  // The date belongs to the successor, group 12, not to the retiring group 3. It has to lie ahead
  // of the clock the manager reads, or the tree would start at level 20 as usual.
  date.groupId = 12;
  date.year = 2030;
  date.month = 1;
  date.day = 1;
  ChainSettingData::Instance->chainsOpenDate.push_back(date);
  Make();
  chains->CheckDisuse(true);
  EXPECT_EQ(chains->GetCurrentState(), State::None);
  EXPECT_EQ(n.Count("GA"), 0);
}

TEST_F(ChainManagerTest, OneRetirementAtATimeAndALevelUpNeverEndsOne) {
  // Both trees are due at level 20, since the second starts at 10. The first in the list wins and
  // the other has to wait.
  ChainSettingData::Instance->chainTree = {Tree(3, 20, 24, 6, {}), Tree(9, 10, 12, 15, {})};
  Make();
  chains->CheckDisuse(true);
  EXPECT_EQ(chains->GetCurrentDisuseGroup(), 3);
  EXPECT_EQ(n.calls, (std::vector<std::string>{"GA StartDisuse:3:Normal", "disuse_tree 3 Start Normal"}));
  Merged(3, 4);  // the top generator exists now
  chains->CheckDisuse(true);
  EXPECT_EQ(chains->GetCurrentState(), State::Normal);
  EXPECT_EQ(chains->GetCurrentDisuseGroup(), 3);
  // The map start finishes it, and only the next check starts the waiting tree.
  chains->CheckDisuse(false);
  EXPECT_EQ(chains->GetCurrentState(), State::None);
  // Finishing at map start sends a second start event with its own ending, besides the Normal one
  // sent when the retirement began.
  EXPECT_EQ(n.Count("GA StartDisuse:3:Immediately"), 1);
  EXPECT_EQ(n.Count("GA FinishDisuse:3"), 1);
  chains->CheckDisuse(false);
  EXPECT_EQ(chains->GetCurrentDisuseGroup(), 9);
}

TEST_F(ChainManagerTest, EndDisuseChainAnswersOnlyForTheRetiringGroupAtItsTopLevel) {
  Make();
  chains->CheckDisuse(true);
  n.calls.clear();
  EXPECT_FALSE(chains->EndDisuseChain(9, 4));  // another group
  EXPECT_FALSE(chains->EndDisuseChain(3, 3));  // below the top level
  EXPECT_TRUE(n.calls.empty());
  EXPECT_EQ(chains->GetCurrentState(), State::Normal);
  EXPECT_FALSE(chains->WaittingPopDisuseChain());

  ASSERT_TRUE(chains->EndDisuseChain(3, 4));
  // The whole list is compared, so the order counts too: popup, grants, analytics, then the store.
  // Merge ids are group times 100 plus level, so 1203 is the level 3 piece of group 12 that the
  // popup shows.
  EXPECT_EQ(n.calls,
            (std::vector<std::string>{"NewChain 3:4 -> 12:3", "reward 1203 x1 NewChain", "reward 5400 x1 NewChain",
                                      "GA FinishDisuse:3", "disuse_tree 3 Finish ", "SetItemState 3 1"}));
  EXPECT_TRUE(chains->WaittingPopDisuseChain());
  EXPECT_EQ(chains->GetCurrentState(), State::None);
  // Group 3 leaves its place and its successor 12 is appended at the end, so the list is not
  // sorted.
  EXPECT_EQ(chains->userData.chains, (std::vector<int32_t>{0, 6, 9, 15, 17, 12}));
  EXPECT_EQ(chains->userData.disusedContainer, (std::vector<int32_t>{3}));
  EXPECT_FALSE(chains->EndDisuseChain(3, 4));  // granted once

  n.calls.clear();
  // The grants were made when the chain ended; this later call shows the popup for the retired
  // generator and clears the waiting flag.
  chains->OnEndDisuseChain();
  EXPECT_EQ(n.calls, (std::vector<std::string>{"MaxContainer 3:4"}));
  EXPECT_FALSE(chains->WaittingPopDisuseChain());
}

TEST_F(ChainManagerTest, DifficultyScoreFollowsTheHighestLevelSeen) {
  ChainSettingData::Instance->chainTree[0].difficultScore = {1.0f, 0.8f, 0.6f};
  Make();
  Merged(4, 5);  // group 4 is covered by tree 3
  EXPECT_FLOAT_EQ(chains->GetDifficultScore(4), 0.6f);
  EXPECT_FLOAT_EQ(chains->GetDifficultScore(3), 1.0f);   // nothing of the generator seen
  EXPECT_FLOAT_EQ(chains->GetDifficultScore(12), 1.0f);  // no tree
  // The scores are looked up at each call, so emptying the list changes the same manager's answer
  // from 0.6 to the neutral 1.0.
  ChainSettingData::Instance->chainTree[0].difficultScore.clear();
  EXPECT_FLOAT_EQ(chains->GetDifficultScore(4), 1.0f);
}

TEST_F(ChainManagerTest, RealRetirementWaitsForTheStoreGridToOpen) {
  Make();
  chains->CheckDisuse(true);
  ASSERT_TRUE(chains->EndDisuseChain(3, 4));
  MergeTask::TaskItem task;
  auto need = std::make_shared<MergeTask::CollectItem>();
  need->mergeId = 402;  // covered group 4
  need->count = 1;
  task.collects.push_back(need);
  // Group 4 counts as disused through the tree that covers it, although the record lists just the
  // generator's group, 3.
  EXPECT_TRUE(chains->IsDisusedItem(4));
  EXPECT_TRUE(chains->IsDisuseTask(task));
  EXPECT_FALSE(chains->IsRealDisusedItem(3));
  EXPECT_FALSE(chains->IsRealDisuseTask(task));
  // The state is set under group 3, yet it also changes the answer for a task that asks for group
  // 4: a covered group follows its generator's store state.
  n.states[3] = ItemState::Unlock;
  EXPECT_TRUE(chains->IsRealDisusedItem(3));
  EXPECT_TRUE(chains->IsRealDisuseTask(task));
}

TEST_F(ChainManagerTest, UnreadableRecordIsKeptAsideAndANewOneStarts) {
  // Must be stored before Make, because the constructor does the reading. The broken text is then
  // kept unchanged under its own key, while the manager carries on with the starting chains.
  DB::SetString(ChainManager::DATA_STRING, "{not json");
  Make();
  EXPECT_EQ(DB::GetString(ChainManager::kCorruptKey), "{not json");
  EXPECT_EQ(chains->userData.chains, (std::vector<int32_t>{0, 3, 6, 9, 15, 17}));
  EXPECT_EQ(chains->GetCurrentState(), State::None);
}

}  // namespace
}  // namespace lk::test
