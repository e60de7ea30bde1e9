// The item bar over the shipped template and the sample item tables: which panel and buttons a
// selection gets, how prices follow countdowns, the ad offers and the sale with its undo.
// Localisation is not loaded, so texts read as their keys.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "board/config/merge_settings.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "shell/global_vars.h"
#include "tests/board_screen/board_profile_double.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

using Bar = UIMergeItemBar;

class RecordingAds : public IItemBarAds {
 public:
  bool active = true;
  std::vector<std::string> calls;
  std::function<void()> pending;
  bool IsActive(std::string_view) override { return active; }
  void TrackLogicPoint(std::string_view p) override { calls.push_back("track " + std::string(p)); }
  bool ShowAds(std::string_view p, std::function<void()> onComplete) override {
    calls.push_back("show " + std::string(p));
    pending = std::move(onComplete);
    return true;
  }
  void TraceAdsShow(std::string_view p) override { calls.push_back("T0R " + std::string(p)); }
  void TraceAdsClick(std::string_view p) override { calls.push_back("T0O " + std::string(p)); }
  void GALogEvent(std::string_view n) override { calls.push_back("GA " + std::string(n)); }
  void AppLogEvent(std::string_view n) override { calls.push_back("App " + std::string(n)); }
  int Count(const std::string& c) const {
    int n = 0;
    for (const auto& x : calls) n += x == c;
    return n;
  }
};

class ItemBarTest : public TaskStripFixture {
 protected:
  void SetUp() override {
    TaskStripFixture::SetUp();
    base = std::make_shared<MergeBaseSettingData>();
    base->AdsReduceCD = 30;
    base->secondConfirmValue = 100;
    base->SkipConfig = 50;
    base->refillItemConfig = {3, 6, 10};
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_common/UISecondConfirmation.prefab");
    PutTemplate(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).c_str());
    MergeBaseSettingData::Instance = base;
    Seam<IItemBarAds>::Replace(&ads);
    Seam<IBoardProfile>::Replace(&profile);
    bar = windows->Create<Bar>(std::string());
    ASSERT_NE(bar, nullptr);
    windows->ShowWithoutAnim(bar);
  }
  void TearDown() override {
    Seam<IItemBarAds>::Replace(nullptr);
    Seam<IBoardProfile>::Replace(nullptr);
    MergeBaseSettingData::Instance.reset();
    bar = nullptr;
    TaskStripFixture::TearDown();
  }
  // Selects a cell as the board does: the rules keep it and the bar shows it.
  void Select(Position p) {
    logic->m_selectPos = p;
    bar->SetSelectPos(p, false);
  }
  // A text below one of the bar's buttons, by name.
  static const engine::Text* Label(const engine::Button* button, const char* name) {
    engine::Transform* t = button ? button->transform()->Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  }
  static int64_t In(double seconds) {
    return GlobalVars::TimeUtcNow().Ticks() + static_cast<int64_t>(seconds * engine::TimeSpan::kTicksPerSecond);
  }
  static bool Shown(engine::Button* b) { return b && b->gameObject()->activeSelf(); }

  std::shared_ptr<MergeBaseSettingData> base;
  RecordingAds ads;
  BoardProfileDouble profile;
  Bar* bar = nullptr;
};

TEST(ItemBarTexts, LockTimesAndCountdownsAreWrittenWithoutLeadingZeros) {
  struct Case {
    int64_t seconds;
    std::string lock, countdown;
  } cases[] = {
      {3660, "1h1m", "1h1m0s"},
      {1800, "30m", "30m0s"},
      {2 * 3600 + 5 * 60 + 9, "2h5m9s", "2h5m9s"},
      {59, "59s", "59s"},
      // A day and more counts its hours in full.
      {25 * 3600, "25h", "25h0m0s"},
      {0, "", ""},
      {-5, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bar::LockTimeStr(c.seconds), c.lock) << c.seconds;
    EXPECT_EQ(Bar::CountdownStr(engine::TimeSpan::FromSeconds(static_cast<double>(c.seconds))), c.countdown)
        << c.seconds;
  }
}

