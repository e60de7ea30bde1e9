// Shared fixture of the analytics tests: a private save and preference store on the virtual clock,
// a recording SDK facade, facts the test sets by hand, fixed random draws and the log.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/ab_test_manager.h"
#include "analytics/analytics_settings.h"
#include "analytics/event_analytics_utils.h"
#include "analytics/merge_event_analytics.h"
#include "analytics/ta_accumulate.h"
#include "framework/game_debug.h"
#include "framework/seams.h"
#include "tests/framework/db_test_support.h"

namespace lk_test {

// Every call that reaches the SDK, in order; calls before a start are recorded too, marked.
class RecordingSdk : public lk::EventAnalyticsSdk {
 public:
  // The event name is filled for "track" alone; the other kinds leave it empty, and "flush",
  // "stop" and "resume" carry no properties either. The ordered_json type keeps the keys in the
  // order the caller gave them, and comparing two such objects takes that order into account.
  struct Call {
    std::string kind;  // "track", "user_set", "user_set_once", "flush", "stop", "resume"
    std::string name;  // the event
    nlohmann::ordered_json properties;
  };
  std::vector<Call> calls;
  bool started = false;
  std::string appId, server;
  int32_t zone = 0, autoFlags = 0;
  bool log = false;
  // Held but not called here: Track records just the properties it is handed, so a test that wants
  // the super properties has to call this itself.
  std::function<Properties()> super;

  // Keeps the values of the latest start and leaves the recorded calls as they are.
  void Start(std::string_view a, std::string_view s, int32_t z) override {
    started = true;
    appId = a;
    server = s;
    zone = z;
  }
  bool IsStarted() const override { return started; }
  void EnableLog(bool on) override { log = on; }
  void SetDynamicSuperProperties(std::function<Properties()> p) override { super = std::move(p); }
  void EnableAutoTrack(int32_t flags) override { autoFlags = flags; }
  void Track(std::string_view e, const Properties& p) override { calls.push_back({"track", std::string(e), p}); }
  void UserSet(const Properties& p) override { calls.push_back({"user_set", "", p}); }
  void UserSetOnce(const Properties& p) override { calls.push_back({"user_set_once", "", p}); }
  void Flush() override { calls.push_back({"flush", "", {}}); }
  void SetTrackStatus(TrackStatus s) override { calls.push_back({s == TrackStatus::Stop ? "stop" : "resume", "", {}}); }

  // An empty name matches every tracked event. The result is a copy in call order, so a list taken
  // earlier does not grow when more events arrive; ask again after each step.
  std::vector<Call> Events(std::string_view name = {}) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == "track" && (name.empty() || c.name == name)) out.push_back(c);
    return out;
  }
  std::vector<Call> Of(std::string_view kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
};

// The getters read the public fields at the moment of the call, so a value changed in the middle
// of a test counts from the next question on. The code under test writes back through
// SetTotalAdsCount, Trace, SubscribeHooks and the draws it uses up.
class FakeFacts : public lk::MergeEventAnalytics::Facts {
 public:
  bool developMode = false;
  int32_t firstVersion = 10203;
  bool freshInstall = false;
  std::string version = "1.2.3";
  int64_t project = 319;
  int32_t language = 0;
  bool analyticsOn = true, optimizeOn = true, showLog = false;
  float totalPay = 0;
  int32_t purchaseCount = 0, level = 1, hearts = 100, coins = 50, stars = 7, diamonds = 20, room = 0;
  // Unset by default, which is a third answer beside true and false.
  std::optional<bool> energyState;
  HeartTotals heartTotals;
  int32_t freeDiamond = 0, spendDiamond = 0, adsCount = 0;
  std::deque<int32_t> draws;  // the next random draws; 0 when none is left
  // These lists alone decide the group questions below: with the defaults 2 is a normal group, 30
  // a container group and 99 neither.
  std::vector<int32_t> normalGroups{1, 2, 3}, containerGroups{30, 31};
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> traces;
  int hooks = 0;

