// How the boards and the profile see the tutorial engine through its seams: the running step's
// class decides the board rules (a derived class answers as its base), outside a run every board
// action is allowed and the profile may save.
#include <gtest/gtest.h>

#include <memory>

#include "board/board_seams.h"
#include "board/main_road_seams.h"
#include "board_screen/windows/task_strip_seams.h"
#include "framework/seams.h"
#include "shell/shell_seams.h"
#include "shell/step_table.h"
#include "tutorial/board_tutorial_bridge.h"
#include "tutorial/ftue_manager.h"
#include "tutorial/ftue_steps.h"

namespace {

using Kind = lk::IBoardTutorialStep::Kind;

// Its set-up needs the overlay and, without one, ends at once: this one keeps waiting.
struct WaitingBag : lk::DragItemToBag {
  void Execute(std::function<void()> g) override { m_goOn = std::move(g); }
};

struct Always : lk::FtueManager::IFtueTrigger {
  bool Validate() override { return true; }
  std::string_view ClassName() const override { return "Always"; }
};

class TutorialSeams : public ::testing::Test {
 protected:
  void SetUp() override {
    lk::RegisterTutorialWithBoards(false);
    engine = std::make_unique<lk::FtueManager>();
  }
  void TearDown() override { engine.reset(); }
  // Makes `step` the running step of a charged, started tutorial.
  void Run(std::unique_ptr<lk::FtueManager::IFtueBehaviour> step) {
    auto f = std::make_unique<lk::FtueManager::Ftue>();
    f->id = 1;
    f->Triggers.push_back(std::make_unique<Always>());
    f->Behaviours.push_back(std::move(step));
    auto& list = const_cast<std::vector<std::unique_ptr<lk::FtueManager::Ftue>>&>(engine->Ftues());
    list.push_back(std::move(f));
    engine->TryCharge();
    engine->CurrentFtue()->Start(engine->flowManager, nullptr);
    engine->Update();
    engine->Update();
  }
  lk::IBoardTutorialStep& Step() { return *lk::Seam<lk::IBoardTutorialStep>::Find(); }
  lk::SeamScope scope;
  std::unique_ptr<lk::FtueManager> engine;
};

TEST_F(TutorialSeams, TheShellsTutorialGatesFollowTheEngine) {
  auto ask = [](const char* name) { return lk::ShellTables::Conditions().Ask(name, false); };
  EXPECT_TRUE(ask("Tutorial.Exists"));
  EXPECT_FALSE(ask("Tutorial.ChosenNotStarted"));
  EXPECT_FALSE(ask("Tutorial.InProgress"));
  // Chosen: clicks outside the overlay wait, yet nothing is in progress for a paid order.
  auto f = std::make_unique<lk::FtueManager::Ftue>();
  f->id = 1;
  f->Triggers.push_back(std::make_unique<Always>());
  f->Behaviours.push_back(std::make_unique<WaitingBag>());
  auto& list = const_cast<std::vector<std::unique_ptr<lk::FtueManager::Ftue>>&>(engine->Ftues());
  list.push_back(std::move(f));
  engine->TryCharge();
  EXPECT_TRUE(ask("Tutorial.ChosenNotStarted"));
  EXPECT_FALSE(ask("Tutorial.InProgress"));
  // Started: clicks go on through its overlay, a paid order waits until it ends.
  engine->CurrentFtue()->Start(engine->flowManager, nullptr);
  engine->Update();
  EXPECT_FALSE(ask("Tutorial.ChosenNotStarted"));
  EXPECT_TRUE(ask("Tutorial.InProgress"));
  engine.reset();
  EXPECT_FALSE(ask("Tutorial.Exists"));
  EXPECT_FALSE(ask("Tutorial.InProgress"));
}

TEST_F(TutorialSeams, OutsideARunNothingIsRefusedAndTheProfileMaySave) {
  EXPECT_EQ(Step().CurrentKind(), Kind::None);
  EXPECT_TRUE(Step().CanMove({0, 0}));
  EXPECT_TRUE(Step().CanClick({3, 3}));
  EXPECT_FALSE(lk::Seam<lk::ITutorialSequence>::Find()->SequenceStarted());
  EXPECT_FALSE(lk::Seam<lk::IBoardTutorial>::Find()->IsRunning());
}

TEST_F(TutorialSeams, TheRunningStepsClassPicksTheBoardRule) {
  struct Case {
    const char* cls;
    Kind kind;
  };
  const Case cases[] = {
      {"WaitingMerge", Kind::WaitingMerge},
      {"DragItemToBag", Kind::DragItemToBag},
      {"WaitingClick", Kind::WaitingClick},
      {"WaitingClickTask", Kind::WaitingClick},
      {"WaitingSelectMergeItem", Kind::WaitingSelectMergeItem},
      {"WaittingGenerate", Kind::WaittingGenerate},
      {"WaitingDoubleClickItem", Kind::WaitingDoubleClickItem},
      {"WaitingSelectBagGrid", Kind::WaitingSelectBagGrid},
      {"WaitingClickFurniture", Kind::Other},
      {"DelayFrame", Kind::Other},
  };
  for (const Case& c : cases) {
    engine.reset();  // the first engine made is the one the seams answer for
    engine = std::make_unique<lk::FtueManager>();
    std::unique_ptr<lk::FtueManager::IFtueBehaviour> step;
    const std::string cls = c.cls;
    if (cls == "WaitingMerge") step = std::make_unique<lk::WaitingMerge>();
    if (cls == "DragItemToBag") step = std::make_unique<WaitingBag>();
    if (cls == "WaitingClick") step = std::make_unique<lk::WaitingClick>();
    if (cls == "WaitingClickTask") step = std::make_unique<lk::WaitingClickTask>();
    if (cls == "WaitingSelectMergeItem") step = std::make_unique<lk::WaitingSelectMergeItem>();
    if (cls == "WaittingGenerate") step = std::make_unique<lk::WaittingGenerate>();
    if (cls == "WaitingDoubleClickItem") step = std::make_unique<lk::WaitingDoubleClickItem>();
    if (cls == "WaitingSelectBagGrid") step = std::make_unique<lk::WaitingSelectBagGrid>();
    if (cls == "WaitingClickFurniture") step = std::make_unique<lk::WaitingClickFurniture>();
    if (cls == "DelayFrame") {
      auto d = std::make_unique<lk::DelayFrame>();
      d->frameCount = 1000;
      step = std::move(d);
    }
    Run(std::move(step));
    ASSERT_TRUE(engine->IsRunning()) << c.cls;
    EXPECT_EQ(Step().CurrentKind(), c.kind) << c.cls;
    EXPECT_TRUE(lk::Seam<lk::ITutorialSequence>::Find()->SequenceStarted()) << "the profile refuses to save";
  }
}

TEST_F(TutorialSeams, AWaitingMergeAllowsOnlyItsCellsAndItsReportEndsTheStepOnce) {
  auto merge = std::make_unique<lk::WaitingMerge>();
  merge->from = {6, 7};
  merge->to = {0, 2};
  lk::WaitingMerge* raw = merge.get();
  Run(std::move(merge));
  EXPECT_TRUE(Step().CanMove({6, 7}));
  EXPECT_FALSE(Step().CanMove({0, 4}));
  EXPECT_TRUE(Step().CanMerge({0, 2}));
  EXPECT_FALSE(Step().CanMerge({0, 6}));
  Step().DoMerge();
  EXPECT_FALSE(raw->m_goOn) << "reported";
  Step().DoMerge();  // a second report finds nothing to call
  engine->Update();
  EXPECT_FALSE(engine->IsRunning()) << "the run ended after its only step";
}

// A tap on a car slot while a step waits for a task click gives that step the hinted cells and
// keeps it, so the step that later stops the hints finds them; any other step is not touched.
TEST_F(TutorialSeams, ATaskClickStepTakesTheTappedSlotsCellsAndIsKeptForTheLaterSteps) {
  lk::ITaskClickTutorial& taskClick = *lk::Seam<lk::ITaskClickTutorial>::Find();
  EXPECT_FALSE(taskClick.WaitsForTaskClick()) << "no run";
  auto click = std::make_unique<lk::WaitingClickTask>();
  click->pos = {{0, 0}};
  lk::WaitingClickTask* raw = click.get();
  Run(std::move(click));
  ASSERT_TRUE(taskClick.WaitsForTaskClick());
  taskClick.SetTaskCells({{2, 3}, {4, 5}});
  EXPECT_EQ(raw->pos, (std::vector<lk::Position>{{2, 3}, {4, 5}})) << "a new list, not added to the old one";
  EXPECT_EQ(engine->GetFtueDynamicParameter<lk::WaitingClickTask>("WaitingClickTask"), nullptr);
  taskClick.KeepData();
  EXPECT_EQ(engine->GetFtueDynamicParameter<lk::WaitingClickTask>("WaitingClickTask"), raw);

  // A plain click step is not a task click.
  engine.reset();
  engine = std::make_unique<lk::FtueManager>();
  Run(std::make_unique<lk::WaitingClick>());
  ASSERT_TRUE(engine->IsRunning());
  EXPECT_FALSE(taskClick.WaitsForTaskClick());
  taskClick.KeepData();
  EXPECT_EQ(engine->DynamicParameterCount(), 0u);
}

}  // namespace
