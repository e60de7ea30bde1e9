// The dance-party board view over the shipped templates, in a booted application whose state pool
// makes its clones: the party's floors and frame, item views in the event layer, the selection
// frame on a cell's centre, the idle cue only where rewards wait, and the hide animation telling
// the side-game page once when it ends.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "board/config/merge_data_manager.h"
#include "board_screen/view/block_view.h"
#include "board_screen/view/grid_view.h"
#include "engine/camera_component.h"
#include "engine/collider2d.h"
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
#include "side_boards/merge_view_mini_game.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/sub_game_data.h"
#include "side_boards/sub_game_setting_data.h"
#include "tests/framework/app_harness.h"
#include "tests/side_boards/dance_party_fixture.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/ui_agile_object.h"
#include "ui/widget_registry.h"

namespace {

using lk::Position;
using lk::sideboards::MergeViewMiniGame;
using lk::sideboards::MiniGameLogic;
using Item = lk::UserMergeData::MergeItem;

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DanceView : public lktest::AppFixture {
 protected:
  void SetUp() override {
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
    lk::TextAssetSource::Install([content](std::string_view name) -> std::optional<lk::TextAsset> {
      auto text = ReadText(content + "datas/gamedatas/" + std::string(name) + ".json");
      if (!text) return std::nullopt;
      return lk::TextAsset{std::string(name), *text};
    });
    for (const char* t : {"DancePartyMergeArea", "SelectFrameActivity", "MergeGridActivity", "MergeBlockActivity"})
      PutTemplate(content + "ui/ui_dancingparty/" + t + ".prefab");
    PutTemplate(content + "effect/effects/Effect_LightningTip.prefab");
    lk::BundleAssets::SetSource(
        [this](const std::string& n) -> engine::GameObject* {
          auto it = templates.find(n);
          return it == templates.end() ? nullptr : it->second;
        },
        [](const std::string& n) {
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
    app->onUpdate = [] {
      lk::AgileManager::Update();
      if (lk::EffectManager::Instance) lk::EffectManager::Instance->Update();
    };
    app->ChangeState(std::make_unique<lktest::StartState>());
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
    effects = std::make_unique<lk::EffectManager>();
    data = std::make_unique<lk::MergeDataManager>([](std::string_view name) -> std::optional<std::string> {
      if (name == "MergeData") return std::string(dptest::kMergeData);
      if (name == "MergeBagConfig") return std::string("{}");
      return std::nullopt;
    });
    lk::sideboards::SubGameSettingData::Instance =
        lk::KsJson::FromEngineJson<lk::sideboards::SubGameSettingData>(dptest::kSettings);
    lk::sideboards::SubGameSettingData::Instance->OnRuntimeLoadComplete();
    lk::sideboards::SubGameData::AreaTextLoader = [this](std::string_view) -> std::optional<std::string> {
      lk::sideboards::DancingPartyGameData record;
      for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y) record.mergeItems(x, y) = cells[x][y];
      return record.ToJson();
    };
    MergeViewMiniGame::Register();
    for (auto& column : cells) column.fill(nullptr);
    // The corner is no cell; two dance items and a producer whose rewards wait.
    Put(0, 0, -1, 0)->lockLevel = -1;
    Put(1, 0, 60, 0);
    Put(2, 0, 60, 1);
    Put(3, 3, 61, 0)->unissuedRewards.mergeRewards.push_back(std::make_shared<lk::MergeReward>());
    Put(4, 4, 61, 0);
    lk::MessageCenter::AddListener(lk::MessageName::ON_SUBGAMEBOARD_REFRESH,
                                   lk::MessageCenter::MessageNoParam(this, [this] { ++refreshes; }));
  }
  void TearDown() override {
    lk::MessageCenter::ClearMessage();
    MiniGameLogic::ReleaseAll();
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
    for (auto& [n, g] : templates) engine::Prefab::Unload(g);
    templates.clear();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    lk::BundleAssets::SetSource({}, {}, {});
    lk::TextAssetSource::Install(nullptr);
    lk::SceneObjectPool::ResetInstance();
    engine::Camera::Main() = engine::Camera{};
    engine::Screen::Reset();
    AppFixture::TearDown();
  }

  void PutTemplate(const std::string& path) {
    auto text = ReadText(path);
    ASSERT_TRUE(text) << path;
    auto j = nlohmann::json::parse(*text);
    std::string error;
    engine::GameObject* g = engine::Prefab::LoadJson(j["name"], j, &error);
    ASSERT_NE(g, nullptr) << path << ": " << error;
    templates[j["name"]] = g;
  }
  std::shared_ptr<Item> Put(int x, int y, int group, int level) {
    cells[x][y] = std::make_shared<Item>(group, level);
    return cells[x][y];
  }
  MergeViewMiniGame& Open() {
    MiniGameLogic::Open();
    return *static_cast<MergeViewMiniGame*>(MiniGameLogic::Instance->View());
  }
  void Run(float seconds) {
    const double end = engine::Clock::Get().Time() + seconds - 1e-6;
    while (engine::Clock::Get().Time() < end) Frame();
  }

  std::map<std::string, engine::GameObject*> templates;
  std::unique_ptr<lk::EffectManager> effects;
  std::unique_ptr<lk::MergeDataManager> data;
  std::array<std::array<std::shared_ptr<Item>, 9>, 7> cells;
  int refreshes = 0;
};

TEST_F(DanceView, TheFloorAlternatesThePartysTwoSpritesAndIsFramedAroundTheMissingCorner) {
  MergeViewMiniGame& view = Open();
  EXPECT_EQ(view.GetGrid(0, 0), nullptr) << "no floor where there is no cell";
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {1, 1}, {6, 8}}) {
    auto* grid = view.GetGrid(x, y);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->floor && grid->floor->sprite);
    EXPECT_EQ(grid->floor->sprite->name, (x + y) % 2 == 0 ? "game_qipan01" : "game_qipan02") << x << "," << y;
    EXPECT_FLOAT_EQ(grid->transform->localScale().x, 110) << "the party's cells are 143 units";
  }
  EXPECT_FALSE(view.BorderPieces().empty());
  const engine::Vector3 bg = view.Background()->localPosition();
  EXPECT_FLOAT_EQ(bg.y, 220) << "the background stays put while the grid moves down";
}

