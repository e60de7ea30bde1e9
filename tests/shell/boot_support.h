// A headless run of the real boot on the built content: the start scene, the loader, frames on the
// virtual clock, and recording doubles for every neighbour above the shell (the mobile services,
// the energy, the rooms, the cloud account) that write into one ordered journal.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/camera_component.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/web.h"
#include "framework/app.h"
#include "framework/bundle_structure.h"
#include "framework/db.h"
#include "framework/device_info.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/scene_object_pool.h"
#include "framework/screen_adaption.h"
#include "framework/state_bundle_loader.h"
#include "framework/text_asset_source.h"
#include "framework/timer.h"
#include "shell/game_services.h"
#include "shell/global_vars.h"
#include "shell/larkespire_app.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"
#include "shell/start_state.h"
#include "shell/step_table.h"
#include "shell/windows/ui_loading.h"
#include "shell/windows/ui_login.h"
#include "shell/windows/ui_main_loading.h"
#include "shell/windows/ui_mask.h"
#include "tests/shell/shell_fixture.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_agile_object.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"

namespace boottest {

// The neighbours above the shell, recording what the shell asks of them.
class FakeServices : public lk::IPluginHub,
                     public lk::ICloudClient,
                     public lk::IShellEconomy,
                     public lk::IRoomLoading,
                     public lk::IGameRewards,
                     public lk::IGameEventAnalytics,
                     public lk::IFeatureOpenLevels {
 public:
  // Points at the fixture's journal, set in SetUp. While it is null, Rec drops its lines.
  std::vector<std::string>* journal = nullptr;
  std::map<int32_t, int32_t> roomIds;  // room order index -> room id (the index itself when absent)
  std::string country = "DE";
  int32_t purchaseCount = 0;
  // Empty means that no purchase is known, which differs from a purchase at tick 0.
  std::optional<int64_t> lastPurchase;
  std::optional<DiscountRule> discount;
  std::map<std::string, int32_t> openLevels;
  // The hook the shell subscribed, kept so that a test can play a successful purchase by calling
  // it. It is empty until the shell subscribes, and a later subscription replaces it.
  std::function<void()> afterBuy;
  int32_t chapter = 0;
  // Only sets the answer of SyncDataToClient; nothing is synced.
  bool syncStarted = false;
  // Room lookups are left out of the journal unless a test asks for them, since they would add
  // lines between the ones it looks for.
  bool recordRoomIds = false;
  int32_t maxRooms = 1;
  // Empty by default, so no room counts as being in the package.
  std::set<int32_t> inPackage;
  int32_t MaxRoomCount() override { return maxRooms; }
  bool IsInPackageRoom(int32_t id) override { return inPackage.count(id) > 0; }

  void Rec(const std::string& s) {
    if (journal) journal->push_back(s);
  }
  // Tests compare whole lines, so the exact text matters here and in the methods below: the
  // start-up test looks for Prepare:true.
  void PreparePlugin(bool ads) override { Rec(std::string("Prepare:") + (ads ? "true" : "false")); }
  void InitTraceAnalytics() override { Rec("TA.Init"); }
  void TraceKey(std::string_view key) override { Rec("TraceKey " + std::string(key)); }
  void AttributionEvent(std::string_view name) override { Rec("AF " + std::string(name)); }
  void ReportException(std::string_view text) override { Rec("Exception " + std::string(text)); }
  std::string CountryCode() override { return country; }
  void GuestLogin(std::string_view device) override { Rec("GuestLogin " + std::string(device)); }
  // The line holds the app id and the site; the flag is not recorded, so a test cannot see it.
  void InitCloudClient(std::string_view appId, std::string_view site, bool) override {
    Rec("Cloud.Init " + std::string(appId) + " " + std::string(site));
  }
  // With an empty map, index 3 gives room 3; with an entry from 3 to 12 it gives room 12.
  int32_t GetRoomId(int32_t index) override {
    if (recordRoomIds) Rec("RoomId " + std::to_string(index));
    auto it = roomIds.find(index);
    return it == roomIds.end() ? index : it->second;
  }
  void PrepareLoadRoom(int32_t room) override { Rec("PrepareLoadRoom " + std::to_string(room)); }
  void PrepareUnLoadRoom(int32_t room) override { Rec("PrepareUnLoadRoom " + std::to_string(room)); }
  void EnterAvaliableRoom(int32_t room) override { Rec("EnterRoom " + std::to_string(room)); }
  void LoadRoomAtlas(int32_t room) override { Rec("LoadRoomAtlas " + std::to_string(room)); }
  // The line differs from the EnterRoom line of EnterAvaliableRoom, so the two calls can be
  // counted apart.
  void TriggerOnEnterRoom(int32_t room) override { Rec("EnterRoomDialog " + std::to_string(room)); }
  int32_t PurchaseCount() override { return purchaseCount; }
  std::optional<int64_t> LastPurchaseTicks() override { return lastPurchase; }
  std::optional<DiscountRule> Discount() override { return discount; }
  void SubscribeAfterBuySuccess(std::function<void()> hook) override { afterBuy = std::move(hook); }
  // An unlisted feature gives no value rather than level 0, so the caller can tell the two apart.
  std::optional<int32_t> OpenLevel(std::string_view f) override {
    auto it = openLevels.find(std::string(f));
    if (it == openLevels.end()) return std::nullopt;
    return it->second;
  }
  int32_t CurrentChapterId() override { return chapter; }
  void SendContainerBasket() override { Rec("SendContainerBasket"); }
  // The products follow in the order given: id 5 from source mail with the pairs (101, 2) and
  // (102, 1) becomes "Reward 5 mail 101x2 102x1".
  void AcceptMergeItemReward(int32_t id, const std::vector<std::pair<int32_t, int32_t>>& products,
                             std::string_view source) override {
    std::string line = "Reward " + std::to_string(id) + " " + std::string(source);
    for (auto& [m, v] : products) line += " " + std::to_string(m) + "x" + std::to_string(v);
    Rec(line);
  }
  void RewardsFinished() override { Rec("RewardsFinished"); }
  bool SyncDataToClient() override { return syncStarted; }
  void TrackLogout(int32_t t) override { Rec("logout " + std::to_string(t)); }

  // Provides every interface above through this one object.
  void ProvideAll() {
    // The seams get a plain pointer, so this object has to outlive their use. It is a member of
    // the fixture, and TearDown resets the seams before the fixture goes.
    lk::Seam<lk::IPluginHub>::Replace(this);
    lk::Seam<lk::ICloudClient>::Replace(this);
    lk::Seam<lk::IShellEconomy>::Replace(this);
    lk::Seam<lk::IRoomLoading>::Replace(this);
    lk::Seam<lk::IGameRewards>::Replace(this);
    lk::Seam<lk::IGameEventAnalytics>::Replace(this);
    lk::Seam<lk::IFeatureOpenLevels>::Replace(this);
  }
};

// Builds the start scene as the binary does.
inline void BuildStartScene() {
  engine::Scene& scene = engine::Scene::Main();
  engine::GameObject* root = scene.Create("Scene");
  engine::GameObject* room = scene.Create("Room", root->transform());
  scene.Create("RoomMask", room->transform());
  // Far from the origin, away from the room objects, which are given no position here.
  scene.Create("Merge")->transform()->SetLocalPosition({100000, 100000, 0});
  for (const char* cam : {"MergeCamera", "SceneCamera", "UICamera", "AgileCamera"})
    scene.Create(cam)->AddComponent<engine::SceneCamera>();
  scene.Create("Agile");
  engine::GameObject* ui = scene.Create("UI");
  ui->transform()->SetIsRect(true);
  ui->AddComponent<engine::Canvas>();
  engine::GameObject* loading = scene.Create("UIMainLoading", ui->transform());
  loading->transform()->SetIsRect(true);
  for (const char* part : {"Logo", "ProgressBg", "Progress"}) {
    engine::GameObject* g = scene.Create(part, loading->transform());
    g->transform()->SetIsRect(true);
    g->AddComponent<engine::Image>();
  }
  for (const char* layer : {"Normal", "PopUp"}) scene.Create(layer, ui->transform())->transform()->SetIsRect(true);
}

// Sixty frames make one second of virtual time, however long they really take.
inline constexpr float kFrame = 1.0f / 60.0f;

// SetUp prepares the process-wide state but does not boot, so that a test can first store
// preferences, saves or listeners and then call Boot or BootToLogin. That state is shared by all
// tests of the process, which is why it is reset both before and after each one.
class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep runs in parallel processes apart. The folder is
    // removed first in case an earlier process with the same id left one behind.
    dir = std::filesystem::temp_directory_path() /
          ("lk_boot_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    // The paths are process-wide, so the old ones are kept for TearDown to put back.
    oldData = engine::Paths::DataDir();
    oldContent = engine::Paths::ContentDir();
    engine::Paths::SetDataDir((dir / "data").string());
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    engine::Prefs::UseFile((dir / "prefs.json").string());
    engine::Prefs::Get().DeleteAll();
    // Fixed device figures keep the run from depending on the machine it runs on.
    engine::DeviceFacts facts;
    facts.processorCount = 8;
    facts.processorFrequency = 2400;
    facts.systemMemorySize = 8192;
    facts.graphicsDeviceName = "Adreno (TM) 640";
    engine::Device::SetFacts(facts);
    engine::Device::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // Comes after the new facts are set, so that no instance from an earlier test carries the old
    // ones on.
    lk::DeviceInfo::ResetInstance();
    lk::App::SetPingSites({});
    auto& clock = engine::Clock::Get();
    // From here on time moves only when a test or Frame advances it, which lets tests expect exact
    // seconds.
    clock.Reset();
    clock.UseVirtual(engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::TaskRunner::Main().Clear();
    engine::Host::Get().Reset();
    engine::Scene::Main().Clear();
    engine::TweenManager::Main().Reset();
    lk::GameBundleManager::ResetState();
    lk::BundleStructure::Reset();
    lk::GameDebug::CloseLog = false;
    // The tables and seams are emptied before anything is put into them; clearing them later would
    // throw away the doubles and the shell's own steps registered below.
    lk::ShellTables::ClearAll();
    lk::SeamRegistry::ResetAll();
    // Both doubles write to the same journal, so the order of calls can be compared across them.
    neighbours.journal = &journal;
    services.journal = &journal;
    lk::Seam<lk::IShellAnalytics>::Replace(&neighbours);
    services.ProvideAll();
    lk::LarkespireApp::RegisterShellSteps();
    lk::StartState::RegisterShellManagers();
    // Errors go into both lists, so lines holds the full log in order. The sink captures this
    // fixture and must be removed before it goes.
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      lines.emplace_back(t);
      if (level == engine::LogLevel::Error) errors.emplace_back(t);
    });
    BuildStartScene();
  }

  void TearDown() override {
    // Downloads the test left in flight end first: a transfer holds its handler and the handler
    // its transfer until it ends, which a test that stops early would leave behind.
    for (int i = 0; i < 500 && engine::web::ActiveCount() > 0; ++i) engine::web::PollWait(10);
    // Removed ahead of the remaining steps, so whatever they log no longer reaches this fixture.
    engine::Log::SetSink({});
    // Tweens and tasks can hold callbacks into the running game, so they are dropped while the
    // loader still exists.
    engine::TweenManager::Main().Reset();
    engine::TaskRunner::Main().Clear();
    loader.reset();
    lk::LarkespireApp::ForgetRun();
    lk::ShellTables::ClearAll();
    lk::SeamRegistry::ResetAll();
    lk::GameDebug::CloseLog = false;
    lk::TextAssetSource::Install(nullptr);
    engine::Prefs::Get().DeleteAll();
    engine::Prefs::UseFile("");
    engine::Device::ResetFacts();
    engine::Device::SetInternetReachability(std::nullopt);
    engine::Host::Get().Reset();
    engine::Clock::Get().Reset();
    engine::Paths::SetDataDir(oldData);
    engine::Paths::SetContentDir(oldContent);
    lk::DB::Flush();  // nothing the writer still holds lands after the folder is gone
    std::filesystem::remove_all(dir);
  }

  void Boot() {
    loader = std::make_unique<lk::LarkespireLoader>();
    loader->Create();
    // Read after Create, which performs the start-up. Until then app is null, and Current answers
    // null as well.
    app = lk::LarkespireApp::RealInstance();
  }
  // The clock moves first, so the step already sees the new time. A large value is still a single
  // step: Frame(42.0f) runs the logic once, not 2520 times.
  void Frame(float dt = kFrame) {
    engine::Clock::Get().Advance(dt);
    engine::Host::Get().StepLogic();
  }
  // The condition is tested before each frame, so one that already holds costs no frame, and once
  // more after the last. The default limit of 3000 frames is 50 s of virtual time. The condition
  // may also gather samples, as it runs once per frame.
  bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  template <typename T>
  T* Current() const {
    // Null when there is no application yet, no current state, or a state of another type, so
    // tests also use it to ask which state is running.
    return app ? dynamic_cast<T*>(app->CurentState()) : nullptr;
  }
  // Null while there is no window manager, or when the window is not open.
  lk::UILogin* Login() const {
    auto* m = lk::UIWindowManager::Instance;
    return m ? dynamic_cast<lk::UILogin*>(m->Get("UILogin")) : nullptr;
  }
  bool LoginShown() const {
    lk::UILogin* w = Login();
    // A window that exists may still be on its way in; only Show counts, not Showing.
    return w && w->State == lk::UIWindowManager::UIWindowState::Show;
  }
  // Boots and runs until the login window has finished showing.
  void BootToLogin() {
    Boot();
    // A failure prints the captured error lines. ASSERT_TRUE can only be used in a function that
    // returns void, so this one has no result.
    ASSERT_TRUE(RunUntil([&] { return LoginShown(); })) << Dump();
  }
  // Whole lines are compared: counting "TraceKey T011" does not include "TraceKey T011B".
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : journal) n += l == line;
    return n;
  }
  // Gives the place of the first match, or -1 when the line is absent, so later repeats do not
  // affect comparisons of order.
  int IndexOf(const std::string& line) const {
    for (size_t i = 0; i < journal.size(); ++i)
      if (journal[i] == line) return static_cast<int>(i);
    return -1;
  }
  std::string Dump() const {
    std::string s;
    for (auto& e : errors) s += "error: " + e + "\n";
    return s;
  }

  std::filesystem::path dir;
  std::string oldData, oldContent;
  // Declared before the doubles that point at the journal, so it is destroyed after them.
  std::vector<std::string> journal, lines, errors;
  shelltest::Neighbours neighbours;
  FakeServices services;
  std::unique_ptr<lk::LarkespireLoader> loader;
  // Not owned here. It starts as null in every test, since the framework builds a new fixture
  // object for each one.
  lk::LarkespireApp* app = nullptr;
};

}  // namespace boottest
