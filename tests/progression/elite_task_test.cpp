// Elite chapters under the old rule: both offer their current group, a hand-in moves its own
// chapter on and rests it, retired groups are passed over.
#include "board/main_road_seams.h"
#include "framework/db.h"
#include "progression/tasks/elite_task_manager.h"
#include "task_sources_fixture.h"

namespace lk::test {
namespace {

// Chapter 1: groups [11, 12], [13], [14], [15]; chapter 2: groups [21], [22].
constexpr const char* kConfig = R"({"taskItems":[
  {"id":11,"rewards":[],"collects":[{"mergeId":101,"count":1}],"type":0},
  {"id":12,"rewards":[],"collects":[{"mergeId":102,"count":1}],"type":0},
  {"id":13,"rewards":[],"collects":[{"mergeId":401,"count":1}],"type":0},
  {"id":14,"rewards":[],"collects":[{"mergeId":402,"count":1}],"type":0},
  {"id":15,"rewards":[],"collects":[{"mergeId":403,"count":1}],"type":0},
  {"id":16,"rewards":[],"collects":[{"mergeId":701,"count":1}],"type":0},
  {"id":21,"rewards":[],"collects":[{"mergeId":103,"count":1}],"type":0},
  {"id":22,"rewards":[],"collects":[{"mergeId":104,"count":1}],"type":0}],
 "taskChapters":[],"infiniteTaskGroupsNew":[],"spContainerTaskGroups":[],
 "eliteTaskGroups":[
  {"chapterId":1,"groups":[{"groupId":1,"preGroups":[],"tasks":[11,12]},{"groupId":2,"preGroups":[],"tasks":[13]},
                           {"groupId":3,"preGroups":[],"tasks":[14]},{"groupId":4,"preGroups":[],"tasks":[15]},
                           {"groupId":5,"preGroups":[],"tasks":[16]}]},
  {"chapterId":2,"groups":[{"groupId":6,"preGroups":[],"tasks":[21]},{"groupId":7,"preGroups":[],"tasks":[22]}]}]})";

// Group 4 is retired.
struct RetiredChains : IMergeTaskChains {
  // Matches the isNewRule setting of the fixture below, so that both sources of the rule agree.
  bool IsNewRule() override { return false; }
  // One requirement of group 4 is enough to retire a task. Ids 401 to 403 divided by 100 give 4,
  // which covers tasks 13, 14 and 15; task 16 asks for 701 and stays.
  bool IsDisuseTask(const MergeTask::TaskItem& task) override {
    for (const auto& c : task.collects)
      if (c->mergeId / 100 == 4) return true;
    return false;
  }
  bool IsRealDisuseTask(const MergeTask::TaskItem&) override { return false; }
  bool GetTree(int32_t, Tree&) override { return false; }
};

// Keeps the elite source apart from the coordinator, so that each test can prepare the saved
// record and the rule first and create the source afterwards.
class EliteTaskTest : public TaskSourceTest {
 protected:
  // The rule and the finished main chapter must be set before Make, because the source offers its
  // tasks as soon as it is constructed.
  void SetUp() override {
    TaskSourceTest::SetUp();
    ChainSettingData::Instance->isNewRule = false;
    LocalUser::Current->SetFinishMainChapter(true);
    MakeCoordinator(kConfig);
  }
  // Drops the source before the base class takes down what it works with, and resets the chapter
  // flag on the shared current user.
  void TearDown() override {
    elite.reset();
    LocalUser::Current->SetFinishMainChapter(false);
    TaskSourceTest::TearDown();
  }
  void Make() { elite = std::make_unique<EliteTaskManager>(); }
  // Reads the coordinator's strip, not the source, so it shows what was really handed over and in
  // which order.
  std::vector<int32_t> Offered() const {
    std::vector<int32_t> ids;
    for (const auto& t : coordinator->currentTasks) ids.push_back(t->id);
    return ids;
  }
  std::unique_ptr<EliteTaskManager> elite;
};

TEST_F(EliteTaskTest, FirstCreationSavesANewRecordAndOffersBothChapters) {
  Make();
  // Both numbers are zero-based positions in a chapter's group list, not the groupId values of the
  // config.
  EXPECT_EQ(DB::GetString(EliteTaskManager::KEY_DATA), R"({"group0":0,"group1":0})");
  EXPECT_EQ(Offered(), (std::vector<int32_t>{11, 12, 21}));
}

