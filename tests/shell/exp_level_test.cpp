// Experience and level-ups of the profile, with a recording level table and recording features.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "shell/global_vars.h"
#include "shell/level_up_seams.h"
#include "shell/module_switch.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellTest;

// Thresholds per level; the rewards of level L are the text "R<L>", paid as "Paid R<L>".
class TableBoard : public lk::ILevelBoard {
 public:
  // The recorders write to one shared journal, so the order of events from the table, the features
  // and the analytics can be compared by index. SetUp must set the pointer before a line is
  // written.
  std::vector<std::string>* journal = nullptr;
  // Experience needed to leave the level used as key; a level without an entry needs defaultExp.
  std::map<int32_t, int32_t> exps;
  int32_t defaultExp = 10;
  std::vector<std::string> queue;
  // False stands for a level table that is not there.
  bool table = true;
  bool HasTable() override { return table; }
  int32_t GetLevelExp(int32_t level) override {
    auto it = exps.find(level);
    return it == exps.end() ? defaultExp : it->second;
  }
  std::any GetLevelReward(int32_t level) override { return "R" + std::to_string(level); }
  // The cast throws unless the value holds a std::string, which is what GetLevelReward puts in.
  void SaveLevelReward(const std::any& r) override { queue.push_back(std::any_cast<std::string>(r)); }
  // Pays in the order of saving and then empties the queue, so a second call pays nothing.
  void SendLevelReward() override {
    for (auto& r : queue) journal->push_back("Paid " + r + " LevelReward");
    queue.clear();
  }
};

// Turns each call into a journal line, with the level where one is passed. A later test derives
// from it to look at the user during the chain call.
class Features : public lk::ILevelUpFeatures {
 public:
  std::vector<std::string>* journal = nullptr;
  void SetForceUpload() override { journal->push_back("ForceUpload"); }
  void ChainOnLevelUp() override { journal->push_back("Chain.OnLevelUp"); }
  void TAOnLevelUp(int32_t level) override { journal->push_back("TA.OnLevelUp " + std::to_string(level)); }
  void Track_LevelUp(int32_t level) override { journal->push_back("Track_LevelUp " + std::to_string(level)); }
};

class RecordingShellAnalytics : public shelltest::Neighbours {
 public:
  void FBLogAppEvent(std::string_view name, const std::vector<Parameter>& ps) override {
    std::string line = "FB " + std::string(name);
    // std::get throws for a parameter that is not an int64_t, so an event with another value type
    // fails the test here.
    for (auto& p : ps) line += " " + p.name + "=" + std::to_string(std::get<int64_t>(p.value));
    Rec(line);
  }
  void AFLogEvent(std::string_view name) override { Rec("AF " + std::string(name)); }
};

class ExpTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    board.journal = &journal;
    features.journal = &journal;
    analytics.journal = &journal;
    // The profile reaches analytics, level table and features through seams, so replacing them
    // before the first grant is enough to record everything it sends there.
    lk::Seam<lk::IShellAnalytics>::Replace(&analytics);
    lk::Seam<lk::ILevelBoard>::Replace(&board);
    lk::Seam<lk::ILevelUpFeatures>::Replace(&features);
    for (auto m : {lk::MessageName::ON_EXP_CHANGE, lk::MessageName::ON_LEVEL_CHANGE}) {
      // The lambda keeps its own copy of the name because it runs long after this loop pass has
      // ended.
      std::string name(m);
      lk::MessageCenter::AddListener(
          m, lk::MessageCenter::MessageNoParam(this, [this, name] { journal.push_back("Msg " + name); }));
    }
    User().MergeLevel = 1;
  }
  // The seams point at members of this fixture, so they are reset here, before those members are
  // destroyed.
  void TearDown() override {
    lk::SeamRegistry::ResetAll();
    ShellTest::TearDown();
  }
  // Compares whole lines, so a line with additional text does not count.
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : journal) n += l == line;
    return n;
  }
  // Gives the first match, or -1 when the line is missing.
  int IndexOf(const std::string& line) const {
    for (size_t i = 0; i < journal.size(); ++i)
      if (journal[i] == line) return static_cast<int>(i);
    return -1;
  }
  TableBoard board;
  Features features;
  RecordingShellAnalytics analytics;
};

