// The dance party on a small fixture: a chain table written for the tests, a four-step ladder up
// a short dance chain, a calendar whose party runs, a layout built cell by cell, and recording
// doubles for the board view, the party's windows, the analytics and the reward pipeline. The save
// store and the virtual clock are the real ones (2026-03-01 12:00 UTC).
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
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/seams.h"
#include "framework/timer.h"
#include "hud/activity_manager.h"
#include "hud/map_pop_manager.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/shell_seams.h"
#include "side_boards/dance_party_manager.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/sub_game_manager.h"
#include "tests/common/recording_shell_analytics.h"
#include "tests/framework/db_test_support.h"

namespace dptest {

using lk::DB;
using lk::Position;
using lk::sideboards::DancePartyManager;
using lk::sideboards::MiniGameLogic;
using lk::sideboards::SubGame;
using Item = lk::UserMergeData::MergeItem;
using Flow = MiniGameLogic::GameFlow;

// Groups: 20 coins (10 and 25, top level 1), 24 hearts, 30 dust, 31 a special item, 49 battle-pass
// tickets, 60 the dance chain (top level 5), 61 an automatic producer, 62 an open gift, 63 a gift
// that unlocks.
inline const char* kMergeData = R"({
 "groupConfig": {"keys": [20, 24, 30, 31, 49, 60, 61, 62, 63], "values": [
   {"maxLevel": 1, "name": "CoinPile", "resName": "c_coin_"}, {"maxLevel": 0, "name": "Energy", "resName": "c_energy_"},
   {"maxLevel": 0, "name": "Dust", "resName": "c_dust_"}, {"maxLevel": 0, "name": "Scissors", "resName": "c_scissors_"},
   {"maxLevel": 0, "name": "PassTicket", "resName": "c_passticket_"},
   {"maxLevel": 5, "name": "DanceChain", "resName": "dancing_"}, {"maxLevel": 0, "name": "Speaker", "resName": "c_speaker_"},
   {"maxLevel": 1, "name": "DanceGift", "resName": "c_dancegift_"}, {"maxLevel": 1, "name": "LockedGift", "resName": "c_lockedgift_"}]},
 "containerConfig": {"keys": [6100], "values": [
   {"energy": 0, "times": 0, "cd": 0, "isAuto": true, "autoTimes": 2, "autoCd": 600,
    "autoProducts": [{"mergeId": 6000, "value": 1}], "overType": 0}]},
 "collectConfig": {"keys": [2000, 2001, 2400, 4900], "values": [
   {"type": 0, "count": 10}, {"type": 0, "count": 25}, {"type": 3, "count": 2}, {"type": 4, "count": 1}]},
 "giftConfig": {"keys": [6200, 6300, 6301], "values": [
   {"type": 1, "times": 0, "lockTime": 0, "products": [{"mergeId": 6000, "value": 2}]},
   {"type": 1, "times": 0, "lockTime": 600, "products": [{"mergeId": 6000, "value": 1}]},
   {"type": 1, "times": 0, "lockTime": 600, "products": [{"mergeId": 6000, "value": 1}]}]},
 "specialConfig": {"keys": [3100], "values": [{"item": 1, "unlockLevel": 0}]}
})";

// The ladder: 6000, 6001, 6002 twice, then the top 6003. A merge into level 2 pays two coin
// items (placed), into level 3 a coin reward (waits), into level 4 never.
inline const char* kSettings = R"({
 "DancePartyOpenLevel": 3, "DancePartyBaseMergeId": 60, "DancePartyClickCount": 15, "DancePartyGenLevel": [1, 1, 2],
 "DancePartyTask": [
   {"id": 1, "collects": [{"mergeId": 6000, "count": 1}]},
   {"id": 2, "collects": [{"mergeId": 6001, "count": 1}]},
   {"id": 3, "collects": [{"mergeId": 6002, "count": 1}, {"mergeId": 6002, "count": 1}]},
   {"id": 4, "collects": [{"mergeId": 6003, "count": 1}]}],
 "DancePartyItemRewards": [
   {"mergeLevel": 2, "genProbability": 1, "reward": {"mergeRewards": [{"type": 4, "mergeId": 2000, "count": 1},
                                                                       {"type": 4, "mergeId": 2000, "count": 1}]}},
   {"mergeLevel": 3, "genProbability": 1, "reward": {"mergeRewards": [{"type": 5, "count": 20}]}},
   {"mergeLevel": 4, "genProbability": 0, "reward": {"mergeRewards": [{"type": 4, "mergeId": 2000, "count": 1}]}}],
 "DancePartyBasicItems": [{"mergeLevel": 1, "count": 3}, {"mergeLevel": 2, "count": 1}],
 "DancePartyMaxReward": {"mergeRewards": [{"type": 1, "count": 20}]}
})";

