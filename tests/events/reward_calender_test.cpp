// The sign-in calendar's record over days on the virtual clock: the two cycles, what counts as
// waiting, the paid rewards, the developer hook and a damaged record.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/config/reward_pipeline.h"
#include "engine/bundle.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "events/reward_calender_manager.h"
#include "events/ui_reward_calender.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "framework/scene_object_pool.h"
#include "services/ads_adapter.h"
#include "services/kestrova_plugin.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "tests/framework/db_test_support.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"
#include "ui/window_parts.h"

namespace {

using lk::RewardCalenderManager;
using RT = lk::MergeReward::RewardType;

// Records what the calendar credits.
struct Pipeline : lk::IGameRewardManager {
  // One entry per call, in call order: a reward as type:idxcount plus its source, a box as "box
  // n". Tests compare these strings whole, so a change of format here changes their expectations.
  std::vector<std::string> credited;
  lk::IGameRewardManager& Append(const lk::MergeReward& r, std::string_view sources) override {
    credited.push_back(std::to_string(static_cast<int>(r.type)) + ":" + std::to_string(r.mergeId) + "x" +
                       std::to_string(r.count) + " " + std::string(sources));
    // Returns itself so that calls chained on the result land in the same list.
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t id) override {
    credited.push_back("box " + std::to_string(id));
    return *this;
  }
};

// Runs the real manager on the shipped calendar settings and a test store, with the reward
// pipeline replaced by a recorder and the adverts by a local provider. Expected amounts in the
// tests therefore follow the shipped JSON and change with it.
class CalenderTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    lk::SeamRegistry::ResetAll();
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/RewardCalenderSettingData.json");
    std::stringstream ss;
    ss << in.rdbuf();
    lk::RewardCalenderSettingData::Instance = lk::KsJson::FromEngineJson<lk::RewardCalenderSettingData>(ss.str());
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on absent or
    // incomplete settings.
    ASSERT_TRUE(lk::RewardCalenderSettingData::Instance && lk::RewardCalenderSettingData::Instance->IsComplete());
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->RewardCalender.cloudKey = "x";
    lk::ModuleSwitch::Instance->RewardCalender.m_active = 1;
    // The seam gets a plain pointer to a fixture member, so TearDown has to reset the seams before
    // the fixture is destroyed.
    lk::Seam<lk::IGameRewardManager>::Replace(&pipeline);
    Ads(true);
  }
  void TearDown() override {
    manager.reset();
    lk::KestrovaPlugin::Ads.reset();
    lk::ModuleSwitch::Instance.reset();
    lk::RewardCalenderSettingData::Instance.reset();
    lk::SeamRegistry::ResetAll();
    StoreTest::TearDown();
  }
  // The "DailySign" advert ready or not (no adverts at all when not).
  void Ads(bool ready) {
    // No adapter at all is the "not ready" state, so the manager has to cope with a null Ads.
    if (!ready) {
      lk::KestrovaPlugin::Ads.reset();
      return;
    }
    auto setting = std::make_shared<lk::AdsPlaySetting>();
    setting->logicUnits.push_back({RewardCalenderManager::kAdPoint, lk::AdType::Video, 0, 0, 0, 0});
    lk::KestrovaPlugin::Ads =
        std::make_unique<lk::AdsAdapter>(setting, std::make_unique<lk::LocalAdsProvider>(0.01, "local"));
    lk::KestrovaPlugin::Ads->Init();
  }
  RewardCalenderManager& Make() {
    // The old manager must be gone before the new one is built, since the constructor throws while
    // another is alive; assigning make_unique alone would build first and destroy afterwards. It
    // also makes Make() act as a restart that reads the stored record. References returned by
    // earlier calls dangle from here on.
    manager.reset();
    manager = std::make_unique<RewardCalenderManager>();
    return *manager;
  }
  // Moves by whole days of 86400 s, so the time of day stays the same and just the date changes.
  static void NextDay(int days = 1) { engine::Clock::Get().Advance(86400.0 * days); }
  // The run of days in the week first, the month's total second.
  static std::pair<int, int> Counts(const RewardCalenderManager& m) {
    return {m.CurrentData->m_sustainSignDays, m.CurrentData->m_totalSignDays};
  }

  Pipeline pipeline;
  std::unique_ptr<RewardCalenderManager> manager;
};

