// The tutorial engine on its own: reading the tutorial data, charging by triggers and the finished
// list, the run's step timing and naming, its completion events, and the steps that act alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board_screen/windows/ui_item_help.h"
#include "framework/db.h"
#include "tests/hud/hud_fixture.h"
#include "tutorial/finger_manager.h"
#include "tutorial/ftue_factory.h"
#include "tutorial/ftue_manager.h"
#include "tutorial/ftue_steps.h"
#include "tutorial/tutorial_seams.h"

namespace {

using lk::FtueManager;

// A trigger whose answer the test sets, counting how often it was asked.
struct Flag : FtueManager::IFtueTrigger {
  bool value = true;
  int asked = 0;
  // The comma operator counts the call first and then answers `value`, so a trigger that says no
  // still shows up as asked.
  bool Validate() override { return ++asked, value; }
  std::string_view ClassName() const override { return "Flag"; }
};

// A step that records when it runs and completes when told.
struct Probe : FtueManager::IFtueBehaviour {
  // Not owned. Add points it at the fixture's journal, so the probes of all tutorials in a test
  // write into one list in the order they run.
  std::vector<std::string>* journal = nullptr;
  std::string name;
  // Kept after Execute returns. The test calls it later to complete the step, and while it is
  // empty the step has not been executed yet.
  std::function<void()> goOn;
  bool completeAtOnce = false;
  void Execute(std::function<void()> g) override {
    journal->push_back(name);
    goOn = std::move(g);
    if (completeAtOnce) lk::SafeCall::Call(goOn);
  }
  std::string_view ClassName() const override { return "Probe"; }
};

// Writes the events of every recorded channel into one list with the channel as prefix, so a test
// can compare the order across channels as well as the names. Numeric values and parameters are
// left out, and sum events are not recorded at all.
struct Analytics : lk::IShellAnalytics {
  std::vector<std::string> events;
  void GALogEvent(std::string_view n) override { events.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, int32_t) override { events.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, float) override { events.push_back("GA " + std::string(n)); }
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view n, const std::vector<Parameter>&) override {
    events.push_back("App " + std::string(n));
  }
  // Keeps the first key and value pair only. With TraceUID below, a trace of the player id reads
  // "Trace T0A_F U=uid7".
  void TraceDictionary(std::string_view k, const TraceValues& v) override {
    events.push_back("Trace " + std::string(k) + " " + v.at(0).first + "=" + v.at(0).second);
  }
  std::string TraceUID() override { return "uid7"; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
  void AFLogEvent(std::string_view n) override { events.push_back("AF " + std::string(n)); }
};

// The application's flow, set as a state switch would leave it.
struct NormalFlow : lk::App {
  // The flow is static and outlives the test that sets it. Whoever sets Normal has to put None
  // back, because another test here relies on a start being refused outside the normal flow.
  static void Set(AppFlow flow) { m_appflow = flow; }
};

// Runs a bare engine on top of the HUD fixture. The engine is created after the base set-up and
// destroyed before the base tear-down, and its list starts empty: a test fills it with Add or
// LoadFromText, then drives it by hand through TryCharge, TryStart and Update.
class FtueEngine : public hudtest::HudTest {
 protected:
  void SetUp() override {
    hudtest::HudTest::SetUp();
    engine = std::make_unique<FtueManager>();
  }
  void TearDown() override {
    engine.reset();
    hudtest::HudTest::TearDown();
  }
  // A tutorial with the given id, triggers and steps, appended to the engine's list.
  FtueManager::Ftue& Add(int id, std::vector<Flag*> triggers, int steps = 1) {
    auto f = std::make_unique<FtueManager::Ftue>();
    f->id = id;
    for (Flag* t : triggers) {
      // The flag passed in is a prototype. The record owns a copy, so passing the same flag twice
      // gives two separate counters, and changing the original after Add has no effect.
      auto owned = std::make_unique<Flag>(*t);
      flags.push_back(owned.get());
      f->Triggers.push_back(std::move(owned));
    }
    for (int i = 0; i < steps; ++i) {
      auto p = std::make_unique<Probe>();
      p->journal = &journal;
      // Id and list index, so the second step of tutorial 7 is written to the journal as "t7s1".
      p->name = "t" + std::to_string(id) + "s" + std::to_string(i);
      f->Behaviours.push_back(std::move(p));
    }
    // Ftues() hands the list out as const, and the cast lets the test append to the engine's own
    // list. The returned reference stays good when later calls grow the list, since each record
    // lives in its own heap allocation.
    auto& list = const_cast<std::vector<std::unique_ptr<FtueManager::Ftue>>&>(engine->Ftues());
    list.push_back(std::move(f));
    return *list.back();
  }
  // Name of the first current flow of the playing context, or an empty string when nothing is
  // playing.
  std::string PlayingStep() const {
    const auto* c = engine->flowManager.PlayingContext();
    return c && !c->CurrentFlows().empty() ? c->CurrentFlows().front()->FlowName() : "";
  }
  std::unique_ptr<FtueManager> engine;
  // Not owned. These point at trigger copies inside the engine's records, in the order they were
  // added across all Add calls, and are valid only as long as that engine lives.
  std::vector<Flag*> flags;
  std::vector<std::string> journal;
};

TEST_F(FtueEngine, ChargingPicksTheFirstEligibleRecordAndStopsAtTheFirstFalseTrigger) {
  Flag yes, no;
  no.value = false;
  Add(3, {&yes});        // finished: skipped
  Add(5, {&no, &yes});   // its first trigger fails: the second is never asked
  Add(6, {}, 1);         // no triggers: never charged
  Add(8, {&yes}, 0);     // no steps: never charged
  Add(9, {&yes, &yes});  // eligible
  Add(10, {&yes});       // later in the list
  ASSERT_TRUE(lk::DB::SetIntArray(FtueManager::kFinishedKey, {3, 77}));  // 77 is no record's id
  // The engine was created in SetUp, before the key was written, so it has to read the finished
  // list again to learn about 3.
  engine->ReloadOnSyncToClient();
  engine->TryCharge();
  ASSERT_TRUE(engine->IsCharged());
  EXPECT_EQ(engine->CurrentFtue()->id, 9);
  // Indexes run over all records: 0 belongs to id 3, 1 and 2 to id 5, 3 to id 8, 4 and 5 to id 9,
  // and 6 to id 10. So these two lines look at the failing and the following trigger of id 5.
  EXPECT_EQ(flags[1]->asked, 1);
  EXPECT_EQ(flags[2]->asked, 0);
  // Once charged, nothing is validated again.
  const int before = flags[3]->asked;
  engine->TryCharge();
  EXPECT_EQ(flags[3]->asked, before);
}

TEST_F(FtueEngine, AnUpgradedPlayerGetsOnlyTheTutorialsMarkedToRunForEveryone) {
  Flag yes;
  // Both records have a trigger that says yes and this one comes first in the list, so saveFtue
  // alone decides that 2 is charged.
  Add(1, {&yes}).saveFtue = false;
  Add(2, {&yes}).saveFtue = true;
  lk::LocalUser::Current->CloseFTUE = true;
  engine->TryCharge();
  // The user object is shared. The flag is put back before the first ASSERT, which would leave the
  // function on failure and skip anything after it.
  lk::LocalUser::Current->CloseFTUE = false;
  ASSERT_TRUE(engine->IsCharged());
  EXPECT_EQ(engine->CurrentFtue()->id, 2);
}

TEST_F(FtueEngine, AnEmptyListLogsAndAStartRefusedKeepsTheTutorialCharged) {
  engine->TryCharge();
  EXPECT_TRUE(Error("m_ftue.Count = 0"));
  Flag yes;
  Add(1, {&yes});
  // The same engine charges normally now: the failed attempt on the empty list left nothing behind
  // that blocks a later one.
  engine->TryCharge();
  engine->TryStart();  // the test application never reached the normal flow
  EXPECT_TRUE(Error("App Flow is not normal!"));
  EXPECT_TRUE(engine->IsCharged());
  EXPECT_FALSE(engine->IsRunning());
  EXPECT_TRUE(engine->FinishedIds().empty());
}

TEST_F(FtueEngine, StepsRunOnTheSecondUpdateAndTwoUpdatesAfterEachCompletionSkippingSeparators) {
  Flag yes;
  FtueManager::Ftue& f = Add(7, {&yes}, 3);
  // Replaces the probe made by Add, so "t7s1" can never reach the journal. The separator still
  // occupies index 1.
  f.Behaviours[1] = std::make_unique<lk::FTUESeparator>();
  bool completed = false;
  // Starts the record directly, past TryCharge and TryStart, so neither the triggers nor the
  // application flow matter. The steps still advance through engine->Update() because the run is
  // given the engine's own flow manager.
  f.Start(engine->flowManager, [&] {
    completed = true;
    // The current step is already cleared when the completion callback runs.
    EXPECT_FALSE(f.m_behaviour);
  });
  EXPECT_TRUE(f.m_start);
  engine->Update();
  EXPECT_TRUE(journal.empty());
  engine->Update();
  ASSERT_EQ(journal, std::vector<std::string>{"t7s0"});
  EXPECT_EQ(PlayingStep(), "Ftue7_0");
  // Completing a step does not run the next one from inside the call. The first update after it
  // leaves the journal at one entry, and the second runs index 2, so the separator costs no update
  // of its own.
  static_cast<Probe*>(f.Behaviours[0].get())->goOn();
  engine->Update();
  EXPECT_EQ(journal.size(), 1u);
  engine->Update();
  EXPECT_EQ(journal, (std::vector<std::string>{"t7s0", "t7s2"}));
  EXPECT_EQ(PlayingStep(), "Ftue7_2") << "steps are named by list index";
  static_cast<Probe*>(f.Behaviours[2].get())->goOn();
  // One update is enough after the last step, against two between steps, as no further step has to
  // be started.
  engine->Update();
  EXPECT_TRUE(completed);
  EXPECT_FALSE(f.m_start);
}

TEST_F(FtueEngine, AStartRecordsTheIdBeforeTheFirstStepAndTheEndSendsTheMilestoneEventsOfTutorialFour) {
  Analytics hub;
  // `hub` is declared before the override and is therefore destroyed after it, so the seam does
  // not point at a dead object while the override stands.
  lk::Seam<lk::IShellAnalytics>::Override provided(&hub);
  NormalFlow::Set(lk::App::AppFlow::Normal);
  struct Case {
    int id;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {4,
       {"Trace T0A_F U=uid7", "AF af_tutorial_complete", "App tutorial_complete", "GA FinishFTUE:4",
        "App FinishFTUE_4"}},
      {2, {"GA FinishFTUE:2", "App FinishFTUE_2"}},
  };
  for (const Case& c : cases) {
    hub.events.clear();
    // Without this the second case would find tutorial 4 in the stored list, and its start handler
    // would report recorded=1 instead of 0.
    lk::DB::DeleteKey(FtueManager::kFinishedKey);
    // Destroys the old engine first. Assigning the new one directly would construct it while the
    // old one still existed. The fresh engine also starts without the previous case's record and
    // handlers.
    engine.reset();
    engine = std::make_unique<FtueManager>();
    Flag yes;
    FtueManager::Ftue& f = Add(c.id, {&yes});
    auto* step = static_cast<Probe*>(f.Behaviours[0].get());
    std::vector<std::string> seen;
    // The handlers note the engine's state at the moment of the event, which cannot be seen once
    // TryStart or Update has returned.
    engine->OnFtueStart.Add([&] {
      seen.push_back(std::string("start running=") + (engine->IsRunning() ? "1" : "0") +
                     " recorded=" + std::to_string(lk::DB::GetIntArray(FtueManager::kFinishedKey).size()));
    });
    engine->OnFtueComplete.Add([&] {
      seen.push_back(std::string("complete running=") + (engine->IsRunning() ? "1" : "0") + " charged=" +
                     (engine->IsCharged() ? "1" : "0") + " params=" + std::to_string(engine->DynamicParameterCount()));
    });
    engine->TryCharge();
    engine->TryStart();
    // No update has run yet, so the id is stored before the first step executes. The start event
    // comes earlier still: its handler saw an empty list and an engine not yet running.
    EXPECT_EQ(lk::DB::GetIntArray(FtueManager::kFinishedKey), std::vector<int32_t>{c.id});
    EXPECT_TRUE(engine->IsRunning());
    // A second start during a run is refused with an error. `seen` below holds a single start
    // entry, so the event is not sent again either.
    engine->TryStart();
    EXPECT_TRUE(Error("FTUE is runing!"));
    engine->Update();
    engine->Update();
    ASSERT_TRUE(step->goOn);
    // Leaves a parameter behind on purpose. The completion handler has to report params=0, which
    // shows that parameters are cleared before the event goes out, like the running and charged
    // states.
    engine->SetFtueDynamicParameter(step);
    step->goOn();
    engine->Update();
    EXPECT_EQ(seen, (std::vector<std::string>{"start running=0 recorded=0", "complete running=0 charged=0 params=0"}));
    EXPECT_EQ(hub.events, c.events) << c.id;
    EXPECT_TRUE(engine->IsFinishedFTUE(c.id));
  }
  NormalFlow::Set(lk::App::AppFlow::None);
}

TEST_F(FtueEngine, DelayFrameCountsTheFrameOfItsStartAsTheFirst) {
  for (int frames : {1, 3}) {
    lk::DelayFrame d;
    d.frameCount = frames;
    int done = 0, updates = 0;
    d.Execute([&] { ++done; });
    // The limit of ten keeps a step that never completes from hanging the test. With frameCount 1
    // the first update completes it, with 3 the third.
    while (!done && updates < 10) {
      d.Update();
      ++updates;
    }
    EXPECT_EQ(updates, frames) << frames;
    for (int i = 0; i < 5; ++i) d.Update();  // a finished step keeps receiving updates
    EXPECT_EQ(done, 1);
  }
}

TEST_F(FtueEngine, OutsideARunTheCurrentStepIsTheNullStep) {
  // Callers get a shared do-nothing step instead of a null pointer, which is why the comparison is
  // by address.
  EXPECT_EQ(engine->GetCurrentBehaviour(), &lk::EmptyBehaviour::Empty);
  Flag yes;
  Add(1, {&yes});
  engine->TryCharge();
  EXPECT_EQ(engine->GetCurrentBehaviour(), &lk::EmptyBehaviour::Empty) << "charged is not running";
}

}  // namespace

