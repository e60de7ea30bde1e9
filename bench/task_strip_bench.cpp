// The task strip redraws every card on each item-count change, selection, purchase and deferred
// re-sort: each card recounts its requirements against the board and redraws its slots. Twenty
// cards over a filled board, redrawn alone and with the re-sort that orders them.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/windows/ui_merge_task.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "framework/scene_object_pool.h"
#include "ui/ui_window_animation.h"

namespace {

// The strip's template with what the cards read; the shipped one has more parts around it.
const char* kStrip = R"({"name": "UIMergeTask", "components": [{"type": "UIWindowAnimation", "layerType": 0,
  "UseDefaultAnimation": false}], "children": [
  {"name": "Scroll", "components": [{"type": "ScrollRect", "horizontal": true, "vertical": false,
    "content": "Viewport/Content", "viewport": "Viewport"}], "children": [
    {"name": "Viewport", "children": [{"name": "Content", "components": [
      {"type": "HorizontalLayoutGroup", "spacing": 12, "childControlWidth": true},
      {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}], "children": [
      {"name": "BuildItem"}, {"name": "GiftItems", "children": [{"name": "GiftIcon"}]}, {"name": "RoomItem"},
      {"name": "ButtonEnergyBooster"}]}]}]},
  {"name": "TaskItem", "active": false, "rect": {"size": [413, 237]},
   "components": [{"type": "LayoutElement", "preferredWidth": 413}], "children": [
    {"name": "NormalBg_0", "components": [{"type": "Image"}]}, {"name": "NormalBg_1", "components": [{"type": "Image"}]},
    {"name": "LongBg_0", "components": [{"type": "Image"}]}, {"name": "LongBg_1", "components": [{"type": "Image"}]},
    {"name": "FinishBoard", "children": [{"name": "FinishBg_0"}, {"name": "FinishBg_1"}, {"name": "FinishLongBg_0"},
      {"name": "FinishLongBg_1"}]},
    {"name": "Effect_TaskCompleteHalo", "components": [{"type": "Image"}]},
    {"name": "Npc", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "ButtonCollect", "active": false, "components": [{"type": "Image"}, {"type": "Button"}, {"type": "CanvasGroup"}]},
    SLOT1, SLOT2, SLOT3, REWARD1, REWARD2, RACE]}]})";

// The percent sign is a placeholder that Named fills in, so the slot for 2 is called CollectItem2.
const char* kSlot = R"({"name": "CollectItem%", "children": [
  {"name": "ImageBg", "components": [{"type": "Image"}, {"type": "Button"}]},
  {"name": "ImageIcon", "components": [{"type": "Image"}]}, {"name": "Effect_CollectItem"}, {"name": "SelectFrame"},
  {"name": "FinishIcon"}, {"name": "FlashSaleBtn"}]})";
const char* kReward = R"({"name": "%", "children": [{"name": "ImageIcon", "components": [{"type": "Image"}]},
  {"name": "TextCount", "components": [{"type": "Text"}]}]})";

// Replaces the first occurrence of the key only, working on its own copy of the text. The key must
// be present: otherwise find returns npos and replace throws std::out_of_range.
std::string Fill(std::string s, const std::string& key, std::string value) {
  s.replace(s.find(key), key.size(), value);
  return s;
}
std::string Named(const char* pattern, const std::string& name) { return Fill(pattern, "%", name); }

// Puts the slot and reward fragments into the strip's text, which is not valid JSON until all six
// bare markers are replaced. The match is case-sensitive, so a name such as RewardItem1 is never
// taken for the marker REWARD1.
std::string StripTemplate() {
  std::string s = kStrip;
  s = Fill(s, "SLOT1", Named(kSlot, "1"));
  s = Fill(s, "SLOT2", Named(kSlot, "2"));
  s = Fill(s, "SLOT3", Named(kSlot, "3"));
  s = Fill(s, "REWARD1", Named(kReward, "RewardItem1"));
  s = Fill(s, "REWARD2", Named(kReward, "RewardItem2"));
  return Fill(s, "RACE", Named(kReward, "RaceRewardItem"));
}

// Twenty tasks of one to three requirements over five chains, paying stars and coins.
std::string TaskTable() {
  nlohmann::json tasks = nlohmann::json::array();
  for (int id = 1; id <= 20; ++id) {
    nlohmann::json collects = nlohmann::json::array();
    // A task has id % 3 + 1 requirements, each from the next chain and one level higher. Task 5
    // asks for one 101, two 202 and one 303.
    for (int r = 0; r <= id % 3; ++r)
      collects.push_back({{"mergeId", (1 + (id + r) % 5) * 100 + 1 + r}, {"count", 1 + r % 2}});
    // nlohmann reads a braced list of string-keyed pairs as an object, so rewards becomes an array
    // of two objects. For task 5 they are a count of 4 for type 0 and of 15 for type 5.
    tasks.push_back({{"id", id},
                     {"collects", collects},
                     {"rewards", {{{"type", 0}, {"count", 3 + id % 4}}, {{"type", 5}, {"count", 10 + id}}}}});
  }
  return nlohmann::json{{"taskItems", tasks}, {"taskChapters", nlohmann::json::array()}}.dump();
}

