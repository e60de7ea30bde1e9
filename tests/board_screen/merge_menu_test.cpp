// The side menu over its shipped template: the shop, infinite-reward and side-board buttons with
// their closed-feature toasts, the greyed icons, which column shows with the bag open or closed,
// and the back key, which leaves the board only when no popup is open and no tutorial runs.
// Localisation is not loaded, so toasts read as their keys.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_screen/windows/ui_merge_item_info.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "engine/input.h"
#include "engine/material.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "shell/global_vars.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

// Drives a real side menu while the features behind its buttons are replaced by a recorder. The
// recorder is hooked in through the seam before the menu is created, and its flags are read when
// the menu asks, so a test can change them while the menu is up. A test sets flags, shows and
// refreshes the menu, taps, then reads three results: the recorded calls, the toast window's text
// and the rules' playing flag.
class FakeFeatures : public IMenuFeatures {
 public:
  bool infinite = false, timeMerge = false, sideBoard = false, tutorial = false;
  std::vector<std::string> calls;
  void PopShop() override { calls.push_back("shop"); }
  bool InfiniteRewardActive() override { return infinite; }
  int32_t InfiniteRewardOpenLevel() override { return 9; }
  void PopInfiniteReward() override { calls.push_back("infinite"); }
  bool TimeMergeActive() override { return timeMerge; }
  int32_t TimeMergeOpenLevel() override { return 12; }
  bool SideBoardActive() override { return sideBoard; }
  void TurnHudToPage(int32_t page) override { calls.push_back("page " + std::to_string(page)); }
  bool TutorialIsRunning() override { return tutorial; }
};

class MergeMenuTest : public TaskStripFixture {
 protected:
  // The purchase source is a global that outlives a test, so it is emptied here: "InGame" can then
  // only come from this test's own tap.
  void SetUp() override {
    TaskStripFixture::SetUp();
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_common/UIGameTips.prefab");
    PutTemplate(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).c_str());
    Seam<IMenuFeatures>::Replace(&features);
    GlobalVars::PurchaseSource.clear();
    menu = windows->Create<UIMergeMenu>(std::string());
    ASSERT_NE(menu, nullptr);
  }
  // The seam holds a bare pointer to a member of this fixture, so it is cleared before the fixture
  // goes away.
  void TearDown() override {
    Seam<IMenuFeatures>::Replace(nullptr);
    menu = nullptr;
    TaskStripFixture::TearDown();
  }
  void ShowMenu() {
    windows->ShowWithoutAnim(menu);
    Run(0.1f);
  }
  // The wait comes before the press, so a check right after Tap sees what the press did at once. A
  // null button ends only Tap, not the test that called it.
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    Run(0.4f);
    b->Press();
  }
  // The toast's text goes before each tap, so a tap that toasts nothing leaves it empty.
  void ClearToast() {
    auto* tips = windows->HasLoad<UIGameTips>() ? windows->Get<UIGameTips>() : nullptr;
    if (auto* text = tips ? tips->Find<engine::Text>("TextTips") : nullptr) text->SetText("");
  }
  // A window that was never loaded, a missing text and a cleared one all read as empty, so "no
  // toast" can be expected even before the first toast.
  std::string Toast() {
    auto* tips = windows->HasLoad<UIGameTips>() ? windows->Get<UIGameTips>() : nullptr;
    auto* text = tips ? tips->Find<engine::Text>("TextTips") : nullptr;
    return text ? text->text() : std::string();
  }
  static bool On(engine::Button* b) { return b && b->gameObject()->activeSelf(); }
  // Compares with the shared grey material itself, not with a colour; a missing image counts as
  // not grey.
  static bool Grey(engine::Image* i) { return i && i->material == engine::Material::GreyImage(); }

  FakeFeatures features;
  UIMergeMenu* menu = nullptr;
};

TEST_F(MergeMenuTest, TheShopButtonOpensTheShopForAnInGamePurchase) {
  ShowMenu();
  Tap(menu->buttonShop);
  EXPECT_EQ(GlobalVars::PurchaseSource, "InGame");
  EXPECT_EQ(features.calls, std::vector<std::string>{"shop"});
}

