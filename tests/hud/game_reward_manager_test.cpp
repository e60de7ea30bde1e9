// The reward pipeline: crediting at once with refresh off, the display totals, the chained popup
// options, the empty presentation and the reset.
#include "hud_fixture.h"

namespace hudtest {
namespace {

using RT = lk::MergeReward::RewardType;
using Mode = lk::UIWindowManager::WindowMode;

// The fixture adds what the pipeline needs to present rewards: a template for the popup window.
// Through the base fixture, the tests share the manager in rewards, the profile behind User(), the
// window manager in mgr and two logs, n.journal for calls and messages and errors for logged
// errors.
class RewardPipelineTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    AddTemplateJson("UINewItem", nlohmann::json{{"name", "UINewItem"},
                                                {"rect", nlohmann::json::object()},
                                                {"components", {{{"type", "FakeWindowAnimation"}, {"layerType", 1}}}}});
  }
  // Items have to go in as a whole MergeReward, because the form of Append that takes a type and a
  // count refuses MergeItem.
  static lk::MergeReward Item(int32_t id, int32_t count) {
    lk::MergeReward r;
    r.type = RT::MergeItem;
    r.mergeId = id;
    r.count = count;
    return r;
  }
};

// The profile and the display total are separate sums. The profile goes 5 + 100 + 50 = 155, while
// GetCoins() counts only what was appended, 150. The popup then shows that total as one cell
// instead of one cell per Append.
TEST_F(RewardPipelineTest, CoinsAddUpAtOnceWithoutMessagesAndShowOneCell) {
  User().Coins = 5;
  rewards->Append(RT::Coin, 100, "Task").Append(RT::Coin, 50, "Task");
  EXPECT_EQ(User().Coins, 155);
  EXPECT_EQ(rewards->GetCoins(), 150);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::HasSavedToLocal);
  EXPECT_FALSE(Journaled("Msg ON_COIN_ADD"));
  rewards->Show(Mode::Pop);
  auto* pop = mgr->Get<lk::UINewItem>();
  EXPECT_EQ(mgr->CurrentPop, pop);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::PlayAnimation);
  ASSERT_EQ(pop->Items().size(), 1u);
  EXPECT_EQ(pop->Items()[0].count, 150);
  EXPECT_EQ(pop->Items()[0].rewardType, RT::Coin);
}

// Each row appends one reward type and checks all three profile counters, so a reward credited to
// the wrong counter fails as well as one not credited.
TEST_F(RewardPipelineTest, EachTypeGoesToItsStoreWithRefreshOff) {
  struct Case {
    RT type;
    int32_t count;
    const char* journal;  // the store call, or empty when the profile takes it
    int32_t coins, diamonds, stars;
  };
  const Case cases[] = {
      {RT::Coin, 7, "", 7, 0, 0},
      {RT::Diamond, 3, "", 0, 3, 0},
      {RT::Star, 2, "", 0, 0, 2},
      {RT::Heart, 4, "AddHeart 4 Mail", 0, 0, 0},
      {RT::Exp, 9, "AddMergeExp 9 Mail", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The expected counters are absolute, so the profile and the journal start clean for each row,
    // and Finished() drops the pipeline's totals from the row before.
    User().ResetState();
    n.journal.clear();
    rewards->Finished();
    rewards->Append(c.type, c.count, "Mail");
    EXPECT_EQ(User().Coins, c.coins) << static_cast<int>(c.type);
    EXPECT_EQ(User().Diamond, c.diamonds) << static_cast<int>(c.type);
    EXPECT_EQ(User().Star, c.stars) << static_cast<int>(c.type);
    if (*c.journal) EXPECT_TRUE(Journaled(c.journal)) << c.journal;
    EXPECT_FALSE(Journaled("refresh"));
    EXPECT_FALSE(Journaled("Msg ")) << static_cast<int>(c.type);
  }
}

TEST_F(RewardPipelineTest, BlankSourceIsLoggedAndStillCredited) {
  for (const char* src : {"", "   ", "\t"}) {
    // Clearing the log on each pass makes every blank source produce its own error. The error does
    // not stop the credit, so three passes of 10 give 30 coins.
    errors.clear();
    rewards->Append(RT::Coin, 10, src);
    EXPECT_TRUE(Error("<GameRewardManager>") && Error("没有设置奖励来源!")) << "[" << src << "]";
  }
  EXPECT_EQ(User().Coins, 30);
}

// A refused or uncredited type must not move the flow. It stays None here, and after Finished()
// has left it at Success, a further RacePoint leaves it at Success too.
TEST_F(RewardPipelineTest, ValueFormRefusesItemsAndPointsAreNotCredited) {
  rewards->Append(RT::MergeItem, 2, "Shop");
  EXPECT_TRUE(Error("该方法仅支持值类型的奖励,请检查调用."));
  EXPECT_TRUE(rewards->GetMergeItems().empty());
  EXPECT_FALSE(Journaled("AddRewardItem"));
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::None);
  rewards->Append(RT::BP, 5, "Task").Append(RT::RacePoint, 5, "Task");
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::None);
  EXPECT_FALSE(rewards->HasReward());
  rewards->Append(RT::Coin, 1, "Task");
  rewards->Finished();
  rewards->Append(RT::RacePoint, 3, "Task");
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
}

