// Shared fixture of the shell tests: a private save store and preference store, the virtual clock,
// remote flags from a table, a captured log, and recording doubles for every neighbour the
// profile and the global values talk to. Everything they send lands in one ordered journal.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/text_asset_source.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"
#include "tests/framework/db_test_support.h"

namespace shelltest {

// Remote flags from two tables.
class TableFlags : public lk::CloudFlagInterface {
 public:
  // The transparent comparison lets find take the string_view key directly, without building a
  // string for it.
  std::map<std::string, int32_t, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> texts;
  // Logs integer reads only, one entry per call whether the key is found or not. Text reads leave
  // no trace here.
  std::vector<std::string> asked;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  // Goes through the overload with a default, so this read is logged too and a missing key gives
  // 0.
  int32_t GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
  int32_t GetIntFlag(std::string_view key, int32_t d) override {
    asked.emplace_back(key);
    auto it = ints.find(key);
    return it == ints.end() ? d : it->second;
  }
  // A missing text and an empty one look the same to the caller.
  std::string GetStringFlag(std::string_view key) override {
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  void ClearCache() override {}
  // Loading counts as complete from the start, so the callback runs before this returns. An empty
  // one is skipped because calling it would throw.
  void OnComplete(std::function<void()> cb) override {
    if (cb) cb();
  }
};

// Every neighbour the shell reaches through its seams, writing into one journal.
class Neighbours : public lk::IShellAnalytics,
                   public lk::IEventAnalytics,
                   public lk::IHeartStore,
                   public lk::ICloudAccount,
                   public lk::IWeekChallenge,
                   public lk::IRoomCosts {
 public:
  // Not owned. It must point to a vector before the first call that records something, since Rec
  // doesn't check it.
  std::vector<std::string>* journal = nullptr;
  // The latest values for each trace key. Snapshot empties the journal but leaves this map as it
  // is.
  std::map<std::string, TraceValues> lastTrace;
  double totalPurchase = 0;
  int32_t lt = 3;
  engine::TimeSpan serverSpan{0};
  // Room prices: time × stars of the room's level (the level is the room index + 1).
  std::vector<float> roomTime;
  std::vector<int32_t> levelStars;

  void Rec(const std::string& line) { journal->push_back(line); }
  void GALogEvent(std::string_view name) override { Rec("GA " + std::string(name)); }
  void GALogEvent(std::string_view name, int32_t value) override {
    Rec("GA " + std::string(name) + "=" + std::to_string(value));
  }
  // Streaming keeps the text short: 0.5 is recorded as 0.5, where to_string would give 0.500000.
  void GALogEvent(std::string_view name, float value) override {
    std::ostringstream text;
    text << value;
    Rec("GA " + std::string(name) + "=" + text.str());
  }
  // Both numbers are cut toward zero, so a value of 2.9 with a submit of 10 ends the line in
  // =2/10.
  void GALogSumEvent(std::string_view name, float value, float submit) override {
    Rec("GASum " + std::string(name) + "=" + std::to_string(static_cast<int>(value)) + "/" +
        std::to_string(static_cast<int>(submit)));
  }
  // Integers get a trailing i, which keeps types apart in the journal: the number 5 reads 5i and
  // the text 5 reads 5. A parameter holding neither a string nor an int64_t would throw in
  // std::get.
  void AppLogEvent(std::string_view name, const std::vector<Parameter>& ps) override {
    std::string line = "App " + std::string(name);
    for (auto& p : ps) {
      line += " " + p.name + "=";
      if (auto* s = std::get_if<std::string>(&p.value))
        line += *s;
      else
        line += std::to_string(std::get<int64_t>(p.value)) + "i";
    }
    Rec(line);
  }
  void TraceDictionary(std::string_view key, const TraceValues& values) override {
    std::string line = "Trace " + std::string(key);
    for (auto& [k, v] : values) line += " " + k + "=" + v;
    Rec(line);
    lastTrace[std::string(key)] = values;
  }
  std::string TraceUID() override { return "uid7"; }
  int32_t LT() override { return lt; }
  double TotalPurchase() override { return totalPurchase; }
  std::string DeviceId() override { return "device-1"; }

  // The last two numbers are the change and the balance after it, so adding 5 to reach 105 ends
  // the line in 5 105.
  void Track_resource_change(std::string_view type, std::string_view reason, std::string_view change, int32_t count,
                             int32_t after) override {
    Rec("Res " + std::string(type) + " " + std::string(reason) + " " + std::string(change) + " " +
        std::to_string(count) + " " + std::to_string(after));
  }
  void SetUser_player_name(std::string_view name) override { Rec("User player_name=" + std::string(name)); }

  void Save() override { Rec("Hearts.Save"); }
  void SetIsNewHeartRuleUser(bool v) override { Rec(std::string("Hearts.NewRule=") + (v ? "1" : "0")); }

  void UploadUserData() override { Rec("Upload"); }
  engine::TimeSpan ServerTimeSpan() override { return serverSpan; }

  void OnGetStar(int32_t c) override { Rec("Week.OnGetStar " + std::to_string(c)); }
  void OnUseDiamond(int32_t c) override { Rec("Week.OnUseDiamond " + std::to_string(c)); }

  int32_t GetRoomLevel(int32_t i) override { return i + 1; }
  // Levels count from 1, and levels past the end repeat the last entry. With levelStars {2, 5},
  // level 3 picks index min(2, 1) = 1 and gives 5. An empty list gives 0 stars.
  int32_t GetRoomLevelTotalStarCount(int32_t level) override {
    return levelStars.empty() ? 0 : levelStars[std::min<size_t>(level - 1, levelStars.size() - 1)];
  }
  // Clamped like the star counts, but by room index. An empty list gives 1, so a room's price is
  // then just its star count.
  float GetRoomTime(int32_t i) override {
    return roomTime.empty() ? 1.f : roomTime[std::min<size_t>(i, roomTime.size() - 1)];
  }
};

// Reaches the application's developer-mode flag without a developer build.
struct AppAccess : lk::App {
  // A class derived from App may touch developerMode, and as the flag is static no App object is
  // needed.
  static void SetDev(bool v) { developMode = v; }
};

// Much of the tested code keeps its state in statics, so SetUp and TearDown both put that state
// back. Derived fixtures call this SetUp first and install their own doubles afterwards, since it
// resets the seams.
class ShellTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    lk::CloudFlag::m_instance = std::make_unique<TableFlags>();
    lk::CloudFlag::m_updateSource = 0;
    lk::MessageCenter::ClearMessage();
    // Must come before the Replace calls below, or it would remove the doubles again.
    lk::SeamRegistry::ResetAll();
    n.journal = &journal;
    lk::Seam<lk::IShellAnalytics>::Replace(&n);
    lk::Seam<lk::IEventAnalytics>::Replace(&n);
    lk::Seam<lk::IHeartStore>::Replace(&n);
    lk::Seam<lk::ICloudAccount>::Replace(&n);
    lk::Seam<lk::IRoomCosts>::Replace(&n);
    lk::Seam<lk::IBaseSettings>::Replace(&baseSettings);
    lk::LocalUser::Current->ResetState();
    lk::LocalUser::ClearSaveParticipants();
    lk::GlobalVars::ResetState();
    lk::ModuleSwitch::Instance.reset();
    lk::App::isVersionNewUser = true;
    lk::App::installState = lk::App::InstallState::Normal;
    lk::App::LastVersionNum = 40000;
    AppAccess::SetDev(false);
    // Turns each of these messages into a journal line such as Msg NAME(5,105), in order with the
    // analytics calls. Each argument has to be an int32_t, because any_cast throws on another
    // type.
    for (auto m : {lk::MessageName::ON_COIN_ADD, lk::MessageName::ON_COIN_USE, lk::MessageName::ON_DIAMOND_ADD,
                   lk::MessageName::ON_DIAMOND_USE, lk::MessageName::ON_STAR_ADD, lk::MessageName::ON_STAR_USE,
                   lk::MessageName::ON_SUBGAMEBOARD_REFRESH}) {
      std::string name(m);
      lk::MessageCenter::AddListener(m,
                                     lk::MessageCenter::Message(this, [this, name](const lk::MessageCenter::Values& v) {
                                       std::string line = "Msg " + name + "(";
                                       for (size_t i = 0; i < v.size(); ++i)
                                         line += (i ? "," : "") + std::to_string(std::any_cast<int32_t>(v[i]));
                                       journal.push_back(line + ")");
                                     }));
    }
    // Comes last so that whatever the resets above wrote or recorded isn't counted as the test's
    // own doing.
    Snapshot();
  }
  void TearDown() override {
    lk::MessageCenter::ClearMessage();
    // The seams point to members of this fixture, so they are released before it is destroyed.
    lk::SeamRegistry::ResetAll();
    // Loaded records decide rules elsewhere (the chain rule steers the level-up), so none outlives its test.
    lk::ChainSettingData::Instance.reset();
    lk::LocalUser::Current->ResetState();
    lk::LocalUser::ClearSaveParticipants();
    lk::GlobalVars::ResetState();
    lk::ModuleSwitch::Instance.reset();
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    lk::App::isVersionNewUser = false;
    lk::App::installState = lk::App::InstallState::Normal;
    lk::App::LastVersionNum = 0;
    AppAccess::SetDev(false);
    StoreTest::TearDown();
  }

