/*
 * Plays agiles on scene objects frame by frame and checks state, callbacks, triggers and final
 * positions. Play looks the agile up by name, queues its records and runs them one after another;
 * an object counts as playing until its last record that can end has ended. Callbacks, triggers
 * and options such as ResetOriginal are set before Play in the same chain of calls. The set of
 * playing objects is static, which is how StopAll reaches them. Several tests end a play early, by
 * Stop, by deactivating the object or by a second Play, because each leaves the object in a
 * different pose.
 */
#include "engine/component_registry.h"
#include "engine/legacy_animation.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"

#include "agile_test_support.h"

namespace lk::test {
namespace {

using engine::Vector3;
using State = UIAgileObject::AnimState;

// Loads one common set of agiles for the tests. Most use position moves, which add to where the
// object stands, so the end position tells which records ran.
class AgileObjectTest : public AgileFixture {
 protected:
  void SetUp() override {
    AgileFixture::SetUp();
    tables["TweenerPos"] = Values(R"(
      {"id": "move", "duration": 1, "to": {"x": 100, "y": 0, "z": 0}},
      {"id": "move2", "duration": 0.5, "to": {"x": 0, "y": 50, "z": 0}},
      {"id": "move3", "duration": 0.5, "to": {"x": 10, "y": 10, "z": 0}},
      {"id": "spin", "duration": 1, "type": 1, "to": {"x": 5, "y": 0, "z": 0}})");
    tables["TweenerScale"] = Values(R"(
      {"id": "grow", "duration": 1, "scaleType": 0, "from": {"x": 1, "y": 1, "z": 1}, "to": {"x": 2, "y": 2, "z": 1}},
      {"id": "fadegrow", "duration": 1, "scaleType": 0, "from": {"x": 1, "y": 1, "z": 1}, "to": {"x": 2, "y": 2, "z": 1}})");
    // "fadegrow" exists here and in the scale table, so one record can drive both channels;
    // "pulse" has type 1 and loops.
    tables["TweenerAlpha"] = Values(R"(
      {"id": "fade", "duration": 1, "from": 1, "to": 0},
      {"id": "fadegrow", "duration": 1, "from": 1, "to": 0},
      {"id": "pulse", "duration": 1, "type": 1, "from": 0, "to": 1})");
    // In "Chain" the trigger objects and trigger agiles belong together by index: "Missing" with
    // the first "Move", "Other" with the second. "Dup" names the same tweener twice.
    tables["Agile"] = Values(R"(
      {"Name": "Move", "Id": "move-id", "datas": [{"name": "move", "usePos": true}]},
      {"Name": "Three", "Id": "three", "datas": [{"name": "move", "usePos": true}, {"name": "move2", "usePos": true},
                                                 {"name": "move3", "usePos": true}]},
      {"Name": "Two", "Id": "two-id", "datas": [{"name": "move2", "usePos": true}, {"name": "move3", "usePos": true}]},
      {"Name": "Dup", "Id": "dup", "datas": [{"name": "move", "usePos": true}, {"name": "move", "usePos": true}]},
      {"Name": "Loop", "Id": "loop", "datas": [{"name": "spin", "usePos": true}]},
      {"Name": "Pulse", "Id": "pulse", "datas": [{"name": "pulse", "useAlpha": true}]},
      {"Name": "Empty", "Id": "empty", "datas": []},
      {"Name": "Grow", "Id": "grow", "datas": [{"name": "grow", "useScale": true}]},
      {"Name": "FadeGrow", "Id": "fg", "datas": [{"name": "fadegrow", "useAlpha": true, "useScale": true}]},
      {"Name": "FadeThenGrow", "Id": "ftg", "datas": [{"name": "fade", "useAlpha": true}, {"name": "grow", "useScale": true}]},
      {"Name": "Clip", "Id": "clip", "datas": [{"name": "move", "usePos": true, "clipName": "wiggle"}]},
      {"Name": "Chain", "Id": "chain", "datas": [{"name": "move2", "usePos": true,
        "endTriggerObj": ["Missing", "Other"], "endTrigger": ["Move", "Move"], "endTriggerCount": 2}]})");
    Load();
  }

