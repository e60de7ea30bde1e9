// The room catalogue: the one price rule of a slot, the variant row and its fallbacks, the
// configuration arrays (also when a remote override empties them), and the room's bundles,
// atlases and depth layers.
#include <cmath>

#include "engine/scene_renderers.h"
#include "home/room_manager.h"
#include "home_fixture.h"
#include "shell/map_state.h"

namespace hometest {
namespace {

using lk::RoomManager;
using lk::RoomProjectSettingData;

// Checks slot prices, configuration lookups, the variant row and what a room loads, each test on
// the small catalogue and settings it sets up itself. The player's place decides much of it:
// AvailableRoomIndex points into the room order, and a price needs that room's level and time
// factor as well as the slot's own gold. Saved values and the error log carry over from step to
// step within a test, so the order of the checks matters. Bad input is expected to give a fallback
// value, mostly with one logged error.
class RoomCatalogueTest : public HomeTest {};

TEST_F(RoomCatalogueTest, BuildCostIsThePriceOverTheStarTaxRoundedUpAndExperienceFollowsIt) {
  Home({MakeRoom(1, 1, {{1}}), MakeRoom(2, 1, {{1}})}, {1, 2, 3}, 1);  // past the first room: the plain price
  const lk::FurnitureData& slot = *RoomManager::GetFurniture(1, 1);
  EXPECT_EQ(slot.GetStar(3, 1.25f), 13);           // ceil(10 × 1.25)
  EXPECT_EQ(RoomManager::GetBuildCost(slot), 13);  // no tax while the switch is off
  // TaxPercent writes 1.2 to the save and leaves the static percent at 0, so the cost below has to
  // pick the tax up from the saved key.
  TaxPercent(1.2f);
  EXPECT_EQ(RoomManager::GetBuildCost(slot), 11);  // ceil(13 / 1.2)
  EXPECT_EQ(RoomManager::GetBuildExp(11), 55);
  base->StarToExp = 7;
  EXPECT_EQ(RoomManager::GetBuildExp(11), 77);
}

// Slot n reads entry n - 1 of the tutorial list: the variant row's {3, 0, 5} if there is one, else
// the base list {7, 8}. An entry of 0 is a real price, not a gap. Past the list's end the plain
// price returns, ceil(10 × 1.25) = 13.
TEST_F(RoomCatalogueTest, TheFirstRoomTakesItsPricesFromTheTutorialListWhileThePlayerIsInIt) {
  Home({MakeRoom(1, 1, PlainSlots(4)), MakeRoom(2, 1, PlainSlots(4))});
  base->ftueRoomGoldConfig = {7, 8};
  struct Case {
    const char* what;
    bool variantRows;
    int32_t current;
    int32_t furniture;
    int32_t price;
  } cases[] = {
      {"variant list entry", true, 0, 1, 3},   {"a free entry", true, 0, 2, 0},
      {"past the list's end", true, 0, 4, 13}, {"no variant row: the base list", false, 0, 2, 8},
      {"past the base list", false, 0, 3, 13}, {"past the first room the list is ignored", true, 1, 1, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project->roomTestItem.resize(c.variantRows ? 3 : 0);
    // Row 2 is the one a fresh save draws, so the list has to sit there for the lookup to find it.
    if (c.variantRows) project->roomTestItem[2].ftueStarConfig = {3, 0, 5};
    User().AvailableRoomIndex = c.current;
    User().CurrentViewRoomIndex = 0;  // the first room shown again changes nothing
    const lk::FurnitureData& slot = *RoomManager::GetRoomById(1)->GetFurniture(c.furniture);
    // -1 stands for the player's own room, AvailableRoomIndex, not the room on view.
    EXPECT_EQ(slot.GetStar(RoomManager::GetRoomLevel(-1), RoomManager::GetRoomTime(-1)), c.price);
  }
}

TEST_F(RoomCatalogueTest, ARoomLevelOutsideOneToSevenIsFreeAndLogged) {
  Home({MakeRoom(1, 1, {{1, 1, 1, 1, 10, 2}})}, {1, 2, 3}, 1);
  const lk::FurnitureData& slot = *RoomManager::GetRoomById(1)->GetFurniture(1);
  // Level n reads goldLevel[n - 1], so level 7 is the last entry, 7, times 1.
  EXPECT_EQ(slot.GetStar(7, 1), 7);
  for (int32_t level : {0, 8, -3}) EXPECT_EQ(slot.GetStar(level, 1.25f), 0) << level;
  // One error per bad level, naming the slot by its first style's resource although it has two.
  EXPECT_EQ(CountErrors("Error Furniture config ------room1_f1_s1"), 3);
  lk::FurnitureData shortArray = slot;
  shortArray.goldLevel = {1, 2};
  // Level 3 lies within one to seven, but this array ends at level 2: the array's real size has to
  // be checked too.
  EXPECT_EQ(shortArray.GetStar(3, 1), 0);
}

TEST_F(RoomCatalogueTest, ConfigurationArraysClampTheIndexAndAnEmptyOneAnswersZero) {
  project->RoomLevelArray = {1, 2, 5};
  project->RoomTimeArray = {1.0f, 1.5f};
  project->RoomLevelStar = {10, 20};
  User().AvailableRoomIndex = 1;
  EXPECT_EQ(RoomManager::GetRoomLevel(-1), 2);
  EXPECT_EQ(RoomManager::GetRoomLevel(9), 5);  // past the end: the last entry
  EXPECT_EQ(RoomManager::GetRoomTime(9), 1.5f);
  EXPECT_EQ(RoomManager::GetRoomLevelTotalStarCount(7), 20);
  EXPECT_EQ(RoomManager::GetRoomTotalStar(1), 30);  // ceil(1.5 × 20)
  // Clamping past the end is normal use and stays silent; only a negative index other than -1 or
  // an empty array is logged.
  EXPECT_EQ(CountErrors("RoomManager"), 0);

  // A remote override may empty an array or a caller pass an index below -1.
  EXPECT_EQ(RoomManager::GetRoomLevel(-2), 1);
  EXPECT_EQ(RoomManager::GetRoomLevelTotalStarCount(0), 10);
  EXPECT_EQ(CountErrors("RoomLevelArray has no entry -2"), 1);
  project->RoomLevelArray.clear();
  project->RoomTimeArray.clear();
  project->RoomLevelStar.clear();
  EXPECT_EQ(RoomManager::GetRoomLevel(0), 0);
  EXPECT_EQ(RoomManager::GetRoomTime(0), 0.0f);
  EXPECT_EQ(RoomManager::GetRoomLevelTotalStarCount(3), 0);
  EXPECT_EQ(CountErrors("RoomLevelArray is empty"), 1);
  // The slot then takes the bad-level road: free, logged, no read past any array.
  Home({MakeRoom(1, 1, {{1}})}, {1, 2, 3}, 1);
  // The player is in the second room, so no tutorial price hides the result: the empty level array
  // gives level 0, which the slot prices at 0.
  EXPECT_EQ(RoomManager::GetBuildCost(*RoomManager::GetRoomById(1)->GetFurniture(1)), 0);
  EXPECT_EQ(CountErrors("Error Furniture config"), 1);
}

TEST_F(RoomCatalogueTest, TheVariantRowIsDrawnOnceAndFallsBackWhenItDoesNotExist) {
  using Row = RoomProjectSettingData::RoomTestItem;
  auto row = [](int32_t first) {
    Row r;
    r.roomIndex = {first, 9};
    r.firstFtueFurnitureId = first;
    r.secondFtueFurnitureId = first + 1;
    return r;
  };
  project->roomTestItem = {row(11), row(12), row(13)};
  EXPECT_FALSE(lk::DB::HasKey("RoomABCDETest"));
  // The first call draws the row and saves its index, 2; later calls read the saved value.
  ASSERT_NE(RoomProjectSettingData::GetRoomTestItem(), nullptr);
  EXPECT_EQ(RoomProjectSettingData::GetRoomTestItem()->firstFtueFurnitureId, 13);
  EXPECT_EQ(lk::DB::GetInt("RoomABCDETest", -1), 2);
  EXPECT_TRUE(RoomProjectSettingData::IsInPackageRoom(13));
  EXPECT_FALSE(RoomProjectSettingData::IsInPackageRoom(1));  // roomIndexA is not asked

  // The saved index 2 now points past two rows, so row 0 answers and the error is logged.
  project->roomTestItem = {row(11), row(12)};
  EXPECT_EQ(RoomProjectSettingData::GetRoomTestItem()->firstFtueFurnitureId, 11);
  EXPECT_EQ(CountErrors("<RoomTestItem>---"), 1);
  EXPECT_EQ(CountErrors("超界，已返回第0个"), 1);
  lk::DB::SetInt("RoomABCDETest", -1);  // a damaged value reads row 0 too
  EXPECT_EQ(RoomProjectSettingData::GetRoomTestItem()->firstFtueFurnitureId, 11);

  // With no rows, the order and the package check both come from roomIndexA, and the two furniture
  // ids from defaults, as the fixture sets neither.
  project->roomTestItem.clear();
  EXPECT_EQ(RoomProjectSettingData::GetRoomTestItem(), nullptr);
  EXPECT_EQ(RoomProjectSettingData::DefaultRoomOrder(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(RoomProjectSettingData::IsInPackageRoom(3));
  EXPECT_FALSE(RoomProjectSettingData::IsInPackageRoom(13));
  EXPECT_EQ(RoomProjectSettingData::FirstFtueFurnitureId(), 7);
  EXPECT_EQ(RoomProjectSettingData::SecondFtueFurnitureId(), 19);
}

TEST_F(RoomCatalogueTest, CatalogueLookupsAndARepeatedId) {
  RoomManager::SetCatalogue({MakeRoom(4, 2, PlainSlots(2)), MakeRoom(5, 0, {}), MakeRoom(4, 9, PlainSlots(5))});
  ASSERT_NE(RoomManager::GetRoomById(4), nullptr);
  // The first record of a repeated id wins: two slots, not the five of the later one.
  EXPECT_EQ(RoomManager::GetRoomById(4)->SlotCount(), 2);
  EXPECT_EQ(CountErrors("repeats the room id 4"), 1);
  EXPECT_TRUE(RoomManager::IsAvailableRoom(4));
  EXPECT_FALSE(RoomManager::IsAvailableRoom(5));  // score 0
  EXPECT_FALSE(RoomManager::IsAvailableRoom(6));
  EXPECT_EQ(RoomManager::GetRoomById(6), nullptr);
  // Two questions were asked about room 6, yet only one of them logs.
  EXPECT_EQ(CountErrors("获取房间数据失败，ID：6"), 1);
}

TEST_F(RoomCatalogueTest, TheInitialBundleAndAtlasFollowTheUnbuiltBaseSlots) {
  Home({MakeRoom(1, 1, {{1}, {2, 1, 1, 2, 10, 1, true}}), MakeRoom(2, 1, PlainSlots(2))});
  // The built slots must be loaded before asking which base objects still show.
  Manager().LoadUserRoomData();
  using Atlases = std::vector<std::pair<std::string, std::string>>;
  lk::MapState map(0);
  EXPECT_TRUE(RoomManager::HasInitialFurnitures(0));
  RoomManager::PrepareLoadRoom(map, 0);
  EXPECT_EQ(RoomManager::RoomAtlases(0), (Atlases{{"room/room1", "room1_atlas"},
                                                  {"room/room1", "room1_atlas_ui"},
                                                  {"room/room1_initial", "room1_atlas_initial"}}));
  // Three atlases but two bundles, since the first two atlases share room/room1.
  ASSERT_EQ(map.SubscribedBundles().size(), 2u);
  EXPECT_EQ(map.SubscribedBundles()[0].bundle, "room/room1");
  EXPECT_FALSE(map.SubscribedBundles()[0].autoLoadAtlas);
  EXPECT_EQ(map.SubscribedBundles()[1].bundle, "room/room1_initial");

  // Slot 2 is the only base slot, so building it ends the need for the initial bundle.
  Manager().UnlockFurniture(0, 2);
  EXPECT_FALSE(RoomManager::HasInitialFurnitures(0));
  EXPECT_EQ(RoomManager::RoomAtlases(0).size(), 2u);
  lk::MapState other(0);
  RoomManager::PrepareLoadRoom(other, 0);
  ASSERT_EQ(other.SubscribedBundles().size(), 1u);
  // This map subscribed to the initial bundle before slot 2 was built. Unloading must drop it all
  // the same, so it cannot rely on what HasInitialFurnitures says now.
  RoomManager::PrepareUnLoadRoom(map, 0);
  EXPECT_TRUE(map.SubscribedBundles().empty());

  // A room without base slots never needs its initial bundle.
  User().AvailableRoomIndex = 1;
  Manager().LoadUserRoomData();
  EXPECT_FALSE(RoomManager::HasInitialFurnitures(1));
  // A room the catalogue lacks counts as showing base objects.
  lk::RoomOrderManager::localRoomOrder.orders = {1, 7, 3};
  EXPECT_TRUE(RoomManager::HasInitialFurnitures(1));
  // The error names the index in the order, 1, not the room id 7.
  EXPECT_EQ(CountErrors("Null room data! 1"), 1);
}

TEST_F(RoomCatalogueTest, TheTutorialRaisesOneDepthLayerAtATime) {
  engine::Scene& scene = engine::Scene::Main();
  engine::GameObject* root = scene.Create("Room");
  for (int32_t n = 1; n <= RoomManager::kDepthCount; ++n)
    scene.Create("Depth" + std::to_string(n), root->transform())->AddComponent<engine::SortingGroup>()->sortingOrder =
        n - 1;
  scene.Create("DepthCustom", root->transform());
  // DepthIcon sits one level deeper than the other layers, so the lookup has to search below the
  // root's direct children.
  engine::GameObject* icons = scene.Create("DepthIcon", scene.Create("Inner", root->transform())->transform());
  auto order = [&](int32_t n) {
    return RoomManager::GetDepthLayer(n, false)->gameObject()->GetComponent<engine::SortingGroup>()->sortingOrder;
  };

  EXPECT_EQ(RoomManager::GetDepthLayer(5, true)->gameObject()->name(), "DepthCustom");
  EXPECT_EQ(RoomManager::GetIconDepthLayer(), icons->transform());
  EXPECT_EQ(RoomManager::ShowFTUELight(4)->name(), "Depth4");
  // Raising the same layer twice must not remember 30 as its own order; otherwise moving on to
  // layer 6 would not bring layer 4 back to 3.
  RoomManager::ShowFTUELight(4);
  EXPECT_EQ(order(4), 30);
  RoomManager::ShowFTUELight(6);
  EXPECT_EQ(order(4), 3);
  EXPECT_EQ(order(6), 30);
  RoomManager::HideFTUELight();
  EXPECT_EQ(order(6), 5);
  RoomManager::HideFTUELight();  // nothing remembered: nothing changes
  EXPECT_EQ(order(6), 5);
  EXPECT_EQ(RoomManager::GetDepthLayer(31, false), nullptr);
  // The main scene is shared, so layers left behind could be found by a later test.
  scene.DestroyImmediate(root);
}

}  // namespace
}  // namespace hometest
