// A sub-game board on a small fixture: a chain table written for the tests, a task ladder per
// sub-game, a layout built cell by cell, and recording doubles for the board view, the sub-game
// windows, the analytics and the reward pipeline. The save store and the virtual clock are the
// real ones (2026-03-01 12:00 UTC).
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/config/merge_data_manager.h"
#include "board/config/reward_pipeline.h"
#include "economy/heart_manager.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "framework/count_down_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/seams.h"
#include "hud/activity_manager.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_manager.h"
#include "tests/common/recording_shell_analytics.h"
#include "tests/framework/db_test_support.h"

namespace sbtest {

using lk::Position;
using lk::sideboards::SubGame;
using lk::sideboards::SubGameLogic;
using lk::sideboards::SubGameManager;
using Item = lk::UserMergeData::MergeItem;

// Groups: 42 generators (1 cools down, 2 automatic), 43 gems (top level 3), 44 a chest that
// unlocks, 30 dust, 20 coins (a resource item), 24 hearts (a resource item).
inline const char* kMergeData = R"({
 "groupConfig": {"keys": [20, 24, 30, 42, 43, 44], "values": [
   {"maxLevel": 3, "name": "CoinPile", "resName": "c_coin_"}, {"maxLevel": 3, "name": "Energy", "resName": "c_energy_"},
   {"maxLevel": 0, "name": "Dust", "resName": "c_dust_"}, {"maxLevel": 2, "name": "Pickaxe", "resName": "c_pickaxe_"},
   {"maxLevel": 3, "name": "Gems", "resName": "c_gems_"}, {"maxLevel": 0, "name": "MineChest", "resName": "c_minechest_"}]},
 "containerConfig": {"keys": [4201, 4202], "values": [
   {"energy": 1, "times": 10, "cd": 400, "cdPart": 3, "products": [{"mergeId": 4300, "value": 1}], "overType": 0},
   {"energy": 0, "times": 0, "cd": 0, "isAuto": true, "autoTimes": 3, "autoCd": 600, "autoCdPrice": 30,
    "autoProducts": [{"mergeId": 4300, "value": 1}], "overType": 0}]},
 "collectConfig": {"keys": [2000, 2400], "values": [{"type": 0, "count": 25}, {"type": 3, "count": 2}]},
 "giftConfig": {"keys": [4400], "values": [
   {"type": 1, "times": 0, "lockTime": 600, "products": [{"mergeId": 4300, "value": 2}]}]},
 "valueConfig": {"keys": [4300, 4301, 4302], "values": [5, 10, 20]}
})";

// Tasks of both sub-games: A = one 4301, B = one 4302, C = 4303 twice, each paying coins.
inline const char* kSettings = R"({
 "JewelMinerOpenLevel": 3, "MasterBuilderOpenLevel": 3,
 "JewelMinerTask": [
   {"id": 1, "rewards": [{"type": 5, "count": 10}], "collects": [{"mergeId": 4301, "count": 1}]},
   {"id": 2, "rewards": [{"type": 5, "count": 100}, {"type": 5, "count": 50}], "collects": [{"mergeId": 4302, "count": 1}]},
   {"id": 3, "rewards": [{"type": 1, "count": 7}], "collects": [{"mergeId": 4303, "count": 1}, {"mergeId": 4303, "count": 1}]}],
 "MasterBuilderTask": [
   {"id": 1, "rewards": [{"type": 5, "count": 10}], "collects": [{"mergeId": 4301, "count": 1}]},
   {"id": 2, "rewards": [{"type": 5, "count": 20}], "collects": [{"mergeId": 4303, "count": 1}, {"mergeId": 4302, "count": 1}]}]
})";

