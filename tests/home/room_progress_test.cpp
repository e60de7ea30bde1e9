// A build, the room reward, the next room and showing another room.
#include <algorithm>

#include "framework/bundle_request.h"
#include "framework/bundle_structure.h"
#include "framework/game_bundle_manager.h"
#include "home_fixture.h"
#include "shell/map_state.h"

namespace hometest {
namespace {

using lk::UserRoomManager;

// Builds a reward list in the given sequence. The journal expectations below depend on it: the
// coins are paid before the diamonds.
lk::MergeRewards Rewards(std::vector<std::pair<lk::MergeReward::RewardType, int32_t>> list) {
  lk::MergeRewards r;
  for (auto [type, count] : list) {
    auto m = std::make_shared<lk::MergeReward>();
    m->type = type;
    m->count = count;
    r.mergeRewards.push_back(m);
  }
  return r;
}

// The application with the map state as its current state.
struct TestApp : lk::App {
  TestApp() : lk::App(MainUpdate::Update) {}
  // Sets the state pointer directly, so no state change runs. The fixture keeps ownership of the
  // state through its own unique_ptr.
  void SetState(lk::State* s) { m_state = s; }
  static void ResetFlow() { m_appflow = AppFlow::None; }
};

class RoomProgressTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    using T = lk::MergeReward::RewardType;
    // Two entries: index 0 pays 100 coins and 10 diamonds, index 1 pays 200 and 20. The differing
    // amounts show in the journal which entry was paid.
    for (int32_t k = 0; k < 2; ++k) {
      lk::BuildProgressRewardSetting::BuildProgressData d;
      d.roomIndex = k;
      d.targets = Rewards({{T::Coin, 100 * (k + 1)}, {T::Diamond, 10 * (k + 1)}});
      rewards->Datas.push_back(d);
    }
  }
  // Matches a whole journal line at any position, for events whose order does not matter.
  bool Has(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) != journal.end(); }
};

TEST_F(RoomProgressTest, ABuildIsTracedRecordedAndSavedAndTheLastOneReportsTheFinishedRoom) {
  Home({MakeRoom(1, 1, PlainSlots(2)), MakeRoom(2, 1, PlainSlots(2))});
  Manager().LoadUserRoomData();
  Snapshot();
  // Slot 2 of two is built first, so the room is still unfinished and the exact journal below
  // holds no room-complete line.
  Manager().UnlockFurniture(0, 2);
  EXPECT_TRUE(std::any_of(infos_.begin(), infos_.end(), [](const std::string& l) {
    return l.find("<UserRoomManager>") != std::string::npos && l.find("Build:Room:0 Furniture:2") != std::string::npos;
  }));
  EXPECT_EQ(journal, (std::vector<std::string>{"Upload", "GA BuildFurniture"}));
  Manager().UnlockFurniture(0, 1);
  EXPECT_TRUE(Manager().IsFinishedRoom(0));
  EXPECT_TRUE(Has("GA RoomComplete:0000"));
  EXPECT_TRUE(Has("App RoomComplete_0000"));

  // A slot built twice would keep the room from ever counting as finished.
  journal.clear();
  // Slot 1 is already built. The repeat must leave the record at two entries and send neither an
  // upload nor an event, only an error.
  Manager().UnlockFurniture(0, 1);
  EXPECT_EQ(Manager().GetUserRoom(0)->furnitures.size(), 2u);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(CountErrors("is already built"), 1);
}

