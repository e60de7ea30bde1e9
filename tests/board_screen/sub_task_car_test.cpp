// The side task's car on the task strip: its slots on two lines, driving in and out, the
// hand-in button once every item is owned, and the car board's preview and countdown.
#include "board_screen/windows/ui_sub_task_car.h"
#include "framework/count_down_manager.h"
#include "tests/board_screen/task_strip_fixture.h"
#include "tests/common/recording_audio.h"

namespace lk::test {
namespace {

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
    r->type = coins ? MergeReward::RewardType::Coin : MergeReward::RewardType::MergeItem;
    r->count = coins ? coins : 1;
    r->mergeId = coins ? 0 : 2100;
    task->rewards.push_back(r);
    side.held = task;
  }
  UISubTaskCar& Car() { return *strip->subTaskCar; }
  UISubTaskBoard& Board() { return *strip->subTaskBoard; }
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
  for (const Case c : {Case{3, 3, 0, false}, Case{5, 3, 2, true}, Case{6, 3, 3, true}, Case{1, 1, 0, false}}) {
    std::vector<int32_t> ids;
    for (int i = 0; i < c.count; ++i) ids.push_back(101 + i);
    Hold(ids);
    if (!strip) Open({});
    strip->RefreshCar();
    EXPECT_EQ(ShownSlots(0), c.line1) << c.count;
    EXPECT_EQ(Car().lineTrans[1]->IsActive(), c.secondLine) << c.count;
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
  EXPECT_TRUE(Car().IsShowing);
  EXPECT_TRUE(Active(Car().cover));
  player.LandAll(UISubTaskCar::kEnter);
  EXPECT_FALSE(Car().IsShowing);
  EXPECT_FALSE(Active(Car().cover));
  EXPECT_EQ(player.Count(UISubTaskCar::kIdle), 1u);
  // Shown again: the entrance is not replayed.
  strip->RefreshCar();
  EXPECT_EQ(player.Count(UISubTaskCar::kEnter), 1u);

  Put(0, 0, 1, 1);
  Put(1, 0, 1, 2);
  Recount();
  strip->RefreshAllUsingTaskItem();
  EXPECT_FALSE(Active(Car().btn->transform()));
  EXPECT_EQ(SpriteOf(Car().lineTrans[0]->items[0]->bg), UISubTaskCar::kSlotDone);
  EXPECT_TRUE(Active(Car().lineTrans[0]->items[0]->checkMark));
  EXPECT_EQ(SpriteOf(Car().lineTrans[0]->items[2]->bg), UISubTaskCar::kSlotOpen);
  Put(2, 0, 1, 3);
  Recount();
  strip->RefreshAllUsingTaskItem();
  EXPECT_TRUE(Car().finished);
  EXPECT_TRUE(Active(Car().btn->transform()));
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound_truckfinish"}));
  strip->RefreshAllUsingTaskItem();
  EXPECT_EQ(sounds.size(), 1u);  // already shown: no second sound
}

TEST_F(SubTaskCarTest, LeavesAndTheBoardCountsDownToTheNext) {
  Hold({101, 102, 103});
  side.playedEnter = true;
  Open({});
  strip->RefreshCar();
  strip->RefreshCarBoard();
  EXPECT_EQ(Board().curType, UISubTaskBoard::Type::First);
  EXPECT_TRUE(Active(Board().firstItem->transform()));
  EXPECT_FALSE(Active(Board().coinItem));

  CountDownManager clocks;
  clocks.Load();
  clocks.StartCountDown(UISubTaskBoard::kCountDown, 1800);
  side.held = nullptr;
  strip->HideCar();
  ASSERT_EQ(player.Count(UISubTaskCar::kLeave), 1u);
  EXPECT_EQ(player.plays[player.Of(UISubTaskCar::kLeave)[0]].anim.sound, "sound_truckleaving");
  EXPECT_TRUE(Car().IsActive());
  player.LandAll(UISubTaskCar::kLeave);
  EXPECT_FALSE(Car().IsActive());
  EXPECT_EQ(Board().curType, UISubTaskBoard::Type::Next);
  EXPECT_TRUE(Active(Board().waitItem));
  Frame();
  EXPECT_EQ(TextOf(Board().time),
            clocks.GetCountDownStandardStr(UISubTaskBoard::kCountDown, CountDownManager::CountDownType::Local));
  EXPECT_FALSE(TextOf(Board().time).empty());
}

TEST_F(SubTaskCarTest, LaterTasksPreviewTheirCoinsAndEachNewCountIsWritten) {
  side.finishedCount = 1;
  Hold({101, 102, 103}, 12);
  Open({});
  strip->RefreshCarBoard();
  EXPECT_EQ(Board().curType, UISubTaskBoard::Type::Coin);
  EXPECT_EQ(TextOf(Board().coinCount), "12");
  Hold({101, 102, 103}, 30);
  strip->RefreshCarBoard();
  EXPECT_EQ(TextOf(Board().coinCount), "30");
}

}  // namespace
}  // namespace lk::test