namespace {

TEST_F(FtueEngine, TheDataDropsOnlyTheTutorialsItCannotReadAndKeepsTheirFields) {
  // Ids 0 and 6 survive. The six dropped are 1 (unknown class), 2 (a number given as text), 3 (a
  // trigger without a class), the second 0 (repeated id), 5 (nothing but a separator) and the bare
  // string. One bad part drops its whole tutorial, and the others still load.
  engine->LoadFromText(R"({"Ftues": [
    {"id": 0, "saveFtue": true, "Triggers": [{"class": "ItemUnlockTrigger", "itemID": 401}],
     "Behaviours": [{"class": "StartFtue"}, {"class": "FTUESeparator", "desc": "x"},
                    {"class": "WaitingMerge", "from": {"x": 6, "y": 7}, "to": {"x": 0, "y": 2}},
                    {"class": "WaitingSelectMergeItem"}]},
    {"id": 1, "Triggers": [{"class": "NoSuchTrigger"}], "Behaviours": [{"class": "StartFtue"}]},
    {"id": 2, "Triggers": [{"class": "CloseTrigger"}], "Behaviours": [{"class": "DelayFrame", "frameCount": "3"}]},
    {"id": 3, "Triggers": [{"itemID": 4}], "Behaviours": [{"class": "EndFtue"}]},
    {"id": 0, "Triggers": [{"class": "CloseTrigger"}], "Behaviours": [{"class": "EndFtue"}]},
    {"id": 5, "Triggers": [{"class": "CloseTrigger"}], "Behaviours": [{"class": "FTUESeparator"}]},
    "not a record",
    {"id": 6, "Triggers": [{"class": "UITrigger", "WindowName": "UIBuild", "Mode": 1}],
     "Behaviours": [{"class": "ShowClickFinger", "forMergeArea": true, "pos": {"x": 2, "y": 3}, "offSet": {"x": 1, "y": 2}}]}
  ]})");
  std::vector<int> ids;
  for (const auto& f : engine->Ftues()) ids.push_back(f->id);
  EXPECT_EQ(ids, (std::vector<int>{0, 6}));
  EXPECT_EQ(errors.size(), 6u) << "one line for each dropped tutorial";
  EXPECT_TRUE(Error("unknown class NoSuchTrigger"));
  EXPECT_TRUE(Error("frameCount is not an integer"));
  EXPECT_TRUE(Error("repeated id 0"));

  const FtueManager::Ftue& first = *engine->Ftues()[0];
  // Of the two records with id 0 the earlier one is kept: the later has no saveFtue and a single
  // step.
  EXPECT_TRUE(first.saveFtue);
  // Index 2, because the separator read from the data keeps its place in the list.
  auto* merge = dynamic_cast<lk::WaitingMerge*>(first.Behaviours[2].get());
  ASSERT_TRUE(merge);
  // The two cells have separate roles: the item may be moved from `from`, while `to` counts as the
  // place to merge and cannot be moved itself.
  EXPECT_TRUE(merge->CanMove({6, 7}));
  EXPECT_FALSE(merge->CanMove({0, 2}));
  EXPECT_TRUE(merge->CanMerge({0, 2}));
  auto* select = dynamic_cast<lk::WaitingSelectMergeItem*>(first.Behaviours[3].get());
  ASSERT_TRUE(select);
  EXPECT_TRUE(select->CanClick({5, 5})) << "(-1, -1) by default: any cell";
  EXPECT_TRUE(select->CanClickId(1203)) << "-1 by default: any item";
  auto* trigger = dynamic_cast<lk::UITrigger*>(engine->Ftues()[1]->Triggers[0].get());
  ASSERT_TRUE(trigger);
  // The data gives the mode as a number, and 1 reads as OnHide.
  EXPECT_EQ(trigger->Mode, lk::UITrigger::TriggerMode::OnHide);
  auto* finger = dynamic_cast<lk::ShowClickFinger*>(engine->Ftues()[1]->Behaviours[0].get());
  ASSERT_TRUE(finger);
  EXPECT_EQ(finger->pos, lk::Position(2, 3));
  EXPECT_EQ(finger->id, -1);
  EXPECT_FLOAT_EQ(finger->offSet.y, 2);
}

