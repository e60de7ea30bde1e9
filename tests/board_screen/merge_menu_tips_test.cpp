// The side menu's advert tips and back dot over the shipped template: the show-and-wait cycle
// frozen by popups, what each tip offers, and the collection book's listener, which must not
// outlive the menu.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/config/merge_task.h"
#include "board/merge_task_manager.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/windows/menu_tip_seams.h"
#include "board_screen/windows/ui_merge_item_info.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "engine/ui_text.h"
#include "shell/windows/state_ui_access.h"
#include "tests/board_screen/task_strip_fixture.h"
#include "tests/ui/agile_player_support.h"
#include "ui/agile_db.h"

namespace lk::test {
namespace {

class FakeTips : public IMenuTips {
 public:
  bool deals = false, energy = false, pack = false, sales = false, freeStep = false, adWatched = true;
  bool jewel = false, builder = false, neverPlayed = false;
  int32_t hearts = 5, manual = 0;
  std::vector<int32_t> saleItems = {-1, -1, -1, -1, -1, -1};
  std::vector<int32_t> saleLeft = {0, 0, 0, 0, 0, 0};
  std::map<int32_t, std::function<void()>> listeners;
  int32_t next = 0;
  bool DailyDealsActive() override { return deals; }
  bool DailyEnergyClaimable() override { return energy; }
  bool DailyPackClaimable() override { return pack; }
  bool FlashSalesActive() override { return sales; }
  int32_t FlashSaleItem(int32_t slot) override { return saleItems.at(static_cast<size_t>(slot)); }
  int32_t FlashSaleCanBuyCount(int32_t slot) override { return saleLeft.at(static_cast<size_t>(slot)); }
  bool InfiniteFirstStepFree() override { return freeStep; }
  std::string InfiniteFirstStepIcon() override { return "c_coin_1"; }
  bool InfiniteAdWatchedToday() override { return adWatched; }
  int32_t Hearts() override { return hearts; }
  bool JewelMinerNeedsTip() override { return jewel; }
  bool MasterBuilderNeedsTip() override { return builder; }
  bool TimeMergeNeverPlayed() override { return neverPlayed; }
  int32_t ManualTotalCount() override { return manual; }
  int32_t AddManualListener(std::function<void()> l) override {
    listeners[next] = std::move(l);
    return next++;
  }
  void RemoveManualListener(int32_t id) override { listeners.erase(id); }
  void Raise() {
    auto copy = listeners;
    for (auto& [id, l] : copy) l();
  }
};

class FakeMenuFeatures : public IMenuFeatures {
 public:
  bool infinite = false, timeMerge = false;
  void PopShop() override {}
  bool InfiniteRewardActive() override { return infinite; }
  int32_t InfiniteRewardOpenLevel() override { return 9; }
  void PopInfiniteReward() override {}
  bool TimeMergeActive() override { return timeMerge; }
  int32_t TimeMergeOpenLevel() override { return 12; }
  bool SideBoardActive() override { return false; }
  void TurnHudToPage(int32_t) override {}
  bool TutorialIsRunning() override { return false; }
};

class MergeMenuTipsTest : public TaskStripFixture {
 protected:
  void SetUp() override {
    TaskStripFixture::SetUp();
    Seam<IMenuTips>::Replace(&tips);
    Seam<IMenuFeatures>::Replace(&features);
    menu = windows->Create<UIMergeMenu>(std::string());
    ASSERT_NE(menu, nullptr);
    windows->ShowWithoutAnim(menu);
    Run(0.1f);
  }
  void TearDown() override {
    Seam<IMenuTips>::Replace(nullptr);
    Seam<IMenuFeatures>::Replace(nullptr);
    menu = nullptr;
    TaskStripFixture::TearDown();
  }
  static bool On(engine::GameObject* g) { return g && g->activeSelf(); }
  // A task asking for the given merge ids.
  void AskFor(std::vector<int32_t> ids) {
    ASSERT_NE(MergeTaskManager::Instance, nullptr);
    auto task = std::make_shared<MergeTask::TaskItem>();
    for (int32_t id : ids) {
      auto c = std::make_shared<MergeTask::CollectItem>();
      c->mergeId = id;
      c->count = 1;
      task->collects.push_back(c);
    }
    MergeTaskManager::Instance->currentTasks = {task};
  }

