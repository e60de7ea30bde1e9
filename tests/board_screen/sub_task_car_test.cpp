// The side task's car on the task strip: its slots on two lines, driving in and out, the
// hand-in button once every item is owned, and the car board's preview and countdown.
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/ui_sub_task_car.h"
#include "engine/ui_canvas.h"
#include "framework/count_down_manager.h"
#include "tests/board_screen/task_strip_fixture.h"
#include "tests/common/recording_audio.h"

namespace lk::test {
namespace {

// Runs the task strip against a fake side-task source and checks the car, its board, taps on its
// slots and the strip's scrolling. A test changes what the source holds, usually through Hold, and
// then opens or refreshes the strip, which reads the task back through the seam. Animations stay
// in flight until the test lands them, so the state during and after each can be checked apart.
// Later fixtures build on the first: one adds a tutorial step and analytics writing to a shared
// journal, the other measures cards against the scroll view.
struct FakeSideTasks : ISideTaskSource {
  std::shared_ptr<MergeTask::TaskItem> held;
  bool playedEnter = false;
  int32_t finishedCount = 0;
  int shows = 0, skips = 0;
  bool IsActive() override { return true; }
  bool Exists() override { return true; }
  std::shared_ptr<MergeTask::TaskItem> HeldTask() override { return held; }
  bool PlayedEnter() override { return playedEnter; }
  int32_t FinishedCount() override { return finishedCount; }
  int32_t FirstRewardMergeId() override { return 2100; }
  // Sets the flag that PlayedEnter answers with, so a refresh after the entrance finds it already
  // played; the counter shows whether it was reported more than once.
  void OnPlayedShow() override {
    ++shows;
    playedEnter = true;
  }
  void SkipTask() override { ++skips; }
};

class SubTaskCarTest : public TaskStripFixture {
 protected:
  void SetUp() override {
    TaskStripFixture::SetUp();
    // The seam is given the address of a fixture member, so TearDown has to clear it before the
    // fixture is destroyed. The same goes for the recorder, which writes into sounds.
    Seam<ISideTaskSource>::Replace(&side);
    GameAudioManager::Init(std::make_unique<testsupport::RecordingAudio>(&sounds));
  }
  void TearDown() override {
    GameAudioManager::Init(nullptr);
    Seam<ISideTaskSource>::Replace(nullptr);
    TaskStripFixture::TearDown();
  }
  // A held side task asking for one each of the given items, paying `coins` (0: the first reward).
  void Hold(std::vector<int32_t> ids, int32_t coins = 0) {
    auto task = std::make_shared<MergeTask::TaskItem>();
    task->type = MergeTask::TaskType::Sub;
    for (int32_t id : ids) {
      auto c = std::make_shared<MergeTask::CollectItem>();
      c->mergeId = id;
      c->count = 1;
      task->collects.push_back(c);
    }
    auto r = std::make_shared<MergeReward>();
    // Coins and the item reward exclude each other: Hold(ids, 12) pays 12 coins with merge id 0,
    // while Hold(ids) pays one item 2100, the id FirstRewardMergeId answers.
    r->type = coins ? MergeReward::RewardType::Coin : MergeReward::RewardType::MergeItem;
    r->count = coins ? coins : 1;
    r->mergeId = coins ? 0 : 2100;
    task->rewards.push_back(r);
    // Replaces the whole task without telling the strip; a test has to open or refresh it before
    // the change shows.
    side.held = task;
  }
  UISubTaskCar& Car() { return *strip->subTaskCar; }
  UISubTaskBoard& Board() { return *strip->subTaskBoard; }
  // Counts the active slots of one line, 0 for the upper and 1 for the lower; slots left over from
  // a larger task would be counted too.
  int ShownSlots(int line) {
    int n = 0;
    for (auto& item : Car().lineTrans[static_cast<size_t>(line)]->items) n += item->IsActive();
    return n;
  }

