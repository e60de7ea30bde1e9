// The home's work that grows with the catalogue: loading and repairing 50 rooms of 30 slots each
// (every stored record checked slot against entry), the affordable count over a 30-slot room
// (the can-build set is recomputed on every query) and the room order's top-up sort over 200
// candidate rooms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "board/config/merge_settings.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/user_room_manager.h"
#include "shell/local_user.h"

namespace {

lk::RoomData Room(int32_t id, int32_t slots, int32_t score = 1) {
  lk::RoomData room;
  room.id = id;
  room.roomScore = score;
  for (int32_t k = 1; k <= slots; ++k) {
    lk::FurnitureData f;
    f.id = k;
    f.unlockPriority = 1 + k / 10;
    f.unlockGroup = 1 + k % 10;
    f.unlockOrder = k;
    f.goldLevel = {1, 2, 3, 4, 5, 6, 7};
    for (int32_t s = 1; s <= 3; ++s) {
      lk::FurnitureData::Item item;
      item.id = s;
      f.iconDatas.push_back(item);
    }
    room.furnitures.push_back(f);
  }
  return room;
}

struct HomeBench {
  benchsupport::SaveFolder folder{"home"};
  std::unique_ptr<lk::UserRoomManager> manager;

  HomeBench(int32_t rooms, int32_t slots) {
    auto base = std::make_shared<lk::MergeBaseSettingData>();
    base->maxRoomCount = rooms;
    lk::MergeBaseSettingData::Instance = base;
    auto project = std::make_shared<lk::RoomProjectSettingData>();
    project->RoomLevelArray = {3};
    project->RoomTimeArray = {1.0f};
    lk::RoomProjectSettingData::Instance = project;
    std::vector<lk::RoomData> catalogue;
    lk::RoomOrderManager::Reset();
    for (int32_t id = 1; id <= rooms; ++id) {
      catalogue.push_back(Room(id, slots));
      lk::RoomOrderManager::localRoomOrder.orders.push_back(id);
    }
    lk::RoomManager::SetCatalogue(std::move(catalogue));
    lk::LocalUser::Current->AvailableRoomIndex = rooms - 1;
    manager = std::make_unique<lk::UserRoomManager>();
  }
  ~HomeBench() {
    manager.reset();
    lk::RoomManager::Reset();
    lk::RoomOrderManager::Reset();
    lk::MergeBaseSettingData::Instance.reset();
    lk::RoomProjectSettingData::Instance.reset();
    lk::LocalUser::Current->AvailableRoomIndex = 0;
  }
};

// Every finished room stored whole but in reverse build order, the current one half built: the
// repair checks each entry against the catalogue and writes nothing.
void BM_HomeLoadAndRepair50Rooms(benchmark::State& state) {
  HomeBench bench(50, 30);
  for (int32_t i = 0; i < 50; ++i) {
    lk::UserRoomManager::UserRoom r;
    r.roomId = i + 1;
    const int32_t built = i < 49 ? 30 : 15;
    for (int32_t k = built; k >= 1; --k) r.furnitures.push_back({k, 1 + k % 3});
    lk::DB::SetString("UserRoomData" + std::to_string(i), lk::KsJson::ToEngineJson(r));
  }
  for (auto _ : state) {
    bench.manager->LoadUserRoomData();
    benchmark::DoNotOptimize(bench.manager->Rooms().size());
  }
}
BENCHMARK(BM_HomeLoadAndRepair50Rooms)->Unit(benchmark::kMicrosecond);

void BM_HomeCanBuildCount30Slots(benchmark::State& state) {
  HomeBench bench(1, 30);
  bench.manager->LoadUserRoomData();
  lk::LocalUser::Current->Star = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(bench.manager->GetCanBuildCount(0));
  lk::LocalUser::Current->Star = 0;
}
BENCHMARK(BM_HomeCanBuildCount30Slots);

// A room order of one seeded room topped up to 200 from a catalogue of 400 scored rooms.
void BM_HomeRoomOrderTopUp(benchmark::State& state) {
  HomeBench bench(200, 1);
  std::vector<lk::RoomData> catalogue;
  for (int32_t id = 1; id <= 400; ++id) catalogue.push_back(Room(id, 1, 1 + (id * 37) % 100));
  lk::RoomManager::SetCatalogue(std::move(catalogue));
  for (auto _ : state) {
    lk::RoomOrderManager::localRoomOrder.orders = {1};
    lk::DB::DeleteKey(lk::RoomOrderManager::kKey);
    lk::RoomOrderManager::LoadData();
    benchmark::DoNotOptimize(lk::RoomOrderManager::Count());
  }
}
BENCHMARK(BM_HomeRoomOrderTopUp)->Unit(benchmark::kMicrosecond);

}  // namespace
