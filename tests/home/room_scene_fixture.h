// Shared fixture of the room scene tests: a booted application in its start state (whose pool
// makes the room clones), the agile tables with a half-second "GrowAnim" served from memory, the
// effect manager, a scene object "Scene/Room" built from the shipped room template, the map
// camera object with its focus curves, templates and sprites served by name, and a sound
// controller writing every sound, pause and resume into one journal. Frames run on the virtual
// clock, driving the game's timers, the agile player and the effects the way the game's frame does.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/camera_component.h"
#include "engine/clock.h"
#include "engine/prefab.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/scene_object_pool.h"
#include "framework/screen_adaption.h"
#include "framework/seams.h"
#include "framework/text_asset_source.h"
#include "framework/timer.h"
#include "home/focus_building_camera.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/room_scene.h"
#include "home/user_room_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "tests/common/recording_audio.h"
#include "tests/framework/app_harness.h"
#include "tests/ui/agile_player_support.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace roomtest {

// Writes into the vector whose pointer it is given, so all audio calls end up in one sequence and
// tests can compare their order. The vector must outlive this object.
struct JournalAudio : testsupport::RecordingAudio {
  explicit JournalAudio(std::vector<std::string>* j) : RecordingAudio(j) {}
  void PlaySound(const std::string& s) override { sounds->push_back("sound " + s); }
  // Three characters are kept of the printed number: 0.5 prints as "0.500000" and becomes "0.5". A
  // fade of 0.25 would read "0.2".
  void Pause(float fade) override { sounds->push_back("Pause " + std::to_string(fade).substr(0, 3)); }
  void UnPause(float fade) override { sounds->push_back("UnPause " + std::to_string(fade).substr(0, 3)); }
  void AutoPlayMusic() override { sounds->push_back("AutoPlayMusic"); }
};

inline constexpr float kGrow = 0.5f;  // the length of the test's "GrowAnim"

// A style template: a root with a GrowAnimMaker and one part per sorting order, named P<order>.
inline std::string StyleTemplate(const std::string& name, const std::vector<int>& orders, bool maker = true) {
  std::string parts;
  for (int o : orders) {
    if (!parts.empty()) parts += ",";
    parts += R"({"name": "P)" + std::to_string(o) + R"(", "components": [{"type": "GrowAnimSelector"},
      {"type": "SpriteRenderer", "sprite": "spr", "sortingOrder": )" +
             std::to_string(o) + "}]}";
  }
  return R"({"name": ")" + name + R"(", "components": [)" + (maker ? R"({"type": "GrowAnimMaker"})" : "") +
         R"(], "children": [)" + parts + "]}";
}