  FakeSideTasks side;
  std::vector<std::string> sounds;
};

TEST_F(SubTaskCarTest, RequirementsStandOnTwoLinesAndFlightsFindTheirSlot) {
  struct Case {
    int count;
    int line1, line2;
    bool secondLine;
  };
  // A line holds three slots, so five items split 3 and 2. The single item comes last, after six,
  // to prove that slots shown for a bigger task are hidden again.
  for (const Case c : {Case{3, 3, 0, false}, Case{5, 3, 2, true}, Case{6, 3, 3, true}, Case{1, 1, 0, false}}) {
    std::vector<int32_t> ids;
    for (int i = 0; i < c.count; ++i) ids.push_back(101 + i);
    Hold(ids);
    // The strip is opened on the first pass only; later passes refresh the same car, so anything
    // left from the case before would be seen.
    if (!strip) Open({});
    strip->RefreshCar();
    EXPECT_EQ(ShownSlots(0), c.line1) << c.count;
    EXPECT_EQ(Car().lineTrans[1]->IsActive(), c.secondLine) << c.count;
    // The second line's slots are counted only while that line shows.
    if (c.secondLine) EXPECT_EQ(ShownSlots(1), c.line2) << c.count;
  }
  Hold({101, 102, 103, 104, 105});
  strip->RefreshCar();
  EXPECT_EQ(UISubTaskCar::SlotOf(5, 3), (std::pair<int32_t, int32_t>{1, 0}));
  const engine::Vector3 target = strip->GetCarCollectPos(3);
  const engine::Vector3 slot = Car().lineTrans[1]->items[0]->GetPos();
  EXPECT_FLOAT_EQ(target.x, slot.x);
  EXPECT_FLOAT_EQ(target.y, slot.y);
}

TEST_F(SubTaskCarTest, DrivesInOnceThenChecksOffAndShowsTheHandInButtonOnTheChange) {
  Hold({101, 102, 103});
  Open({});  // showing the strip brings the car in
  ASSERT_EQ(player.Count(UISubTaskCar::kEnter), 1u);
  EXPECT_EQ(player.plays[player.Of(UISubTaskCar::kEnter)[0]].anim.sound, "sound_truckcoming");
  EXPECT_EQ(side.shows, 1);
  // While the entrance is in flight the car counts as showing and its cover is up; landing the
  // animation ends both.
  EXPECT_TRUE(Car().IsShowing);
  EXPECT_TRUE(Active(Car().cover));
  player.LandAll(UISubTaskCar::kEnter);
  EXPECT_FALSE(Car().IsShowing);
  EXPECT_FALSE(Active(Car().cover));
  EXPECT_EQ(player.Count(UISubTaskCar::kIdle), 1u);
  // Shown again: the entrance is not replayed.
  strip->RefreshCar();
  EXPECT_EQ(player.Count(UISubTaskCar::kEnter), 1u);

  // Group 1 at levels 1 and 2 makes items 101 and 102, two of the three asked for. Recount comes
  // after the cells change and before the refresh, so the strip compares against current counts.
  Put(0, 0, 1, 1);
  Put(1, 0, 1, 2);
  Recount();
  strip->RefreshAllUsingTaskItem();
  // Slots are checked off one by one, but the button waits for the last: with 103 missing, slot 0
  // is done, slot 2 open and the button hidden.
  EXPECT_FALSE(Active(Car().btn->transform()));
  EXPECT_EQ(SpriteOf(Car().lineTrans[0]->items[0]->bg), UISubTaskCar::kSlotDone);
  EXPECT_TRUE(Active(Car().lineTrans[0]->items[0]->checkMark));
  EXPECT_EQ(SpriteOf(Car().lineTrans[0]->items[2]->bg), UISubTaskCar::kSlotOpen);
  Put(2, 0, 1, 3);
  Recount();
  strip->RefreshAllUsingTaskItem();
  EXPECT_TRUE(Car().finished);
  EXPECT_TRUE(Active(Car().btn->transform()));
  // The sound belongs to the change from unfinished to finished, not to the finished state, which
  // is why the repeated refresh below adds none.
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound_truckfinish"}));
  strip->RefreshAllUsingTaskItem();
  EXPECT_EQ(sounds.size(), 1u);  // already shown: no second sound
}

TEST_F(SubTaskCarTest, TheNextSideTasksHandInButtonIsNotLeftShrunkByTheLastHandIn) {
  Hold({101});
  // Marks the entrance as already played, so the car stands on the strip without an animation to
  // land first.
  side.playedEnter = true;
  Open({});
  // The OK as the last side task's hand-in left it.
  engine::GameObject* ok = Car().btn->gameObject();
  // The car keeps one button object from task to task, so whatever the last hand-in did to it must
  // be undone when it shows again.
  LeaveAsHidden(ok);
  Put(0, 0, 1, 1);
  Recount();
  strip->RefreshAllUsingTaskItem();
  ASSERT_TRUE(Car().finished);
  ExpectShownWhole(ok);
}

TEST_F(SubTaskCarTest, LeavesAndTheBoardCountsDownToTheNext) {
  Hold({101, 102, 103});
  side.playedEnter = true;
  Open({});
  strip->RefreshCar();
  strip->RefreshCarBoard();
  // No side task is finished yet, so the board previews the first reward item instead of coins.
  EXPECT_EQ(Board().curType, UISubTaskBoard::Type::First);
  EXPECT_TRUE(Active(Board().firstItem->transform()));
  EXPECT_FALSE(Active(Board().coinItem));

  CountDownManager clocks;
  clocks.Load();
  clocks.StartCountDown(UISubTaskBoard::kCountDown, 1800);
  // The task is dropped before the car is sent off, so when the leaving animation lands the board
  // finds nothing held and turns to the countdown.
  side.held = nullptr;
  strip->HideCar();
  ASSERT_EQ(player.Count(UISubTaskCar::kLeave), 1u);
  EXPECT_EQ(player.plays[player.Of(UISubTaskCar::kLeave)[0]].anim.sound, "sound_truckleaving");
  // The car must stay active while it drives out; it is switched off only at the landing.
  EXPECT_TRUE(Car().IsActive());
  player.LandAll(UISubTaskCar::kLeave);
  EXPECT_FALSE(Car().IsActive());
  EXPECT_EQ(Board().curType, UISubTaskBoard::Type::Next);
  EXPECT_TRUE(Active(Board().waitItem));
  Frame();
  // The text is compared with the clock's own string, since a fixed one would depend on how much
  // time has passed.
  EXPECT_EQ(TextOf(Board().time),
            clocks.GetCountDownStandardStr(UISubTaskBoard::kCountDown, CountDownManager::CountDownType::Local));
  // Two empty strings would pass the comparison above, so the text is also required to hold
  // something.
  EXPECT_FALSE(TextOf(Board().time).empty());
}

TEST_F(SubTaskCarTest, LaterTasksPreviewTheirCoinsAndEachNewCountIsWritten) {
  // One finished side task is enough to move the preview from the first reward to coins.
  side.finishedCount = 1;
  Hold({101, 102, 103}, 12);
  Open({});
  strip->RefreshCarBoard();
  EXPECT_EQ(Board().curType, UISubTaskBoard::Type::Coin);
  EXPECT_EQ(TextOf(Board().coinCount), "12");
  // The board's type stays Coin across this change, so the new count must be written even when the
  // type does not change: 12 becomes 30.
  Hold({101, 102, 103}, 30);
  strip->RefreshCarBoard();
  EXPECT_EQ(TextOf(Board().coinCount), "30");
}

// A tutorial step waiting for a task click, as the strip reaches it.
struct FakeTaskClickStep : ITaskClickTutorial {
  bool waiting = false;
  // Has to be set before the strip reaches the step, because the calls below write through it
  // unchecked.
  std::vector<std::string>* journal = nullptr;
  std::vector<Position> cells;
  bool WaitsForTaskClick() override { return waiting; }
  // The journal line carries only the number of cells; the positions stay in cells, where each
  // call replaces the earlier list, an empty one included.
  void SetTaskCells(std::vector<Position> c) override {
    cells = std::move(c);
    journal->push_back("SetTaskCells " + std::to_string(cells.size()));
  }
  void KeepData() override { journal->push_back("KeepData"); }
};

// Writes to the same journal as the tutorial step, so a single list shows the order of both. The
// prefixes tell the two event channels apart, and ads are reported as inactive.
struct RecordingClickAnalytics : IItemBarAds {
  std::vector<std::string>* journal = nullptr;
  bool IsActive(std::string_view) override { return false; }
  void TrackLogicPoint(std::string_view) override {}
  bool ShowAds(std::string_view, std::function<void()>) override { return false; }
  void TraceAdsShow(std::string_view) override {}
  void TraceAdsClick(std::string_view) override {}
  void GALogEvent(std::string_view n) override { journal->push_back("GA " + std::string(n)); }
  void AppLogEvent(std::string_view n) override { journal->push_back("App " + std::string(n)); }
};

// Puts a car asking for 102 on a strip beside two generators that can make it, with the tutorial
// step and analytics replaced by recorders.
class CarSlotTutorialTest : public SubTaskCarTest {
 protected:
  void SetUp() override {
    SubTaskCarTest::SetUp();
    step.journal = &journal.lines;
    analytics.journal = &journal.lines;
    Seam<ITaskClickTutorial>::Replace(&step);
    Seam<IItemBarAds>::Replace(&analytics);
    // The hints run on the board's own item views, with the generator hints' animations.
    std::string& agiles = tables["Agile"];
    // The table is JSON text: the new records go in just before its last closing "]}", with a
    // leading comma that relies on a record already standing there.
    agiles.insert(agiles.rfind("]}"),
                  "," + AgileRecord("HelpContainerLoop", {"s05"}) + "," + AgileRecord("HelpContainer", {"s05"}));
    // The database has to be reset and loaded again after the text is edited, or the added
    // animations would not be found.
    AgileDBRuntime::ResetForTests();
    AgileDB::Load();
    // Ownership of the view passes to the logic for the length of the test, so the fixture's own
    // pointer is empty until TearDown.
    logic->mergeView = std::move(view);
    // Two generators that make the car's 102.
    Put(2, 3, 0, 1);
    Put(4, 5, 0, 1);
    Hold({102});
    side.playedEnter = true;
    Open({});
    logic->RefreshArea();
  }
  void TearDown() override {
    // Takes the view back before the base TearDown runs. Releasing it first keeps a single owner,
    // and the cast holds because SetUp moved in this very type.
    view.reset(static_cast<MergeViewNormal*>(logic->mergeView.release()));
    Seam<IItemBarAds>::Replace(nullptr);
    Seam<ITaskClickTutorial>::Replace(nullptr);
    SubTaskCarTest::TearDown();
  }
  UISubTaskCar::Item& Slot() { return *Car().lineTrans[0]->items[0]; }
  // Names the hint animation running on a cell, once or looping. A cell without a view, without an
  // animation or with a stopped one gives an empty string, so a finished hint reads the same as
  // none.
  std::string HintOn(Position p) {
    BlockView* b = logic->GetMergeBlockView(p);
    if (!b || !b->agileObj) return "";
    const auto state = b->agileObj->State;
    const bool playing = state == UIAgileObject::AnimState::Playing || state == UIAgileObject::AnimState::Looping;
    return playing ? b->agileObj->m_agileName : "";
  }

