// The chain information window over its shipped template and the sample item tables: the level
// cells with their discovery tints, arrows and frame, the content and source lists, the history
// walked by the cells and the back button, the flash-sale purchase (paid and granted once, or
// refused with nothing spent) and the hint button.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/config/reward_pipeline.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/ui_merge_item_info.h"
#include "board_screen/windows/ui_translator_help.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/db.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

using Info = UIMergeItemInfo;

// An in-memory flash sale the tests fill through offers, keyed by item id (group * 100 + level, so
// 102 is level 2 of group 1). It writes purchases, finished rewards and shop openings into calls
// in the order they come, which lets a test check their sequence. The queries leave no entry
// there.
class FakeSale : public IChainInfoNeighbours {
 public:
  struct Offer {
    int32_t cost = 0;
    bool diamonds = true;
    int32_t left = 1;
  };
  std::map<int32_t, Offer> offers;
  bool active = true;
  std::vector<std::string> calls;
  bool FlashSaleActive() override { return active; }
  bool FlashSaleInited() override { return true; }
  // An offer whose left has fallen to 0 stays in the map but no longer counts as on sale, so
  // buying the last one withdraws it without erasing the entry.
  bool FlashSaleHasItem(int32_t id) override {
    auto it = offers.find(id);
    return it != offers.end() && it->second.left > 0;
  }
  // Looks for a lower level of the same chain that can still be bought. With 101 on offer, 103
  // gives true (same group 1, level 1 below 3), while 100 and 101 give false, because the level
  // must be strictly lower.
  bool FlashSaleHasSubItem(int32_t id) override {
    for (auto& [o, offer] : offers)
      if (o / 100 == id / 100 && o % 100 < id % 100 && offer.left > 0) return true;
    return false;
  }
  // Expects an id that is already in offers: operator[] adds a default Offer (cost 0, diamonds,
  // one left) for a key the map does not hold.
  int32_t FlashSaleCost(int32_t id) override { return offers[id].cost; }
  bool FlashSaleCostsDiamonds(int32_t id) override { return offers[id].diamonds; }
  // Uses up one purchase: an offer with left 2 remains on sale after the first call and is gone
  // from FlashSaleHasItem after the second.
  void FlashSaleBought(int32_t id) override {
    calls.push_back("bought " + std::to_string(id));
    --offers[id].left;
  }
  void FinishRewards() override { calls.push_back("finished"); }
  void PopShopOnTop() override { calls.push_back("shop"); }
};

// Keeps each granted reward as one line of type, item id, count and source, such as "4 101 x1
// FlashSale", so a single string comparison covers the whole grant. Both methods return the object
// itself to keep chained calls working.
class RecordingRewards : public IGameRewardManager {
 public:
  std::vector<std::string> appended;
  IGameRewardManager& Append(const MergeReward& r, std::string_view source) override {
    appended.push_back(std::to_string(static_cast<int>(r.type)) + " " + std::to_string(r.mergeId) + " x" +
                       std::to_string(r.count) + " " + std::string(source));
    return *this;
  }
  IGameRewardManager& BoxId(int32_t) override { return *this; }
};

// Collects both analytics channels in one list, with the prefix "GA " or "App ", so their relative
// order can be checked too. Ads are reported as inactive, and ShowAds returns false without
// running its callback.
class RecordingAnalytics : public IItemBarAds {
 public:
  std::vector<std::string> events;
  bool IsActive(std::string_view) override { return false; }
  void TrackLogicPoint(std::string_view) override {}
  bool ShowAds(std::string_view, std::function<void()>) override { return false; }
  void TraceAdsShow(std::string_view) override {}
  void TraceAdsClick(std::string_view) override {}
  void GALogEvent(std::string_view n) override { events.push_back("GA " + std::string(n)); }
  void AppLogEvent(std::string_view n) override { events.push_back("App " + std::string(n)); }
};

