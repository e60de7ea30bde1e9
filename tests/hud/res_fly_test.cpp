// The currency fly-ins: particle caps and templates, speeds, the burst radius, landings counted
// per call, the star flights in and out, and waits that end when nothing can play.
#include <cmath>

#include "hud_fixture.h"

namespace hudtest {
namespace {

using RT = lk::MergeReward::RewardType;

// Flights go to the fixture's recorder, where they wait until a test lands them. That lets a test
// choose the order of arrival.
class ResFlyTest : public HudWindowTest {
 protected:
  // Created on first use and then shared, so flights from one test start at the same place.
  engine::Transform* Source() {
    if (!source) source = engine::Scene::Main().Create("Source")->transform();
    return source;
  }
  engine::Transform* source = nullptr;
};

TEST_F(ResFlyTest, RulesOfCapsSpeedsRadiusFamiliesAndSounds) {
  // Counts above 120 give 50 particles, 51 to 120 give 30 and 31 to 50 give 25. From 30 down there
  // is one particle per unit, so 30 units show more particles than 31.
  for (auto [count, cap] : std::vector<std::pair<int, int>>{
           {1000, 50}, {121, 50}, {120, 30}, {51, 30}, {50, 25}, {31, 25}, {30, 30}, {1, 1}})
    EXPECT_EQ(lk::UIResPanel::CapParticles(count), cap) << count;
  // The values follow 0.5 + y / 16, so 4 gives 0.75 and -1 gives 0.4375.
  for (auto [y, s] : std::vector<std::pair<int, float>>{{0, 0.5f}, {4, 0.75f}, {-1, 0.4375f}, {8, 1.0f}})
    EXPECT_FLOAT_EQ(lk::UIResPanel::FlyTimeScale(y), s) << y;
  // Ten units of radius per particle, held between 200 and 500: 25 gives 250, 10 is raised to 200
  // and 60 is cut to 500.
  for (auto [count, r] : std::vector<std::pair<int, float>>{{25, 250}, {10, 200}, {30, 300}, {60, 500}, {1, 200}})
    EXPECT_FLOAT_EQ(lk::UIResPanel::BurstRadius(count), r) << count;
  EXPECT_STREQ(lk::UIResPanel::FlyFamily(RT::Diamond), "Effect_Fly_Diamond");
  EXPECT_STREQ(lk::UIResPanel::FlyFamily(RT::Heart), "Effect_Fly_Lightning");
  EXPECT_STREQ(lk::UIResPanel::FlyFamily(RT::Exp), "Effect_Fly_Experience");
  EXPECT_STREQ(lk::UIResPanel::FlyFamily(RT::Coin), "Effect_Fly_Goldcoin");
  // A null family marks a type that has no particles, and its sound is an empty string.
  EXPECT_EQ(lk::UIResPanel::FlyFamily(RT::MergeItem), nullptr);
  EXPECT_EQ(lk::UIResPanel::GetRewardSoundStr(RT::Star), "sound_starhit");
  EXPECT_EQ(lk::UIResPanel::GetRewardSoundStr(RT::MergeItem), "");
}

TEST_F(ResFlyTest, BurstOffsetsStayInsideTheEllipseOfTheRadius) {
  auto* p = Panel();
  float farthest = 0;
  for (int i = 0; i < 400; ++i) {
    engine::Vector3 o = p->GetRandomPos(25);
    // Undoes the stretch of 1.3 across and 1.7 up and the shift of 1 in y, which turns the ellipse
    // back into a circle of radius 250 for the comparison.
    const float e = std::sqrt(std::pow(o.x / 1.3f, 2.0f) + std::pow((o.y - 1) / 1.7f, 2.0f));
    EXPECT_LE(e, 250.0f + 1e-3f);
    farthest = std::max(farthest, e);
  }
  EXPECT_GT(farthest, 200.0f);  // the radius is 250, not the floor of 200
}

TEST_F(ResFlyTest, EachParticleIsACappedCopyOfItsFamilyScaledFromSevenToNine) {
  struct Case {
    RT type;
    int count;
    size_t particles;
    const char* family;
  };
  // One count from each tier of the cap, each with another currency, so the cap and the family are
  // checked together.
  const Case cases[] = {{RT::Diamond, 1000, 50, "Effect_Fly_Diamond"},
                        {RT::Coin, 120, 30, "Effect_Fly_Goldcoin"},
                        {RT::Heart, 50, 25, "Effect_Fly_Lightning"},
                        {RT::Exp, 30, 30, "Effect_Fly_Experience"}};
  auto* p = Panel();
  for (const Case& c : cases) {
    // The flights of the last case were never landed and would be counted again.
    fly.flights.clear();
    p->PlayCollectEffect(Source(), c.type, c.count, nullptr, false, 4, false);
    ASSERT_EQ(fly.flights.size(), c.particles) << c.family;
    for (auto& f : fly.flights) {
      // The burst uses this clip for each currency, not just for diamonds.
      EXPECT_EQ(f.flySpec.agile, "UIEffect_DiamondFlyToPanel1");
      EXPECT_TRUE(f.flySpec.banOriginal);
      ASSERT_NE(f.flySpec.object, nullptr);
      const std::string& name = f.flySpec.object->name();
      // A search that may match at position 0 alone is a prefix test. The character after the
      // family's name picks one of four templates.
      EXPECT_EQ(name.rfind(c.family, 0), 0u) << name;
      const char digit = name[std::string(c.family).size()];
      EXPECT_TRUE(digit >= '1' && digit <= '4') << name;
      const float s = f.flySpec.object->transform()->localScale().x;
      EXPECT_TRUE(s == 70.f || s == 80.f || s == 90.f) << s;
      EXPECT_GE(f.flySpec.timeScale, 1.0f);
      EXPECT_LT(f.flySpec.timeScale, 3.0f);
      EXPECT_EQ(f.flySpec.delay, 0.f);  // all start in the same frame
    }
  }
}

// Burst speeds are random, so particles may land in any order: the first to land sends the
// counter message and the last to land runs the callback, whichever particles they are.
TEST_F(ResFlyTest, FirstLandingAnnouncesAndTheLastEndsTheCallWhateverTheOrder) {
  auto* p = Panel();
  int done = 0;
  p->PlayCollectEffect(
      Source(), RT::Coin, 3, [&] { n.Rec("done"), ++done; }, false, 4, false);
  ASSERT_EQ(fly.flights.size(), 3u);
  // Each landed burst adds one final flight at the end of the list, so 3, 4 and 5 belong to
  // particles 2, 0 and 1.
  for (size_t i : {2u, 0u, 1u}) fly.Land(i);  // the bursts: each starts its final flight
  ASSERT_EQ(fly.flights.size(), 6u);
  for (size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(fly.flights[i].flySpec.agile, "UIEffect_DiamondFlyToPanel");
    // The 4 passed to the call gives 0.5 + 4 / 16.
    EXPECT_FLOAT_EQ(fly.flights[i].flySpec.timeScale, 0.75f);
    EXPECT_EQ(fly.flights[i].flySpec.endTrigger, "ItemFly_Icon");
    EXPECT_EQ(fly.flights[i].flySpec.triggerObj, p->GetRewardObj(RT::Coin));
    EXPECT_EQ(fly.flights[i].flySpec.to, p->GetRewardPos(RT::Coin));
  }
  // The first arrival is the last entry in the list, so the message depends on the order of
  // landing and not on the index.
  fly.Land(5);
  EXPECT_EQ(Count("Msg ON_COIN_ADD"), 1);
  fly.Land(3);
  EXPECT_EQ(done, 0);
  fly.Land(4);
  EXPECT_EQ(Count("Msg ON_COIN_ADD"), 1);
  EXPECT_EQ(done, 1);
  // With three arrivals in, the callback runs after the counter message and is the last thing
  // recorded.
  EXPECT_EQ(n.journal.back(), "done");
}

TEST_F(ResFlyTest, SimpleModeFliesStraightAndStaggersTheStarts) {
  auto* p = Panel();
  // The fifth argument turns on simple mode: no burst, just one final flight per particle. The
  // starts are 0.1 seconds apart, at 0, 0.1, 0.2 and 0.3.
  p->PlayCollectEffect(Source(), RT::Diamond, 4, nullptr, true, 0, false);
  ASSERT_EQ(fly.flights.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fly.flights[i].flySpec.agile, "UIEffect_DiamondFlyToPanel");
    EXPECT_FLOAT_EQ(fly.flights[i].flySpec.delay, 0.1f * static_cast<float>(i));
    EXPECT_EQ(fly.flights[i].flySpec.from, Source()->position());
  }
}

// A build flow that plays shows the level-up as its last step, after the room's reward popup
// and story: the landing leaves it waiting for that step.
TEST_F(ResFlyTest, LastExperienceLandingOpensAWaitingLevelUpWhileRewardsArePending) {
  // Lets each case say whether a build flow is playing.
  struct BuildFlow : lk::IHudBuildFlow {
    bool playing = false;
    bool BuildFlowPlaying() override { return playing; }
  } buildFlow;
  lk::Seam<lk::IHudBuildFlow>::Replace(&buildFlow);
  auto* p = Panel();
  struct Case {
    bool waiting, pending, buildFlowPlays;
    bool opens;
  };
  // The window opens when a level-up waits, rewards are pending and no build flow plays. Each
  // later case breaks one of these conditions.
  for (const Case& c : {Case{true, true, false, true}, Case{false, true, false, false}, Case{true, false, false, false},
                        Case{true, true, true, false}}) {
    n.journal.clear();
    fly.flights.clear();
    // Ends what the case before left pending, so that c.pending alone decides.
    rewards->Finished();
    if (c.pending) rewards->Append(RT::Coin, 1, "Test");
    User().WaittingShowLevelUp = c.waiting;
    buildFlow.playing = c.buildFlowPlays;
    p->PlayCollectEffect(Source(), RT::Exp, 2, nullptr, true, 0, false);
    fly.LandAll();
    EXPECT_EQ(Journaled("ShowLevelUp"), c.opens) << c.waiting << c.pending << c.buildFlowPlays;
    EXPECT_EQ(User().WaittingShowLevelUp, c.waiting) << "the level-up window clears it when it shows";
    // The experience message goes out once per call, whether or not the window opens.
    EXPECT_EQ(Count("Msg ON_EXP_CHANGE"), 1);
  }
}

// A missing particle template used to leave the call without a landing for that particle, so
// its callback never ran: it now counts as landed at once.
TEST_F(ResFlyTest, MissingParticleTemplatesCountAsLanded) {
  withEffects = false;
  auto* p = Panel();
  int done = 0;
  p->PlayCollectEffect(
      Source(), RT::Diamond, 5, [&] { ++done; }, false, 4, false);
  // No flight was landed by hand, so all five particles were counted inside the call itself and
  // the callback still ran once.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Count("Msg ON_DIAMOND_ADD"), 1);
  EXPECT_TRUE(fly.flights.empty());
  EXPECT_TRUE(Error("Effect_Fly_Diamond"));
}

// Without the animation tables nothing can fly: the agile player counts each flight as finished
// at once (logged) instead of never calling back.
TEST_F(ResFlyTest, FlightsThatCannotPlayFinishAtOnce) {
  // Removes the recorder, so the calls reach the real agile player.
  lk::ResFlyAnim::SetPlayer(nullptr);
  DropAgiles();
  auto* p = Panel();
  int done = 0;
  p->PlayCollectEffect(
      Source(), RT::Coin, 10, [&] { ++done; }, false, 4, false);
  // No frame has run since the call. Ten particles end at once and still give one message and one
  // callback.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Count("Msg ON_COIN_ADD"), 1);
  EXPECT_TRUE(Error("UIEffect_DiamondFlyToPanel1"));
}

TEST_F(ResFlyTest, CollectStarFliesOnePerStarAndTheFirstArrivalCounts) {
  auto* p = Panel();
  int done = 0;
  p->PlayCollectEffect(
      Source(), RT::Star, 5, [&] { n.Rec("done"), ++done; }, false, 4, false);
  ASSERT_EQ(fly.flights.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(fly.flights[k].flySpec.agile, "ItemFly");
    EXPECT_EQ(fly.flights[k].flySpec.sprite, "c_build_1");
    EXPECT_EQ(fly.flights[k].flySpec.kind, lk::FlySpec::Kind::Carrier);
    EXPECT_FLOAT_EQ(fly.flights[k].flySpec.delay, 0.1f * static_cast<float>(k));
    // The first star alone carries the completion and the end trigger. The other four are there
    // for show, so their landings change nothing.
    EXPECT_EQ(static_cast<bool>(fly.flights[k].flySpec.onComplete), k == 0);
    EXPECT_EQ(fly.flights[k].flySpec.endTrigger.empty(), k != 0);
  }
  fly.Land(0);
  EXPECT_EQ(done, 1);
  ASSERT_GE(n.journal.size(), 2u);
  // The message comes directly before the callback.
  EXPECT_EQ(n.journal[n.journal.size() - 2], "Msg ON_STAR_ADD");
  fly.LandAll();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Count("Msg ON_STAR_ADD"), 1);
  // One star (or none) still flies once.
  fly.flights.clear();
  p->PlayCollectStar(Source(), 0, nullptr);
  EXPECT_EQ(fly.flights.size(), 1u);
}

