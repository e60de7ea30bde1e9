// The next-room and room download windows from their shipped templates over the bundle manager:
// which downloads a showing starts and awaits, what the window shows while they run, on their
// completion and on failures, and what its buttons do.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "framework/app.h"

#include <nlohmann/json.hpp>

#include "board/config/merge_settings.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "framework/bundle_request.h"
#include "framework/bundle_structure.h"
#include "framework/game_bundle_manager.h"
#include "home/room_order_manager.h"
#include "home/ui_room_windows.h"
#include "hud/map_pop_manager.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "tests/ui/window_test_support.h"

namespace {

using GBM = lk::GameBundleManager;

// A finished request as the bundle manager's events hand it over.
class Request : public lk::IBundleRequestState {
 public:
  Request(std::string name, lk::BundleState state) : m_name(std::move(name)), m_state(state) {}
  float GetProgress() const override { return 1; }
  const std::any& GetTag() const override { return m_tag; }
  const std::string& GetGroup() const override { return m_group; }
  lk::BundleState GetState() const override { return m_state; }
  const std::string& GetBundleName() const override { return m_name; }
  bool IsComplete() const override { return true; }
  bool IsDownloading() const override { return false; }
  uint64_t GetSize() const override { return 0; }
  uint64_t GetDownloadedSize() const override { return 0; }
  const std::string& GetUrl() const override { return m_group; }

 private:
  std::string m_name, m_group;
  lk::BundleState m_state;
  std::any m_tag;
};

class RoomWindowsTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* n : {"UINextRoom", "UIDownloadingRoom"}) {
      std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_hud/" + n + ".prefab");
      std::stringstream ss;
      ss << in.rdbuf();
      nlohmann::json j = nlohmann::json::parse(ss.str());
      for (auto& c : j["components"])
        if (c["type"] == "UIWindowAnimation") c = {{"type", "FakeWindowAnimation"}, {"layerType", 1}};
      AddTemplateJson(n, j);
    }
    // A test elsewhere in this binary may leave the application's loader behind.
    lk::App::m_loader = nullptr;
    GBM::ResetState();
    lk::BundleStructure::SetInstance(lk::BundleStructure{});  // no room is on the device
    lk::MapPopManager::Reset();
    base = std::make_shared<lk::MergeBaseSettingData>();
    base->maxRoomCount = 5;
    lk::MergeBaseSettingData::Instance = base;
    lk::RoomOrderManager::localRoomOrder.orders = {1, 2, 3, 4, 5};
    lk::LocalUser::Current->AvailableRoomIndex = 1;  // the next room has the id 3
  }
  void TearDown() override {
    lk::RoomOrderManager::Reset();
    lk::MergeBaseSettingData::Instance.reset();
    lk::MapPopManager::Reset();
    GBM::ResetState();
    lk::BundleStructure::Reset();
    lk::LocalUser::Current->AvailableRoomIndex = 0;
    WindowTest::TearDown();
  }
  // A bundle of the content list that is not on the device: its download starts (and, with no
  // frames run, stays under way).
  static void Remote(const std::string& bundle) {
    GBM::m_localBundleVersions.values.push_back({bundle, "hash-" + bundle, "", {}});
  }
  // A bundle already on the device.
  static void Local(const std::string& bundle) { GBM::m_cacheBundleVersions.values.push_back({bundle, "h", "", {}}); }
  template <typename W>
  W* Open() {
    auto* w = mgr->Get<W>();
    mgr->Pop<W>(w);
    for (int i = 0; i < 2 && w->State == lk::UIWindowManager::UIWindowState::Showing; ++i) w->OnPlayOver();
    return w;
  }
  static bool On(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  static void Complete(const std::string& bundle) {
    Request r(bundle, lk::BundleState::Download);
    GBM::OnBundleComplete.Invoke(r);
  }

  std::shared_ptr<lk::MergeBaseSettingData> base;
};

TEST_F(RoomWindowsTest, WithBothBundlesOnTheDeviceTheButtonShowsAtOnceAndNoPopupEntryIsMade) {
  Local("room/room3");
  Local("room/room3_initial");
  auto* w = Open<lk::UINextRoom>();
  EXPECT_EQ(w->m_downloadingBundleCount, 0);
  EXPECT_TRUE(On(w->btnNext));
  EXPECT_FALSE(On(w->progressBg));
  EXPECT_FALSE(On(w->tip));
  EXPECT_FALSE(On(w->btnPing));
  EXPECT_FALSE(lk::MapPopManager::IsRegistered(lk::UINextRoom::kPopEntry));
  EXPECT_TRUE(GBM::m_downloadingRequests.empty());
}