// Holds a complete task strip over a filled board, built once per benchmark. The constructor goes
// from tables to board, tasks, template and finally the bound window, because each stage uses what
// the earlier ones set up. The sprite callback captures this, so the object must stay at one
// address for its whole life.
struct BenchStrip {
  benchsupport::SaveFolder folder{"task_strip"};
  benchsupport::EmptyAreas areas;
  std::unique_ptr<lk::MergeDataManager> tables;
  std::unique_ptr<lk::MergeLogic> logic;
  std::unique_ptr<lk::MergeTaskManager> tasks;
  engine::GameObject* tmpl = nullptr;
  std::unique_ptr<lk::UIMergeTask> strip;
  std::map<std::string, engine::SpritePtr> sprites;

  BenchStrip() {
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 7;
    for (int group = 1; group <= 5; ++group) {
      g.resName = "c_chain" + std::to_string(group) + "_";
      d.groupConfig.Add(group, g);
    }
    tables = benchsupport::BoardTables(d);
    // Atlas lookups by name, as the loaded bundles answer them.
    lk::BundleAssets::SetSource({},
                                [this](const std::string& n) {
                                  // The map creates an empty entry on first use and the sprite is
                                  // made then. Later requests for the same name return the same
                                  // sprite, so repeated redraws do not measure sprite creation.
                                  auto& s = sprites[n];
                                  if (!s) {
                                    auto made = std::make_shared<engine::Sprite>();
                                    made->name = n;
                                    s = made;
                                  }
                                  return s;
                                },
                                {});
    lk::Seam<lk::IMainViewFactory>::Replace(nullptr);
    logic = std::make_unique<lk::MergeLogic>();
    logic->SetIsPlaying(false);
    // Spreads the five chains and levels 1 to 3 over all 63 cells. The cell at x = 2, y = 4 gets
    // chain 2, level 3, which is one of the items that the tasks ask for.
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        logic->userMergeData->mergeItems(x, y) =
            std::make_shared<lk::UserMergeData::MergeItem>(1 + (x + y) % 5, 1 + (x * y) % 3);
    // The cells were written straight into the user data, so the item counts are brought up to
    // date once the whole board is in place.
    logic->RefreshItemCount();
    // The loader captures its own copy of the text, so it stays valid after the constructor
    // returns. It answers every table name with this same text.
    const std::string table = TaskTable();
    lk::MergeTaskManager::BoardEngineExists = [] { return false; };
    tasks =
        std::make_unique<lk::MergeTaskManager>([table](std::string_view) { return std::optional<std::string>(table); });
    // These ids must match the ones that TaskTable writes, 1 to 20.
    std::vector<int32_t> ids;
    for (int id = 1; id <= 20; ++id) ids.push_back(id);
    tasks->AddCurrentTasks(ids, lk::MergeTask::TaskType::Main);
    // Registration comes before the template is loaded because the template's root names
    // UIWindowAnimation as a component type.
    lk::UIWindowAnimation::RegisterComponent();
    tmpl = engine::Prefab::LoadJson("UIMergeTask", nlohmann::json::parse(StripTemplate()));
    engine::GameObject* obj = engine::Scene::Main().Instantiate(tmpl, nullptr, true);
    strip = std::make_unique<lk::UIMergeTask>();
    strip->Bind(obj, "UIMergeTask", nullptr);
  }
  // The strip goes first, while the tasks, board and scene object it works with still exist. The
  // sprite callback is removed here in the body, before the sprites member it refers to is
  // destroyed. The scene is cleared before the template its objects were made from is unloaded.
  ~BenchStrip() {
    strip.reset();
    tasks.reset();
    lk::MergeTaskManager::BoardEngineExists = nullptr;
    logic.reset();
    tables.reset();
    lk::BundleAssets::SetSource({}, {}, {});
    lk::SceneObjectPool::ResetInstance();
    engine::Scene::Main().Clear();
    engine::Prefab::Unload(tmpl);
  }
};

// Only the redraw is timed, since the strip is built before the loop. The cards counter reports
// how many cards the strip really held, so a result with fewer than twenty is easy to spot.
void BM_TaskStripRedrawTwentyCards(benchmark::State& state) {
  BenchStrip b;
  for (auto _ : state) b.strip->RefreshAllUsingTaskItem();
  state.counters["cards"] = static_cast<double>(b.strip->taskItems.size());
}
BENCHMARK(BM_TaskStripRedrawTwentyCards);

// Nothing changes the board or the tasks between passes, so each pass starts from the card order
// that the one before it left.
void BM_TaskStripRedrawAndSortTwentyCards(benchmark::State& state) {
  BenchStrip b;
  for (auto _ : state) b.strip->SortFinishedItem();
  state.counters["cards"] = static_cast<double>(b.strip->taskItems.size());
}
BENCHMARK(BM_TaskStripRedrawAndSortTwentyCards);

}  // namespace