class ChainInfoTest : public TaskStripFixture {
 protected:
  // The base fixture is set up first, then the three fakes go into their seams before a test opens
  // the window. Both balances start at zero, so a test that buys must first give the player money.
  void SetUp() override {
    TaskStripFixture::SetUp();
    Seam<IChainInfoNeighbours>::Replace(&sale);
    Seam<IGameRewardManager>::Replace(&rewards);
    Seam<IItemBarAds>::Replace(&analytics);
    LocalUser::Current->Diamond = 0;
    LocalUser::Current->Coins = 0;
  }
  // The seams hold the addresses of this fixture's members, so they are cleared here, while the
  // fakes still exist and before the base fixture is taken down.
  void TearDown() override {
    Seam<IChainInfoNeighbours>::Replace(nullptr);
    Seam<IGameRewardManager>::Replace(nullptr);
    Seam<IItemBarAds>::Replace(nullptr);
    TaskStripFixture::TearDown();
  }
  // Fills the window as its callers do and shows it without its animation, so it takes clicks.
  Info* Open(int32_t group, int32_t level, bool forceShow = true, bool fromGame = true) {
    Info* w = windows->Get<Info>();
    w->SetItem(group, level, forceShow, fromGame);
    windows->ShowWithoutAnim(w);
    Run(0.1f);
    return w;
  }
  // These overloads treat a null pointer as not shown, so a false result does not tell a hidden
  // part from an absent one. TheTemplateCarriesEveryCell covers the presence of the main parts.
  static bool On(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool On(const engine::GameObject* g) { return g && g->activeSelf(); }
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  // Gives an empty string when the image or its sprite is null, so a comparison with an expected
  // name fails instead of crashing.
  static std::string Sprite(const engine::Image* i) { return i && i->sprite ? i->sprite->name : std::string(); }
  // Taps are spaced past the window's fast-click guard.
  void Tap(engine::Button* b) {
    // A failed ASSERT returns from this helper alone: Press is not called on a null button, but
    // the calling test carries on with its next line.
    ASSERT_NE(b, nullptr);
    Run(0.4f);
    b->Press();
  }
  // The levels shown, each with "a" when it has its arrow.
  static std::string Levels(const Info* w) {
    // Each entry ends in a space, the last one included, so expected strings need the trailing
    // space: cell 3 without an arrow followed by cell 4 with one reads "3 4a ".
    std::string out;
    for (const auto& c : w->mergeItems)
      if (On(c->parts.transform)) out += std::to_string(c->index) + (On(c->imageArrow) ? "a " : " ");
    return out;
  }
  // Hidden cells are skipped, so a position in the result equals the cell's index only when no
  // hidden cell stands before it.
  static std::vector<std::string> ShownIcons(const std::vector<ChainInfoCellParts*>& cells) {
    std::vector<std::string> out;
    for (auto* c : cells)
      if (On(c->transform)) out.push_back(Sprite(c->imageIcon));
    return out;
  }
  // Gathers pointers to the parts inside the window's own cells, so that ShownIcons can read the
  // content and source lists alike. They are valid only as long as those cells are.
  static std::vector<ChainInfoCellParts*> Contents(Info* w) {
    std::vector<ChainInfoCellParts*> out;
    for (auto& c : w->containItems) out.push_back(&c->parts);
    return out;
  }
  static std::vector<ChainInfoCellParts*> Sources(Info* w) {
    std::vector<ChainInfoCellParts*> out;
    for (auto& c : w->fromItems) out.push_back(&c->parts);
    return out;
  }

  // GoogleTest builds a new fixture object for each test, so offers and recorded lines do not
  // carry over from one test to the next.
  FakeSale sale;
  RecordingRewards rewards;
  RecordingAnalytics analytics;
};

TEST_F(ChainInfoTest, TheTemplateCarriesEveryCell) {
  Info* w = Open(2, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->mergeItems.size(), 16u);
  EXPECT_EQ(w->containItems.size(), 8u);
  EXPECT_EQ(w->fromItems.size(), 8u);
  // The parts have different pointer types, and the cast to void* lets one list and one loop check
  // them.
  for (auto* part :
       {static_cast<void*>(w->buttonClose), static_cast<void*>(w->buttonBack), static_cast<void*>(w->imageEmpty),
        static_cast<void*>(w->imageFrame), static_cast<void*>(w->title), static_cast<void*>(w->btnView),
        static_cast<void*>(w->btnFlashSale), static_cast<void*>(w->btnTips)})
    EXPECT_NE(part, nullptr);
  for (const auto& c : w->mergeItems) {
    EXPECT_NE(c->imageArrow, nullptr);
    EXPECT_NE(c->buttonHelp, nullptr);
    EXPECT_NE(c->parts.flashSaleBtn, nullptr);
    EXPECT_NE(c->parts.resCount, nullptr);
  }
  for (const auto& c : w->containItems) EXPECT_NE(c->buttonInfo, nullptr);
  for (const auto& c : w->fromItems) EXPECT_NE(c->buttonInfo, nullptr);
}

// Levels stand four to a row; an arrow leads on within a row and not from the top level.
TEST_F(ChainInfoTest, LevelCellsFollowTheChainsTopLevel) {
  Info* w = Open(2, 1);  // a chain whose top level is 5
  EXPECT_EQ(Levels(w), "0a 1a 2a 3 4a 5 ");
  // The frame is compared with the cell of the level passed to Open, here level 1, so it marks the
  // current level and not the top one.
  EXPECT_EQ(w->imageFrame->transform()->localPosition(), w->mergeItems[1]->parts.transform->localPosition());
  w = Open(1, 7);  // top level 7
  EXPECT_EQ(Levels(w), "0a 1a 2a 3 4a 5a 6a 7 ");
  EXPECT_EQ(w->imageFrame->transform()->localPosition(), w->mergeItems[7]->parts.transform->localPosition());
}

TEST_F(ChainInfoTest, AChainOfMoreThanSixteenLevelsShowsTheFirstSixteenAndFramesNoLevelBeyond) {
  auto text = ReadText(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/MergeData.json");
  ASSERT_TRUE(text);
  auto data = nlohmann::json::parse(*text);
  // keys and values run in parallel: the position of group 1 in keys is the position of its
  // settings in values. A maxLevel of 19 gives levels 0 to 19, four more than the window's sixteen
  // cells.
  auto& keys = data["groupConfig"]["keys"];
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == 1) data["groupConfig"]["values"][i]["maxLevel"] = 19;
  const std::string changed = data.dump();
  config.reset();
  // The loader hands out the edited text for MergeData and reads the other tables from disk. It
  // captures the text by copy, so it does not depend on this test's local variable.
  config = std::make_unique<MergeDataManager>([changed](std::string_view name) -> std::optional<std::string> {
    if (name == "MergeData") return changed;
    return ReadText(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/" + std::string(name) + ".json");
  });
  Info* w = Open(1, 2);
  // Taken while level 2 is framed. Level 17 has no cell to frame, so the position must be
  // unchanged after the later SetItem.
  const engine::Vector3 framed = w->imageFrame->transform()->localPosition();
  EXPECT_EQ(Levels(w), "0a 1a 2a 3 4a 5a 6a 7 8a 9a 10a 11 12a 13a 14a 15 ");
  w->SetItem(1, 17, true, true);
  EXPECT_EQ(w->imageFrame->transform()->localPosition(), framed) << "the frame stays where it was";
}

TEST_F(ChainInfoTest, EachLevelIsTintedByItsDiscoveryState) {
  struct Case {
    int32_t state;
    bool current, forceShow;
    bool lock;
    engine::Color tint;
  };
  const engine::Color white = engine::Color::white();
  // An undiscovered item (state 0) shows a lock unless it is the current one, which keeps its
  // icon, white when forced and grey otherwise. State 1 stays grey even when forced, and states 2
  // and 3 are white without forcing.
  const std::vector<Case> cases = {
      {1, false, false, false, Info::ColorGrey},
      {1, true, true, false, Info::ColorGrey},
      {2, false, false, false, white},
      {3, true, false, false, white},
      {0, true, true, false, white},
      {0, true, false, false, Info::ColorGrey},
      {0, false, true, true, white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state) + (c.current ? " current" : "") + (c.forceShow ? " forced" : ""));
    // Clears what the previous case recorded, so cell 3 has just the state set on the next line.
    logic->userMergeData->mergedInfos = {};
    logic->SetUserMergedInfo(2, 3, c.state);
    // Cell 3 is the one examined in each case; opening at level 0 instead of 3 makes it a cell
    // other than the current one.
    Info* w = Open(2, c.current ? 3 : 0, c.forceShow);
    const auto& cell = *w->mergeItems[3];
    EXPECT_EQ(Sprite(cell.parts.imageIcon), c.lock ? "c_lock_1" : "c_nails_3");
    EXPECT_EQ(cell.parts.imageIcon->color, c.tint);
    EXPECT_EQ(Sprite(cell.parts.imageBg), c.current ? "c_upgrade_bg_green" : "c_upgrade_bg");
  }
}

TEST_F(ChainInfoTest, ContentsComeFromTheFirstConfigurationOfTheItem) {
  struct Case {
    int32_t group, level;
    std::vector<std::string> contents;
    bool contentList, sourceList;
  };
  const std::vector<Case> cases = {
      // a gift: its products and no sources
      {21, 0, {"c_tools_0", "c_flowers_0", "c_pastry_0", "c_fabric_0", "c_coinpile_0", "c_energy_0"}, true, false},
      // an automatic generator: its automatic products, not its manual ones
      {17, 4, {"c_coinpile_0", "c_energy_0"}, true, false},
      // a translator
      {27, 0, {"c_yarn_0", "c_ribbons_0"}, true, false},
      // a plain item: its sources only
      {1, 0, {}, false, true},
      // nothing to contain and nowhere to come from
      {31, 0, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group * 100 + c.level));
    Info* w = Open(c.group, c.level);
    EXPECT_EQ(On(w->containsListView->gameObject()), c.contentList);
    EXPECT_EQ(On(w->fromListView->gameObject()), c.sourceList);
    // Icons are compared only where the content list should show; a hidden list is judged by its
    // view alone.
    if (c.contentList) EXPECT_EQ(ShownIcons(Contents(w)), c.contents);
  }
}