TEST_F(EliteTaskTest, HandInRestsOnlyItsChapterAndReportsTheGroupHandedIn) {
  Make();
  elite->FinishTask(21);
  EXPECT_EQ(elite->userData.group1, 1);
  EXPECT_EQ(elite->userData.group0, 0);
  // The countdown's name ends in the chapter's index, so task 21 of the second chapter starts the
  // one ending in 1.
  EXPECT_NEAR(Left("EliteChapterRecover1"), 21600, 1);
  EXPECT_FALSE(clocks->HasCountDown("EliteChapterRecover0", CountDownManager::CountDownType::Local));
  ASSERT_EQ(analytics.app, (std::vector<std::string>{"finish_elite_group"}));
  const auto& p = analytics.appParameters[0];
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].name, "level");
  EXPECT_EQ(std::get<int64_t>(p[0].value), LocalUser::Current->MergeLevel);
  EXPECT_EQ(p[1].name, "LT");
  EXPECT_EQ(std::get<int64_t>(p[1].value), 3);
  EXPECT_EQ(p[2].name, "chapter");
  EXPECT_EQ(std::get<int64_t>(p[2].value), 1);
  EXPECT_EQ(p[3].name, "groupCount");
  // Reports 0, the position of the group just handed in, although group1 has already moved on to
  // 1.
  EXPECT_EQ(std::get<int64_t>(p[3].value), 0);
  // The resting chapter offers nothing at the next fill; the other keeps offering.
  coordinator->currentTasks.clear();
  // The strip was emptied first, so what it holds now comes from this fill alone.
  elite->FillTask();
  EXPECT_EQ(Offered(), (std::vector<int32_t>{11, 12}));
}

TEST_F(EliteTaskTest, LaterTasksOfAnEarlierGroupAndUnknownIdsChangeNothing) {
  Make();
  elite->FinishTask(11);
  ASSERT_EQ(elite->userData.group0, 1);
  // With the first rest removed, a rest wrongly started by the next hand-in would show up.
  clocks->RemoveCountDown("EliteChapterRecover0", CountDownManager::CountDownType::Local);
  clocks->Update();
  elite->FinishTask(12);  // the other task of group 0, still on the strip
  EXPECT_EQ(elite->userData.group0, 1);
  EXPECT_FALSE(clocks->HasCountDown("EliteChapterRecover0", CountDownManager::CountDownType::Local));
  // The second hand-in is still reported, although it neither moves the chapter nor rests it.
  EXPECT_EQ(analytics.app.size(), 2u);
  elite->FinishTask(999);  // in neither chapter
  EXPECT_EQ(elite->userData.group0, 1);
  EXPECT_EQ(elite->userData.group1, 0);
  // A lookup that finds no chapter could give -1; this makes sure no countdown is started under
  // such an index.
  EXPECT_FALSE(clocks->HasCountDown("EliteChapterRecover-1", CountDownManager::CountDownType::Local));
  EXPECT_FALSE(clocks->HasCountDown("EliteChapterRecover1", CountDownManager::CountDownType::Local));
}

TEST_F(EliteTaskTest, GroupsOfRetiredChainsAreSkippedInOneFill) {
  RetiredChains retired;
  Seam<IMergeTaskChains>::Replace(&retired);
  // Starts at position 1, whose task 13 is retired. Positions 2 and 3 are retired as well, so one
  // fill must go on to position 4 and offer task 16.
  DB::SetString(EliteTaskManager::KEY_DATA, R"({"group0":1,"group1":0})");
  Make();
  EXPECT_EQ(elite->userData.group0, 4);
  EXPECT_EQ(Offered(), (std::vector<int32_t>{16, 21}));
}

TEST_F(EliteTaskTest, UnreadableRecordIsKeptAsideAndBothChaptersStartAgain) {
  DB::SetString(EliteTaskManager::KEY_DATA, "{broken");
  Make();
  EXPECT_EQ(DB::GetString(EliteTaskManager::KEY_DATA_CORRUPT), "{broken");
  // The new record is written at once, and the broken text survives only under the other key.
  EXPECT_EQ(DB::GetString(EliteTaskManager::KEY_DATA), R"({"group0":0,"group1":0})");
  EXPECT_EQ(Offered(), (std::vector<int32_t>{11, 12, 21}));
}

TEST_F(EliteTaskTest, IdleUnderTheNewRule) {
  // Set before Make, since the check is that creation itself offers nothing.
  ChainSettingData::Instance->isNewRule = true;
  Make();
  EXPECT_TRUE(Offered().empty());
}

}  // namespace
}  // namespace lk::test