TEST_F(DanceView, ItemViewsDrawInTheEventLayerAndTheFrameSitsOnTheCellsCentre) {
  MergeViewMiniGame& view = Open();
  const int activity = engine::LayerMask::NameToLayer("Activity");
  ASSERT_NE(activity, -1);
  ASSERT_NE(view.GetBlockView(1, 0), nullptr);
  EXPECT_EQ(view.GetBlockView(1, 0)->currentLayer, activity);
  EXPECT_EQ(view.GetBlockView(0, 0), nullptr);
  view.RefreshSelectFrame(Position(1, 1), false);
  ASSERT_NE(view.SelectFrame(), nullptr);
  view.RefreshSelectFrame(Position(0, 0), false);
  const engine::Vector3 at = view.SelectFrame()->localPosition();
  EXPECT_FLOAT_EQ(at.x, -444);
  EXPECT_FLOAT_EQ(at.y, 592);
  EXPECT_TRUE(view.SelectFrame()->gameObject()->activeSelf());
  view.RefreshSelectFrame(Position::UnAvailablePos, false);
  EXPECT_FALSE(view.SelectFrame()->gameObject()->activeSelf());
}

TEST_F(DanceView, OnlyItemsWhoseRewardsWaitGetTheIdleCue) {
  MergeViewMiniGame& view = Open();
  view.PlayContainerIdleEffect();
  EXPECT_TRUE(view.GetBlockView(3, 3)->IsPlayingAnimation()) << "its board rewards wait for room";
  EXPECT_FALSE(view.GetBlockView(4, 4)->IsPlayingAnimation()) << "the same producer with nothing waiting";
  EXPECT_FALSE(view.GetBlockView(1, 0)->IsPlayingAnimation());
}

TEST_F(DanceView, ShowingTellsNobodyAndTheHideTellsTheSideGamePageOnceItHasEnded) {
  MiniGameLogic::Open();
  MiniGameLogic::Instance->ShowMergeArea();
  Run(1.0f);
  EXPECT_TRUE(MiniGameLogic::Instance->IsPlaying());
  EXPECT_EQ(refreshes, 0);
  auto& view = *static_cast<MergeViewMiniGame*>(MiniGameLogic::Instance->View());
  engine::GameObject* area = view.GameArea()->gameObject();
  ASSERT_TRUE(area->activeSelf());
  MiniGameLogic::Instance->UnloadGame();
  MiniGameLogic::ReleaseLeft();
  EXPECT_EQ(refreshes, 0) << "the area is still fading out";
  Run(2.0f);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(area->activeSelf()) << "the area is back in the pool";
}

}  // namespace
