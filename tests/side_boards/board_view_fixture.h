// A side board's view over the shipped templates, in a booted application whose state pool makes
// its clones: the content's tween tables, the board's templates and a recorded count of the
// side-game page's refreshes. A test names its templates, its item table and its layout.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/config/merge_data_manager.h"
#include "engine/camera_component.h"
#include "engine/prefab.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "framework/ks_json.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/scene_object_pool.h"
#include "framework/text_asset_source.h"
#include "shell/global_vars.h"
#include "side_boards/sub_game_data.h"
#include "side_boards/sub_game_setting_data.h"
#include "tests/framework/app_harness.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/ui_agile_object.h"
#include "ui/widget_registry.h"

namespace sbviewtest {

using Item = lk::UserMergeData::MergeItem;

// A file that can't be opened gives nullopt, while an empty file gives an empty string, so callers
// can tell a missing file from a blank one.
inline std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A derived fixture supplies Record and calls Start and Stop as a pair. Start runs
// AppFixture::SetUp itself and Stop ends with AppFixture::TearDown. Put belongs after Start, which
// empties the cells.
class BoardViewTest : public lktest::AppFixture {
 protected:
  // `templates` are paths below content/; `mergeData` and `settings` the item table and the
  // side boards' settings; the layout is built with Put and read as the record `Record` writes it.
  void Start(const std::vector<std::string>& templatePaths, const char* mergeData, const char* settings) {
    // The process-wide tables and registries are reset before anything is loaded, so a test
    // doesn't depend on what an earlier one left in them.
    AppFixture::SetUp();
    engine::Scene::Main().Clear();
    engine::TweenManager::Main().Reset();
    engine::Screen::Reset();
    engine::Camera::Main() = engine::Camera{};
    lk::AgileDBRuntime::ResetForTests();
    lk::AgileManager::ResetForTests();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::UIAgileObject::RegisterComponent();
    lk::AgileManager::RegisterComponents();
    lk::RegisterWidgetComponents();
    // The shipped tween tables and templates.
    const std::string content = std::string(LK_SOURCE_DIR) + "/content/";
    // The content path is captured by value because the loader is called after Start has returned.
    // An unknown table name yields nullopt.
    lk::TextAssetSource::Install([content](std::string_view name) -> std::optional<lk::TextAsset> {
      auto text = ReadText(content + "datas/gamedatas/" + std::string(name) + ".json");
      if (!text) return std::nullopt;
      return lk::TextAsset{std::string(name), *text};
    });
    for (const std::string& t : templatePaths) PutTemplate(content + t);
    lk::BundleAssets::SetSource(
        [this](const std::string& n) -> engine::GameObject* {
          // Prefabs are looked up by the name inside their JSON, not by path. A template the test
          // didn't list comes back as null.
          auto it = templates.find(n);
          return it == templates.end() ? nullptr : it->second;
        },
        [](const std::string& n) {
          // No image is read: each request gets a new 65 x 65 sprite carrying the requested name,
          // so a test can tell by name which sprite was asked for.
          auto sp = std::make_shared<engine::Sprite>();
          sp->name = n;
          sp->rect = {0, 0, 65, 65};
          sp->pixelsPerUnit = 100;
          return sp;
        },
        {});
    engine::Scene& scene = engine::Scene::Main();
    scene.Create("AgileCamera")->AddComponent<engine::SceneCamera>();
    scene.Create("Agile");
    lk::GlobalVars::mergeRoot = scene.Create("Merge");
    lk::AgileDB::Load();
    bundles.completeAtOnce = true;
    Boot();
    // The effect manager is made further down and dropped in Stop, so frames run outside that span
    // have to do without it.
    app->onUpdate = [] {
      lk::AgileManager::Update();
      if (lk::EffectManager::Instance) lk::EffectManager::Instance->Update();
    };
    app->ChangeState(std::make_unique<lktest::StartState>());
    // A failed ASSERT leaves only Start, with effects, data and settings not yet made. The calling
    // test carries on unless it checks for a fatal failure.
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
    effects = std::make_unique<lk::EffectManager>();
    // Only the pointer is captured, so the mergeData text must stay alive as long as the manager
    // may ask for it. A string literal does.
    data = std::make_unique<lk::MergeDataManager>([mergeData](std::string_view name) -> std::optional<std::string> {
      if (name == "MergeData") return std::string(mergeData);
      if (name == "MergeBagConfig") return std::string("{}");
      return std::nullopt;
    });
    lk::sideboards::SubGameSettingData::Instance =
        lk::KsJson::FromEngineJson<lk::sideboards::SubGameSettingData>(settings);
    lk::sideboards::SubGameSettingData::Instance->OnRuntimeLoadComplete();
    // Record runs at each request, not here, so items put after Start are still in the layout when
    // the board loads.
    lk::sideboards::SubGameData::AreaTextLoader = [this](std::string_view) -> std::optional<std::string> {
      return Record();
    };
    for (auto& column : cells) column.fill(nullptr);
    lk::MessageCenter::AddListener(lk::MessageName::ON_SUBGAMEBOARD_REFRESH,
                                   lk::MessageCenter::MessageNoParam(this, [this] { ++refreshes; }));
  }
  // Drops the board (the test's ReleaseAll) before the scene and the tables go.
  void Stop(const std::function<void()>& releaseBoards) {
    // Listeners go first: a refresh sent while the boards are being released is then no longer
    // counted.
    lk::MessageCenter::ClearMessage();
    releaseBoards();
    lk::sideboards::SubGameData::AreaTextLoader = {};
    lk::sideboards::SubGameSettingData::Instance.reset();
    data.reset();
    effects.reset();
    lk::GlobalVars::mergeRoot = nullptr;
    lk::SeamRegistry::ResetAll();
    engine::TweenManager::Main().Reset();
    engine::Scene::Main().Clear();
    lk::AgileManager::ResetForTests();
    loader.reset();
    engine::Scene::Main().Clear();
    // Templates are unloaded only after the scene has been cleared, when no clone made from them
    // is left in it.
    for (auto& [n, g] : templates) engine::Prefab::Unload(g);
    templates.clear();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    // The installed source captures this fixture, so it must not outlive the test.
    lk::BundleAssets::SetSource({}, {}, {});
    lk::TextAssetSource::Install(nullptr);
    lk::SceneObjectPool::ResetInstance();
    engine::Camera::Main() = engine::Camera{};
    engine::Screen::Reset();
    AppFixture::TearDown();
  }