// The count is expanded only in the display list, where 1203 appears three times. The board gets a
// single call that carries the count, so it must not be called once per id.
TEST_F(RewardPipelineTest, ItemOfCountThreeAddsItsIdThreeTimesAndCallsTheBoardOnce) {
  rewards->Append(Item(1203, 3), "Task");
  EXPECT_EQ(rewards->GetMergeItems(), (std::vector<int32_t>{1203, 1203, 1203}));
  EXPECT_EQ(Count("AddRewardItem 1203x3 Task"), 1);
  EXPECT_TRUE(rewards->HasReward());
}

TEST_F(RewardPipelineTest, HasRewardIgnoresStars) {
  rewards->Append(RT::Star, 5, "Room");
  EXPECT_FALSE(rewards->HasReward());
  rewards->Append(RT::Exp, 1, "Room");
  EXPECT_TRUE(rewards->HasReward());
}

// An empty Show is still a complete presentation: it logs, runs the callback once and resets the
// box id to -1, the title to Default and the callback to none.
TEST_F(RewardPipelineTest, EmptyShowLogsBothNamesRunsTheCallbackAndResets) {
  int called = 0;
  rewards->OnAllComplete([&] { ++called; }).BoxId(4).SetTitle(lk::UINewItem::ETitle::Reward);
  rewards->Show(Mode::Pop);
  EXPECT_TRUE(Error("Empty reward! CurrentPop Empty PopFrom Empty"));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
  EXPECT_EQ(rewards->CurrentBoxId(), -1);
  EXPECT_EQ(rewards->TitleId(), lk::UINewItem::ETitle::Default);
  EXPECT_FALSE(rewards->HasCallback());
}

// The mode decides what happens to the popup already open: PopSub leaves it current, Pop closes
// it. The log names the window that was current when Show was called.
TEST_F(RewardPipelineTest, EmptyShowInPopModeClosesTheCurrentPopupAndNamesIt) {
  auto* a = PopShown<wintest::WinA>();
  rewards->Show(Mode::PopSub);
  EXPECT_TRUE(Error("Empty reward! CurrentPop UIWinA PopFrom Empty"));
  EXPECT_EQ(mgr->CurrentPop, a);
  rewards->Show(Mode::Pop);
  EXPECT_NE(mgr->CurrentPop, a);
}

// Stars-only rewards were credited with refresh off and the empty presentation used to send
// nothing, leaving the panel's star counter at its old value.
TEST_F(RewardPipelineTest, StarsOnlyPresentationRefreshesTheStarCounterBeforeTheCallback) {
  // The callback writes to the same journal as the messages, which makes their order visible. The
  // size check guards the size() - 2 index below.
  rewards->OnAllComplete([&] { n.Rec("callback"); });
  rewards->Append(RT::Star, 3, "Room").Show(Mode::Pop);
  ASSERT_GE(n.journal.size(), 2u);
  EXPECT_EQ(n.journal[n.journal.size() - 2], "Msg ON_STAR_ADD");
  EXPECT_EQ(n.journal.back(), "callback");
  n.journal.clear();
  // The first Show cleared the star total, so this one has nothing to refresh.
  rewards->Show(Mode::Pop);  // nothing at all: no star refresh
  EXPECT_FALSE(Journaled("Msg ON_STAR_ADD"));
}

