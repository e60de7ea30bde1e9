// The strip window: order of the cards, deferred re-sorts, cards coming and going, the
// placeholder row and the engine's end-of-frame layout the strip relies on.
#include "framework/screen_adaption.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

// Adds nothing to the fixture but a suite name, which keeps these tests apart from the other
// suites built on it.
class TaskStripTest : public TaskStripFixture {};

TEST_F(TaskStripTest, MostFinishedStandFirstAndEqualSharesSwap) {
  // 101 owned: task 1 is whole, task 2 half, task 3 a third done.
  Put(0, 0, 1, 1);
  // Opened in an order that differs from the expected one, so the row can't be right by insertion
  // alone.
  Open({3, 1, 2});
  EXPECT_EQ(Row(), (std::vector<int32_t>{1, 2, 3}));
  const engine::Transform* content = strip->Content();
  // The content begins with a fixed number of children that are not task cards, so the first card
  // stands right after them.
  EXPECT_EQ(content->GetChild(UIMergeTask::kFixedChildren), Card(1)->transform);
  // The leftmost of three cards holds index 2, so `index` must not be read as a position counted
  // from the left.
  EXPECT_EQ(Card(1)->index, 2);
}

TEST_F(TaskStripTest, WithEqualSharesTheLaterCardStandsLeft) {
  Open({1, 2});
  EXPECT_EQ(Row(), (std::vector<int32_t>{2, 1}));
}

TEST_F(TaskStripTest, RemovedCardLeavesNoGapAfterTheFrame) {
  Open({1, 2, 3});
  Frame();
  // Left edges: the long card is wider.
  auto left = [&](int32_t id) {
    // The local position is the card's centre, so half the width is taken off to get the edge.
    // Edges can be compared between cards of different widths, centres can't.
    return Card(id)->transform->localPosition().x - Card(id)->transform->rectSize().x / 2;
  };
  const float firstX = left(3);
  const float secondX = left(2);
  ASSERT_LT(firstX, secondX);
  // The task leaves the list first and the strip drops its card after that. A removal that found
  // its card sets `tmp_id` back to -1.
  tasks->RemoveCurrentTasks(3);
  strip->OnTaskRemoveRefreshTask();
  EXPECT_EQ(strip->tmp_id, -1);
  // The row closes up only at the frame's layout, so card 2 is measured after it, at the edge
  // where card 3 stood.
  Frame();
  EXPECT_EQ(Row(), (std::vector<int32_t>{2, 1}));
  EXPECT_FLOAT_EQ(left(2), firstX);
}

// A re-sort must not move cards while a flow runs. Card 3 has the larger finished share but stays
// last until the flow ends.
TEST_F(TaskStripTest, NewCardWaitsAtTheEndForAFrameWithoutFlow) {
  Put(0, 0, 1, 1);
  Open({4});
  Flows().Begin("Block", FlowManager::ContextPriority::High);
  // The step's callback does nothing, so the flow stays on it until the test calls GoToNextFlow.
  Flows().Charge("Wait").Then([] {});
  Flows().End();
  Frame();
  ASSERT_TRUE(Flows().IsRunning());

  tasks->AddCurrentTasks(std::vector<int32_t>{3}, MergeTask::TaskType::Main);
  const engine::Transform* content = strip->Content();
  EXPECT_EQ(content->GetChild(content->childCount() - 1), Card(3)->transform);
  Frames(3);
  EXPECT_EQ(Row(), (std::vector<int32_t>{4, 3}));

  Flows().GoToNextFlow();
  Frames(2);
  EXPECT_FALSE(Flows().IsRunning());
  EXPECT_EQ(Row(), (std::vector<int32_t>{3, 4}));
}

// A window that was never opened has no cards to sort, so the request must not leave the flag set
// for later.
TEST_F(TaskStripTest, ResortRequestsBeforeTheListAreDropped) {
  UIMergeTask unbuilt;
  unbuilt.TrySortFinishedItem();
  EXPECT_FALSE(unbuilt.waittingSortItem);
  Open({1});
  strip->TrySortFinishedItem();
  EXPECT_TRUE(strip->waittingSortItem);
}

TEST_F(TaskStripTest, AddsAndRemovalsThatMatchNothingChangeNothing) {
  Open({1, 2, 3});
  const auto row = Row();
  // The task already has a card, and adding it again must not make a second one.
  strip->OnTaskAdd(tasks->GetCurrentTasks()[0], true);
  EXPECT_EQ(strip->taskItems.size(), 3u);
  EXPECT_EQ(Row(), row);
  // -1 is the value that stands for no removal, and 999 belongs to no card. Neither is reset,
  // unlike the id of a card that was found.
  for (int32_t id : {-1, 999}) {
    strip->tmp_id = id;
    strip->OnTaskRemoveRefreshTask();
    EXPECT_EQ(strip->taskItems.size(), 3u);
    EXPECT_EQ(strip->tmp_id, id);
    EXPECT_EQ(Row(), row);
  }
}