  bool DevelopMode() override { return developMode; }
  int32_t FirstVersionNum() override { return firstVersion; }
  bool FreshInstall() override { return freshInstall; }
  std::string ClientVersion() override { return version; }
  int64_t ProjectCode() override { return project; }
  int32_t Language() override { return language; }
  bool EventAnalyticsOn() override { return analyticsOn; }
  bool EventAnalyticsOptimizeOn() override { return optimizeOn; }
  bool ShowLog() override { return showLog; }
  float TotalPay() override { return totalPay; }
  int32_t PurchaseCount() override { return purchaseCount; }
  int32_t MergeLevel() override { return level; }
  int32_t Hearts() override { return hearts; }
  int32_t Coins() override { return coins; }
  int32_t Stars() override { return stars; }
  int32_t Diamonds() override { return diamonds; }
  int32_t RoomIndex() override { return room; }
  std::optional<bool> EnergyState() override { return energyState; }
  std::string DeviceId() override { return "device-1"; }
  std::string NickName() override { return "Player"; }
  HeartTotals HeartTotal() override { return heartTotals; }
  int32_t TotalGetFreeDiamond() override { return freeDiamond; }
  int32_t TotalSpendDiamond() override { return spendDiamond; }
  int32_t TotalAdsCount() override { return adsCount; }
  void SetTotalAdsCount(int32_t c) override { adsCount = c; }
  // The bound is ignored and a queued draw is returned unchanged, so a test must queue values that
  // lie below the bound it expects. With draws {2, 1} the answers are 2, 1 and from then on 0.
  int32_t RandomBelow(int32_t) override {
    if (draws.empty()) return 0;
    const int32_t d = draws.front();
    draws.pop_front();
    return d;
  }
  bool IsNormalGroup(int32_t g) override {
    return std::find(normalGroups.begin(), normalGroups.end(), g) != normalGroups.end();
  }
  bool IsContainerGroup(int32_t g) override {
    return std::find(containerGroups.begin(), containerGroups.end(), g) != containerGroups.end();
  }
  std::string TraceUID() override { return "uid-9"; }
  // The key is copied into a string because a string_view may not outlive the call.
  void Trace(std::string_view key, const std::map<std::string, std::string>& values) override {
    traces.emplace_back(std::string(key), values);
  }
  int32_t TimeZoneMinutes() override { return 120; }
  void SubscribeHooks() override { ++hooks; }
};

class AnalyticsTest : public StoreTest {
 protected:
  // The base class is set up first here and torn down last below, so both resets run while its
  // stores are in place.
  void SetUp() override {
    StoreTest::SetUp();
    lk::GameDebug::CloseLog = false;
    ResetAnalytics();
  }
  void TearDown() override {
    ResetAnalytics();
    // These are static and would outlive the fixture, so settings or a random source left by one
    // test would otherwise reach the next.
    lk::EventAnalyticsSettingData::Instance.reset();
    lk::ABTestSettingData::Instance.reset();
    lk::ABTestManager::RandomSource = nullptr;
    StoreTest::TearDown();
  }
  // A new process: the loaded records are forgotten, a fresh facade and facts are handed in.
  void ResetAnalytics() {
    // The DropLoaded calls forget what is in memory, not what is stored, so records written
    // earlier in a test are read back on their next use.
    lk::MergeEventAnalytics::Reset();
    lk::TAAccumulate::DropLoaded();
    lk::EventAnalyticsUtils::DropLoaded();
    lk::ABTestManager::DropLoaded();
    auto s = std::make_unique<RecordingSdk>();
    // The raw pointer is taken before the move because the unique_ptr is empty afterwards. Each
    // reset points sdk and facts at new objects: the call list starts empty, hand-set facts are
    // back at their defaults, and pointers copied before the reset must no longer be used.
    sdk = s.get();
    lk::MergeEventAnalytics::SetSdk(std::move(s));
    auto f = std::make_unique<FakeFacts>();
    facts = f.get();
    lk::MergeEventAnalytics::SetFacts(std::move(f));
  }
  // Made on first use, so a test that never calls this runs without a settings instance.
  // ResetAnalytics keeps the instance; TearDown drops it.
  lk::EventAnalyticsSettingData& Settings() {
    if (!lk::EventAnalyticsSettingData::Instance)
      lk::EventAnalyticsSettingData::Instance = std::make_shared<lk::EventAnalyticsSettingData>();
    return *lk::EventAnalyticsSettingData::Instance;
  }
  static void Advance(double seconds) { engine::Clock::Get().Advance(seconds); }

  // Neither pointer owns its object; both were handed over to MergeEventAnalytics.
  RecordingSdk* sdk = nullptr;
  FakeFacts* facts = nullptr;
  lk::SeamScope seams_;
};

}  // namespace lk_test