TEST_F(ChainInfoTest, ATranslatingLevelsHelpButtonOpensItsHelpPage) {
  Info* w = Open(27, 0);
  ASSERT_TRUE(On(w->mergeItems[0]->buttonHelp));
  // Going from the translator to a plain chain and back checks that the help button is switched
  // off as well as on when the window is filled again.
  w = Open(1, 0);
  for (const auto& c : w->mergeItems) EXPECT_FALSE(On(c->buttonHelp)) << c->index;
  w = Open(27, 0);
  Tap(w->mergeItems[0]->buttonHelp);
  Run(1.0f);
  ASSERT_TRUE(windows->HasLoad<UITranslatorHelp>());
  EXPECT_TRUE(windows->Get<UITranslatorHelp>()->Activite());
}

TEST_F(ChainInfoTest, OfUndiscoveredSourcesOnlyTheLowestIsRevealed) {
  Info* w = Open(1, 0);  // made by the five toolbox levels and the gift box 2100
  std::vector<std::string> icons = ShownIcons(Sources(w));
  EXPECT_EQ(icons,
            (std::vector<std::string>{"c_toolbox_0", "c_lock_1", "c_lock_1", "c_lock_1", "c_lock_1", "c_lock_1"}));
  EXPECT_EQ(w->fromItems[0]->parts.imageIcon->color, Info::ColorGrey);
  EXPECT_TRUE(On(w->fromItems[0]->buttonInfo));
  EXPECT_FALSE(On(w->fromItems[1]->buttonInfo));
  EXPECT_FALSE(On(w->fromItems[2]->buttonInfo));
  // An owned source shows in full wherever it stands.
  logic->SetUserMergedInfo(0, 2, 2);
  // Opened again so that the source cells are filled from the discovery state just written.
  w = Open(1, 0);
  EXPECT_EQ(Sprite(w->fromItems[2]->parts.imageIcon), "c_toolbox_2");
  EXPECT_EQ(w->fromItems[2]->parts.imageIcon->color, engine::Color::white());
  EXPECT_TRUE(On(w->fromItems[2]->buttonInfo));
}

