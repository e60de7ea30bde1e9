// Shared fixture of the home tests: the shell's fixture (private save store, remote flags, the
// captured log and recording neighbours writing one journal) plus the base settings, the room
// configuration and reward records, a catalogue built from compact slot tables, and recording
// doubles of the reward pipeline, the room analytics and the shell's toast.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_settings.h"
#include "board/config/reward_pipeline.h"
#include "framework/game_debug.h"
#include "home/home_seams.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/user_room_manager.h"
#include "progression/chains/star_tax_manager.h"
#include "shell/game_services.h"
#include "tests/shell/shell_fixture.h"

namespace hometest {

// One slot: furniture id, (priority, group, order), its goldLevel[2] (room level 3), style count,
// base object.
struct SlotSpec {
  int32_t id;
  int32_t priority = 1, group = 1, order = 1;
  int32_t level3Gold = 10;
  int32_t styles = 1;
  bool base = false;
};

inline lk::RoomData MakeRoom(int32_t id, int32_t score, const std::vector<SlotSpec>& slots) {
  lk::RoomData room;
  room.id = id;
  room.roomScore = score;
  room.roomName = "Room_Name_" + std::to_string(id);
  for (const SlotSpec& s : slots) {
    lk::FurnitureData f;
    f.id = s.id;
    f.unlockPriority = s.priority;
    f.unlockGroup = s.group;
    f.unlockOrder = s.order;
    f.goldLevel = {1, 2, s.level3Gold, 4, 5, 6, 7};
    f.baseObj = s.base;
    f.depth = s.id;
    for (int32_t k = 1; k <= s.styles; ++k) {
      lk::FurnitureData::Item item;
      item.id = k;
      item.view.resName = "room" + std::to_string(id) + "_f" + std::to_string(s.id) + "_s" + std::to_string(k);
      f.iconDatas.push_back(item);
    }
    room.furnitures.push_back(f);
  }
  return room;
}

// n plain slots 1..n, each its own unlock order in group 1.
inline std::vector<SlotSpec> PlainSlots(int32_t n) {
  std::vector<SlotSpec> out;
  for (int32_t i = 1; i <= n; ++i) out.push_back(SlotSpec{i, 1, 1, i});
  return out;
}

class Recorder : public lk::IGameRewardManager, public lk::IRoomAnalytics {
 public:
  std::vector<std::string>* journal = nullptr;
  void Rec(const std::string& s) { journal->push_back(s); }
  lk::IGameRewardManager& Append(const lk::MergeReward& r, std::string_view sources) override {
    Rec("Reward " + std::to_string(static_cast<int>(r.type)) + "x" + std::to_string(r.count) + " " +
        std::string(sources));
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t) override { return *this; }
  void SetUser_total_room(int32_t c) override { Rec("User total_room=" + std::to_string(c)); }
  void Track_Unlock_room(int32_t n) override { Rec("Unlock_room room_num=" + std::to_string(n)); }
};

class HomeTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    lk::GameDebug::CloseLog = false;
    base = std::make_shared<lk::MergeBaseSettingData>();
    base->maxRoomCount = 3;
    base->StarToExp = 5;
    lk::MergeBaseSettingData::Instance = base;
    project = std::make_shared<lk::RoomProjectSettingData>();
    project->RoomLevelArray = {3, 3, 3};
    project->RoomTimeArray = {1.25f, 1.25f, 1.25f};
    project->RoomLevelStar = {10, 20, 30};
    project->roomIndexA = {1, 2, 3};
    lk::RoomProjectSettingData::Instance = project;
    rewards = std::make_shared<lk::BuildProgressRewardSetting>();
    lk::BuildProgressRewardSetting::Instance = rewards;
    lk::StarTaxManager::percent = 0;
    rec.journal = &journal;
    lk::Seam<lk::IGameRewardManager>::Replace(&rec);
    lk::Seam<lk::IRoomAnalytics>::Replace(&rec);
    lk::RoomManager::Reset();
    lk::RoomOrderManager::Reset();
  }
  void TearDown() override {
    manager.reset();
    lk::RoomManager::Reset();
    lk::RoomOrderManager::Reset();
    lk::MergeBaseSettingData::Instance.reset();
    lk::RoomProjectSettingData::Instance.reset();
    lk::BuildProgressRewardSetting::Instance.reset();
    lk::StarTaxManager::percent = 0;
    ShellTest::TearDown();
  }

  // Rooms 1..3 with these slots, the order [1, 2, 3], the player at `current`.
  void Home(std::vector<lk::RoomData> rooms, std::vector<int32_t> order = {1, 2, 3}, int32_t current = 0) {
    lk::RoomManager::SetCatalogue(std::move(rooms));
    lk::RoomOrderManager::localRoomOrder.orders = std::move(order);
    User().AvailableRoomIndex = User().CurrentViewRoomIndex = current;
  }
  lk::UserRoomManager& Manager() {
    if (!manager) manager = std::make_unique<lk::UserRoomManager>();
    return *manager;
  }
  // A stored record: the slots built, each in style 1 unless a (id, style) pair says otherwise.
  static void Store(int32_t index, int32_t roomId, std::vector<std::pair<int32_t, int32_t>> built) {
    lk::UserRoomManager::UserRoom r;
    r.roomId = roomId;
    for (auto [id, style] : built) r.furnitures.push_back({id, style});
    lk::DB::SetString("UserRoomData" + std::to_string(index), lk::KsJson::ToEngineJson(r));
  }
  static std::vector<int32_t> Built(const lk::UserRoomManager::UserRoom* r) {
    std::vector<int32_t> ids;
    if (r)
      for (const auto& f : r->furnitures) ids.push_back(f.furnitureId);
    return ids;
  }
  void TaxPercent(float percent) {
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->TaxCoin.cloudKey = "TaxCoin";
    lk::ModuleSwitch::Instance->TaxCoin.m_active = 1;
    lk::DB::SetFloat(lk::StarTaxManager::kKey, percent);
    lk::StarTaxManager::percent = 0;
  }

  std::shared_ptr<lk::MergeBaseSettingData> base;
  std::shared_ptr<lk::RoomProjectSettingData> project;
  std::shared_ptr<lk::BuildProgressRewardSetting> rewards;
  std::unique_ptr<lk::UserRoomManager> manager;
  Recorder rec;
};

}  // namespace hometest