TEST_F(FtueEngine, DataThatDoesNotReadGivesAnEmptyListWithAnError) {
  // Nothing at all, a list at the top level, a "Ftues" that is not a list, and text that breaks
  // off in the middle of a record.
  for (const char* text : {"", "[1, 2]", "{\"Ftues\": 3}", "{\"Ftues\": [ {\"id\": "}) {
    // Cleared on each pass, so the error of an earlier text cannot satisfy the check for a later
    // one.
    errors.clear();
    engine->LoadFromText(text);
    EXPECT_TRUE(engine->Ftues().empty()) << text;
    EXPECT_TRUE(Error("tutorial data NewFtueData does not read")) << text;
  }
}

// A second report of the awaited action does nothing; a step with an object to tap that is
// missing degrades to completing on any tap.
TEST_F(FtueEngine, WaitingStepsReportOnceAndAMissingTapTargetCompletesOnAnyTap) {
  // The steps here are plain locals outside the engine's list. The test takes the engine's part by
  // calling Execute itself and then reporting the action.
  lk::WaitingMerge merge;
  int done = 0;
  merge.Execute([&] { ++done; });
  merge.DoMerge();
  merge.DoMerge();
  EXPECT_EQ(done, 1);

  lk::WaitingClick click;
  click.click = lk::WaitingClick::ClickType::ClickObject;
  click.objectPath = "NoSuchRoot/NoSuchButton";
  done = 0;
  click.Execute([&] { ++done; });
  EXPECT_TRUE(Error("NoSuchRoot/NoSuchButton"));
  // The missing target is logged during Execute, but the step still waits for a tap instead of
  // completing by itself.
  EXPECT_EQ(done, 0);
  click.OnTap(engine::Gesture{});
  EXPECT_EQ(done, 1);

  lk::WaitingClickFurniture furniture;
  // {0} stands for the furniture number, so with 19 the path becomes "build_flag19". No such
  // object exists here, which sets `jump`.
  furniture.objectPath = "build_flag{0}";
  furniture.isFirstFtue = false;
  done = 0;
  furniture.Execute([&] { ++done; });
  EXPECT_TRUE(furniture.jump);
  EXPECT_EQ(furniture.m_path, "build_flag19") << "19 for the second tutorial furniture without a variant row";
  furniture.OnTap(engine::Gesture{});
  EXPECT_EQ(done, 1);
}