// Cells open their chain in the window, back walks the history, close forgets it.
TEST_F(ChainInfoTest, CellsAndBackNavigateAndCloseEmptiesTheHistory) {
  Info* w = Open(0, 0);  // an undiscovered generator, in colour from the bar
  EXPECT_EQ(w->mergeItems[0]->parts.imageIcon->color, engine::Color::white());
  EXPECT_FALSE(On(w->buttonBack));
  EXPECT_TRUE(On(w->imageEmpty));

  Tap(w->containItems[0]->buttonInfo);  // its first product, the tools chain
  EXPECT_EQ(w->currentGroup, 1);
  // The item being left is pushed as group * 100 + level, so the toolbox 0/0 becomes 0. Leaving
  // 1/0 for its source then adds 100, and back takes the last entry first.
  EXPECT_EQ(w->stackItems, std::vector<int32_t>{0});
  EXPECT_TRUE(On(w->buttonBack));
  EXPECT_FALSE(On(w->imageEmpty));
  EXPECT_EQ(w->mergeItems[0]->parts.imageIcon->color, Info::ColorGrey) << "reached by a cell: grey";

  Tap(w->fromItems[0]->buttonInfo);  // and on to its first source
  EXPECT_EQ(w->stackItems, (std::vector<int32_t>{0, 100}));
  Tap(w->buttonBack);
  EXPECT_EQ(w->currentGroup * 100 + w->currentLevel, 100);
  Tap(w->buttonBack);
  EXPECT_EQ(w->currentGroup * 100 + w->currentLevel, 0);
  EXPECT_EQ(w->mergeItems[0]->parts.imageIcon->color, Info::ColorGrey) << "reached by back: grey";
  EXPECT_FALSE(On(w->buttonBack));

  // Puts an entry back into the history, so that the emptiness checked after closing is the work
  // of the close button.
  Tap(w->containItems[1]->buttonInfo);
  ASSERT_FALSE(w->stackItems.empty());
  Tap(w->buttonClose);
  EXPECT_TRUE(w->stackItems.empty());
}

