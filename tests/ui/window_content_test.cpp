// The shipped window content: the default window schema with its agiles and tweeners, and the
// demo window template, played through the window manager from the built bundles.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/tween.h"
#include "framework/scene_object_pool.h"
#include "tests/framework/bundle_test_support.h"
#include "ui/agile_db.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"

namespace {

// Drives the shipped demo prefab with as little code as possible: the prefab is found by the name
// GetUIName returns, and its close button goes through the static Instance, so a press needs a
// live manager.
class UIDemoWindow : public lk::UIWindow {
 public:
  std::string GetUIName() override { return "UIDemoWindow"; }
  void OnCreate() override {
    AddClickEvent("BtnClose", [] { lk::UIWindowManager::Instance->ClosePop(); });
  }
};

class ShippedWindows : public lktest::BundleTest {
 protected:
  // Global state from earlier tests is cleared first, then both bundles must finish loading before
  // the database is loaded and the demo window can be popped. The completion callbacks write to
  // the local done by reference, so the pump has to see both of them before this function returns.
  void SetUp() override {
    BundleTest::SetUp();
    engine::Scene::Main().Clear();
    engine::TweenManager::Main().Reset();
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    lk::BundleStructure::Reset();
    lk::AgileDBRuntime::ResetForTests();
    lk::UIWindowAnimation::RegisterComponent();
    InitWith(lk::GameBundleManager::ReleaseFolder(lk::RemoteServerType::Release, "http://127.0.0.1:9"));
    int done = 0;
    for (const char* b : {"datas/gamedatas", "ui/ui_demo"})
      GBM::LoadBundle(b, true).OnComplete([&](lk::IBundleRequestState&) { ++done; }).Start();
    PumpUntil([&] { return done == 2; });
    ASSERT_EQ(done, 2);
    lk::AgileDB::Load();
    ui = engine::Scene::Main().Create("UI");
    ui->transform()->SetIsRect(true);
    // InitLayer throws if either of these layer roots is missing, so they are made before it runs.
    for (const char* n : {"Normal", "PopUp"})
      engine::Scene::Main().Create(n, ui->transform())->transform()->SetIsRect(true);
    mgr = std::make_unique<lk::UIWindowManager>();
    mgr->InitLayer(ui);
    lk::UIWindowAnimation::DefaultAnimation = "20211130022507960UIStage";
  }
  // The manager goes before the scene is cleared, because its windows refer to objects living in
  // that scene. The default animation is a static and would otherwise leak into other tests.
  void TearDown() override {
    mgr.reset();
    lk::UIWindowAnimation::DefaultAnimation.clear();
    lk::SceneObjectPool::ResetInstance();
    engine::TweenManager::Main().Reset();
    engine::Scene::Main().Clear();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    BundleTest::TearDown();
  }
  // Moves the clock and the tweens together in steps of 1/60 s, so Run(0.3) takes about 18 steps.
  // It does not tick the window manager: a window can reach Hide in here, but its object stays
  // active until the test calls Update itself.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      engine::Clock::Get().Advance(1.0 / 60);
      engine::TweenManager::Main().Update(1.0f / 60, 1.0f / 60);
    }
  }
  engine::GameObject* ui = nullptr;
  std::unique_ptr<lk::UIWindowManager> mgr;
};

TEST_F(ShippedWindows, DefaultSchemaPopsWithScaleAndFadeAndHidesWithAFade) {
  const lk::UIWindowSchema* schema = lk::AgileDB::Instance()->GetWindowSchema("20211130022507960UIStage");
  ASSERT_NE(schema, nullptr);
  EXPECT_TRUE(lk::AgileDB::Instance()->Contains(schema->Show));
  EXPECT_TRUE(lk::AgileDB::Instance()->Contains(schema->Hide));
  EXPECT_TRUE(schema->Idle.empty());
  auto show = lk::AgileDB::Instance()->GetAgile(schema->Show);
  ASSERT_EQ(show->datas.size(), 1u);
  EXPECT_TRUE(show->datas[0]->useScale && show->datas[0]->useAlpha);

  UIDemoWindow* w = mgr->Pop<UIDemoWindow>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->transform()->parent(), ui->transform()->Find("PopUp"));
  EXPECT_EQ(w->State, lk::UIWindowManager::UIWindowState::Showing);
  // About six steps in, the scale must still be below 1; after the next 0.3 s it must have
  // arrived. Together the two runs bracket the length of the show animation between 0.1 s and
  // roughly 0.4 s.
  Run(0.1);
  EXPECT_LT(w->transform()->localScale().x, 1.0f);
  Run(0.3);
  EXPECT_EQ(w->State, lk::UIWindowManager::UIWindowState::Show);
  EXPECT_NEAR(w->transform()->localScale().x, 1.0f, 1e-4);

  // The press has to wait for the Show state. It runs the handler added in OnCreate, whose
  // ClosePop starts the hide animation.
  w->Find<engine::Button>("BtnClose")->Press();
  EXPECT_EQ(w->State, lk::UIWindowManager::UIWindowState::Hiding);
  Run(0.25);
  EXPECT_EQ(w->State, lk::UIWindowManager::UIWindowState::Hide);
  // The animation alone only brings the state to Hide; the manager's tick is what deactivates the
  // object.
  mgr->Update();
  EXPECT_FALSE(w->gameObject()->activeSelf());
}

// A window whose animation names no schema never finishes showing, and a window still showing
// ignores every tap: each shipped window template must play the default animation or a schema
// the database holds. Its root carries a canvas group too: without one the fade of the window
// writes its alpha into every image of the window (a dimming mask would turn opaque).
TEST_F(ShippedWindows, EveryWindowTemplatePlaysAKnownAnimationAndFadesAsAWhole) {
  namespace fs = std::filesystem;
  int windows = 0;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(LK_SOURCE_DIR) + "/content/ui")) {
    if (entry.path().extension() != ".prefab") continue;
    std::ifstream in(entry.path());
    const auto prefab = nlohmann::json::parse(in, nullptr, false);
    if (prefab.is_discarded() || !prefab.contains("components")) continue;
    // Found in a pass of its own, since the canvas group may be listed after the animation
    // component.
    bool canvasGroup = false;
    for (const auto& c : prefab["components"]) canvasGroup |= c.value("type", "") == "CanvasGroup";
    for (const auto& c : prefab["components"]) {
      if (c.value("type", "") != "UIWindowAnimation") continue;
      EXPECT_TRUE(canvasGroup) << entry.path().filename() << " has no canvas group";
      ++windows;
      const std::string id = c.value("id", "");
      EXPECT_TRUE(c.value("UseDefaultAnimation", false) ||
                  (!id.empty() && lk::AgileDB::Instance()->GetWindowSchema(id) != nullptr))
          << entry.path().filename();
    }
  }
  // Guards against an empty pass: if the walk found no prefabs, or parsing rejected them, the
  // checks in the loop would never run.
  EXPECT_GT(windows, 10);
}

}  // namespace
