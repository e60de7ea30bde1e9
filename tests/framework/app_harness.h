// A headless application for tests: a loader that makes a recording App, a bundle loader whose
// requests finish when the test says so, a captured log, and frames stepped on the virtual clock
// through the engine's host.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/task.h"
#include "framework/app.h"
#include "framework/app_loader.h"
#include "framework/db.h"
#include "framework/device_info.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "framework/state_bundle_loader.h"

namespace lktest {

struct LogCapture {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  void Start() {
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
  }
  void Stop() { engine::Log::SetSink({}); }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& [l, t] : lines)
      if (l == engine::LogLevel::Error) out.push_back(t);
    return out;
  }
  bool Has(const std::string& text) const {
    for (auto& [l, t] : lines)
      if (t == text) return true;
    return false;
  }
  int Count(const std::string& needle) const {
    int n = 0;
    for (auto& [l, t] : lines)
      if (t.find(needle) != std::string::npos) ++n;
    return n;
  }
};

// Bundle requests that start at once and finish when the test completes or fails them.
class FakeBundleLoader : public lk::IStateBundleLoader {
 public:
  struct Request {
    std::string bundle, group;
    bool autoLoadAtlas;
    Callback onComplete, onFailed;
  };
  std::set<std::string> loaded;
  std::vector<Request> requests;  // in the order made
  std::vector<std::string> unloaded;
  bool completeAtOnce = false;  // finish each request inside the loader's next Update

  bool HasLoaded(const std::string& b) const override { return loaded.count(b) > 0; }
  void Load(const std::string& b, bool atlas, const std::string& group, Callback onStart, Callback onComplete,
            Callback onFailed) override {
    requests.push_back({b, group, atlas, onComplete, onFailed});
    if (onStart) onStart(lk::StateBundleRequest{b});
  }
  void UnLoad(const std::string& b) override {
    loaded.erase(b);
    unloaded.push_back(b);
  }
  void Update() override {
    if (completeAtOnce) CompleteAll();
  }
  void Complete(const std::string& b) {
    for (auto it = requests.begin(); it != requests.end(); ++it)
      if (it->bundle == b && it->onComplete) {
        auto cb = std::move(it->onComplete);
        it->onComplete = nullptr;
        it->onFailed = nullptr;
        loaded.insert(b);
        cb(lk::StateBundleRequest{b});
        return;
      }
  }
  void Fail(const std::string& b) {
    for (auto it = requests.begin(); it != requests.end(); ++it)
      if (it->bundle == b && it->onFailed) {
        auto cb = std::move(it->onFailed);
        it->onComplete = nullptr;
        it->onFailed = nullptr;
        cb(lk::StateBundleRequest{b});
        return;
      }
  }
  void CompleteAll() {
    for (size_t i = 0; i < requests.size(); ++i)
      if (requests[i].onComplete) Complete(requests[i].bundle);
  }
};

// Records what the application's hooks saw, in order.
struct Journal {
  std::vector<std::string> events;
  void Add(std::string e) { events.push_back(std::move(e)); }
  int Count(const std::string& e) const {
    int n = 0;
    for (auto& x : events) n += x == e;
    return n;
  }
  bool Contains(const std::string& e) const { return Count(e) > 0; }
  // Index of the first occurrence, or -1.
  int IndexOf(const std::string& e) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] == e) return static_cast<int>(i);
    return -1;
  }
};

inline Journal* g_journal = nullptr;
inline void Note(std::string e) {
  if (g_journal) g_journal->Add(std::move(e));
}

class TestApp : public lk::App {
 public:
  TestApp() : App(MainUpdate::Update) {}
  std::function<void()> onInit;
  std::function<void()> onUpdate;
  void OnInit(lk::AppLoader*) override {
    Note("App.OnInit");
    if (onInit) onInit();
  }
  void OnUpdate() override {
    Note("App.OnUpdate");
    if (onUpdate) onUpdate();
  }
  void OnFixUpdate() override { Note("App.OnFixUpdate"); }
  void OnLateUpdate() override { Note("App.OnLateUpdate"); }
  void OnPause(int n) override { Note("App.OnPause:" + std::to_string(n)); }
  void OnResume(int n) override { Note("App.OnResume:" + std::to_string(n)); }
  void OnQuit() override { Note("App.OnQuit"); }
  void OnLoadingFailed(const std::string& what) override { loadingFailures.push_back(what); }
  std::vector<std::string> loadingFailures;
};

class TestLoader : public lk::AppLoader {
 public:
  std::unique_ptr<lk::App> CreateApp() override { return std::make_unique<TestApp>(); }
};

// A state that writes its hooks to the journal under its own class name and subscribes the
// bundles it is given at each load start.
class RecordingState : public lk::State {
 public:
  std::vector<std::string> bundles;
  float minTime = 0;
  int param = 0;  // a switch parameter handed over by OnLoadStateParameters
  int loadCompleteFrames = 1;

  explicit RecordingState(std::vector<std::string> b = {"ui/a"}, int p = 0) : bundles(std::move(b)), param(p) {}