// The board view, recording what the rules ask of it.
struct RecordingView : lk::sideboards::MergeViewSubGame {
  // Both pointers lead into the Views object that makes this view, which owns neither. While one
  // is null, its notes or callbacks are dropped.
  std::vector<std::string>* log = nullptr;
  std::vector<std::function<void()>>* flights = nullptr;
  void Note(const std::string& s) {
    if (log) log->push_back(s);
  }
  void ShowView(std::function<void()> done) override {
    Note("ShowView");
    if (done) done();
  }
  void ClearView(bool showHud) override { Note(showHud ? "ClearView hud" : "ClearView"); }
  // The cell is left out of the entry. An empty name still leaves its space behind: no animation
  // gives two spaces in a row, no sound a space at the end.
  void ShowBlockTips(std::string_view icon, Position cell, std::string_view anim, std::string_view sound) override {
    Note("tip " + std::string(icon) + " " + std::string(anim) + " " + std::string(sound));
  }
  void PlayEffect(std::string_view name, Position cell) override {
    Note("effect " + std::string(name) + " " + std::to_string(cell.x) + "," + std::to_string(cell.y));
  }
  void PlayBlockEffect(int32_t x, int32_t y, std::string_view name, bool, bool) override {
    Note("block effect " + std::string(name) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  // Keeps done instead of calling it, so the item stays in the air until a test runs the stored
  // callback. That lets a test inspect, save or destroy the board in mid-flight.
  void PlayCollect(Position cell, engine::Vector3 target, std::function<void()> done) override {
    Note("collect " + std::to_string(cell.x) + "," + std::to_string(cell.y) + " to " + std::to_string(int(target.x)));
    if (done && flights) flights->push_back(done);
  }
};

// Owns the log and the pending flights, so they stay readable for the test and go on growing when
// another board is opened. Each view gets pointers to them and is itself handed over to the
// caller.
struct Views : lk::ISubGameViews {
  std::vector<std::string> log;
  std::vector<std::function<void()>> flights;  // collect flights that have not landed yet
  std::unique_ptr<lk::sideboards::MergeViewSubGame> MakeView(int32_t) override {
    auto v = std::make_unique<RecordingView>();
    v->log = &log;
    v->flights = &flights;
    return v;
  }
};

// A target's x is 100 * k, so slot 1 reads as "to 100" in the collect entry and a test can tell
// where an item flew.
struct Windows : lk::ISubGameWindows {
  std::vector<std::string> popped;
  void Pop(std::string_view name) override { popped.emplace_back(name); }
  engine::Vector3 GetCollectPos(int32_t, int32_t k) override { return {static_cast<float>(100 * k), 0, 0}; }
};

using Analytics = testsupport::RecordingShellAnalytics;

// Records each payout as type, count and source, for example "1x7 JewelMiner", and credits nothing
// to the player. Both methods return the object itself so that calls can be chained.
struct Pipeline : lk::IGameRewardManager {
  std::vector<std::string> credited;
  lk::IGameRewardManager& Append(const lk::MergeReward& r, std::string_view source) override {
    credited.push_back(std::to_string(static_cast<int>(r.type)) + "x" + std::to_string(r.count) + " " +
                       std::string(source));
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t) override { return *this; }
};

class SideBoardTest : public lk_test::StoreTest {
 protected:
  // The seams are emptied before the doubles go in, and tables, loader and doubles are all in
  // place before a test can open a board. Purse, hearts and level are global, so they are set
  // afresh each time.
  void SetUp() override {
    StoreTest::SetUp();
    lk::SeamRegistry::ResetAll();
    lk::GameDebug::CloseLog = false;
    engine::Random::InitState(7);
    data = std::make_unique<lk::MergeDataManager>([](std::string_view name) -> std::optional<std::string> {
      if (name == "MergeData") return std::string(kMergeData);
      if (name == "MergeBagConfig") return std::string("{}");
      return std::nullopt;
    });
    lk::sideboards::SubGameSettingData::Instance =
        lk::KsJson::FromEngineJson<lk::sideboards::SubGameSettingData>(kSettings);
    lk::sideboards::SubGameSettingData::Instance->OnRuntimeLoadComplete();
    // The layout is built when the loader is called, not here, so what a test puts down before
    // Open counts. The lambda captures this, which is why TearDown has to replace it.
    lk::sideboards::SubGameData::AreaTextLoader = [this](std::string_view name) -> std::optional<std::string> {
      if (!layoutReady) return std::nullopt;
      return Layout();
    };
    lk::Seam<lk::ISubGameViews>::Replace(&views);
    lk::Seam<lk::ISubGameWindows>::Replace(&windows);
    lk::Seam<lk::IShellAnalytics>::Replace(&analytics);
    lk::Seam<lk::IGameRewardManager>::Replace(&pipeline);
    lk::LocalUser::Current->ResetState();
    lk::LocalUser::Current->MergeLevel = 5;
    lk::HeartManager::heartCount = 10;
    activities = std::make_unique<lk::ActivityManager>(nullptr, [] {});  // no calendar: every day is open
    countdowns = std::make_unique<lk::CountDownManager>();
    countdowns->Load();
    for (auto& column : cells) column.fill(nullptr);
  }
  // The board goes first, since it uses the managers, tables and doubles that follow. A loader or
  // seam left in place would keep pointing at a destroyed fixture.
  void TearDown() override {
    board.reset();
    lk::sideboards::SubGameLogic::ReleaseLeft();
    SubGameManager::Reset();
    countdowns.reset();
    activities.reset();
    lk::sideboards::SubGameData::AreaTextLoader = {};
    lk::sideboards::SubGameSettingData::Instance.reset();
    data.reset();
    lk::HeartManager::heartCount = 0;
    lk::SeamRegistry::ResetAll();
    StoreTest::TearDown();
  }

  // ---- the layout ----
  std::shared_ptr<Item>& At(int x, int y) { return cells[x][y]; }
  // Replaces whatever the cell held. The returned item is the very one in cells, so a test can set
  // its cooldowns or products, but only changes made before Open reach the board.
  std::shared_ptr<Item> Put(int x, int y, int group, int level, int lock = 0) {
    auto item = std::make_shared<Item>(group, level);
    item->lockLevel = lock;
    cells[x][y] = item;
    return item;
  }
  // Uses the jewel miner's record for both sub-games. The items are copied, so the record shares
  // none of them with cells.
  std::string Layout() const {
    lk::sideboards::JewelMinerGameData record;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) record.mergeItems(x, y) = cells[x][y] ? cells[x][y]->Copy() : nullptr;
    return record.ToJson();
  }
  // An earlier board must be reset first, because the new one is constructed while the pointer
  // still holds the old. The log is cleared after the area is shown, so its entries start with the
  // test's own actions; pending flights are kept.
  SubGameLogic& Open(SubGame kind = SubGame::JewelMiner) {
    board = std::make_unique<SubGameLogic>(kind);
    board->ShowMergeArea();
    views.log.clear();
    return *board;
  }
  // Gives the board's live item, or null for an empty cell. At and Put work on the layout instead,
  // which an open board does not follow.
  std::shared_ptr<Item> Cell(int x, int y) const { return board->GetAreaItem(x, y); }
  // Fills every free cell of the board with dust, so nothing has room.
  void FillBoard() {
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (!cells[x][y]) Put(x, y, 30, 0);
  }

  // ---- touches, in board cells ----
  static engine::Vector2 Screen(Position p) {
    const engine::Vector3 w = SubGameLogic::GameAreaOffset() + SubGameLogic::GetPos(p);
    return {w.x, w.y};  // no game camera: screen points are world points
  }
  // Sends a whole gesture. The move is sent only if the cells differ, so equal cells make a tap
  // and different ones a drag.
  void Touch(Position from, Position to) {
    lk::BoardGesture g;
    g.position = Screen(from);
    board->OnTouchBegin(g);
    if (from != to) {
      g.position = Screen(to);
      board->OnTouchMove(g);
    }
    board->OnTouchEnd(g);
  }
  void Tap(Position p) { Touch(p, p); }
  // Moves the virtual clock and nothing else; whatever the tick handles still needs a
  // board->Update() afterwards.
  static void Wait(double seconds) { engine::Clock::Get().Advance(seconds); }
  static int64_t NowTicks() { return SubGameLogic::UtcNowTicks(); }
  static int64_t Seconds(double s) { return static_cast<int64_t>(s * engine::TimeSpan::kTicksPerSecond); }
  // Compares whole entries exactly and looks anywhere in the log, so it does not check order.
  bool Logged(const std::string& entry) const {
    for (const auto& l : views.log)
      if (l == entry) return true;
    return false;
  }

  std::unique_ptr<lk::MergeDataManager> data;
  std::unique_ptr<lk::CountDownManager> countdowns;
  std::unique_ptr<lk::ActivityManager> activities;
  // Indexed x first, 7 columns of 9 cells; null is an empty cell.
  std::array<std::array<std::shared_ptr<Item>, 9>, 7> cells;
  // When false, the loader returns no text, so a board has no layout to read.
  bool layoutReady = true;
  Views views;
  Windows windows;
  Analytics analytics;
  Pipeline pipeline;
  // Declared last, so it would be destroyed before the doubles and managers above it, which it
  // uses.
  std::unique_ptr<SubGameLogic> board;
};

}  // namespace sbtest
