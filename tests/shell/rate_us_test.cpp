// The rating window over its shipped template: which board shows, the close button's wait, the
// stars, what each answer stores and where each way out leads.
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "shell/windows/ui_rate_us.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

using lk::UIRateUs;

// Opens the rating window from its template and checks it three ways: which boards are active,
// what lands in the store under RateStar and RatedUser, and what a recording neighbour hears. The
// fixture sets two module switches and a project record before a window opens, because the board
// depends on them together with the stored stars. Tests that loop over cases wipe the store and
// finish the hide animation between windows, so one case's answer can't choose the next one's
// board.
class FakeNeighbours : public lk::IRateUsNeighbours {
 public:
  std::vector<std::string> calls;
  bool due = false;
  void ExtendInsertAdPlayTime() override { calls.push_back("cooldown"); }
  void GrantGoldRate(int32_t coins) override { calls.push_back("coins " + std::to_string(coins)); }
  bool InfiniteRewardDue() override { return due; }
  void PopInfiniteReward() override { calls.push_back("infinite"); }
};

class RateUsTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_rateus", "UIRateUs");
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    Switches(true, false);
    // Has to follow the base SetUp, which resets the seams and would drop a fake installed
    // earlier.
    lk::Seam<lk::IRateUsNeighbours>::Replace(&neighbours);
    // A project whose players are asked for stars (the shipped one never is).
    savedProject_ = lk::MergeProjectSetting::m_current;
    Project(305);
  }
  void TearDown() override {
    // m_current is static, so the record saved in SetUp goes back here; otherwise project 305
    // would stay current for whatever test runs next.
    lk::MergeProjectSetting::m_current = savedProject_;
    lk::ModuleSwitch::Instance.reset();
    SystemWindowTest::TearDown();
  }
  // Writes the cached answer m_active directly, so no remote flag decides the case. The key must
  // not be empty, because a switch without a key reads as off.
  static void Switches(bool rateUs, bool goldRate) {
    auto& s = *lk::ModuleSwitch::Instance;
    s.RateUs.cloudKey = s.GoldRate.cloudKey = "x";
    s.RateUs.m_active = rateUs ? 1 : 0;
    s.GoldRate.m_active = goldRate ? 1 : 0;
  }
  static void Project(int64_t code) {
    auto p = std::make_shared<lk::KsProject>();
    p->code = code;
    p->rateUs_Url = "https://example.org/store";
    lk::MergeProjectSetting::m_current = p;
  }
  std::shared_ptr<lk::KsProject> savedProject_;
  UIRateUs* Open() { return Popped<UIRateUs>(); }
  std::vector<bool> Boards(UIRateUs* w) {
    return {Active(w, "FirstBoard"), Active(w, "SecondBoard"), Active(w, "ThirdBoard")};
  }
  int StarsShown(UIRateUs* w) {
    int n = 0;
    for (int i = 0; i < 5; ++i) n += Active(w, ("Star" + std::to_string(i)).c_str());
    return n;
  }
  // Moves the clock in tenths of a second with a frame after each step, so 2.9 gives 29 steps.
  // Adding 0.5 rounds the product; one that lands just under a whole number would otherwise lose a
  // step.
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      Advance(0.1);
      Frame();
    }
  }
  FakeNeighbours neighbours;
};

using B = std::vector<bool>;

TEST_F(RateUsTest, TheBoardFollowsTheSwitchesAndTheStoredStars) {
  struct Case {
    bool rateUs, goldRate;
    int storedStars;  // -1: none stored
    B boards;
  };
  // A stored 0 keeps the first board, just like no entry at all, while 3 leads to the second and 5
  // with gold rating on leads to the third. With RateUs off the second board shows although
  // nothing is stored.
  for (const Case& c : {Case{true, false, -1, B{true, false, false}}, Case{true, true, 0, B{true, false, false}},
                        Case{true, false, 3, B{false, true, false}}, Case{true, true, 5, B{false, false, true}},
                        Case{false, true, -1, B{false, true, false}}}) {
    Switches(c.rateUs, c.goldRate);
    lk::DB::DeleteAll();
    if (c.storedStars >= 0) lk::DB::SetInt("RateStar", c.storedStars);
    auto* w = Open();
    EXPECT_EQ(Boards(w), c.boards) << c.rateUs << c.goldRate << c.storedStars;
    // FinishHide acts only on a window that is already hiding, so the close has to come first.
    lk::CurrentStateUI().ClosePop();
    FinishHide(w);
  }
}

TEST_F(RateUsTest, ProjectThreeNineteenNeverAsksForStars) {
  Project(319);
  EXPECT_EQ(Boards(Open()), (B{false, true, false}));
}

