// The plugin hub's analytics as a test sees them: the names of the game and app events sent,
// everything else answered empty.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_seams.h"

namespace testsupport {

struct RecordingShellAnalytics : lk::IShellAnalytics {
  std::vector<std::string> ga, app;
  void GALogEvent(std::string_view n) override { ga.emplace_back(n); }
  void GALogEvent(std::string_view n, int32_t) override { ga.emplace_back(n); }
  void GALogEvent(std::string_view n, float) override { ga.emplace_back(n); }
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view n, const std::vector<Parameter>&) override { app.emplace_back(n); }
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
};

}  // namespace testsupport
