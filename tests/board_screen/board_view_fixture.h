// Shared fixture of the board screen tests: a booted application in its start state (whose pool
// makes the board's clones), the agile tables and templates served from memory, the effect
// manager, the sample item tables, board rules over an empty record, and recording doubles for
// the screen's neighbours, the sounds and the haptic pulses. Frames run on the virtual clock.
#pragma once
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/merge_view_normal.h"
#include "engine/camera_component.h"
#include "engine/haptics.h"
#include "engine/prefab.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "framework/scene_object_pool.h"
#include "framework/text_asset_source.h"
#include "shell/global_vars.h"
#include "shell/merge_project_setting.h"
#include "shell/setting_records.h"
#include "tests/common/recording_audio.h"
#include "tests/framework/app_harness.h"
#include "tests/ui/agile_player_support.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::test {

// Every call of the screen's neighbours as one line, in order, with the sounds among them.
struct Journal {
  std::vector<std::string> lines;
  // Lines are compared whole, so "ShowTranslatorTip" alone does not count "ShowTranslatorTip
  // 6101".
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
  // Gives the first match, so comparing two indexes shows which call came first. A line that never
  // came gives -1, which sorts before every real one; check for it before comparing order.
  int IndexOf(const std::string& line) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int>(i);
    return -1;
  }
};

// The shared recorder, writing into the journal so sounds stand in order with the view's calls.
class RecordingAudio : public testsupport::RecordingAudio {
 public:
  // The base recorder gets null because PlaySound is overridden to write into the journal. The
  // journal is only pointed to and has to outlive this object.
  explicit RecordingAudio(Journal* j) : testsupport::RecordingAudio(nullptr), journal(j) {}
  Journal* journal;
  void PlaySound(const std::string& sound) override { journal->lines.push_back("sound " + sound); }
};

// Most calls leave one line made of a short name and the arguments that matter to a test;
// arguments without a parameter name are ignored. Calls that ask for a position answer with a
// default vector and leave no line.
class RecordingParts : public IBoardScreenParts {
 public:
  explicit RecordingParts(Journal* j) : journal(j) {}
  Journal* journal;
  // Set by a test to choose what IsBoosterOpen answers.
  bool boosterOpen = false;
  void Add(std::string s) { journal->lines.push_back(std::move(s)); }
  static std::string P(Position p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  void ShowWindow(const std::string& name) override { Add("show " + name); }
  void HideWindow(const std::string& name) override { Add("hide " + name); }
  // For position 2,3 the line reads "SetSelectPos 2,3", with " hide" added when the flag is set.
  void ItemBarSetSelectPos(Position p, bool hide) override { Add("SetSelectPos " + P(p) + (hide ? " hide" : "")); }
  void ItemBarShowMergeItemPanel() override { Add("ChangeType MergeItem"); }
  void ItemBarOnCollectBP(engine::Transform*, Position p) override { Add("OnCollectBP " + P(p)); }
  void ItemBarOnCollectDancePartyItem(engine::Transform*) override { Add("OnCollectDancePartyItem"); }
  void ItemBarShowTranslatorTip(BlockView*, int32_t id) override { Add("ShowTranslatorTip " + std::to_string(id)); }
  void MenuOnAreaFull() override { Add("OnAreaFull"); }
  void MenuOnAreaNotFull() override { Add("OnAreaNotFull"); }
  engine::Vector3 MenuGetBagBtnPos() override { return {}; }
  void MenuOnPushToBag(bool) override { Add("MenuOnPushToBag"); }
  void TaskRefreshGiftBtn(bool) override { Add("RefreshGiftBtn"); }
  void TaskTrySortFinishedItem() override { Add("TrySortFinishedItem"); }
  engine::Vector3 TaskGetCarCollectPos(int32_t) override { return {}; }
  engine::Vector3 TaskGetCollectPosition(const MergeTask::TaskItem&, int32_t) override { return {}; }
  void TaskOnCollectFlyEnd(const MergeTask::TaskItem&) override { Add("OnCollectFlyEnd"); }
  // The callback runs at once, after the line is written, so whatever it records stands behind
  // this line. An empty callback is skipped.
  void TaskOnAddRewardToMergeArea(const std::string& s, Position p, Callback cb) override {
    Add("OnAddRewardToMergeArea " + s + " " + P(p));
    if (cb) cb();
  }
  // Unlike the reward call above, this one never runs its callback: only the count is kept, and
  // work that waits for the effect to end does not happen.
  void ResPanelPlayCollectEffect(engine::Transform*, MergeReward::RewardType, int32_t count, Callback, bool, int32_t,
                                 bool) override {
    Add("PlayCollectEffect " + std::to_string(count));
  }
  void ShowHud() override { Add("ShowHud"); }
  void HideHud() override { Add("HideHud"); }
  void HideAllFinger() override { Add("HideAllFinger"); }
  void RebackBalloon() override { Add("RebackBalloon"); }
  void HideBalloon() override { Add("HideBalloon"); }
  bool IsBoosterOpen() override { return boosterOpen; }
  void ShowLocalizationTips(const std::string& key, float) override { Add("tips " + key); }
};

// PutTemplate files each template under its "name", which is the name the bundle source is asked
// for. Glow starts with alpha 0, so it stays invisible until something raises it.
inline const char* kMergeArea = R"({"name": "MergeArea", "children": [
  {"name": "PlayArea", "children": [{"name": "BlockPanel"}, {"name": "GridPanel"},
    {"name": "Board", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Frame", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Glow", "components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 0]}]}]},
  {"name": "BagArea", "children": [{"name": "BlockPanel"}, {"name": "GridPanel"}]},
  {"name": "MergeMask", "components": [{"type": "SpriteRenderer"}]}]})";
inline const char* kSelectFrame = R"({"name": "SelectFrame", "components": [{"type": "SpriteRenderer"}]})";
inline const char* kMergeGrid = R"({"name": "MergeGrid", "children": [{"name": "GridFloor",
  "components": [{"type": "SpriteRenderer"}]}]})";