TEST_F(RoomProgressTest, FinishingARoomPaysItsRewardAndTheLastRoomSendsTheAllRoomsEvent) {
  Home({MakeRoom(1, 1, PlainSlots(1)), MakeRoom(2, 1, PlainSlots(1)), MakeRoom(3, 1, PlainSlots(1))});
  // The line "5x200" is the coins and "1x20" the diamonds of entry 1: 100 * 2 and 10 * 2. Room 1
  // is not the last of three, so no all-rooms event follows.
  Manager().FinishCurrentRoom(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Reward 5x200 FinishRoom", "Reward 1x20 FinishRoom"}));
  journal.clear();
  Manager().FinishCurrentRoom(2);  // past the list's end: entry 0; and the last room
  EXPECT_EQ(journal,
            (std::vector<std::string>{"Reward 5x100 FinishRoom", "Reward 1x10 FinishRoom", "App CompleteAllChapter"}));

  // A negative index does not fall back to entry 0 as one past the end does: it is logged and
  // gives an empty reward. So does any index once the list is empty.
  EXPECT_TRUE(UserRoomManager::GetRoomReward(-1).empty());
  EXPECT_EQ(CountErrors("房间奖励配置错误：第-1个房间！"), 1);
  rewards->Datas.clear();
  EXPECT_TRUE(UserRoomManager::GetRoomReward(0).empty());
  EXPECT_EQ(CountErrors("房间奖励配置错误：第0个房间！"), 1);
}

TEST_F(RoomProgressTest, TheNextRoomOpensOnlyAfterAFinishedRoomThatIsNotTheLast) {
  Home({MakeRoom(1, 1, PlainSlots(1)), MakeRoom(2, 1, PlainSlots(2)), MakeRoom(3, 1, PlainSlots(1))});
  Manager().LoadUserRoomData();
  // The flag is set although no room is finished, so its being false below proves that the check
  // clears it.
  User().SetFinishAllRoom(true);
  EXPECT_FALSE(Manager().CheckNewRoomUnlock());
  Manager().UnlockFurniture(0, 1);
  EXPECT_TRUE(Manager().CheckNewRoomUnlock());
  EXPECT_FALSE(User().FinishAllRoom());

  journal.clear();
  Manager().UnlockNewRoom();
  EXPECT_EQ(User().AvailableRoomIndex, 1);
  EXPECT_EQ(User().CurrentViewRoomIndex, 1);
  EXPECT_EQ(lk::DB::GetInt("AvailableRoomIndex"), 1);
  // The new record holds room id 2, the order's entry at index 1, and no furniture yet.
  EXPECT_EQ(lk::DB::GetString("UserRoomData1"), R"({"roomId":2,"furnitures":[]})");
  ASSERT_NE(Manager().GetUserRoom(1), nullptr);
  EXPECT_TRUE(Has("User total_room=2"));
  EXPECT_TRUE(Has("Unlock_room room_num=2"));
  EXPECT_FALSE(Manager().CheckNewRoomUnlock());  // the new room is empty

  // The last room finished: the all-rooms flag, and no room beyond it.
  User().SetAvailableRoomIndex(2, false);
  // The load must follow the index change, so that the record for index 2 exists before a slot of
  // it is built.
  Manager().LoadUserRoomData();
  Manager().UnlockFurniture(2, 1);
  EXPECT_FALSE(Manager().CheckNewRoomUnlock());
  EXPECT_TRUE(User().FinishAllRoom());
  EXPECT_EQ(lk::DB::GetInt("FinishAllArea"), 1);
  // Called although the check refused: it must hold back by itself, move no index and store no
  // record for index 3.
  Manager().UnlockNewRoom();
  EXPECT_EQ(User().AvailableRoomIndex, 2);
  EXPECT_FALSE(lk::DB::HasKey("UserRoomData3"));
}

TEST_F(RoomProgressTest, NoNextRoomIsOfferedPastTheOrdersEndOrForAMissingRoom) {
  // The room count allows three rooms but the order holds one: its first room must not be
  // offered, and saved, again as the second.
  Home({MakeRoom(1, 1, PlainSlots(1)), MakeRoom(2, 1, PlainSlots(1))}, {1});
  Manager().LoadUserRoomData();
  Manager().UnlockFurniture(0, 1);
  // The record is kept for comparison because GetRoomId answers an index past the end with the
  // first room. Unlocking on that answer would bring in room 1 a second time.
  const std::string room0 = lk::DB::GetString("UserRoomData0");
  EXPECT_FALSE(Manager().CheckNewRoomUnlock());
  EXPECT_EQ(CountErrors("the room order holds 1 rooms; no room for index 1"), 1);
  Manager().UnlockNewRoom();
  EXPECT_EQ(User().AvailableRoomIndex, 0);
  EXPECT_EQ(lk::DB::GetString("UserRoomData0"), room0);
  EXPECT_FALSE(lk::DB::HasKey("UserRoomData1"));

  // The order is now long enough for index 1, but the room it names cannot be found, so the
  // refusal comes from the catalogue lookup and carries another message.
  lk::RoomOrderManager::localRoomOrder.orders = {1, 5};  // 5 is not in the catalogue
  EXPECT_FALSE(Manager().CheckNewRoomUnlock());
  EXPECT_EQ(CountErrors("房间数据配置出错,Index:1"), 1);
}

// Puts the player and the map state at room index 2 of three, so a change to index 1 is a real
// change and a change to 2 is none.
class RoomChangeTest : public RoomProgressTest {
 protected:
  void SetUp() override {
    RoomProgressTest::SetUp();
    // The base SetUp must run first, since it prepares what Home fills.
    Home({MakeRoom(1, 1, PlainSlots(1)), MakeRoom(2, 1, PlainSlots(1)), MakeRoom(3, 1, PlainSlots(1))}, {1, 2, 3}, 2);
    map = std::make_unique<lk::MapState>(2);
    app.SetState(map.get());
    lk::App::Instance = &app;
    // The flow is static and outlives each test, so it is cleared before and after; otherwise a
    // reload left by one test would count in the next.
    TestApp::ResetFlow();
    lk::BundleStructure::SetInstance(lk::BundleStructure{});  // no room is on the device
  }
  void TearDown() override {
    lk::GameBundleManager::m_downloadingRequests.clear();
    lk::BundleStructure::Reset();
    TestApp::ResetFlow();
    // App::Instance points at this fixture's member, so it must be cleared before the fixture is
    // destroyed.
    lk::App::Instance = nullptr;
    RoomProgressTest::TearDown();
  }
  static void Downloading(const std::string& bundle) {
    // The request is entered straight into the list of running downloads and never queued, so no
    // download starts and the room stays blocked for as long as the test needs.
    lk::GameBundleManager::m_downloadingRequests.push_back(
        lk::BundleRequest::CreateUnqueued(bundle, lk::BundleState::Download));
  }
  std::unique_ptr<lk::MapState> map;
  TestApp app;
};

TEST_F(RoomChangeTest, ARoomWhoseBundlesDownloadIsNotShown) {
  // Each of the two bundles is tried alone, because either one must block the room. Room index 1
  // is room id 2, hence room2 in the names.
  for (const char* bundle : {"room/room2", "room/room2_initial"}) {
    SCOPED_TRACE(bundle);
    lk::GameBundleManager::m_downloadingRequests.clear();
    Downloading(bundle);
    journal.clear();
    errors_.clear();
    // Set again in each pass, so that a wrong change in the first cannot carry over into the
    // second.
    User().CurrentViewRoomIndex = 2;
    Manager().OnRoomChange(1);
    // The state's toast is asked for the key; this fixture has no toast window to show it in.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("no toast window for Tips_RoomPreLoading"), std::string::npos) << errors_[0];
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(User().CurrentViewRoomIndex, 2);
    // The refusal must leave everything alone: no reload is requested and the map still shows
    // index 2.
    EXPECT_EQ(lk::App::Flow(), lk::App::AppFlow::None);
    EXPECT_EQ(map->GetCurrentRoomIndex(), 2);
  }
}

TEST_F(RoomChangeTest, AnotherRoomReloadsTheMapAndTheCurrentOneClearsTheFixedView) {
  User().SetFixedViewRoomIndex(1);
  // The fixed view already names the target room, and changing to it keeps that setting while the
  // map is reloaded.
  Manager().OnRoomChange(1);
  EXPECT_EQ(User().CurrentViewRoomIndex, 1);
  EXPECT_EQ(User().FixedViewRoomIndex(), 1);
  EXPECT_EQ(lk::App::Flow(), lk::App::AppFlow::StateReload);
  EXPECT_EQ(map->GetCurrentRoomIndex(), 1);
}

TEST_F(RoomChangeTest, ShowingTheCurrentRoomClearsTheFixedView) {
  User().SetFixedViewRoomIndex(1);
  // Index 2 is already shown, so the fixed view of room 1 is dropped: -1 stands for none, in
  // memory and in the save.
  Manager().OnRoomChange(2);
  EXPECT_EQ(User().FixedViewRoomIndex(), -1);
  EXPECT_EQ(lk::DB::GetInt("FixedViewRoomIndex"), -1);
  EXPECT_EQ(map->GetCurrentRoomIndex(), 2);
}

TEST_F(RoomChangeTest, AfterARestoreARoomMissingFromTheDeviceFallsBackToTheFirst) {
  lk::BundleStructure onDevice;
  // Room index 2 is room id 3, and both of its bundles must be local for the room to count as
  // present.
  for (const char* name : {"room/room3", "room/room3_initial"}) {
    lk::BundleStructure::Bundle b;
    b.name = name;
    b.local = true;
    onDevice.Bunldes.push_back(b);
  }
  lk::BundleStructure::SetInstance(onDevice);
  Manager().OnSyncRoomChange(2);
  EXPECT_EQ(map->GetCurrentRoomIndex(), 2);
  EXPECT_EQ(User().FixedViewRoomIndex(), 0);  // left as it was
  // Clears the flow, so that the StateReload at the end belongs to the second call.
  TestApp::ResetFlow();

  // Removes only the "_initial" bundle, so one missing bundle of the two is enough for the
  // fallback.
  onDevice.Bunldes.pop_back();
  lk::BundleStructure::SetInstance(onDevice);
  // The value was 0 and would match the expected result by itself. With -1 put in first, the 0
  // afterwards can only come from the fallback.
  User().SetFixedViewRoomIndex(-1);
  Manager().OnSyncRoomChange(2);
  EXPECT_EQ(User().FixedViewRoomIndex(), 0);
  EXPECT_EQ(User().CurrentViewRoomIndex, 0);
  EXPECT_EQ(map->GetCurrentRoomIndex(), 0);
  EXPECT_EQ(lk::App::Flow(), lk::App::AppFlow::StateReload);
}

}  // namespace
}  // namespace hometest
