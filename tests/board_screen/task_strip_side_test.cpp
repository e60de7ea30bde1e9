// The task strip's side parts: the build, room and energy-booster buttons, the piggy-bank card
// (drawing, clicks and its diamond collection in both of its ways) and the daily-reward badge
// with its reward tip.
#include "board_screen/windows/template_parts.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "shell/global_vars.h"
#include "shell/merge_project_setting.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

// Shared ground for the side-part tests. A test sets fields on `neighbours`, asks the strip to
// refresh, then reads the widgets and the lines that `journal` recorded. The strip only learns of
// a changed neighbour through such a call or a message, so setting the field alone shows nothing.
class TaskStripSideTest : public TaskStripFixture {
 protected:
  // LookAtPiggy leaves a global pointer to this fixture's own camera, which dies with the fixture.
  // It is cleared before the base tears down, so no later test reads a dead camera.
  void TearDown() override {
    GlobalVars::cameraUI = nullptr;
    TaskStripFixture::TearDown();
  }
  // The card is null until the bank has been open at a refresh. A test must open the bank first,
  // since this dereferences without a check.
  UIMergeTask::UIPiggyBankItem& Piggy() { return *strip->piggyBankItem; }
  // Windows take one click per fast-click interval.
  void Click(engine::Button* button) {
    // The extra 0.05 s carries the clock past the interval, so a click that follows another one in
    // the same test still counts. The handler is then invoked directly, without a hit test on the
    // button.
    Run(UIWindowManager::FastClickSpace + 0.05f);
    button->onClick.Invoke();
  }
  // Puts the UI camera on the card's "P1" point, or far away from it.
  void LookAtPiggy(bool inView) {
    // The point is read at the moment of the call, so the strip must already be laid out, and the
    // camera must be set again if the card moves. The offset of 100000 units leaves the card far
    // outside any view.
    const engine::Vector3 p = Piggy().p1->position();
    camera.position = {inView ? p.x : p.x + 100000, p.y, -10};
    GlobalVars::cameraUI = &camera;
  }
  engine::Camera camera;
};

// Walks one strip through a series of amounts, because the chime depends on the state before it
// and not on the amount alone.
TEST_F(TaskStripSideTest, TheBuildButtonFollowsThePayableFurnitureAndChimesOnlyWhenItAppears) {
  Open({1});
  struct Step {
    int32_t canBuild;
    bool shown;
    const char* count;
    int chimes;  // sound_buildtip so far
  };
  // Going from 0 to 3 shows the button and chimes once. From 3 to 2 it was already shown, so the
  // total stays 1. After the 0 hides it, the 1 is a new appearance and brings the total to 2.
  const Step steps[] = {{0, false, "", 0}, {3, true, "3", 1}, {2, true, "2", 1}, {0, false, "", 1}, {1, true, "1", 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.canBuild);
    neighbours.canBuild = s.canBuild;
    strip->RefreshBuildBtn();
    // The button, the strip's flag and the keeper's placeholder must agree; a placeholder out of
    // step would keep a gap for a hidden button or none for a shown one.
    EXPECT_EQ(Active(strip->buildBtn->transform()), s.shown);
    EXPECT_EQ(strip->buildBtnShowed, s.shown);
    EXPECT_EQ(Active(strip->disKeeper->m_buildItem), s.shown);
    if (s.shown) {
      EXPECT_EQ(TextOf(strip->buildCount), s.count);
    }
    EXPECT_EQ(journal.Count("sound sound_buildtip"), s.chimes);
  }
}

TEST_F(TaskStripSideTest, TheBuildAndRoomButtonsLeaveTheBoardForTheirWindows) {
  for (bool room : {false, true}) {
    SCOPED_TRACE(room);
    // The first pass opens the strip; the second uses the same one if it is still there.
    if (!strip) Open({1});
    // The click of the pass before ended play, so play is switched on again. Otherwise the check
    // after the click would hold without the click doing anything.
    logic->ChangePlayingState(true);
    journal.lines.clear();
    Click(room ? strip->roomBtn : strip->buildBtn);
    EXPECT_FALSE(logic->IsPlaying());
    EXPECT_EQ(journal.Count(room ? "PopNextRoom" : "PopBuildFromBoard"), 1);
  }
}