// A tap target that is there but hidden (an order's OK button once the order was handed in) can
// never be tapped: the step completes on any tap instead of holding the boards and windows.
TEST_F(FtueEngine, AHiddenTapTargetCompletesOnAnyTap) {
  engine::GameObject* root = engine::Scene::Main().Create("HiddenRoot");
  engine::GameObject* button = engine::Scene::Main().Create("HiddenButton", root->transform());
  // Only the button is switched off. It exists under an active root, so this covers an object that
  // is present, as opposed to the missing one in the test before.
  button->SetActive(false);
  lk::WaitingClickTask click;
  click.click = lk::WaitingClick::ClickType::ClickObject;
  click.objectPath = "HiddenRoot/HiddenButton";
  int done = 0;
  click.Execute([&] { ++done; });
  EXPECT_TRUE(Error("HiddenRoot/HiddenButton"));
  EXPECT_EQ(button->GetComponent<lk::FtueObjectTag>(), nullptr) << "nothing is marked";
  EXPECT_EQ(done, 0);
  click.OnTap(engine::Gesture{});
  EXPECT_EQ(done, 1);

  // The furniture's slot likewise.
  engine::GameObject* slot = engine::Scene::Main().Create("build_flag19", root->transform());
  slot->SetActive(false);
  lk::WaitingClickFurniture furniture;
  // Resolves to "HiddenRoot/build_flag19", the slot created above. With any other number the step
  // would fall back because the object is missing, and the hidden case would go untested.
  furniture.objectPath = "HiddenRoot/build_flag{0}";
  furniture.isFirstFtue = false;
  done = 0;
  furniture.Execute([&] { ++done; });
  EXPECT_TRUE(furniture.jump);
  furniture.OnTap(engine::Gesture{});
  EXPECT_EQ(done, 1);
  // The main scene is shared, and the button and the slot both hang from this root.
  engine::Scene::Main().Destroy(root);
}