// A party running from 2026-02-27 for four days.
inline const char* kCalendar = R"({"values": [{"id": "13", "identifier": "F006", "name": "DanceParty",
  "openDate": "2026.2.27", "duration": 4, "interval": 14, "openTime": 0, "endTime": 0}]})";

// The board view, recording what the rules ask of it.
struct RecordingView : lk::sideboards::IMiniGameView {
  // The log belongs to Views. While it is null, notes are dropped.
  std::vector<std::string>* log = nullptr;
  void Note(const std::string& s) {
    if (log) log->push_back(s);
  }
  static std::string At(Position p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  // Completion callbacks run at once, here and in PlayCollect, so the rules go on within the same
  // call and tests wait for no animation.
  void ShowView(std::function<void()> done) override {
    Note("ShowView");
    if (done) done();
  }
  void ClearView(bool) override { Note("ClearView"); }
  void ShowBlockTips(std::string_view icon, Position cell, std::string_view anim, std::string_view sound) override {
    Note("tip " + std::string(icon) + " " + At(cell) + " " + std::string(anim) + " " + std::string(sound));
  }
  void PlayBlockAnim(Position pos, std::string_view anim) override {
    Note("anim " + std::string(anim) + " " + At(pos));
  }
  void MergeReward(Position from, Position to) override { Note("reward " + At(from) + " to " + At(to)); }
  void PlayCollect(Position cell, engine::Vector3 target, std::function<void()> done) override {
    // The cast drops the decimals, so a target at x = 200 is logged as "to 200".
    Note("collect " + At(cell) + " to " + std::to_string(static_cast<int>(target.x)));
    if (done) done();
  }
};

// The log is kept here, outside the view it hands out, so its entries can still be read after the
// board has destroyed that view.
struct Views : lk::IMiniGameViews {
  std::vector<std::string> log;
  std::unique_ptr<lk::sideboards::IMiniGameView> MakeView() override {
    auto v = std::make_unique<RecordingView>();
    v->log = &log;
    return v;
  }
};

struct Windows : lk::IDancePartyWindows {
  std::vector<std::string> log;
  void Pop(std::string_view name) override { log.push_back("pop " + std::string(name)); }
  // The step index is coded into x as 100 * i, so a logged target of 200 means the position of
  // index 2.
  engine::Vector3 GetCollectPos(int32_t i) override { return {static_cast<float>(100 * i), 0, 0}; }
  void PlayCollectAnim() override { log.emplace_back("collect anim"); }
  void SetCollectBtnActive(bool active, Position p) override {
    log.push_back(active ? "button at " + std::to_string(p.x) + "," + std::to_string(p.y) : "button hidden");
  }
  // Like the view, this finishes immediately, so the item's arrival on the board happens inside
  // the call that took it from the store.
  void PlayAddMergeItemAnim(engine::Vector3, std::function<void()> done) override {
    log.emplace_back("store flight");
    if (done) done();
  }
  // Compares whole entries, not parts: "button at 4,4" doesn't match "button hidden" or another
  // cell.
  bool Has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

// Records what would be credited and pays nothing. Both calls return the object itself so that
// they can be chained.
struct Pipeline : lk::IGameRewardManager {
  std::vector<std::string> credited;
  lk::IGameRewardManager& Append(const lk::MergeReward& r, std::string_view source) override {
    // One special item gives "4:3100x1 DanceParty": type 4, merge id 3100, count 1, then the
    // source.
    credited.push_back(std::to_string(static_cast<int>(r.type)) + ":" + std::to_string(r.mergeId) + "x" +
                       std::to_string(r.count) + " " + std::string(source));
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t) override { return *this; }
};

// A test describes its start with Put; Open makes the party enter its board, which reads that
// layout as text through AreaTextLoader. Touch, Tap, Tick and Wait then drive the board, and the
// logs and Saved helpers show what it did.
class DancePartyTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The reset must come before the Replace calls below, or it would take the doubles away again.
    lk::SeamRegistry::ResetAll();
    lk::GameDebug::CloseLog = false;
    // A fixed seed makes random draws come out the same in every run.
    engine::Random::InitState(7);
    lk::Timer::ResetForTests();
    lk::MapPopManager::Reset();
    data = std::make_unique<lk::MergeDataManager>([](std::string_view name) -> std::optional<std::string> {
      if (name == "MergeData") return std::string(kMergeData);
      if (name == "MergeBagConfig") return std::string("{}");
      return std::nullopt;
    });
    UseSettings(kSettings);
    // The layout is written at the time of the request, so cells changed after SetUp are included.
    // The loader captures this fixture, so TearDown clears it.
    lk::sideboards::SubGameData::AreaTextLoader = [this](std::string_view) -> std::optional<std::string> {
      return Layout();
    };
    lk::Seam<lk::IMiniGameViews>::Replace(&views);
    lk::Seam<lk::IDancePartyWindows>::Replace(&windows);
    lk::Seam<lk::IShellAnalytics>::Replace(&analytics);
    lk::Seam<lk::IGameRewardManager>::Replace(&pipeline);
    lk::LocalUser::Current->ResetState();
    // Above the level 3 at which the settings open the party.
    lk::LocalUser::Current->MergeLevel = 5;
    lk::HeartManager::heartCount = 10;
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->DanceParty.cloudKey = "DanceParty";
    lk::ModuleSwitch::Instance->DanceParty.m_active = 1;
    activities = std::make_unique<lk::ActivityManager>(nullptr, [] {});
    // With the clock at noon on 1 March, the party that began on 27 February is in the third of
    // its four days.
    activities->LoadText(kCalendar);
    for (auto& column : cells) column.fill(nullptr);
  }
  void TearDown() override {
    // The pointer doesn't own the board, so it is dropped before ReleaseAll ends the object.
    // Party, activities, settings and item table follow in that order, each after the things built
    // on it.
    board = nullptr;
    MiniGameLogic::ReleaseAll();
    party.reset();
    lk::sideboards::SubGameManager::Reset();
    activities.reset();
    lk::ModuleSwitch::Instance.reset();
    lk::sideboards::SubGameData::AreaTextLoader = {};
    lk::sideboards::SubGameSettingData::Instance.reset();
    data.reset();
    lk::HeartManager::heartCount = 0;
    lk::MapPopManager::Reset();
    lk::Timer::ResetForTests();
    lk::SeamRegistry::ResetAll();
    StoreTest::TearDown();
  }