TEST_F(ResFlyTest, UseStarStepsTheCounterDownAsStarsLeave) {
  auto* p = Panel();
  User().Star = 10;
  // Puts 10 on the counter before the stars are charged, so the label starts behind the real value
  // and has three steps to make up.
  p->RefreshAll();
  User().Star = 7;  // charged before the call
  std::vector<std::string> texts;
  p->PlayUseStar(
      {100, 200, 0}, 3, [&] { n.Rec("lastStart " + Text(p->StarText())); }, [&] { n.Rec("allComplete"); });
  ASSERT_EQ(fly.flights.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fly.flights[i].flySpec.agile, "UIEffect_UseCoinFly");
    EXPECT_EQ(fly.flights[i].flySpec.startTrigger, "UI_ItemToButton");
    EXPECT_EQ(fly.flights[i].flySpec.sound, "sound_coin_use");
    // The starts are spread over 0.4 seconds: for three stars at 0, 0.133 and 0.267.
    EXPECT_NEAR(fly.flights[i].flySpec.delay, 0.4f / 3 * static_cast<float>(i), 1e-5f);
    ASSERT_NE(fly.flights[i].flySpec.object, nullptr);
    EXPECT_EQ(fly.flights[i].flySpec.object->name().rfind("Effect_StarFly", 0), 0u);
  }
  // Forty frames at 60 per second last about 0.67 seconds, past the last start.
  for (int frame = 0; frame < 40; ++frame) {
    Run(1.0 / 60);
    // Keeps a text when it differs from the one before, so the list holds the steps of the counter
    // and not one entry per frame.
    if (texts.empty() || texts.back() != Text(p->StarText())) texts.push_back(Text(p->StarText()));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"10", "9", "8", "7"}));
  EXPECT_TRUE(Journaled("lastStart"));
  EXPECT_FALSE(Journaled("allComplete"));
  // Any star may arrive first. The earliest landing sends the message and then runs the final
  // callback, and the later ones add nothing.
  fly.Land(1);
  EXPECT_EQ(n.journal.back(), "allComplete");
  EXPECT_EQ(n.journal[n.journal.size() - 2], "Msg ON_STAR_USE");
  fly.LandAll();
  EXPECT_EQ(Count("allComplete"), 1);
  EXPECT_EQ(Count("Msg ON_STAR_USE"), 1);
}

