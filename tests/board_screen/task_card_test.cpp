// Task cards: size, character, requirement marks, reward texts, the race slot, sprites by task
// type and the completion that plays once per finishing.
#include "engine/ui_canvas.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

using TaskType = MergeTask::TaskType;

// Checks what a card draws from its task and from the items on the board. A test opens the strip
// with ids from the fixture's task table, changes the grid or the neighbours' switches, recounts
// the items and has the strip refresh its cards, then reads the card's widgets directly. The order
// matters: the refresh works from the counts that Recount has just renewed. Animations are only
// recorded, so the completion is judged by what was started and by the messages in the journal.
class TaskCardTest : public TaskStripFixture {};

TEST_F(TaskCardTest, SizeFollowsTheRequirementCount) {
  // Tasks 1, 2 and 3 ask for one, two and three items, so the step from the short card to the long
  // one lies between two and three.
  Open({1, 2, 3});
  struct Case {
    int32_t id;
    float width;
    bool isLong;
    engine::Vector3 halo;
  };
  for (const Case& c :
       {Case{1, 413, false, {100, 100, 1}}, Case{2, 413, false, {100, 100, 1}}, Case{3, 557, true, {135, 100, 1}}}) {
    SCOPED_TRACE(c.id);
    auto* card = Card(c.id);
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->layout->preferredWidth, c.width);
    EXPECT_EQ(card->transform->rectSize(), engine::Vector2(c.width, 237));
    EXPECT_EQ(card->effect->localScale(), c.halo);
    // Short and long backgrounds exclude each other in the normal pair and in the completed pair,
    // so all four are checked at both indexes.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(card->bg[i]->gameObject()->activeSelf(), !c.isLong);
      EXPECT_EQ(card->bglong[i]->gameObject()->activeSelf(), c.isLong);
      EXPECT_EQ(Active(card->compBg[i]), !c.isLong);
      EXPECT_EQ(Active(card->compBgLong[i]), c.isLong);
    }
  }
}

TEST_F(TaskCardTest, CharacterIsTheIdModFiveWhateverItsSign) {
  // 7 and 12 both leave 2. In C++ -7 % 5 is -2, so the sign has to be dropped to reach npc_2; a
  // remainder rounded towards minus infinity would give 3 instead.
  Open({7, 12, -7, 1});
  for (int32_t id : {7, 12, -7}) EXPECT_EQ(SpriteOf(Card(id)->npc), "npc_2") << id;
  EXPECT_EQ(SpriteOf(Card(1)->npc), "npc_1");
}

TEST_F(TaskCardTest, TwoRequirementsOfOneItemNeedTwoItems) {
  Open({4});
  // Task 4 lists item 201 twice with a count of one each. A single 201 on the board may serve only
  // the first slot, which makes 1 of 2, or 0.5.
  Put(0, 0, 2, 1);
  Recount();
  strip->RefreshAllUsingTaskItem();
  auto* card = Card(4);
  EXPECT_EQ(SpriteOf(card->collectItems[0]->imageBg), "c_props_bg1");
  EXPECT_TRUE(Active(card->collectItems[0]->finishIcon));
  EXPECT_EQ(SpriteOf(card->collectItems[1]->imageBg), "c_props_bg");
  EXPECT_FALSE(Active(card->collectItems[1]->finishIcon));
  EXPECT_FALSE(Active(card->collectItems[2]->transform));
  EXPECT_FALSE(card->finished);
  EXPECT_FLOAT_EQ(card->finishedPercent, 0.5f);
  EXPECT_FALSE(card->buttonCollect->gameObject()->activeSelf());

  Put(1, 0, 2, 1);
  Recount();
  strip->RefreshAllUsingTaskItem();
  EXPECT_TRUE(card->finished);
  EXPECT_TRUE(card->buttonCollect->gameObject()->activeSelf());
}