  FakeTaskClickStep step;
  RecordingClickAnalytics analytics;
};

TEST_F(CarSlotTutorialTest, ATutorialWaitingForATaskClickTakesTheHintedCellsAndLoopsTheirHints) {
  neighbours.tutorial = true;
  step.waiting = true;
  Slot().OnClick();
  // Both generators are handed over, and the same two cells must be the ones that loop below.
  EXPECT_EQ(step.cells, (std::vector<Position>{{2, 3}, {4, 5}}));
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"SetTaskCells 2", "ItemBar.SetSelectItem 102", "KeepData",
                                                     "HideAllFinger", "GA ClickTip", "App ClickTip"}));
  EXPECT_EQ(HintOn({2, 3}), "HelpContainerLoop");
  EXPECT_EQ(HintOn({4, 5}), "HelpContainerLoop");
  // What the tutorial's later step does with the kept cells.
  for (const Position& p : step.cells) logic->StopBlockAgile(p);
  EXPECT_EQ(HintOn({2, 3}), "");
  EXPECT_EQ(HintOn({4, 5}), "");

  // With the bag page open nothing is hinted: the step gets no cell and the chain window opens.
  journal.lines.clear();
  logic->SetIsBagOpen(true);
  Slot().OnClick();
  // The empty list replaced the two cells kept from the first tap.
  EXPECT_TRUE(step.cells.empty());
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"SetTaskCells 0", "ItemBar.SetSelectItem 102", "PopItemInfo 1,2",
                                                     "KeepData", "HideAllFinger", "GA ClickTip", "App ClickTip"}));
}