inline const char* kBagGrid = R"({"name": "BagGrid", "children": [
  {"name": "Floor", "components": [{"type": "SpriteRenderer"}]},
  {"name": "Icon", "components": [{"type": "SpriteRenderer"}]},
  {"name": "LockIcon", "components": [{"type": "SpriteRenderer"}]},
  {"name": "Lock", "components": [{"type": "SortingGroup"}], "children": [
    {"name": "Price", "components": [{"type": "TextMeshWorld"}]}]}]})";
// The clips have a length of 0.2 seconds but no curves: they take time to play without moving
// anything. None starts by itself.
inline const char* kMergeBlock = R"({"name": "MergeBlock", "children": [
  {"name": "G-PIC", "components": [{"type": "SortingGroup"}], "children": [
    {"name": "Ani", "components": [{"type": "UIAgileObject", "fixOriginal": true}, {"type": "LegacyAnimation", "playAutomatically": false,
      "clips": [{"name": "Ani_ContainerClick", "length": 0.2, "curves": []},
                {"name": "Ani_ItemClick", "length": 0.2, "curves": []},
                {"name": "ContainerNotGenerate", "length": 0.2, "curves": []}]}],
     "children": [
      {"name": "Bg", "components": [{"type": "SpriteRenderer"}]},
      {"name": "Icon", "components": [{"type": "SpriteRenderer"}]},
      {"name": "Fg", "components": [{"type": "SpriteRenderer"}]},
      {"name": "Energy", "components": [{"type": "SpriteRenderer"}]},
      {"name": "CdBg", "components": [{"type": "SpriteRenderer"}], "children": [
        {"name": "CdIcon", "components": [{"type": "SpriteRenderer"}]}, {"name": "CdArrow"}]},
      {"name": "AutoCdBg", "components": [{"type": "SpriteRenderer"}], "children": [
        {"name": "AutoCdIcon", "components": [{"type": "SpriteRenderer"}]}, {"name": "AutoCdArrow"}]},
      {"name": "Countdown", "components": [{"type": "TextMeshWorld"}]},
      {"name": "LockIcon"}, {"name": "MaxIcon"}]}]},
  {"name": "G-VFX", "components": [{"type": "SortingGroup"}]}]})";