TEST_F(TaskCardTest, RewardTextsAndSlots) {
  Open({1, 2, 5});
  struct Case {
    const char* name;
    int32_t extra;
    bool bp;
    int32_t id;
    size_t slot;
    std::string text;
  };
  // Task 1 pays 5 stars, task 2 pays 12 coins, and task 5 lists 3 race points before its 5 stars.
  // With an extra star the plus sign moves from the base count to the coloured part, and the pass
  // changes only the colour.
  for (const Case& c :
       {Case{"plain star", 0, false, 1, 0, "+5"}, Case{"extra star", 1, false, 1, 0, "5<color=#F639F8>+1</color>"},
        Case{"extra star under the pass", 1, true, 1, 0, "5<color=#FDD634>+1</color>"},
        Case{"coins take no extra", 1, false, 2, 0, "+12"},
        Case{"second reward after race points", 0, false, 5, 1, "+5"}}) {
    SCOPED_TRACE(c.name);
    // The neighbours live through the whole loop, so each case sets both values rather than
    // inherit those of the case before.
    neighbours.extraStars = c.extra;
    neighbours.bpActive = c.bp;
    strip->RefreshAllUsingTaskItem();
    auto& slot = *Card(c.id)->rewardItems[c.slot];
    EXPECT_TRUE(Active(slot.transform));
    EXPECT_EQ(TextOf(slot.textCount), c.text);
  }
  // Race points first: the first slot stays hidden, and without a race so does the race slot.
  EXPECT_FALSE(Active(Card(5)->rewardItems[0]->transform));
  EXPECT_FALSE(Active(Card(5)->raceItem->transform));
}

TEST_F(TaskCardTest, DuringARaceTheRaceSlotShowsRacePointsOrTheStars) {
  Open({1, 5});
  // The race starts after the cards were built, so they show it only after the refresh.
  neighbours.race = true;
  strip->RefreshAllUsingTaskItem();
  auto& fromStars = *Card(1)->raceItem;
  EXPECT_TRUE(Active(fromStars.transform));
  // Task 1 has no race points of its own, so its race slot is made from the 5 stars. Task 5 has 3,
  // and these win over its stars.
  EXPECT_EQ(fromStars.reward->type, MergeReward::RewardType::RacePoint);
  EXPECT_EQ(TextOf(fromStars.textCount), "+5");
  EXPECT_EQ(TextOf(Card(5)->raceItem->textCount), "+3");
}

TEST_F(TaskCardTest, SpritesFollowTheTaskType) {
  Open({1});
  auto* card = Card(1);
  struct Case {
    TaskType type;
    const char* bg;
    const char* missingSlot;
  };
  for (const Case& c :
       {Case{TaskType::Main, "c_task_bg", "c_props_bg"}, Case{TaskType::Sub, "c_task_sub_bg", "c_props_bg"},
        Case{TaskType::Elite, "c_task_elite_bg", "c_props_elite_bg"},
        Case{TaskType::SpContainer, "c_task_spcontainer_bg", "c_props_spcontainer_bg"}}) {
    SCOPED_TRACE(c.bg);
    // The type is written straight into the card's task, so RefreshView alone has to bring all
    // sprites in line.
    card->taskItem->type = c.type;
    card->RefreshView();
    EXPECT_EQ(SpriteOf(card->bg[0]), c.bg);
    // The long background is hidden on a card with one requirement, yet it gets the sprite too.
    EXPECT_EQ(SpriteOf(card->bglong[1]), c.bg);
    // The board holds no item 101 here, so the slot shows its missing state; Main and Sub share
    // that sprite.
    EXPECT_EQ(SpriteOf(card->collectItems[0]->imageBg), c.missingSlot);
  }
}

