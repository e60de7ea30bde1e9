// Handing a task in: the hand-in context and its steps, the collected items' flights and the
// hit on the card, the reward icons, card removal around retirements, and the gift button.
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

using RewardType = MergeReward::RewardType;

// Follows a task from the click on its OK button to the removal of its card. The collected items
// fly first, the last of them inside a context of the global flow manager; its landing hits the
// card, then the reward icons fly, and the card goes once they have landed. Since the player only
// records animations, a test moves the hand-in on by landing chosen ones and running frames, or
// lets Settle run it to the end. The last tests cover the gift button, which shows the head of the
// reward queue.
class TaskHandInTest : public TaskStripFixture {
 protected:
  // Lands every animation and runs frames until the global flow manager is idle (a second at
  // most: the piggy-bank card's particles end the diamond step by their own time).
  void Settle() {
    // The loop is bounded so that a stuck flow cannot hang the run. Settle asserts nothing itself;
    // the tests check the end state after it.
    for (int i = 0; i < 90; ++i) {
      player.LandAll();
      Frame();
      // Both conditions are needed, since a context can be waiting in the queue while none is
      // running.
      if (!Flows().IsRunning() && Flows().WaitingCount() == 0) {
        // The last frame may have started animations after the landing above, so they are landed
        // before returning.
        player.LandAll();
        return;
      }
    }
  }
  // Dereferences the card without a check, so the strip must be open and the task must have a card
  // on it.
  MergeTask::TaskItem& Task(int32_t id) { return *Card(id)->taskItem; }
};

TEST_F(TaskHandInTest, WithTheBagOpenTheFirstClickOnlyClosesTheBag) {
  // Placing the item before Open is enough, because Open recounts the board before it builds the
  // window.
  Put(0, 0, 1, 1);
  Open({1});
  logic->SetIsBagOpen(true);
  Card(1)->OnCollectClick();
  EXPECT_FALSE(logic->IsBagOpen());
  // The click is used up by closing the bag: the item stays in its cell, nothing plays and no
  // context is queued.
  EXPECT_NE(logic->userMergeData->mergeItems(0, 0), nullptr);
  EXPECT_EQ(player.Count("UI_Btn_Hide"), 0u);
  EXPECT_EQ(player.Count("CollectElement"), 0u);
  EXPECT_EQ(Flows().WaitingCount(), 0u);
}