TEST_F(TaskStripSideTest, TheRoomAndBoosterButtonsShowTheirFeaturesState) {
  Open({1});
  struct Case {
    bool nextRoom, booster, boosterOn;
    const char* sprite;
  };
  // The first case has no booster, so its empty sprite name is not compared. The other two differ
  // in `boosterOn`, which picks the sprite.
  const Case cases[] = {
      {false, false, false, ""}, {true, true, false, "btn_booster_off"}, {false, true, true, "btn_booster_on"}};
  for (const Case& c : cases) {
    neighbours.nextRoom = c.nextRoom;
    neighbours.booster = c.booster;
    neighbours.boosterOn = c.boosterOn;
    // Runs the window's own preparation again, which reads the neighbours afresh without building
    // a new strip.
    strip->OnPreShow();
    EXPECT_EQ(Active(strip->roomBtn->transform()), c.nextRoom);
    EXPECT_EQ(strip->roomBtnShowed, c.nextRoom);
    EXPECT_EQ(Active(strip->disKeeper->m_roomItem), c.nextRoom);
    EXPECT_EQ(Active(strip->m_buttonEnergyBooster->transform()), c.booster);
    if (c.booster)
      EXPECT_EQ(SpriteOf(strip->m_buttonEnergyBooster->gameObject()->GetComponent<engine::Image>()), c.sprite);
  }
  // The last case left the booster button shown and switched on, and its click still opens the
  // booster window.
  Click(strip->m_buttonEnergyBooster);
  EXPECT_EQ(journal.Count("PopEnergyBooster"), 1);
}

TEST_F(TaskStripSideTest, ThePiggyCardAppearsWithTheBankAndStaysTheRowsLastChild) {
  Open({1, 2});
  EXPECT_EQ(strip->piggyBankItem, nullptr) << "no card while the bank is closed";
  neighbours.piggy = true;
  neighbours.piggyProgress = 0.25f;
  strip->RefreshPiggyBankBoard();
  ASSERT_NE(strip->piggyBankItem, nullptr);
  engine::Transform* content = strip->Content();
  EXPECT_EQ(Piggy().trans->parent(), content);
  // The card must come after the task cards, so its place is checked from the end of the row,
  // whatever number of children stands before it.
  EXPECT_EQ(content->GetChild(content->childCount() - 1), Piggy().trans);
  EXPECT_TRUE(Active(Piggy().trans));
  // Closing the bank only hides the card. The item stays allocated, which is why Piggy() may still
  // be used below.
  neighbours.piggy = false;
  strip->RefreshPiggyBankBoard();
  EXPECT_FALSE(Active(Piggy().trans)) << "kept, hidden";
}