TEST_F(RoomWindowsTest, OnlyTheWindowsOwnBundlesCountDownEachOnceAndNeverBelowZero) {
  Local("room/room3");
  Remote("room/room3_initial");
  auto* w = Open<lk::UINextRoom>();
  EXPECT_EQ(w->m_downloadingBundleCount, 1);
  EXPECT_FALSE(On(w->btnNext));
  EXPECT_TRUE(On(w->progressBg));
  EXPECT_TRUE(On(w->tip));
  EXPECT_TRUE(On(w->tip_1));
  EXPECT_TRUE(lk::MapPopManager::IsRegistered(lk::UINextRoom::kPopEntry));
  // Progress of a download moves the bar; a load's progress does not.
  Request load("room/room3_initial", lk::BundleState::Local);
  GBM::OnBundleProgressChange.Invoke(load, 0.9f);
  EXPECT_FLOAT_EQ(w->progress->fillAmount(), 0.0f);
  Request download("room/room3_initial", lk::BundleState::Download);
  GBM::OnBundleProgressChange.Invoke(download, 0.4f);
  EXPECT_FLOAT_EQ(w->progress->fillAmount(), 0.4f);
  // The map's pre-download of another room completes: nothing changes here.
  Complete("room/room4");
  Complete("room/room4_initial");
  EXPECT_EQ(w->m_downloadingBundleCount, 1);
  EXPECT_FALSE(On(w->btnNext));
  // The window's own bundle: the button replaces the progress; a second report of it changes nothing.
  Complete("room/room3_initial");
  EXPECT_EQ(w->m_downloadingBundleCount, 0);
  EXPECT_TRUE(On(w->btnNext));
  EXPECT_FALSE(On(w->progressBg));
  Complete("room/room3_initial");
  EXPECT_EQ(w->m_downloadingBundleCount, 0);
  EXPECT_TRUE(On(w->btnNext));
}

TEST_F(RoomWindowsTest, OnlyTheFirstFailureShowsThePingButton) {
  Remote("room/room3");
  Remote("room/room3_initial");
  auto* w = Open<lk::UINextRoom>();
  EXPECT_EQ(w->m_downloadingBundleCount, 2);
  GBM::OnErrorHappen.Invoke(GBM::RequestList{});
  EXPECT_TRUE(w->m_ping);
  EXPECT_TRUE(On(w->btnPing));
  EXPECT_FALSE(On(w->btnNext));
  EXPECT_FALSE(On(w->progressBg));
  EXPECT_FALSE(On(w->tip));
  // The player closes and opens again: the progress shows, and a later failure leaves it so.
  mgr->ClosePop();
  w->OnPlayOver();
  Open<lk::UINextRoom>();
  EXPECT_TRUE(On(w->progressBg));
  EXPECT_FALSE(On(w->btnPing));
  GBM::OnErrorHappen.Invoke(GBM::RequestList{});
  EXPECT_TRUE(On(w->progressBg));
  EXPECT_FALSE(On(w->btnPing));
}

TEST_F(RoomWindowsTest, TheDownloadWindowHearsOnlyFailedDownloads) {
  Remote("room/room4");
  Local("room/room4_initial");
  auto* w = mgr->Get<lk::UIDownloadingRoom>();
  w->m_roomIndex = 3;
  Open<lk::UIDownloadingRoom>();
  EXPECT_EQ(w->m_downloadingBundleCount, 1);
  Request load("room/room4", lk::BundleState::Local);
  GBM::OnBundleErrorHappen.Invoke(load);
  EXPECT_FALSE(On(w->btnPing));
  GBM::OnErrorHappen.Invoke(GBM::RequestList{});
  EXPECT_FALSE(On(w->btnPing));
  Request download("room/room4", lk::BundleState::Download);
  GBM::OnBundleErrorHappen.Invoke(download);
  EXPECT_TRUE(On(w->btnPing));
}

TEST_F(RoomWindowsTest, AMissingBundleThatCannotBeDownloadedShowsTheFailureAtOnce) {
  // Not on the device and not in the content list: no download can start.
  Local("room/room3");
  auto* w = Open<lk::UINextRoom>();
  EXPECT_EQ(w->m_downloadingBundleCount, 0);
  EXPECT_FALSE(On(w->btnNext)) << "the room cannot be shown";
  EXPECT_FALSE(On(w->progressBg)) << "no progress that never ends";
  EXPECT_TRUE(On(w->btnPing));
  EXPECT_TRUE(HasLine(errors, "room/room3_initial is missing and cannot be downloaded"));
  EXPECT_FALSE(lk::MapPopManager::IsRegistered(lk::UINextRoom::kPopEntry));
}

}  // namespace
