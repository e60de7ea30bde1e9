// The player's rooms: the saved record, the repair after catalogue changes, the can-build set and
// the affordable count.
#include <algorithm>
#include <stdexcept>

#include "home_fixture.h"

namespace hometest {
namespace {

using lk::UserRoomManager;

class UserRoomsTest : public HomeTest {
 protected:
  std::string Saved(int32_t index) { return lk::DB::GetString("UserRoomData" + std::to_string(index)); }
  int Uploads() const { return static_cast<int>(std::count(journal.begin(), journal.end(), "Upload")); }
};

TEST_F(UserRoomsTest, ASecondManagerIsRefused) {
  Manager();
  try {
    UserRoomManager second;
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "重复的单例");
  }
  EXPECT_EQ(UserRoomManager::Instance, manager.get());
}

TEST_F(UserRoomsTest, ARecordIsSavedInItsFormatWithACloudUpload) {
  Home({MakeRoom(1, 1, PlainSlots(3)), MakeRoom(2, 1, PlainSlots(2))});
  Manager().LoadUserRoomData();
  Snapshot();
  Manager().UnlockFurniture(0, 2);
  Manager().ChangeFurniture(0, 2, 1);
  EXPECT_EQ(Saved(0), R"({"roomId":1,"furnitures":[{"furnitureId":2,"currentObjId":1}]})");
  EXPECT_EQ(Uploads(), 2);
}

// Repair at load, per case: the catalogue now, the stored records, the player's current room, and
// what each record holds afterwards (or that it was not written).
TEST_F(UserRoomsTest, RepairFollowsTheCatalogueAndWritesOnlyWhatChanged) {
  using Built = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    const char* what;
    std::vector<SlotSpec> slots;  // room 1's slots; room 2 has four plain ones
    int32_t current;
    Built stored0;
    std::string expected0;  // empty: record 0 is not written
  } cases[] = {
      {"unchanged current room", PlainSlots(4), 0, {{1, 1}, {2, 1}}, ""},
      {"two built slots dropped: the first offered slots refill them in style 1",
       {{1, 1, 1, 1}, {4, 1, 1, 4}, {5, 1, 1, 5}, {6, 1, 1, 6}},
       0,
       {{1, 1}, {2, 1}, {3, 1}},
       R"({"roomId":1,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":4,"currentObjId":1},{"furnitureId":5,"currentObjId":1}]})"},
      {"a removed style becomes 1",
       {{1, 1, 1, 1, 10, 3}, {2}},
       0,
       {{1, 3}, {2, 2}},
       R"({"roomId":1,"furnitures":[{"furnitureId":1,"currentObjId":3},{"furnitureId":2,"currentObjId":1}]})"},
      {"more entries than slots: finished in catalogue order",
       {{3, 1, 1, 1, 10, 2}, {1}},
       0,
       {{1, 1}, {3, 2}, {9, 1}},
       R"({"roomId":1,"furnitures":[{"furnitureId":3,"currentObjId":2},{"furnitureId":1,"currentObjId":1}]})"},
      {"a finished earlier room gets its missing slots in style 1",
       PlainSlots(3),
       1,
       {{2, 1}},
       R"({"roomId":1,"furnitures":[{"furnitureId":2,"currentObjId":1},{"furnitureId":1,"currentObjId":1},{"furnitureId":3,"currentObjId":1}]})"},
      {"a finished earlier room needing nothing", PlainSlots(2), 1, {{2, 1}, {1, 1}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lk::DB::File().Clear();
    Home({MakeRoom(1, 1, c.slots), MakeRoom(2, 1, PlainSlots(4))}, {1, 2, 3}, c.current);
    Store(0, 1, c.stored0);
    if (c.current == 1) Store(1, 2, {{1, 1}});
    Snapshot();
    manager.reset();
    Manager().LoadUserRoomData();
    const auto written = Written();
    if (c.expected0.empty()) {
      EXPECT_EQ(written.count("UserRoomData0"), 0u);
    } else {
      EXPECT_EQ(Saved(0), c.expected0);
    }
    EXPECT_EQ(written.count("UserRoomData1"), 0u);
  }
}

TEST_F(UserRoomsTest, TheRecordsRoomIdFollowsTheOrder) {
  Home({MakeRoom(1, 1, PlainSlots(2)), MakeRoom(2, 1, PlainSlots(2))}, {2, 1, 3});
  Store(0, 1, {{1, 1}});
  Manager().LoadUserRoomData();
  EXPECT_EQ(Saved(0), R"({"roomId":2,"furnitures":[{"furnitureId":1,"currentObjId":1}]})");
}

TEST_F(UserRoomsTest, AnUnreadableRecordCountsAsAbsentIsRebuiltAndWritten) {
  Home({MakeRoom(1, 1, PlainSlots(2)), MakeRoom(2, 1, PlainSlots(2))}, {1, 2, 3}, 1);
  lk::DB::SetString("UserRoomData0", "{\"roomId\":1,\"furnitures\":[{\"furnitureId\":");
  lk::DB::SetString("UserRoomData1", "{\"roomId\":\"two\"}");
  Manager().LoadUserRoomData();
  EXPECT_EQ(CountErrors("unreadable UserRoomData0"), 1);
  EXPECT_EQ(CountErrors("unreadable UserRoomData1"), 1);
  // The finished room is whole again; the current one starts empty.
  EXPECT_EQ(Built(Manager().GetUserRoom(0)), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Saved(1), R"({"roomId":2,"furnitures":[]})");
}