TEST_F(TaskHandInTest, OneHighContextPlaysTheStepsInOrder) {
  for (bool piggy : {true, false}) {
    SCOPED_TRACE(piggy);
    // Counts and indexes below are taken from zero, so what the first pass recorded has to go.
    journal.lines.clear();
    player.plays.clear();
    neighbours.piggy = piggy;
    Put(0, 0, 1, 1);
    Put(1, 0, 1, 2);
    // The window is built once. The first pass ends with card 2 removed, so the second adds the
    // task to the open strip again.
    if (!strip)
      Open({2});
    else
      tasks->AddCurrentTasks(std::vector<int32_t>{2}, MergeTask::TaskType::Main);
    Recount();
    strip->RefreshAllUsingTaskItem();
    auto* card = Card(2);
    ASSERT_TRUE(card && card->finished);
    // Keeps the task itself at hand, so that it can be offered to FinishTask a second time while
    // the first hand-in runs.
    const auto task = card->taskItem;
    card->OnCollectClick();

    ASSERT_EQ(player.Count("UI_Btn_Hide"), 1u);
    const auto& hide = player.plays[player.Of("UI_Btn_Hide")[0]].anim;
    EXPECT_EQ(hide.sound, "sound_collect_finish");
    EXPECT_EQ(hide.object, card->buttonCollect->gameObject());
    // The first requirement's item flies freely at once; the last one waits for the context.
    ASSERT_EQ(player.Count("CollectElement"), 1u);
    EXPECT_FLOAT_EQ(player.plays[player.Of("CollectElement")[0]].anim.timeScale, 0.5f);
    // Refused without a word while the hand-in plays.
    EXPECT_FALSE(strip->FinishTask(task));
    // With a start position of 0, rfind returns 0 only if the line begins with "tips", so other
    // lines may contain the word.
    for (const auto& line : journal.lines) EXPECT_NE(line.rfind("tips", 0), 0u) << line;
    Frames(2);
    ASSERT_TRUE(Flows().IsRunning());
    EXPECT_EQ(Flows().PlayingContext()->Name, "CollectFly");
    EXPECT_EQ(player.Count("CollectElement"), 2u);
    EXPECT_EQ(journal.Count("ItemBar.OnTaskFinish 2"), 1);

    player.Land(player.Of("UI_Btn_Hide")[0]);
    EXPECT_FALSE(card->buttonCollect->gameObject()->activeSelf());
    // Index 1 is the second flight, the one the context started; its landing brings the haptic and
    // the sound.
    player.Land(player.Of("CollectElement")[1]);
    EXPECT_EQ(journal.Count("haptic light"), 1);
    EXPECT_EQ(journal.Count("sound sound_hittaskboard"), 1);
    Frames(2);
    // The task pays 12 coins, but no more than seven icons fly.
    ASSERT_EQ(player.Count("ItemFly"), 7u);
    EXPECT_NE(Card(2), nullptr) << "the card stays until its rewards have landed";
    Settle();
    EXPECT_EQ(Card(2), nullptr);
    EXPECT_EQ(journal.Count("ON_COIN_ADD"), 1);
    EXPECT_EQ(journal.Count("sound sound_piggycollect"), piggy ? 1 : 0);
    EXPECT_EQ(journal.Count("CanBuildCount"), 1);
    if (piggy) EXPECT_LT(journal.IndexOf("sound sound_piggycollect"), journal.IndexOf("CanBuildCount"));
    // The build count is asked for last, after the coin message and, with the piggy bank active,
    // after its sound, which is compared only in that pass.
    EXPECT_LT(journal.IndexOf("ON_COIN_ADD"), journal.IndexOf("CanBuildCount"));
    EXPECT_FALSE(Flows().IsRunning());
  }
}

TEST_F(TaskHandInTest, SeveralItemsOfTheLastRequirementOpenOneContext) {
  // Task 6 has a single requirement for two of item 203, so both flights belong to the last
  // requirement: one leaves at once and the other carries the context.
  Put(0, 0, 2, 3);
  Put(1, 0, 2, 3);
  Open({6});
  strip->RefreshAllUsingTaskItem();
  ASSERT_TRUE(Card(6)->finished);
  Card(6)->OnCollectClick();
  EXPECT_EQ(player.Count("CollectElement"), 1u);
  Frames(2);
  EXPECT_EQ(player.Count("CollectElement"), 2u);
  Settle();
  // Four stars and one diamond fly once; the build button is redrawn once.
  EXPECT_EQ(player.Count("ItemFly"), 5u);
  EXPECT_EQ(journal.Count("CanBuildCount"), 1);
  EXPECT_EQ(journal.Count("ItemBar.OnTaskFinish 6"), 1);
  EXPECT_EQ(Card(6), nullptr);
}

TEST_F(TaskHandInTest, RacePointsAloneEndTheRewardStepAtOnce) {
  Put(0, 0, 2, 4);
  // Task 7 pays race points and nothing else. Task 1 is opened beside it to supply the hand-in
  // that follows.
  Open({7, 1});
  strip->RefreshAllUsingTaskItem();
  Card(7)->OnCollectClick();
  Settle();
  // With no icon there is no landing to wait for, so the step has to end by itself or the flow
  // would stay busy and refuse the next task.
  EXPECT_EQ(log.Count("has no reward to fly"), 1);
  EXPECT_EQ(Card(7), nullptr);
  EXPECT_FALSE(Flows().IsRunning());
  EXPECT_EQ(journal.Count("CanBuildCount"), 1);
  // The next hand-in is taken.
  Put(0, 0, 1, 1);
  Recount();
  strip->RefreshAllUsingTaskItem();
  EXPECT_TRUE(strip->FinishTask(Card(1)->taskItem));
}