TEST_F(ExpTest, OneLevelUpCarriesTheRemainderAndPaysTheReward) {
  User().MergeExp = 8;
  // 8 + 5 = 13 against a threshold of 10: level 2 with 3 left over. The reward paid is R1, that of
  // the level left behind and not of the one reached.
  User().AddMergeExp(5, "Task", true);
  EXPECT_EQ(User().MergeLevel, 2);
  EXPECT_EQ(User().MergeExp, 3);
  EXPECT_EQ(Count("Msg ON_LEVEL_CHANGE"), 1);
  EXPECT_EQ(Count("Msg ON_EXP_CHANGE"), 1);
  EXPECT_EQ(Count("Paid R1 LevelReward"), 1);
  // Listeners hear of the new level before its reward is paid.
  EXPECT_LT(IndexOf("Msg ON_LEVEL_CHANGE"), IndexOf("Paid R1 LevelReward"));
  EXPECT_EQ(lk::DB::GetInt("MergeLevel", 0), 2);
  EXPECT_EQ(lk::DB::GetInt("MergeExp", 0), 3);
  EXPECT_TRUE(User().WaittingShowLevelUp);
  EXPECT_TRUE(Logged("Res Exp Task Add 5 "));
  EXPECT_TRUE(Logged("Trace T0Q U=uid7 L=2"));
  EXPECT_TRUE(Logged("TA.OnLevelUp 2"));
}

TEST_F(ExpTest, TwoThresholdsPayBothRewardsAfterTheLastLevelUp) {
  board.exps = {{1, 10}, {2, 5}, {3, 100}};
  // 17 - 10 = 7 reaches level 2, 7 - 5 = 2 reaches level 3, and 2 is below 100, so the climb
  // stops. The last argument is false, which suppresses the experience message but not the two
  // level messages.
  User().AddMergeExp(17, "Task", false);
  EXPECT_EQ(User().MergeLevel, 3);
  EXPECT_EQ(User().MergeExp, 2);
  EXPECT_EQ(Count("Msg ON_LEVEL_CHANGE"), 2);
  EXPECT_EQ(Count("Msg ON_EXP_CHANGE"), 0);
  const int second = IndexOf("Track_LevelUp 3");
  const int paid1 = IndexOf("Paid R1 LevelReward"), paid2 = IndexOf("Paid R2 LevelReward");
  // A missing line has index -1, so presence is asserted before the positions are compared.
  ASSERT_GE(paid1, 0);
  EXPECT_GT(paid1, second);
  // The rewards are queued during the climb and paid in one go, lowest level first, with nothing
  // between them.
  EXPECT_EQ(paid2, paid1 + 1);
  // Only the grant itself is a resource change.
  int changes = 0;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  for (auto& l : journal) changes += l.rfind("Res Exp", 0) == 0;
  EXPECT_EQ(changes, 1);
}

TEST_F(ExpTest, ZeroGrantReportsNothingButPaysQueuedRewards) {
  // A reward left from earlier is paid even though the grant adds nothing and reports no resource
  // change.
  board.queue = {"R9"};
  User().AddMergeExp(0, "Dev", false);
  EXPECT_FALSE(Logged("Res Exp"));
  EXPECT_EQ(Count("Paid R9 LevelReward"), 1);
}

TEST_F(ExpTest, TenthStepsAreReportedHighestFirst) {
  User().MergeLevel = 8;
  board.defaultExp = 100;
  // Steps up to 2 count as reported. 50 + 7 = 57 of 100 is step 5, so 5, 4 and 3 are still due,
  // and 5 is remembered afterwards.
  User().SetTempLastLogExpStep(2);
  User().MergeExp = 50;
  journal.clear();
  User().AddMergeExp(7, "Task", false);
  std::vector<std::string> steps;
  for (auto& l : journal)
    if (l.rfind("App level_exp", 0) == 0) steps.push_back(l);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], "App level_exp level=8i LT=3i expStep=5i");
  EXPECT_EQ(steps[1], "App level_exp level=8i LT=3i expStep=4i");
  EXPECT_EQ(steps[2], "App level_exp level=8i LT=3i expStep=3i");
  EXPECT_EQ(User().TempLastLogExpStep(), 5);
}

TEST_F(ExpTest, TenthStepsWaitForLevelEight) {
  User().MergeLevel = 7;
  board.defaultExp = 100;
  // The same 57 of 100 as in the test before, but one level too low for these events.
  User().AddMergeExp(57, "Task", false);
  EXPECT_FALSE(Logged("App level_exp"));
}