  UIAgileObject* obj_ = nullptr;
  // Created on first use and then reused, so tests that make their own objects do not get this one
  // as well.
  UIAgileObject* Obj() {
    if (!obj_) obj_ = MakeAgileObject("Obj");
    return obj_;
  }
};

TEST_F(AgileObjectTest, BlankUnknownAndEmptyAgilesPlayNothing) {
  struct Case {
    const char* name;
    const char* log;  // nullptr: nothing logged
  } cases[] = {
      {"", nullptr},
      {"   ", nullptr},
      {"Nope", "提示: 物件<color=green> Obj </color>的Nope is null!"},
      {"Empty", "提示: 物件<color=green> Obj </color>的Empty has no datas!"},
  };
  for (const auto& c : cases) {
    // Each case must be judged by its own lines, so the log is emptied before the call.
    logs.clear();
    Obj()->Play(c.name);
    EXPECT_EQ(Obj()->State, State::None) << c.name;
    // A play that finds nothing must not enter the playing set, or whoever waits for the count to
    // reach 0 would wait forever.
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0) << c.name;
    if (c.log) {
      EXPECT_TRUE(Logged(c.log)) << c.name;
      EXPECT_TRUE(Logged("<UIAgileObject>")) << c.name;
    } else {
      EXPECT_TRUE(logs.empty()) << c.name;
    }
  }
}

TEST_F(AgileObjectTest, PlayWhilePlayingIsIgnoredUnlessRepeatIsEnabled) {
  int finished = 0;
  Obj()->OnAllComplete([&] { ++finished; }).Play("Move");
  EXPECT_EQ(Obj()->State, State::Playing);
  EXPECT_TRUE(UIAgileObject::IsInPlayingSet(Obj()));
  Run(0.5f);
  Obj()->Play("Two");
  // The second Play is dropped, not queued: the name stays "Move" and the finish callback has not
  // run.
  EXPECT_EQ(Obj()->m_agileName, "Move");
  EXPECT_EQ(finished, 0);

  // With repeat the running tweens complete first (the object reaches the end of the move).
  Obj()->EnableRepeat().Play("Two");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Obj()->m_agileName, "Two");
  EXPECT_EQ(Obj()->State, State::Playing);
  // The first move was cut at 0.5 s and still counts in full. "Two" starts with a move in y, so x
  // stays at 100.
  EXPECT_NEAR(Obj()->transform()->localPosition().x, 100, 1e-3f);
}

TEST_F(AgileObjectTest, RecordsPlayInTurnWithTheirOrdinals) {
  std::vector<int> codes;
  int finished = 0;
  Obj()->OnAllComplete([&] { ++finished; }).Play("Three");
  // The three records take 1 + 0.5 + 0.5 = 2 s; 200 frames are about 3.3 s, so a play that never
  // ends fails the test and does not hang it.
  for (int i = 0; i < 200 && finished == 0; ++i) {
    // An ordinal is noted when it differs from the last one, which reduces many frames to the
    // order of the records.
    if (codes.empty() || codes.back() != Obj()->m_agileSubCode) codes.push_back(Obj()->m_agileSubCode);
    Run(1.0f / 60);
  }
  // The loop stops when the callback has run, so the ordinal after the end, 0, is added by hand.
  codes.push_back(Obj()->m_agileSubCode);
  EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Obj()->State, State::Played);
  EXPECT_FALSE(UIAgileObject::IsInPlayingSet(Obj()));
  // The moves add up: x = 100 + 0 + 10 and y = 0 + 50 + 10.
  EXPECT_NEAR(Obj()->transform()->localPosition().x, 110, 1e-3f);
  EXPECT_NEAR(Obj()->transform()->localPosition().y, 60, 1e-3f);
}

TEST_F(AgileObjectTest, TweenCallbackReportsEveryCompletedTween) {
  std::vector<std::tuple<int, int, UITweenType>> seen;
  Obj()->OnTweenComplete([&](int sub, int played, UITweenType t) { seen.emplace_back(sub, played, t); }).Play("Two");
  Run(1.2f);
  ASSERT_EQ(seen.size(), 2u);
  // The first number is the record's ordinal, the second how many tweens of that record have
  // completed. It is 1 both times, so the count starts again with each record.
  EXPECT_EQ(seen[0], std::make_tuple(1, 1, UITweenType::Pos));
  EXPECT_EQ(seen[1], std::make_tuple(2, 1, UITweenType::Pos));
  EXPECT_FALSE(Obj()->m_tweenCallback);  // forgotten when the agile ends
}

