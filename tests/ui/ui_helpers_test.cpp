/*
 * Tests small UI helper components one at a time: the curve-driven animation speed, a pair of
 * objects of which one is shown, a button with pointer callbacks, clipboard copying and camera
 * capture. The last case builds several of them from a JSON template. Time is a virtual clock
 * moved by hand, through Frame or, for the capture, through the host's logic step. The fixture
 * empties the shared task runner before and after a case and resets the host at the end. Cases
 * that replace the clipboard backend, the data directory or pointer state restore it themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/camera.h"
#include "engine/clipboard.h"
#include "engine/host.h"
#include "engine/legacy_animation.h"
#include "engine/paths.h"
#include "engine/render.h"
#include "engine/render_target.h"
#include "engine/screen.h"
#include "engine/task.h"
#include "engine/ui_canvas.h"
#include "engine/ui_event.h"
#include "engine/ui_image.h"
#include "framework/game_debug.h"
#include "tests/ui/widget_test_util.h"
#include "ui/animation_speed.h"
#include "ui/clipboard_helper.h"
#include "ui/mutual_exclusion_object.h"
#include "ui/render_tex.h"
#include "ui/story_condition.h"
#include "ui/ui_button_tool.h"
#include "ui/widget_registry.h"

namespace lk {
namespace {

class UIHelpersTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A static flag, so a value set elsewhere in the process would carry over; the case without an
    // animation player depends on its lines reaching the log sink.
    GameDebug::CloseLog = false;
    engine::TaskRunner::Main().Clear();
  }
  void TearDown() override {
    // Queued tasks are dropped while the scene's objects still exist; the base teardown, which
    // clears the scene, has to come last.
    engine::TaskRunner::Main().Clear();
    engine::Host::Get().Reset();
    WidgetTest::TearDown();
  }
  // Builds an object whose player holds one clip under the name "fly", with automatic playing off
  // so that only the test starts it. The player is added before AnimationSpeed, which looks for it
  // on its first frame.
  AnimationSpeed* WithClip(float clipLength) {
    engine::GameObject* g = Obj("Fly");
    auto* anim = g->AddComponent<engine::LegacyAnimation>();
    anim->playAutomatically = false;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "fly";
    clip->length = clipLength;
    anim->AddClip(clip, "fly");
    return g->AddComponent<AnimationSpeed>();
  }
};

TEST_F(UIHelpersTest, SpeedCurveIntegralAndDurationByArea) {
  AnimationSpeed* s = WithClip(1);
  EXPECT_FLOAT_EQ(s->DefiniteIntegralCurve(), 1);  // constant 1 over keys at 0 and 1
  // With an area of 1 the curve has no effect on the result, which leaves 10 / 2 = 5.
  s->SetDurationByArea(2, 10);
  EXPECT_FLOAT_EQ(s->m_duration, 5);
  // The ramp's area is half of base times height, 0.5 * 1 * 2 = 1. A single key spans no time, so
  // its area is 0 although its value is 3.
  const std::pair<engine::AnimationCurve, float> cases[] = {
      {engine::AnimationCurve::Linear(0, 0, 1, 2), 1.0f},                           // a ramp to 2: area 1
      {engine::AnimationCurve::Constant(0, 4, 0.5f), 2.0f},                         // 0.5 over four seconds
      {engine::AnimationCurve(std::vector<engine::Keyframe>{{0, 3, 0, 0}}), 0.0f},  // one key
  };
  for (auto& [curve, area] : cases) {
    s->curve = curve;
    EXPECT_NEAR(s->DefiniteIntegralCurve(), area, 1e-5f);
  }
}

TEST_F(UIHelpersTest, SpeedFollowsTheCurveAndCompletesAtTheEnd) {
  AnimationSpeed* s = WithClip(10);
  // The curve is read over the share of the duration that has passed. With a duration of 2, one
  // second in is 0.5 on the curve, and the speed is 1 + 0.5 * (3 - 1) = 2.
  s->curve = engine::AnimationCurve::Linear(0, 1, 1, 3);
  Frame(0.01);  // Start finds the clip player
  int done = 0;
  s->SetDuration(2)->OnAllComplete([&] { ++done; })->Play("fly");
  Frame(1.0);
  EXPECT_NEAR(s->anim->GetState("fly")->speed, 2.0f, 1e-4f);
  // 1.0 + 1.5 seconds is past the duration of 2, so the run ends in this frame and play drops to
  // false.
  Frame(1.5);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(s->play);
  EXPECT_TRUE(s->m_onAllComplete);  // kept for the next run

  s->ResetAnim();
  EXPECT_EQ(s->anim->GetState("fly")->speed, 0);
  // No callback is registered here: the count reaches 2 through the one kept from the first run.
  s->SetDuration(0)->Play();
  Frame(0.01);
  EXPECT_EQ(done, 2);  // zero duration: done on its first frame
}

TEST_F(UIHelpersTest, SpeedWithoutAnimationLogsAndSwitchesOff) {
  // There is no player beside the component, so on its first frame it logs the problem and
  // disables itself instead of throwing.
  auto* s = Obj("Bare")->AddComponent<AnimationSpeed>();
  Frame(0.01);
  EXPECT_TRUE(Logged("<AnimationSpeed>"));
  EXPECT_TRUE(Logged("预制体需要Animation脚本!"));
  EXPECT_FALSE(s->enabled);
}

TEST_F(UIHelpersTest, MutualExclusionShowsTheDependentExactlyWhenTheVariableIsHidden) {
  engine::GameObject* root = Obj("Root");
  engine::GameObject* var = Obj("Var", root);
  engine::GameObject* dep = Obj("Dep", root);
  auto* m = root->AddComponent<MutualExclusionObject>();
  m->ObjectVariable = engine::Ref<engine::GameObject>(var);
  m->ObjectDependentVariable = engine::Ref<engine::GameObject>(dep);
  // The repeated false checks that a second frame in the same state changes nothing, and the final
  // true that the pair can switch back.
  const bool states[] = {true, false, false, true};
  for (bool shown : states) {
    var->SetActive(shown);
    Frame(0.016);
    EXPECT_EQ(dep->activeSelf(), !shown) << shown;
  }
  m->ObjectDependentVariable = nullptr;
  Frame(0.016);  // one side absent: nothing to do
}

TEST_F(UIHelpersTest, ButtonToolReportsPointerDownAndUpAfterItsOwnHandling) {
  engine::Camera camera;
  engine::GameObject* canvas = Obj("Canvas");
  canvas->transform()->SetIsRect(true);
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* g = Obj("Btn", canvas);
  g->transform()->SetIsRect(true);
  // Large enough for the pointer position used below, the screen centre, to fall inside the
  // button.
  g->transform()->SetSizeDelta({300, 300});
  g->AddComponent<engine::Image>();
  auto* b = g->AddComponent<UIButtonTool>();
  std::vector<std::string> calls;
  // Each callback records pressed() at the moment it runs. On pointer down the button has already
  // marked itself pressed, on pointer up it has already let go, and the click comes after the up
  // callback.
  b->SetOnPointerDown([&] { calls.push_back(b->pressed() ? "down(pressed)" : "down"); });
  b->SetOnPointerUp([&] { calls.push_back(b->pressed() ? "up(pressed)" : "up"); });
  b->onClick.Add([&] { calls.push_back("click"); });
  const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
  auto& events = engine::UIEventSystem::Get();
  // The event system is shared by the whole process, so pointer state is dropped before the case
  // and again at its end.
  events.Reset();
  events.PointerDown(engine::Scene::Main(), camera, 0, centre);
  events.PointerUp(engine::Scene::Main(), camera, 0, centre);
  EXPECT_EQ(calls, (std::vector<std::string>{"down(pressed)", "up", "click"}));
  // Clearing the two callbacks must not disturb the button itself: the same down and up still give
  // a click.
  b->ClearOnPointerDown();
  b->ClearOnPointerUp();
  calls.clear();
  events.PointerDown(engine::Scene::Main(), camera, 0, centre);
  events.PointerUp(engine::Scene::Main(), camera, 0, centre);
  EXPECT_EQ(calls, std::vector<std::string>{"click"});
  events.Reset();
}

TEST_F(UIHelpersTest, ClipboardHelperCopiesToThePlatformClipboard) {
  ClipboardHelper::Copy("UID-1234");
  EXPECT_EQ(engine::Clipboard::GetText(), "UID-1234");
  std::string system;
  // The backend holds references to a local string, so it has to be replaced before the test
  // returns, which the last line does.
  engine::Clipboard::SetBackend([&](const std::string& t) { system = t; }, [&] { return system; });
  ClipboardHelper::Copy("玩家 42");
  EXPECT_EQ(system, "玩家 42");
  engine::Clipboard::SetBackend({}, {});
}

TEST_F(UIHelpersTest, RenderTexCapturesAfterAFrameAndSavesTheScreenshot) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory. A
  // leftover with the same name is removed first, so an old screenshot can't satisfy the check.
  const fs::path dir = fs::temp_directory_path() / ("lk_rendertex_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The data directory is process-wide; the old value is kept to be put back at the end.
  const std::string oldDir = engine::Paths::DataDir();
  engine::Paths::SetDataDir(dir.string());

  engine::GameObject* g = Obj("Capture");
  g->AddComponent<engine::RenderCamera>();
  auto* rt = g->AddComponent<RenderTex>();
  rt->screenShot = true;
  ASSERT_TRUE(RenderTex::IsSuppoort());
  auto step = [&] {
    engine::Clock::Get().Advance(0.016);
    engine::Host::Get().StepLogic();
  };
  step();  // Start finds the camera
  int called = 0;
  int seenWidth = 0;
  rt->Clip(64, 32, [&] {
    ++called;
    // The width is read inside the callback because the texture is there only for its duration:
    // screen is null again once the capture is over.
    seenWidth = rt->screen ? rt->screen->width() : 0;
  });
  EXPECT_TRUE(g->activeSelf());
  step();  // the capture is set up a frame later
  // The exact frame of the callback is left open, within three more steps. Stopping at the first
  // call means the checks below see the state right after it.
  for (int i = 0; i < 3 && !called; ++i) step();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(seenWidth, 64);
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(rt->screen, nullptr);
  const fs::path file = dir / "Screenshot.png";
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // A PNG file starts with one non-ASCII byte followed by the letters PNG, so the comparison
  // begins at index 1.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  engine::TextureData decoded;
  EXPECT_TRUE(engine::LoadImageFile(file.string(), decoded));
  EXPECT_EQ(decoded.width, 64);
  EXPECT_EQ(decoded.height, 32);

  engine::Paths::SetDataDir(oldDir);
  fs::remove_all(dir);
}

TEST_F(UIHelpersTest, TemplatesCarryTheHelpers) {
  // Registration comes before loading, since the JSON names its components by type.
  RegisterWidgetComponents();
  const char* json = R"({"name": "Panel", "components": [
      {"type": "MutualExclusionObject", "ObjectVariable": "A", "ObjectDependentVariable": "B"},
      {"type": "StoryCondition", "trigger": "EnterRoom", "roomId": 3},
      {"type": "AnimationSpeed", "curve": {"keys": [{"time": 0, "value": 2}, {"time": 1, "value": 2}]}}],
    "children": [{"name": "A"}, {"name": "B"},
      {"name": "Btn", "components": [{"type": "Image"}, {"type": "UIButtonTool", "interactable": false, "targetGraphic": ""}]},
      {"name": "Cam", "components": [{"type": "RenderCamera", "orthographicSize": 300}, {"type": "RenderTex", "screenShot": true}]}]})";
  std::string error;
  engine::GameObject* tmpl = engine::Prefab::Load("Panel", json, &error);
  ASSERT_NE(tmpl, nullptr) << error;
  engine::GameObject* live = engine::Scene::Main().Instantiate(tmpl);
  // These are assertions rather than expectations because the checks below dereference the same
  // components.
  ASSERT_NE(live->GetComponent<MutualExclusionObject>(), nullptr);
  ASSERT_NE(live->GetComponent<StoryCondition>(), nullptr);
  ASSERT_NE(live->GetComponent<AnimationSpeed>(), nullptr);
  ASSERT_NE(live->FindDeep("Cam"), nullptr);
  ASSERT_NE(live->FindDeep("Cam")->GetComponent<engine::RenderCamera>(), nullptr);
  ASSERT_NE(live->FindDeep("Cam")->GetComponent<RenderTex>(), nullptr);
  // The reference must lead to the instance's own child "A", not to the one in the template it was
  // copied from.
  EXPECT_EQ(live->GetComponent<MutualExclusionObject>()->ObjectVariable.get(), live->FindDeep("A"));
  EXPECT_EQ(live->GetComponent<StoryCondition>()->trigger, StoryCondition::Trigger::EnterRoom);
  EXPECT_EQ(live->GetComponent<StoryCondition>()->roomId, 3);
  // A value of 2 held from time 0 to 1 has an area of 2. A curve left at its default would give 1,
  // so this shows that the JSON keys were read.
  EXPECT_FLOAT_EQ(live->GetComponent<AnimationSpeed>()->DefiniteIntegralCurve(), 2);
  auto* btn = live->FindDeep("Btn")->GetComponent<UIButtonTool>();
  ASSERT_NE(btn, nullptr);
  EXPECT_FALSE(btn->interactable);
  EXPECT_EQ(btn->targetGraphic.get(), live->FindDeep("Btn")->GetComponent<engine::Image>());
  EXPECT_FLOAT_EQ(live->FindDeep("Cam")->GetComponent<engine::RenderCamera>()->camera.orthographicSize, 300);
  EXPECT_TRUE(live->FindDeep("Cam")->GetComponent<RenderTex>()->screenShot);
  // Only the template is released here; the live copy goes when the fixture clears the scene.
  engine::Prefab::Unload(tmpl);
}

}  // namespace
}  // namespace lk