TEST_F(CalenderTest, AMissedDayRestartsTheWeekButNotTheMonth) {
  RewardCalenderManager& m = Make();
  EXPECT_EQ(Counts(m), std::make_pair(0, 0)) << "a fresh record counts as a missed day";
  EXPECT_FALSE(m.CurrentData->claimAdsReward);
  // Follows a player's day: check the record, sign in, let midnight pass. The last NextDay leaves
  // the clock on day 4 with no check made, so both counts still read 3 after the loop.
  for (int day = 1; day <= 3; ++day) {
    m.CheckData();
    m.TodaySign();
    EXPECT_TRUE(m.IsClaimToday());
    NextDay();
  }
  EXPECT_EQ(Counts(m), std::make_pair(3, 3));
  NextDay();                              // day 4 is skipped
  RewardCalenderManager& again = Make();  // the next start reads the record back
  // The last sign-in was on day 3 and it is now day 5, so the check made at the start clears the
  // week's run. The month's total is no streak and stays at 3.
  EXPECT_EQ(Counts(again), std::make_pair(0, 3));
  again.TodaySign();
  EXPECT_EQ(Counts(again), std::make_pair(1, 4));
  // The manager made above is still alive, which is what makes this constructor throw.
  EXPECT_THROW(RewardCalenderManager(), std::runtime_error);
}

TEST_F(CalenderTest, FinishedCyclesStartOverAtTheNextDaysCheck) {
  RewardCalenderManager& m = Make();
  // Both cycles are placed one sign-in short of their end, 6 of 7 and 29 of 30, so a single
  // TodaySign completes them together.
  m.CurrentData->m_sustainSignDays = 6;
  m.CurrentData->m_totalSignDays = 29;
  // Some milestones are marked as taken so that their clearing can be seen below.
  m.CurrentData->m_getRewardReocrd = {true, true, true, false};
  m.TodaySign();
  // A check on the same day must not wipe the counts, or the finished week and month would vanish
  // as soon as they were reached.
  m.CheckData();
  EXPECT_EQ(Counts(m), std::make_pair(7, 30)) << "the same day keeps the finished cycles";
  NextDay();
  m.CheckData();
  // No day was missed here, so the week's 0 comes from its completed cycle and not from a broken
  // run.
  EXPECT_EQ(Counts(m), std::make_pair(0, 0));
  EXPECT_EQ(m.CurrentData->m_getRewardReocrd, (std::vector<bool>{false, false, false, false}));
}

TEST_F(CalenderTest, WaitingRewardsCountTheSignInAndTheDaysAdvert) {
  struct Case {
    bool signedToday, adsTaken, adReady;
    int expected;
  };
  // The count is one for a pending sign-in plus one for an advert that is ready and not yet taken:
  // 1 + 1 = 2 in the first row, 1 + 0 = 1 in the last.
  const Case cases[] = {
      {false, false, true, 2},
      {true, false, true, 1},
      {true, true, true, 0},
      {false, false, false, 1},
  };
  for (const auto& c : cases) {
    Ads(c.adReady);
    RewardCalenderManager& m = Make();
    if (c.signedToday) m.TodaySign();
    m.CurrentData->claimAdsReward = c.adsTaken;
    EXPECT_EQ(m.GetRewardCount(), c.expected) << c.signedToday << c.adsTaken << c.adReady;
    // Stricter than the count: the last row has one reward waiting, yet the window does not pop up
    // because no advert is ready.
    EXPECT_EQ(m.NeedPopWindow(), !c.signedToday && c.adReady);
    // Without this the next row's manager would read back a record that is already signed for
    // today.
    lk::DB::DeleteKey(RewardCalenderManager::kSignInKey);
  }
}