TEST_F(AgileObjectTest, ARecordNamedLikeThePlayingOneIsDropped) {
  std::vector<int> subs;
  Obj()->Play("Dup");
  // The second record has the name of the one being played and is left out of the queue.
  EXPECT_TRUE(Obj()->m_playSequence.empty());
  Run(1.2f);
  EXPECT_EQ(Obj()->m_agileSubCode, 0);
  EXPECT_EQ(Obj()->State, State::Played);
  // One move of 100; had both records run, x would be 200.
  EXPECT_NEAR(Obj()->transform()->localPosition().x, 100, 1e-3f);
}

TEST_F(AgileObjectTest, OnlyLoopingTweensGiveLoopingAndFinishAtOnce) {
  int finished = 0;
  Obj()->OnAllComplete([&] { ++finished; }).Play("Loop");
  // A looping tween has no end to wait for. The finish callback therefore runs during Play, and
  // the object does not enter the playing set although its tween goes on.
  EXPECT_EQ(Obj()->State, State::Looping);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(UIAgileObject::IsInPlayingSet(Obj()));
  Run(3);
  EXPECT_TRUE(Obj()->m_tweenPos.IsActive());

  // A play while looping starts at once; the looping tween is killed without completing.
  engine::Tween looping = Obj()->m_tweenPos;
  // The handle was copied beforehand because this Play replaces m_tweenPos, and the old tween
  // could not be checked afterwards.
  Obj()->Play("Move");
  EXPECT_EQ(Obj()->State, State::Playing);
  EXPECT_FALSE(looping.IsActive());
  EXPECT_EQ(Obj()->m_agileName, "Move");
}

TEST_F(AgileObjectTest, ChangingTheQueueFromASubItemCallbackThrows) {
  // The callback runs while the object is moving on to its next record; a Play from there would
  // change the queue under it, so it throws.
  Obj()->OnSubItemComplete([&](int) { Obj()->Play("Two"); }).Play("Move");
  try {
    Run(1.2f);
    FAIL() << "expected the queue error";
  } catch (const std::runtime_error& e) {
    // The message carries the Id of the refused agile, "two-id", and not its Name "Two".
    EXPECT_EQ(std::string(e.what()), "AgileObject Error! two-id 不能在回调中改变动画播放序列!");
  }
}

TEST_F(AgileObjectTest, TriggersNeedAnOpenGroup) {
  engine::GameObject* other = engine::Scene::Main().Create("Other");
  try {
    Obj()->SetTrigger("Move", other, false);
    // Reached when SetTrigger did not throw; without it the test would pass silently.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "调用SetTrigger前,必须调用OpenStartTrigger() 或者 OpenEndTrigger()");
  }
  EXPECT_THROW(Obj()->SetTrigger(UIAgileObject::TriggerItem("Move", other, false)), std::runtime_error);
  // Opening a group first makes the same call valid, and the trigger goes into the group just
  // opened.
  Obj()->OpenEndTrigger().SetTrigger("Move", other, false);
  EXPECT_EQ(Obj()->m_endTriggers->size(), 1u);
  EXPECT_EQ(Obj()->m_endTriggers->front()->size(), 1u);
}

TEST_F(AgileObjectTest, StaticTriggersLogMissingObjectsAndRunTheRest) {
  engine::GameObject* other = engine::Scene::Main().Create("Other");
  std::vector<std::string> triggered;
  Obj()->OnTriggerComplete([&](const std::string& a) { triggered.push_back(a); }).Play("Chain");
  // "Chain" lasts 0.5 s, so its end triggers have fired by now.
  Run(0.6f);
  EXPECT_TRUE(Logged("<color=green>Chain</color> could no found trigger object:<color=red>Missing</color>"));
  auto* target = other->GetComponent<UIAgileObject>();
  ASSERT_NE(target, nullptr);  // added on demand
  EXPECT_EQ(target->State, State::Playing);
  EXPECT_EQ(target->m_agileName, "Move");
  // A triggered agile is played with the reset option, which is why its object is back at 0 at the
  // end and not at 100.
  EXPECT_TRUE(target->m_resetOriginal);
  Run(1.1f);
  // One entry, since the trigger with the missing object never played anything that could
  // complete.
  EXPECT_EQ(triggered, (std::vector<std::string>{"Move"}));
  // The triggered object was reset to where it started.
  EXPECT_NEAR(other->transform()->localPosition().x, 0, 1e-3f);
}