  FakeTips tips;
  FakeMenuFeatures features;
  UIMergeMenu* menu = nullptr;
};

// A tip shrinking away when tips show again without it goes: its hide's end keeps every tip while
// tips show, and left on at a scale of nothing it would take every tap on the board.
TEST_F(MergeMenuTipsTest, ATipHiddenWhileTheNextTipsShowDoesNotStayOn) {
  tables["TweenerScale"] =
      R"({"values": [{"id": "grow", "duration": 0.2, "dely": 0, "type": 0, "scaleType": 5,
                      "from": {"x": 0, "y": 0, "z": 1}, "to": {"x": 1, "y": 1, "z": 1}},
                     {"id": "shrink", "duration": 0.2, "dely": 0, "type": 0, "scaleType": 5,
                      "from": {"x": 1, "y": 1, "z": 1}, "to": {"x": 0, "y": 0, "z": 1}}]})";
  tables["Agile"] = "{\"values\": [" + AgileRecord("UIMergeMenu_ShowTips", {"grow"}) + "," +
                    AgileRecord("UIMergeMenu_HideTips", {"shrink"}) + "]}";
  AgileDBRuntime::ResetForTests();
  AgileDB::Load();
  ASSERT_TRUE(BoardViewQueries::HasAgile("UIMergeMenu_HideTips"));
  tips.deals = tips.energy = true;
  menu->ShowTips();
  ASSERT_TRUE(On(menu->m_shopTip));
  Run(0.5f);
  menu->HideTips(true);
  Run(0.05f);
  tips.deals = tips.energy = false;
  tips.jewel = true;
  menu->ShowTips();
  ASSERT_TRUE(On(menu->m_masterTaskTip));
  Run(0.5f);
  EXPECT_FALSE(On(menu->m_shopTip)) << "the shop tip is not wanted any more";
  EXPECT_TRUE(On(menu->m_masterTaskTip));
}

// Tips wait five seconds, show for three, and freeze while a popup is open; tips that were on
// screen when it opened hide as soon as it closes.
TEST_F(MergeMenuTipsTest, TheTipCycleShowsWaitsAndFreezesUnderAPopup) {
  tips.deals = tips.energy = true;
  menu->m_showTipTime = engine::Clock::Get().RealtimeSinceStartup();
  Run(4.8f);
  EXPECT_FALSE(On(menu->m_shopTip));
  Run(0.4f);
  ASSERT_TRUE(On(menu->m_shopTip)) << "shown after five seconds";
  EXPECT_TRUE(menu->m_showingTips);

  UIMergeItemInfo* popup = windows->Get<UIMergeItemInfo>();
  ASSERT_NE(popup, nullptr);
  popup->SetItem(1, 0, true, false);
  CurrentStateUI().Pop(popup);
  Run(6.0f);
  EXPECT_TRUE(On(menu->m_shopTip)) << "frozen under the popup";
  CurrentStateUI().ClosePop();
  Run(1.0f);
  EXPECT_FALSE(On(menu->m_shopTip)) << "hidden at once after the popup";
  EXPECT_FALSE(menu->m_showingTips);
}