TEST_F(TaskStripSideTest, ThePiggyCardDrawsItsProgressAndItsClickPicksTheWindow) {
  neighbours.piggy = true;
  Open({1});
  struct Case {
    float p;
    bool maxLevel;
    const char* sprite;
    const char* text;
    bool button;
    const char* window;
  };
  // Only a progress of 1 counts as full: 0.995 is cut down to "99%", not rounded up, and keeps the
  // plain sprite without the button. A full bank offers the buy window unless it is at its top
  // level, where the ordinary window opens. The 2 that ends the sprite names follows `piggyLevel`.
  const Case cases[] = {
      {1.0f, false, "a_pig_pig_full_2", "100%", true, "Pop UIPiggyBankBuy"},
      {1.0f, true, "a_pig_pig_full_2", "100%", true, "Pop UIPiggyBank"},
      {0.995f, false, "a_pig_pig_2", "99%", false, "Pop UIPiggyBank"},
      {0.0f, false, "a_pig_pig_2", "0%", false, "Pop UIPiggyBank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    neighbours.piggyProgress = c.p;
    neighbours.piggyLevel = 2;
    neighbours.piggyMax = c.maxLevel;
    strip->RefreshPiggyBankBoard();
    EXPECT_EQ(SpriteOf(Piggy().pigImg), c.sprite);
    EXPECT_EQ(TextOf(Piggy().progressText), c.text);
    EXPECT_FLOAT_EQ(Piggy().progress->fillAmount(), c.p);
    EXPECT_EQ(Active(Piggy().btn->transform()), c.button);
    journal.lines.clear();
    Click(Piggy().pigBtn);
    // The whole journal is compared, so a second window or any other recorded call would fail here
    // too.
    EXPECT_EQ(journal.lines, std::vector<std::string>{c.window});
  }
}

// With the card's point in the camera's view the collection plays on the card where it stands,
// once to half and once to full.
TEST_F(TaskStripSideTest, AVisibleCardCollectsInPlaceWithItsParticles) {
  neighbours.piggy = true;
  Open({1});
  for (float p : {0.5f, 1.0f}) {
    SCOPED_TRACE(p);
    // Each pass starts from 20%, drawn on the card, so the old text can be told from the new one.
    // Without this the second pass would start from the first one's 50%.
    neighbours.piggyProgress = 0.2f;
    strip->RefreshPiggyBankBoard();
    // The frame's end lays the row out; only then is the card's point where the camera should
    // look.
    Frame();
    LookAtPiggy(true);
    // The new progress is set but not refreshed, so the card still draws 20% until the collection
    // itself moves it.
    neighbours.piggyProgress = p;
    journal.lines.clear();
    int done = 0;
    strip->OnCollectPiggyStart([&] { ++done; });
    EXPECT_EQ(Piggy().trans->parent(), strip->Content()) << "not lifted";
    EXPECT_EQ(journal.Count("sound sound_piggycollect"), 1);
    engine::Transform* fx =
        ChildNamed(Piggy().trans, p >= 1 ? "Effect_Pigg_DiamondCollectFull" : "Effect_Pigg_DiamondCollect");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->localPosition(), (engine::Vector3{-300, 82, 0}));
    EXPECT_EQ(fx->localScale(), (engine::Vector3{100, 100, 1}));
    EXPECT_EQ(TextOf(Piggy().progressText), "20%") << "the text waits half a second";
    // Long enough for the text's wait and the filling of the bar to finish, after which text, bar,
    // button and callback are checked together.
    Run(1.5f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(TextOf(Piggy().progressText), p >= 1 ? "100%" : "50%");
    EXPECT_FLOAT_EQ(Piggy().progress->fillAmount(), p);
    EXPECT_EQ(Active(Piggy().btn->transform()), p >= 1);
  }
}

// Out of view, the card is moved under the "AnimationPart" parent for its animation and must
// return to the end of the row. The second pass also proves that a returned card can be lifted
// again.
TEST_F(TaskStripSideTest, AnOffScreenCardIsLiftedForItsCollectionAndComesBackLast) {
  neighbours.piggy = true;
  Open({1, 2});
  for (float p : {0.5f, 1.0f}) {
    SCOPED_TRACE(p);
    neighbours.piggyProgress = p;
    strip->RefreshPiggyBankBoard();
    LookAtPiggy(false);
    // Both recorders are emptied so that the play counts and the index 0 below belong to this
    // pass.
    player.plays.clear();
    journal.lines.clear();
    engine::Transform* pigBg = template_parts::Child(Piggy().trans, "PigBg");
    // A position that is plainly not the resting one. The final check for (0, -21) then proves
    // that the collection puts it back.
    pigBg->SetAnchoredPosition({5, 5});
    int first = 0, second = 0;
    strip->OnCollectPiggyStart([&] { ++first; });
    EXPECT_EQ(Piggy().trans->parent()->gameObject()->name(), "AnimationPart");
    EXPECT_EQ(Piggy().trans->localPosition(), (engine::Vector3{0, 0, 0}));
    const char* agile = p >= 1 ? "PiggyGameEffect" : "PiggyGameEffectHalf";
    ASSERT_EQ(player.Count(agile), 1u);
    EXPECT_FLOAT_EQ(player.plays[player.Of(agile)[0]].anim.delay, 0.01f);
    // A second hand-in's collection while the card is up ends at once and plays nothing.
    strip->OnCollectPiggyStart([&] { ++second; });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(player.plays.size(), 1u);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(journal.Count("sound sound_piggycollect"), 0) << "the particles wait for the animation's start";
    // Ends the recorded animation by hand: its start releases the particles and their sound, and
    // its end calls the first callback and puts the card back.
    player.LandAll();
    EXPECT_EQ(journal.Count("sound sound_piggycollect"), 1);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(Piggy().playingAgile);
    engine::Transform* content = strip->Content();
    EXPECT_EQ(content->GetChild(content->childCount() - 1), Piggy().trans);
    EXPECT_EQ(pigBg->anchoredPosition(), (engine::Vector2{0, -21}));
  }
}

// The callback has to run even when there is nothing to animate, or whoever waits for the
// collection would never go on.
TEST_F(TaskStripSideTest, WithoutACardTheCollectionEndsAtOnce) {
  Open({1});
  int done = 0;
  strip->OnCollectPiggyStart([&] { ++done; });
  EXPECT_EQ(done, 1);
}

// The badge and its tip exist in one product build only.
class TaskDailyRewardBadgeTest : public TaskStripSideTest {
 protected:
  // The project setting is swapped before a test body opens the strip, and the old one is kept for
  // TearDown.
  void SetUp() override {
    TaskStripSideTest::SetUp();
    saved_ = MergeProjectSetting::m_current;
    auto p = std::make_shared<KsProject>();
    p->code = 319;
    MergeProjectSetting::m_current = p;
  }
  void TearDown() override {
    // The setting is static and outlives the test, so it is put back for the tests that follow.
    MergeProjectSetting::m_current = saved_;
    TaskStripSideTest::TearDown();
  }
  decltype(MergeProjectSetting::m_current) saved_;
};

// Stands in for the daily reward's side: `running` switches the period on and off, and the other
// answers are fixed so that the tests can name exact values.
class BadgeNeighbours : public RecordingStripNeighbours {
 public:
  using RecordingStripNeighbours::RecordingStripNeighbours;
  bool running = false;
  bool TaskDailyRewardIsActive() override { return running; }
  std::string TaskDailyRewardCountdown() override { return "1h2m3s"; }
  int32_t TaskDailyRewardIndex(const MergeTask::TaskItem&) override { return 201; }
  // The division is between integers: 201 / 200 is 1, plus 1 gives "task_gift_2".
  std::string TaskDailyRewardIcon(int32_t index) override { return "task_gift_" + std::to_string(index / 200 + 1); }
  std::shared_ptr<MergeReward> TaskDailyRewardByIndex(int32_t) override {
    // No reward outside the period, even for an index that was good before. The stale-index check
    // at the end of the badge test relies on this.
    if (!running) return nullptr;
    auto r = std::make_shared<MergeReward>();
    r->type = MergeReward::RewardType::Coin;
    r->count = 30;
    return r;
  }
  std::vector<MergeReward> TaskDailyRewardPool(int32_t) override {
    // Two entries, so the tip must fill its first two slots and hide the third.
    std::vector<MergeReward> pool(2);
    pool[0].type = MergeReward::RewardType::Coin;
    pool[0].count = 30;
    pool[1].type = MergeReward::RewardType::Diamond;
    pool[1].count = 2;
    return pool;
  }
  void PanelPlayCollect(engine::Transform*, MergeReward::RewardType type, int32_t count) override {
    // The type is written as its number, so an expected line must be built with the same cast.
    Add("PanelPlayCollect " + std::to_string(static_cast<int>(type)) + " " + std::to_string(count));
  }
};

TEST_F(TaskDailyRewardBadgeTest, TheBadgeShowsOnGeneratedTasksWhileThePeriodRunsWithItsCountdown) {
  BadgeNeighbours badge(&journal);
  // Replaced before the strip is created, so the badges read this object from the start.
  Seam<ITaskStripNeighbours>::Replace(&badge);
  // Added by hand and not through Open, because the two tasks need different types: the badge
  // depends on the type.
  tasks->AddCurrentTasks(std::vector<int32_t>{1}, MergeTask::TaskType::Infinite);
  tasks->AddCurrentTasks(std::vector<int32_t>{2}, MergeTask::TaskType::Main);
  strip = windows->Create<UIMergeTask>(std::string());
  windows->ShowWithoutAnim(strip);
  auto* generated = Card(1)->m_dailyReward.get();
  auto* main = Card(2)->m_dailyReward.get();
  ASSERT_TRUE(generated && main);
  EXPECT_FALSE(Active(generated->m_transform)) << "no period runs";
  EXPECT_EQ(generated->m_index, -1);

  badge.running = true;
  // The badge does not watch `running` itself; this message makes it read the state again.
  MessageCenter::SendMessage(MessageName::ON_TASK_DAILY_REWARD_STATE_CHANGE);
  EXPECT_TRUE(Active(generated->m_transform));
  EXPECT_EQ(generated->m_index, 201);
  EXPECT_EQ(SpriteOf(generated->m_imageIcon), "task_gift_2");
  EXPECT_FALSE(Active(main->m_transform)) << "only generated tasks carry it";
  // The countdown text is checked only after a frame has run.
  Frame();
  EXPECT_EQ(TextOf(generated->m_textTime), "1h2m3s");

  // The badge's reward flies to the currency panel with the card's own rewards.
  Card(1)->PlayTaskReward(nullptr);
  const std::string coins =
      "PanelPlayCollect " + std::to_string(static_cast<int>(MergeReward::RewardType::Coin)) + " 30";
  EXPECT_EQ(journal.Count(coins), 1);

  badge.running = false;
  MessageCenter::SendMessage(MessageName::ON_TASK_DAILY_REWARD_STATE_CHANGE);
  EXPECT_FALSE(Active(generated->m_transform));
  EXPECT_EQ(generated->m_index, -1);
  journal.lines.clear();
  generated->m_index = 201;  // a badge left with an index after its period: nothing to fly
  generated->TryPlayReward();
  EXPECT_EQ(journal.Count("PanelPlayCollect"), 0);
  // `badge` is a local object, so the seam must point back at the fixture's neighbours before it
  // goes out of scope.
  Seam<ITaskStripNeighbours>::Replace(&neighbours);
}

TEST_F(TaskDailyRewardBadgeTest, TheTipListsThePoolStaysOnScreenByAtMost180AndAnyTouchHidesIt) {
  BadgeNeighbours badge(&journal);
  Seam<ITaskStripNeighbours>::Replace(&badge);
  Open({1});
  auto& tip = *strip->m_dailyRewardTip;
  engine::Transform* content = tip.m_content;
  const float w = content->rectSize().x;
  const float screenW = static_cast<float>(engine::Screen::width());
  GlobalVars::cameraUI = &camera;
  const float ppu = camera.PixelsPerUnit();
  struct Case {
    float overflow;  // screen pixels the tip's content would stand past the left edge
    float shift;
  };
  // The tip moves right by as much as it overflows, up to 180: an overflow of 50 is fully made up,
  // while 400 is only made up in part.
  for (const Case& c : {Case{50, 50}, Case{400, 180}}) {
    SCOPED_TRACE(c.overflow);
    // Put the badge where the content's left edge falls `overflow` pixels left of the screen.
    const float sx = w / 2 - c.overflow;
    // Only the x of the result is used below; the badge keeps its own height.
    const engine::Vector3 world = camera.ScreenToWorldPoint({sx, screenW, 0});
    engine::Transform* from = strip->Content();
    from->SetPosition({world.x, from->position().y, 0});
    strip->ShowDailyRewardTip(from, 201);
    ASSERT_TRUE(tip.IsShown());
    // Leaves room for half a screen pixel turned into world units, plus half a unit of rounding.
    EXPECT_NEAR(content->anchoredPosition().x, c.shift, 0.5f / ppu + 0.5f);
    for (UIRewardItemModule* item : tip.m_rewardItems) ASSERT_NE(item, nullptr);
    EXPECT_TRUE(Active(tip.m_rewardItems[0]->transform()));
    EXPECT_TRUE(Active(tip.m_rewardItems[1]->transform()));
    EXPECT_FALSE(Active(tip.m_rewardItems[2]->transform()));
    // The pool's amounts read as the reward popup's do.
    EXPECT_EQ(TextOf(tip.m_rewardItems[0]->textCount.get()), "x30");
    ASSERT_TRUE(tip.m_rewardItems[0]->GetReward());
    EXPECT_EQ(tip.m_rewardItems[0]->GetReward()->count, 30);
    // The gesture is empty and carries no chosen position: the tip hides on the touch itself,
    // wherever it lands.
    engine::Input::Get().onTouchStart.Invoke(engine::Gesture{});
    EXPECT_FALSE(tip.IsShown());
  }
  Seam<ITaskStripNeighbours>::Replace(&neighbours);
}

}  // namespace
}  // namespace lk::test