TEST_F(AgileObjectTest, InactiveTriggerTargetsAreSkipped) {
  engine::GameObject* other = engine::Scene::Main().Create("Other");
  other->SetActive(false);
  Obj()->Play("Chain");
  Run(0.6f);
  auto* target = other->GetComponent<UIAgileObject>();
  // An inactive target is passed over before the component is added, so the object is left as it
  // was.
  EXPECT_EQ(target, nullptr);
  // The one line is for "Missing"; the inactive object is found and skipped without a message.
  EXPECT_EQ(CountLogged("could no found"), 1);
}

TEST_F(AgileObjectTest, MainTriggerTakesOverTheRemainingGroups) {
  engine::GameObject* b = engine::Scene::Main().Create("B");
  engine::GameObject* c = engine::Scene::Main().Create("C");
  // The last argument marks this trigger as the main one: the groups still waiting go to B's agile
  // instead of being run by this object.
  Obj()->OpenStartTrigger().SetTrigger("Move", b, true);
  Obj()->OpenStartTrigger().SetTrigger("Two", c, false);
  Obj()->Play("Move");
  auto* bo = b->GetComponent<UIAgileObject>();
  auto* co = c->GetComponent<UIAgileObject>();
  ASSERT_NE(bo, nullptr);
  ASSERT_NE(co, nullptr);
  EXPECT_EQ(bo->m_agileName, "Move");
  EXPECT_EQ(co->m_agileName, "Two");  // the next group ran when B's agile started
  // Both objects hold the same list, not copies, so a group taken out by one is gone for the other
  // and cannot run twice.
  EXPECT_EQ(bo->m_startTriggers, Obj()->m_startTriggers);
  EXPECT_TRUE(Obj()->m_startTriggers->empty());
}

TEST_F(AgileObjectTest, MissingClipIsLoggedAndTheRecordStillPlays) {
  Obj()->Play("Clip");
  EXPECT_TRUE(Logged("找不 Animation 动画文件:wiggle"));
  // No clip source knows "wiggle", so the clip is left out while the record's move starts as
  // usual.
  EXPECT_EQ(Obj()->State, State::Playing);
  Run(1.1f);
  EXPECT_EQ(Obj()->State, State::Played);
}

TEST_F(AgileObjectTest, ClipFromTheBundlesPlaysWhenTheTweenStarts) {
  std::string error;
  auto clip = engine::AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "wiggle", "length": 1,
        "curves": [{"path": "", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 90]]}]})"),
                                              error);
  ASSERT_NE(clip, nullptr) << error;
  std::vector<std::string> asked;
  // The names asked for are recorded, to show that the clip is requested once and during Play. The
  // lambda refers to locals of this test.
  BundleAssets::SetSource({}, {}, [&](const std::string& n) -> engine::AnimationClipPtr {
    asked.push_back(n);
    return clip;
  });
  Obj()->SetTimeScale(2).Play("Clip");
  EXPECT_EQ(asked, (std::vector<std::string>{"wiggle"}));
  auto* anim = Obj()->gameObject()->GetComponent<engine::LegacyAnimation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_NE(anim->GetClip("wiggle"), nullptr);
  EXPECT_FALSE(anim->enabled);  // until the tween starts
  Run(1.0f / 60);
  EXPECT_TRUE(anim->enabled);
  EXPECT_TRUE(anim->IsPlaying("wiggle"));
  // The time scale stretches the play: 2 makes the 1 s move last 2 s, and the clip must run at 1 /
  // 2 = 0.5 to keep step with it.
  EXPECT_FLOAT_EQ(anim->GetState("wiggle")->speed, 0.5f);
  Run(2.1f);
  EXPECT_FALSE(anim->enabled);  // stopped and disabled at the end of the agile
}

