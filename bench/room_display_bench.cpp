// Placing a room on the map: a 30-slot room whose every slot clones a style template of three parts
// and walks their sprite renderers (re-binding each sprite), after the slots were cleared.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "engine/prefab.h"
#include "engine/scene_renderers.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "framework/scene_object_pool.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/room_scene.h"
#include "home/user_room_manager.h"
#include "shell/local_user.h"

namespace {

// Times clearing and refilling one room through UserRoomManager, using templates and data built in
// memory. Setup puts a room instance in the main scene, serves one style template for every
// furniture, and stores a user record that the manager loads before timing starts. Each pass then
// clears the furnitures, flushes the destroyed objects and loads room index 0 again, so the
// measured time covers all three steps. The scene, catalogue, room order and asset hooks are
// shared global state, which is why they are reset at the end.
void BM_LoadAvaliableRoomFurnitures(benchmark::State& state) {
  benchsupport::SaveFolder folder{"room_display"};
  engine::Scene::Main().Clear();
  lk::RegisterRoomSceneComponents();
  engine::Prefab::SetSpriteLookup([](const std::string& n) {
    auto sp = std::make_shared<engine::Sprite>();
    sp->name = n;
    return sp;
  });
  std::string error;
  engine::GameObject* roomTmpl = engine::Prefab::Load(
      "Room",
      R"({"name": "Room", "components": [{"type": "AdaptationRoom"}], "children": [)" +
          [] {
            // Every entry ends with a comma, even the last, which is valid JSON only because
            // DepthCustom follows in the same array.
            std::string layers;
            for (int n = 1; n <= 30; ++n)
              layers += R"({"name": "Depth)" + std::to_string(n) + R"(", "components": [{"type": "SortingGroup"}]},)";
            return layers;
          }() +
          R"({"name": "DepthCustom"}, {"name": "DepthEffect"}, {"name": "DepthBg"}]})",
      &error);
  engine::Scene::Main().Instantiate(roomTmpl, engine::Scene::Main().Create("Scene")->transform())->SetName("Room");
  engine::GameObject* style =
      engine::Prefab::Load("style", R"({"name": "style", "components": [{"type": "GrowAnimMaker"}],
    "children": [
      {"name": "A", "components": [{"type": "GrowAnimSelector"}, {"type": "SpriteRenderer", "sprite": "a", "sortingOrder": 0}]},
      {"name": "B", "components": [{"type": "GrowAnimSelector"}, {"type": "SpriteRenderer", "sprite": "b", "sortingOrder": 1}]},
      {"name": "C", "components": [{"type": "GrowAnimSelector"}, {"type": "SpriteRenderer", "sprite": "c", "sortingOrder": 2}]}]})");
  // The asset name is ignored: style1 to style30 all resolve to the same template, held here as a
  // raw pointer.
  lk::BundleAssets::SetSource([style](const std::string&) { return style; }, {}, {});

  lk::RoomData room;
  room.id = 1;
  room.roomScore = 1;
  // Depths run from 1 to 30, the same numbers as the Depth1 to Depth30 layers of the room
  // template.
  for (int id = 1; id <= 30; ++id) {
    lk::FurnitureData f;
    f.id = id;
    f.depth = id;
    lk::FurnitureData::Item item;
    item.id = 1;
    item.view.resName = "style" + std::to_string(id);
    f.iconDatas.push_back(item);
    room.furnitures.push_back(f);
  }
  lk::RoomManager::Reset();
  lk::RoomManager::SetCatalogue({room});
  lk::RoomOrderManager::Reset();
  lk::RoomOrderManager::localRoomOrder.orders = {1};
  lk::LocalUser::Current->AvailableRoomIndex = 0;
  lk::UserRoomManager::UserRoom record;
  record.roomId = 1;
  for (int id = 1; id <= 30; ++id) record.furnitures.push_back({id, 1});
  // The record has to be stored before LoadUserRoomData runs, since the manager is filled from
  // saved data and not handed the record directly.
  lk::DB::SetString("UserRoomData0", lk::KsJson::ToEngineJson(record));
  auto manager = std::make_unique<lk::UserRoomManager>();
  manager->LoadUserRoomData();

  for (auto _ : state) {
    manager->ClearFurnitures();
    // Destruction is deferred until a flush, so without this call the cleared objects of earlier
    // passes would pile up in the scene.
    engine::Scene::Main().FlushDestroyed();
    manager->LoadAvaliableRoomFurnitures(0);
  }
  state.SetItemsProcessed(state.iterations() * 30);
  manager->ClearFurnitures();
  manager.reset();
  // The source still holds the raw style pointer, so it is replaced before that template is
  // unloaded.
  lk::BundleAssets::SetSource({}, {}, {});
  lk::SceneObjectPool::ResetInstance();
  engine::Prefab::Unload(style);
  engine::Prefab::Unload(roomTmpl);
  engine::Prefab::SetSpriteLookup({});
  lk::RoomManager::Reset();
  lk::RoomOrderManager::Reset();
  engine::Scene::Main().Clear();
}
BENCHMARK(BM_LoadAvaliableRoomFurnitures);

}  // namespace