TEST_F(MergeMenuTest, FeatureButtonsOpenTheirFeatureOrToastItsOpeningLevel) {
  struct Case {
    bool infinite, timeMerge, sideBoard;
    std::vector<std::string> infiniteCalls, sideCalls;
    std::string infiniteToast, sideToast;
    bool infiniteGrey, sideGrey;
  };
  // The grey side icon follows the timed merge alone: in the third row the side board runs and the
  // tap turns to page 3, yet the icon stays grey.
  const std::vector<Case> cases = {
      {false, false, false, {}, {}, "UIMergeMenu_InfiniteRewardTip", "UI_UnlockAtLevel", true, true},
      {true, false, false, {"infinite"}, {}, "", "UI_UnlockAtLevel", false, true},
      // A running side board takes the player to the side-game page, as the timed merge does.
      {false, false, true, {}, {"page 3"}, "UIMergeMenu_InfiniteRewardTip", "", true, true},
      {false, true, false, {}, {"page 3"}, "UIMergeMenu_InfiniteRewardTip", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.infinite) + std::to_string(c.timeMerge) + std::to_string(c.sideBoard));
    // Assigning in place empties the call list and keeps the address that the seam holds.
    features = FakeFeatures{};
    features.infinite = c.infinite;
    features.timeMerge = c.timeMerge;
    features.sideBoard = c.sideBoard;
    // A row that opened page 3 has left the board, so play is switched on again for the next row.
    logic->SetIsPlaying(true);
    ShowMenu();
    menu->RefreshInfinite();
    menu->RefreshMasterTask();
    EXPECT_EQ(Grey(menu->imgInfinite), c.infiniteGrey);
    EXPECT_EQ(Grey(menu->imgMasterTask), c.sideGrey);

    ClearToast();
    Tap(menu->buttonInfinite);
    EXPECT_EQ(features.calls, c.infiniteCalls);
    EXPECT_EQ(Toast(), c.infiniteToast);
    ClearToast();
    // Drops the infinite-reward call, so that the second comparison sees only what the side button
    // did.
    features.calls.clear();
    Tap(menu->buttonMasterTask);
    Run(1.0f);
    EXPECT_EQ(features.calls, c.sideCalls);
    EXPECT_EQ(Toast(), c.sideToast);
    EXPECT_EQ(logic->IsPlaying(), c.sideCalls.empty()) << "the board is left only for a running side game";
  }
}

TEST_F(MergeMenuTest, TheBagColumnSwapsTheFeatureButtonsForTheStoreButton) {
  // The last closed round proves that the feature buttons come back after the bag was open.
  for (bool open : {false, true, false}) {
    logic->SetIsBagOpen(open);
    ShowMenu();
    menu->RefreshButtons();
    EXPECT_EQ(On(menu->buttonContainerStore), open);
    EXPECT_EQ(On(menu->buttonShop), !open);
    EXPECT_EQ(On(menu->buttonInfinite), !open);
    EXPECT_EQ(On(menu->buttonMasterTask), !open);
  }
}

TEST_F(MergeMenuTest, TheBackKeyLeavesTheBoardOnlyWithoutPopupOrTutorial) {
  ShowMenu();
  // The key is down for one frame, as the input phase reports it.
  auto backKey = [&] {
    // The first update turns the queued press into a key that is down for the frame; the second
    // ends it before the longer run.
    engine::Input::Get().QueueBackKey();
    engine::Input::Get().Update(engine::Clock::Get().Time());
    Frame();
    engine::Input::Get().Update(engine::Clock::Get().Time());
    Run(0.1f);
  };
  features.tutorial = true;
  backKey();
  EXPECT_TRUE(logic->IsPlaying()) << "a tutorial keeps the key";
  // The tutorial is switched off first, so at the next press only the popup can hold the key back.
  features.tutorial = false;
  // An open popup takes the key itself.
  UIMergeItemInfo* popup = windows->Get<UIMergeItemInfo>();
  ASSERT_NE(popup, nullptr);
  popup->SetItem(1, 0, true, false);
  CurrentStateUI().Pop(popup);
  backKey();
  EXPECT_TRUE(logic->IsPlaying()) << "the popup is open";
  CurrentStateUI().ClosePop();
  // Gives the popup time to finish closing; the check below makes sure that the last press meets
  // no popup.
  Run(2.0f);
  ASSERT_EQ(windows->CurrentPopWindow(), nullptr);
  backKey();
  EXPECT_FALSE(logic->IsPlaying()) << "the board is left";
}

}  // namespace
}  // namespace lk::test