// Format puts the effect's name in place of %s, so one pattern serves many effects. Both patterns
// are short and wait to be played by code.
inline const char* kParticleFx = R"({"name": "%s", "components": [{"type": "ParticleSystem", "duration": 0.5,
  "startLifetime": 0.3, "playOnAwake": false}]})";
inline const char* kClipFx = R"({"name": "%s", "components": [{"type": "LegacyAnimation", "playAutomatically": false,
  "clip": "pop", "clips": [{"name": "pop", "length": 0.5, "curves": []}]}], "children": [{"name": "Icon",
  "components": [{"type": "SpriteRenderer"}]}]})";

// SetUp works from the bottom up: clean global state, tables and templates, the booted
// application, the configuration, the rules, and last the view. TearDown takes the view away first
// and the base fixture last. Tests put items on the record with Put, let time pass with Run and
// read the journal.
class BoardViewFixture : public lktest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The scene, tweens, screen, camera and agile state are global and survive a test, so each one
    // starts by clearing them.
    engine::Scene::Main().Clear();
    engine::TweenManager::Main().Reset();
    engine::Screen::Reset();
    engine::Camera::Main() = engine::Camera{};
    AgileDBRuntime::ResetForTests();
    AgileManager::ResetForTests();
    UIAgileObject::m_playingAgiles.clear();
    // The block template names UIAgileObject as a component, so the type is registered before any
    // template is loaded.
    UIAgileObject::RegisterComponent();
    AgileManager::RegisterComponents();
    GameAudioManager::Init(std::make_unique<RecordingAudio>(&journal));
    // Every pulse other than a selection is written down as "haptic light".
    engine::Haptics::SetRecorder([this](engine::HapticType t) {
      journal.lines.push_back(t == engine::HapticType::Selection ? "haptic selection" : "haptic light");
    });
    // The reader looks into the tables at the time of each request, so it can be installed before
    // they are filled. An unknown name gives no asset.
    TextAssetSource::Install([this](std::string_view name) -> std::optional<TextAsset> {
      auto it = tables.find(std::string(name));
      if (it == tables.end()) return std::nullopt;
      return TextAsset{it->first, it->second};
    });
    // The number in an id tells its duration: s05 lasts 0.5 seconds and s1 lasts 1.0. The agile
    // records below refer to these ids.
    tables["TweenerScale"] = "{\"values\": [" + ScaleTweener("s05", 0.5f) + "," + ScaleTweener("s02", 0.2f) + "," +
                             ScaleTweener("s03", 0.3f) + "," + ScaleTweener("s1", 1.0f) + "," +
                             // The landing's pop grows the body from zero relative to its resting scale.
                             R"({"id": "pop", "duration": 1.0, "dely": 0, "type": 0, "scaleType": 0,
                                 "from": {"x": 0, "y": 0, "z": 0}, "to": {"x": 1, "y": 1, "z": 1}})" +
                             "]}";
    // These tables have to be present but need no rows.
    for (const char* t : {"TweenerPos", "TweenerRotate", "TweenerColor", "TweenerAlpha", "WindowSchema"})
      tables[t] = R"({"values": []})";
    // Each record of the loop ends with a comma and the one added after it has none, which keeps
    // the joined list valid JSON.
    std::string agiles;
    for (const char* name : {"MergeArea_Show", "MergeArea_Hide", "MergeArea_Item_Show", "MergeArea_Item_Hide",
                             "Dialog_MaskShow", "Dialog_MaskHide", "MergeAnim", "ItemFly", "ItemFly_Icon"})
      agiles += AgileRecord(name, {"s05"}) + ",";
    agiles += AgileRecord("ContainerBlockFlyNew", {"s03", "pop"});
    tables["Agile"] = "{\"values\": [" + agiles + "]}";
    for (const char* t : {kPanel, kMergeArea, kSelectFrame, kMergeGrid, kBagGrid, kMergeBlock}) PutTemplate(t);
    for (const char* fx : {"Effect_MergeBlock_Show", "Effect_TouchdownPar", "Effect_TouchdownParViolet",
                           "Effect_TailViolet", "Effect_TailMagichat", "Effect_Doubleup", "Effect_GridLockBlue",
                           "Effect_Emphasis_1", "Effect_ContainerToGenerate"})
      PutTemplate(Format(kParticleFx, fx).c_str());
    for (const char* fx : {"Effect_BlockText", "Effect_ContainerCdEnd", "Effect_ContainerCdStart"})
      PutTemplate(Format(kClipFx, fx).c_str());
    BundleAssets::SetSource(
        [this](const std::string& n) -> engine::GameObject* {
          auto it = templates.find(n);
          return it == templates.end() ? nullptr : it->second;
        },
        [](const std::string& n) {
          // Every sprite exists: a blank one carrying its name.
          auto sp = std::make_shared<engine::Sprite>();
          sp->name = n;
          return sp;
        },
        {});
    engine::Scene& scene = engine::Scene::Main();
    scene.Create("AgileCamera")->AddComponent<engine::SceneCamera>();
    scene.Create("Agile");
    mergeRoot = scene.Create("MergeRoot");
    // Created under the merge root, so it goes when the root goes.
    scene.Create("MergeUnderMask", mergeRoot->transform())->AddComponent<UIAgileObject>();
    GlobalVars::mergeRoot = mergeRoot;
    // Loaded only now because the tables must be filled and their reader installed first.
    AgileDB::Load();
    bundles.completeAtOnce = true;
    Boot();
    // The null check matters: frames already run while the start state completes, before the
    // effect manager is made below.
    app->onUpdate = [] {
      AgileManager::Update();
      if (EffectManager::Instance) EffectManager::Instance->Update();
    };
    app->ChangeState(std::make_unique<lktest::StartState>());
    // A failure here ends SetUp early and the test body is skipped, but TearDown still runs. The
    // members made below are then null, and resetting them does no harm.
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
    effects = std::make_unique<EffectManager>();
    // Unlike the agile tables, the item tables are the game's own files, read from the source
    // tree.
    const std::string dir = std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/";
    config = std::make_unique<MergeDataManager>([dir](std::string_view name) -> std::optional<std::string> {
      return ReadText(dir + std::string(name) + ".json");
    });
    // The file has to exist and parse as ChainSettingData, since both results are used directly.
    ChainSettingData::Instance = std::make_shared<ChainSettingData>(
        *KsJson::FromEngineJson<ChainSettingData>(*ReadText(dir + "ChainSettingData.json")));
    Seam<IMainViewFactory>::Replace(nullptr);
    // Whatever area is asked for, the answer is the JSON of a fresh record, so no test depends on
    // a shipped board layout.
    UserMergeData::AreaTextLoader = [](std::string_view) {
      return std::optional<std::string>(UserMergeData().ToJson());
    };
    logic = std::make_unique<MergeLogic>();
    logic->userMergeData = std::make_shared<UserMergeData>();
    logic->SetIsPlaying(true);
    // The recording parts are in place before the view is made and initialised, so calls it makes
    // to its neighbours on the way have somewhere to go.
    Seam<IBoardScreenParts>::Replace(&parts);
    MergeProjectSetting::m_current = std::make_shared<KsProject>();
    view = std::make_unique<MergeViewNormal>();
    view->Init();
    // Drops what booting and Init wrote, so a test's counts and indexes cover its own actions
    // only.
    journal.lines.clear();
  }

  void TearDown() override {
    view.reset();
    // The pool of blocks is static and does not go with the view, so it is emptied separately,
    // while the scene still stands.
    MergeViewNormal::DestroyAllBlocks();
    // Withdrawn only after the view is gone, so a call made during its destruction still reaches
    // the recorder.
    Seam<IBoardScreenParts>::Replace(nullptr);
    logic.reset();
    config.reset();
    effects.reset();
    ChainSettingData::Instance.reset();
    MergeProjectSetting::m_current.reset();
    UserMergeData::AreaTextLoader = nullptr;
    GlobalVars::mergeRoot = nullptr;
    // Tweens are dropped before the scene's objects, so that none is left pointing at a destroyed
    // one.
    engine::TweenManager::Main().Reset();
    engine::Scene::Main().Clear();
    AgileManager::ResetForTests();
    loader.reset();
    engine::Scene::Main().Clear();
    // The templates are unloaded after the scene has been cleared of their clones, and the map is
    // emptied so that no stale pointer remains in it.
    for (auto& [n, g] : templates) engine::Prefab::Unload(g);
    templates.clear();
    engine::TweenManager::Main().Reset();
    UIAgileObject::m_playingAgiles.clear();
    AgileDBRuntime::ResetForTests();
    // The bundle source, the haptics recorder and the text reader capture this fixture, and the
    // audio recorder points at its journal. All four are removed here because the globals holding
    // them outlive the fixture.
    BundleAssets::SetSource({}, {}, {});
    GameAudioManager::Init(nullptr);
    engine::Haptics::SetRecorder({});
    TextAssetSource::Install(nullptr);
    SceneObjectPool::ResetInstance();
    engine::Camera::Main() = engine::Camera{};
    engine::Screen::Reset();
    AppFixture::TearDown();
  }

  // Replaces the first %s only, and the pattern must contain one: without it the replace throws.
  // Format(kClipFx, "Effect_BlockText") gives a template with that name.
  static std::string Format(const char* pattern, const char* name) {
    std::string s(pattern);
    s.replace(s.find("%s"), 2, name);
    return s;
  }
  // A file that cannot be opened gives no value, while an empty file gives an empty string.
  static std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Give every template a name of its own: a second one with the same name would take the first
  // one's place in the map from which TearDown unloads. A failed check leaves this function only,
  // and SetUp carries on.
  void PutTemplate(const char* text) {
    auto j = nlohmann::json::parse(text);
    engine::GameObject* g = engine::Prefab::LoadJson(j["name"], j);
    ASSERT_NE(g, nullptr) << text;
    templates[j["name"]] = g;
  }
  // The small margin absorbs rounding in the summed frame times. Ten steps of 0.1 add up to
  // slightly less than 1.0, and without the margin an eleventh frame would run. Zero seconds run
  // no frame.
  void Run(float seconds) {
    const double end = engine::Clock::Get().Time() + seconds - 1e-6;
    while (engine::Clock::Get().Time() < end) Frame();
  }
  // Puts an item on the board record (or the bag's).
  UserMergeData::MergeItemPtr Put(int32_t x, int32_t y, int32_t group, int32_t level, bool bag = false) {
    auto item = std::make_shared<UserMergeData::MergeItem>(group, level);
    // Taken by reference, so the item lands in the record itself. Only the record changes here;
    // the view is not called. The returned pointer shares the item, so a test can go on changing
    // it.
    auto& grid = bag ? logic->userMergeData->bagItems : logic->userMergeData->mergeItems;
    grid(x, y) = item;
    return item;
  }
  // Empties a cell of the main board only; the bag's grid is left alone.
  void Clear(int32_t x, int32_t y) { logic->userMergeData->mergeItems(x, y) = nullptr; }
  // The number of block views waiting in the static pool. Comparing it before and after an action
  // shows whether views were taken or given back.
  size_t Free() const { return MergeViewNormal::m_blockPool.size(); }

  // Declared before the parts, which keep its address, so it is also destroyed after them.
  Journal journal;
  RecordingParts parts{&journal};
  std::map<std::string, std::string> tables;
  // Holds the loaded prefabs until TearDown unloads them; the bundle source hands out these same
  // pointers.
  std::map<std::string, engine::GameObject*> templates;
  engine::GameObject* mergeRoot = nullptr;
  std::unique_ptr<EffectManager> effects;
  std::unique_ptr<MergeDataManager> config;
  std::unique_ptr<MergeLogic> logic;
  std::unique_ptr<MergeViewNormal> view;
};

}  // namespace lk::test