  // Replaces the settings as a whole and runs the completion step that follows loading. A test can
  // call it again before StartParty to play with other settings.
  static void UseSettings(const std::string& text) {
    lk::sideboards::SubGameSettingData::Instance = lk::KsJson::FromEngineJson<lk::sideboards::SubGameSettingData>(text);
    lk::sideboards::SubGameSettingData::Instance->OnRuntimeLoadComplete();
  }
  // The settings with some fields replaced.
  static std::string SettingsWith(const nlohmann::json& changes) {
    // Replacement is by top-level field: passing DancePartyTask swaps the entire ladder, it
    // doesn't merge single steps into it.
    nlohmann::json j = nlohmann::json::parse(kSettings);
    j.update(changes);
    return j.dump();
  }

  // A manager of a new process, started as the map's load starts it.
  DancePartyManager& StartParty() {
    // The old manager is destroyed before the new one is built. Assigning directly would run the
    // new constructor while the old object still lived.
    party.reset();
    party = std::make_unique<DancePartyManager>();
    party->Init();
    return *party;
  }

  // ---- the layout ----
  std::shared_ptr<Item> Put(int x, int y, int group, int level, int lock = 0) {
    // Lock 0 is a free item, 1 a cobweb and 2 a crate. A second Put on the same cell replaces the
    // first. The caller gets the stored item and may change its fields until the board is opened.
    auto item = std::make_shared<Item>(group, level);
    item->lockLevel = lock;
    cells[x][y] = item;
    return item;
  }
  std::string Layout() const {
    lk::sideboards::DancingPartyGameData record;
    // All 63 cells are written, the empty ones as null, so the record describes the full board.
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) record.mergeItems(x, y) = cells[x][y];
    return record.ToJson();
  }
  // Fills every cell the layout leaves empty with dust, so nothing has room.
  void FillBoard() {
    // Existing items are kept, so the test's own must be put first. Dust has top level 0, so the
    // filling can't be merged away to make room.
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (!cells[x][y]) Put(x, y, 30, 0);
  }
  MiniGameLogic& Open() {
    // An existing manager is kept, so progress a test made after StartParty still counts when the
    // board opens.
    if (!party) StartParty();
    party->EnterGame();
    board = MiniGameLogic::Instance;
    // What the view was asked while entering is forgotten here. The windows' log is not cleared,
    // so a test that cares has to do it itself.
    views.log.clear();
    return *board;
  }
  std::shared_ptr<Item> Cell(int x, int y) const { return board->GetAreaItem(x, y); }
  // Merge ids are group * 100 + level, so -1 can't be a real item.
  int CellId(int x, int y) const {
    const auto item = Cell(x, y);
    return item ? item->MergeId() : -1;
  }
  // Runs the board's update only. No time passes, so anything bound to the clock or a timer needs
  // Wait.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) board->Update();
  }

  // ---- touches, in board cells ----
  static engine::Vector2 Screen(Position p) {
    const engine::Vector3 w = MiniGameLogic::GameAreaOffset() + MiniGameLogic::GetPos(p);
    return {w.x, w.y};  // no game camera: screen points are world points
  }
  // A move is sent only if the cells differ, so a tap is a begin and an end at the same point. The
  // finger index lets a test play a second finger.
  void Touch(Position from, Position to, int finger = 0) {
    lk::BoardGesture g;
    g.fingerIndex = finger;
    g.position = Screen(from);
    board->OnTouchBegin(g);
    if (from != to) {
      g.position = Screen(to);
      board->OnTouchMove(g);
    }
    board->OnTouchEnd(g);
  }
  void Tap(Position p) { Touch(p, p); }
  // Both clocks are moved before the timers run, so timers that fall due in this span fire here.
  // The board isn't updated.
  static void Wait(double seconds) {
    engine::Clock::Get().Advance(seconds);
    lk::Timer::AdvanceClocks(static_cast<float>(seconds));
    lk::Timer::Update();
  }
  bool Logged(const std::string& entry) const {
    return std::find(views.log.begin(), views.log.end(), entry) != views.log.end();
  }
  static nlohmann::json SavedJson(std::string_view key) {
    // Text that can't be parsed gives a discarded value instead of an exception, so the failure
    // shows in the test's comparison.
    return nlohmann::json::parse(DB::GetString(key, ""), nullptr, false);
  }
  // The merge id at (x, y) of the saved board; -1 for an empty cell.
  static int SavedCell(int x, int y) {
    const auto j = SavedJson(DancePartyManager::kBoardKey);
    // The saved cells are one flat list, column after column with nine rows each: (1, 0) is entry
    // 9 and (2, 2) is entry 2 * 9 + 2 = 20.
    const auto& cell = j["mergeItems"]["values"][x * 9 + y];
    // A cell that isn't an object, or has a negative group, counts as empty.
    const int group = cell.is_object() ? cell.value("groupId", -1) : -1;
    // Group 60 at level 1 gives 60 * 100 + 1 = 6001.
    return group < 0 ? -1 : group * 100 + cell.value("mergeLevel", 0);
  }

  std::unique_ptr<lk::MergeDataManager> data;
  std::unique_ptr<lk::ActivityManager> activities;
  std::unique_ptr<DancePartyManager> party;
  // The layout to be loaded, not the live board. The board is built from its text, so changing
  // these items after Open has no effect on the items in play.
  std::array<std::array<std::shared_ptr<Item>, 9>, 7> cells;
  Views views;
  Windows windows;
  testsupport::RecordingShellAnalytics analytics;
  Pipeline pipeline;
  // Null until Open, and Cell, Tick and Touch read through it unchecked. After ReleaseAll it must
  // not be used until Open has set it again.
  MiniGameLogic* board = nullptr;
};

}  // namespace dptest
