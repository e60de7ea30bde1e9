// The merge level window from its shipped template, opened by the currency panel's level button:
// the experience bar and text, the level, the next level-up's rewards (at most three slots), the
// container store's slot and its two close buttons.
#include "hud_fixture.h"

#include "board/config/merge_level.h"
#include "board/merge_level_manager.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "hud/ui_merge_level.h"
#include "progression/chains/chain_seams.h"

namespace hudtest {
namespace {

using RT = lk::MergeReward::RewardType;

// Fills the container store seam for the level window. The three actions do nothing; the group
// number is the one answer a test could vary.
class ContainerStore : public lk::IChainContainerStore {
 public:
  // At -1 there is no retired group, and the window is expected to keep its container slot hidden.
  int32_t group = -1;
  void CheckDisuseItem(const std::vector<int32_t>&) override {}
  void TryUnlockStoreGrid() override {}
  void SetItemState(int32_t, ItemState) override {}
  int32_t GetDisusedGroup() override { return group; }
};

std::shared_ptr<lk::MergeReward> Reward(RT type, int32_t count) {
  auto r = std::make_shared<lk::MergeReward>();
  r->type = type;
  r->count = count;
  return r;
}

class MergeLevelTest : public HudWindowTest {
 protected:
  void SetUp() override {
    HudWindowTest::SetUp();
    lk::MergeLevel table;
    auto row = [&](int32_t exp, lk::MergeRewardList rewards) {
      auto c = std::make_shared<lk::MergeLevel::LevelConfig>();
      c->exp = exp;
      c->rewards = std::move(rewards);
      table.levelConfigs.push_back(c);
    };
    // Rows are read by level, the first row being level 1. Level 1 has four rewards, one more than
    // the window has slots, and level 2 has none, so both ends of the slot filling are covered.
    row(120, {Reward(RT::Coin, 50), Reward(RT::Diamond, 5), Reward(RT::Heart, 10), Reward(RT::Star, 1)});
    row(200, {});
    row(300, {Reward(RT::Coin, 80)});
    row(400, {Reward(RT::Coin, 90)});
    // The lookup answers nullopt for every name, so the manager gets nothing from it and the table
    // set next is what the tests see.
    levels = std::make_unique<lk::MergeLevelManager>([](std::string_view) { return std::nullopt; });
    levels->SetTable(table);
    // The manager is registered as a raw pointer while the fixture keeps ownership, so it has to
    // stay alive until TearDown unregisters it.
    lk::MergeLevelManager::SetInstance(levels.get());
    lk::Seam<lk::IChainContainerStore>::Replace(&containerStore);
  }
  void TearDown() override {
    // Unregistered before it is destroyed, so that Instance() never points at a freed manager
    // while the base fixture tears down its windows.
    lk::MergeLevelManager::SetInstance(nullptr);
    levels.reset();
    HudWindowTest::TearDown();
  }
  // Goes through the panel's real button rather than the window manager, so the button's wiring is
  // tested too. Set the user's level and experience before calling it.
  lk::UIMergeLevel* OpenFromPanel() {
    Tap(Panel(), "ButtonLevel");
    auto* w = mgr->Get<lk::UIMergeLevel>();
    Settle(w);
    return w;
  }
  static std::string Txt(engine::Text* t) { return t ? t->text() : "<none>"; }
  // A null transform counts as hidden.
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }

  std::unique_ptr<lk::MergeLevelManager> levels;
  ContainerStore containerStore;
};

TEST_F(MergeLevelTest, TheLevelButtonOpensTheLevelWithItsExperienceAndAtMostThreeRewards) {
  struct Case {
    int32_t level, exp;
    const char* text;
    float fill;
    std::vector<std::string> counts;  // the shown slots' count texts
  };
  // At level 1, 35 of 120 fills both bars to about 0.29, and the fourth reward, one star, gets no
  // slot. At level 2 the empty reward list hides all three slots.
  const Case cases[] = {
      {1, 35, "35/120", 35.0f / 120, {"x50", "x5", "x10"}},
      {2, 0, "0/200", 0.0f, {}},
      {3, 299, "299/300", 299.0f / 300, {"x80"}},
  };
  for (const Case& c : cases) {
    User().MergeLevel = c.level;
    User().MergeExp = c.exp;
    auto* w = OpenFromPanel();
    ASSERT_TRUE(w->Activite()) << c.level;
    EXPECT_EQ(Txt(w->textExp), c.text);
    EXPECT_EQ(Txt(w->textLevel), std::to_string(c.level));
    EXPECT_EQ(Txt(w->title), "UIMergeLevel_Title") << "the key stands for its text without a language";
    EXPECT_FLOAT_EQ(w->imageExp->fillAmount(), c.fill);
    EXPECT_FLOAT_EQ(w->imageExpProgress->fillAmount(), c.fill);
    EXPECT_FALSE(On(w->expTipBoard));
    for (size_t i = 0; i < 3; ++i) {
      const bool shown = i < c.counts.size();
      EXPECT_EQ(On(w->rewardItems[i].transform), shown) << c.level << " slot " << i;
      if (shown) EXPECT_EQ(Txt(w->rewardItems[i].count), c.counts[i]);
    }
    EXPECT_FALSE(On(w->m_containerStoreItem)) << "no retired store group";
    // Level 2 closes by the mask and the other levels by the close button, so the loop covers both
    // ways out.
    Tap(w, c.level == 2 ? "ButtonMask" : "Panel/ButtonClose");
    Settle(w);
    EXPECT_FALSE(w->Activite()) << c.level;
  }
  // The manager still returns all four rewards: the limit of three belongs to the window, not to
  // the table.
  const auto& level1 = lk::MergeLevelManager::Instance()->GetLevelReward(1, false);
  ASSERT_EQ(level1.size(), 4u);
  EXPECT_EQ(lk::MergeReward(*level1[0]).GetRewardIcon(), "s_showcoin");
}

TEST_F(MergeLevelTest, TheSlotIconsAreTheRewardIconsAndACloseRunsTheCollectCallbackOnce) {
  User().MergeLevel = 1;
  auto* w = OpenFromPanel();
  ASSERT_NE(w->rewardItems[1].imageIcon, nullptr);
  ASSERT_NE(w->rewardItems[1].imageIcon->sprite, nullptr);
  EXPECT_EQ(w->rewardItems[1].imageIcon->sprite->name, "s_showdiamond");
  int calls = 0;
  w->m_onCollectEnd = [&calls] { ++calls; };
  Tap(w, "ButtonMask");
  Settle(w);
  // The callback is not set again for this second opening. The count staying at 1 shows that the
  // window drops the callback once it has run.
  auto* again = OpenFromPanel();
  Tap(again, "ButtonMask");
  Settle(again);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace hudtest