TEST_F(ExpTest, LevelThreeIsTheTutorialCompletion) {
  User().MergeLevel = 2;
  // Ten points from zero just meet the default threshold of 10; meeting it is enough to level up.
  User().AddMergeExp(10, "Task", false);
  EXPECT_TRUE(Logged("FB fb_mobile_tutorial_completion"));
  EXPECT_TRUE(Logged("App Level_3"));
  EXPECT_TRUE(Logged("App fb_mobile_tutorial_completion"));
  EXPECT_TRUE(Logged("AF fb_mobile_tutorial_completion"));
  EXPECT_TRUE(Logged("App level_up level=3i LT=3i"));
  EXPECT_TRUE(Logged("AF level_3"));
  EXPECT_TRUE(Logged("GA LevelUp:3"));
}

TEST_F(ExpTest, LevelSixReportsSevenAndForcesTheUpload) {
  User().MergeLevel = 5;
  User().AddMergeExp(10, "Task", false);
  // This event carries one more than the level reached, while the Level_6 line next to it carries
  // the level itself.
  EXPECT_TRUE(Logged("FB fb_mobile_level_achieved fb_level=7"));
  EXPECT_TRUE(Logged("App Level_6"));
  EXPECT_TRUE(Logged("AF fb_mobile_level_achieved"));
  EXPECT_EQ(Count("ForceUpload"), 1);
}

TEST_F(ExpTest, LevelFiveDoesNotForceTheUpload) {
  User().MergeLevel = 4;
  User().AddMergeExp(10, "Task", false);
  // The last level below the forced upload, which also sends none of the FB events.
  EXPECT_EQ(Count("ForceUpload"), 0);
  EXPECT_FALSE(Logged("FB "));
}

TEST_F(ExpTest, GameAnalyticsLevelEventsThinOutAboveFifty) {
  // Up to 50 a level is reported under its own number. Above that, 55 and 100 still are, 57 is not
  // reported, and 120 is reported as 101.
  struct Case {
    int32_t reached;
    const char* event;  // nullptr: none
  };
  for (const Case& c : {Case{50, "GA LevelUp:50"}, Case{55, "GA LevelUp:55"}, Case{57, nullptr},
                        Case{100, "GA LevelUp:100"}, Case{120, "GA LevelUp:101"}}) {
    // Starts one level below with no experience, so the 10 points lift the player by exactly one
    // level.
    User().MergeLevel = c.reached - 1;
    User().MergeExp = 0;
    // Drops the lines of the case before, or they would be counted again.
    journal.clear();
    User().AddMergeExp(10, "Task", false);
    ASSERT_EQ(User().MergeLevel, c.reached);
    bool any = false;
    for (auto& l : journal) any |= l.rfind("GA LevelUp:", 0) == 0;
    if (c.event)
      EXPECT_EQ(Count(c.event), 1) << c.reached;
    else
      EXPECT_FALSE(any) << c.reached;
  }
}

TEST_F(ExpTest, WithoutATableNoLevelIsEverCompleted) {
  board.table = false;
  // The whole million stays as experience: without thresholds there is nothing to subtract and no
  // climb to run.
  User().AddMergeExp(1000000, "Task", false);
  EXPECT_EQ(User().MergeLevel, 1);
  EXPECT_EQ(User().MergeExp, 1000000);
}

TEST_F(ExpTest, ChainsHearTheLevelUpWhileTheOldLevelHolds) {
  // Reads the level inside the call itself, since afterwards the old value is gone. The line must
  // say 1 although the grant ends at level 2.
  struct Chains : Features {
    lk::LocalUser* user;
    void ChainOnLevelUp() override { journal->push_back("Chain at " + std::to_string(user->MergeLevel)); }
  } chains;
  chains.journal = &journal;
  chains.user = &User();
  lk::Seam<lk::ILevelUpFeatures>::Replace(&chains);
  User().AddMergeExp(10, "Task", false);
  EXPECT_EQ(Count("Chain at 1"), 1);
}

TEST_F(ExpTest, ReachingLevelSixAsksForTheRating) {
  lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
  lk::ModuleSwitch::Instance->RateUs.cloudKey = "RateUs";
  lk::ModuleSwitch::Instance->RateUs.state = true;
  // The flag is static, so it is lowered before the grant, to show that the grant raised it, and
  // again at the end for the tests that follow.
  lk::GlobalVars::m_needPopRateUsFirst = false;
  User().MergeLevel = 5;
  User().AddMergeExp(10, "Task", false);
  EXPECT_TRUE(lk::GlobalVars::NeedPopRateUsFirst());
  lk::GlobalVars::m_needPopRateUsFirst = false;
}

}  // namespace
