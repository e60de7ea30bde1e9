// Fixture of the task strip tests: the board screen fixture plus the shipped strip template and
// effects, a window manager ticked every frame, the task coordinator over a small task table,
// animations recorded instead of played (a test lands them when it wants) and recording
// neighbours of the strip.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/merge_task_manager.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/ui_merge_task.h"
#include "engine/bundle.h"
#include "engine/image_decode.h"
#include "engine/layout.h"
#include "engine/legacy_animation.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "tests/board_screen/board_view_fixture.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"

namespace lk::test {

// Runs the real strip window over the shipped bundles while recorders stand in for its animations
// and neighbours. The strip reaches both recorders through Seam: an animation is kept in plays
// until a test lands it, which runs its callbacks, and calls to neighbours become lines in the
// journal shared with the board fixture. SetUp installs the recorders before it creates the window
// manager and the task coordinator. Open must come before any helper that reads the strip; it ends
// by emptying the journal, so a test sees only what happens afterwards.
class RecordingStripPlayer : public ITaskStripPlayer {
 public:
  // An entry stays in the list after landing, marked done, so counts and indexes remain valid for
  // the rest of the test.
  struct Played {
    StripAnim anim;
    bool done = false;
  };
  // In order of playing. Indexes stay good as the list grows, but a reference to an entry can
  // dangle once another is added.
  std::vector<Played> plays;
  void Play(StripAnim a) override {
    // Playing on an object shows it, as the agile player does.
    if (a.kind == StripAnim::Kind::OnObject && a.object) a.object->SetActive(true);
    plays.push_back({std::move(a)});
  }
  // Lands one animation by calling its start, part and completion callbacks in that order. A
  // second landing does nothing, and an index past the end throws.
  void Land(size_t i) {
    if (plays.at(i).done) return;
    // Marked before the callbacks run, so a callback that lands everything cannot land this one
    // again.
    plays[i].done = true;
    // The callbacks are copied out before they are called: one of them may play another animation,
    // and the growing vector would then move the entry it belongs to.
    if (auto start = plays[i].anim.onStart) start();
    auto sub = plays[i].anim.onSubItemComplete;
    auto cb = plays[i].anim.onComplete;
    if (sub) sub(1);
    if (cb) cb();
  }
  // Lands everything not yet landed, including what the landings start.
  void LandAll() {
    // The size is read anew on each pass, which is how animations started by a landing are reached
    // too.
    for (size_t i = 0; i < plays.size(); ++i) Land(i);
  }
  // Gives indexes in order of playing, so Of(name)[1] is the second animation of that name.
  std::vector<size_t> Of(const std::string& agile) const {
    std::vector<size_t> out;
    for (size_t i = 0; i < plays.size(); ++i)
      if (plays[i].anim.agile == agile) out.push_back(i);
    return out;
  }
  size_t Count(const std::string& agile) const { return Of(agile).size(); }
  void LandAll(const std::string& agile) {
    // The list of indexes is made before the first landing, so animations of the same name started
    // by these landings are left alone.
    for (size_t i : Of(agile)) Land(i);
  }
};

class RecordingStripNeighbours : public ITaskStripNeighbours {
 public:
  // The journal is borrowed and must outlive this object; in the fixture it belongs to the base
  // class.
  explicit RecordingStripNeighbours(Journal* j) : journal(j) {}
  Journal* journal;
  // Tests change these switches at will. The strip gets the new value the next time it asks, which
  // usually takes a refresh.
  bool piggy = false, race = false, bpActive = false, tutorial = false;
  int32_t extraStars = 0;
  void Add(std::string s) { journal->lines.push_back(std::move(s)); }
  int32_t canBuild = 0;
  float piggyProgress = 0;
  int32_t piggyLevel = 1;
  bool piggyMax = false, nextRoom = false, booster = false, boosterOn = false;
  int32_t CanBuildCount() override {
    // Unlike the other queries this one leaves a line, so tests can count redraws of the build
    // button and see where they fall in the order.
    Add("CanBuildCount");
    return canBuild;
  }
  bool NextRoomOpenable() override { return nextRoom; }
  void PopBuildFromBoard() override { Add("PopBuildFromBoard"); }
  void PopNextRoom() override { Add("PopNextRoom"); }
  bool EnergyBoosterIsActive() override { return booster; }
  bool EnergyBoosterIsOn() override { return boosterOn; }
  void PopEnergyBooster() override { Add("PopEnergyBooster"); }
  void MenuPlayBagCollect() override { Add("MenuPlayBagCollect"); }
  bool PiggyBankIsActive() override { return piggy; }
  float PiggyProgress() override { return piggyProgress; }
  int32_t PiggyLevel() override { return piggyLevel; }
  bool PiggyIsMaxLevel() override { return piggyMax; }
  void PopPiggyBank(bool buy) override { Add(buy ? "Pop UIPiggyBankBuy" : "Pop UIPiggyBank"); }
  void ItemBarOnTaskFinish(int32_t id) override { Add("ItemBar.OnTaskFinish " + std::to_string(id)); }
  void ItemBarSetSelectItem(int32_t id) override { Add("ItemBar.SetSelectItem " + std::to_string(id)); }
  void PopItemInfo(int32_t g, int32_t l) override { Add("PopItemInfo " + std::to_string(g) + "," + std::to_string(l)); }
  bool TutorialIsRunning() override { return tutorial; }
  bool RaceIsRacing() override { return race; }
  int32_t ExtraStarAddCount() override { return extraStars; }
  bool ExtraStarIsBpActive() override { return bpActive; }
  // Gives each reward type its own target: type 5, for example, lies at (500, 900, 0).
  engine::Vector3 GetRewardPos(MergeReward::RewardType t) override { return {100.0f * static_cast<float>(t), 900, 0}; }
};

class TaskStripFixture : public BoardViewFixture {
 protected:
  void SetUp() override {
    BoardViewFixture::SetUp();
    UIWindowAnimation::RegisterComponent();
    UIRewardItemModule::Register();
    const std::string dir = std::string(LK_BUILD_DIR) + "/content/";
    for (const char* b : {"ui/ui_game.bundle", "ui/ui_gameelement.bundle", "effect/effects.bundle"}) {
      auto bundle = engine::AssetBundle::LoadFromFile(dir + b);
      ASSERT_TRUE(bundle) << b;
      bundles_.push_back(std::move(bundle));
    }
    BundleAssets::SetSource(
        [this](const std::string& n) -> engine::GameObject* {
          // Templates registered by a test win over the bundles, which are then searched in the
          // order they were loaded. An unknown name gives null.
          auto it = templates.find(n);
          if (it != templates.end()) return it->second;
          for (auto& b : bundles_)
            if (auto* t = b->LoadPrefab(n)) return t;
          return nullptr;
        },
        [](const std::string& n) {
          // Any name yields a new sprite that carries only that name, so tests compare names and
          // need no image data.
          auto sp = std::make_shared<engine::Sprite>();
          sp->name = n;
          return sp;
        },
        {});
    // The seams get pointers to members of this fixture, so TearDown has to take them out again.
    Seam<ITaskStripPlayer>::Replace(&player);
    Seam<ITaskStripNeighbours>::Replace(&neighbours);
    windows = std::make_unique<UIWindowManager>();
    // The windows' layers span the design screen, as in the game: the strip's view is as wide.
    engine::GameObject* ui = engine::Scene::Main().Create("UI");
    engine::RectData screen;
    screen.sizeDelta = {1080, 2400};
    ui->transform()->SetRect(screen);
    // Anchors from 0 to 1 with no extra size make each layer fill its parent, here 1080 x 2400.
    engine::RectData stretch;
    stretch.anchorMin = {0, 0};
    stretch.anchorMax = {1, 1};
    stretch.sizeDelta = {0, 0};
    for (const char* layer : {"Normal", "PopUp"})
      engine::Scene::Main().Create(layer, ui->transform())->transform()->SetRect(stretch);
    // The layers are created first, so that they are already under the root handed over here.
    windows->InitLayer(ui);
    app->onUpdate = [] {
      AgileManager::Update();
      // The effect manager and the window manager are looked up in every frame, since either may
      // be missing.
      if (EffectManager::Instance) EffectManager::Instance->Update();
      if (UIWindowManager::Instance) UIWindowManager::Instance->Update();
    };
    MergeTaskManager::BoardEngineExists = [] { return true; };
    // Whatever name is asked for, the loader answers with taskTable.
    tasks =
        std::make_unique<MergeTaskManager>([this](std::string_view) { return std::optional<std::string>(taskTable); });
    MessageCenter::AddListener(MessageName::ON_FINISH_TASK, MessageCenter::MessageNoParam(this, [this] {
                                 journal.lines.push_back("ON_FINISH_TASK");
                               }));
    MessageCenter::AddListener(
        MessageName::ON_COIN_ADD,
        MessageCenter::Message(this, [this](const MessageCenter::Values&) { journal.lines.push_back("ON_COIN_ADD"); }));
    // Drops whatever the set-up itself has written.
    journal.lines.clear();
  }

