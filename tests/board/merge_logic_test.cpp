// The board engine: singleton life cycle, geometry, screen switching, modes and save.
#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "merge_logic_fixture.h"

namespace lk {
namespace {

using test::EngineTest;

class MergeLogicTest : public EngineTest {
 protected:
  void TearDown() override {
    // A static outside the base fixture's care; the booster tip test sets it, and the value would
    // otherwise carry over into later tests.
    App::LastLoginDay = 0;
    EngineTest::TearDown();
  }
};

// A failed second construction must leave the first engine registered. UnloadGame, not
// destruction, frees the slot: logic still holds the old object when the next engine is built.
TEST_F(MergeLogicTest, OneEngineAtATimeAndANewOneAfterUnload) {
  Make();
  try {
    MergeLogic second;
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：MergeLogic");
  }
  EXPECT_EQ(MergeLogic::Instance, logic.get());
  logic->UnloadGame();
  EXPECT_EQ(MergeLogic::Instance, nullptr);
  auto again = std::make_unique<MergeLogic>();
  EXPECT_EQ(MergeLogic::Instance, again.get());
  again->UnloadGame();
}

// The first two checks cover the constructor alone; input handlers and analytics are checked after
// InitGame. A handler count of one also shows that no earlier engine's handlers are still
// attached.
TEST_F(MergeLogicTest, ConstructionLoadsCountsAndPreparesTheView) {
  Make();
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"OnInit", "ResetHelpPos"}));
  EXPECT_EQ(chains.calls, (std::vector<std::string>{"LoadData"}));
  logic->InitGame();
  EXPECT_EQ(engine::Input::Get().onTouchStart.Count(), 1u);
  EXPECT_EQ(engine::Input::Get().onSwipe.Count(), 1u);
  EXPECT_EQ(engine::Input::Get().onTouchUp.Count(), 1u);
  // The empty template leaves all 7 * 9 = 63 cells free, and both figures report that number.
  EXPECT_EQ(analytics.calls, (std::vector<std::string>{"cur_space 63", "cur_storage_space 63"}));
}

// With no template the loader returns nullopt and the constructor throws. The instance must be
// null afterwards, or no later engine could be built.
TEST_F(MergeLogicTest, AMissingTemplateFailsConstructionAndLeavesNoInstance) {
  areaText.reset();
  EXPECT_THROW(Make(), std::runtime_error);
  EXPECT_EQ(MergeLogic::Instance, nullptr);
}

TEST_F(MergeLogicTest, CellCentres) {
  Make();
  // Cells are 135 apart and centred on the origin: x runs from -405 to -405 + 6 * 135 = 405, y
  // from 540 down to 540 - 8 * 135 = -540. GetYPos by itself grows with the row, while y in GetPos
  // falls.
  EXPECT_FLOAT_EQ(MergeLogic::GetPos({0, 0}).x, -405);
  EXPECT_FLOAT_EQ(MergeLogic::GetPos({0, 0}).y, 540);
  EXPECT_FLOAT_EQ(MergeLogic::GetPos({6, 8}).x, 405);
  EXPECT_FLOAT_EQ(MergeLogic::GetPos({6, 8}).y, -540);
  EXPECT_FLOAT_EQ(MergeLogic::GetXPos(1) - MergeLogic::GetXPos(0), 135);
  EXPECT_FLOAT_EQ(MergeLogic::GetYPos(1) - MergeLogic::GetYPos(0), 135);
  EXPECT_FLOAT_EQ(MergeLogic::gameAreaX, -470);
  EXPECT_FLOAT_EQ(MergeLogic::gameAreaY, -605);
}