TEST_F(UserRoomsTest, ARecordIsSavedUnderTheIndexItIsHeldAtNeverANegativeOne) {
  // An order shorter than the room count: index 1 has no room of its own.
  Home({MakeRoom(1, 1, PlainSlots(2))}, {1}, 1);
  Store(0, 1, {{1, 1}, {2, 1}});
  Manager().LoadUserRoomData();
  const std::string room0 = Saved(0);
  Manager().UnlockFurniture(1, 1);
  EXPECT_EQ(Saved(0), room0);  // room 0's record is not overwritten
  EXPECT_FALSE(Saved(1).empty());
  EXPECT_FALSE(lk::DB::HasKey("UserRoomData-1"));

  UserRoomManager::UserRoom loose;
  loose.roomId = 9;
  loose.Save();
  EXPECT_FALSE(lk::DB::HasKey("UserRoomData-1"));
  EXPECT_EQ(CountErrors("has no order index; not saved"), 1);
}

TEST_F(UserRoomsTest, TheCanBuildSetTakesTheLowestPriorityAndEachGroupsLowestOrder) {
  // A(1,1,1) B(1,1,1) C(1,2,3) D(1,2,2) E(2,1,0) as furniture ids 1 to 5.
  Home({MakeRoom(1, 1, {{1, 1, 1, 1}, {2, 1, 1, 1}, {3, 1, 2, 3}, {4, 1, 2, 2}, {5, 2, 1, 0}})});
  Manager().LoadUserRoomData();
  EXPECT_EQ(Manager().GetCanBuildFurnituresId(0), (std::vector<int32_t>{1, 2, 4}));
  Manager().UnlockFurniture(0, 1);
  EXPECT_EQ(Manager().GetCanBuildFurnituresId(0), (std::vector<int32_t>{2, 4}));
  Manager().UnlockFurniture(0, 2);
  Manager().UnlockFurniture(0, 4);
  EXPECT_EQ(Manager().GetCanBuildFurnituresId(0), (std::vector<int32_t>{3}));
  Manager().UnlockFurniture(0, 3);
  EXPECT_EQ(Manager().GetCanBuildFurnituresId(0), (std::vector<int32_t>{5}));
}

TEST_F(UserRoomsTest, RememberedOffersStayAndTheSetStopsGrowingAtFour) {
  // Four offered slots of groups 1 to 4, then a cheaper group 1 slot appears first in line.
  Home({MakeRoom(1, 1, {{1, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 3, 1}, {4, 1, 4, 1}, {5, 1, 5, 1}, {6, 1, 1, 2}})});
  Manager().LoadUserRoomData();
  EXPECT_EQ(Manager().GetCanBuildFurnituresId(0), (std::vector<int32_t>{1, 2, 3, 4}));
  // The catalogue changes under the player: slot 6 now leads group 1.
  lk::RoomManager::SetCatalogue(
      {MakeRoom(1, 1, {{1, 1, 1, 2}, {2, 1, 2, 1}, {3, 1, 3, 1}, {4, 1, 4, 1}, {5, 1, 5, 1}, {6, 1, 1, 1}})});
  EXPECT_EQ(Manager().GetCanBuildFurnituresId(0), (std::vector<int32_t>{1, 2, 3, 4, 6}));
  // Slots of groups outside 1 to 10 are never offered.
  lk::RoomManager::SetCatalogue({MakeRoom(1, 1, {{1, 1, 11, 1}, {2, 1, 0, 1}})});
  manager.reset();
  Manager().LoadUserRoomData();
  EXPECT_TRUE(Manager().GetCanBuildFurnituresId(0).empty());
}

TEST_F(UserRoomsTest, TheAffordableCountPaysOfferedSlotsInSetOrder) {
  struct Case {
    const char* what;
    int32_t stars;
    std::vector<int32_t> costs;  // of the offered slots, in set order (room level 3, multiplier 1)
    int32_t expected;
  } cases[] = {
      {"a dear slot is skipped and the walk goes on", 10, {12, 4, 6}, 2},
      {"a free slot with no stars", 0, {0}, 1},
      {"stops once no star remains", 5, {5, 0, 0}, 1},
      {"nothing affordable", 3, {4, 5}, 0},
  };
  project->RoomTimeArray = {1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SlotSpec> slots;
    for (size_t k = 0; k < c.costs.size(); ++k)
      slots.push_back(SlotSpec{static_cast<int32_t>(k + 1), 1, static_cast<int32_t>(k + 1), 1, c.costs[k]});
    // The room is the current one, past the first room's tutorial prices.
    Home({MakeRoom(2, 1, {}), MakeRoom(1, 1, slots)}, {2, 1, 3}, 1);
    manager.reset();
    Manager().LoadUserRoomData();
    User().Star = c.stars;
    EXPECT_EQ(Manager().GetCanBuildCount(1), c.expected);
  }
}

}  // namespace
}  // namespace hometest
