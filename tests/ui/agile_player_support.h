// Shared fixture of the agile player tests: a booted application in its start state (whose pool
// makes the fly objects), the agile tables served from memory, the agile panel template, the
// scene objects "AgileCamera" and "Agile", and frames on the virtual clock that run the player's
// tick before the tweens.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/camera_component.h"
#include "engine/prefab.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "framework/scene_object_pool.h"
#include "framework/text_asset_source.h"
#include "tests/framework/app_harness.h"
#include "ui/agile_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::test {

inline const char* kPanel = R"({"name": "TweenAnimationPanel", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "AgileSprite", "active": false, "components": [{"type": "UIAgileObject"}, {"type": "SortingGroup"},
      {"type": "SpriteRenderer"}]},
    {"name": "AgileObject", "active": false, "components": [{"type": "UIAgileObject"}, {"type": "SortingGroup"}]}]})";

// A scale tweener of `duration` seconds named `id` (relative scale 0 -> 0 is empty, so it goes
// from 1 to 1 by value).
inline std::string ScaleTweener(const std::string& id, float duration, float dely = 0) {
  return R"({"id": ")" + id + R"(", "duration": )" + std::to_string(duration) + R"(, "dely": )" + std::to_string(dely) +
         R"(, "type": 0, "scaleType": 5, "from": {"x": 1, "y": 1, "z": 1},
         "to": {"x": 1, "y": 1, "z": 1}})";
}
inline std::string AlphaTweener(const std::string& id, float duration) {
  return R"({"id": ")" + id + R"(", "duration": )" + std::to_string(duration) + R"(, "from": 1, "to": 1})";
}
// An agile of records that use the scale channel (and alpha for names starting with "a_").
inline std::string AgileRecord(const std::string& name, const std::vector<std::string>& records) {
  std::string d;
  for (const auto& r : records) {
    if (!d.empty()) d += ",";
    const bool alpha = r.rfind("a_", 0) == 0;
    d += R"({"name": ")" + r + R"(", "useScale": )" + (alpha ? "false" : "true") + R"(, "useAlpha": )" +
         (alpha ? "true" : "false") + "}";
  }
  return R"({"Name": ")" + name + R"(", "Id": ")" + name + R"(", "datas": [)" + d + "]}";
}

class AgilePlayerFixture : public lktest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::Scene::Main().Clear();
    engine::TweenManager::Main().Reset();
    engine::Screen::Reset();
    engine::Camera::Main() = engine::Camera{};
    AgileDBRuntime::ResetForTests();
    AgileManager::ResetForTests();
    UIAgileObject::m_playingAgiles.clear();
    UIAgileObject::RegisterComponent();
    AgileManager::RegisterComponents();
    GameAudioManager::Init(nullptr);
    TextAssetSource::Install([this](std::string_view name) -> std::optional<TextAsset> {
      auto it = tables.find(std::string(name));
      if (it == tables.end()) return std::nullopt;
      return TextAsset{it->first, it->second};
    });
    // "p05": half a second of a relative move by (10, 0), which leaves scale and rotation alone.
    tables["TweenerPos"] = R"({"values": [{"id": "p05", "duration": 0.5, "type": 0, "posType": 0,
      "from": {"x": 0, "y": 0, "z": 0}, "to": {"x": 10, "y": 0, "z": 0}}]})";
    for (const char* t : {"TweenerRotate", "TweenerColor", "WindowSchema"}) tables[t] = R"({"values": []})";
    // Agiles of 1 s, 0.5 s, three records (0.2 s each) and the fly pair.
    tables["TweenerScale"] = "{\"values\": [" + ScaleTweener("s1", 1) + "," + ScaleTweener("s05", 0.5f) + "," +
                             ScaleTweener("r1", 0.2f) + "," + ScaleTweener("r2", 0.2f) + "," +
                             ScaleTweener("r3", 0.2f) + "]}";
    tables["TweenerAlpha"] = "{\"values\": [" + AlphaTweener("a_r1", 0.2f) + "]}";
    tables["Agile"] = "{\"values\": [" + AgileRecord("One", {"s1"}) + "," + AgileRecord("Half", {"s05"}) + "," +
                      AgileRecord("Three", {"r1", "r2", "r3"}) + "," + AgileRecord("Two", {"r1", "a_r1"}) + "," +
                      AgileRecord("ItemFly", {"s05"}) + "," + AgileRecord("ItemFly_Icon", {"r1"}) + "," +
                      R"({"Name": "Fly", "Id": "Fly", "datas": [{"name": "p05", "usePos": true}]})" + "]}";

    PutTemplate(kPanel);
    BundleAssets::SetSource(
        [this](const std::string& n) -> engine::GameObject* {
          auto it = templates.find(n);
          return it == templates.end() ? nullptr : it->second;
        },
        {}, {});
    engine::Scene& scene = engine::Scene::Main();
    agileCamObj = scene.Create("AgileCamera");
    agileCamObj->AddComponent<engine::SceneCamera>();
    agileRoot = scene.Create("Agile");

    bundles.completeAtOnce = true;
    Boot();
    app->onUpdate = [] { AgileManager::Update(); };
    app->ChangeState(std::make_unique<lktest::StartState>());
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
  }

  void TearDown() override {
    // Tweens first, so that clearing the scene completes nothing into the builders.
    engine::TweenManager::Main().Reset();
    engine::Scene::Main().Clear();
    AgileManager::ResetForTests();
    loader.reset();
    engine::Scene::Main().Clear();
    for (auto& [n, g] : templates) engine::Prefab::Unload(g);
    templates.clear();
    engine::TweenManager::Main().Reset();
    UIAgileObject::m_playingAgiles.clear();
    AgileDBRuntime::ResetForTests();
    BundleAssets::SetSource({}, {}, {});
    GameAudioManager::Init(nullptr);
    TextAssetSource::Install(nullptr);
    SceneObjectPool::ResetInstance();
    engine::Camera::Main() = engine::Camera{};
    engine::Screen::Reset();
    AppFixture::TearDown();
  }

  void PutTemplate(const char* text) {
    auto j = nlohmann::json::parse(text);
    engine::GameObject* g = engine::Prefab::LoadJson(j["name"], j);
    ASSERT_NE(g, nullptr);
    templates[j["name"]] = g;
  }

  float Now() const { return static_cast<float>(engine::Clock::Get().Time()); }
  // Frames until `seconds` of game time have passed.
  void Run(float seconds) {
    const double end = engine::Clock::Get().Time() + seconds - 1e-6;
    while (engine::Clock::Get().Time() < end) Frame();
  }
  SceneObjectPool& Pool() { return app->CurentState()->Pool().Inner(); }
  bool LogHas(const std::string& part) const {
    for (auto& [l, t] : log.lines)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  int LogCount(const std::string& part) const { return log.Count(part); }
  template <typename F>
  static std::string Thrown(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  void DropTemplate(const std::string& name) {
    auto it = templates.find(name);
    if (it == templates.end()) return;
    engine::Prefab::Unload(it->second);
    templates.erase(it);
  }

 public:
  std::map<std::string, std::string> tables;
  std::map<std::string, engine::GameObject*> templates;
  engine::GameObject* agileCamObj = nullptr;
  engine::GameObject* agileRoot = nullptr;
};

}  // namespace lk::test