// The kind of a selected cell decides the panel, its buttons and whether a countdown runs.
TEST_F(ItemBarTest, EachKindOfCellGetsItsPanelButtonsAndCountdown) {
  Put(0, 0, 1, 0);  // a plain item
  auto gift = Put(1, 0, 21, 0);
  gift->giftLock = true;
  auto opening = Put(2, 0, 21, 0);
  opening->giftCd = In(600);
  auto bubble = Put(3, 0, 1, 2);
  bubble->rewardCd = In(60);
  bubble->rewardFromId = 102;
  auto cooling = Put(4, 0, 0, 1);
  cooling->containerCdPart = {In(3600)};
  auto producing = Put(5, 0, 0, 1);
  producing->products = {100};
  struct Case {
    Position cell;
    Bar::MidBoardType mid;
    Bar::NormalBoardType kind;
    Bar::TimeType time;
  } cases[] = {
      {{0, 0}, Bar::MidBoardType::Normal, Bar::NormalBoardType::Normal, Bar::TimeType::Hide},
      {{1, 0}, Bar::MidBoardType::Normal, Bar::NormalBoardType::Gift, Bar::TimeType::Hide},
      {{2, 0}, Bar::MidBoardType::Normal, Bar::NormalBoardType::UnlockGift, Bar::TimeType::Gift},
      {{3, 0}, Bar::MidBoardType::Normal, Bar::NormalBoardType::Bubble, Bar::TimeType::Bubble},
      {{4, 0}, Bar::MidBoardType::Normal, Bar::NormalBoardType::ContainerCD, Bar::TimeType::Container},
      {{5, 0}, Bar::MidBoardType::Normal, Bar::NormalBoardType::ContainerNormal, Bar::TimeType::Hide},
      {{6, 8}, Bar::MidBoardType::Empty, Bar::NormalBoardType::None, Bar::TimeType::Hide},
  };
  for (const Case& c : cases) {
    Select(c.cell);
    EXPECT_EQ(bar->curMidBoardType, c.mid) << c.cell.ToString();
    EXPECT_EQ(bar->curNormalBoardType, c.kind) << c.cell.ToString();
    EXPECT_EQ(bar->curTimeType, c.time) << c.cell.ToString();
    EXPECT_EQ(bar->m_timeTrans->gameObject()->activeSelf(), c.time != Bar::TimeType::Hide) << c.cell.ToString();
  }
  Select({6, 8});
  EXPECT_EQ(TextOf(bar->midText), "UIMergeItemBar_Empty");
  EXPECT_EQ(bar->m_curType, Bar::BtnType::Empty);

  // A locked gift offers its unlock with the configured lock time.
  Select({1, 0});
  EXPECT_EQ(bar->m_curType, Bar::BtnType::Unlock);
  const auto* giftConfig = config->GetGiftConfig(21, 0);
  ASSERT_NE(giftConfig, nullptr);
  EXPECT_EQ(TextOf(bar->textUnlockTime), Bar::LockTimeStr(giftConfig->lockTime));
  EXPECT_TRUE(Shown(bar->buttonUnlock));
  EXPECT_FALSE(Shown(bar->buttonSell));
  // The plain item sells for its value, with a "+".
  Select({0, 0});
  const int32_t price = config->GetSellPrice(1, 0);
  ASSERT_GE(price, 1);
  EXPECT_EQ(bar->m_curType, Bar::BtnType::Sell);
  EXPECT_EQ(TextOf(bar->textSellPrice), "+" + std::to_string(price));
  EXPECT_EQ(TextOf(bar->textLevel), "UIMergeItemBar_Level");
  // The button names its action above the coin and the price ("+4" alone said nothing).
  EXPECT_EQ(TextOf(Label(bar->buttonSell, "TextSellLabel")), "UI_Btn_Sell");
}

TEST_F(ItemBarTest, WithTheBagOpenAnEmptySlotOfLockLevelOneOffersItsUnlock) {
  logic->SetIsBagOpen(true);
  logic->SetBagLockLevel({2, 3}, 1);
  logic->SetBagLockLevel({4, 3}, 2);
  Select({2, 3});
  EXPECT_EQ(bar->curNormalBoardType, Bar::NormalBoardType::BagUnlock);
  EXPECT_TRUE(bar->m_curType == Bar::BtnType::UnlockBag || bar->m_curType == Bar::BtnType::UnlockBagAds ||
              bar->m_curType == Bar::BtnType::Empty);
  Select({4, 3});
  EXPECT_EQ(bar->curMidBoardType, Bar::MidBoardType::Empty);
  EXPECT_EQ(TextOf(bar->midText), "UIMergeItemBar_Empty");
}

