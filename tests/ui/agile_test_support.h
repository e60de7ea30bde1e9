// Shared fixture of the agile tests: tables served from memory as text assets, a captured log,
// a fresh scene, tween manager, clock, screen and camera per test, and the virtual clock driven
// in frames.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "framework/text_asset_source.h"
#include "tests/common/recording_audio.h"
#include "ui/agile_db.h"
#include "ui/agile_manager_fields.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_agile_object.h"

namespace lk::test {

class AgileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2024, 1, 1));
    engine::TweenManager::Main().Reset();
    engine::TweenManager::Main().defaultEase = engine::Ease::OutQuad;
    engine::Scene::Main().Clear();
    engine::Screen::Reset();
    ResetCamera();
    AgileDBRuntime::ResetForTests();
    BundleAssets::SetSource({}, {}, {});
    GameAudioManager::Init(nullptr);
    AgileManagerFields::agileCamera = nullptr;
    AgileManagerFields::screenWidth = 0;
    AgileManagerFields::screenHeight = 0;
    UIAgileObject::m_playingAgiles.clear();
    GameDebug::CloseLog = false;
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) { logs.emplace_back(l, std::string(t)); });
    TextAssetSource::Install([this](std::string_view name) -> std::optional<TextAsset> {
      auto it = tables.find(std::string(name));
      if (it == tables.end()) return std::nullopt;
      return TextAsset{it->first, it->second};
    });
    // Every table present and empty unless a test says otherwise.
    for (const char* t :
         {"TweenerPos", "TweenerScale", "TweenerRotate", "TweenerAlpha", "TweenerColor", "WindowSchema", "Agile"})
      tables[t] = R"({"values": []})";
  }

  void TearDown() override {
    engine::Scene::Main().Clear();
    engine::TweenManager::Main().Reset();
    UIAgileObject::m_playingAgiles.clear();
    AgileDBRuntime::ResetForTests();
    BundleAssets::SetSource({}, {}, {});
    GameAudioManager::Init(nullptr);
    AgileManagerFields::agileCamera = nullptr;
    AgileManagerFields::screenWidth = 0;
    AgileManagerFields::screenHeight = 0;
    TextAssetSource::Install(nullptr);
    engine::Log::SetSink({});
    engine::Screen::Reset();
    ResetCamera();
    engine::Clock::Get().Reset();
  }

  static void ResetCamera() {
    engine::Camera& c = engine::Camera::Main();
    c.position = {0, 0, -10};
    c.orthographicSize = 1200;
  }

  // Moves the clock and the tweens on by `seconds` in frames of `step`.
  void Run(float seconds, float step = 1.0f / 60) {
    float left = seconds;
    while (left > 1e-6f) {
      float dt = std::min(step, left);
      engine::Clock::Get().Advance(dt);
      engine::TweenManager::Main().Update(dt, dt);
      left -= dt;
    }
  }

  void Load() { AgileDB::Load(); }

  bool Logged(const std::string& part, engine::LogLevel level = engine::LogLevel::Error) const {
    for (const auto& [l, t] : logs)
      if (l == level && t.find(part) != std::string::npos) return true;
    return false;
  }
  int CountLogged(const std::string& part) const {
    int n = 0;
    for (const auto& [l, t] : logs)
      if (t.find(part) != std::string::npos) ++n;
    return n;
  }

  // An object with an agile component, under `parent` when given.
  UIAgileObject* MakeAgileObject(const std::string& name, engine::Transform* parent = nullptr) {
    engine::GameObject* g = engine::Scene::Main().Create(name, parent);
    return g->AddComponent<UIAgileObject>();
  }

  std::map<std::string, std::string> tables;
  std::vector<std::pair<engine::LogLevel, std::string>> logs;
};

using RecordingAudio = testsupport::RecordingAudio;

// {"values": [...]} around the given records.
inline std::string Values(const std::string& records) { return "{\"values\": [" + records + "]}"; }

}  // namespace lk::test