TEST_F(FtueEngine, UpdateMaskFurnitureWrapsEachPathAroundThePreviousResult) {
  lk::UpdateMaskFurniture one;
  one.uiItemPahtList = {"Room/build_flag{0}"};
  one.isFirstFtue = true;
  EXPECT_EQ(one.ResolvedPath(), "Room/build_flag7");
  lk::UpdateMaskFurniture two;
  // The first entry takes the number and gives "flag19". That result then fills {0} of the second
  // entry, giving "UIBuild/flag19/Icon". isFirstFtue is left at its default here, which selects 19
  // rather than 7.
  two.uiItemPahtList = {"flag{0}", "UIBuild/{0}/Icon"};
  EXPECT_EQ(two.ResolvedPath(), "UIBuild/flag19/Icon");
}

TEST_F(FtueEngine, AHintWhoseHandOrAnimationIsMissingEndsAtOnceAndOnlyOnce) {
  lk::FingerManager fingers;
  int drag = 0, tap = 0;
  fingers.HideAllFinger();  // nothing played: nothing called
  fingers.PlayFingerDrag({0, 0, 0}, {1, 1, 0}, [&] { ++drag; });
  fingers.PlayClickFinger({0, 0, 0}, [&] { ++tap; });
  EXPECT_EQ(drag, 1);
  EXPECT_EQ(tap, 1);
  // Both callbacks have already been called, so hiding must not call them again. A second call
  // would complete a step twice.
  fingers.HideAllFinger();
  EXPECT_EQ(drag, 1);
  EXPECT_EQ(tap, 1);
  EXPECT_TRUE(Error("hint hand FingerDrag"));
}

}  // namespace