TEST_F(CarSlotTutorialTest, AnyOtherTutorialIgnoresTheTapAndOutsideOneTheHintPlaysOnce) {
  // A tutorial is running but step.waiting is still false, so the tap must leave neither a journal
  // line nor a hint.
  neighbours.tutorial = true;
  Slot().OnClick();
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(HintOn({2, 3}), "");
  neighbours.tutorial = false;
  Slot().OnClick();
  // Outside a tutorial the tap still selects the item and hides the finger, but gives the step no
  // cells and logs no event.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"ItemBar.SetSelectItem 102", "HideAllFinger"}));
  EXPECT_EQ(HintOn({2, 3}), "HelpContainer");
  Run(2.0f);
  EXPECT_EQ(HintOn({2, 3}), "") << "played once";
}

// The held side task's board stands before the order cards and pushes them to the right: a
// ready card is scrolled into view, as little as it takes, whenever it could have gone out of it.
enum class When { StripShown, CardBecomesReady, SideTaskArrives };

// Serves the parameterised test and the plain ones after it; the plain ones have no parameter and
// must not call GetParam.
class ReadyCardInViewTest : public SubTaskCarTest, public ::testing::WithParamInterface<When> {
 protected:
  // x of the left and right edges of `t` in the strip's view, and the view's own.
  struct Edges {
    float left, right, viewLeft, viewRight;
  };
  // Turns two opposite world corners into the viewport's local space, so the edges of the item and
  // of the view can be compared directly, whatever the scroll.
  Edges EdgesOf(const engine::Transform* t) const {
    engine::Transform* view = strip->m_scroll->viewport->transform();
    engine::Vector3 c[4];
    t->GetWorldCorners(c);
    const engine::Rect v = view->GetLocalRect();
    return {view->InverseTransformPoint(c[0]).x, view->InverseTransformPoint(c[2]).x, v.x, v.x + v.width};
  }
  // 0 is the start of the row and 1 its far end.
  float Scroll() const { return strip->m_scroll->horizontalNormalizedPosition(); }
  // Half a unit of slack on either side absorbs rounding in the conversion. The whole width has to
  // fit: a partly visible item is not in view.
  bool InView(const engine::Transform* t) const {
    const Edges e = EdgesOf(t);
    return e.left >= e.viewLeft - 0.5f && e.right <= e.viewRight + 0.5f;
  }
  // Lands every animation and runs frames until the global flow manager is idle.
  void Settle() {
    // Landing one animation can let the next flow start, so landing and stepping alternate. The
    // cap of 90 frames keeps a flow that never ends from hanging the test.
    for (int i = 0; i < 90; ++i) {
      player.LandAll();
      Frame();
      // Both checks are needed, as a flow may still be waiting while none is running.
      if (!Flows().IsRunning() && Flows().WaitingCount() == 0) break;
    }
    player.LandAll();
    Frames(2);
  }
  // Card 3 (three requirements, the long card) is ready; card 4 is not.
  void OwnCardThree() {
    Put(0, 0, 1, 1);
    Put(1, 0, 1, 2);
    Put(2, 0, 1, 3);
    Recount();
  }
};

