// Shared fixture pieces of the widget tests: a virtual clock, a clean scene and log capture, and a
// sprite lookup that answers any name with a sprite of that name.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/scene_animation.h"
#include "framework/scene_object_pool.h"

namespace lk::test {

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1));
    engine::BehaviourSystem::Reset();
    engine::AnimationSystem::Reset();
    engine::Scene::Main().Clear();
    auto lookup = [this](const std::string& name) -> engine::SpritePtr {
      if (missing.count(name)) return nullptr;
      auto it = sprites.find(name);
      if (it != sprites.end()) return it->second;
      auto s = std::make_shared<engine::Sprite>();
      s->name = name;
      s->rect = {0, 0, 10, 10};
      sprites[name] = s;
      return s;
    };
    // Widgets look sprites up through the bundle assets, templates through the prefab lookup.
    BundleAssets::SetSource({}, lookup, {});
    engine::Prefab::SetSpriteLookup(lookup);
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
      logs.emplace_back(line);
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    engine::Scene::Main().Clear();
    engine::BehaviourSystem::Reset();
    engine::AnimationSystem::Reset();
    BundleAssets::SetSource({}, {}, {});
    engine::Prefab::SetSpriteLookup({});
    engine::Log::SetSink({});
    engine::Clock::Get().Reset();
  }
  // One frame of `dt` seconds: the clock moves, then the behaviours run.
  void Frame(double dt) {
    engine::Clock::Get().Advance(dt);
    engine::BehaviourSystem::Update();
    engine::BehaviourSystem::LateUpdate();
  }
  engine::GameObject* Obj(const char* name, engine::GameObject* parent = nullptr) {
    return engine::Scene::Main().Create(name, parent ? parent->transform() : nullptr);
  }
  bool Logged(std::string_view part) const {
    for (auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::map<std::string, engine::SpritePtr> sprites;
  std::set<std::string> missing;
  std::vector<std::string> logs, errors;
};

}  // namespace lk::test
