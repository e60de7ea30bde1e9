// The sub-game windows over hand-made parts: the board panel's requirement ticks, the reward
// rows of the win and settlement popups, the settlement's single credit and the daily guides.
#include "side_board_fixture.h"

#include "board_screen/windows/ui_level_up.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "framework/db.h"
#include "side_boards/sub_game_windows.h"

namespace sbtest {
namespace {

using lk::DB;
using lk::sideboards::UISubGamePanel;

// Builds the panel slots and popup rows as bare scene objects, so the windows run without their
// prefabs. A test fills the fixture's cells with Put, opens a board over them with Open, binds the
// hand-made parts to a window and calls its refresh or show method. What shows is then read back
// as a string of x and dot, one character per part. The settlement and guide tests need no parts
// and check the stored keys and the credits instead.
class SubGameWindows : public SideBoardTest {
 protected:
  void TearDown() override {
    // The main scene is shared, so objects left in it would still be there for the next test.
    engine::Scene::Main().Clear();
    SideBoardTest::TearDown();
  }
  // Three requirement slots, each with its tick and its entry clip.
  void BindSlots(UISubGamePanel& panel) {
    engine::Scene& scene = engine::Scene::Main();
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* slot = scene.Create("TaskItem_" + std::to_string(i));
      auto& t = panel.taskItem[i];
      t.trans = slot->transform();
      t.icon = slot->AddComponent<engine::Image>();
      t.anim = slot->AddComponent<engine::LegacyAnimation>();
      // The clip has to carry the exact name that Playing asks for, since the animation is queried
      // by name.
      auto clip = std::make_shared<engine::AnimationClip>();
      clip->name = "AniUI_Time_wupin_enter";
      clip->length = 0.2f;
      t.anim->AddClip(clip, clip->name);
      engine::GameObject* tick = scene.Create("FinishIcon", slot->transform());
      t.finish = tick->AddComponent<engine::Image>();
      // Ticks start hidden, so one that shows later was turned on by RefreshCollect.
      tick->SetActive(false);
    }
  }
  static std::string Ticks(const UISubGamePanel& panel) {
    std::string s;
    for (const auto& t : panel.taskItem) s += t.finish->gameObject()->activeSelf() ? 'x' : '.';
    return s;
  }
  static bool Playing(const UISubGamePanel::TaskItem& t) { return t.anim->IsPlaying("AniUI_Time_wupin_enter"); }
};

// Both requirements ask for the same item, so one item on the board must fill one slot and not
// both. With five items the third slot still has nothing to ask for, hence "xx." again.
TEST_F(SubGameWindows, EachBoardItemTicksOneRequirementSlot) {
  // The jewel miner's final task asks for 4303 twice.
  const struct {
    int onBoard;
    const char* ticks;
  } cases[] = {{0, "..."}, {1, "x.."}, {2, "xx."}, {5, "xx."}};
  for (const auto& c : cases) {
    // The fixture's cells outlive a pass of the loop, so the items of the previous case are
    // removed before the new ones are put in.
    for (auto& column : cells) column.fill(nullptr);
    for (int i = 0; i < c.onBoard; ++i) Put(i, 0, 43, 3);
    Open();
    lk::sideboards::UIJewelMiner panel;
    BindSlots(panel);
    panel.RefreshCollect();
    EXPECT_EQ(Ticks(panel), c.ticks) << c.onBoard;
    EXPECT_FALSE(panel.taskItem[2].icon->gameObject()->activeSelf()) << "the task has only two requirements";
    // Board and scene are both dropped here because the next pass opens its own board and creates
    // slots with the same names.
    board.reset();
    engine::Scene::Main().Clear();
  }
}

TEST_F(SubGameWindows, ATickReplaysItsClipOnlyWhenItAppears) {
  Put(0, 0, 43, 3);
  Open();
  lk::sideboards::UIJewelMiner panel;
  BindSlots(panel);
  panel.RefreshCollect();
  EXPECT_TRUE(Playing(panel.taskItem[0]));
  // Stopping the clip by hand makes a replay visible: if the second refresh started it again,
  // Playing would be true.
  panel.taskItem[0].anim->Stop();
  panel.RefreshCollect();
  EXPECT_FALSE(Playing(panel.taskItem[0])) << "a slot already ticked does not replay";
  // The item leaves the board: the tick goes, and it replays once the item is back.
  board->SetMergeItem(Position(0, 0), nullptr);
  panel.RefreshCollect();
  EXPECT_EQ(Ticks(panel), "...");
  Put(0, 0, 43, 3);
  // The board is already open, so the cell filled by Put is handed to it explicitly, as a copy.
  board->SetMergeItem(Position(0, 0), At(0, 0)->Copy());
  panel.RefreshCollect();
  EXPECT_EQ(Ticks(panel), "x..");
  EXPECT_TRUE(Playing(panel.taskItem[0]));
}

TEST_F(SubGameWindows, RewardRowsShowAtMostFourRewardsTwoARow) {
  engine::Scene& scene = engine::Scene::Main();
  engine::GameObject* root = scene.Create("Win");
  for (int r = 0; r < 2; ++r) {
    engine::GameObject* row = scene.Create("LayOutGroup_" + std::to_string(r), root->transform());
    // Items are numbered across the rows: row 0 holds 0 and 1, row 1 holds 2 and 3.
    for (int i = 2 * r; i < 2 * r + 2; ++i) {
      engine::GameObject* item = scene.Create("Item_" + std::to_string(i), row->transform());
      scene.Create("ItemIcon", item->transform())->AddComponent<engine::Image>();
    }
  }
  lk::sideboards::SubGameRewardSlots slots;
  slots.Bind(root->transform());
  auto rewards = [](int n) {
    lk::MergeRewardList list;
    for (int i = 0; i < n; ++i) {
      auto r = std::make_shared<lk::MergeReward>();
      r->type = lk::MergeReward::RewardType::Coin;
      // Each reward gets its own count, 10, 11, 12 and so on.
      r->count = 10 + i;
      list.push_back(r);
    }
    return list;
  };
  const struct {
    int rewards;
    const char* rows;
    // A row shows as soon as one of its items does: three rewards give "xx" for the rows but
    // "xxx." for the items. Six rewards fill the four places and the last two are left out.
    const char* items;
  } cases[] = {{0, "..", "...."}, {2, "x.", "xx.."}, {3, "xx", "xxx."}, {6, "xx", "xxxx"}};
  // The same slots serve every case, so the rows hidden for zero rewards must come back for two
  // and three.
  for (const auto& c : cases) {
    const lk::MergeRewardList list = rewards(c.rewards);
    slots.Show(&list);
    std::string rows, items;
    for (auto* r : slots.rows) rows += r->gameObject()->activeSelf() ? 'x' : '.';
    // This reads each item's own flag, so an item inside a hidden row must be switched off itself
    // to count as hidden.
    for (auto* t : slots.items) items += t->gameObject()->activeSelf() ? 'x' : '.';
    EXPECT_EQ(rows, c.rows) << c.rewards;
    EXPECT_EQ(items, c.items) << c.rewards;
  }
}

TEST_F(SubGameWindows, TheSettlementCreditsTheWaitingRewardsOnceAndOnlyThenForgetsThem) {
  Put(0, 0, 43, 2);
  // The settlement works from the saved layout, as no board is opened in this test.
  DB::SetString("JewelMinerUserData", Layout());
  SubGameManager::Settlement(SubGame::JewelMiner);
  ASSERT_TRUE(DB::HasKey("JewelMinerPendingRewards"));
  // The end popup closed before the settlement showed: the rewards still wait after a restart.
  SubGameManager::Reset();
  SubGameManager::OnEnterGame();
  EXPECT_TRUE(pipeline.credited.empty());
  lk::sideboards::UIJewelMinerSettlement settlement;
  settlement.OnPreShow();
  // The second showing finds nothing waiting, so the list compared below still holds a single
  // credit.
  settlement.OnPreShow();
  EXPECT_EQ(pipeline.credited, std::vector<std::string>{"5x150 JewelMiner"});
  EXPECT_FALSE(DB::HasKey("JewelMinerPendingRewards"));
  EXPECT_FALSE(SubGameManager::HasReward(SubGame::JewelMiner));
}

TEST_F(SubGameWindows, TheGuideInvitesOncePerDayOfAnActiveSubGame) {
  using Guide = lk::sideboards::UISubGameGuide;
  EXPECT_TRUE(Guide::Invited(SubGame::JewelMiner));
  EXPECT_TRUE(Guide::Invited(SubGame::MasterBuilder));
  lk::sideboards::UIJewelMinerGuide guide;
  guide.OnPreShow();
  EXPECT_EQ(DB::GetInt("JewelMinerWindowPoped", 0), 1);
  EXPECT_FALSE(Guide::Invited(SubGame::JewelMiner));
  EXPECT_TRUE(Guide::Invited(SubGame::MasterBuilder)) << "each sub-game keeps its own flag";
  // The day change clears the stored flag, so the refusal at level 2 further down can only come
  // from the level.
  SubGameManager::PreDayLogic();
  EXPECT_TRUE(Guide::Invited(SubGame::JewelMiner)) << "a new day invites again";
  lk::LocalUser::Current->MergeLevel = 2;
  EXPECT_FALSE(Guide::Invited(SubGame::JewelMiner)) << "below the opening level";
  // Without its bundle the level-up does not try to open it.
  lk::LocalUser::Current->MergeLevel = 5;
  lk::sideboards::ProvideSubGameWindows();
  ASSERT_TRUE(lk::Seam<lk::ILevelUpJewelMiner>::Find());
  EXPECT_FALSE(lk::Seam<lk::ILevelUpJewelMiner>::Find()->Due());
}

}  // namespace
}  // namespace sbtest