TEST_F(MergeLogicTest, AreaOffsetWithAndWithoutNotchAndAcrossReloads) {
  for (float fringe : {0.0f, 80.0f}) {
    // Set before Make, because the engine works out its offset while it is being constructed.
    ScreenAdaption::Instance().SetFringeSize(fringe);
    const float dy = fringe > 0 ? -20.0f : 20.0f;
    // The offsets are static and outlive an engine, so the second round is the one that would
    // catch a shift added twice: without a notch, y must stay 100020 and not become 100040.
    for (int reload = 0; reload < 2; ++reload) {
      Make();
      EXPECT_FLOAT_EQ(MergeLogic::AREA_OFFSET.y, dy);
      EXPECT_FLOAT_EQ(MergeLogic::GameAreaOffset.x, 100000);
      EXPECT_FLOAT_EQ(MergeLogic::GameAreaOffset.y, 100000 + dy);  // not shifted again by a reload
      EXPECT_FLOAT_EQ(MergeLogic::GameAreaOffset.z, 0);
      logic->UnloadGame();
      logic.reset();
    }
  }
}

// The check is for a missing key, not an old value, so a skipped save must write nothing at all.
// The same call succeeds once the tutorial has ended.
TEST_F(MergeLogicTest, SaveIsSkippedDuringATutorial) {
  Make();
  tutorial.running = true;
  logic->SaveUserData();
  EXPECT_FALSE(DB::HasKey("UserMergeData"));
  tutorial.running = false;
  logic->SaveUserData();
  EXPECT_EQ(DB::GetString("UserMergeData"), logic->userMergeData->ToJson());
}

TEST_F(MergeLogicTest, BoosterAvailability) {
  Make();
  struct Case {
    bool on;
    int chapter, group;
    bool expect;
  };
  // The switch must be on and progress must have reached chapter 6, group 9. Any group of chapter
  // 7 passes, while chapter 5 fails even with group 20, so the group matters within chapter 6
  // alone.
  for (const Case& c : std::vector<Case>{{true, 6, 8, false},
                                         {true, 6, 9, true},
                                         {true, 7, 0, true},
                                         {true, 5, 20, false},
                                         {false, 7, 0, false},
                                         {false, 6, 9, false}}) {
    // One engine serves all cases, so the answer has to be worked out from the switch and tasks on
    // each call.
    SetSwitch(&ModuleSwitch::EnergyBoost, c.on);
    tasks.chapter = c.chapter;
    tasks.group = c.group;
    EXPECT_EQ(logic->IsBoosterAvaliable(), c.expect) << c.on << " " << c.chapter << " " << c.group;
  }
}

TEST_F(MergeLogicTest, StoredBoosterModeIsRestoredOnlyWhenKept) {
  // Stored before either engine exists. The second engine reads the same key, so the first must
  // leave the 1 in place even though it does not restore the mode.
  DB::SetInt("OpenBoosterMode", 1);
  flags->ints["KeepBoosterMode"] = 0;
  Make().InitGame();
  EXPECT_FALSE(logic->IsBoosterMode());
  logic->UnloadGame();
  flags->ints["KeepBoosterMode"] = 1;
  Make().InitGame();
  EXPECT_TRUE(logic->IsBoosterMode());
  logic->SetBoosterAcitve(false);
  // The default of -1 tells a stored 0 apart from a missing key, so this proves the new state was
  // written.
  EXPECT_EQ(DB::GetInt("OpenBoosterMode", -1), 0);
}

TEST_F(MergeLogicTest, ShowingTheBoardPlaysOnlyAfterTheViewHasShownIt) {
  Make().InitGame();
  viewCalls.clear();
  logic->ShowMergeArea();
  // The recording view has stored the action without running it, so the board is still waiting to
  // be shown.
  EXPECT_FALSE(logic->IsPlaying());
  EXPECT_EQ(screens.calls, (std::vector<std::string>{"TrySortFinishedItem"}));
  ASSERT_TRUE(pendingShow);
  pendingShow();
  EXPECT_TRUE(logic->IsPlaying());
  EXPECT_EQ(screens.calls.back(), "RebackBalloon");
  viewCalls.clear();
  logic->ShowMergeArea();  // already playing
  EXPECT_TRUE(viewCalls.empty());
  logic->SetIsBagOpen(true);
  logic->HideMergeArea(true, nullptr);
  EXPECT_FALSE(logic->IsBagOpen());
  EXPECT_FALSE(logic->IsPlaying());
  EXPECT_EQ(viewCalls.back(), "HideView 1");
}