TEST_P(ReadyCardInViewTest, TheReadyCardIsScrolledJustIntoView) {
  const When when = GetParam();
  side.playedEnter = true;
  // Each trigger holds back one part of the setup: the side task when it is to arrive later, or
  // card 3's items when the card is to become ready later.
  if (when != When::SideTaskArrives) Hold({401});
  if (when != When::CardBecomesReady) OwnCardThree();
  Open({3, 4});
  Frame();
  if (when == When::CardBecomesReady) {
    EXPECT_NEAR(Scroll(), 0, 1e-3) << "nothing ready yet";
    OwnCardThree();
    strip->TrySortFinishedItem();  // as the board does when its items change
  } else if (when == When::SideTaskArrives) {
    // Without the side task's board the ready card is already at the start, so there is nothing to
    // scroll to yet.
    EXPECT_NEAR(Scroll(), 0, 1e-3) << "the ready card stands first";
    Hold({401});
    strip->RefreshCar();
    strip->RefreshCarBoard();
  }
  Frame();
  ASSERT_TRUE(Card(3)->finished);
  // The board stays the first child after the fixed ones, so the card came into view by scrolling
  // and not by moving ahead of the board.
  EXPECT_EQ(strip->Content()->GetChild(UIMergeTask::kFixedChildren), strip->carBoard) << "the order is kept";
  EXPECT_EQ(Row().front(), 3);
  EXPECT_GT(Scroll(), 0);
  const Edges card = EdgesOf(Card(3)->transform), ok = EdgesOf(Card(3)->buttonCollect->transform());
  EXPECT_GE(ok.left, ok.viewLeft);
  EXPECT_LE(ok.right, ok.viewRight);
  // Just far enough: the card ends where the row's end margin begins.
  EXPECT_NEAR(card.right + strip->contentLayout->padding.right, card.viewRight, 1);
}