  // The cast is valid only while m_instance is the TableFlags made in SetUp. A test that installs
  // another flag source must not call this.
  TableFlags& Flags() { return static_cast<TableFlags&>(*lk::CloudFlag::m_instance); }
  lk::LocalUser& User() { return *lk::LocalUser::Current; }

  // The store's values now, and the keys written since the last snapshot with their new values.
  static nlohmann::json StoreValues() { return nlohmann::json::parse(lk::DB::File().RawText())["values"]; }
  // Moves both baselines at once: Written then reports only later store changes, and the journal
  // starts empty.
  void Snapshot() {
    before_ = StoreValues();
    journal.clear();
  }
  // Compares whole store entries but returns only their v field as JSON text, so a stored string
  // comes back with its quotes. The second pass is needed for removed keys, which the first can't
  // meet because it walks only the keys present now; they are reported as <deleted>.
  std::map<std::string, std::string> Written() const {
    std::map<std::string, std::string> out;
    nlohmann::json now = StoreValues();
    for (auto& [k, v] : now.items())
      if (!before_.contains(k) || before_[k] != v) out[k] = v["v"].dump();
    for (auto& [k, v] : before_.items())
      if (!now.contains(k)) out[k] = "<deleted>";
    return out;
  }
  bool Logged(const std::string& part) const {
    for (auto& l : journal)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Counts the log entries that contain the text; an entry containing it twice still counts once.
  int CountErrors(const std::string& part) const {
    int c = 0;
    for (auto& e : errors_)
      if (e.find(part) != std::string::npos) ++c;
    return c;
  }

  Neighbours n;
  lk::BaseSettingValues base{100, 20, 3, 10, 3};
  struct FixtureBase : lk::IBaseSettings {
    lk::BaseSettingValues* values;
    explicit FixtureBase(lk::BaseSettingValues* v) : values(v) {}
    // Reads through the pointer on every call, so a test can change base midway and the next read
    // sees it.
    lk::BaseSettingValues Values() override { return *values; }
  } baseSettings{&base};
  std::vector<std::string> journal;

 private:
  nlohmann::json before_;
};

}  // namespace shelltest