TEST_F(TaskHandInTest, ARetirementDuringAHandInTakesOnlyItsOwnCard) {
  // Only item 101 is on the board, so task 1 can be handed in while tasks 3 and 5 remain
  // unfinished.
  Put(0, 0, 1, 1);
  Open({1, 3, 5});
  strip->RefreshAllUsingTaskItem();
  Card(1)->OnCollectClick();
  Frame();
  ASSERT_EQ(strip->tmp_id, 1);
  // Task 3's chain retires while the flights play: its card goes at once.
  tasks->FinishDisuseTask(tasks->GetTaskItem(3));
  EXPECT_EQ(Card(3), nullptr);
  EXPECT_NE(Card(1), nullptr);
  // Task 5 leaves the coordinator, its card waits for a removal call.
  tasks->RemoveCurrentTasks(5);
  // tmp_id now names task 5 although the hand-in of task 1 is still playing. The end of that
  // hand-in therefore has to find its card by its own task, not through tmp_id.
  EXPECT_EQ(strip->tmp_id, 5);
  Settle();
  EXPECT_EQ(Card(1), nullptr) << "the handed-in card does not stay behind";
  EXPECT_NE(Card(5), nullptr);
  EXPECT_EQ(strip->tmp_id, 5);
  // This call removes the card that tmp_id names and sets the field back to -1.
  strip->OnTaskRemoveRefreshTask();
  EXPECT_EQ(Card(5), nullptr);
  EXPECT_EQ(strip->tmp_id, -1);
}

TEST_F(TaskHandInTest, FlightEndHitsTheCardAndItsShownSlots) {
  Open({2});
  auto* card = Card(2);
  // Calls the end of a flight directly, with no hand-in running, so the journal holds the effects
  // of the hit alone.
  strip->OnCollectFlyEnd(Task(2));
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"haptic light", "sound sound_hittaskboard"}));
  // The hit clips run on the objects' own animation components and not through the strip player,
  // so they are not looked for in plays.
  EXPECT_TRUE(card->transform->gameObject()->GetComponent<engine::LegacyAnimation>()->IsPlaying("Ani_TaskItemHit"));
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Active(card->collectItems[i]->effect)) << i;
    EXPECT_TRUE(card->collectItems[i]->anim->IsPlaying("Ani_TaskItem")) << i;
  }
  // Task 2 has two requirements; the third slot is hidden and must stay untouched.
  EXPECT_FALSE(Active(card->collectItems[2]->effect));
  EXPECT_FALSE(card->collectItems[2]->anim->IsPlaying("Ani_TaskItem"));
}

TEST_F(TaskHandInTest, AFlightWithoutACardTargetsTheZeroVector) {
  Open({1});
  // Task 2 is copied from the coordinator without being put on the strip, so no card matches it.
  auto stray = std::make_shared<MergeTask::TaskItem>(*tasks->GetTaskItem(2));
  EXPECT_EQ(strip->GetCollectPosition(*stray, 0), engine::Vector3(0, 0, 0));
  strip->PlayCollect(0, stray, Position(3, 3), false, false);
  ASSERT_EQ(player.Count("CollectElement"), 1u);
  const auto& fly = player.plays[0].anim;
  EXPECT_EQ(fly.to, engine::Vector3(0, 0, 0));
  EXPECT_EQ(fly.from, logic->GetGridPos(3, 3));
  EXPECT_EQ(journal.Count("MenuPlayBagCollect"), 0);
  // From the bag: the flight starts at the side menu's bag button, which plays its collect.
  strip->PlayCollect(0, stray, Position::UnAvailablePos, true, false);
  EXPECT_EQ(journal.Count("MenuPlayBagCollect"), 1);
}

