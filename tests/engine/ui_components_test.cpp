/*
 * Exercises UI and scene components on objects built in code: rich text, layout groups, clip
 * playback, particles, toggles, text input and scrolling. Time moves only when a test ticks
 * AnimationSystem or updates Input, so each state can be checked at a chosen moment. Both are
 * shared by the whole process: the fixture resets the animation system around each test, and the
 * test that scripts input resets Input itself. Where a component acts on being enabled, its object
 * is set up inactive and then switched on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/legacy_animation.h"
#include "engine/particle.h"
#include "engine/scene_animation.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_input_field.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"

using namespace engine;

namespace {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimationSystem::Reset();
    Screen::Reset();
  }
  void TearDown() override {
    scene.Clear();
    // Done again once the objects are gone, so that nothing from this test stays in the shared
    // system for the next.
    AnimationSystem::Reset();
  }
  GameObject* RectObj(const char* name, GameObject* parent, Vector2 size) {
    GameObject* g = scene.Create(name, parent ? parent->transform() : nullptr);
    // Only the size is set. Anchors and pivot keep the RectData defaults, and the positions worked
    // out in the layout tests rely on that centred pivot.
    RectData r;
    r.sizeDelta = size;
    g->transform()->SetRect(r);
    return g;
  }
  Scene scene;
};

TEST_F(UiTest, RichTextColourTags) {
  struct Case {
    const char* in;
    const char* plain;
    size_t runs;
  };
  // A run is a stretch of one colour. Closing a nested colour goes back to the outer one in a new
  // run, so x, y and z make three. Bold and size tags vanish without splitting a run. Unknown tags
  // and bad colours stay as visible text, though the closing tag after a bad colour is still
  // removed.
  const Case cases[] = {
      {"plain", "plain", 1},
      {"a<color=green>b</color>c", "abc", 3},
      {"<color=#FF0000>x<color=#0000FFFF>y</color>z</color>", "xyz", 3},
      {"<b>bold</b> <size=40>big</size>", "bold big", 1},
      {"1 < 2 and <unknown>", "1 < 2 and <unknown>", 1},
      {"<color=#GG0000>bad</color>", "<color=#GG0000>bad", 1},
      {"open <", "open <", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    std::string plain;
    std::vector<TextRun> runs;
    ParseRichText(c.in, Color(1, 1, 1, 0.5f), plain, runs);
    EXPECT_EQ(plain, c.plain) << c.in;
    EXPECT_EQ(runs.size(), c.runs) << c.in;
    uint32_t covered = 0;
    for (auto& r : runs) {
      // The runs must follow one another without gaps or overlaps and together cover the plain
      // text.
      EXPECT_EQ(r.begin, covered);
      covered += r.length;
    }
    EXPECT_EQ(covered, plain.size()) << c.in;
  }
  std::string plain;
  std::vector<TextRun> runs;
  ParseRichText("<color=#FF0000>x<color=green>y</color>z</color>", Color(1, 1, 1, 0.5f), plain, runs);
  EXPECT_EQ(runs[0].color, Color(1, 0, 0, 0.5f)) << "base alpha is carried into tag colours";
  // Named green is half intensity, (0, 0.5, 0), and it also takes the base alpha.
  EXPECT_EQ(runs[1].color, Color(0, 0.5f, 0, 0.5f));
  EXPECT_EQ(runs[2].color, Color(1, 0, 0, 0.5f));
}

TEST_F(UiTest, TextReparsesOnlyAfterChanges) {
  GameObject* g = RectObj("T", nullptr, {100, 40});
  auto* t = g->AddComponent<Text>();
  t->SetText("<color=red>7</color>/9");
  const std::string* p1 = &t->plainText();
  EXPECT_EQ(*p1, "7/9");
  // The colour is assigned directly after the runs were read, so the next read has to notice the
  // change. The last run, "/9", lies outside the tag and therefore shows the base colour.
  t->color = {0, 0, 0, 1};
  EXPECT_EQ(t->runs().back().color, Color(0, 0, 0, 1));
  t->richText = false;
  EXPECT_EQ(t->plainText(), "<color=red>7</color>/9");
}

TEST_F(UiTest, VerticalLayoutWithFitterStacksChildrenFromTheTop) {
  GameObject* content = RectObj("Content", nullptr, {300, 0});
  auto* v = content->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom. Left and right reduce the 300 width to the 280 expected
  // for the children; top and bottom enter the height sum.
  v->padding = {10, 10, 20, 5};
  v->spacing = 8;
  v->childControlWidth = true;
  v->childForceExpandWidth = true;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  GameObject* a = RectObj("a", content, {50, 100});
  GameObject* b = RectObj("b", content, {50, 60});
  // The preferred height has no effect until the group controls heights, which is switched on near
  // the end of the test.
  b->AddComponent<LayoutElement>()->preferredHeight = 40;
  GameObject* off = RectObj("off", content, {50, 500});
  // The inactive child and the ignored one are 500 high each, so counting either would clearly
  // spoil the total.
  off->SetActive(false);
  GameObject* ignored = RectObj("ignored", content, {50, 500});
  ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
  LayoutRebuilder::ForceRebuildLayoutImmediate(content->transform());
  // 20 + 100 + 8 + 60 (b keeps its height: height is not controlled) + 5.
  EXPECT_FLOAT_EQ(content->transform()->rectSize().y, 193);
  EXPECT_FLOAT_EQ(a->transform()->rectSize().x, 280) << "width controlled and expanded";
  Rect ra = a->transform()->GetLocalRect();
  Vector3 pa = a->transform()->localPosition(), pb = b->transform()->localPosition();
  // Content pivot is centred: its top edge is at +96.5.
  EXPECT_FLOAT_EQ(pa.y + ra.y + ra.height, 96.5f - 20);
  // b is 60 high with its pivot in the middle, so adding 30 gives its top edge, which sits below
  // the top padding, a and one spacing.
  EXPECT_FLOAT_EQ(pb.y + 30, 96.5f - 20 - 100 - 8);
  EXPECT_FLOAT_EQ(pa.x, 0);
  // With height control the layout element's preferred height wins.
  v->childControlHeight = true;
  LayoutRebuilder::ForceRebuildLayoutImmediate(content->transform());
  EXPECT_FLOAT_EQ(b->transform()->rectSize().y, 40);
  // 20 + 100 + 8 + 40 + 5: b now counts 40, while a, without a layout element, still counts its
  // 100.
  EXPECT_FLOAT_EQ(content->transform()->rectSize().y, 173);
}

TEST_F(UiTest, HorizontalLayoutAlignsInTheMiddle) {
  GameObject* bar = RectObj("Bar", nullptr, {500, 100});
  auto* h = bar->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  h->childAlignment = TextAnchor::MiddleCenter;
  GameObject* a = RectObj("a", bar, {100, 50});
  GameObject* b = RectObj("b", bar, {100, 50});
  LayoutRebuilder::ForceRebuildLayoutImmediate(bar->transform());
  // 210 wide run centred in 500: starts at -105.
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, -105 + 50);
  // The second child begins 100 + 10 into the run, and its centre lies another 50 further: -105 +
  // 160 = 55.
  EXPECT_FLOAT_EQ(b->transform()->localPosition().x, -105 + 160);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().y, 0);
}

// Each call builds a new clip, so a test may change its own. An empty path means the animated
// object itself, other paths name children. The scale peaks at 2 at half time and rests at 1,
// which tells a pose in mid-pop from the final one.
std::shared_ptr<AnimationClip> PopClip() {
  std::string err;
  auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({
    "name": "pop", "length": 1.0,
    "curves": [
      {"path": "", "property": "localScale.x", "keys": [[0, 0], [0.5, 2], [1, 1]]},
      {"path": "Icon", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 90]]},
      {"path": "Icon", "property": "color.a", "keys": [[0, 0], [1, 1]]},
      {"path": "Shine", "property": "active", "keys": [[0, 0], [0.5, 1]]}
    ]})"),
                                      err);
  EXPECT_TRUE(clip) << err;
  return clip;
}

TEST_F(UiTest, LegacyClipSamplesAndAdvances) {
  GameObject* root = RectObj("Root", nullptr, {10, 10});
  GameObject* icon = RectObj("Icon", root, {10, 10});
  auto* img = icon->AddComponent<Image>();
  GameObject* shine = RectObj("Shine", root, {10, 10});
  auto* anim = root->AddComponent<LegacyAnimation>();
  anim->playAutomatically = false;
  anim->AddClip(PopClip(), "pop");
  EXPECT_EQ(anim->GetState("pop")->length(), 1.0f);
  // Sampling poses the objects without playing. A quarter second in, the scale is halfway from 0
  // to 2 and the angle a quarter of 90.
  anim->SampleClip(*anim->GetClip("pop"), 0.25f);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(icon->transform()->localEulerAngles().z, 22.5f);
  EXPECT_FLOAT_EQ(img->color.a, 0.25f);
  // The active curve lies between its keys 0 and 1 here and the object is still off; it turns on
  // when the key at 0.5 is reached.
  EXPECT_FALSE(shine->activeSelf());
  EXPECT_FALSE(anim->Play("missing"));
  ASSERT_TRUE(anim->Play("pop"));
  EXPECT_TRUE(anim->IsPlaying("pop"));
  AnimationSystem::Tick(0.5f);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f);
  EXPECT_TRUE(shine->activeSelf());
  anim->GetState("pop")->speed = 2;
  AnimationSystem::Tick(0.5f);  // 0.5 + 1.0 > length: ends on the last pose
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(icon->transform()->localEulerAngles().z, 90.0f);
}

// A pop cut short ends at its last pose, whatever cuts it: another clip that animates something
// else, a Stop, or its object going inactive (a card hidden mid-pop comes back at rest).
TEST_F(UiTest, AOnceClipCutShortEndsOnItsLastPose) {
  std::string err;
  // This clip turns only the root, so it cannot itself bring the scale or the icon's angle to
  // pop's final pose.
  auto shake = AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "shake", "length": 0.4, "curves": [
        {"path": "", "property": "localEulerAngles.z", "keys": [[0, 0], [0.2, 10], [0.4, 0]]}]})"),
                                       err);
  ASSERT_TRUE(shake) << err;
  auto loop = AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "bob", "length": 1, "wrap": "Loop", "curves": [
        {"path": "", "property": "localPosition.y", "keys": [[0, 0], [0.5, 4], [1, 0]]}]})"),
                                      err);
  ASSERT_TRUE(loop) << err;
  GameObject* root = RectObj("Root", nullptr, {10, 10});
  GameObject* icon = RectObj("Icon", root, {10, 10});
  icon->AddComponent<Image>();
  RectObj("Shine", root, {10, 10});
  auto* anim = root->AddComponent<LegacyAnimation>();
  anim->playAutomatically = false;
  anim->AddClip(PopClip(), "pop");
  anim->AddClip(shake, "shake");
  anim->AddClip(loop, "bob");
  // An ASSERT inside a lambda leaves the lambda, not the test, so after a failure here the loop
  // below still goes on.
  auto midPop = [&] {
    ASSERT_TRUE(anim->Play("pop"));
    AnimationSystem::Tick(0.5f);
    ASSERT_FLOAT_EQ(root->transform()->localScale().x, 2.0f);
  };
  struct Cut {
    const char* what;
    std::function<void()> cut;
  } cuts[] = {
      {"another clip", [&] { anim->Play("shake"); }},
      {"Stop()", [&] { anim->Stop(); }},
      {"Stop(name)", [&] { anim->Stop("pop"); }},
      {"the object going inactive", [&] { root->SetActive(false); }},
  };
  for (const Cut& c : cuts) {
    root->SetActive(true);
    midPop();
    c.cut();
    // At the cut the scale was 2 and the icon's angle 45. The expected 1 and 90 are the clip's
    // last keys, so the cut must apply the final pose and not just stop.
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, 1.0f) << c.what;
    EXPECT_FLOAT_EQ(icon->transform()->localEulerAngles().z, 90.0f) << c.what;
    EXPECT_FALSE(anim->IsPlaying("pop")) << c.what;
  }
  // A loop has no last pose: it stays where it was stopped.
  root->SetActive(true);
  ASSERT_TRUE(anim->Play("bob"));
  AnimationSystem::Tick(0.5f);
  // The clip is at its highest key, 4. Jumping to the last key, as a one-shot clip does, would
  // give 0.
  anim->Stop();
  EXPECT_FLOAT_EQ(root->transform()->localPosition().y, 4.0f);
}

TEST_F(UiTest, LoopingDefaultClipPlaysOnEnable) {
  auto clip = PopClip();
  clip->wrapMode = WrapMode::Loop;
  GameObject* root = RectObj("Root", nullptr, {10, 10});
  // The default clip is set while the object is inactive, so switching it on is what starts
  // playback.
  root->SetActive(false);
  auto* anim = root->AddComponent<LegacyAnimation>();
  anim->SetClip(clip);
  root->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("pop"));
  // 1.5 s into a loop of 1 s is 0.5 s into the second pass, where the scale is 2.
  AnimationSystem::Tick(1.5f);
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f);
  root->SetActive(false);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(UiTest, ClipJsonErrors) {
  // All of these are valid JSON, so the rejection must come from FromJson: an unknown wrap word, a
  // key without a value, a curve without a property, a negative length, and an array in place of
  // an object.
  const char* bad[] = {
      R"({"name": "x", "wrap": "Sometimes"})",
      R"({"name": "x", "curves": [{"property": "localPosition.x", "keys": [[0]]}]})",
      R"({"name": "x", "curves": [{"keys": [[0, 1]]}]})",
      R"({"name": "x", "length": -1})",
      R"([1])",
  };
  for (const char* b : bad) {
    std::string err;
    EXPECT_EQ(AnimationClip::FromJson(nlohmann::json::parse(b), err), nullptr) << b;
    EXPECT_FALSE(err.empty());
  }
}

TEST_F(UiTest, ParticleTimingWithChildrenAndStops) {
  GameObject* root = scene.Create("Fx");
  // The object stays inactive until both systems are configured, since activation starts those
  // that play on awake with the values set by then.
  root->SetActive(false);
  auto* main = root->AddComponent<ParticleSystem>();
  main->duration = 1;
  main->startLifetime = 0.5f;
  GameObject* kid = scene.Create("Sparks", root->transform());
  auto* sub = kid->AddComponent<ParticleSystem>();
  sub->duration = 2;
  sub->startLifetime = 1;
  sub->playOnAwake = false;
  root->SetActive(true);
  EXPECT_TRUE(main->IsPlaying(false));
  EXPECT_FALSE(sub->IsPlaying(false));
  main->Play();  // with children: starts the sub system; the running main one carries on
  EXPECT_TRUE(sub->IsPlaying(false));
  // The main system emits for 1 s and its last particles live 0.5 s more, so at 1.2 s it no longer
  // plays but is alive, and at 1.6 s it is gone.
  AnimationSystem::Tick(1.2f);
  EXPECT_FALSE(main->IsPlaying(false));
  EXPECT_TRUE(main->IsAlive(false)) << "last particles still live";
  AnimationSystem::Tick(0.4f);
  EXPECT_FALSE(main->IsAlive(false));
  EXPECT_TRUE(main->IsAlive(true)) << "the child still emits";
  // The first argument includes the children, the second clears. Without clearing, particles
  // already emitted live on for up to the child's lifetime of 1 s, which the next tick uses up.
  main->Stop(true, false);
  EXPECT_FALSE(main->IsPlaying(true));
  EXPECT_TRUE(main->IsAlive(true));
  AnimationSystem::Tick(1.0f);
  EXPECT_FALSE(main->IsAlive(true));
  main->Play();
  main->Stop(true, true);
  EXPECT_FALSE(main->IsAlive(true)) << "a clearing stop ends at once";
}

TEST_F(UiTest, LoopingParticlesKeepPlayingAndDelayCounts) {
  GameObject* g = scene.Create("Loop");
  g->SetActive(false);
  auto* p = g->AddComponent<ParticleSystem>();
  p->playOnAwake = false;
  p->loop = true;
  p->duration = 0.5f;
  p->startDelay = 0.3f;
  g->SetActive(true);
  p->Play();
  // 0.2 s is still within the start delay of 0.3 s, so nothing shows.
  AnimationSystem::Tick(0.2f);
  EXPECT_FLOAT_EQ(p->VisibleAlpha(), 0);
  AnimationSystem::Tick(2.0f);
  EXPECT_TRUE(p->IsPlaying());
  // The clock has run far beyond one duration, so time() must wrap within the loop instead of
  // adding up.
  EXPECT_LT(p->time(), 0.5f);
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
  GameObject* root = scene.Create("Tabs");
  auto* group = root->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    auto* tg = scene.Create("T" + std::to_string(i), root->transform())->AddComponent<Toggle>();
    tg->SetGroup(group);
    // The index is captured by value, since the loop variable is gone when the listener runs.
    tg->onValueChanged.Add([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    t.push_back(tg);
  }
  t[0]->SetIsOn(true);
  t[2]->SetIsOn(true);
  EXPECT_FALSE(t[0]->isOn());
  t[2]->SetIsOn(false);  // the last one on stays on
  EXPECT_TRUE(t[2]->isOn());
  // The toggle being replaced reports off before the new one reports on. The refused switch-off
  // logs nothing, so there is no "2-".
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+"}));
  group->allowSwitchOff = true;
  t[2]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

// A gesture script types into the field focused when its text step plays, with backspaces from
// the keyboard; a Tab step is down for one frame and types nothing.
TEST_F(UiTest, ScriptedTextAndTabReachTheFocusedFieldThroughTheInputPhase) {
  Input::Get().Reset();
  GameObject* g = RectObj("Name", nullptr, {300, 60});
  auto* f = g->AddComponent<InputField>();
  ScriptedInput s;
  std::string error;
  ASSERT_TRUE(ScriptedInput::Parse("text 0.1 -50 coins\ntab 0.2\n", s, error)) << error;
  // The text is due while no field has focus. Update drops it, and focusing the field afterwards
  // does not bring it back.
  s.Feed(Input::Get(), 0.1);
  Input::Get().Update(0.1);
  EXPECT_EQ(f->text(), "") << "no field was focused";
  f->ActivateInputField();
  ScriptedInput again;
  ASSERT_TRUE(ScriptedInput::Parse("text 0.1 -50 coins\ntab 0.2\n", again, error)) << error;
  // The first script has already played its text step, so a fresh one is fed. Queued input is
  // applied in order: the text, a backspace that removes the "s", then "!".
  again.Feed(Input::Get(), 0.1);
  Input::Get().QueueBackspace();
  Input::Get().QueueText("!");
  Input::Get().Update(0.1);
  EXPECT_EQ(f->text(), "-50 coin!");
  EXPECT_FALSE(Input::Get().GetTabKeyDown());
  again.Feed(Input::Get(), 0.2);
  Input::Get().Update(0.2);
  EXPECT_TRUE(Input::Get().GetTabKeyDown());
  EXPECT_EQ(f->text(), "-50 coin!");
  Input::Get().Update(0.3);
  EXPECT_FALSE(Input::Get().GetTabKeyDown()) << "down for one frame";
  ScriptedInput bad;
  EXPECT_FALSE(ScriptedInput::Parse("text 0.1\n", bad, error));
  // The message gives the line number and repeats the offending line.
  EXPECT_EQ(error, "line 1: expected the text to type: text 0.1");
  // Focus is shared beyond this object, so it is given up before the test ends.
  f->DeactivateInputField();
  Input::Get().Reset();
}

TEST_F(UiTest, InputFieldLimitCountsCharacters) {
  GameObject* g = RectObj("Name", nullptr, {300, 60});
  auto* f = g->AddComponent<InputField>();
  GameObject* label = RectObj("Text", g, {300, 60});
  f->textComponent = Ref<Text>(label->AddComponent<Text>());
  f->characterLimit = 4;
  std::vector<std::string> changes, ends;
  f->onValueChanged.Add([&](const std::string& s) { changes.push_back(s); });
  f->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });
  f->ActivateInputField();
  EXPECT_TRUE(f->isFocused());
  // The newline is dropped and the limit of 4 cuts after "c". The first character takes three
  // bytes in UTF-8, so a limit in bytes would have stopped much earlier.
  f->AppendText("猫ab\ncdef");
  EXPECT_EQ(f->text(), "猫abc");
  EXPECT_EQ(label->GetComponent<Text>()->text(), "猫abc");
  f->Backspace();
  f->Backspace();
  f->Backspace();
  EXPECT_EQ(f->text(), "猫");
  // One backspace removes the whole multi-byte character. The next finds the field empty and does
  // nothing.
  f->Backspace();
  f->Backspace();
  EXPECT_EQ(f->text(), "");
  g->SetActive(false);  // losing the object ends the edit
  EXPECT_EQ(ends, std::vector<std::string>{""});
  EXPECT_EQ(InputField::Focused(), nullptr);
  // One change for the append and four for the backspaces that removed something; the last one
  // reports no change.
  EXPECT_EQ(changes.size(), 5u);
}

TEST_F(UiTest, ScrollRectNormalizedPositionAndSpringBack) {
  GameObject* view = RectObj("Scroll", nullptr, {400, 600});
  auto* sr = view->AddComponent<ScrollRect>();
  sr->horizontal = false;
  GameObject* content = scene.Create("Content", view->transform());
  RectData r;
  // The content stretches along the top edge of the view and hangs from it. It is 1600 high in a
  // view of 600, which leaves 1000 to scroll: y = 0 shows the top, normalized 1, and y = 1000 the
  // bottom, normalized 0.
  r.anchorMin = {0, 1};
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 1};
  r.sizeDelta = {0, 1600};
  content->transform()->SetRect(r);
  sr->content = Ref<GameObject>(content);
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4) << "top of the list in view";
  sr->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->transform()->anchoredPosition().y, 1000, 1e-3);
  sr->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->transform()->anchoredPosition().y, 500, 1e-3);
  // Pushed past the top edge, the content springs back to it.
  content->transform()->SetAnchoredPosition({0, -200});
  // Two seconds at 60 ticks per second; the spring gets close to the edge, hence the tolerance of
  // one unit.
  for (int i = 0; i < 120; ++i) AnimationSystem::Tick(1.0f / 60);
  EXPECT_NEAR(content->transform()->anchoredPosition().y, 0, 1.0);
  // A glide slows down and stops inside the bounds.
  content->transform()->SetAnchoredPosition({0, 500});
  sr->velocity = {0, 800};
  for (int i = 0; i < 600; ++i) AnimationSystem::Tick(1.0f / 60);
  // The glide must come to a real stop at exactly zero within 10 s, not merely fade to a tiny
  // speed.
  EXPECT_EQ(sr->velocity.y, 0);
  float y = content->transform()->anchoredPosition().y;
  EXPECT_GT(y, 500);
  EXPECT_LE(y, 1000.5f);
}

}  // namespace
