// A short game on the sample board, played by scripted pointer events through the engine's
// gesture input: produce from the toolbox, merge twice, finish a task.
#include <algorithm>

#include "engine/input.h"
#include "main_road_fixture.h"

namespace lk {
namespace {

using test::Credit;
using test::RoadTest;
using RT = MergeReward::RewardType;

class PlayTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    engine::Input::Get().Reset();
    auto datas = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/datas/gamedatas.bundle");
    ASSERT_TRUE(datas);
    areaText = *datas->LoadText("MergeAreaData");
    const std::string tasks = *datas->LoadText("MergeTask");
    taskManager.reset();
    taskManager =
        std::make_unique<MergeTaskManager>([tasks](std::string_view) { return std::optional<std::string>(tasks); });
  }
  void TearDown() override {
    logic.reset();
    engine::Input::Get().Reset();
    RoadTest::TearDown();
  }
  static engine::Vector2 Centre(Position p) {
    return {MergeLogic::GameAreaOffset.x + MergeLogic::GetXPos(p.x),
            MergeLogic::GameAreaOffset.y - MergeLogic::GetYPos(p.y)};
  }
  // One frame: the queued pointer events become gestures, then time moves on.
  void Frame(double seconds = 0.05) {
    engine::Input::Get().Update(engine::Clock::Get().RealtimeSinceStartup());
    engine::Clock::Get().Advance(seconds);
  }
  void Pointer(engine::PointerEvent::Kind kind, Position cell) {
    engine::PointerEvent e;
    e.kind = kind;
    e.position = Centre(cell);
    engine::Input::Get().QueuePointer(e);
    Frame();
  }
  void Tap(Position cell) {
    Pointer(engine::PointerEvent::Kind::Down, cell);
    Pointer(engine::PointerEvent::Kind::Up, cell);
    Frame(1.5);  // the next touch starts well after the double-tap interval
  }
  void Drag(Position from, Position to) {
    Pointer(engine::PointerEvent::Kind::Down, from);
    Pointer(engine::PointerEvent::Kind::Move, to);
    Pointer(engine::PointerEvent::Kind::Up, to);
    Frame(1.5);
  }
  Position Find(int32_t id, Position except) {
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (IdAt(x, y) == id && !(Position(x, y) == except) && At(x, y)->lockLevel == 0) return Position(x, y);
    return Position::UnAvailablePos;
  }
};

TEST_F(PlayTest, ProduceMergeAndFinishATaskOnTheSampleBoard) {
  MakePlaying();
  const Position toolbox(3, 5), tools(0, 4), oldTools(0, 7);
  ASSERT_EQ(IdAt(toolbox.x, toolbox.y), 0);
  ASSERT_EQ(IdAt(tools.x, tools.y), 100);
  ASSERT_EQ(IdAt(oldTools.x, oldTools.y), 101);
  auto task = AddTask(2);  // one tools item of level 2
  ASSERT_NE(task, nullptr);

  // Produce: the first tap selects the toolbox, every further tap makes an item for energy.
  Tap(toolbox);
  EXPECT_EQ(logic->m_selectPos, toolbox);
  Position made = Position::UnAvailablePos;
  for (int taps = 0; taps < 10 && !made.IsAvailable(); ++taps) {
    Tap(toolbox);
    made = Find(100, tools);
  }
  ASSERT_TRUE(made.IsAvailable()) << "the toolbox made no tools item";
  EXPECT_LT(n.hearts, 100);

  // Merge twice: two level-0 tools into level 1, then onto the board's level-1 tools.
  Drag(made, tools);
  EXPECT_EQ(IdAt(tools.x, tools.y), 101);
  EXPECT_EQ(At(made.x, made.y), nullptr);
  Drag(oldTools, tools);
  EXPECT_EQ(IdAt(tools.x, tools.y), 102);
  EXPECT_EQ(At(oldTools.x, oldTools.y), nullptr);
  EXPECT_TRUE(logic->CanFinishTask(102));

  // Finish the task from its card: the item flies to the card and the rewards are paid.
  logic->FinishTask(task);
  EXPECT_EQ(At(tools.x, tools.y), nullptr);
  EXPECT_TRUE(taskManager->currentTasks.empty());
  // An even order pays experience (twice its stars) where an odd one pays coins.
  EXPECT_EQ(n.credits, (std::vector<Credit>{{RT::Star, 5, "MainTask_3"}, {RT::Exp, 10, "MainTask_3"}}));
  EXPECT_EQ(n.collects, (std::vector<std::string>{"0@0,4 last"}));
}

TEST_F(PlayTest, ASecondFingerIsIgnored) {
  MakePlaying();
  engine::PointerEvent a;
  a.kind = engine::PointerEvent::Kind::Down;
  a.pointerId = 1;
  a.position = Centre({6, 7});
  engine::Input::Get().QueuePointer(a);
  Frame();
  engine::PointerEvent b = a;
  b.pointerId = 2;
  engine::Input::Get().QueuePointer(b);  // finger index 1
  Frame();
  b.kind = engine::PointerEvent::Kind::Up;
  engine::Input::Get().QueuePointer(b);
  Frame();
  EXPECT_FALSE(logic->m_selectPos.IsAvailable());
  a.kind = engine::PointerEvent::Kind::Up;
  engine::Input::Get().QueuePointer(a);
  Frame();
  EXPECT_EQ(logic->m_selectPos, Position(6, 7));
}

}  // namespace
}  // namespace lk