// With no star to fly the build flow waiting on these callbacks used to freeze.
TEST_F(ResFlyTest, UseStarWithNoStarsRunsBothCallbacksAtOnce) {
  auto* p = Panel();
  for (int count : {0, -2}) {
    n.journal.clear();
    p->PlayUseStar(
        {0, 0, 0}, count, [&] { n.Rec("lastStart"); }, [&] { n.Rec("allComplete"); });
    // The exact list shows the order and also that no ON_STAR_USE message is sent when no star
    // flies. A negative count behaves like zero.
    EXPECT_EQ(n.journal, (std::vector<std::string>{"lastStart", "allComplete"})) << count;
    EXPECT_TRUE(fly.flights.empty());
  }
}

TEST_F(ResFlyTest, TypesWithoutAnIconDoNothing) {
  auto* p = Panel();
  int done = 0;
  p->PlayCollectEffect(
      Source(), RT::MergeItem, 3, [&] { ++done; }, false, 4, false);
  p->ActivityAreaPlayCollectEffect(
      Source(), RT::BP, 3, [&] { ++done; }, 4, false);
  // The callback does not run for such a type, so a caller must not wait on it.
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(fly.flights.empty());
}

TEST_F(ResFlyTest, ActivityAreaUsesCarriersAndWaitsBeforeTheFinalFlight) {
  auto* p = Panel();
  int done = 0;
  p->ActivityAreaPlayCollectEffect(
      Source(), RT::Coin, 2, [&] { ++done; }, 0, false);
  ASSERT_EQ(fly.flights.size(), 2u);
  EXPECT_EQ(fly.flights[0].flySpec.kind, lk::FlySpec::Kind::Carrier);
  fly.Land(0);
  fly.Land(1);
  // The bursts have landed but the final flights are held back. They appear after a short wait,
  // within the 0.12 seconds run next.
  EXPECT_EQ(fly.flights.size(), 2u);
  Run(0.12);
  ASSERT_EQ(fly.flights.size(), 4u);
  // The 0 passed to the call gives the base speed of 0.5.
  EXPECT_FLOAT_EQ(fly.flights[2].flySpec.timeScale, 0.5f);
  fly.LandAll();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Count("Msg ON_COIN_ADD"), 1);
}

}  // namespace
}  // namespace hudtest