  // The layout's record text, in the saved form of the board the test plays.
  virtual std::string Record() const = 0;

  // The ASSERTs leave only this method: Start goes on after a bad template, which then is simply
  // not found by name.
  void PutTemplate(const std::string& path) {
    auto text = ReadText(path);
    ASSERT_TRUE(text) << path;
    auto j = nlohmann::json::parse(*text);
    std::string error;
    engine::GameObject* g = engine::Prefab::LoadJson(j["name"], j, &error);
    ASSERT_NE(g, nullptr) << path << ": " << error;
    templates[j["name"]] = g;
  }
  // The returned item is the one in the cell, so a test can still change it before the record is
  // read. Indexes are unchecked: x runs 0 to 6, y 0 to 8.
  std::shared_ptr<Item> Put(int x, int y, int group, int level) {
    cells[x][y] = std::make_shared<Item>(group, level);
    return cells[x][y];
  }
  void Run(float seconds) {
    // The small slack absorbs rounding in the summed frame times. If Run(1) has reached 0.9999999,
    // the loop ends there instead of playing one more frame.
    const double end = engine::Clock::Get().Time() + seconds - 1e-6;
    while (engine::Clock::Get().Time() < end) Frame();
  }

  std::map<std::string, engine::GameObject*> templates;
  std::unique_ptr<lk::EffectManager> effects;
  std::unique_ptr<lk::MergeDataManager> data;
  // Indexed as cells[x][y], seven columns of nine. A null entry is an empty cell.
  std::array<std::array<std::shared_ptr<Item>, 9>, 7> cells;
  int refreshes = 0;
};

}  // namespace sbviewtest