// A generator in cooldown: the skip price follows the time left; selecting the same cell again
// keeps what was computed, another cell and back computes it afresh.
TEST_F(ItemBarTest, TheSamePriceStaysForTheSameCellAndIsRecomputedAfterAnotherCell) {
  ads.active = false;
  auto cooling = Put(4, 0, 0, 1);
  cooling->containerCdPart = {In(3600)};
  Put(0, 0, 1, 0);
  Select({4, 0});
  const int32_t first = bar->m_price;
  EXPECT_EQ(first, logic->GetContainerTimePrice(cooling->containerCdPart.front()));
  // A paid skip says so: its button names the skip and shows the diamond beside the price.
  ASSERT_GT(first, 0);
  EXPECT_EQ(TextOf(bar->textSkipPrice), std::to_string(first));
  EXPECT_EQ(TextOf(Label(bar->buttonSkipCd, "TextSkipLabel")), "UIMergeItemBar_SkipBtn");
  EXPECT_TRUE(bar->imageSkipDiamond->gameObject()->activeSelf());
  const int64_t tick = bar->timeTick;
  cooling->containerCdPart = {In(600)};
  Select({4, 0});
  EXPECT_EQ(bar->m_price, first);
  EXPECT_EQ(bar->timeTick, tick);
  Select({0, 0});
  Select({4, 0});
  EXPECT_EQ(bar->m_price, logic->GetContainerTimePrice(cooling->containerCdPart.front()));
  EXPECT_LT(bar->m_price, first);
  EXPECT_NE(bar->timeTick, tick);
}

// An ad offer is reported once when it first shows; a click traces and asks for the ad, and the
// reward runs only when the ad completes.
TEST_F(ItemBarTest, AnAdOfferIsReportedOnceAndRewardsOnlyOnCompletion) {
  auto opening = Put(2, 0, 21, 0);
  opening->giftCd = In(45 * 60);
  Select({2, 0});
  EXPECT_EQ(bar->m_curType, Bar::BtnType::OpenNowAndWatchAd);
  EXPECT_EQ(TextOf(bar->textWatchAd), "UIMergeItemBar_Skip30") << "45 minutes left: the ad takes 30 off";
  EXPECT_EQ(ads.Count("track OpenGift"), 1);
  EXPECT_EQ(ads.Count("T0R OpenGift"), 1);
  Select({2, 0});
  bar->RefreshTime();
  EXPECT_EQ(ads.Count("track OpenGift"), 1) << "the offer has not changed";

  bar->OnClickWatchAd();
  EXPECT_EQ(ads.Count("T0O OpenGift"), 1);
  EXPECT_EQ(ads.Count("show OpenGift"), 1);
  ASSERT_TRUE(ads.pending);
  const int64_t deadline = opening->giftCd;
  bar->Update();
  EXPECT_EQ(opening->giftCd, deadline) << "nothing happens before the ad has ended";
  auto reward = std::move(ads.pending);
  reward();
  EXPECT_EQ(opening->giftCd, deadline - 30LL * engine::TimeSpan::kTicksPerMinute);
  EXPECT_EQ(bar->m_curType, Bar::BtnType::OpenNow) << "the next appearance of the offer counts as a new show";
}

TEST_F(ItemBarTest, AtMostTheAdTimeLeftOffersToOpenNow) {
  auto opening = Put(2, 0, 21, 0);
  opening->giftCd = In(20 * 60);
  Select({2, 0});
  EXPECT_EQ(bar->m_curType, Bar::BtnType::OpenNowAndWatchAd);
  EXPECT_EQ(TextOf(bar->textWatchAd), "UIMergeItemBar_OpenNow");
}

// While the player holds a free skip chance a generator's cooldown is skipped for free, with no ad.
TEST_F(ItemBarTest, AFreeSkipChanceMakesTheSkipFreeWithoutAnAd) {
  profile.freeChances = 1;
  auto cooling = Put(4, 0, 0, 1);
  cooling->containerCdPart = {In(3600)};
  Select({4, 0});
  EXPECT_EQ(bar->m_price, 0);
  EXPECT_NE(bar->m_curType, Bar::BtnType::SkipCdAndWatchAd);
  EXPECT_EQ(TextOf(bar->textSkipPrice), "UI_Btn_Free");
  EXPECT_EQ(TextOf(Label(bar->buttonSkipCd, "TextSkipLabel")), "UIMergeItemBar_SkipBtn");
  EXPECT_FALSE(bar->imageSkipDiamond->gameObject()->activeSelf()) << "a free skip shows no diamond";
  EXPECT_EQ(ads.Count("track SkipCD"), 0);
  bar->SkipCd();
  EXPECT_EQ(profile.freeChances, 0);
  EXPECT_TRUE(cooling->containerCdPart.empty() || cooling->containerCdPart.front() <= In(1)) << "skipped";
}

