// The ad decision rules over a unit fixture, shows through the simulated provider, and the
// ad-offer tracking.
#include "services_fixture.h"

#include <fstream>
#include <stdexcept>

#include "engine/durable_file.h"

namespace {

using lk::AdsAdapter;
using lk::AdType;
using lk::KestrovaPlugin;

// Checks when an ad point may show, what a show pays and counts, and that a reward and its count
// survive an interrupted write together. Start drops the hub, hooks in the test's task host and
// player, replaces the ad units and only then calls Prepare. Tests steer the outcome from outside:
// the level through level_, the time through the engine clock, past shows through the preference
// store, and the ending of a show through the provider's mode. A show ends in a later frame, so
// its effects are read after Frame.
class AdsTest : public lk_test::ServicesTest {
 public:
  void SetUp() override {
    ServicesTest::SetUp();
    Start();
  }
  // A fresh hub over the unit fixture.
  void Start() {
    KestrovaPlugin::Reset();
    KestrovaPlugin::SetTaskHost(&runner_);
    lk::Seam<lk::IPluginPlayer>::Replace(&player_);
    // Each unit but the last carries one limit, so a refusal points to that rule alone: level 5
    // against the player's 3, 60 seconds of cd, one show a day, 60 seconds of space. Vid has no
    // limit and serves as the plain rewarded point. The record has to be replaced before Prepare
    // loads it.
    lk_test::OverridePluginRecord(
        "AdsPlaySetting",
        {{"logicUnits", nlohmann::json::array({{{"logicPoint", "Lvl"}, {"adsType", 2}, {"openLevel", 5}},
                                               {{"logicPoint", "Cd"}, {"adsType", 2}, {"cd", 60}},
                                               {{"logicPoint", "Cnt"}, {"adsType", 2}, {"dayCount", 1}},
                                               {{"logicPoint", "Ins"}, {"adsType", 0}, {"space", 60}},
                                               {{"logicPoint", "Vid"}, {"adsType", 2}}})}});
    Prepare();
  }
  // The cast is unchecked, so this holds only while the hub runs on the local provider.
  lk::LocalAdsProvider& Provider() { return static_cast<lk::LocalAdsProvider&>(KestrovaPlugin::Ads->Provider()); }
  void ShowAndFinish(const std::string& point) {
    // ASSERT_TRUE leaves only this helper when a show is refused; the calling test goes on, which
    // is why the point's name is put in the message.
    ASSERT_TRUE(KestrovaPlugin::Ads->ShowAds(nullptr, {point})) << point;
    Frame();
  }
  int level_ = 3;
  // Reads the level through a pointer, so a test that changes level_ changes the next answer
  // without installing the player again.
  struct Player : lk::IPluginPlayer {
    int* level;
    explicit Player(int* l) : level(l) {}
    int32_t MergeLevel() override { return *level; }
  } player_{&level_};
};

TEST_F(AdsTest, ResultCodesFollowTheChecksInOrder) {
  struct Case {
    const char* name;
    // The setups work on an AdsTest reference instead of this, so the fixture members they use
    // must be public: the test class derives from AdsTest and could not reach protected ones that
    // way.
    std::function<void(AdsTest&)> setup;
    const char* point;
    int32_t result;
  } cases[] = {
      {"unknown point", nullptr, "Nowhere", AdsAdapter::LogicPointNotFound},
      {"below open level", nullptr, "Lvl", AdsAdapter::LevelErr},
      {"open level reached", [](AdsTest& t) { t.level_ = 5; }, "Lvl", AdsAdapter::Success},
      {"inside cd", [](AdsTest& t) { t.ShowAndFinish("Cd"); }, "Cd", AdsAdapter::CDErr},
      {"cd over",
       [](AdsTest& t) {
         t.ShowAndFinish("Cd");
         // 61 seconds pass, one more than the unit's cd of 60.
         t.Frame(61);
       },
       "Cd", AdsAdapter::Success},
      {"past day count", [](AdsTest& t) { t.ShowAndFinish("Cnt"); }, "Cnt", AdsAdapter::CountErr},
      {"interstitial inside space", [](AdsTest& t) { t.ShowAndFinish("Ins"); }, "Ins", AdsAdapter::SpaceErr},
      {"after ExtendInsertAdPlayTime", [](AdsTest&) { KestrovaPlugin::Ads->ExtendInsertAdPlayTime(); }, "Ins",
       AdsAdapter::SpaceErr},
      {"space over",
       [](AdsTest& t) {
         t.ShowAndFinish("Ins");
         // Only the UTC clock moves here and no frame runs, so the space between interstitials
         // must be measured from that clock when the result is asked for.
         engine::Clock::Get().SetUtcNow(engine::Clock::Get().UtcNow().AddSeconds(61));
       },
       "Ins", AdsAdapter::Success},
      {"no fill", [](AdsTest& t) { t.Provider().mode = lk::LocalAdsProvider::Mode::NoFill; }, "Vid",
       AdsAdapter::AdsNotFill},
      {"ready", nullptr, "Vid", AdsAdapter::Success},
  };
  for (auto& c : cases) {
    level_ = 3;
    // The store is emptied before Start so that shows and counts of the case before cannot refuse
    // this one. The new start also has to bring back a provider that fills, since "ready" follows
    // "no fill" on the same point.
    engine::Prefs::Get().DeleteAll();
    Start();
    if (c.setup) c.setup(*this);
    EXPECT_EQ(KestrovaPlugin::Ads->GetResult(c.point), c.result) << c.name;
    // IsActive has to agree with GetResult in every row: true for Success, false for each refusal.
    EXPECT_EQ(KestrovaPlugin::Ads->IsActive(c.point), c.result == AdsAdapter::Success) << c.name;
  }
}

TEST_F(AdsTest, RemoteFlagOverridesAUnitUnlessItIsBroken) {
  auto& prefs = engine::Prefs::Get();
  // The override is looked up as FirebaseFlag plus the point's name, and GetResult picks it up
  // without a new start. Vid has no open level in the record; the override asks for 9 and the
  // player is at 3, hence LevelErr.
  prefs.SetString("FirebaseFlagVid", R"({"adsType":2,"openLevel":9})");
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Vid"), AdsAdapter::LevelErr);
  // An unreadable override falls back to the unit in the record, so Vid passes again, and the
  // failure is logged.
  prefs.SetString("FirebaseFlagVid", "{not a unit");
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Vid"), AdsAdapter::Success);
  EXPECT_TRUE(HasError("Ad unit override of Vid unreadable"));
}

TEST_F(AdsTest, RewardedShowRunsItsCallbackThenTheCompletionEvent) {
  std::vector<std::string> trail;
  KestrovaPlugin::Ads->OnCompleteShowAds.Add(
      [&](AdType type, const std::string& point, double revenue, const std::string& media) {
        trail.push_back("event:" + std::to_string(static_cast<int>(type)) + ":" + point + ":" +
                        std::to_string(int(revenue)) + ":" + media);
      });
  // The first point that passes is shown.
  EXPECT_TRUE(KestrovaPlugin::Ads->ShowAds([&] { trail.push_back("complete"); }, {"Lvl", "Vid"}));
  EXPECT_TRUE(trail.empty());  // ends in the next frame
  Frame();
  // The second frame would expose a callback or event that runs twice.
  Frame();
  EXPECT_EQ(trail, (std::vector<std::string>{"complete", "event:2:Vid:0:local"}));
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Vid"), 1);

  trail.clear();
  // A refused show drops its callback for good; the frame below proves it is not kept for later.
  EXPECT_FALSE(KestrovaPlugin::Ads->ShowAds("Lvl", [&] { trail.push_back("refused"); }));
  Frame();
  EXPECT_TRUE(trail.empty());

  struct Case {
    lk::LocalAdsProvider::Mode mode;
    const char* point;
    bool callback;
  } cases[] = {{lk::LocalAdsProvider::Mode::Skip, "Vid", false},
               {lk::LocalAdsProvider::Mode::Fail, "Vid", false},
               {lk::LocalAdsProvider::Mode::Skip, "Ins", true}};  // an interstitial pays when it closes
  for (const auto& c : cases) {
    // Clears the counts and show times only. The hub is not restarted, so the completion handler
    // added above is still registered.
    engine::Prefs::Get().DeleteAll();
    trail.clear();
    Provider().mode = c.mode;
    // ShowAds answers true even in Fail mode: it tells that a show was begun, not that it was
    // watched.
    EXPECT_TRUE(KestrovaPlugin::Ads->ShowAds([&] { trail.push_back("complete"); }, {c.point}));
    Frame();
    // Two entries are the callback and the completion event. A skipped or failed video gives
    // neither, so the event follows the reward and not the mere end of a show.
    EXPECT_EQ(trail.size(), c.callback ? 2u : 0u) << c.point;
  }
}

TEST_F(AdsTest, ShowBeforeAdsStartedShowsNothing) {
  // SetUp has already prepared a hub with ads, so that one is dropped and a new one built by hand
  // with Prepare(false).
  KestrovaPlugin::Reset();
  KestrovaPlugin::SetTaskHost(&runner_);
  Prepare(false);
  bool ran = false;
  EXPECT_FALSE(KestrovaPlugin::Ads->ShowAds("Vid", [&] { ran = true; }));
  // AdsNotFill rather than LogicPointNotFound: the unit is known, only the ad is lacking.
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Vid"), AdsAdapter::AdsNotFill);
  Frame();
  EXPECT_FALSE(ran);
}

TEST_F(AdsTest, TrackLogicPointAnswersFalseOnTheFirstReadyCall) {
  EXPECT_FALSE(KestrovaPlugin::Ads->TrackLogicPoint({"Lvl"}));  // not ready: not tagged
  EXPECT_FALSE(KestrovaPlugin::Ads->TrackLogicPoint({"Vid"}));
  EXPECT_TRUE(KestrovaPlugin::Ads->TrackLogicPoint({"Vid"}));
  // Lvl is still not ready, but Vid passes and is already tagged, so the answer is true.
  EXPECT_TRUE(KestrovaPlugin::Ads->TrackLogicPoint({"Lvl", "Vid"}));
  // The analytics facades send from queues at their own pace, so many frames must pass before the
  // log lines are read.
  for (int i = 0; i < 80; ++i) Frame();
  auto design = LinesOfKind("design");
  // Three of the four calls had a ready point, and each of those logs once, including the first,
  // which answered false.
  ASSERT_EQ(design.size(), 3u);
  EXPECT_EQ(design[0]["name"], "Ads:Show:Vid");
  auto app = LinesOfKind("app");
  ASSERT_EQ(app.size(), 3u);
  EXPECT_EQ(app[0]["name"], "Ads_Show_Vid");
}

TEST_F(AdsTest, DayGapClearsTodaysCounts) {
  ShowAndFinish("Cnt");
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Cnt"), AdsAdapter::CountErr);
  engine::Clock::Get().SetUtcNow(engine::Clock::Get().UtcNow().AddDays(1));
  // A restart in the same process: the hub and the flag instance are dropped while the preference
  // store stays, so the count of 1 is still stored when the new start sees the day change.
  KestrovaPlugin::Reset();
  KestrovaPlugin::SetTaskHost(&runner_);
  lk::CloudFlag::m_instance.reset();
  Start();
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Cnt"), 0);
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Cnt"), AdsAdapter::Success);
}

// The clock set back a day and then forward again is the same day as before: today's counts stay
// (each start moving back and forth would otherwise clear them). Only a real new day clears.
TEST_F(AdsTest, AClockSetBackAndForwardKeepsTodaysCounts) {
  ShowAndFinish("Cnt");
  auto restart = [this](int days) {
    engine::Clock::Get().SetUtcNow(engine::Clock::Get().UtcNow().AddDays(days));
    KestrovaPlugin::Reset();
    KestrovaPlugin::SetTaskHost(&runner_);
    lk::CloudFlag::m_instance.reset();
    Start();
  };
  restart(-1);
  EXPECT_EQ(KestrovaPlugin::DayGap, -1);
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Cnt"), 1);
  restart(1);
  // A gap of 0 shows that the start on the earlier day did not move the stored day back. Had it
  // done so, this start would see a gap of 1 and clear the count.
  EXPECT_EQ(KestrovaPlugin::DayGap, 0) << "back on the day last started";
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Cnt"), 1);
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Cnt"), AdsAdapter::CountErr);
  restart(1);
  EXPECT_EQ(KestrovaPlugin::DayGap, 1);
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Cnt"), 0);
}

// A watched advert's reward and its count reach the disk in one write: the count is in the
// preference store when the reward's save runs, and that save writes the store first with the
// backup copy of the save. Whatever step of the writes a kill cuts, the next start finds both or
// neither. A skipped video pays nothing and saves nothing, and is counted.
TEST_F(AdsTest, AWatchedAdvertsRewardAndItsCountReachTheDiskTogether) {
  std::vector<std::string> order;
  // The hook is static and refers to locals of this test, so it is taken out again at the end.
  lk::AdsAdapter::SaveRewards = [&] {
    order.push_back("save paid=" + std::to_string(lk::DB::GetInt("AdPaid", 0)) +
                    " count=" + std::to_string(KestrovaPlugin::Ads->DayCount("Vid")));
    lk::DB::Save();
  };
  ASSERT_TRUE(KestrovaPlugin::Ads->ShowAds(
      [&] {
        lk::DB::SetInt("AdPaid", lk::DB::GetInt("AdPaid", 0) + 5);
        order.push_back("paid");
      },
      {"Vid"}));
  Frame();
  // The save sees both the 5 paid and the count of 1, so it runs after the callback and after the
  // show was counted.
  EXPECT_EQ(order, (std::vector<std::string>{"paid", "save paid=5 count=1"}));
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Vid"), 1);

  order.clear();
  Provider().mode = lk::LocalAdsProvider::Mode::Skip;
  ASSERT_TRUE(KestrovaPlugin::Ads->ShowAds([&] { order.push_back("paid"); }, {"Vid"}));
  Frame();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Vid"), 2);
  Provider().mode = lk::LocalAdsProvider::Mode::Fill;
  ASSERT_TRUE(lk::DB::Flush());

  // A new process: what the disk holds is all there is (the save store may restore its backup).
  auto restart = [] {
    // Opening the store again on its own path drops what was only in memory; the hub stays, and
    // DayCount answers from the reloaded store.
    engine::Prefs::UseFile(engine::Prefs::Get().path());
    lk::DB::Init();
    return std::make_pair(lk::DB::GetInt("AdPaid", 0), KestrovaPlugin::Ads->DayCount("Vid"));
  };
  ASSERT_EQ(restart(), std::make_pair(5, 2));
  for (int killAt = 0; killAt <= 9; ++killAt) {
    SCOPED_TRACE(killAt);
    // The baseline is read anew each round, because rounds whose writes got through leave their
    // reward and count on the disk.
    const auto start = restart();
    int steps = 0;
    engine::DurableFile::SetCrashHook([&](const char*) {
      // With killAt 2, steps one and two pass, and the third and all later ones throw. Nothing
      // more reaches the disk after the kill, not even through the Flush below.
      if (++steps > killAt) throw std::runtime_error("killed");
    });
    ASSERT_TRUE(
        KestrovaPlugin::Ads->ShowAds([] { lk::DB::SetInt("AdPaid", lk::DB::GetInt("AdPaid", 0) + 5); }, {"Vid"}));
    Frame();
    lk::DB::Flush();
    // The hook comes out before the restart, so that reading back and any repair of the files is
    // not cut as well. It also refers to steps, which ends with this round.
    engine::DurableFile::SetCrashHook({});
    const auto after = restart();
    // A show pays 5, so the difference over 5 is the number of paid shows: 0 or 1 here, and the
    // count must have moved by the same.
    const int paidShows = (after.first - start.first) / 5, countedShows = after.second - start.second;
    EXPECT_EQ(paidShows, countedShows) << "a reward or a count reached the disk without the other";
  }
  lk::AdsAdapter::SaveRewards = nullptr;
}

TEST_F(AdsTest, PayerTagsAndGdpr) {
  KestrovaPlugin::Ads->SendAcceptGdpr();  // passes nothing on in this build
  EXPECT_TRUE(Provider().bannerVisible);
  KestrovaPlugin::Ads->TagPurchase();
  EXPECT_FALSE(Provider().bannerVisible);
  int untagged = 0;
  // The first call runs with no hook set and must cope with that; the second runs the hook, though
  // the tag is already gone.
  KestrovaPlugin::Ads->UnTagPurchase();
  KestrovaPlugin::Ads->unTagHook = [&] { ++untagged; };
  KestrovaPlugin::Ads->UnTagPurchase();
  EXPECT_EQ(untagged, 1);
  // With a threshold of 20, pop-up ads stay until the purchase total is raised to 25.
  KestrovaPlugin::Ads->Setting->removePopAdsPurchase = 20;
  EXPECT_FALSE(KestrovaPlugin::Ads->RemovedPopAds());
  KestrovaPlugin::purchase->SetTotalPurchase(25);
  EXPECT_TRUE(KestrovaPlugin::Ads->RemovedPopAds());
  EXPECT_FALSE(KestrovaPlugin::Ads->Setting->logicUnits.empty());
  EXPECT_EQ(KestrovaPlugin::Ads->Setting->logicUnits[0].logicPoint, "Lvl");
}

}  // namespace