TEST_F(FtueEngine, ThePinataStepPopsTheIntroductionAndGoesOnAtOnce) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_spcontainer/UIPinataInfo.prefab");
  nlohmann::json info = nlohmann::json::parse(in);
  // Swaps the window's animation component for the fake one in place, through the reference. The
  // right side is built in full before the assignment, so layerType is still read from the old
  // component.
  for (auto& c : info["components"])
    if (c["type"] == "UIWindowAnimation") c = {{"type", "FakeWindowAnimation"}, {"layerType", c.value("layerType", 0)}};
  // Has to come before Execute, since the step pops the window in that same call.
  AddTemplateJson("UIPinataInfo", info);
  lk::PopSpContainerInfo step;
  int done = 0;
  step.Execute([&] { ++done; });
  EXPECT_EQ(done, 1);
  // Checked without any update in between: the window is already the current popup when Execute
  // returns.
  ASSERT_NE(mgr->CurrentPop, nullptr);
  EXPECT_EQ(mgr->CurrentPop->GetUIName(), "UIPinataInfo");
}

namespace {

// The economy as the tutorial's steps and triggers see it, writing what they ask.
struct RecordingEconomy : lk::ITutorialEconomy {
  std::vector<std::string> calls;
  bool freeEnergy = false;
  bool DailyFreeEnergyOffered() override { return freeEnergy; }
  void ShopViewToTop() override { calls.push_back("ShopViewToTop"); }
  void ShowBoosterInfoTutorial() override { calls.push_back("ShowBoosterInfoTutorial"); }
  void GiveFreeHeartChance() override { calls.push_back("GiveFreeHeartChance"); }
};

}  // namespace