TEST_F(ChainInfoTest, AFlashSaleBuyPaysAndGrantsOneItemOnce) {
  sale.offers[101] = {30, true, 2};
  sale.offers[102] = {500, false, 1};
  LocalUser::Current->Diamond = 40;
  Info* w = Open(1, 0);
  auto& cell = *w->mergeItems[1];
  ASSERT_TRUE(On(cell.parts.flashSaleBtn));
  EXPECT_EQ(cell.parts.resCount->text(), "30");
  EXPECT_EQ(Sprite(cell.parts.resIcon), "c_diamond_1");
  EXPECT_EQ(Sprite(cell.parts.imageBg), "c_upgrade_bg_pink");
  EXPECT_FALSE(On(w->btnFlashSale)) << "the sale sells only higher levels than this one";

  Tap(cell.parts.flashSaleBtn);
  // 40 diamonds less the price of 30 leave 10, and the offer's left goes from 2 to 1, which is why
  // the button stays.
  EXPECT_EQ(LocalUser::Current->Diamond, 10);
  EXPECT_EQ(rewards.appended, std::vector<std::string>{"4 101 x1 FlashSale"});
  EXPECT_EQ(sale.calls, (std::vector<std::string>{"finished", "bought 101"}));
  EXPECT_TRUE(On(cell.parts.flashSaleBtn)) << "one purchase left";

  // Too few diamonds now: a toast, nothing spent or granted.
  Tap(cell.parts.flashSaleBtn);
  // The 10 diamonds left are below the price of 30, so the purchase is refused before the balance
  // or the rewards change.
  EXPECT_EQ(LocalUser::Current->Diamond, 10);
  EXPECT_EQ(rewards.appended.size(), 1u);
  EXPECT_EQ(journal.Count("tips UIShopView_NoDiamondTip"), 1);

  // A coin sale, bought out: its offer and pink background go.
  LocalUser::Current->Coins = 600;
  auto& coinCell = *w->mergeItems[2];
  EXPECT_EQ(Sprite(coinCell.parts.resIcon), "c_coin_1");
  Tap(coinCell.parts.flashSaleBtn);
  // 600 coins less 500 leave 100, and the single purchase of 102 brings its left to 0.
  EXPECT_EQ(LocalUser::Current->Coins, 100);
  EXPECT_EQ(rewards.appended.back(), "4 102 x1 FlashSale");
  EXPECT_FALSE(On(coinCell.parts.flashSaleBtn));
  EXPECT_EQ(Sprite(coinCell.parts.imageBg), "c_upgrade_bg");
  // Press is called on the button directly although it is hidden, and the run that follows gives a
  // delayed grant time to appear.
  Tap(coinCell.parts.flashSaleBtn);
  EXPECT_EQ(rewards.appended.size(), 2u) << "a hidden offer buys nothing more";
  Run(2.0f);
  EXPECT_EQ(rewards.appended.size(), 2u);

  // The shop button stands for the item and for the levels above what the sale still sells.
  w = Open(1, 1);
  EXPECT_TRUE(On(w->btnFlashSale));
  w = Open(1, 3);
  EXPECT_TRUE(On(w->btnFlashSale));
  // At this point 101 still has one purchase left and 102 has none, so for level 3 the shop button
  // rests on the lower level 101.
  Tap(w->btnFlashSale);
  EXPECT_EQ(sale.calls.back(), "shop");
}

