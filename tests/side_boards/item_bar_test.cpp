// The sub-game item bar over hand-made parts: what it offers for the selected item, its prices
// and ad offers, its texts and where its tip board sits.
#include "side_board_fixture.h"

#include "board/config/merge_settings.h"
#include "board_screen/windows/item_bar_seams.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/localization_manager.h"
#include "framework/scene_object_pool.h"
#include "side_boards/ui_merge_item_bar_sub_game.h"

namespace sbtest {
namespace {

using Bar = lk::sideboards::UIMergeItemBarSubGame;
using Btn = Bar::BtnType;

// Expected texts come from the same localization table the bar reads, so the checks compare keys
// and hold no wording of any language.
std::string Loc(std::string_view key) { return lk::LocalizationManager::GetLocalizationStr(key); }
// Puts the minutes in place of "{0}", whose length is the 3 in replace; a text without that mark
// comes back unchanged. Skip30(20) is the expected ad label when the ad takes 20 minutes off.
std::string Skip30(int minutes) {
  std::string text = Loc("UIMergeItemBar_Skip30");
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(minutes));
  return text;
}

// An ad service driven by the test: the placements in active are the ones on offer, and the
// reports about them are kept in lists to be counted. ShowAds finishes nothing by itself.
struct Ads : lk::IItemBarAds {
  std::set<std::string> active;
  std::vector<std::string> tracked, shows, clicks;
  std::function<void()> pending;
  bool IsActive(std::string_view p) override { return active.count(std::string(p)) > 0; }
  void TrackLogicPoint(std::string_view p) override { tracked.emplace_back(p); }
  bool ShowAds(std::string_view, std::function<void()> done) override {
    // The callback is kept instead of run, so a test can look at the state between the click and
    // the end of the ad and then call pending() as the watched ad. A second call would replace the
    // first callback.
    pending = std::move(done);
    return true;
  }
  void TraceAdsShow(std::string_view p) override { shows.emplace_back(p); }
  void TraceAdsClick(std::string_view p) override { clicks.emplace_back(p); }
  void GALogEvent(std::string_view) override {}
  void AppLogEvent(std::string_view) override {}
};

// Holds one bar whose parts are made by hand and wired in SetUp. A test puts its items on the
// cells first, then calls Open, then selects a cell on the bar and reads the parts back.
class ItemBar : public SideBoardTest {
 protected:
  void SetUp() override {
    SideBoardTest::SetUp();
    base = std::make_shared<lk::MergeBaseSettingData>();
    // With 60 here the skip is expected to cost 1 for each minute left: 10 minutes cost 10 and 45
    // minutes cost 45.
    base->SkipConfig = 60;
    // In minutes: a watched ad moves the end of the cooldown 20 * 60 seconds earlier.
    base->AdsReduceCD = 20;
    base->bubbleTimeSubGame = 1;
    // Instance and base share one object, so a test can change a setting through base after the
    // board is open and the bar sees it at the next selection.
    lk::MergeBaseSettingData::Instance = base;
    lk::Seam<lk::IItemBarAds>::Replace(&ads);
    engine::Scene& scene = engine::Scene::Main();
    auto text = [&scene](const char* name) { return scene.Create(name)->AddComponent<engine::Text>(); };
    auto button = [&scene](const char* name) {
      engine::GameObject* g = scene.Create(name);
      g->AddComponent<engine::Image>();
      return g->AddComponent<engine::Button>();
    };
    bar.midText = text("TextItemInfo");
    bar.timeText = text("TwoRowTextTime");
    bar.textLevel = text("TextItemInfoLevel");
    bar.buttonSkipCd = button("ButtonSkipCd");
    bar.textSkipPrice = text("TextSkipPrice");
    bar.buttonWatchAd = button("ButtonWatchAD");
    bar.textWatchAd = text("TextWatchAd");
    bar.buttonCell = button("ButtonCell");
    bar.textCellPrice = text("TextCellPrice");
    bar.buttonUnlock = button("ButtonUnlock");
    bar.textUnlockTime = text("TextUnlockTime");
    bar.buttonOpenNow = button("ButtonOpenNow");
    bar.textOpenPrice = text("TextOpenPrice");
    bar.m_timeTrans = scene.Create("TimeTransform")->transform();
    bar.m_blockTipBoard = scene.Create("BlockTipBoard")->transform();
    // The rotation item and the arrow both hang under the tip board, so a turn of the board
    // carries them along; the offers sit one level deeper, under the rotation item.
    bar.m_rotationItem = scene.Create("RotationItem", bar.m_blockTipBoard)->transform();
    bar.m_tipArrow = scene.Create("BlockTipArrow", bar.m_blockTipBoard)->transform();
    // The arrow's place is read back as an anchoredPosition, so its transform is made a rect one
    // first.
    bar.m_tipArrow->SetIsRect(true);
    bar.containerItem = scene.Create("ContainerItem", bar.m_rotationItem)->transform();
    bar.m_containerText30m = scene.Create("Text30m", bar.containerItem)->AddComponent<engine::Text>();
    bar.containerFreeBtn = button("ContainerFreeBtn");
    bar.containerAdsBtn = button("ContainerAdsBtn");
    bar.buttonInfo = button("ButtonInfo");
    bar.buttonUndo = button("ButtonUndo");
    bar.buttonSell = button("ButtonSell");
    bar.frontItemBtn = button("FrontImageBg");
    bar.imageFrontItem = scene.Create("FrontImage")->AddComponent<engine::Image>();
    // Every picture is there, named as asked.
    lk::BundleAssets::SetSource({},
                                [](const std::string& n) {
                                  auto sp = std::make_shared<engine::Sprite>();
                                  sp->name = n;
                                  return sp;
                                },
                                {});
  }
  // The sprite source, the main scene and the settings Instance are shared by the whole process,
  // so they are emptied here lest the next test start with this one's. The base fixture closes
  // last, the reverse of SetUp.
  void TearDown() override {
    lk::BundleAssets::SetSource({}, {}, {});
    engine::Scene::Main().Clear();
    lk::MergeBaseSettingData::Instance.reset();
    SideBoardTest::TearDown();
  }
  // A cooling generator at (3, 4) whose first charge part ends `minutes` from now.
  void CoolingGenerator(double minutes) {
    auto g = Put(3, 4, 42, 1);
    // The list holds absolute end times in ticks, not durations, and is replaced by a single part:
    // 45 minutes become now plus 2700 seconds.
    g->containerCdPart = {NowTicks() + Seconds(minutes * 60)};
  }
  // Tells the object's own active flag; the component must not be null.
  static bool Shown(const engine::Component* c) { return c->gameObject()->activeSelf(); }