TEST_F(TaskHandInTest, RewardIconsFlyUpToSevenAndTheFirstArrivalCounts) {
  Open({2, 6});
  struct Case {
    int32_t id;
    size_t slot;
    size_t icons;
  };
  // Task 2 pays 12 coins, cut to 7 icons. The second reward of task 6 is one diamond, so one icon.
  for (const Case& c : {Case{2, 0, 7}, Case{6, 1, 1}}) {
    SCOPED_TRACE(c.id);
    player.plays.clear();
    journal.lines.clear();
    int landed = 0;
    Card(c.id)->rewardItems[c.slot]->PlayReward(strip, [&] { ++landed; });
    ASSERT_EQ(player.Count("ItemFly"), c.icons);
    for (size_t k = 0; k < c.icons; ++k) {
      const auto& a = player.plays[k].anim;
      // Each icon leaves 0.1 after the one before: for seven icons the delays run from 0 to 0.6.
      EXPECT_NEAR(a.delay, 0.1f * static_cast<float>(k), 1e-6);
      EXPECT_EQ(a.endTrigger.empty(), k > 0);
      // Only the first icon carries the callback and the end trigger, so a reward of any size
      // reports one arrival.
      EXPECT_EQ(static_cast<bool>(a.onComplete), k == 0);
    }
    // Lands the icons from the last down to index 1. For 7 icons that is 6 to 1; for a single icon
    // the body is skipped.
    for (size_t k = c.icons; k-- > 1;) player.Land(k);
    // Even with every other icon down, the reward does not count as landed until icon 0 arrives.
    EXPECT_EQ(landed, 0);
    player.Land(0);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(journal.Count("sound sound_starhit"), 1);
    EXPECT_EQ(journal.Count("ON_COIN_ADD"), c.id == 2 ? 1 : 0);
  }
}

TEST_F(TaskHandInTest, AnItemRewardFliesIntoTheGiftButtonShowingItFirst) {
  Open({12});
  strip->RefreshGiftBtn(false);
  ASSERT_FALSE(strip->giftBtn->gameObject()->activeSelf());
  int landed = 0;
  Card(12)->rewardItems[0]->PlayReward(strip, [&] { ++landed; });
  ASSERT_EQ(player.Count("ItemFly"), 1u);
  // The button was hidden over an empty queue, so it is switched on to give the flight a target,
  // while its icon stays off until the landing.
  EXPECT_TRUE(strip->giftBtn->gameObject()->activeSelf());
  engine::Transform* icon = AppExtensions::FindTransform(strip->transform(), "GiftIcon");
  EXPECT_FALSE(Active(icon));
  EXPECT_FALSE(strip->rewardBtnShowed);
  EXPECT_EQ(player.plays[0].anim.sprite, config->GetItemIcon(301));
  // The reward was credited at the hand-in: the queue holds it when it lands.
  auto entry = std::make_shared<UserMergeData::RewardItem>();
  entry->mergeId = 301;
  logic->userMergeData->rewardItems.push_back(entry);
  // The landing redraws the button from the queue, which is why the entry has to be there first.
  player.Land(0);
  EXPECT_EQ(landed, 1);
  EXPECT_TRUE(Active(icon));
  EXPECT_TRUE(strip->rewardBtnShowed);
  EXPECT_EQ(SpriteOf(strip->giftImg), config->GetItemIcon(301));
}

TEST_F(TaskHandInTest, GiftButtonPutsBasketsFirstAndStacksMarks) {
  Open({1});
  auto& queue = logic->userMergeData->rewardItems;
  auto ids = [&] {
    std::vector<int32_t> out;
    for (auto& r : queue) out.push_back(r->mergeId);
    return out;
  };
  auto fill = [&](std::vector<int32_t> list) {
    queue.clear();
    for (int32_t id : list) {
      auto r = std::make_shared<UserMergeData::RewardItem>();
      r->mergeId = id;
      queue.push_back(r);
    }
  };
  engine::Transform* btn = strip->giftBtn->transform();
  struct Case {
    std::vector<int32_t> queue, after;
    bool back1, back2;
  };
  // In the first case both 5400 entries move ahead while 2103 and 1802 keep their order. Four
  // entries light both back cards, two light the first, and one lights none.
  for (const Case& c : {Case{{2103, 5400, 1802, 5400}, {5400, 5400, 2103, 1802}, true, true},
                        Case{{2103, 1802}, {2103, 1802}, true, false}, Case{{1802}, {1802}, false, false}}) {
    fill(c.queue);
    strip->RefreshGiftBtn(false);
    // The refresh reorders the player's queue itself, not just the picture on the button.
    EXPECT_EQ(ids(), c.after);
    EXPECT_TRUE(btn->gameObject()->activeSelf());
    EXPECT_TRUE(Active(strip->disKeeper->m_giftItem));
    EXPECT_EQ(SpriteOf(strip->giftImg), config->GetItemIcon(c.after[0]));
    EXPECT_EQ(Active(AppExtensions::FindTransform(btn, "BackCard1")), c.back1);
    EXPECT_EQ(Active(AppExtensions::FindTransform(btn, "BackCard2")), c.back2);
    EXPECT_TRUE(strip->rewardBtnShowed);
  }
  fill({});
  strip->RefreshGiftBtn(false);
  EXPECT_FALSE(btn->gameObject()->activeSelf());
  EXPECT_FALSE(Active(strip->disKeeper->m_giftItem));
  EXPECT_FALSE(strip->rewardBtnShowed);
}

