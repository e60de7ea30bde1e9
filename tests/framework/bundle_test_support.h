// Shared pieces of the bundle manager tests: a temp data and content folder, the catalogue, the
// built-in manifest and packages written the way the content build writes them, a frame pump and
// a capture of every log line.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/bundle.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/md5.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/task.h"
#include "engine/web.h"
#include "framework/app.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lktest {

// Reads in binary so that the bytes match what was written. A file that cannot be opened gives an
// empty string.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same hex MD5 serves as the version in the manifest, the file name in the cache and the value
// the tests compare with.
inline std::string Hash(const std::string& bytes) { return engine::Md5::ToHex(engine::Md5::Of(bytes)); }

// A bundle holding text records (short name -> text).
inline std::string TextBundle(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& records) {
  engine::BundleWriter w(name);
  // The path is lower case while the short name keeps its case: RemoteRecord in ui/ui_remote gets
  // the path ui/ui_remote/remoterecord.json and is still looked up as RemoteRecord.
  for (const auto& [n, text] : records)
    w.Add(name + "/" + engine::ToLowerAscii(n) + ".json", n, engine::AssetKind::Text, text);
  return w.Build();
}

class BundleTest : public ::testing::Test {
 protected:
  static constexpr int kBuild = 7;
  using GBM = lk::GameBundleManager;

  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("lk_gbm_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "content" / "builtin");
    // The old folders are read before they are replaced, because TearDown puts them back.
    oldData_ = engine::Paths::DataDir();
    oldContent_ = engine::Paths::ContentDir();
    engine::Paths::SetDataDir((dir_ / "data").string());
    engine::Paths::SetContentDir((dir_ / "content").string());
    // The preferences are switched to the test's own file before they are wiped, so the wipe does
    // not touch those in use before.
    engine::Prefs::UseFile((dir_ / "prefs.json").string());
    engine::Prefs::Get().DeleteAll();
    auto& clock = engine::Clock::Get();
    clock.Reset();
    // Time is virtual from here on and moves in this fixture through Frame alone, so waits
    // measured in seconds do not depend on the speed of the machine.
    clock.UseVirtual(engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::TaskRunner::Main().Clear();
    GBM::ResetState();
    // Build 7 is the number in the release path, as in /release/android/7/, and the one compared
    // with minVersion and maxVersion of an upgrade description.
    loader_.BuildVersionNum = kBuild;
    // The app keeps a plain pointer to a member of this fixture, so TearDown must clear it before
    // the fixture is destroyed.
    lk::App::m_loader = &loader_;
    lk::App::m_netState = lk::App::NetState::Wifi;
    lk::App::installState = lk::App::InstallState::Normal;
    lk::GameDebug::CloseLog = false;
    // An error goes into both lists, so LogCount finds errors too, while ErrorCount looks at
    // errors alone.
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      lines_.emplace_back(t);
      if (level == engine::LogLevel::Error) errors_.emplace_back(t);
    });
  }
  void TearDown() override {
    // The sink captures this and must not outlive the fixture.
    engine::Log::SetSink({});
    engine::TaskRunner::Main().Clear();
    GBM::ResetState();
    lk::IStateBundleLoader::SetCurrent(nullptr);
    lk::App::DetectVersion = nullptr;
    lk::App::m_loader = nullptr;
    lk::App::m_netState = lk::App::NetState::None;
    lk::App::installState = lk::App::InstallState::Normal;
    engine::Prefs::Get().DeleteAll();
    engine::Prefs::UseFile("");
    engine::Clock::Get().Reset();
    engine::Paths::SetDataDir(oldData_);
    engine::Paths::SetContentDir(oldContent_);
    std::filesystem::remove_all(dir_);
  }

  // ---- Content of the build ---------------------------------------------------------------
  struct Entry {
    std::string name;
    std::string bytes;
    // True also writes the package into the content folder. False leaves just the catalogue and
    // manifest entries, so the bundle has to be downloaded.
    bool local = false;
    std::vector<std::string> atlas;
    std::vector<std::string> dependencies;
  };
  static std::string Package(const std::string& name) { return name + ".bundle"; }

  // Writes the catalogue, the built-in manifest and the local packages.
  void WriteBuild(const std::vector<Entry>& entries) {
    nlohmann::ordered_json cat;
    cat["Version"] = 1;
    cat["packagePrefix"] = "";
    cat["packageSuffix"] = ".bundle";
    // This spelling is the key of the format, shared with the Bunldes member of
    // lk::BundleStructure. Correcting it here alone would break the catalogue.
    cat["Bunldes"] = nlohmann::ordered_json::array();
    engine::BundleManifest mf;
    for (const auto& e : entries) {
      nlohmann::ordered_json b;
      b["name"] = e.name;
      b["fileSize"] = e.bytes.size();
      b["atlas"] = nlohmann::ordered_json::array();
      for (const auto& a : e.atlas) b["atlas"].push_back({{"name", a}});
      b["local"] = e.local;
      cat["Bunldes"].push_back(b);
      // The hash is set for remote entries as well, since a download is checked against it.
      mf.Set(e.name, Hash(e.bytes), e.dependencies);
      if (e.local) WriteFile(dir_ / "content" / Package(e.name), e.bytes);
    }
    WriteFile(dir_ / "content" / "builtin" / "BundleStructure.json", cat.dump());
    engine::BundleWriter w("Android");
    w.Add("assetbundlemanifest", "AssetBundleManifest", engine::AssetKind::Manifest, mf.ToJson());
    WriteFile(dir_ / "content" / "Android", w.Build());
    // Tests also call WriteBuild halfway through, so a catalogue already in memory has to give way
    // to the new file.
    lk::BundleStructure::Reset();
  }

  // Runs Init to its end against `base` (and backups).
  void InitWith(const std::string& base, std::vector<std::string> backups = {},
                lk::RemoteServerType type = lk::RemoteServerType::Release) {
    auto h = engine::TaskRunner::Main().Start(GBM::Init(type, base, backups));
    PumpUntil([&] { return h.IsDone(); });
    // ASSERT leaves this helper and not the test that called it. The test goes on with the failure
    // recorded.
    ASSERT_TRUE(h.IsDone());
  }
  void RunTask(engine::Task task) {
    auto h = engine::TaskRunner::Main().Start(std::move(task));
    // The result of the wait is dropped: a task still running after the frame limit shows up
    // through later expectations.
    PumpUntil([&] { return h.IsDone(); });
  }

  // ---- Frames ---------------------------------------------------------------------------------
  void Frame() {
    // The order matters: web answers are collected first, then time moves, then tasks and the
    // manager run, so both can use an answer in the frame in which it arrives. Sixty frames make
    // one virtual second.
    engine::web::PollWait(1);
    engine::Clock::Get().Advance(1.0 / 60);
    engine::TaskRunner::Main().Tick();
    GBM::Update();
  }
  void Pump(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  // Frames until `done` holds (at most ~10 s of wall time).
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames; ++i) {
      // The condition is tested before each frame, so one that already holds costs no frame and
      // moves no time.
      if (done()) return true;
      Frame();
    }
    return done();
  }
  bool Idle() const {
    // A request waiting between two tries may be in the retry list with no web call running, so
    // every list has to be empty as well. The condition also holds before anything has started.
    return GBM::m_loadingRequests.empty() && GBM::m_downloadingRequests.empty() && GBM::m_errorRetryRequests.empty() &&
           engine::web::ActiveCount() == 0;
  }

  // ---- Logs -------------------------------------------------------------------------------------
  int LogCount(const std::string& needle) const {
    int n = 0;
    // Adds one for each line that contains the text, however often it occurs in that line.
    for (const auto& l : lines_) n += l.find(needle) != std::string::npos;
    return n;
  }
  int ErrorCount(const std::string& needle) const {
    int n = 0;
    for (const auto& l : errors_) n += l.find(needle) != std::string::npos;
    return n;
  }
  std::string Logs() const {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all;
  }

  static void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is closed at the end of the statement, so the file can be read right
    // away. An existing file is replaced.
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;
  std::string oldData_, oldContent_;
  lk::AppLoader loader_;
  std::vector<std::string> lines_, errors_;
};

}  // namespace lktest