  void TearDown() override {
    // The listeners capture this fixture, so they go before anything they could touch.
    MessageCenter::ClearMessage();
    // The window manager owns the strip; the pointer is dropped before its owner.
    strip = nullptr;
    windows.reset();
    tasks.reset();
    MergeTaskManager::BoardEngineExists = nullptr;
    Seam<IMergeTaskStrip>::Replace(nullptr);
    Seam<ITaskStripNeighbours>::Replace(nullptr);
    Seam<ITaskStripPlayer>::Replace(nullptr);
    BoardViewFixture::TearDown();
    // Released last, after the windows and the base fixture's scene, because objects there may
    // have come from these prefabs.
    bundles_.clear();
  }

  // Puts the given tasks on the strip (in this order) and builds the window.
  UIMergeTask* Open(const std::vector<int32_t>& ids) {
    // The tasks are added and the items counted before the window exists, so its first drawing
    // already shows items placed earlier with Put.
    tasks->AddCurrentTasks(ids, MergeTask::TaskType::Main);
    logic->RefreshItemCount();
    strip = windows->Create<UIMergeTask>(std::string());
    windows->ShowWithoutAnim(strip);
    // Calls made while the window was being built are not part of what a test checks.
    journal.lines.clear();
    return strip;
  }
  void Recount() { logic->RefreshItemCount(); }
  // What the hide clip of a hand-in leaves on its OK button: shrunk to nothing, clear and off.
  static void LeaveAsHidden(engine::GameObject* ok) {
    // Scale, alpha and the active flag are set separately, because each of them alone is enough to
    // hide the button.
    ok->transform()->SetLocalScale({0, 0, 1});
    ok->GetComponent<engine::CanvasGroup>()->alpha = 0;
    ok->SetActive(false);
  }
  static void ExpectShownWhole(engine::GameObject* ok) {
    EXPECT_TRUE(ok->activeSelf());
    EXPECT_EQ(ok->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(ok->GetComponent<engine::CanvasGroup>()->alpha, 1);
  }
  // Returns null when no card shows the task, which is how tests see a removal. The pointer is
  // borrowed from the strip and must not be used after the card has gone.
  UIMergeTask::UITaskItem* Card(int32_t id) const {
    for (auto& c : strip->taskItems)
      if (c->taskItem && c->taskItem->id == id) return c.get();
    return nullptr;
  }
  // Ids of the cards in the order they stand in the content.
  std::vector<int32_t> Row() const {
    std::vector<int32_t> out;
    engine::Transform* content = strip->Content();
    // Walks the children of the content rather than taskItems, because the order on screen is that
    // of the children. Inactive cards are left out.
    for (int i = 0; i < content->childCount(); ++i)
      for (auto& c : strip->taskItems)
        if (c->transform == content->GetChild(i) && c->transform->gameObject()->activeSelf())
          out.push_back(c->taskItem->id);
    return out;
  }
  // A direct child whose name starts with `prefix` (pooled clones carry a suffix).
  static engine::Transform* ChildNamed(engine::Transform* parent, const std::string& prefix) {
    // The test of parent in the loop condition lets a null parent fall through to a null result.
    for (int i = 0; parent && i < parent->childCount(); ++i)
      if (parent->GetChild(i)->gameObject()->name().rfind(prefix, 0) == 0) return parent->GetChild(i);
    return nullptr;
  }
  FlowManager& Flows() { return *App::Instance->GlobalFlowManager; }
  // A missing transform counts as inactive. Only the object's own flag is read, so a child under a
  // hidden parent can still be active.
  static bool Active(const engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  // No image and no sprite both read as an empty name, so a comparison fails instead of crashing.
  static std::string SpriteOf(const engine::Image* img) {
    return img && img->sprite ? img->sprite->name : std::string();
  }
  static std::string TextOf(const engine::Text* t) { return t ? t->text() : std::string(); }

  // id: requirement list "mergeId x count", rewards "type:count".
  std::string taskTable = R"({"taskItems": [
    {"id": 1, "collects": [{"mergeId": 101, "count": 1}], "rewards": [{"type": 0, "count": 5}]},
    {"id": 2, "collects": [{"mergeId": 101, "count": 1}, {"mergeId": 102, "count": 1}], "rewards": [{"type": 5, "count": 12}]},
    {"id": 3, "collects": [{"mergeId": 101, "count": 1}, {"mergeId": 102, "count": 1}, {"mergeId": 103, "count": 1}],
     "rewards": [{"type": 0, "count": 3}]},
    {"id": 4, "collects": [{"mergeId": 201, "count": 1}, {"mergeId": 201, "count": 1}], "rewards": [{"type": 0, "count": 2}]},
    {"id": 5, "collects": [{"mergeId": 202, "count": 1}], "rewards": [{"type": 7, "count": 3}, {"type": 0, "count": 5}]},
    {"id": 6, "collects": [{"mergeId": 203, "count": 2}], "rewards": [{"type": 0, "count": 4}, {"type": 1, "count": 1}]},
    {"id": 7, "collects": [{"mergeId": 204, "count": 1}], "rewards": [{"type": 7, "count": 6}]},
    {"id": 12, "collects": [{"mergeId": 205, "count": 1}], "rewards": [{"type": 4, "count": 1, "mergeId": 301}]},
    {"id": -7, "collects": [{"mergeId": 206, "count": 1}], "rewards": [{"type": 5, "count": 1}]}
  ], "taskChapters": []})";

  // The two recorders are declared before the windows and tasks and so are destroyed after them.
  RecordingStripPlayer player;
  RecordingStripNeighbours neighbours{&journal};
  std::unique_ptr<UIWindowManager> windows;
  std::unique_ptr<MergeTaskManager> tasks;
  UIMergeTask* strip = nullptr;

 private:
  // Holds the bundles for the length of a test, since the asset source searches them whenever a
  // prefab is asked for.
  std::vector<std::shared_ptr<engine::AssetBundle>> bundles_;
};

}  // namespace lk::test
