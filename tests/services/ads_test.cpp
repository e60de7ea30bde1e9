// The ad decision rules over a unit fixture, shows through the simulated provider, and the
// ad-offer tracking.
#include "services_fixture.h"

namespace {

using lk::AdsAdapter;
using lk::AdType;
using lk::KestrovaPlugin;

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
    lk_test::OverridePluginRecord(
        "AdsPlaySetting",
        {{"logicUnits",
          nlohmann::json::array({{{"logicPoint", "Lvl"}, {"adsType", 2}, {"openLevel", 5}},
                                 {{"logicPoint", "Cd"}, {"adsType", 2}, {"cd", 60}},
                                 {{"logicPoint", "Cnt"}, {"adsType", 2}, {"dayCount", 1}},
                                 {{"logicPoint", "Ins"}, {"adsType", 0}, {"space", 60}},
                                 {{"logicPoint", "Vid"}, {"adsType", 2}}})}});
    Prepare();
  }
  lk::LocalAdsProvider& Provider() { return static_cast<lk::LocalAdsProvider&>(KestrovaPlugin::Ads->Provider()); }
  void ShowAndFinish(const std::string& point) {
    ASSERT_TRUE(KestrovaPlugin::Ads->ShowAds(nullptr, {point})) << point;
    Frame();
  }
  int level_ = 3;
  struct Player : lk::IPluginPlayer {
    int* level;
    explicit Player(int* l) : level(l) {}
    int32_t MergeLevel() override { return *level; }
  } player_{&level_};
};

TEST_F(AdsTest, ResultCodesFollowTheChecksInOrder) {
  struct Case {
    const char* name;
    std::function<void(AdsTest&)> setup;
    const char* point;
    int32_t result;
  } cases[] = {
      {"unknown point", nullptr, "Nowhere", AdsAdapter::LogicPointNotFound},
      {"below open level", nullptr, "Lvl", AdsAdapter::LevelErr},
      {"open level reached", [](AdsTest& t) { t.level_ = 5; }, "Lvl", AdsAdapter::Success},
      {"inside cd", [](AdsTest& t) { t.ShowAndFinish("Cd"); }, "Cd", AdsAdapter::CDErr},
      {"cd over", [](AdsTest& t) { t.ShowAndFinish("Cd"); t.Frame(61); }, "Cd", AdsAdapter::Success},
      {"past day count", [](AdsTest& t) { t.ShowAndFinish("Cnt"); }, "Cnt", AdsAdapter::CountErr},
      {"interstitial inside space", [](AdsTest& t) { t.ShowAndFinish("Ins"); }, "Ins", AdsAdapter::SpaceErr},
      {"after ExtendInsertAdPlayTime", [](AdsTest&) { KestrovaPlugin::Ads->ExtendInsertAdPlayTime(); }, "Ins",
       AdsAdapter::SpaceErr},
      {"space over", [](AdsTest& t) { t.ShowAndFinish("Ins"); engine::Clock::Get().SetUtcNow(engine::Clock::Get().UtcNow().AddSeconds(61)); },
       "Ins", AdsAdapter::Success},
      {"no fill", [](AdsTest& t) { t.Provider().mode = lk::LocalAdsProvider::Mode::NoFill; }, "Vid",
       AdsAdapter::AdsNotFill},
      {"ready", nullptr, "Vid", AdsAdapter::Success},
  };
  for (auto& c : cases) {
    level_ = 3;
    engine::Prefs::Get().DeleteAll();
    Start();
    if (c.setup) c.setup(*this);
    EXPECT_EQ(KestrovaPlugin::Ads->GetResult(c.point), c.result) << c.name;
    EXPECT_EQ(KestrovaPlugin::Ads->IsActive(c.point), c.result == AdsAdapter::Success) << c.name;
  }
}

TEST_F(AdsTest, RemoteFlagOverridesAUnitUnlessItIsBroken) {
  auto& prefs = engine::Prefs::Get();
  prefs.SetString("FirebaseFlagVid", R"({"adsType":2,"openLevel":9})");
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Vid"), AdsAdapter::LevelErr);
  prefs.SetString("FirebaseFlagVid", "{not a unit");
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Vid"), AdsAdapter::Success);
  EXPECT_TRUE(HasError("Ad unit override of Vid unreadable"));
}