TEST_F(TaskCardTest, FinishingDuringPlayCompletesOnceAndScrollsToTheStart) {
  Open({1, 2, 3, 4, 5, 6});
  Frame();
  ASSERT_NE(strip->m_scroll, nullptr);
  const engine::Rect view = strip->m_scroll->ViewBounds(), content = strip->m_scroll->ContentBounds();
  ASSERT_GT(content.width, view.width) << "six cards overflow the strip";
  // Starting from the far end makes the final position of 0 proof that the strip has scrolled.
  strip->m_scroll->SetHorizontalNormalizedPosition(1);
  ASSERT_NEAR(strip->m_scroll->horizontalNormalizedPosition(), 1, 1e-3);

  Put(0, 0, 1, 1);
  Recount();
  strip->RefreshAllUsingTaskItem();
  auto* card = Card(1);
  ASSERT_TRUE(card->finished);
  ASSERT_EQ(player.Count("UIMergeTask_Complete"), 1u);
  // This reference points into the plays vector and holds only until another animation is
  // recorded, so it is read before the later refresh.
  const StripAnim& complete = player.plays[player.Of("UIMergeTask_Complete")[0]].anim;
  EXPECT_EQ(complete.sound, "sound_collect_finished");
  EXPECT_EQ(complete.object, card->transform->gameObject());
  EXPECT_TRUE(Active(card->effect));
  engine::Transform* fx = ChildNamed(card->transform, "Effect_TaskComplete");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->localScale(), engine::Vector3(100, 100, 1));
  EXPECT_EQ(journal.Count("ON_FINISH_TASK"), 1);
  // The scroll waits for the re-sort the board asks for when items change, which puts the card at
  // the start.
  strip->TrySortFinishedItem();
  Frame();
  EXPECT_EQ(Row().front(), 1);
  EXPECT_NEAR(strip->m_scroll->horizontalNormalizedPosition(), 0, 1e-3);

  // The card is still finished, so a further refresh must add neither a second animation nor a
  // second message.
  strip->RefreshAllUsingTaskItem();
  EXPECT_EQ(player.Count("UIMergeTask_Complete"), 1u);
  EXPECT_EQ(journal.Count("ON_FINISH_TASK"), 1);
}

TEST_F(TaskCardTest, APooledCardsOkLeftShrunkByItsLastHandInComesBackWhole) {
  Open({1});
  auto* card = Card(1);
  // The OK as an earlier hand-in on this clone left it.
  engine::GameObject* ok = card->buttonCollect->gameObject();
  LeaveAsHidden(ok);
  Put(0, 0, 1, 1);
  Recount();
  strip->RefreshAllUsingTaskItem();
  ASSERT_TRUE(card->finished);
  // Switching the button on would not be enough: at scale 0 and alpha 0 it would be active but
  // invisible.
  ExpectShownWhole(ok);
}

TEST_F(TaskCardTest, FinishedOffTheBoardShowsTheFinishBoardQuietly) {
  Open({1});
  // With play off the card still reaches its finished look, but no completion is played and no
  // message is sent.
  logic->SetIsPlaying(false);
  Put(0, 0, 1, 1);
  Recount();
  strip->RefreshAllUsingTaskItem();
  auto* card = Card(1);
  EXPECT_TRUE(card->finished);
  EXPECT_TRUE(Active(card->compTrans));
  EXPECT_TRUE(Active(card->effect));
  EXPECT_EQ(player.Count("UIMergeTask_Complete"), 0u);
  EXPECT_EQ(journal.Count("ON_FINISH_TASK"), 0);

  // Items used elsewhere turn it back.
  Clear(0, 0);
  // The grid has changed, so the count is renewed before the refresh, just as after a Put.
  Recount();
  strip->RefreshAllUsingTaskItem();
  EXPECT_FALSE(card->finished);
  EXPECT_FALSE(Active(card->compTrans));
  EXPECT_FALSE(card->buttonCollect->gameObject()->activeSelf());
}

TEST_F(TaskCardTest, SlotClickOpensTheChainWindowUnlessATutorialRuns) {
  Open({2});
  // The second slot of task 2 asks for item 102, which the window receives as group 1, level 2.
  auto& slot = *Card(2)->collectItems[1];
  neighbours.tutorial = true;
  slot.OnClick();
  // Open empties the journal, so an empty one here means that the click reached no neighbour.
  EXPECT_TRUE(journal.lines.empty());
  neighbours.tutorial = false;
  slot.OnClick();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"PopItemInfo 1,2", "HideAllFinger", "ItemBar.SetSelectItem 102"}));
  EXPECT_TRUE(Active(slot.frame));
  // The selection frame lasts only until the next refresh.
  strip->RefreshAllUsingTaskItem();
  EXPECT_FALSE(Active(slot.frame));
}

}  // namespace
}  // namespace lk::test