INSTANTIATE_TEST_SUITE_P(Triggers, ReadyCardInViewTest,
                         ::testing::Values(When::StripShown, When::CardBecomesReady, When::SideTaskArrives),
                         [](const ::testing::TestParamInfo<When>& info) {
                           // Supplies the readable suffix of each test name; the default branch
                           // stands for SideTaskArrives.
                           switch (info.param) {
                             case When::StripShown:
                               return "StripShown";
                             case When::CardBecomesReady:
                               return "CardBecomesReady";
                             default:
                               return "SideTaskArrives";
                           }
                         });

TEST_F(ReadyCardInViewTest, AfterAHandInTheNextReadyCardIsShownAndWithoutOneTheStart) {
  Hold({401});
  side.playedEnter = true;
  OwnCardThree();
  Put(3, 0, 2, 1);
  Put(4, 0, 2, 1);  // card 4 is ready too, and stands first
  Recount();
  Open({3, 4});
  Frame();
  ASSERT_EQ(Row(), (std::vector<int32_t>{4, 3}));
  EXPECT_TRUE(InView(Card(4)->buttonCollect->transform()));
  // Card 3's button has to start out of view, or finding it in view after the hand-in would prove
  // nothing.
  EXPECT_FALSE(InView(Card(3)->buttonCollect->transform()));

  Card(4)->OnCollectClick();
  Settle();
  ASSERT_EQ(Card(4), nullptr);
  // Handing in card 4 used only the group 2 items, so card 3 still owns its three and is the next
  // ready one.
  ASSERT_TRUE(Card(3)->finished);
  EXPECT_TRUE(InView(Card(3)->buttonCollect->transform()));
  EXPECT_GT(Scroll(), 0);

  Card(3)->OnCollectClick();
  Settle();
  ASSERT_EQ(Card(3), nullptr);
  // The row is now shorter than the view: it springs back to rest at the start.
  Frames(30);
  const Edges row = EdgesOf(strip->Content());
  EXPECT_NEAR(row.left, row.viewLeft, 1);
}

TEST_F(ReadyCardInViewTest, TheScrollWaitsForTheFlightsAndGoesToTheStartWhenNoCardIsReadyAnyMore) {
  Hold({401});
  side.playedEnter = true;
  Open({3, 4});
  Frame();
  Flows().Begin("Block", FlowManager::ContextPriority::High);
  // The empty action never moves the queue on, so this flow keeps running until the test calls
  // GoToNextFlow.
  Flows().Charge("Wait").Then([] {});
  Flows().End();
  Frame();
  ASSERT_TRUE(Flows().IsRunning());
  OwnCardThree();
  strip->TrySortFinishedItem();
  strip->OnFinishTask();
  Frames(3);
  // Both scroll requests were made while the flow was running, and neither may move the row before
  // it ends.
  EXPECT_NEAR(Scroll(), 0, 1e-3) << "a flight's target does not move under it";
  Flows().GoToNextFlow();
  Frames(2);
  EXPECT_GT(Scroll(), 0);

  // A card that became ready and was unready again by the time the strip is free: the start.
  strip->m_scroll->SetHorizontalNormalizedPosition(1);
  // Takes away item 101, one of the three card 3 needs. The row was put at its far end just
  // before, so reaching 0 below takes a real scroll.
  Clear(0, 0);
  Recount();
  strip->OnFinishTask();
  strip->TrySortFinishedItem();
  Frame();
  ASSERT_FALSE(Card(3)->finished);
  EXPECT_NEAR(Scroll(), 0, 1e-3);
}

}  // namespace
}  // namespace lk::test