TEST_F(TaskStripTest, RefillAddsOnlyTheMissingCards) {
  Open({1, 2});
  // Pushed straight into the list, past AddCurrentTasks, so no card is made on the way and the
  // refill has to find the missing one.
  tasks->currentTasks.push_back(tasks->GetTaskItem(3));
  strip->OnTaskRefill();
  EXPECT_EQ(strip->taskItems.size(), 3u);
  EXPECT_NE(Card(3), nullptr);
}

TEST_F(TaskStripTest, KeeperShowsPlaceholdersUpToAnIndexAndRefusesTwenty) {
  Open({1});
  auto& keeper = *strip->disKeeper;
  // The argument is the last index shown, not a count: 2 shows three placeholders, 0 to 2.
  keeper.SetTaskItemActive(2);
  for (int i = 0; i < UIMergeTask::kKeeperTaskItems; ++i) EXPECT_EQ(Active(keeper.m_taskItems[i]), i <= 2) << i;
  // Refused with a log entry, and the placeholders keep the state of the call before.
  keeper.SetTaskItemActive(20);
  EXPECT_EQ(log.Count("<UIMergeTask>"), 1);
  EXPECT_EQ(log.Count("SetTaskItemActive() Error catched! Index out of range!"), 1);
  for (int i = 0; i < UIMergeTask::kKeeperTaskItems; ++i) EXPECT_EQ(Active(keeper.m_taskItems[i]), i <= 2) << i;
}

TEST_F(TaskStripTest, ScrollHelpersSwitchMovementType) {
  // Six cards make the strip wider than the view, so there is a distance to scroll.
  Open({1, 2, 3, 4, 5, 6});
  Frame();
  strip->MoveScroll(1);
  EXPECT_EQ(strip->m_scroll->movementType, engine::ScrollRect::MovementType::Clamped);
  EXPECT_NEAR(strip->m_scroll->horizontalNormalizedPosition(), 1, 1e-3);
  strip->MoveScrollEnd();
  EXPECT_EQ(strip->m_scroll->movementType, engine::ScrollRect::MovementType::Elastic);
  // The first card comes to the start of the view, the last one as far as the strip goes.
  const auto row = Row();
  engine::Transform* first = Card(row.front())->transform;
  const float left = first->localPosition().x - first->rectSize().x / 2;
  strip->SetScrollRectToObject(first);
  // The scroll position is a share of the distance the strip can travel. With a content of 3000, a
  // view of 1000 and a left edge at 200, it would be 200 / 2000 = 0.1.
  EXPECT_NEAR(strip->m_scroll->horizontalNormalizedPosition(),
              left / (strip->Content()->rectSize().x - ScreenAdaption::Instance().GameWidth), 1e-3);
  EXPECT_EQ(strip->m_scroll->movementType, engine::ScrollRect::MovementType::Elastic);
  strip->SetScrollRectToObject(Card(row.back())->transform);
  // The last card can't reach the start of the view, so the position stops at 1.
  EXPECT_NEAR(strip->m_scroll->horizontalNormalizedPosition(), 1, 1e-3);
}

TEST(LayoutAtFrameEnd, MarkedRootsAreLaidOutOnceWhenTheFrameEnds) {
  engine::Scene::Main().Clear();
  auto rectOf = [](engine::GameObject* g, engine::Vector2 size) {
    engine::RectData r;
    r.sizeDelta = size;
    g->transform()->SetRect(r);
  };
  engine::GameObject* row = engine::Scene::Main().Create("Row");
  rectOf(row, {1000, 100});
  auto* group = row->AddComponent<engine::HorizontalLayoutGroup>();
  // Lets the group set the children's width from their preferred one. The change from 10 to 100
  // then shows whether a layout has run.
  group->childControlWidth = true;
  std::vector<engine::GameObject*> kids;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* k = engine::Scene::Main().Create("k" + std::to_string(i), row->transform());
    rectOf(k, {10, 10});
    k->AddComponent<engine::LayoutElement>()->preferredWidth = 100;
    kids.push_back(k);
  }
  engine::LayoutRebuilder::MarkLayoutForRebuild(row->transform());
  // Marking the same root twice leaves one pending entry, and the widths stay at 10 until the
  // frame is stepped.
  engine::LayoutRebuilder::MarkLayoutForRebuild(row->transform());
  EXPECT_EQ(engine::LayoutRebuilder::PendingCount(), 1u);
  EXPECT_FLOAT_EQ(kids[2]->transform()->rectSize().x, 10);
  engine::Host::Get().StepLogic();
  EXPECT_EQ(engine::LayoutRebuilder::PendingCount(), 0u);
  const float second = kids[1]->transform()->localPosition().x;
  EXPECT_FLOAT_EQ(kids[2]->transform()->rectSize().x, 100);
  // An inactive child takes no room, so after the next frame the third child stands where the
  // second one stood.
  kids[1]->SetActive(false);
  engine::LayoutRebuilder::MarkLayoutForRebuild(row->transform());
  engine::Host::Get().StepLogic();
  EXPECT_FLOAT_EQ(kids[2]->transform()->localPosition().x, second);
  engine::Scene::Main().Clear();
}

}  // namespace
}  // namespace lk::test