TEST_F(AgileObjectTest, SoundsPlayAtOnceForEveryStartedChannel) {
  tables.clear();
  // The fixture has already loaded its tables, and a database is read once, so it is dropped
  // before the new tables are filled in and loaded.
  AgileDBRuntime::ResetForTests();
  tables["TweenerPos"] = Values(R"({"id": "boom", "duration": 0.5, "dely": 0.2, "sound": "sfx_boom",
      "to": {"x": 1, "y": 0, "z": 0}})");
  // No tween is built for this scale entry, so its sound must stay silent although the record asks
  // for the channel.
  tables["TweenerScale"] = Values(R"({"id": "boom", "duration": 0.5, "scaleType": 4, "sound": "sfx_never"})");
  tables["Agile"] =
      Values(R"({"Name": "Boom", "Id": "boom", "datas": [{"name": "boom", "usePos": true, "useScale": true}]})");
  Load();
  std::vector<std::string> sounds;
  // The recorder has to be in place before Play, since the sound is requested inside that call.
  GameAudioManager::Init(std::make_unique<RecordingAudio>(&sounds));
  Obj()->Play("Boom");
  // At once, not after the delay; a channel that builds no tween plays no sound.
  EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_boom"}));
  // The position tween alone is counted; the scale channel added nothing.
  EXPECT_EQ(Obj()->PlayingAnimCount(), 1);
}

TEST_F(AgileObjectTest, FixOriginalStartsEveryRecordFromTheFirstSavedValues) {
  for (bool fix : {true, false}) {
    UIAgileObject* o = MakeAgileObject(fix ? "Fixed" : "Free");
    // With the flag on, each play starts at the values saved by the first one, so the second move
    // runs from 0 to 100 again. With it off, the move starts where the last one ended and reaches
    // 200.
    o->fixOriginal = fix;
    o->Play("Move");
    Run(1.1f);
    EXPECT_NEAR(o->transform()->localPosition().x, 100, 1e-3f);
    o->Play("Move");
    // A tiny step is enough to put the object at its start value; the move covers about 0.1 in
    // that time, well inside the tolerance of 0.5.
    Run(0.001f);
    EXPECT_NEAR(o->transform()->localPosition().x, fix ? 0 : 100, 0.5f) << fix;
    Run(1.1f);
    EXPECT_NEAR(o->transform()->localPosition().x, fix ? 100 : 200, 1e-3f) << fix;
  }
}

TEST_F(AgileObjectTest, ResetOriginalPutsScaleBackAndAlphaOnlyAfterAnAlphaTween) {
  // Lists which alpha the image must have at the end, starting from 0.8.
  struct Case {
    const char* agile;
    float alphaAfter;
  } cases[] = {
      {"Grow", 0.8f},          // no alpha record: the image's own alpha is untouched
      {"FadeGrow", 0.8f},      // alpha ran in the last record: restored
      {"FadeThenGrow", 0.0f},  // the last record did not touch alpha: it stays where the fade left it
  };
  for (const auto& c : cases) {
    UIAgileObject* o = MakeAgileObject(c.agile);
    auto* img = o->gameObject()->AddComponent<engine::Image>();
    // Set before Play, because this is the value that a reset has to bring back.
    img->color.a = 0.8f;
    o->ResetOriginal().Play(c.agile);
    // Long enough for the longest case, "FadeThenGrow", with 1 s for each of its two records.
    Run(2.2f);
    EXPECT_EQ(o->State, State::Played) << c.agile;
    EXPECT_EQ(o->transform()->localScale(), Vector3(1, 1, 1)) << c.agile;
    EXPECT_NEAR(img->color.a, c.alphaAfter, 1e-4f) << c.agile;
    // The option holds for one play and has to be asked for again.
    EXPECT_FALSE(o->m_resetOriginal);
  }
}

