// The merge race over the local in-memory cloud server: a logged-in account, a calendar with the
// first race activity open, the race switch on, a profile at the race's level, settings that make
// a race short, and clocks (the device's and the server's) that the test moves.
#pragma once
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "competition/merge_race_manager.h"
#include "framework/ks_project.h"
#include "framework/text_asset_source.h"
#include "hud/activity_manager.h"
#include "hud/map_pop_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "tests/account/account_fixture.h"

namespace lk_test {

class RaceFixture : public AccountFixture {
 protected:
  using Mgr = lk::MergeRaceManager;
  using State = Mgr::RaceState;
  using Result = Mgr::RequestResult;

  void SetUp() override {
    AccountFixture::SetUp();
    lk::GlobalVars::ResetState();
    lk::GlobalVars::SetClockSource({[this] { return now; }, [this] { return now; }, [] { return 0.0; }});
    server_.SetClock((now.Ticks() - engine::DateTime::kUnixEpochTicks) / engine::TimeSpan::kTicksPerMillisecond);
    lk::TextAssetSource::Install([this](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "ActivityConfig319") return std::nullopt;
      return lk::TextAsset{std::string(name), calendarText};
    });
    project.code = 319;
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->MergeRace.cloudKey = "MergeRace";
    lk::ModuleSwitch::Instance->MergeRace.m_active = 1;
    lk::LocalUser::Current->MergeLevel = 10;
    lk::LocalUser::Current->NickName = "Racer";
    lk::LocalUser::Current->HeadUrl = "portrait3";
    lk::MergeRaceSettingData::Instance = Settings();
    lk::MapPopManager::Reset();
  }
  void TearDown() override {
    race.reset();
    calendar.reset();
    lk::MergeRaceSettingData::Instance.reset();
    lk::ModuleSwitch::Instance.reset();
    lk::MapPopManager::Reset();
    lk::TextAssetSource::Install(nullptr);
    lk::GlobalVars::ResetState();
    AccountFixture::TearDown();
  }

  static std::shared_ptr<lk::MergeRaceSettingData> Settings() {
    auto s = std::make_shared<lk::MergeRaceSettingData>();
    s->openLevel = 9;
    s->closeDuration = 30;
    s->roomCapacity = 5;
    s->scoreMultiple = 2;
    s->totalScore = 100;
    s->refreshInterval = 1000;
    s->uiRefreshInterval = 5;
    s->refreshScores = {40, 80};
    s->roomRefreshInterval = 1000;
    s->addRobotDuration = 60;
    s->addRobotScore = 1000;
    s->robots = {{10, 10, 100, 0, 100}, {10, 5, 50, 0, 90}};
    for (int c = 0; c < 2; ++c) {
      lk::MergeRaceSettingData::RaceConfig config;
      config.useRewardLevel = c == 0;
      for (int level = 0; level < 2; ++level) {
        lk::MergeRaceSettingData::RaceRewards sets;
        for (int rank = 1; rank <= 3; ++rank) {
          lk::MergeRewards r;
          auto coin = std::make_shared<lk::MergeReward>();
          coin->type = lk::MergeReward::RewardType::Coin;
          coin->count = (level + 1) * 100 + rank;
          r.mergeRewards.push_back(coin);
          sets.rewards.push_back(r);
        }
        config.rewards.push_back(sets);
      }
      s->configs.push_back(config);
    }
    return s;
  }

  // A010 open from yesterday for three days, A011 opening the day after; both weekly.
  static nlohmann::json Row(const std::string& identifier, const std::string& openDate, int interval = 7) {
    return {{"id", identifier}, {"identifier", identifier}, {"name", identifier},    {"resBundle", ""},
            {"popPriority", 0}, {"openDate", openDate},     {"duration", 3},         {"interval", interval},
            {"group", 0},       {"group_order", 0},         {"byServerDate", false}, {"openTime", 0},
            {"endTime", 0}};
  }
  void Calendar(const nlohmann::json& rows) {
    calendarText = nlohmann::json{{"values", rows}}.dump();
    calendar.reset();
    calendar = std::make_unique<lk::ActivityManager>(&project, [] {});
  }
  void DefaultCalendar() { Calendar({Row("A010", "2026.12.26"), Row("A011", "2026.12.29")}); }

  // A logged-in client with the race manager made.
  void StartClient() {
    ASSERT_TRUE(StartAndLogin());
    if (!calendar) DefaultCalendar();
    race = std::make_unique<Mgr>();
    race->DetectActive();
    ASSERT_TRUE(race->IsActive());
  }
  // The same device starting again: the managers go, the stores stay.
  void RestartClient() {
    race.reset();
    Restart();
    login_->AutoLogin("");
    ASSERT_TRUE(WaitState(lk::CloudLoginState::LoginSuccess));
    race = std::make_unique<Mgr>();
    race->DetectActive();
  }
  // Another device: another account in the same server. Each device keeps its own account keys
  // (the rest of the preference store is shared, which the race keys do not mind here).
  void SwitchDevice(const std::string& id) {
    race.reset();
    auto& prefs = engine::Prefs::Get();
    for (const char* key : kAccountKeys) {
      accounts_[engine::Device::Facts().deviceUniqueIdentifier][key] = prefs.GetString(key);
      prefs.DeleteKey(key);
    }
    for (const auto& [key, value] : accounts_[id])
      if (!value.empty()) prefs.SetString(key, value);
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.deviceUniqueIdentifier = id;
    engine::Device::SetFacts(facts);
    RestartClient();
  }
  static constexpr const char* kAccountKeys[] = {"CloudAccount", "AutoGenDevicesId", "kiitoken"};
  std::map<std::string, std::map<std::string, std::string>> accounts_;

  // One game frame: the race's tick after the frame's tasks.
  void Step() {
    Frame();
    if (race) race->Update();
  }
  bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
    }
    return true;
  }
  bool Reach(State state) {
    return StepUntil([&] { return race->GetState() == state; });
  }
  // The start-up load, then a join.
  void Join() {
    ASSERT_TRUE(StepUntil([&] { return race->GetState() == State::WaitingJoin; })) << int(race->GetState());
    race->JoinToRace();
    ASSERT_TRUE(StepUntil([&] { return race->GetState() == State::Racing || race->GetState() == State::JoinFailed; }));
    ASSERT_EQ(race->GetState(), State::Racing);
  }
  // Waits until no save of the own record is in flight.
  bool SavesSettled() {
    return StepUntil([&] { return race->Player() && !race->Player()->Saving(); });
  }
  std::optional<lkcloud::Json> ServerRecord(const char* table, const std::string& id) {
    return server_.Object(table, id);
  }

  engine::DateTime now{2026, 12, 27, 9, 0, 0};
  std::string calendarText;
  lk::KsProject project;
  std::unique_ptr<lk::ActivityManager> calendar;
  std::unique_ptr<Mgr> race;
};

}  // namespace lk_test