TEST_F(FtueEngine, TheShopBoosterAndEnergyStepsActThroughTheEconomyAndGoOnAtOnce) {
  struct Case {
    std::unique_ptr<FtueManager::IFtueBehaviour> step;
    const char* call;
  };
  // A plain array, because a vector's initializer list would have to copy the cases and unique_ptr
  // cannot be copied.
  Case cases[] = {{std::make_unique<lk::OpenShopView>(), "ShopViewToTop"},
                  {std::make_unique<lk::PopBoosterInfo>(), "ShowBoosterInfoTutorial"},
                  {std::make_unique<lk::FirstNoHeart>(), "GiveFreeHeartChance"}};
  for (Case& c : cases) {
    // Without the economy the step still goes on, once.
    int done = 0;
    // No economy is provided at this point, so the step has nothing to act on and must still
    // complete, or the tutorial would stop there.
    c.step->Execute([&] { ++done; });
    EXPECT_EQ(done, 1) << c.call;
    // A new recorder for each case, so `calls` holds this step's call alone. The same step object
    // is executed a second time, which brings `done` to 2.
    RecordingEconomy economy;
    lk::Seam<lk::ITutorialEconomy>::Override provided(&economy);
    c.step->Execute([&] { ++done; });
    EXPECT_EQ(done, 2) << c.call;
    EXPECT_EQ(economy.calls, std::vector<std::string>{c.call});
  }
  // Covers the runs without an economy too: its absence is passed over without an error line.
  EXPECT_TRUE(errors.empty());
}

TEST_F(FtueEngine, TheItemTutorialStepPopsTheWindowForItsItemAndGoesOnAtOnce) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_tutorial/UITutorial.prefab");
  nlohmann::json window = nlohmann::json::parse(in);
  for (auto& c : window["components"])
    if (c["type"] == "UIWindowAnimation") c = {{"type", "FakeWindowAnimation"}, {"layerType", c.value("layerType", 0)}};
  AddTemplateJson("UITutorial", window);
  lk::PopTutorial step;
  // Set before Execute, which hands it on to the window: OpenTreasure on the step shows up as
  // kTreasure on the popup.
  step.type = lk::PopTutorial::TutorialType::OpenTreasure;
  int done = 0;
  step.Execute([&] { ++done; });
  EXPECT_EQ(done, 1);
  ASSERT_NE(mgr->CurrentPop, nullptr);
  EXPECT_EQ(mgr->CurrentPop->GetUIName(), "UITutorial");
  EXPECT_EQ(static_cast<lk::UITutorial*>(mgr->CurrentPop)->Type(), lk::UITutorial::kTreasure);
}