TEST_F(AgileObjectTest, DisablingMidPlayCompletesTheTweens) {
  int finished = 0;
  Obj()->OnAllComplete([&] { ++finished; }).Play("Move");
  Run(0.3f);
  // No frame runs after this line: the completion happens inside SetActive, so the callback and
  // the end position are there as soon as it returns.
  Obj()->gameObject()->SetActive(false);
  EXPECT_EQ(finished, 1);
  // Although its tweens completed, the state is Stoped and not Played, which tells an interrupted
  // play from one that ran out.
  EXPECT_EQ(Obj()->State, State::Stoped);
  EXPECT_FALSE(UIAgileObject::IsInPlayingSet(Obj()));
  EXPECT_NEAR(Obj()->transform()->localPosition().x, 100, 1e-3f);
  EXPECT_FALSE(Obj()->m_tweenPos.IsActive());
}

TEST_F(AgileObjectTest, DisablingMidPlayWithResetOriginalEndsAtTheOriginals) {
  int finished = 0;
  Obj()->ResetOriginal().OnAllComplete([&] { ++finished; }).Play("Move");
  Run(0.3f);
  // Makes sure the object has left its start; otherwise the check for x = 0 below would prove
  // nothing.
  ASSERT_GT(Obj()->transform()->localPosition().x, 1);
  Obj()->gameObject()->SetActive(false);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Obj()->State, State::Stoped);
  // The reset has to come after the completion, because completing the tween moves the object to x
  // = 100.
  EXPECT_NEAR(Obj()->transform()->localPosition().x, 0, 1e-3f) << "not the animation's end pose";
  EXPECT_FALSE(Obj()->m_resetOriginal);
  EXPECT_FALSE(Obj()->m_tweenPos.IsActive());
}

TEST_F(AgileObjectTest, StopWithoutCompletingLeavesTheObjectWhereItIs) {
  int finished = 0;
  Obj()->OnAllComplete([&] { ++finished; }).Play("Move");
  Run(0.5f);
  // The position is kept to compare after another second, in which a tween still alive would have
  // moved the object on.
  float x = Obj()->transform()->localPosition().x;
  Obj()->Stop(false);
  EXPECT_EQ(Obj()->State, State::Stoped);
  // Stop(false) drops the play without the finish callback, so code waiting for that callback must
  // not rely on this way of stopping.
  EXPECT_EQ(finished, 0);
  Run(1);
  EXPECT_FLOAT_EQ(Obj()->transform()->localPosition().x, x);
  Obj()->Stop(true);  // already stopped: nothing
  EXPECT_EQ(finished, 0);
}

TEST_F(AgileObjectTest, StopAllCompletesEveryPlayingObject) {
  UIAgileObject* a = MakeAgileObject("A");
  UIAgileObject* b = MakeAgileObject("B");
  int finished = 0;
  a->OnAllComplete([&] { ++finished; }).Play("Three");
  b->OnAllComplete([&] { ++finished; }).Play("Move");
  EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 2);
  // "Three" is still in its first record here. Completing it starts the next, so stopping has to
  // go on until the queue is empty.
  UIAgileObject::StopAll();
  EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(a->State, State::Stoped);
  // All three moves are in the sum, 100 + 0 + 10; stopping at the first record would give 100.
  EXPECT_NEAR(a->transform()->localPosition().x, 110, 1e-3f);  // every queued record ran to its end
}

TEST_F(AgileObjectTest, TemplatesNameTheComponentWithItsFields) {
  // The registration comes first, as the reader looked up next exists only for registered types.
  UIAgileObject::RegisterComponent();
  const auto* read = engine::ComponentRegistry::Get().Reader("UIAgileObject");
  ASSERT_NE(read, nullptr);
  engine::PrefabContext ctx;
  // comp owns the new component and o is a plain pointer into it, so comp has to outlive the
  // checks.
  auto comp = (*read)(nlohmann::json{{"type", "UIAgileObject"}, {"fixOriginal", true}, {"id", "UIShop"}}, ctx);
  auto* o = dynamic_cast<UIAgileObject*>(comp.get());
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->fixOriginal);
  EXPECT_EQ(o->id, "UIShop");
  auto copy = o->Clone();
  // The copy must carry the fields read from the template, since objects made from a template
  // would otherwise lose their id.
  EXPECT_EQ(static_cast<UIAgileObject*>(copy.get())->id, "UIShop");
}

}  // namespace
}  // namespace lk::test