  std::shared_ptr<lk::MergeBaseSettingData> base;
  Ads ads;
  Bar bar;
};

// The ad takes off 20 minutes, so its label depends on what is left: at 10 minutes it would end
// the wait and reads as opening now, at 45 it names the 20 minutes saved. Without an active ad the
// paid skip stands alone.
TEST_F(ItemBar, ACoolingGeneratorOffersItsSkipAndTheAdWhenTheAdIsThere) {
  const struct {
    double minutes;
    bool ad;
    Btn type;
    const char* price;
    std::string adText;
  } cases[] = {
      {10, true, Btn::SkipCdAndWatchAd, "10", Loc("UIMergeItemBar_OpenNow")},
      {45, true, Btn::SkipCdAndWatchAd, "45", Skip30(20)},
      {10, false, Btn::SkipCd, "10", ""},
  };
  for (const auto& c : cases) {
    // The cases share one fixture, so the former generator is removed before the next is put, and
    // the board is dropped at the end of the loop for Open to build a new one.
    for (auto& column : cells) column.fill(nullptr);
    CoolingGenerator(c.minutes);
    Open();
    ads.active.clear();
    if (c.ad) ads.active.insert("JewelMinerSkipCD");
    // Cleared so that the case without an ad proves the bar writes no label; otherwise the text of
    // the 45-minute case would still stand there.
    bar.textWatchAd->SetText("");
    bar.SetSelectPos(Position(3, 4), false);
    EXPECT_EQ(bar.m_curType, c.type) << c.minutes;
    EXPECT_EQ(bar.textSkipPrice->text(), c.price) << c.minutes;
    EXPECT_EQ(bar.textWatchAd->text(), c.adText) << c.minutes;
    EXPECT_EQ(Shown(bar.buttonWatchAd), c.ad);
    EXPECT_TRUE(Shown(bar.buttonSkipCd));
    EXPECT_FALSE(Shown(bar.buttonCell));
    if (c.ad) {
      EXPECT_TRUE(Shown(bar.containerAdsBtn)) << "the tip board offers the ad";
      EXPECT_EQ(bar.m_containerText30m->text(), "-20min");
      // The "-20min" note shows only when the ad leaves some waiting: hidden at 10 minutes, shown
      // at 45.
      EXPECT_EQ(Shown(bar.m_containerText30m), c.minutes > 20);
    }
    board.reset();
  }
}

// No ad is active here, so the tip board has just the free button to offer.
TEST_F(ItemBar, AFreeSkipSaysFreeAndTheTipBoardOffersIt) {
  auto g = Put(3, 4, 42, 1);
  g->containerCdPart = {NowTicks()};  // its part is due: nothing to pay
  Open();
  bar.SetSelectPos(Position(3, 4), false);
  EXPECT_EQ(bar.m_curType, Btn::SkipCd);
  EXPECT_EQ(bar.textSkipPrice->text(), Loc("UI_Btn_Free"));
  EXPECT_TRUE(bar.m_blockTipBoard->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(bar.containerFreeBtn));
  EXPECT_FALSE(Shown(bar.containerAdsBtn));
}

// Two cooling generators are needed: selecting the first again must not count, while moving to the
// second must.
TEST_F(ItemBar, TheAdOpportunityIsReportedOncePerSelection) {
  CoolingGenerator(10);
  Put(5, 5, 42, 1)->containerCdPart = {NowTicks() + Seconds(600)};
  Open();
  ads.active.insert("JewelMinerSkipCD");
  bar.SetSelectPos(Position(3, 4), false);
  ASSERT_EQ(ads.tracked.size(), 1u);
  EXPECT_EQ(ads.shows, std::vector<std::string>{"JewelMinerSkipCD"});
  bar.SetSelectPos(Position(3, 4), false);
  EXPECT_EQ(ads.tracked.size(), 1u) << "the same cell again reports nothing new";
  bar.SetSelectPos(Position(5, 5), false);
  EXPECT_EQ(ads.tracked.size(), 2u) << "another cell does";
}

TEST_F(ItemBar, AWatchedAdShortensTheCooldownAndAnUnwatchedOneChangesNothing) {
  CoolingGenerator(45);
  Open();
  ads.active.insert("JewelMinerSkipCD");
  // The click acts on the item instead of only showing it, so the board is given the same
  // selection as the bar.
  board->SetSelectPos(Position(3, 4));
  bar.SetSelectPos(Position(3, 4), false);
  const int64_t before = Cell(3, 4)->containerCdPart.front();
  bar.OnClickWatchAd();
  EXPECT_EQ(ads.clicks, std::vector<std::string>{"JewelMinerSkipCD"});
  EXPECT_EQ(Cell(3, 4)->containerCdPart.front(), before) << "not watched yet";
  ASSERT_TRUE(ads.pending);
  // Stands for the ad watched to its end: 45 minutes left become 25.
  ads.pending();
  EXPECT_EQ(Cell(3, 4)->containerCdPart.front(), before - Seconds(20 * 60));
  // The placement is still active in the fake, yet right after the ad the bar falls back to the
  // paid skip alone.
  EXPECT_EQ(bar.m_curType, Btn::SkipCd) << "the next refresh reports the ad again";
}

TEST_F(ItemBar, ABubbleDearerThanAnAdOffersOnlyTheBuyButton) {
  auto bubble = Put(2, 2, -1, 0);
  // An item id is its group times 100 plus its level, so the bubble holds level 2 of group 43.
  bubble->rewardFromId = 4302;
  bubble->rewardCd = NowTicks() + Seconds(3600);
  Open();
  ads.active.insert("OpenBubble");
  // The highest price at which the ad is offered too. At 0 the bubble costs more than that and can
  // only be bought; at 1000 the ad joins in. Selecting the same cell again is enough for the bar
  // to decide anew.
  base->canWatchBubbleCostSubGame = 0;
  bar.SetSelectPos(Position(2, 2), false);
  EXPECT_EQ(bar.m_curType, Btn::Cell);
  EXPECT_FALSE(Shown(bar.buttonWatchAd));
  base->canWatchBubbleCostSubGame = 1000;
  bar.SetSelectPos(Position(2, 2), false);
  EXPECT_EQ(bar.m_curType, Btn::CellAndWatchAD);
  EXPECT_TRUE(Shown(bar.buttonWatchAd));
  EXPECT_EQ(bar.midText->text(), Loc("UIMergeItemBar_Bubble"));
  EXPECT_EQ(bar.textLevel->text(), "") << "a bubble shows no level";
}

TEST_F(ItemBar, TextsOfTheSelectedItem) {
  Put(0, 0, 44, 0)->giftLock = true;  // its gift locks for 600 s
  Put(1, 0, 43, 1);
  Open();
  bar.SetSelectPos(Position(0, 0), false);
  EXPECT_EQ(bar.m_curType, Btn::Unlock);
  // The 600 seconds are written as a lock time, which leaves out the zero seconds.
  EXPECT_EQ(bar.textUnlockTime->text(), "10m");
  bar.SetSelectPos(Position(1, 0), false);
  EXPECT_EQ(bar.m_curType, Btn::Empty);
  std::string level = Loc("UIMergeItemBar_Level");
  // Levels count from 0 but are shown from 1: level 1 of a chain with levels 0 to 3 reads 2/4, and
  // level 3 is the top, with texts of its own.
  if (size_t at = level.find("{0}"); at != std::string::npos) level.replace(at, 3, "2/4");
  EXPECT_EQ(bar.textLevel->text(), level);
  EXPECT_EQ(bar.midText->text(), Loc("UIMergeItemBar_ItemTip"));
  Put(2, 0, 43, 3);
  // The item was put while a board was open, so the board is dropped and opened again over the
  // changed cells.
  board.reset();
  Open();
  bar.SetSelectPos(Position(2, 0), false);
  EXPECT_EQ(bar.textLevel->text(), Loc("UIMergeItemBar_MaxLevel"));
  EXPECT_EQ(bar.midText->text(), Loc("UIMergeItemBar_ItemTipMax"));
  bar.SetSelectPos(Position(6, 8), false);
  EXPECT_EQ(bar.m_curType, Btn::Empty);
  EXPECT_EQ(bar.midText->text(), Loc("UIMergeItemBar_Empty"));
  EXPECT_FALSE(bar.m_blockTipBoard->gameObject()->activeSelf()) << "an empty cell shows no tip board";
}

// An item shown without a cell: its level and text and its picture, and no action; an item that
// is no item shows nothing new.
TEST_F(ItemBar, AnItemWithoutACellShowsItsLevelTextAndPicture) {
  Put(1, 0, 43, 1);
  Open();
  board->SetSelectPos(Position(1, 0));
  bar.SetSelectPos(Position(1, 0), false);
  // Takes the bar off the cell selected just before: the item pointer, the position and the button
  // type must all be reset, so no action is left that could reach the item at (1, 0).
  bar.SetSelectItem(4302);
  EXPECT_EQ(bar.m_itemId, 4302);
  EXPECT_EQ(bar.m_item, nullptr);
  EXPECT_EQ(bar.m_selectPos, Position::UnAvailablePos);
  EXPECT_EQ(bar.m_curType, Btn::Empty);
  std::string level = Loc("UIMergeItemBar_Level");
  if (size_t at = level.find("{0}"); at != std::string::npos) level.replace(at, 3, "3/4");
  EXPECT_EQ(bar.textLevel->text(), level);
  EXPECT_EQ(bar.midText->text(), Loc("UIMergeItemBar_ItemTip"));
  EXPECT_TRUE(Shown(bar.frontItemBtn));
  ASSERT_TRUE(bar.imageFrontItem->sprite);
  EXPECT_EQ(bar.imageFrontItem->sprite->name, data->GetItemIcon(4302));
  bar.SetSelectItem(4303);
  EXPECT_EQ(bar.midText->text(), Loc("UIMergeItemBar_ItemTipMax")) << "at the chain's top";
  bar.SetSelectItem(9999);
  EXPECT_EQ(bar.m_itemId, 4303) << "no item: nothing changes";
}

// A cheap item sells at once and the bar offers its undo; the undo puts it back for its coins. A
// dear one is asked about first, and without the question nothing is sold.
TEST_F(ItemBar, ACheapItemSellsAtOnceAndItsUndoBuysItBack) {
  // The question starts above this value, not at it: the item worth exactly 10 sells at once, the
  // one worth 20 does not.
  base->secondConfirmValue = 10;
  Put(1, 0, 43, 1);  // worth 10
  Put(2, 0, 43, 2);  // worth 20
  Open();
  // The balance before the sale serves both halves, since the undo must bring the coins back to it
  // exactly.
  const int coins = lk::LocalUser::Current->Coins;
  board->SetSelectPos(Position(1, 0));
  bar.SetSelectPos(Position(1, 0), false);
  bar.RemoveSelectItem();
  EXPECT_EQ(Cell(1, 0), nullptr) << "sold";
  EXPECT_EQ(lk::LocalUser::Current->Coins, coins + data->GetSellPrice(43, 1));
  EXPECT_EQ(bar.m_curType, Btn::Undo);
  EXPECT_TRUE(Shown(bar.buttonUndo));
  EXPECT_EQ(bar.midText->text(), Loc("UIMergeItemBar_Undo"));
  EXPECT_FALSE(Shown(bar.textLevel));
  ASSERT_TRUE(bar.imageFrontItem->sprite);
  EXPECT_EQ(bar.imageFrontItem->sprite->name, data->GetItemIcon(43, 1)) << "the sold item's picture";
  bar.GetRemovedItemBack();
  ASSERT_NE(Cell(1, 0), nullptr) << "back on its cell";
  EXPECT_EQ(Cell(1, 0)->mergeLevel, 1);
  EXPECT_EQ(lk::LocalUser::Current->Coins, coins);

  board->SetSelectPos(Position(2, 0));
  bar.SetSelectPos(Position(2, 0), false);
  // Nothing answers the question here, so both the item and the coins must stay as they were.
  bar.RemoveSelectItem();
  EXPECT_NE(Cell(2, 0), nullptr) << "a dear item waits for the question";
  EXPECT_EQ(lk::LocalUser::Current->Coins, coins);
}

// The countdown starts at its largest unit that is not zero and keeps the zeros after it, while
// the lock time drops every zero unit: 3605 seconds give 1h0m5s and 1h5s. Whole days are not
// shown, so 90000 seconds, 25 hours, read as 1 hour. Zero and negative times give an empty text.
TEST(ItemBarTexts, CountdownsAndLockTimes) {
  const struct {
    int64_t seconds;
    const char* countdown;
    const char* lock;
  } cases[] = {{3605, "1h0m5s", "1h5s"}, {3900, "1h5m0s", "1h5m"}, {59, "59s", "59s"}, {0, "", ""}, {-4, "", ""},
               {300, "5m0s", "5m"},      {90000, "1h0m0s", "1h"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Bar::CountdownText(c.seconds), c.countdown) << c.seconds;
    EXPECT_EQ(Bar::LockTimeText(c.seconds), c.lock) << c.seconds;
  }
}

// Rows 0 and 1 turn the board by 180 degrees, and the outer columns 0 and 6 shift it 20 units
// towards the middle; a cell such as (3, 5) needs neither.
TEST_F(ItemBar, TheTipBoardTurnsAboveTheTopRowsAndStaysOnScreenAtTheSides) {
  const struct {
    int x, y;
    float turn, dx;
    // In the tip board's own axes. Unturned, the arrow moves against the board's shift and so
    // stays over the item: at (0, 5) the board goes +20 and the arrow -20. A turned board flips
    // its axes, so at (0, 1) the same place on screen is +20.
    engine::Vector2 arrow;
  } cases[] = {{0, 1, 180, 20, {20, -102}},
               {3, 5, 0, 0, {0, -102}},
               {6, 4, 0, -20, {20, -102}},
               {0, 5, 0, 20, {-20, -102}},
               {6, 0, 180, -20, {-20, -102}}};
  for (const auto& c : cases) {
    // Set anew for each case because the shift is added to the present position; the depth of 7
    // lets the later check show that SetPosition brings it to 0.
    bar.m_blockTipBoard->SetLocalPosition({100, 50, 7});
    bar.SetPosition(c.x == 0 || c.x == 6, c.x == 0, c.y > 1);
    EXPECT_FLOAT_EQ(bar.m_blockTipBoard->localEulerAngles().z, c.turn) << c.x << "," << c.y;
    // Turned by the same angle as its parent, the rotation item comes to 360 degrees in all, so
    // the offers stay upright when the board is upside down.
    EXPECT_FLOAT_EQ(bar.m_rotationItem->localEulerAngles().z, c.turn);
    EXPECT_FLOAT_EQ(bar.m_blockTipBoard->localPosition().x, 100 + c.dx);
    EXPECT_FLOAT_EQ(bar.m_blockTipBoard->localPosition().z, 0);
    EXPECT_FLOAT_EQ(bar.m_tipArrow->anchoredPosition().x, c.arrow.x) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(bar.m_tipArrow->anchoredPosition().y, c.arrow.y);
  }
}

}  // namespace
}  // namespace sbtest