// What each tip offers, decided when the tips show.
TEST_F(MergeMenuTipsTest, EachTipOffersWhatFits) {
  // Shop: the day's energy, else its pack, else a flash-sale item a task needs.
  struct ShopCase {
    bool deals, energy, pack, sales;
    UIMergeMenu::ShopTipType type;
    bool shown;
  } shop[] = {
      {true, true, false, false, UIMergeMenu::ShopTipType::Item, true},
      {true, false, true, false, UIMergeMenu::ShopTipType::Item, true},
      // Sales run, but the slot with purchases left is of a group no task asks for.
      {false, true, true, true, UIMergeMenu::ShopTipType::Max, false},
      {false, false, false, false, UIMergeMenu::ShopTipType::Max, false},
  };
  AskFor({102});
  tips.saleItems = {305, 101, -1, -1, -1, -1};
  tips.saleLeft = {3, 0, 0, 0, 0, 0};
  for (const ShopCase& c : shop) {
    tips.deals = c.deals;
    tips.energy = c.energy;
    tips.pack = c.pack;
    tips.sales = c.sales;
    menu->ShowTips();
    EXPECT_EQ(menu->m_shopTipType, c.type);
    EXPECT_EQ(menu->needShowShop, c.shown);
    menu->HideTips(false);
  }
  // A sold-out slot whose group is asked for gives no tip either; once it has purchases left it
  // is the one offered.
  tips.sales = true;
  EXPECT_EQ(menu->GetShowFlashSaleId(), -1);
  tips.saleLeft = {3, 1, 0, 0, 0, 0};
  EXPECT_EQ(menu->GetShowFlashSaleId(), 101);
  menu->ShowTips();
  EXPECT_EQ(menu->m_shopTipType, UIMergeMenu::ShopTipType::FlashSale);
  EXPECT_TRUE(menu->needShowShop);
  menu->HideTips(false);

  // Infinite reward: only while it runs, and an inactive one keeps its last decision.
  features.infinite = true;
  tips.freeStep = true;
  menu->ShowTips();
  EXPECT_EQ(menu->m_infiniteTipType, UIMergeMenu::InfiniteTipType::Free);
  tips.freeStep = false;
  tips.adWatched = false;
  menu->ShowTips();
  EXPECT_EQ(menu->m_infiniteTipType, UIMergeMenu::InfiniteTipType::NotWatchAdYet);
  tips.adWatched = true;
  tips.hearts = 0;
  menu->ShowTips();
  EXPECT_EQ(menu->m_infiniteTipType, UIMergeMenu::InfiniteTipType::Energy);
  features.infinite = false;
  tips.hearts = 5;
  menu->ShowTips();
  EXPECT_EQ(menu->m_infiniteTipType, UIMergeMenu::InfiniteTipType::Energy);
  EXPECT_TRUE(menu->needShowInfinite);

  // Side boards: a side game's tip, or a timed merge never played.
  struct SideCase {
    bool jewel, builder, timeMerge, neverPlayed, shown;
  } side[] = {
      {true, false, false, false, true},  {false, true, false, false, true},  {false, false, true, true, true},
      {false, false, true, false, false}, {false, false, false, true, false},
  };
  for (const SideCase& c : side) {
    tips.jewel = c.jewel;
    tips.builder = c.builder;
    features.timeMerge = c.timeMerge;
    tips.neverPlayed = c.neverPlayed;
    menu->ShowTips();
    EXPECT_EQ(menu->needShowMasterTask, c.shown);
    EXPECT_EQ(On(menu->m_masterTaskTip), c.shown);
    menu->HideTips(false);
  }
}

// The bag tip: a group-32 bag item while a generator waits, else a board item the bag holds an
// equal of that no task asks for; never while the bag is open.
TEST_F(MergeMenuTipsTest, TheBagTipOffersABagItemThatHelpsTheBoard) {
  AskFor({});
  // No waiting generator: an empty bag gives nothing, not even an AddItem.
  auto gen = Put(0, 0, 0, 1);
  gen->containerCdPart = {1};
  EXPECT_EQ(menu->GetBagAddItemId(), -1) << "nothing of group 32 in the bag";
  EXPECT_EQ(menu->GetBagCanMergeID(), -1);
  Put(2, 2, 32, 1, true);
  EXPECT_EQ(menu->GetBagAddItemId(), 3201);
  gen->containerCdPart.clear();
  EXPECT_EQ(menu->GetBagAddItemId(), -1) << "no generator waits";

  Put(3, 3, 1, 2);
  Put(4, 4, 1, 2, true);
  EXPECT_EQ(menu->GetBagCanMergeID(), 102);
  AskFor({102});
  EXPECT_EQ(menu->GetBagCanMergeID(), -1) << "a task wants it on the board";
  AskFor({});
  menu->ShowTips();
  EXPECT_EQ(menu->m_bagTipType, UIMergeMenu::BagTipType::CanMerge);
  EXPECT_TRUE(On(menu->m_bagTip));
  menu->HideTips(false);
  logic->SetIsBagOpen(true);
  menu->ShowTips();
  EXPECT_FALSE(On(menu->m_bagTip)) << "not while the bag is open";
  logic->SetIsBagOpen(false);
}

// The back dot counts the book's unclaimed entries from 1 and follows its change event; a
// destroyed menu leaves the event, so the next menu is the only listener.
TEST_F(MergeMenuTipsTest, TheBackDotFollowsTheBookAndLeavesWithTheMenu) {
  ASSERT_EQ(tips.listeners.size(), 1u);
  EXPECT_FALSE(On(menu->m_backDot));
  tips.manual = 3;
  tips.Raise();
  EXPECT_TRUE(On(menu->m_backDot));
  EXPECT_EQ(menu->m_textBackDot->text(), "3");
  tips.manual = 0;
  tips.Raise();
  EXPECT_FALSE(On(menu->m_backDot));

  windows->Destory<UIMergeMenu>();
  menu = nullptr;
  Run(0.1f);
  EXPECT_TRUE(tips.listeners.empty()) << "the destroyed menu left the event";
  tips.Raise();  // must not reach the destroyed menu
  menu = windows->Create<UIMergeMenu>(std::string());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(tips.listeners.size(), 1u);
}

}  // namespace
}  // namespace lk::test