TEST_F(AdsTest, RewardedShowRunsItsCallbackThenTheCompletionEvent) {
  std::vector<std::string> trail;
  KestrovaPlugin::Ads->OnCompleteShowAds.Add([&](AdType type, const std::string& point, double revenue, const std::string& media) {
    trail.push_back("event:" + std::to_string(static_cast<int>(type)) + ":" + point + ":" + std::to_string(int(revenue)) + ":" + media);
  });
  // The first point that passes is shown.
  EXPECT_TRUE(KestrovaPlugin::Ads->ShowAds([&] { trail.push_back("complete"); }, {"Lvl", "Vid"}));
  EXPECT_TRUE(trail.empty());  // ends in the next frame
  Frame();
  Frame();
  EXPECT_EQ(trail, (std::vector<std::string>{"complete", "event:2:Vid:0:local"}));
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Vid"), 1);

  trail.clear();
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
    engine::Prefs::Get().DeleteAll();
    trail.clear();
    Provider().mode = c.mode;
    EXPECT_TRUE(KestrovaPlugin::Ads->ShowAds([&] { trail.push_back("complete"); }, {c.point}));
    Frame();
    EXPECT_EQ(trail.size(), c.callback ? 2u : 0u) << c.point;
  }
}

TEST_F(AdsTest, ShowBeforeAdsStartedShowsNothing) {
  KestrovaPlugin::Reset();
  KestrovaPlugin::SetTaskHost(&runner_);
  Prepare(false);
  bool ran = false;
  EXPECT_FALSE(KestrovaPlugin::Ads->ShowAds("Vid", [&] { ran = true; }));
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Vid"), AdsAdapter::AdsNotFill);
  Frame();
  EXPECT_FALSE(ran);
}

TEST_F(AdsTest, TrackLogicPointAnswersFalseOnTheFirstReadyCall) {
  EXPECT_FALSE(KestrovaPlugin::Ads->TrackLogicPoint({"Lvl"}));  // not ready: not tagged
  EXPECT_FALSE(KestrovaPlugin::Ads->TrackLogicPoint({"Vid"}));
  EXPECT_TRUE(KestrovaPlugin::Ads->TrackLogicPoint({"Vid"}));
  EXPECT_TRUE(KestrovaPlugin::Ads->TrackLogicPoint({"Lvl", "Vid"}));
  for (int i = 0; i < 80; ++i) Frame();
  auto design = LinesOfKind("design");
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
  KestrovaPlugin::Reset();
  KestrovaPlugin::SetTaskHost(&runner_);
  lk::CloudFlag::m_instance.reset();
  Start();
  EXPECT_EQ(KestrovaPlugin::Ads->DayCount("Cnt"), 0);
  EXPECT_EQ(KestrovaPlugin::Ads->GetResult("Cnt"), AdsAdapter::Success);
}

TEST_F(AdsTest, PayerTagsAndGdpr) {
  KestrovaPlugin::Ads->SendAcceptGdpr();  // passes nothing on in this build
  EXPECT_TRUE(Provider().bannerVisible);
  KestrovaPlugin::Ads->TagPurchase();
  EXPECT_FALSE(Provider().bannerVisible);
  int untagged = 0;
  KestrovaPlugin::Ads->UnTagPurchase();
  KestrovaPlugin::Ads->unTagHook = [&] { ++untagged; };
  KestrovaPlugin::Ads->UnTagPurchase();
  EXPECT_EQ(untagged, 1);
  KestrovaPlugin::Ads->Setting->removePopAdsPurchase = 20;
  EXPECT_FALSE(KestrovaPlugin::Ads->RemovedPopAds());
  KestrovaPlugin::purchase->SetTotalPurchase(25);
  EXPECT_TRUE(KestrovaPlugin::Ads->RemovedPopAds());
  EXPECT_FALSE(KestrovaPlugin::Ads->Setting->logicUnits.empty());
  EXPECT_EQ(KestrovaPlugin::Ads->Setting->logicUnits[0].logicPoint, "Lvl");
}

}  // namespace
