// The dance party's windows over hand-made parts and the fixture's rules: the HUD's store button
// and its switch to the play button, the ladder's icons, the full board, the final reward paid
// once, every way of closing the HUD leaving the board once, the end window's rows and its single
// payment, and the start window offered once.
#include "dance_party_fixture.h"

#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/ks_json.h"
#include "framework/scene_object_pool.h"
#include "side_boards/dance_party_windows.h"

namespace dptest {
namespace {

using lk::sideboards::UIDancingParty;
using lk::sideboards::UIDancingPartyEnd;
using lk::sideboards::UIDancingPartyStart;

// The game's window provider hands the rules' calls to the shown HUD: here, the HUD under test.
struct HudWindows : lk::IDancePartyWindows {
  UIDancingParty* hud = nullptr;
  std::vector<std::string> popped;
  void Pop(std::string_view name) override { popped.emplace_back(name); }
  engine::Vector3 GetCollectPos(int32_t i) override { return hud ? hud->GetCollectPos(i) : engine::Vector3{}; }
  void PlayCollectAnim() override {
    if (hud) hud->PlayCollectAnim();
  }
  void SetCollectBtnActive(bool active, Position p) override {
    if (hud) hud->SetCollectBtnActive(active, p);
  }
  void PlayAddMergeItemAnim(engine::Vector3 to, std::function<void()> done) override {
    if (hud) hud->PlayAddMergeItemAnim(to, std::move(done));
  }
};

class DanceWindows : public DancePartyTest {
 protected:
  void SetUp() override {
    DancePartyTest::SetUp();
    // Every sprite exists: a blank one carrying its name.
    lk::BundleAssets::SetSource([](const std::string&) -> engine::GameObject* { return nullptr; },
                                [](const std::string& n) {
                                  auto sp = std::make_shared<engine::Sprite>();
                                  sp->name = n;
                                  return sp;
                                },
                                {});
    lk::Seam<lk::IDancePartyWindows>::Replace(&hudWindows);
  }
  void TearDown() override {
    hudWindows.hud = nullptr;
    DancePartyTest::TearDown();
    engine::Scene::Main().Clear();
    lk::BundleAssets::SetSource({}, {}, {});
  }

