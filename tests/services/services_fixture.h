// Shared fixture of the plugin-layer tests: a private data folder, empty preference and save
// stores, the virtual clock, the built content's built-in resources, a captured log and a hub
// reset before and after each test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/private_data_dir.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/save_file.h"
#include "engine/task.h"
#include "engine/web.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "services/kestrova_plugin.h"
#include "services/remote_config_flag.h"

namespace lk_test {

class ServicesTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = data_.Open("lk_services_", engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      if (level == engine::LogLevel::Error)
        errors_.emplace_back(t);
      else
        infos_.emplace_back(t);
    });
    engine::Device::ResetFacts();
    lk::DB::Init();
    lk::KestrovaPlugin::Reset();
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    lk::RemoteConfigFlag::ServerUrl.clear();
    lk::App::ABUser = 1;
    lk::App::RegisterTime = engine::Clock::Get().Now();
    lk::App::installState = lk::App::InstallState::Install;
    lk::SeamRegistry::ResetAll();
    lk::KestrovaPlugin::SetTaskHost(&runner_);
  }
  void TearDown() override {
    lk::KestrovaPlugin::Reset();
    runner_.Clear();
    for (int i = 0; i < 200 && engine::web::ActiveCount() > 0; ++i) engine::web::PollWait(10);
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    lk::RemoteConfigFlag::ServerUrl.clear();
    lk::SeamRegistry::ResetAll();
    lk::App::installState = lk::App::InstallState::Normal;
    lk::App::RegisterTime = engine::DateTime::MinValue();
    lk::App::ABUser = 0;
    lk::DB::File().Clear();
    engine::Device::ResetFacts();
    engine::Log::SetSink({});
    engine::Paths::SetContentDir("content");
    data_.Close();
  }

  // Prepares the hub with the built-in records, then lets `edit` change the plugin settings the
  // services were made from (addresses of local test servers) by preparing again after it.
  void Prepare(bool withAds = true) { lk::KestrovaPlugin::Prepare(withAds); }

  // One frame: time moves on, transfers advance, the hub ticks, the task host runs.
  void Frame(double dt = 0.1) {
    engine::Clock::Get().Advance(dt);
    engine::web::Poll();
    engine::DurableFile::RunFinished();
    lk::KestrovaPlugin::Update();
    // The game's frame hook ticks the traces right after the hub.
    if (lk::KestrovaPlugin::TAAnalytics) lk::KestrovaPlugin::TAAnalytics->Update();
    runner_.Tick();
  }
  // Frames until `done` holds or 10 s of real time pass (waiting for local servers).
  template <typename Fn>
  bool FramesUntil(Fn done, double dt = 0.01) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      engine::web::PollWait(10);
      Frame(dt);
    }
    return done();
  }

  // Every line of the event log, oldest first, after a flush.
  std::vector<nlohmann::json> LogLines() {
    if (lk::AnalyticsProvider::Current) lk::AnalyticsProvider::Current->Flush();
    std::vector<nlohmann::json> lines;
    for (int g = 8; g >= 0; --g) {
      std::string file =
          (dir_ / (g == 0 ? "analytics_events.jsonl" : "analytics_events." + std::to_string(g) + ".jsonl")).string();
      std::ifstream in(file);
      std::string line;
      while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
  }
  std::vector<nlohmann::json> LinesOfKind(const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (auto& l : LogLines())
      if (l["kind"] == kind) out.push_back(l);
    return out;
  }
  bool HasError(std::string_view part) const {
    for (const auto& e : errors_)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  PrivateDataDir data_;
  std::filesystem::path dir_;
  engine::TaskRunner runner_;
  std::vector<std::string> errors_, infos_;
};

}  // namespace lk_test

namespace lk_test {

// Plugin settings for the next Prepare: the built-in record with `patch` applied, held as the
// record's remote override (the way a live game changes them), with a provider installed so the
// override is read before the hub's own install.
inline void OverridePluginRecord(const std::string& record, const nlohmann::json& patch,
                                 std::unique_ptr<lk::RemoteFlagSource> source = nullptr) {
  std::ifstream in(std::string(LK_BUILD_DIR) + "/content/builtin/" + record + ".json");
  nlohmann::json j = nlohmann::json::parse(in);
  j.merge_patch(patch);
  engine::Prefs::Get().SetString(std::string(lk::RemoteConfigFlag::kPrefix) + record, j.dump());
  if (!lk::CloudFlag::m_instance) {
    lk::CloudFlag::m_instance =
        source ? std::make_unique<lk::RemoteConfigFlag>(std::move(source))
               : std::make_unique<lk::RemoteConfigFlag>(std::make_unique<lk::LocalFileFlagSource>());
  }
}

}  // namespace lk_test