TEST_F(CalenderTest, ADoubledDayPaysTwiceEachRewardAndMilestonesCarryTheirGiftIcons) {
  RewardCalenderManager& m = Make();
  bool called = false;
  // Days count from 1, while the milestones below count from 0. The doubling applies to each
  // reward of the day: 50 coins become 100 and one flower becomes 2. The leading 5 and 4 in the
  // expected strings are the numeric values of the reward types, and the box entry closes the
  // list.
  m.GetSignRewards(1, true, [&] { called = true; });
  // Day 1 of the shipped record: 50 coins and one level-1 flower.
  EXPECT_EQ(pipeline.credited, (std::vector<std::string>{"5:0x100 RewardCalender_SevenSign_1",
                                                         "4:401x2 RewardCalender_SevenSign_1", "box 0"}));
  EXPECT_TRUE(called) << "without a popup to wait for, the claim goes on";
  pipeline.credited.clear();
  // The box number follows the milestone: index 3, the last of four, gives box 2 and index 0 gives
  // box 1, while a daily reward gives box 0. The list is cleared before each claim so that back()
  // can't show an older entry.
  m.GetMonthRewards(3, nullptr, nullptr);
  EXPECT_EQ(pipeline.credited.back(), "box 2");
  EXPECT_TRUE(m.CurrentData->m_getRewardReocrd[3]);
  pipeline.credited.clear();
  m.GetMonthRewards(0, nullptr, nullptr);
  EXPECT_EQ(pipeline.credited.back(), "box 1");
  pipeline.credited.clear();
  // Each index is one past the end: day 8 of 7 and milestone 4 of 0 to 3. Neither may credit
  // anything, not even a box.
  m.GetSignRewards(8, false, nullptr);
  m.GetMonthRewards(4, nullptr, nullptr);
  EXPECT_TRUE(pipeline.credited.empty()) << "no such day or milestone";
}

TEST_F(CalenderTest, TheDeveloperHookSetsTheCountsAndRefusesNegatives) {
  RewardCalenderManager& m = Make();
  // Counts beyond a cycle wrap around: 9 leaves 2 in a week of 7 and 35 leaves 5 in a month of 30.
  // The milestones are derived from the wrapped total, so 5 reaches just the first.
  m.DevAddSign(9, 35);
  EXPECT_EQ(Counts(m), std::make_pair(2, 5));
  EXPECT_EQ(m.CurrentData->m_getRewardReocrd, (std::vector<bool>{true, false, false, false})) << "target 5 reached";
  EXPECT_FALSE(m.IsClaimToday()) << "the last sign-in is yesterday";
  // One negative argument refuses the whole call: the valid total of 3 is not applied either, and
  // both counts keep their values.
  m.DevAddSign(-1, 3);
  EXPECT_EQ(Counts(m), std::make_pair(2, 5));
  EXPECT_NE(std::find(errors_.begin(), errors_.end(), "不能设置负数！！！"), errors_.end());
}

TEST_F(CalenderTest, ADamagedRecordIsKeptAsideAndANewOneStarts) {
  // Broken in two ways, with no closing brace and text where a number belongs. It is stored before
  // Make() because the constructor is what reads it.
  lk::DB::SetString(RewardCalenderManager::kSignInKey, "{\"m_totalSignDays\": \"many\"");
  RewardCalenderManager& m = Make();
  EXPECT_EQ(Counts(m), std::make_pair(0, 0));
  EXPECT_EQ(lk::DB::GetString(std::string(RewardCalenderManager::kSignInKey) + "_Corrupt", ""),
            "{\"m_totalSignDays\": \"many\"");
  // The new record is what is stored now, in the object model's shape.
  const auto stored = nlohmann::json::parse(lk::DB::GetString(RewardCalenderManager::kSignInKey, ""));
  // The names are the storage format, odd spellings included. Renaming one would make records
  // already saved lose that field.
  for (const char* key :
       {"m_totalSignDays", "m_sustainSignDays", "m_getRewardReocrd", "m_signDate", "claimAdsReward", "SignDate"})
    EXPECT_TRUE(stored.contains(key)) << key;
}