  // The HUD's store and play buttons, its progress bar and its ten ladder slots.
  void Bind(UIDancingParty& hud) {
    engine::Scene& scene = engine::Scene::Main();
    engine::GameObject* item = scene.Create("ItemBtn");
    hud.itemBtn = item->AddComponent<engine::Button>();
    hud.itemIcon = item->AddComponent<engine::Image>();
    hud.itemCountText = scene.Create("ItemCountText", item->transform())->AddComponent<engine::Text>();
    hud.playBtn = scene.Create("PlayBtn")->AddComponent<engine::Button>();
    hud.process = scene.Create("Process")->AddComponent<engine::Image>();
    for (int i = 0; i < UIDancingParty::kSlots; ++i) {
      engine::GameObject* slot = scene.Create("TaskItem_" + std::to_string(i));
      hud.taskItems[i].trans = slot->transform();
      hud.taskItems[i].icon = scene.Create("Icon", slot->transform())->AddComponent<engine::Image>();
    }
    hudWindows.hud = &hud;
  }
  // The end window's nine slots in their three rows.
  static void Bind(UIDancingPartyEnd& end) {
    engine::Scene& scene = engine::Scene::Main();
    for (int r = 0; r < UIDancingPartyEnd::kRows; ++r)
      end.rewardBgs[r] = scene.Create("RewardBg_" + std::to_string(r))->transform();
    for (int i = 0; i < UIDancingPartyEnd::kSlots; ++i) {
      engine::GameObject* slot = scene.Create("RewardItem_" + std::to_string(i), end.rewardBgs[i / 3]);
      end.items[i].trans = slot->transform();
      end.items[i].icon = slot->AddComponent<engine::Image>();
      end.items[i].count = scene.Create("Text", slot->transform())->AddComponent<engine::Text>();
    }
  }
  static std::string Sprite(const engine::Image* image) { return image && image->sprite ? image->sprite->name : ""; }
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool Shown(const engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  int ClearViews() const { return static_cast<int>(std::count(views.log.begin(), views.log.end(), "ClearView")); }
  // `n` consolation rewards of 10 + k coins left by an earlier process.
  static void StoreLostRewards(int n) {
    lk::MergeRewards rewards;
    for (int k = 0; k < n; ++k) {
      auto r = std::make_shared<lk::MergeReward>();
      r->type = lk::MergeReward::RewardType::Coin;
      r->count = 10 + k;
      rewards.mergeRewards.push_back(r);
    }
    if (n == 0)
      DB::DeleteKey(DancePartyManager::kLoseRewardsKey);
    else
      DB::SetString(DancePartyManager::kLoseRewardsKey, lk::KsJson::ToObjectModelJson(rewards));
  }

  // The count text of the first stored reward (10 coins).
  static std::string FirstCount() {
    lk::MergeReward r;
    r.type = lk::MergeReward::RewardType::Coin;
    r.count = 10;
    return r.GetCountStr();
  }

  HudWindows hudWindows;
};

TEST_F(DanceWindows, TheStoreButtonShowsTheOldestItemAndPlacesItUntilThePlayButtonTakesOver) {
  UseSettings(
      SettingsWith({{"DancePartyBasicItems", {{{"mergeLevel", 2}, {"count", 1}}, {{"mergeLevel", 1}, {"count", 1}}}}}));
  Open();
  UIDancingParty hud;
  Bind(hud);
  hud.OnPreShow();
  EXPECT_EQ(Sprite(hud.itemIcon), "dancing_1");
  EXPECT_EQ(hud.itemCountText->text(), "X2");
  EXPECT_TRUE(Shown(hud.itemBtn));
  EXPECT_FALSE(Shown(hud.playBtn));

  hud.AddBasicItemToArea();
  EXPECT_EQ(CellId(0, 0), 6001) << "a store level stands for the item one level below it";
  EXPECT_EQ(Sprite(hud.itemIcon), "dancing_0");
  EXPECT_EQ(hud.itemCountText->text(), "X1");

  // The last item: the count reads 0 and the play button replaces the store button 0.75 s later.
  hud.AddBasicItemToArea();
  EXPECT_EQ(party->GetStoreCount(), 0);
  EXPECT_EQ(hud.itemCountText->text(), "X0");
  Wait(0.7);
  EXPECT_TRUE(Shown(hud.itemBtn));
  EXPECT_FALSE(Shown(hud.playBtn));
  Wait(0.1);
  EXPECT_FALSE(Shown(hud.itemBtn));
  EXPECT_TRUE(Shown(hud.playBtn));
  // A press on an empty store places nothing.
  const int before = CellId(0, 1) + CellId(1, 0);
  hud.AddBasicItemToArea();
  EXPECT_EQ(CellId(0, 1) + CellId(1, 0), before);
}

TEST_F(DanceWindows, AFullBoardKeepsTheStoredItem) {
  FillBoard();
  Open();
  UIDancingParty hud;
  Bind(hud);
  hud.OnPreShow();
  hud.AddBasicItemToArea();
  EXPECT_EQ(party->GetStoreCount(), 4);
  EXPECT_EQ(hud.itemCountText->text(), "X4");
  EXPECT_TRUE(Shown(hud.itemBtn));
}

TEST_F(DanceWindows, TheLadderShowsTheStepsDoneSmallerAndTheOthersAsSilhouettes) {
  UIDancingParty hud;
  Bind(hud);
  hud.SetTaskItemIcon(3);
  for (int i = 0; i < UIDancingParty::kSlots; ++i) {
    const auto* icon = hud.taskItems[i].icon;
    EXPECT_EQ(Sprite(icon), (i < 3 ? "dancing_" : "s_dancing_") + std::to_string(i)) << i;
    EXPECT_FLOAT_EQ(icon->transform()->localScale().x, i < 3 ? 0.7f : 1.0f) << i;
  }
}

TEST_F(DanceWindows, TheFinalRewardIsPaidOnceAndLeavesTheBoard) {
  Open();
  UIDancingParty hud;
  Bind(hud);
  hud.OnPreShow();
  for (int i = 0; i < 4; ++i) party->FinishOneTask();
  ASSERT_FLOAT_EQ(party->GetTaskProcess(), 1);
  hud.CheckTaskFinish();
  EXPECT_EQ(pipeline.credited, std::vector<std::string>{"1:0x20 DancePartyFinal"});
  EXPECT_TRUE(party->IsFinishAllTask());
  EXPECT_EQ(ClearViews(), 1) << "the board was left";
  EXPECT_EQ(MiniGameLogic::Instance, nullptr);
  // The ladder full again on a later entry, or in a later process: nothing more is paid.
  Open();
  UIDancingParty again;
  Bind(again);
  again.OnPreShow();
  again.CheckTaskFinish();
  StartParty();
  again.CheckTaskFinish();
  EXPECT_EQ(pipeline.credited.size(), 1u);
}

TEST_F(DanceWindows, TheLastStepPaysTheFinalRewardEvenWhenTheHudClosesBeforeItsProgressFills) {
  // Three steps done; the top of the chain stands free on the board for the fourth and last.
  Put(2, 2, 60, 3);
  StartParty();
  for (int i = 0; i < 3; ++i) party->FinishOneTask();
  Open();
  UIDancingParty hud;
  Bind(hud);
  hud.OnPreShow();
  ASSERT_EQ(board->GetFlow(), Flow::FinishTask);
  Tick();
  ASSERT_EQ(party->CurrentData()->completeTaskCount, 4);
  EXPECT_EQ(pipeline.credited, std::vector<std::string>{"1:0x20 DancePartyFinal"}) << "paid at the step";
  EXPECT_TRUE(party->IsFinishAllTask());
  EXPECT_EQ(DB::GetInt(DancePartyManager::kFinishTaskKey, 0), 1) << "in the same save as the step";
  // The close button, while the progress bar still fills.
  hud.OnBackKey();
  EXPECT_EQ(MiniGameLogic::Instance, nullptr);
  Wait(1);
  hud.OnUpdate();
  EXPECT_EQ(pipeline.credited.size(), 1u);
  // A later process finds the run finished and pays nothing more.
  StartParty();
  Open();
  Tick(3);
  EXPECT_EQ(pipeline.credited.size(), 1u);
}

TEST_F(DanceWindows, EveryWayOfClosingTheHudLeavesTheBoardOnce) {
  const struct {
    const char* path;
    std::function<void(UIDancingParty&)> close;
  } cases[] = {
      {"close button", [](UIDancingParty& h) { h.OnBackKey(); }},
      {"back key twice",
       [](UIDancingParty& h) {
         h.OnBackKey();
         h.OnBackKey();
       }},
      {"hidden by another window", [](UIDancingParty& h) { h.OnPreHide(); }},
      {"button, then its own hide",
       [](UIDancingParty& h) {
         h.OnBackKey();
         h.OnPreHide();
       }},
  };
  for (const auto& c : cases) {
    Open();
    UIDancingParty hud;
    Bind(hud);
    hud.OnPreShow();
    c.close(hud);
    EXPECT_EQ(ClearViews(), 1) << c.path;
    EXPECT_EQ(MiniGameLogic::Instance, nullptr) << c.path;
    MiniGameLogic::ReleaseLeft();
    hudWindows.hud = nullptr;
    engine::Scene::Main().Clear();
  }
}

TEST_F(DanceWindows, TheEndWindowShowsUpToNineRewardsInRowsOfThreeAndPaysThemAll) {
  const struct { int rewards, rows, slots; } cases[] = {{0, 1, 0}, {3, 1, 3}, {4, 2, 4}, {7, 3, 7}, {10, 3, 9}};
  for (const auto& c : cases) {
    pipeline.credited.clear();
    StoreLostRewards(c.rewards);
    StartParty();
    UIDancingPartyEnd end;
    Bind(end);
    end.OnPreShow();
    for (int r = 0; r < UIDancingPartyEnd::kRows; ++r)
      EXPECT_EQ(Shown(end.rewardBgs[r]), r < c.rows) << c.rewards << " row " << r;
    for (int i = 0; i < UIDancingPartyEnd::kSlots; ++i)
      EXPECT_EQ(Shown(end.items[i].trans), i < c.slots) << c.rewards << " slot " << i;
    if (c.slots > 0) EXPECT_EQ(end.items[0].count->text(), FirstCount());
    EXPECT_EQ(static_cast<int>(pipeline.credited.size()), c.rewards) << "every reward is paid, shown or not";
    for (const auto& line : pipeline.credited)
      EXPECT_NE(line.find(" DanceParty_LoseReward"), std::string::npos) << line;
    EXPECT_TRUE(party->GetLostRewards().mergeRewards.empty());
    EXPECT_EQ(DB::GetString(DancePartyManager::kLoseRewardsKey, ""), "");
    // Showing the window again pays nothing more.
    end.OnPreShow();
    EXPECT_EQ(static_cast<int>(pipeline.credited.size()), c.rewards);
    engine::Scene::Main().Clear();
  }
}

TEST_F(DanceWindows, TheStartWindowIsOfferedOnceASave) {
  StartParty();
  ASSERT_TRUE(party->NeedPopStartGuide());
  UIDancingPartyStart start;
  start.OnPreShow();
  EXPECT_EQ(DB::GetInt(DancePartyManager::kNeedPopStartKey, 0), 1);
  StartParty();
  EXPECT_FALSE(party->NeedPopStartGuide());
}

}  // namespace
}  // namespace dptest