// A board window that cannot be made (its bundle did not load) never leaves Play dead: the error
// dialog names what failed and what was found damaged before; the board is not being played.
TEST_F(MergeLogicTest, AViewThatCannotShowTheBoardShowsTheErrorDialog) {
  std::vector<std::string> errors;
  // The sink writes to a local vector by reference, so the previous sink has to be put back before
  // the test ends.
  auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  GameDebug::NoteDamage("the bundle ui/ui_game did not load");
  Make().InitGame();
  test::RecordingView::showFails = "Window:UIMergeItemBar不存在!请检查资源文件!";
  logic->ShowMergeArea();
  // showFails is static and shared by all recording views, so it is cleared as soon as the failing
  // call is over.
  test::RecordingView::showFails = nullptr;
  GameDebug::ClearDamage();
  engine::Log::SetSink(previous);
  EXPECT_FALSE(logic->IsPlaying());
  const auto dialog = std::find_if(errors.begin(), errors.end(),
                                   [](const std::string& e) { return e.find("error dialog:") != std::string::npos; });
  // An ASSERT, because the checks below dereference the iterator and must not run if no dialog was
  // logged.
  ASSERT_NE(dialog, errors.end());
  EXPECT_NE(dialog->find("UIMergeItemBar"), std::string::npos) << *dialog;
  EXPECT_NE(dialog->find("the bundle ui/ui_game did not load"), std::string::npos) << *dialog;
}

TEST_F(MergeLogicTest, BoosterTipOncePerDayAfterTutorial13AndNeverInBoosterMode) {
  App::LastLoginDay = engine::Clock::Get().Now().DayOfYear();
  Make().InitGame();
  // Hides first because ShowMergeArea does nothing while the board is playing, then runs the
  // stored action by hand, since the tip depends on the board having been shown.
  auto showAndCount = [&] {
    logic->HideMergeArea(false, nullptr);
    screens.calls.clear();
    logic->ShowMergeArea();
    pendingShow();
    return std::count(screens.calls.begin(), screens.calls.end(), "ShowTip");
  };
  EXPECT_EQ(showAndCount(), 0);  // tutorial 13 not finished
  tutorial.finished.insert(13);
  logic->SetIsBoosterMode(true);
  EXPECT_EQ(showAndCount(), 0);
  logic->SetIsBoosterMode(false);
  chains.waitingDisuse = true;
  EXPECT_EQ(showAndCount(), 0);  // the retired-chain announcement comes first
  EXPECT_EQ(chains.calls.back(), "OnEndDisuseChain");
  chains.waitingDisuse = false;
  // The first run with no obstacle shows the tip, so the earlier refused attempts must not have
  // used up the day's one showing.
  EXPECT_EQ(showAndCount(), 1);
  EXPECT_EQ(showAndCount(), 0);  // once a day
}

TEST_F(MergeLogicTest, RestartRebuildsWithoutShowingOrChangingPlaying) {
  MakePlaying();
  logic->RestartGame(false);
  // The exact list proves that ShowView is absent. The select frame is refreshed twice, after
  // clearing and again after the view is set up, and the area is redrawn before the bag.
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"OnClearView", "RefreshSelectFrame -99999,-99999", "OnInitGame",
                                                 "RefreshSelectFrame -99999,-99999", "RefreshArea", "RefreshBag"}));
  EXPECT_TRUE(logic->IsPlaying());
}

TEST_F(MergeLogicTest, PlayingStateAndDifficulty) {
  Make();
  logic->ChangePlayingState(true);
  EXPECT_TRUE(logic->IsPlaying());
  EXPECT_EQ(screens.calls, (std::vector<std::string>{"RefreshGiftBtn"}));
  // Stays at 1 until the main chapter is finished; after that the 1.5 comes from FakeChains. The
  // finished mark sits on the shared LocalUser, and the fixture's TearDown removes it.
  EXPECT_FLOAT_EQ(logic->GetDifficultTime(), 1);
  LocalUser::Current->SetFinishMainChapter(true);
  EXPECT_FLOAT_EQ(logic->GetDifficultTime(), 1.5f);
}

}  // namespace
}  // namespace lk