TEST_F(RateUsTest, TheFirstBoardsCloseButtonComesInAfterThreeSecondsOfRealTime) {
  auto* w = Open();
  EXPECT_FALSE(Active(w, "CloseBtn1"));
  // The clock stands at 2.9 seconds here and at 3.1 after the next call. Neither check sits on
  // exactly 3.0, where summed tenths could fall on either side.
  Frames(2.9);
  EXPECT_FALSE(Active(w, "CloseBtn1"));
  Frames(0.2);
  EXPECT_TRUE(Active(w, "CloseBtn1"));
}

TEST_F(RateUsTest, RateWithoutAStarArmsFirstThenStoresNoStarsAndDone) {
  auto* w = Open();
  Press(w, "RateBtn1");
  EXPECT_EQ(w->State, wintest::WState::Show);
  EXPECT_FALSE(lk::DB::HasKey("RateStar"));
  // Only this second press counts as an answer. It stores an explicit 0, which the default of -1
  // in the next check tells apart from a missing key.
  Press(w, "RateBtn1");
  EXPECT_EQ(lk::DB::GetInt("RateStar", -1), 0);
  EXPECT_EQ(lk::DB::GetInt("RatedUser", 0), 1);
  EXPECT_EQ(w->State, wintest::WState::Hiding);
}

TEST_F(RateUsTest, ThreeStarsAreFinalAndFiveStarsLeaveTheStoreRequestForLater) {
  struct Case {
    const char* star;
    int stored;
    bool rated;
    std::vector<std::string> calls;
  };
  // Star names count from 0, so Star2 stores 3 and starbg4 stores 5. Five stars extend the ad
  // cooldown and leave RatedUser unset, which is how the request stays open.
  for (const Case& c : {Case{"Star2", 3, true, {}}, Case{"starbg4", 5, false, {"cooldown"}}}) {
    lk::DB::DeleteAll();
    neighbours.calls.clear();
    auto* w = Open();
    Press(w, c.star);
    Press(w, "RateBtn1");
    EXPECT_EQ(lk::DB::GetInt("RateStar", -1), c.stored) << c.star;
    EXPECT_EQ(lk::DB::HasKey("RatedUser"), c.rated) << c.star;
    EXPECT_EQ(neighbours.calls, c.calls) << c.star;
    FinishHide(w);
  }
}

TEST_F(RateUsTest, AStarAfterAHigherOneShowsExactlyThatMany) {
  auto* w = Open();
  Press(w, "Star4");
  EXPECT_EQ(StarsShown(w), 5);
  Press(w, "Star2");
  EXPECT_EQ(StarsShown(w), 3);
  // m_currentStar holds a count and not an index: Star2 gives 3.
  EXPECT_EQ(w->m_currentStar, 3);
}

TEST_F(RateUsTest, TheThirdBoardPaysThreeHundredCoinsAndOpensTheStore) {
  Switches(true, true);
  lk::DB::SetInt("RateStar", 5);
  auto* w = Open();
  Press(w, "RateBtn3");
  EXPECT_EQ(neighbours.calls, std::vector<std::string>{"coins 300"});
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/store"});
  EXPECT_EQ(lk::DB::GetInt("RatedUser", 0), 1);
  EXPECT_EQ(w->State, wintest::WState::Hiding);
}

TEST_F(RateUsTest, WithTheInfiniteRewardDueEveryWayOutButTheSecondCloseLeadsToIt) {
  neighbours.due = true;
  struct Case {
    bool goldRate;
    int stars;
    const char* way;
    bool toOffer;
  };
  for (const Case& c :
       {Case{false, -1, "back", true}, Case{false, 3, "RateBtn2", true}, Case{false, 3, "CloseBtn2", false},
        Case{true, 3, "RateBtn3", true}, Case{true, 3, "CloseBtn3", true}}) {
    Switches(true, c.goldRate);
    lk::DB::DeleteAll();
    if (c.stars >= 0) lk::DB::SetInt("RateStar", c.stars);
    neighbours.calls.clear();
    auto* w = Open();
    if (std::string(c.way) == "back")
      w->TriggerBackKey();
    else
      Press(w, c.way);
    // Exactly one offer is required, so a way out that popped it twice would fail as well.
    const bool offer = std::count(neighbours.calls.begin(), neighbours.calls.end(), "infinite") == 1;
    EXPECT_EQ(offer, c.toOffer) << c.way;
    if (!offer) EXPECT_EQ(w->State, wintest::WState::Hiding) << c.way;
    lk::CurrentStateUI().ClosePop();
    FinishHide(w);
  }
}

}  // namespace
}  // namespace shelltest