TEST_F(ChainInfoTest, OpenedOutsideABoardNothingIsOfferedAndTheBottomButtonsHide) {
  sale.offers[101] = {30, true, 2};
  // The same offer gives level 1 a buy button when fromGame is true, so the false passed here is
  // what removes it.
  Info* w = Open(1, 0, true, false);
  for (const auto& c : w->mergeItems) EXPECT_FALSE(On(c->parts.flashSaleBtn));
  for (const auto& c : w->fromItems) EXPECT_FALSE(On(c->parts.flashSaleBtn));
  EXPECT_FALSE(On(w->btnView));
}

TEST_F(ChainInfoTest, TheHintButtonPointsAtTheBoardOnceAndLogsOnceADay) {
  App::LastLoginDay = engine::Clock::Get().Now().DayOfYear();
  Put(2, 2, 0, 1);  // a toolbox makes the tools item
  Info* w = Open(1, 0);
  ASSERT_TRUE(On(w->btnTips));
  EXPECT_TRUE(On(w->btnView));
  logic->SetIsBagOpen(true);
  w = Open(1, 0);
  EXPECT_FALSE(On(w->btnTips)) << "hidden while the bag is open";
  logic->SetIsBagOpen(false);
  // Starting from the toolbox 0/1 and moving to its product leaves one entry in the history, which
  // the check after the hint needs.
  w = Open(0, 1);
  Tap(w->containItems[0]->buttonInfo);  // on to the tools item, a history the hint keeps
  ASSERT_EQ(w->currentGroup * 100 + w->currentLevel, 100);
  // Drops the sounds logged by the earlier steps, so the count below belongs to the hint tap.
  journal.lines.clear();
  Tap(w->btnTips);
  EXPECT_EQ(journal.Count("sound sound_tasktip"), 1);
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"GA ClickTip", "App ClickTip"}));
  EXPECT_FALSE(w->stackItems.empty()) << "the hint leaves the history as it was";
  Run(1.0f);
  w = Open(1, 0);
  Tap(w->btnTips);
  // The two events are those of the first tap, one for each channel; the second tap on the same
  // day adds none.
  EXPECT_EQ(analytics.events.size(), 2u) << "once a day";
}

}  // namespace
}  // namespace lk::test
