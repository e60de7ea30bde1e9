// The play rules on one fixture board: fever points, drain, pause and end; where productions land,
// quick taps and fever taps, a full board; touches that swap and merge; the fever's extra merge;
// and the collection of goals with the task queue.
#include "board/game_utils.h"
#include "timed_fixture.h"
#include "timed_merge/board_geometry.h"

namespace timedtest {
namespace {

using Fever = lk::TimeMergeLogic::FeverManager;

// A fever at virtual times measured from a zero point.
class FeverTest : public TimedTest {
 protected:
  void At(double t) { Advance(t - (Now() - zero_)); }
  void SetUp() override {
    TimedTest::SetUp();
    zero_ = Now();
  }
  float zero_ = 0;
};

TEST_F(FeverTest, QuickMergesEarnPointsUntilFeverAndOverflowShowsOnTheGauge) {
  Fever f(settings.get());
  f.lastGetFPTime = zero_;  // a first merge at 0
  const std::pair<double, float> merges[] = {{1, 25}, {2.5, 50}, {3, 75}, {4, 100}};
  for (auto [t, points] : merges) {
    At(t);
    f.OnMerge();
    EXPECT_FLOAT_EQ(f.feverPoint, points) << t;
  }
  EXPECT_TRUE(f.IsFeverMode());
  EXPECT_EQ(music, (std::vector<std::string>{"sound_subgamefever"}));

  Fever g(settings.get());
  g.feverPoint = 90;
  g.lastGetFPTime = Now();
  At(5);  // a gap of exactly the interval still counts
  g.lastGetFPTime = Now() - 2;
  g.OnMerge();
  EXPECT_FLOAT_EQ(g.feverPoint, 115);
  EXPECT_FLOAT_EQ(g.GetFeverProgress(), 1.15f);
}

TEST_F(FeverTest, PointsDrainAfterTheWaitAndStopAtZero) {
  Fever f(settings.get());
  f.feverPoint = 50;
  f.lastGetFPTime = zero_;
  const std::pair<double, float> reads[] = {{2.9, 50}, {3, 30}, {3.5, 30}, {4, 10}, {5, 0}, {9, 0}};
  for (auto [t, points] : reads) {
    At(t);
    f.OnUpdate();
    EXPECT_FLOAT_EQ(f.feverPoint, points) << t;
  }
}

TEST_F(FeverTest, APauseInsideAFeverKeepsItsRemainingTimeAndItsEndResetsThePoints) {
  Fever f(settings.get());
  f.feverPoint = 100;
  f.EnterFeverMode();
  At(4);
  f.OnGamePause();
  At(14);
  f.OnGameResume();
  EXPECT_FLOAT_EQ(f.endFeverTime - Now(), 4);
  f.OnMerge();  // a merge in fever changes nothing
  EXPECT_FLOAT_EQ(f.feverPoint, 100);
  At(17.9);
  f.OnUpdate();
  EXPECT_TRUE(f.IsFeverMode());
  At(18);
  f.OnUpdate();
  EXPECT_FALSE(f.IsFeverMode());
  EXPECT_FLOAT_EQ(f.feverPoint, 0);
  EXPECT_EQ(music.back(), "sound_subgametime");
}

// Touches on the board in board points (what the board camera gives for a screen point).
class BoardTest : public TimedTest {
 protected:
  engine::Gesture At(Position p) {
    engine::Gesture g;
    auto& run = *lk::TimeMergeLogic::Instance;
    // With no board camera a screen point is a world point.
    g.position = {run.GetXPos(p.x) + lk::TimeMergeLogic::GameAreaOffset.x,
                  -run.GetYPos(p.y) + lk::TimeMergeLogic::GameAreaOffset.y};
    return g;
  }
  void Drag(Position from, Position to) {
    auto& run = *lk::TimeMergeLogic::Instance;
    run.OnTouchBegin(At(from));
    run.OnTouchMove(At(to));
    run.OnTouchEnd(At(to));
  }
  void Tap(Position p) {
    auto& run = *lk::TimeMergeLogic::Instance;
    run.OnTouchBegin(At(p));
    run.OnTouchEnd(At(p));
  }
  std::vector<Position> Produced() const {
    std::vector<Position> out;
    for (const auto& line : d.journal)
      if (line.rfind("produce (", 0) == 0) out.push_back(Position(line[9] - '0', line[11] - '0'));
    return out;
  }
};

TEST_F(BoardTest, TouchesPickTheCellUnderTheFingerAndOffTheBoardNone) {
  auto& run = Run();
  for (int32_t x = 0; x < 6; ++x)
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(run.GetBlockByBoardPoint(run.GetXPos(x), run.GetYPos(y)), Position(x, y));
  EXPECT_EQ(run.GetBlockByBoardPoint(-500, 0), Position::UnAvailablePos);
  EXPECT_EQ(run.GetBlockByBoardPoint(0, 600), Position::UnAvailablePos);
  EXPECT_FLOAT_EQ(run.GetXPos(0), -337.5f);
  EXPECT_FLOAT_EQ(run.GetYPos(7), -472.5f + 135 * 7);
}

// The board's shared helpers (the item views' flights) place a cell of the timed board where the
// run has it while the run plays, and nowhere once it has gone.
TEST_F(BoardTest, TheSharedBoardGeometryFollowsTheTimedBoardWhileItPlays) {
  lk::SeamScope scope;
  lk::RegisterSideBoardGeometry();
  auto& run = Run();
  ASSERT_EQ(run.GetFlow(), Flow::Playing);
  EXPECT_FLOAT_EQ(lk::GameUtils::GetXPos(3), run.GetXPos(3));
  EXPECT_FLOAT_EQ(lk::GameUtils::GetYPos(5), run.GetYPos(5));
  EXPECT_FLOAT_EQ(lk::GameUtils::AreaOffset().y, lk::TimeMergeLogic::GameAreaOffset.y);
  lk::TimeMergeLogic::DropInstance();
  EXPECT_FLOAT_EQ(lk::GameUtils::GetXPos(3), 0);
}

TEST_F(BoardTest, ProductionsLandNearestTheGeneratorAndAFullBoardSaysSo) {
  auto& run = Run();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(run.ContainerProduce());
  EXPECT_EQ(Produced(), (std::vector<Position>{{1, 3}, {2, 2}, {1, 2}, {1, 4}}));
  while (run.ContainerProduce()) {
  }
  EXPECT_TRUE(d.Has("tip tip_boardisfull (2,3) ContainerNotGenerate sound_genfail"));
  int items = 0;
  for (int32_t x = 0; x < 6; ++x)
    for (int32_t y = 0; y < 8; ++y) items += run.GetMergeItem(Position(x, y)) ? 1 : 0;
  EXPECT_EQ(items, 44);  // every cell but the generator's four
}

TEST_F(BoardTest, QuickTapsProduceMoreAndAPauseOfTheIntervalStartsAgain) {
  auto& run = Run();
  settings->taskItems.clear();
  std::vector<size_t> made;
  for (int tap = 0; tap < 5; ++tap) {
    const size_t before = Produced().size();
    Tap({2, 3});
    made.push_back(Produced().size() - before);
    Advance(0.5);
    Tick();
  }
  EXPECT_EQ(made, (std::vector<size_t>{1, 2, 3, 3, 3}));
  Advance(1);
  Tick();
  size_t before = Produced().size();
  Tap({3, 4});
  EXPECT_EQ(Produced().size() - before, 1u);

  // In fever: five attempts, the quick-tap count left alone.
  run.feverManager.EnterFeverMode();
  const int32_t index = run.produceIndex;
  before = Produced().size();
  Tap({2, 4});
  EXPECT_EQ(Produced().size() - before, 5u);
  EXPECT_EQ(run.produceIndex, index);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_timefeverdrop"), 5);
}

TEST_F(BoardTest, DropsMoveSwapMergeOrRefuseAtTheTopLevel) {
  settings->taskItems.clear();  // no goal takes a merge result off the board
  auto& run = Run();
  const int32_t top = items->GetGroupMaxLevel(4);
  Put(run, {0, 0}, 1);
  Drag({0, 0}, {0, 1});  // onto an empty cell: moved
  EXPECT_EQ(LevelAt(run, {0, 0}), -1);
  EXPECT_EQ(LevelAt(run, {0, 1}), 1);
  Put(run, {1, 1}, 2);
  Drag({0, 1}, {1, 1});  // onto another level: swapped
  EXPECT_EQ(LevelAt(run, {0, 1}), 2);
  EXPECT_EQ(LevelAt(run, {1, 1}), 1);
  Put(run, {1, 0}, 1);
  Drag({1, 0}, {1, 1});  // onto an equal item: merged
  EXPECT_EQ(LevelAt(run, {1, 1}), 2);
  EXPECT_EQ(LevelAt(run, {1, 0}), -1);
  EXPECT_EQ(run.dictItemCount, (std::map<int32_t, int32_t>{{402, 2}}));
  Put(run, {5, 7}, top);
  Put(run, {5, 6}, top);
  Drag({5, 7}, {5, 6});
  EXPECT_EQ(LevelAt(run, {5, 7}), top);
  EXPECT_EQ(LevelAt(run, {5, 6}), top);
  EXPECT_TRUE(d.Has("tip tip_maxlevel (5,6) ContainerNotGenerate sound_mergefail"));
  Drag({5, 7}, {2, 3});  // onto the generator: back to its cell
  EXPECT_EQ(LevelAt(run, {5, 7}), top);
}

TEST_F(BoardTest, AFeverMergeTakesConnectedPairsOnceAndStartsNoFurtherOne) {
  settings->taskItems.clear();
  auto& run = Run();
  // Two level-3 items to merge at (0,1) onto (0,0), next to five more connected level-3 items.
  Put(run, {0, 1}, 3);
  Put(run, {0, 0}, 3);
  for (Position p : {Position(1, 0), Position(2, 0), Position(3, 0), Position(4, 0), Position(5, 0)}) Put(run, p, 3);
  run.feverManager.EnterFeverMode();
  run.MergeItem({0, 1}, {0, 0}, true, false);
  // Five points in search order (1,0) to (5,0), the last dropped; the second half merges into the
  // first: (3,0) into (1,0) and (4,0) into (2,0).
  EXPECT_EQ(LevelAt(run, {0, 0}), 4);
  EXPECT_EQ(LevelAt(run, {1, 0}), 4);
  EXPECT_EQ(LevelAt(run, {2, 0}), 4);
  EXPECT_EQ(LevelAt(run, {3, 0}), -1);
  EXPECT_EQ(LevelAt(run, {4, 0}), -1);
  EXPECT_EQ(LevelAt(run, {5, 0}), 3);
  EXPECT_EQ(run.dictItemCount, (std::map<int32_t, int32_t>{{403, 1}, {404, 3}}));
  EXPECT_FLOAT_EQ(run.feverManager.feverPoint, 0);  // in fever no points, and extra merges never count
}

TEST_F(BoardTest, GoalsAreCollectedOnLandingOrAtOnceAndTheQueueMovesOn) {
  // Goals: task 0 asks for levels 2 and 3, task 1 for level 4.
  auto& run = Run();
  settings->productItems = {0, 0, 1};  // every product is of level 2
  ASSERT_TRUE(run.ContainerProduce());
  EXPECT_EQ(LevelAt(run, {1, 3}), 2);  // still on the board while it flies
  d.flights.front()();
  d.flights.erase(d.flights.begin());
  EXPECT_EQ(LevelAt(run, {1, 3}), -1);  // collected when its flight ended
  EXPECT_TRUE(d.Has("collect 0 (1,3)"));
  EXPECT_EQ(run.userMergeData->Score, 200);
  EXPECT_EQ(lk::DB::GetInt("DB_Tasks_TimeMerge"), 1);
  d.LandAll();
  EXPECT_TRUE(d.Has("panel fly end"));

  Put(run, {0, 0}, 2);
  Put(run, {0, 1}, 2);
  run.MergeItem({0, 1}, {0, 0}, true, false);
  EXPECT_EQ(LevelAt(run, {0, 0}), -1);  // the level-3 result was collected at once
  EXPECT_TRUE(run.dictItemCount.empty());
  EXPECT_EQ(run.userMergeData->GetCollectItemId(0), 402);  // the next task waits for the flight
  d.LandAll();
  EXPECT_EQ(run.userMergeData->GetCollectItemId(0), 404);
  EXPECT_EQ(run.userMergeData->Score, 600);
}

TEST_F(BoardTest, ANormalQueueRunsDryAndAnswersNoGoalWhileAChallengeRefills) {
  for (bool challenge : {false, true}) {
    auto& run = Run(challenge);
    run.userMergeData->finishedTaskIndex = {true, true, false, false};
    run.userMergeData->TryEnterNextTask();
    run.userMergeData->finishedTaskIndex = {true, false, false, false};
    run.userMergeData->TryEnterNextTask();
    if (challenge) {
      EXPECT_EQ(run.userMergeData->taskItems.size(), 2u);
      EXPECT_EQ(run.userMergeData->GetCollectItemId(1), 403);
    } else {
      EXPECT_TRUE(run.userMergeData->taskItems.empty());
      EXPECT_FALSE(run.userMergeData->HasCollectItem(0));
      EXPECT_EQ(run.userMergeData->GetCollectItemId(0), 0);
      EXPECT_EQ(run.userMergeData->GetIndex(404), -1);
      Put(run, {0, 0}, 4);
      EXPECT_FALSE(run.TryCollectItem({0, 0}));
      EXPECT_EQ(LevelAt(run, {0, 0}), 4);
      run.userMergeData->TryEnterNextTask();  // and stays empty
      EXPECT_TRUE(run.userMergeData->taskItems.empty());
    }
    lk::TimeMergeLogic::DropInstance();
  }
}

TEST_F(BoardTest, ReachingTheLastThresholdWinsANormalRunAfterTheCollectFlight) {
  settings->starScore = {100, 200};
  auto& run = Run();
  Put(run, {0, 0}, 2);
  ASSERT_TRUE(run.TryCollectItem({0, 0}));
  EXPECT_EQ(run.GetFlow(), Flow::Playing);
  d.LandAll();
  EXPECT_EQ(run.GetFlow(), Flow::Win);
  EXPECT_TRUE(d.Has("T07_F TimeMerge id0 finish1 score200 cost0 S1"));
  Tick();
  EXPECT_TRUE(d.Has("PopWin"));
  EXPECT_EQ(d.credits, (std::vector<std::string>{"1x20 TimeMerge"}));
}

TEST_F(BoardTest, DuplicateGoalsNeedTwoItemsEachMarkingTheFirstOpenOne) {
  settings->taskItems = {{{3, 3}}};
  auto& run = Run();
  EXPECT_EQ(run.userMergeData->GetIndex(403), 0);
  run.userMergeData->OnCollectItem(403);
  EXPECT_EQ(run.userMergeData->GetIndex(403), 1);
  run.userMergeData->OnCollectItem(403);
  EXPECT_EQ(run.userMergeData->GetIndex(403), -1);
}

}  // namespace
}  // namespace timedtest