  std::string N(const char* hook) const { return Name() + "." + hook; }
  void Subscribe() {
    for (auto& b : bundles) SubscribeBundle(b, true);
    LoadSubscribeBundles();
    if (minTime > 0) SetMinLoadTime(minTime);
  }
  void OnPreLoad(lk::State* from) override { Note(N("OnPreLoad") + ":" + (from ? from->Name() : "none")); }
  engine::Task OnLoadComplete() override {
    Note(N("OnLoadComplete"));
    for (int i = 0; i < loadCompleteFrames; ++i) co_await engine::NextFrame{};
    Note(N("OnLoadComplete.end"));
  }
  engine::Task OnReloadComplete() override {
    Note(N("OnReloadComplete"));
    co_await engine::NextFrame{};
  }
  void OnAfterComplete() override { Note(N("OnAfterComplete")); }
  void OnFirstLoadStart() override {
    Note(N("OnFirstLoadStart"));
    Subscribe();
  }
  void OnSecondLoadStart() override {
    Note(N("OnSecondLoadStart") + (isFirstLoad ? ":first" : ":later"));
    Subscribe();
  }
  void OnUnLoad() override { Note(N("OnUnLoad")); }
  void OnUpdate() override { Note(N("OnUpdate")); }
  void OnFixUpdate() override { Note(N("OnFixUpdate")); }
  void OnLateUpdate() override { Note(N("OnLateUpdate")); }
  void OnLoadingUpdate() override { Note(N("OnLoadingUpdate")); }
  void OnLoadStateParameters(lk::State* s) override {
    param = static_cast<RecordingState*>(s)->param;
    Note(N("OnLoadStateParameters") + ":" + std::to_string(param));
  }
};

class StartState : public RecordingState {
 public:
  using RecordingState::RecordingState;
};
class MapState : public RecordingState {
 public:
  using RecordingState::RecordingState;
};

inline constexpr float kFrame = 1.0f / 60.0f;

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A private data folder: the save file and the preference store start empty.
    oldDataDir = engine::Paths::DataDir();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = std::filesystem::temp_directory_path() /
              ("lk_app_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::Paths::SetDataDir(dataDir.string());
    engine::Prefs::UseFile((dataDir / "prefs.json").string());
    engine::Prefs::Get().DeleteAll();
    // Start-up reads the device and pings: a capable device and no ping sites (network tests give
    // their own) keep every run alike.
    engine::DeviceFacts facts;
    facts.processorCount = 8;
    facts.processorFrequency = 2400;
    facts.systemMemorySize = 8192;
    facts.graphicsDeviceName = "Adreno (TM) 640";
    engine::Device::SetFacts(facts);
    lk::DeviceInfo::ResetInstance();
    lk::App::SetPingSites({});
    auto& clock = engine::Clock::Get();
    clock.Reset();
    clock.UseVirtual(engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::TaskRunner::Main().Clear();
    engine::Host::Get().Reset();
    lk::GameDebug::CloseLog = false;
    lk::GameDebug::ClearDamage();
    lk::State::DefaultConditionTimeOut = 60.0f;
    lk::IStateBundleLoader::SetCurrent(&bundles);
    g_journal = &journal;
    log.Start();
  }
  void TearDown() override {
    log.Stop();
    g_journal = nullptr;
    engine::TaskRunner::Main().Clear();
    loader.reset();
    // The application keeps the loader it was booted by; a later test must not read the dead one
    // (its editor flag would mark every bundle loaded).
    lk::App::m_loader = nullptr;
    lk::IStateBundleLoader::SetCurrent(nullptr);
    engine::Host::Get().Reset();
    engine::Clock::Get().Reset();
    lk::DB::File().Clear();
    lk::DB::UnlockWrite();
    lk::DB::m_coreResourceKeys.clear();
    engine::Prefs::Get().DeleteAll();
    engine::Prefs::UseFile("");
    engine::Device::ResetFacts();
    engine::Device::SetInternetReachability(std::nullopt);
    lk::DeviceInfo::ResetInstance();
    lk::App::SetPingSites({});
    engine::Paths::SetDataDir(oldDataDir);
    std::filesystem::remove_all(dataDir);
  }
  // Creates the loader component, which boots the application.
  void Boot(const std::function<void(TestLoader&)>& configure = {}) {
    loader = std::make_unique<TestLoader>();
    if (configure) configure(*loader);
    loader->Create();
    app = static_cast<TestApp*>(loader->m_app.get());
  }
  // One engine frame without input or drawing: the clock moves, then the host runs the fixed
  // steps due, the frame, the task runner and the late phase through the loader's callbacks.
  void Frame(float dt = kFrame) {
    engine::Clock::Get().Advance(dt);
    engine::Host::Get().StepLogic();
  }
  void Pause(bool paused) { engine::Host::Get().Pause(paused); }
  void Quit() { engine::Host::Get().Quit(); }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Frames until the predicate holds; false after `limit` frames.
  bool RunUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // Ends this run as the game does (the save is written), drops the application and boots a new
  // one on the same data folder.
  void Relaunch(const std::function<void(TestLoader&)>& configure = {}) {
    lk::DB::Save();
    engine::Prefs::Get().Save();
    engine::TaskRunner::Main().Clear();
    loader.reset();
    engine::Prefs::UseFile((dataDir / "prefs.json").string());
    Boot(configure);
  }

  std::filesystem::path dataDir;
  std::string oldDataDir;
  FakeBundleLoader bundles;
  Journal journal;
  LogCapture log;
  std::unique_ptr<TestLoader> loader;
  TestApp* app = nullptr;
};

}  // namespace lktest
