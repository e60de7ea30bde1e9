// Fixture of the side and elite task tests: the chain fixture's board with a task coordinator
// reading a given task configuration, the countdowns, and a recording analytics double.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/merge_task_manager.h"
#include "framework/count_down_manager.h"
#include "progression_fixture.h"
#include "shell/shell_seams.h"

namespace lk::test {

// Keeps event names in call order so tests can compare whole lists. The GALogEvent overloads drop
// their value, and sum events and dictionaries are not recorded at all; the remaining getters
// return fixed answers.
struct RecordingAnalytics : IShellAnalytics {
  std::vector<std::string> ga, app;
  // Entry i holds the parameters of app[i]; both grow together in AppLogEvent.
  std::vector<std::vector<Parameter>> appParameters;
  void GALogEvent(std::string_view n) override { ga.emplace_back(n); }
  void GALogEvent(std::string_view n, int32_t) override { ga.emplace_back(n); }
  void GALogEvent(std::string_view n, float) override { ga.emplace_back(n); }
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view n, const std::vector<Parameter>& p) override {
    app.emplace_back(n);
    appParameters.push_back(p);
  }
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 3; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
};

// Leaves coordinator null after SetUp: a derived fixture calls MakeCoordinator once its settings
// and sources are ready.
class TaskSourceTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    Seam<IShellAnalytics>::Replace(&analytics);
    clocks = std::make_unique<CountDownManager>();
    clocks->Load();
  }
  void TearDown() override {
    coordinator.reset();
    clocks.reset();
    ProgressionTest::TearDown();
  }
  // The loader answers every asset name with the same text and holds its own copy of it, so the
  // argument need not outlive the call.
  void MakeCoordinator(const std::string& config) {
    coordinator =
        std::make_unique<MergeTaskManager>([config](std::string_view) { return std::optional<std::string>(config); });
  }
  // Seconds left on a local countdown; a fresh 30-minute one gives about 1800.
  double Left(const std::string& key) {
    return clocks->GetCountDownTimeSpan(key, CountDownManager::CountDownType::Local).TotalSeconds();
  }

  RecordingAnalytics analytics;
  SeamScope scope;
  std::unique_ptr<CountDownManager> clocks;
  std::unique_ptr<MergeTaskManager> coordinator;
};

}  // namespace lk::test
