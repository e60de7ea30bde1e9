// Each save's room order: seeded, cleaned, topped up by score and written only when it changed.
#include <algorithm>

#include "home_fixture.h"

namespace hometest {
namespace {

using lk::RoomOrderManager;

// Plants and reads the stored order as raw text beside the manager. Comparing the exact text shows
// whether LoadData wrote the order again.
class RoomOrderTest : public HomeTest {
 protected:
  // Rooms with these ids and scores, in this catalogue order.
  void Catalogue(std::vector<std::pair<int32_t, int32_t>> rooms) {
    std::vector<lk::RoomData> list;
    for (auto [id, score] : rooms) list.push_back(MakeRoom(id, score, PlainSlots(1)));
    lk::RoomManager::SetCatalogue(std::move(list));
  }
  static void StoreOrder(const std::string& text) { lk::DB::SetString(RoomOrderManager::kKey, text); }
  static std::string Stored() { return lk::DB::GetString(RoomOrderManager::kKey); }
};

TEST_F(RoomOrderTest, CleaningDropsRepeatsAndRetiredIdsThenTopsUpByScore) {
  Catalogue({{3, 5}, {7, 5}, {4, 2}, {5, 9}, {6, 0}});
  // The second 3 is a repeat, and 0 and 59 are not in the catalogue, which leaves 3 and 7. One
  // place of the three is free, and room 5 takes it with the highest score, 9.
  StoreOrder(R"({"orders":[3,3,0,59,7]})");
  RoomOrderManager::LoadData();
  EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{3, 7, 5}));
  EXPECT_EQ(Stored(), R"({"orders":[3,7,5]})");
  // The log line, read from the collected infos, gives the count after cleaning (2) and the number
  // of rooms added (1).
  EXPECT_TRUE(std::any_of(infos_.begin(), infos_.end(), [](const std::string& l) {
    return l.find("当前共2个房间，补充1个房间") != std::string::npos;
  }));
}

TEST_F(RoomOrderTest, TopUpTakesTheHighestScoresFirstAndKeepsCatalogueOrderOnTies) {
  base->maxRoomCount = 5;
  project->roomIndexA = {1, 2, 3};
  // The seed 1, 2, 3 leaves two places of five. Scores 40 and 25 win them for rooms 5 and 6, so
  // room 4 with 10 is left out.
  Catalogue({{1, 1}, {2, 1}, {3, 1}, {4, 10}, {5, 40}, {6, 25}, {8, 0}});
  RoomOrderManager::LoadData();
  EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{1, 2, 3, 5, 6}));

  lk::DB::DeleteKey(RoomOrderManager::kKey);
  // Both the key and the order in memory must go: with the key alone deleted, LoadData would keep
  // the order in memory and seed nothing.
  RoomOrderManager::Reset();
  // Rooms 9, 4 and 6 tie at 7, so the first two in catalogue order are taken: 9, then 4, although
  // 4 is the smaller id.
  Catalogue({{1, 1}, {2, 1}, {3, 1}, {9, 7}, {4, 7}, {6, 7}});
  RoomOrderManager::LoadData();
  EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{1, 2, 3, 9, 4}));
}

TEST_F(RoomOrderTest, AScoreZeroRoomIsNeverAppendedAndTooFewRoomsAreLogged) {
  base->maxRoomCount = 4;
  project->roomIndexA = {1};
  // Only room 3 may join the seeded room 1, so the order ends with two rooms of the four wanted.
  // The short order is still stored.
  Catalogue({{1, 1}, {2, 0}, {3, 4}});
  RoomOrderManager::LoadData();
  EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(CountErrors("配置不足以填充房间列表."), 1);
  EXPECT_EQ(Stored(), R"({"orders":[1,3]})");
  // Indexes past the short order answer the first room, logged.
  EXPECT_EQ(RoomOrderManager::GetRoomId(2), 1);
  EXPECT_EQ(CountErrors("房间索引越界，请检查房间开启顺序配置和最大房间数配置，房间索引：2"), 1);
}

TEST_F(RoomOrderTest, AFullValidOrderIsNeitherChangedNorWrittenAndALongOneIsKept) {
  Catalogue({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  // The spaces are deliberate: the manager writes without them, so the unchanged text proves that
  // nothing was written.
  StoreOrder(R"({"orders": [2, 1, 3]})");
  RoomOrderManager::LoadData();
  EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(Stored(), R"({"orders": [2, 1, 3]})");

  StoreOrder(R"({"orders":[4,3,2,1,4]})");  // longer than the room count, one repeat
  RoomOrderManager::LoadData();
  EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{4, 3, 2, 1}));
  EXPECT_EQ(Stored(), R"({"orders":[4,3,2,1,4]})");  // a repeat alone is not written back
}

TEST_F(RoomOrderTest, AFreshSaveIsSeededFromTheVariantRowElseFromTheDefaultOrder) {
  Catalogue({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  project->roomTestItem.resize(3);
  // Rows 0 and 1 stay empty, so the order 4, 2, 1 can only have come from row 2.
  project->roomTestItem[2].roomIndex = {4, 2, 1};
  RoomOrderManager::LoadData();
  EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{4, 2, 1}));

  // A restored save without the key keeps the order in memory.
  RoomOrderManager::localRoomOrder.orders = {3, 1, 2};
  lk::DB::DeleteKey(RoomOrderManager::kKey);
  RoomOrderManager::LoadData();
  EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(RoomOrderTest, AnUnreadableStoredOrderCountsAsAbsentAndIsWrittenAgain) {
  Catalogue({{1, 1}, {2, 1}, {3, 1}});
  // The texts fail in different ways: the first is cut off, the second is valid JSON but a list
  // instead of an object, and the third has a string where the list belongs.
  for (const char* text : {"{\"orders\":[1,2", "[1,2,3]", "{\"orders\":\"x\"}"}) {
    SCOPED_TRACE(text);
    // Without this, the order loaded in the previous pass would stay in memory and hide whether
    // the seeding works.
    RoomOrderManager::Reset();
    StoreOrder(text);
    RoomOrderManager::LoadData();
    EXPECT_EQ(RoomOrderManager::Orders(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Stored(), R"({"orders":[1,2,3]})");
  }
  // One error for each of the three texts.
  EXPECT_EQ(CountErrors("unreadable UserLocalRoomOrder"), 3);
}

TEST_F(RoomOrderTest, IndexesAndIdsOutsideTheOrderAreLoggedWithTheirNeutralAnswer) {
  // The order holds four rooms while the room count is three, so index 3 lies inside the list but
  // outside the allowed range and is answered with the first room.
  RoomOrderManager::localRoomOrder.orders = {5, 6, 7, 8};
  EXPECT_EQ(RoomOrderManager::GetRoomId(-1), 5);
  EXPECT_EQ(CountErrors("房间索引越界，请检查房间开启顺序配置和最大房间数配置，房间索引：-1"), 1);
  EXPECT_EQ(RoomOrderManager::GetRoomId(2), 7);
  EXPECT_EQ(RoomOrderManager::GetRoomId(3), 5);  // beyond the room count
  EXPECT_EQ(RoomOrderManager::GetRoomIndex(7), 2);
  EXPECT_EQ(RoomOrderManager::GetRoomIndex(9), -1);
  EXPECT_EQ(CountErrors("房间不在索引中：9"), 1);
  RoomOrderManager::Reset();
  // An empty order has no first room to fall back on, so the answer is -1.
  EXPECT_EQ(RoomOrderManager::GetRoomId(0), -1);
}

}  // namespace
}  // namespace hometest