// The window, headless, from the shipped template: its tips panel, which nothing in the game
// opens, lays the rewards it is given on one line or two with a plus between two rewards.
class CalenderWindowTest : public CalenderTest {
 protected:
  // Builds on the base fixture and adds what a window needs: an empty scene, the prefab bundle, a
  // source of sprites and a UI root with its two layers. The bundle is read from the build
  // directory, so the content has to be built before these tests run.
  void SetUp() override {
    CalenderTest::SetUp();
    engine::Scene::Main().Clear();
    lk::UIWindowAnimation::RegisterComponent();
    bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/ui/ui_rewardcalender.bundle");
    ASSERT_TRUE(bundle);
    // Every sprite a blank picture of its name: the item atlases are not loaded here.
    lk::BundleAssets::SetSource([this](const std::string& name) { return bundle->LoadPrefab(name); },
                                [](const std::string& name) {
                                  auto sprite = std::make_shared<engine::Sprite>();
                                  // The name is all that Line() reads of a sprite, so blank
                                  // pictures are enough to tell the icons apart.
                                  sprite->name = name;
                                  return sprite;
                                },
                                {});
    engine::GameObject* ui = engine::Scene::Main().Create("UI");
    ui->transform()->SetIsRect(true);
    for (const char* l : {"Normal", "PopUp"})
      engine::Scene::Main().Create(l, ui->transform())->transform()->SetIsRect(true);
    mgr = std::make_unique<lk::UIWindowManager>();
    mgr->InitLayer(ui);
  }
  // Takes things down from user to resource: the windows and pooled objects first, then the asset
  // source, whose lambda uses the bundle through this fixture, and only then the bundle itself.
  void TearDown() override {
    mgr.reset();
    lk::SceneObjectPool::ResetInstance();
    lk::BundleAssets::SetSource({}, {}, {});
    bundle.reset();
    engine::Scene::Main().Clear();
    CalenderTest::TearDown();
  }
  static lk::MergeRewards Rewards(int n) {
    lk::MergeRewards out;
    for (int i = 0; i < n; ++i) {
      auto r = std::make_shared<lk::MergeReward>();
      // Coins at even and diamonds at odd positions, with counts of 10 + i, so each reward's text
      // names its position: three give coin 10, diamond 11, coin 12.
      r->type = i % 2 ? RT::Diamond : RT::Coin;
      r->count = 10 + i;
      out.mergeRewards.push_back(r);
    }
    return out;
  }
  // What a line shows, in order: "+" for a plus, else the count of a reward.
  static std::string Line(engine::Transform* line) {
    std::string out;
    if (!line) return "none";
    for (engine::Transform* c : line->children()) {
      // Hidden children may stay under a line after a refill; they are no part of what the player
      // sees.
      if (!c->gameObject()->activeSelf()) continue;
      if (!out.empty()) out += ' ';
      // rfind with position 0 is a prefix test, so a copy whose name carries a suffix still counts
      // as a plus.
      if (c->gameObject()->name().rfind("TipsAdd", 0) == 0) {
        out += '+';
        continue;
      }
      auto* count = lk::window_parts::Part<engine::Text>(c, "RewardCount");
      auto* icon = lk::window_parts::Part<engine::Image>(c, "RewardIcon");
      // A missing icon or text turns into "?", so the comparison fails with a readable string
      // instead of a null access.
      out += (icon && icon->sprite ? icon->sprite->name : std::string("?")) + ":" + (count ? count->text() : "?");
    }
    return out;
  }
  // Looks at the parents too: a line can be active itself while the root that holds it is hidden.
  static bool Shown(engine::Transform* t) { return t && t->gameObject()->activeInHierarchy(); }