TEST_F(TaskHandInTest, GiftClickOnAFullBoardShowsTheTipAndWithTheBagOpenOnlyCloses) {
  Open({1});
  auto entry = std::make_shared<UserMergeData::RewardItem>();
  entry->mergeId = 101;
  logic->userMergeData->rewardItems.push_back(entry);
  strip->RefreshGiftBtn(false);

  logic->SetIsBagOpen(true);
  strip->AddRewardToArea();
  EXPECT_FALSE(logic->IsBagOpen());
  // With the bag open the click ends there: the reward stays queued and no tip appears.
  EXPECT_EQ(logic->userMergeData->rewardItems.size(), 1u);
  EXPECT_EQ(ChildNamed(strip->giftBtn->transform(), "Effect_BlockText"), nullptr);

  // Fills all 7 x 9 = 63 cells, so the reward finds no free one.
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) Put(x, y, 1, 1);
  strip->AddRewardToArea();
  EXPECT_EQ(logic->userMergeData->rewardItems.size(), 1u);
  engine::Transform* tip = ChildNamed(strip->giftBtn->transform(), "Effect_BlockText");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->localScale(), engine::Vector3(100, 100, 1));
  EXPECT_EQ(tip->localPosition(), engine::Vector3(0, 0, 0));
  auto* sprite = AppExtensions::FindComponent<engine::SpriteRenderer>(tip, "Icon");
  ASSERT_NE(sprite, nullptr);
  ASSERT_TRUE(sprite->sprite);
  EXPECT_EQ(sprite->sprite->name, "tip_boardisfull");
}

TEST_F(TaskHandInTest, TheQueueHeadFliesToTheBoardAndRedrawsOnItsSecondPart) {
  Open({1});
  auto entry = std::make_shared<UserMergeData::RewardItem>();
  entry->mergeId = 101;
  logic->userMergeData->rewardItems.push_back(entry);
  strip->RefreshGiftBtn(false);
  engine::Transform* icon = AppExtensions::FindTransform(strip->transform(), "GiftIcon");
  int landed = 0;
  strip->OnAddRewardToMergeArea("c_tools_1", {10, 20, 0}, [&] { ++landed; });
  EXPECT_FALSE(Active(icon));
  ASSERT_EQ(player.Count("TreasureBoxFly"), 1u);
  const auto& fly = player.plays[0].anim;
  EXPECT_EQ(fly.sprite, "c_tools_1");
  EXPECT_EQ(fly.to, engine::Vector3(10, 20, 0));
  EXPECT_EQ(fly.startTrigger, "ItemFly_Icon");
  EXPECT_EQ(fly.triggerObj, strip->giftBtn->gameObject());
  // Empties the journal after the start of the flight, so the one haptic counted below comes from
  // the landing.
  journal.lines.clear();
  // Land reports part 1 before it reports completion, so this one call covers both the redraw and
  // the final callback.
  player.Land(0);
  EXPECT_TRUE(Active(icon));
  EXPECT_EQ(journal.Count("haptic light"), 1);
  EXPECT_EQ(landed, 1);
}

}  // namespace
}  // namespace lk::test