// Base of the room scene tests. SetUp builds the scene and boots the application, a test then
// calls Home to fill the room, and frames are run with Run or Frame. Many parts are global
// singletons, so SetUp and TearDown both reset them.
class RoomSceneTest : public lktest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::Scene::Main().Clear();
    engine::TweenManager::Main().Reset();
    engine::Screen::Reset();
    engine::Camera::Main() = engine::Camera{};
    lk::SeamRegistry::ResetAll();
    lk::AgileDBRuntime::ResetForTests();
    lk::AgileManager::ResetForTests();
    lk::UIAgileObject::m_playingAgiles.clear();
    // The component types are registered before templates are loaded, because templates name them
    // as text, such as "GrowAnimMaker".
    lk::UIAgileObject::RegisterComponent();
    lk::AgileManager::RegisterComponents();
    lk::RegisterRoomSceneComponents();
    lk::GameAudioManager::Init(std::make_unique<JournalAudio>(&journal));
    // The tables are looked up at the moment of the request, so they can be filled after this
    // line, but must be complete before AgileDB::Load. An unknown name gives no asset.
    lk::TextAssetSource::Install([this](std::string_view name) -> std::optional<lk::TextAsset> {
      auto it = tables.find(std::string(name));
      if (it == tables.end()) return std::nullopt;
      return lk::TextAsset{it->first, it->second};
    });
    // The animation has two halves that must fit: the tweener "g" with the length kGrow, and the
    // "GrowAnim" record below that refers to it by that name.
    tables["TweenerScale"] = "{\"values\": [" + lk::test::ScaleTweener("g", kGrow) + "]}";
    // These tables are needed too but stay empty; each is served as a valid list without entries.
    for (const char* t : {"TweenerPos", "TweenerRotate", "TweenerColor", "TweenerAlpha", "WindowSchema"})
      tables[t] = R"({"values": []})";
    tables["Agile"] = "{\"values\": [" + lk::test::AgileRecord("GrowAnim", {"g"}) + "]}";
    lk::AgileDB::Load();
    PutTemplate(lk::test::kPanel);
    const char* fx = R"({"name": "%s", "active": false, "components": [{"type": "ParticleSystem", "duration": 0.5,
      "startLifetime": 0.5, "playOnAwake": false, "shape": {"enabled": true}}], "children": [
      {"name": "SmokeB", "components": [{"type": "ParticleSystem", "playOnAwake": false, "shape": {"enabled": true}}]},
      {"name": "Still", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]})";
    // The effects share one text in which only the name differs. The "%s" is replaced by hand, not
    // by a format call.
    for (const char* name : {"Effect_RoomBuild", "Effect_RoomBuildEnd", "Effect_RoomCom"}) {
      std::string s(fx);
      s.replace(s.find("%s"), 2, name);
      PutTemplate(s);
    }
    lk::BundleAssets::SetSource(
        [this](const std::string& n) -> engine::GameObject* {
          auto it = templates.find(n);
          // Null for an unknown name is what a template that is not loaded looks like; the tests
          // use it through the name "absent".
          return it == templates.end() ? nullptr : it->second;
        },
        [this](const std::string& n) -> engine::SpritePtr {
          // The name "missing" is reserved for a sprite that cannot be found; any other name
          // yields a fresh sprite carrying it.
          if (n == "missing") return nullptr;
          auto sp = std::make_shared<engine::Sprite>();
          sp->name = n;
          return sp;
        },
        {});
    // Prefabs resolve the sprite names in their text through this second lookup, so it must refuse
    // "missing" as well, or the holes in a test's template would be filled.
    engine::Prefab::SetSpriteLookup([](const std::string& n) -> engine::SpritePtr {
      if (n.empty() || n == "missing") return nullptr;
      auto sp = std::make_shared<engine::Sprite>();
      sp->name = n;
      return sp;
    });

    lk::ScreenAdaption::ResetInstance();
    // Sets the design size that the expected room scales are worked out from.
    lk::ScreenAdaption::Instance().Init(1080, 2400);
    engine::Scene& scene = engine::Scene::Main();
    scene.Create("AgileCamera")->AddComponent<engine::SceneCamera>();
    scene.Create("Agile");
    engine::GameObject* root = scene.Create("Scene");
    std::string error;
    engine::GameObject* roomTmpl = engine::Prefab::Load("Room", ReadText("content/builtin/Prefab/Room.json"), &error);
    // Stops SetUp here, because the next lines use the template. The text comes from the source
    // tree, so a missing file ends here as well.
    ASSERT_NE(roomTmpl, nullptr) << error;
    room = scene.Instantiate(roomTmpl, root->transform());
    room->SetName("Room");
    // The template can go at once, since the scene keeps its own instance.
    engine::Prefab::Unload(roomTmpl);
    mapCamera = scene.Create("SceneCamera");
    mapCamera->AddComponent<engine::SceneCamera>();
    curves = mapCamera->AddComponent<lk::CameraFocusCurve>();
    lk::GlobalVars::cameraMap = &engine::Camera::Main();

    // Has to be set before Boot, so that bundle requests made while booting do not wait for a
    // download.
    bundles.completeAtOnce = true;
    Boot();
    // One game frame: the clocks advance first so that timers see the new time, then come the
    // timers, the animations and the effects. The null test covers frames that run while no effect
    // manager exists, such as those of the boot below.
    app->onUpdate = [] {
      lk::Timer::AdvanceClocks(engine::Clock::Get().DeltaTime());
      lk::Timer::Update();
      lk::AgileManager::Update();
      if (lk::EffectManager::Instance) lk::EffectManager::Instance->Update();
    };
    app->ChangeState(std::make_unique<lktest::StartState>());
    // Runs frames until the start state is complete, because the room's clones come from the pool
    // it fills.
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
    effects = std::make_unique<lk::EffectManager>();
    lk::RoomManager::Reset();
    lk::RoomOrderManager::Reset();
    lk::FocusBuildingCamera::Reset();
    // Done last, so each test starts with an empty journal whatever the boot played.
    journal.clear();
  }

  void TearDown() override {
    lk::FocusBuildingCamera::Reset();
    // The users and effects go while the scene and the managers they work with still exist.
    users.reset();
    effects.reset();
    engine::TweenManager::Main().Reset();
    engine::Scene::Main().Clear();
    lk::AgileManager::ResetForTests();
    loader.reset();
    engine::Scene::Main().Clear();
    // Templates are unloaded only after the scenes are cleared, so no clone outlives the template
    // it came from.
    for (auto& [n, g] : templates) engine::Prefab::Unload(g);
    templates.clear();
    engine::TweenManager::Main().Reset();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    // The sources set in SetUp capture this fixture, so they must be removed before it is
    // destroyed. The same holds for the text source below, and for the audio object with its
    // pointer to the journal.
    lk::BundleAssets::SetSource({}, {}, {});
    engine::Prefab::SetSpriteLookup({});
    lk::GameAudioManager::Init(nullptr);
    lk::TextAssetSource::Install(nullptr);
    lk::SceneObjectPool::ResetInstance();
    lk::ScreenAdaption::ResetInstance();
    lk::RoomManager::Reset();
    lk::RoomOrderManager::Reset();
    lk::GlobalVars::cameraMap = nullptr;
    lk::LocalUser::Current->ResetState();
    lk::SeamRegistry::ResetAll();
    engine::Camera::Main() = engine::Camera{};
    engine::Screen::Reset();
    AppFixture::TearDown();
  }

  static std::string ReadText(const std::string& rel) {
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/" + rel);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Loads a template from JSON text and serves it under the name in that text. If the prefab
  // cannot be built, the test fails but goes on, and the source keeps answering null for the name.
  engine::GameObject* PutTemplate(const std::string& text) {
    auto j = nlohmann::json::parse(text);
    std::string error;
    engine::GameObject* g = engine::Prefab::LoadJson(j["name"], j, &error);
    EXPECT_NE(g, nullptr) << error;
    if (g) templates[j["name"]] = g;
    return g;
  }
  float Now() const { return static_cast<float>(engine::Clock::Get().Time()); }
  void Run(float seconds) {
    // The small allowance keeps rounding in the summed frame times from adding one more frame at
    // the end.
    const double end = engine::Clock::Get().Time() + seconds - 1e-6;
    while (engine::Clock::Get().Time() < end) Frame();
  }
  bool LogHas(const std::string& part) const {
    for (const auto& [level, text] : log.lines)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
  // Counts lines, not occurrences: a line holding the text twice adds 1.
  int LogCount(const std::string& part) const {
    int n = 0;
    for (const auto& [level, text] : log.lines) n += text.find(part) != std::string::npos;
    return n;
  }
  // Direct children of `parent` cloned from the template `name`.
  static std::vector<engine::GameObject*> ClonesOf(engine::Transform* parent, const std::string& name) {
    std::vector<engine::GameObject*> out;
    if (parent)
      for (engine::Transform* c : parent->children())
        if (c->gameObject()->name().rfind(name, 0) == 0) out.push_back(c->gameObject());
    return out;
  }
  int JournalCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : journal) n += l == line;
    return n;
  }
  // Returns the first match only, or -1 if the line is absent, which must be checked before the
  // result is used as an index.
  int JournalIndex(const std::string& line) const {
    for (size_t i = 0; i < journal.size(); ++i)
      if (journal[i] == line) return static_cast<int>(i);
    return -1;
  }

  // One room (id 1) of `n` slots 1..n, each with one style "s<id>" (a template of two parts), at
  // depth id, placed at (10 × id, 0); slots in `bases` also show a base object "b<id>". The player
  // is in this room, with the slots in `built` built in style 1.
  void Home(int n, std::vector<int> built, std::vector<int> bases = {}) {
    lk::RoomData r;
    r.id = 1;
    r.roomScore = 1;
    r.room_bg.resName = "bg";
    for (int id = 1; id <= n; ++id) {
      lk::FurnitureData f;
      f.id = id;
      f.depth = id;
      f.unlockPriority = 1;
      lk::FurnitureData::Item style;
      style.id = 1;
      style.view.resName = "s" + std::to_string(id);
      style.view.pos = {10.0f * id, 0, 0};
      f.iconDatas.push_back(style);
      // Slots outside the bases list keep baseObj unset and so show nothing while unbuilt.
      for (int b : bases)
        if (b == id) {
          f.baseObj = true;
          f.baseView.resName = "b" + std::to_string(id);
        }
      // A template that is already there is kept, so a test can put its own under the same name
      // before calling Home, and a second call makes no double.
      if (!templates.count(style.view.resName)) PutTemplate(StyleTemplate(style.view.resName, {0, 1}));
      // The base template has a single part of order 2 and no maker, so it cannot grow.
      if (f.baseObj && !templates.count(f.baseView.resName)) PutTemplate(StyleTemplate(f.baseView.resName, {2}, false));
      r.furnitures.push_back(f);
    }
    if (!templates.count("bg"))
      PutTemplate(R"({"name": "bg", "components": [{"type": "SpriteRenderer", "sprite": "bgs"}]})");
    lk::RoomManager::SetCatalogue({r});
    // The order has to match the catalogue: room index 0 leads to id 1, the same id the stored
    // record below names.
    lk::RoomOrderManager::localRoomOrder.orders = {1};
    lk::LocalUser::Current->AvailableRoomIndex = lk::LocalUser::Current->CurrentViewRoomIndex = 0;
    lk::UserRoomManager::UserRoom rec;
    rec.roomId = 1;
    // Each pair is a slot id and a style id; every slot has only style 1.
    for (int id : built) rec.furnitures.push_back({id, 1});
    // The progress goes through the save as JSON and is read back by LoadUserRoomData, so tests
    // start from loaded data and not from values set by hand.
    lk::DB::SetString("UserRoomData0", lk::KsJson::ToEngineJson(rec));
    // The old manager is destroyed before the new one is constructed; the assignment alone would
    // do it the other way round and have two alive at once.
    users.reset();
    users = std::make_unique<lk::UserRoomManager>();
    users->LoadUserRoomData();
  }
  // The id must be a slot of the room set last, as the result is dereferenced without a check.
  // Fetch it again after a new catalogue is set.
  const lk::FurnitureData& Slot(int id) const { return *lk::RoomManager::GetFurniture(0, id); }
  engine::GameObject* Obj(int id) const { return lk::RoomManager::GetFurnitureObject(id); }

  std::vector<std::string> journal;
  std::map<std::string, std::string> tables;
  // Owns the loaded templates by name until TearDown unloads them; the bundle source above hands
  // them out from here.
  std::map<std::string, engine::GameObject*> templates;
  // Owned by the scene, as are the camera and curves below: these pointers are no longer valid
  // once the scene is cleared.
  engine::GameObject* room = nullptr;
  engine::GameObject* mapCamera = nullptr;
  lk::CameraFocusCurve* curves = nullptr;
  std::unique_ptr<lk::EffectManager> effects;
  std::unique_ptr<lk::UserRoomManager> users;
};

}  // namespace roomtest