  std::shared_ptr<engine::AssetBundle> bundle;
  std::unique_ptr<lk::UIWindowManager> mgr;
};

TEST_F(CalenderWindowTest, TheTipsPanelPutsUpToFourRewardsOnOneLineAndMoreOnTwo) {
  using lk::window_parts::Part;
  Make();
  auto* w = mgr->Pop<lk::UIRewardCalender>();
  ASSERT_NE(w, nullptr);
  // Ends the opening animation by hand, since no frames run here. The limit of two rounds keeps a
  // window stuck in Showing from hanging the test.
  for (int i = 0; i < 2 && w->State == lk::UIWindowManager::UIWindowState::Showing; ++i) w->OnPlayOver();
  engine::Transform* tips = Part(w->transform(), "TipsRoot");
  ASSERT_NE(tips, nullptr);
  EXPECT_FALSE(tips->gameObject()->activeSelf()) << "hidden until asked for";
  // Both layouts contain a child called LineOne, so each line is looked up through its own root.
  engine::Transform* lines = Part(Part(tips, "T"), "Root");
  engine::Transform* one = Part(Part(lines, "ItemsRoot_OneLine"), "LineOne");
  engine::Transform* twoFirst = Part(Part(lines, "ItemsRoot_TwoLine"), "LineOne");
  engine::Transform* twoSecond = Part(Part(lines, "ItemsRoot_TwoLine"), "LineTwo");
  engine::Transform* at = Part(w->transform(), "Image_2");
  ASSERT_NE(at, nullptr);

  w->ShowTips_Box(Rewards(3), at);
  EXPECT_TRUE(tips->gameObject()->activeSelf());
  EXPECT_FALSE(Part(tips, "B")->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(one));
  EXPECT_FALSE(Shown(twoFirst));
  // The expected names come from the rewards themselves, the first a coin and the second a
  // diamond, so new icon names do not break the test.
  const std::string coin = Rewards(1).mergeRewards[0]->GetRewardIcon(),
                    gem = Rewards(2).mergeRewards[1]->GetRewardIcon();
  EXPECT_EQ(Line(one), coin + ":x10 + " + gem + ":x11 + " + coin + ":x12");
  EXPECT_FLOAT_EQ(tips->position().x, at->position().x);
  EXPECT_FLOAT_EQ(tips->position().y, at->position().y);

  // Five: three on the first line, the rest on the second; the one-line list is left alone.
  w->ShowTips_Box(Rewards(5), at);
  EXPECT_FALSE(Shown(one));
  EXPECT_TRUE(Shown(twoFirst));
  EXPECT_EQ(Line(twoFirst), coin + ":x10 + " + gem + ":x11 + " + coin + ":x12");
  EXPECT_EQ(Line(twoSecond), gem + ":x13 + " + coin + ":x14");

  // A refill replaces what a line held; a single reward has no plus.
  w->AddRewardAndPlus(twoSecond, Rewards(5), 4, 4);
  EXPECT_EQ(Line(twoSecond), coin + ":x14");
  // The end index 7 lies beyond the two rewards and has to be cut to 1.
  w->AddRewardAndPlus(twoSecond, Rewards(2), 0, 7);
  EXPECT_EQ(Line(twoSecond), coin + ":x10 + " + gem + ":x11") << "a range beyond the rewards stops at the last";

  // Its button hides it.
  auto* button = Part<engine::Button>(tips, "TipsButton");
  ASSERT_NE(button, nullptr);
  // Goes through the button's own handler, which proves that the window connected it.
  button->Press();
  EXPECT_FALSE(tips->gameObject()->activeSelf());
}

}  // namespace
