// Particle effects of agile channels, started through the pooled effects of a running state.
#include "engine/prefab.h"
#include "engine/scene_animation.h"
#include "engine/scene_renderers.h"
#include "engine/tween.h"
#include "framework/scene_object_pool.h"
#include "framework/text_asset_source.h"
#include "tests/framework/app_harness.h"
#include "ui/agile_db.h"
#include "ui/effect_manager.h"
#include "ui/ui_agile_object.h"

using namespace lktest;

namespace {

// playOnAwake is off, so the particles do not start just because the object is created.
const char* kParticle = R"({"name": "Fx_Star", "components": [{"type": "ParticleSystem", "duration": 0.5,
  "startLifetime": 0.3, "playOnAwake": false}]})";

// Boots an application with a running state before any agile plays, because the effects are taken
// from that state's pool.
class AgileEffectsTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Scene, animations, tweens and the agile database are shared by the whole process, so they
    // are emptied before the tables below are read.
    engine::Scene::Main().Clear();
    engine::AnimationSystem::Reset();
    engine::TweenManager::Main().Reset();
    lk::AgileDBRuntime::ResetForTests();
    auto j = nlohmann::json::parse(kParticle);
    fxTemplate = engine::Prefab::LoadJson("Fx_Star", j);
    ASSERT_NE(fxTemplate, nullptr);
    // The source hands out the one template and null for other names. The lambda holds this
    // fixture, so TearDown has to remove it.
    lk::BundleAssets::SetSource([this](const std::string& n) { return n == "Fx_Star" ? fxTemplate : nullptr; }, {}, {});
    tables["TweenerPos"] = R"({"values": [{"id": "sparkle", "duration": 0.5, "dely": 0.2,
      "to": {"x": 10, "y": 0, "z": 0},
      "effect": {"effect": "Fx_Star", "sort": 1, "asChild": true, "scale": {"x": 2, "y": 2, "z": 2}}}]})";
    tables["Agile"] = R"({"values": [{"Name": "Sparkle", "Id": "sparkle",
      "datas": [{"name": "sparkle", "usePos": true}]}]})";
    // A table the test did not fill is answered with an empty value list, so it loads as empty and
    // not as missing.
    lk::TextAssetSource::Install([this](std::string_view n) -> std::optional<lk::TextAsset> {
      auto it = tables.find(std::string(n));
      if (it == tables.end()) return lk::TextAsset{std::string(n), R"({"values": []})"};
      return lk::TextAsset{it->first, it->second};
    });
    bundles.completeAtOnce = true;
    Boot();
    // The hook is set before the manager exists, so frames run during the state change find no
    // instance; the null check covers them.
    app->onUpdate = [] {
      if (lk::EffectManager::Instance) lk::EffectManager::Instance->Update();
    };
    app->ChangeState(std::make_unique<StartState>());
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
    manager = std::make_unique<lk::EffectManager>();
    lk::AgileDB::Load();
  }
  void TearDown() override {
    // The manager goes first, while the template and the pool it works with still exist; the
    // template is unloaded after that.
    manager.reset();
    loader.reset();
    engine::Prefab::Unload(fxTemplate);
    lk::BundleAssets::SetSource({}, {}, {});
    lk::TextAssetSource::Install(nullptr);
    lk::SceneObjectPool::ResetInstance();
    lk::AgileDBRuntime::ResetForTests();
    // The set of playing agiles is static and would otherwise keep pointers to objects of this
    // test.
    lk::UIAgileObject::m_playingAgiles.clear();
    AppFixture::TearDown();
    engine::Scene::Main().Clear();
    engine::TweenManager::Main().Reset();
    engine::AnimationSystem::Reset();
  }

  engine::GameObject* fxTemplate = nullptr;
  std::map<std::string, std::string> tables;
  std::unique_ptr<lk::EffectManager> manager;
};

TEST_F(AgileEffectsTest, ChannelEffectStartsWithItsTweenAndStopsWithTheAgile) {
  engine::GameObject* g = engine::Scene::Main().Create("Hero");
  g->layer = 5;
  auto* agile = g->AddComponent<lk::UIAgileObject>();
  // The depth given here is the base for the effect's order: 10 plus the table's "sort" of 1 makes
  // the 11 checked below.
  agile->PlayingDepth(10).Play("Sparkle");
  EXPECT_EQ(agile->m_effectStartPos, nullptr);  // waits for the tween's delay
  Frames(6);
  // Still inside the 0.2 s delay, so the effect follows the tween's start and not the call to
  // Play.
  EXPECT_EQ(agile->m_effectStartPos, nullptr);
  ASSERT_TRUE(RunUntil([&] { return agile->m_effectStartPos != nullptr; }, 30));
  engine::GameObject* fx = agile->m_effectStartPos->EffectObj();
  ASSERT_NE(fx, nullptr);
  // "asChild" puts the effect under the animated object; its scale comes from the table and its
  // layer from the object.
  EXPECT_EQ(fx->transform()->parent(), g->transform());
  EXPECT_EQ(fx->transform()->localScale(), engine::Vector3(2, 2, 2));
  EXPECT_EQ(fx->layer, 5);
  auto* group = fx->GetComponent<engine::SortingGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->sortingOrder, 11);
  ASSERT_TRUE(RunUntil([&] { return agile->State == lk::UIAgileObject::AnimState::Played; }, 60));
  // The handle is cleared when the agile ends, so nobody holds on to an effect that has gone back.
  EXPECT_EQ(agile->m_effectStartPos, nullptr);
  EXPECT_NEAR(g->transform()->localPosition().x, 10, 1e-3f);
}

}  // namespace