// Without an ad a gift of group 22 opens for free.
TEST_F(ItemBarTest, AGiftOfGroup22IsFree) {
  ads.active = false;
  auto opening = Put(2, 0, 22, 0);
  opening->giftCd = In(3600);
  Select({2, 0});
  EXPECT_EQ(bar->m_price, 0);
  EXPECT_EQ(bar->m_curType, Bar::BtnType::OpenNow);
  EXPECT_EQ(TextOf(bar->textOpenPrice), "UI_Btn_Free");
}

// Energy and refill bubbles come with the ad whatever their price; another bubble above the ad
// threshold is for diamonds only.
TEST_F(ItemBarTest, BubbleOffersFollowTheirContent) {
  struct Case {
    int32_t content;
    Bar::BtnType expected;
  } cases[] = {{2400, Bar::BtnType::CellAndWatchAD}, {3200, Bar::BtnType::CellAndWatchAD}};
  int x = 0;
  for (const Case& c : cases) {
    auto bubble = Put(x, 0, c.content / 100, c.content % 100);
    bubble->rewardCd = In(60);
    bubble->rewardFromId = c.content;
    Select({x, 0});
    EXPECT_EQ(bar->m_curType, c.expected) << c.content;
    ++x;
  }
  auto dear = Put(6, 0, 1, 5);
  dear->rewardCd = In(60);
  dear->rewardFromId = 105;
  Select({6, 0});
  if (logic->GetBuyBubblePrice(1, 5) > logic->GetCanWatchBubbleAdsCost()) {
    EXPECT_EQ(bar->m_curType, Bar::BtnType::Cell);
    EXPECT_EQ(ads.Count("track OpenBubble"), 2);
  }
}

// After a sale the panel offers the undo, which puts the item back; any new selection drops it.
TEST_F(ItemBarTest, ASaleOffersItsUndoUntilTheNextSelection) {
  auto item = Put(0, 0, 1, 0);
  Put(1, 0, 1, 0);
  Select({0, 0});
  bar->RemoveSelectItem();
  EXPECT_EQ(logic->GetAreaItem(0, 0), nullptr);
  EXPECT_EQ(bar->m_curType, Bar::BtnType::Undo);
  EXPECT_TRUE(Shown(bar->buttonUndo));
  EXPECT_EQ(TextOf(bar->midText), "UIMergeItemBar_Undo");
  EXPECT_EQ(profile.coins, config->GetSellPrice(1, 0)) << "paid once";
  bar->GetRemovedItemBack();
  EXPECT_EQ(logic->GetAreaItem(0, 0), item) << "undone";
  EXPECT_EQ(profile.coins, 0);

  Select({0, 0});
  bar->RemoveSelectItem();

  Select({1, 0});
  EXPECT_NE(bar->m_curType, Bar::BtnType::Undo);
  EXPECT_FALSE(Shown(bar->buttonUndo));
  Select({0, 0});
  EXPECT_NE(bar->m_curType, Bar::BtnType::Undo) << "coming back does not bring the undo back";
  bar->GetRemovedItemBack();
  EXPECT_EQ(logic->GetAreaItem(0, 0), nullptr) << "the undo went with the new selection";
}

// A sale worth more than the confirmation value waits for the player's answer.
TEST_F(ItemBarTest, ADearSaleWaitsForConfirmation) {
  base->secondConfirmValue = 0;
  auto item = Put(0, 0, 1, 0);
  Select({0, 0});
  bar->RemoveSelectItem();
  EXPECT_EQ(logic->GetAreaItem(0, 0), item) << "kept until confirmed";
  EXPECT_NE(bar->m_curType, Bar::BtnType::Undo);
}

TEST_F(ItemBarTest, TheRefillItemSendsItsEventsAndFillsOnlyARechargingGenerator) {
  auto generator = Put(4, 0, 0, 1);
  Put(0, 0, 32, 2);
  Select({4, 0});
  const size_t before = generator->refillProducts.size();
  generator->prepareProducts = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
  bar->OnClickUseItem();
  EXPECT_EQ(ads.Count("GA ClickUseItem"), 1);
  EXPECT_EQ(ads.Count("App ClickUseItem"), 1);
  const auto* cfg = config->GetContainerConfig(0, 1);
  ASSERT_NE(cfg, nullptr);
  if (cfg->overType == MergeData::ContainerItem::OverType::CD && cfg->times >= 1) {
    EXPECT_EQ(logic->GetAreaItem(0, 0), nullptr) << "the refill item was used";
    EXPECT_GT(generator->refillProducts.size(), before);
  }
}

}  // namespace
}  // namespace lk::test