TEST_F(RewardPipelineTest, SecondCallbackBeforeResetThrowsAndTheFirstStays) {
  int first = 0;
  rewards->OnAllComplete([&] { ++first; });
  try {
    rewards->OnAllComplete([] {});
    FAIL() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "不要在OnAllComplete中继续调用OnAllComplete!");
  }
  // Running the stored callback also frees its slot, which is why registering another one no
  // longer throws afterwards.
  rewards->Show(Mode::Pop);
  EXPECT_EQ(first, 1);
  EXPECT_NO_THROW(rewards->OnAllComplete([] {}));
}

TEST_F(RewardPipelineTest, ResetKeepsBoxTypeAndDropsAnUnrunCallback) {
  int called = 0;
  // BoxId(0) does not overwrite the 5 set just before it.
  rewards->BoxId(5).BoxId(0).BoxType(1).NeedPlayFlyEffect(false).RefreshResources(false).OnAllComplete(
      [&] { ++called; });
  EXPECT_EQ(rewards->CurrentBoxId(), 5);
  // Finished() discards the callback without running it. It also restores the box id, fly effect
  // and refresh defaults and empties the totals, but the box type survives into the next
  // presentation.
  rewards->Append(RT::Coin, 1, "Task").Finished();
  EXPECT_EQ(called, 0);
  EXPECT_EQ(rewards->CurrentBoxId(), -1);
  EXPECT_EQ(rewards->CurrentBoxType(), 1);
  EXPECT_TRUE(rewards->NeedFlyEffect());
  EXPECT_TRUE(rewards->RefreshRes());
  EXPECT_EQ(rewards->GetCoins(), 0);
  const auto& items = rewards->GetMergeItems();
  rewards->Append(Item(501, 2), "Task").Finished();
  EXPECT_TRUE(items.empty());
}

// The checks run while both managers are alive: constructing the second must leave the static
// Instance and the seam on the first.
TEST_F(RewardPipelineTest, ASecondInstanceIsNotRegistered) {
  lk::GameRewardManager other;
  EXPECT_EQ(lk::GameRewardManager::Instance, rewards.get());
  EXPECT_EQ(lk::Seam<lk::IGameRewardManager>::Find(), rewards.get());
}

TEST_F(RewardPipelineTest, BoardRewardBundleReachesThePipelineThroughTheSeam) {
  lk::MergeRewards bundle;
  bundle.iconId = 3;
  auto coin = std::make_shared<lk::MergeReward>();
  coin->type = RT::Coin;
  coin->count = 20;
  bundle.mergeRewards.push_back(coin);
  // Accept() forwards each reward to whatever is behind the seam, and the bundle's iconId arrives
  // as the box id.
  bundle.Accept("Gift");
  EXPECT_EQ(rewards->GetCoins(), 20);
  EXPECT_EQ(rewards->CurrentBoxId(), 3);
}

// The idle animation is missing from the database: the wait counts as finished at once, so the
// pipeline does not stay in PlayAnimation (which would keep every HUD tap ignored).
TEST_F(RewardPipelineTest, IdleAnimationThatCannotPlayEndsThePresentationAtOnce) {
  int called = 0;
  engine::GameObject* obj = engine::Scene::Main().Create("RewardObj");
  rewards->OnAllComplete([&] { ++called; }).Append(RT::Coin, 5, "Ad").ShowByIdleAnim(obj);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
  EXPECT_TRUE(Error("RewardIdleAnim"));
  // Registering again works only because the first presentation released its callback. Nothing is
  // pending now, so this call takes the empty path, which also runs the callback and brings the
  // count to 2.
  rewards->OnAllComplete([&] { ++called; }).ShowByIdleAnim(obj);
  EXPECT_TRUE(Error("Empty reward!"));
  EXPECT_EQ(called, 2);
}

}  // namespace
}  // namespace hudtest
