#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "board/config/reward_pipeline.h"
#include "engine/durable_file.h"
#include "engine/prefs.h"
#include "engine/save_file.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "services/analytics.h"
#include "services/kestrova_plugin.h"
#include "tests/competition/race_fixture.h"

namespace lk_test {
namespace {

struct RecordingRewards : lk::IGameRewardManager {
  IGameRewardManager& Append(const lk::MergeReward& reward, std::string_view sources) override {
    paid.push_back(std::to_string(reward.count) + " " + std::string(sources));
    return *this;
  }
  IGameRewardManager& BoxId(int32_t) override { return *this; }
  std::vector<std::string> paid;
};

class MergeRaceTest : public RaceFixture {
 protected:
  RecordingRewards rewards;
  lk::Seam<lk::IGameRewardManager>::Override rewardsOverride{&rewards};
  // Runs one record request to its end.
  void Await(engine::Task task) {
    auto h = runner_.Start(std::move(task));
    ASSERT_TRUE(PumpUntil([&] { return h.IsDone(); }));
  }
  void SeedRooms(const lkcloud::Json& rooms) {
    lkcloud::Json seed;
    seed["buckets"]["RaceRoomTable"] = rooms;
    ASSERT_TRUE(server_.Seed(seed));
  }
  std::string OwnRoomId() { return race->Room()->Id(); }
};

TEST_F(MergeRaceTest, TablesFindOpenRoomsKeepRoomSizeAndCloseAFullRoom) {
  StartClient();
  SeedRooms({{{"_id", "a00000000000000000000001"}, {"count", 5}, {"state", 0}},
             {{"_id", "a00000000000000000000002"}, {"count", 2}, {"state", 1}},
             {{"_id", "a00000000000000000000003"}, {"count", 4}, {"state", 0}}});
  auto room = std::make_shared<Mgr::RaceRoom>();
  Await(room->RequestAvailable());
  EXPECT_EQ(room->result, Result::Success);
  EXPECT_EQ(room->Id(), "a00000000000000000000003");
  const int query = IndexOf("POST", "RaceRoomTable/query");
  ASSERT_GE(query, 0);
  const auto body = nlohmann::json::parse(server_.Requests()[static_cast<size_t>(query)].body);
  EXPECT_EQ(body["bestEffortLimit"], 1);
  const std::string clause = body["bucketQuery"]["clause"].dump();
  EXPECT_NE(clause.find("\"state\""), std::string::npos) << clause;
  EXPECT_NE(clause.find("\"upperLimit\":5"), std::string::npos) << clause;

  // The fourth player of a room of five closes it in the same save.
  Await(room->AddPlayer());
  EXPECT_EQ(room->result, Result::Success);
  auto stored = ServerRecord("RaceRoomTable", room->Id());
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["count"], 5);
  EXPECT_EQ((*stored)["state"], 1);
  EXPECT_EQ(CountRequests("POST", "RaceRoomTable/objects/" + room->Id()), 1);

  // Nothing open any more.
  auto none = std::make_shared<Mgr::RaceRoom>();
  Await(none->RequestAvailable());
  EXPECT_EQ(none->result, Result::EmptyData);

  // A player who never raced has no user record.
  auto user = std::make_shared<Mgr::RaceUser>();
  Await(user->Request());
  EXPECT_EQ(user->result, Result::EmptyData);
  EXPECT_TRUE(user->Id().empty());
}

TEST_F(MergeRaceTest, RoomPlayersAreCappedAndAnEmptyAnswerKeepsTheList) {
  StartClient();
  lkcloud::Json players = lkcloud::Json::array();
  for (int i = 0; i < 7; ++i)
    players.push_back({{"_id", "b0000000000000000000000" + std::to_string(i)},
                       {"roomId", "a00000000000000000000009"},
                       {"userId", "u" + std::to_string(i)},
                       {"score", i}});
  lkcloud::Json seed;
  seed["buckets"]["RacePlayerTable"] = players;
  seed["buckets"]["RaceRoomTable"] = {{{"_id", "a00000000000000000000009"}, {"count", 7}, {"state", 1}},
                                      {{"_id", "a00000000000000000000008"}, {"count", 0}, {"state", 0}}};
  ASSERT_TRUE(server_.Seed(seed));
  auto room = std::make_shared<Mgr::RaceRoom>();
  Await(room->Request("a00000000000000000000009"));
  Await(room->RequestPlayers());
  EXPECT_EQ(room->result, Result::Success);
  ASSERT_EQ(room->players.size(), 5u);
  EXPECT_EQ(room->players[0]->userId(), "u0");

  auto empty = std::make_shared<Mgr::RaceRoom>();
  Await(empty->Request("a00000000000000000000008"));
  empty->players = room->players;
  Await(empty->RequestPlayers());
  EXPECT_EQ(empty->result, Result::EmptyData);
  EXPECT_EQ(empty->players.size(), 5u);
}

struct ActivationCase {
  const char* name;
  int level;
  bool switchOn;
  bool a010Open;
  bool login;
  bool active;
};

TEST_F(MergeRaceTest, ActivationNeedsLevelSwitchActivityAndLogin) {
  const ActivationCase cases[] = {
      {"open", 9, true, true, true, true},          {"below level", 8, true, true, true, false},
      {"switch off", 10, false, true, true, false}, {"no activity", 10, true, false, true, false},
      {"no login", 10, true, true, false, false},
  };
  ASSERT_TRUE(StartAndLogin());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::Get().DeleteAll();
    lk::LocalUser::Current->MergeLevel = c.level;
    lk::ModuleSwitch::Instance->MergeRace.m_active = c.switchOn ? 1 : 0;
    Calendar(c.a010Open ? nlohmann::json{Row("A010", "2026.12.26"), Row("A011", "2026.12.29")}
                        : nlohmann::json{Row("A010", "2026.12.20", 0), Row("A011", "2026.12.29")});
    login_->CurrLoginState = c.login ? lk::CloudLoginState::LoginSuccess : lk::CloudLoginState::LoginFailed;
    race.reset();
    race = std::make_unique<Mgr>();
    race->DetectActive();
    EXPECT_EQ(race->IsActive(), c.active);
    server_.ClearRequests();
    for (int i = 0; i < 5; ++i) Step();
    race->SaveUserData();
    if (!c.active) {
      EXPECT_EQ(race->GetState(), State::WaitingInit);
      EXPECT_TRUE(server_.Requests().empty());
      EXPECT_FALSE(engine::Prefs::Get().HasKey(Mgr::kKeyRaceTimes));
    } else {
      EXPECT_EQ(race->ConfigIndex(), 0);
      EXPECT_EQ(race->Round(), 1226);
      EXPECT_TRUE(engine::Prefs::Get().HasKey(Mgr::kKeyRaceTimes));
    }
  }
}

TEST_F(MergeRaceTest, ANewWindowResetsTheRaceCountAndAMissingA010LeavesA011Open) {
  engine::Prefs::Get().SetInt(Mgr::kKeyLastRound, 1219);
  engine::Prefs::Get().SetInt(Mgr::kKeyRaceTimes, 4);
  StartClient();
  EXPECT_EQ(race->Round(), 1226);
  EXPECT_EQ(race->GetRaceTimes(), 0);

  // Only A011 listed, and running: the race follows A011.
  Calendar(nlohmann::json::array({Row("A011", "2026.12.26")}));
  race->DetectActive();
  EXPECT_TRUE(race->IsActive());
  EXPECT_EQ(race->ConfigIndex(), 1);
}

TEST_F(MergeRaceTest, AFailedLoadRetriesAfterFiveMinutesOfActiveTime) {
  StartClient();
  server_.SetFault("POST", ".*RaceUserTable/query", lkcloud::Fault{.status = 500, .times = 1});
  ASSERT_TRUE(Reach(State::InitFailed));
  race->m_needRefreshView = false;
  // 299 s of frames leave it failed, the 300th second loads again.
  for (int i = 0; i < 299 * 60; ++i) race->Update(), engine::Clock::Get().Advance(1.0 / 60);
  EXPECT_EQ(race->GetState(), State::InitFailed);
  ASSERT_TRUE(Reach(State::WaitingJoin));
}

TEST_F(MergeRaceTest, JoinWritesTheTablesAndAStartResumesTheRace) {
  StartClient();
  Join();
  const std::string roomId = OwnRoomId();
  auto room = ServerRecord("RaceRoomTable", roomId);
  ASSERT_TRUE(room);
  EXPECT_EQ((*room)["count"], 1);
  EXPECT_EQ((*room)["state"], 0);
  EXPECT_EQ(server_.ObjectCount("RacePlayerTable"), 1u);
  EXPECT_EQ(server_.ObjectCount("RaceUserTable"), 1u);
  EXPECT_EQ(lk::DB::GetInt(Mgr::kKeyTotalJoin), 1);
  EXPECT_EQ(race->GetPlayersCount(), 1);
  EXPECT_EQ(race->GetPlayerName(0), "Racer");

  race->AddPlayerScore(5);
  ASSERT_TRUE(SavesSettled());
  EXPECT_EQ(race->GetPlayerScore(0), 10);

  RestartClient();
  ASSERT_TRUE(Reach(State::Racing));
  EXPECT_EQ(OwnRoomId(), roomId);
  EXPECT_EQ(race->GetPlayerScore(0), 10);
  // The next join reuses the user record.
  EXPECT_EQ(server_.ObjectCount("RaceUserTable"), 1u);
}

TEST_F(MergeRaceTest, AFailedJoinCanBeRetried) {
  StartClient();
  ASSERT_TRUE(Reach(State::WaitingJoin));
  server_.SetFault("POST", ".*RacePlayerTable/objects", lkcloud::Fault{.status = 500, .times = 1});
  race->JoinToRace();
  ASSERT_TRUE(Reach(State::JoinFailed));
  EXPECT_TRUE(race->IsJoiningState());
  race->JoinToRace();
  ASSERT_TRUE(Reach(State::Racing));
  EXPECT_EQ(lk::DB::GetInt(Mgr::kKeyTotalJoin), 1);
}

TEST_F(MergeRaceTest, FewMinutesLeftMeanTimeOut) {
  now = engine::DateTime(2026, 12, 28, 23, 45, 0);  // the window ends at midnight
  server_.SetClock((now.Ticks() - engine::DateTime::kUnixEpochTicks) / engine::TimeSpan::kTicksPerMillisecond);
  StartClient();
  ASSERT_TRUE(Reach(State::TimeOut));
}

TEST_F(MergeRaceTest, ScoringMultipliesCapsAndForcesOneReloadPerThreshold) {
  StartClient();
  ASSERT_TRUE(Reach(State::WaitingJoin));
  race->AddPlayerScore(5);  // not racing yet
  Join();
  EXPECT_EQ(race->GetPlayerScore(0), 0);

  race->AddPlayerScore(10);  // 20: saved at once
  EXPECT_FALSE(race->m_needRefreshData);
  race->AddPlayerScore(10);  // 40: the first threshold
  EXPECT_TRUE(race->m_needRefreshData);
  ASSERT_TRUE(StepUntil([&] { return !race->m_needRefreshData; }));
  ASSERT_TRUE(SavesSettled());
  race->SetState(State::Racing);
  // Thresholds are used once per run.
  race->AddPlayerScore(0);
  EXPECT_FALSE(race->m_needRefreshData);

  race->AddPlayerScore(500);
  EXPECT_EQ(race->GetPlayerScore(0), 100);
  EXPECT_TRUE(race->m_needRefreshData);
  ASSERT_TRUE(Reach(State::Processing));
  // Still added while the result waits, and still capped.
  race->AddPlayerScore(5);
  EXPECT_EQ(race->GetPlayerScore(0), 100);
  EXPECT_TRUE(race->NeedClaimReward());
  EXPECT_EQ(race->GetPlayerRank(0), 1);
}

TEST_F(MergeRaceTest, AnOlderReplyNeverRollsTheScoreBack) {
  StartClient();
  Join();
  const std::string id = race->Player()->Id();
  server_.SetFault("POST", ".*RacePlayerTable/objects/" + id, lkcloud::Fault{.delayMs = 600, .times = 1});
  race->AddPlayerScore(3);  // 6, its reply held back
  for (int i = 0; i < 3; ++i) Step();
  race->AddPlayerScore(4);  // 14 while the first save is in flight
  race->AddPlayerScore(5);  // 24
  EXPECT_EQ(race->GetPlayerScore(0), 24);
  ASSERT_TRUE(SavesSettled());
  EXPECT_EQ(race->GetPlayerScore(0), 24);
  auto stored = ServerRecord("RacePlayerTable", id);
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["score"], 24);
  // One follow-up save carried both later gains.
  EXPECT_EQ(CountRequests("POST", "RacePlayerTable/objects/" + id), 2);
}

TEST_F(MergeRaceTest, RobotsFillALonelyRoomOnePerSecondFromOneGroup) {
  StartClient();
  Join();
  race->m_roomWaitingTime = 61;
  race->AddPlayerScoreByDev(1);  // forces the room check
  ASSERT_TRUE(StepUntil([&] { return race->GetPlayersCount() == 5 && !race->Player()->Saving(); }, 20));
  ASSERT_EQ(race->Robots().size(), 4u);
  const auto& groups = Mgr::RobotNames();
  bool sameGroup = false;
  for (const auto& g : groups)
    sameGroup = sameGroup || (race->Robots()[0].name == g[0] && race->Robots()[1].name == g[1] &&
                              race->Robots()[2].name == g[2] && race->Robots()[3].name == g[3]);
  EXPECT_TRUE(sameGroup);
  EXPECT_EQ(race->Robots()[0].addScore, 10);  // template 0
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(race->Robots()[i].addScore, 5);
  EXPECT_EQ(race->GetPlayersCount(), 5);
  EXPECT_EQ(race->GetPlayerScore(0), 2);  // the completion action's points
  auto room = ServerRecord("RaceRoomTable", OwnRoomId());
  EXPECT_EQ((*room)["state"], 1);
}

TEST_F(MergeRaceTest, RobotRollsCoverEveryWholeIntervalUpToTheirCeiling) {
  StartClient();
  lk::MergeRaceSettingData::RobotData sure{10, 10, 100, 0, 60};
  Mgr::Robot robot("Maple", "portrait2", sure);
  now = now + engine::TimeSpan(0, 0, 35);
  robot.ProcessScore();
  EXPECT_EQ(robot.score, 30);
  EXPECT_EQ(robot.modifyTicks, now.Ticks());
  now = now + engine::TimeSpan(0, 0, 5);
  robot.ProcessScore();  // half an interval since the last roll: nothing
  EXPECT_EQ(robot.score, 30);
  now = now + engine::TimeSpan(0, 10, 0);
  robot.ProcessScore();
  EXPECT_EQ(robot.score, 60);
  EXPECT_EQ(robot.GetPlayer()->score(), 60);
}

struct TemplateCase {
  size_t templates;
  size_t robots;
};

TEST_F(MergeRaceTest, RobotTemplatesBeyondTheListAreNeverUsed) {
  const TemplateCase cases[] = {{1, 4}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templates);
    lk::MergeRaceSettingData::Instance->robots.resize(c.templates);
    if (!race)
      StartClient();
    else
      RestartClient();
    race->m_config->robots.resize(c.templates);
    ASSERT_TRUE(StepUntil([&] { return race->GetState() == State::Racing || race->GetState() == State::WaitingJoin; }));
    if (race->GetState() == State::WaitingJoin) {
      race->JoinToRace();
      ASSERT_TRUE(Reach(State::Racing));
    }
    race->m_roomWaitingTime = 61;
    race->FinishRobotScoreByDev();
    ASSERT_TRUE(StepUntil([&] { return race->GetRoomState() == Mgr::RoomState::Racing; }, 20));
    Settle(0.1);
    ASSERT_EQ(race->Robots().size(), c.robots);
    for (const auto& r : race->Robots()) EXPECT_EQ(r.addScore, 10);  // template 0
  }
  EXPECT_EQ(CountLogged({"MergeRaceManager", "no robot template"}), 1);
}

TEST_F(MergeRaceTest, TheInvitationIsQueuedOncePerRaceAndTheResultWhileItWaits) {
  StartClient();
  race->PopTipWindow = [] {};
  race->PopRaceWindow = [] {};
  ASSERT_TRUE(Reach(State::WaitingJoin));
  ASSERT_TRUE(lk::MapPopManager::IsRegistered(Mgr::kTipWindow));
  const auto* tip = lk::MapPopManager::Pending().back();
  EXPECT_EQ(tip->GetName(), Mgr::kTipWindow);
  EXPECT_EQ(tip->GetPriority(), lk::MapPopManager::PopPriority::Normal);
  EXPECT_EQ(tip->GetOrder(), -100);
  EXPECT_EQ(tip->GetPlace(), lk::MapPopManager::PopPlace::AnyWhere);
  lk::MapPopManager::Reset();
  race->TryPopJoinTip();  // already queued since the start
  EXPECT_FALSE(lk::MapPopManager::IsRegistered(Mgr::kTipWindow));
  race->TryPopFinish();  // not at a result
  EXPECT_FALSE(lk::MapPopManager::IsRegistered(Mgr::kRaceWindow));

  race->JoinToRace();
  ASSERT_TRUE(Reach(State::Racing));
  race->AddPlayerScore(50);
  ASSERT_TRUE(Reach(State::Processing));
  Step();
  ASSERT_TRUE(lk::MapPopManager::IsRegistered(Mgr::kRaceWindow));
  const auto* result = lk::MapPopManager::Pending().front();
  EXPECT_EQ(result->GetName(), Mgr::kRaceWindow);
  EXPECT_EQ(result->GetPriority(), lk::MapPopManager::PopPriority::High);
  EXPECT_EQ(result->GetOrder(), 500);
  race->ClaimReward();
  race->SetFinishRace(true);
  ASSERT_TRUE(Reach(State::WaitingJoin));
  EXPECT_TRUE(lk::MapPopManager::IsRegistered(Mgr::kTipWindow)) << "queued again after the race";
}

TEST_F(MergeRaceTest, StoredRobotsComeBackOnlyForARacingRoomAndRollForTheTimeAway) {
  StartClient();
  Join();
  race->m_roomWaitingTime = 61;
  race->FinishRobotScoreByDev();
  ASSERT_TRUE(StepUntil([&] { return race->GetPlayersCount() == 5; }, 20));
  race->SaveUserData();
  const std::string stored = engine::Prefs::Get().GetString(Mgr::kKeyRobots);
  auto json = nlohmann::json::parse(stored);
  ASSERT_TRUE(json["data"].is_array());
  EXPECT_EQ(json["data"][0].size(), 10u);
  EXPECT_TRUE(json["data"][0].contains("modifyTicks"));

  // A robot 10.5 intervals behind rolls ten times at the first update after the start.
  auto list = lk::KsJson::FromEngineJson<Mgr::RobotList>(stored);
  for (auto& r : list->data) {
    r.score = 0;
    r.weight = 100;
    r.addScore = 1;
    r.finalScore = 100;
    r.interval = 10;
    r.modifyTicks = now.Ticks() - 105 * engine::TimeSpan::kTicksPerSecond;
  }
  engine::Prefs::Get().SetString(Mgr::kKeyRobots, lk::KsJson::ToEngineJson(*list));
  // The race's own finish would end it at once: leave the robots below the goal.
  RestartClient();
  ASSERT_TRUE(Reach(State::Racing));
  ASSERT_EQ(race->Robots().size(), 4u);
  for (const auto& r : race->Robots()) EXPECT_EQ(r.score, 10);
}

struct LabelCase {
  int minutes;
  const char* label;
};

TEST_F(MergeRaceTest, ResultTextsAndFinishLabels) {
  const LabelCase cases[] = {{15, "15min"}, {16, "30min"},   {45, "45min"},
                             {90, "90min"}, {120, "120min"}, {121, "120min+"}};
  for (const auto& c : cases) EXPECT_EQ(Mgr::FinishLabel(engine::TimeSpan(0, c.minutes, 0)), c.label) << c.minutes;
  StartClient();
  race->m_winTimes = 999;
  EXPECT_EQ(race->GetWinTimesStr(), "999");
  race->m_winTimes = 1000;
  EXPECT_EQ(race->GetWinTimesStr(), "999+");
}

// The end-of-race trace reports how long the race ran: from the stored start to now.
TEST_F(MergeRaceTest, TheFinishTraceReportsTheRacesLength) {
  struct Traces : lk::AnalyticsProvider {
    std::vector<nlohmann::ordered_json> finishes;
    void Send(std::string_view kind, std::string_view name, const nlohmann::ordered_json& data) override {
      if (kind == "trace" && name == "T07_F") finishes.push_back(data);
    }
  };
  auto traces = std::make_unique<Traces>();
  Traces* seen = traces.get();
  auto previous = std::move(lk::AnalyticsProvider::Current);
  lk::AnalyticsProvider::Current = std::move(traces);
  lk::KestrovaPlugin::TAAnalytics = std::make_unique<lk::TAAnalytics>();
  lk::KestrovaPlugin::TAAnalytics->Init();
  StartClient();
  lk::DB::SetLong(Mgr::kKeyStartTicks, now.Ticks() - 90 * engine::TimeSpan::kTicksPerMinute);
  race->AnalyticsFinish();
  lk::KestrovaPlugin::TAAnalytics->Update();
  ASSERT_EQ(seen->finishes.size(), 1u);
  EXPECT_EQ(seen->finishes[0]["T"], "5400");
  lk::KestrovaPlugin::TAAnalytics.reset();
  lk::AnalyticsProvider::Current = std::move(previous);
}

TEST_F(MergeRaceTest, RewardLevelsFollowTheRaceCountAndStopAtTheLast) {
  StartClient();
  race->m_raceTimes = 7;  // past the two levels
  ASSERT_NE(race->GetRewards(2), nullptr);
  EXPECT_EQ(race->GetRewards(2)->mergeRewards[0]->count, 202);
  EXPECT_EQ(race->GetRewards(0), nullptr);
  EXPECT_EQ(race->GetRewards(4), nullptr);
  race->m_config->configs[0].useRewardLevel = false;
  EXPECT_EQ(race->GetRewards(1)->mergeRewards[0]->count, 101);
}

TEST_F(MergeRaceTest, AClaimPaysOnceAndTheRaceEndsAndReopens) {
  StartClient();
  int tips = 0;
  race->PopTipWindow = [&] { ++tips; };
  Join();
  race->AddPlayerScore(50);
  ASSERT_TRUE(Reach(State::Processing));
  ASSERT_TRUE(race->NeedClaimReward());
  race->ClaimReward();
  EXPECT_EQ(rewards.paid, (std::vector<std::string>{"101 MergeRace"}));
  EXPECT_EQ(race->GetWinTimes(), 1);
  EXPECT_EQ(lk::DB::GetInt(Mgr::kKeyTotalReward), 1);
  EXPECT_FALSE(race->NeedClaimReward());
  race->SetFinishRace(true);
  ASSERT_TRUE(Reach(State::Finished));
  ASSERT_TRUE(Reach(State::WaitingJoin));
  EXPECT_EQ(race->GetRaceTimes(), 1);
  EXPECT_EQ((*ServerRecord("RaceUserTable", race->User()->Id()))["roomId"], "");
  EXPECT_EQ((*ServerRecord("RacePlayerTable", race->Player()->Id()))["finish"], true);
  EXPECT_TRUE(lk::MapPopManager::IsRegistered(Mgr::kTipWindow));
}

// The run ends (the managers go, the stores stay as they are) after the claim, at two moments:
// before the race's end was started, and while the end's save of the own record hangs. The next
// start ends the race once more instead of resuming it, and nothing is paid or counted twice.
TEST_F(MergeRaceTest, AClaimedRaceIsPaidAndCountedOnceWhenItsEndNeverReachedTheServer) {
  struct Case {
    const char* what;
    bool endStarted;
  };
  for (const Case c : {Case{"killed right after the claim", false}, Case{"killed while the end's save hangs", true}}) {
    SCOPED_TRACE(c.what);
    rewards.paid.clear();
    lk::DB::DeleteAll();
    engine::Prefs::Get().DeleteKey(Mgr::kKeyRaceTimes);
    engine::Prefs::Get().DeleteKey(Mgr::kKeyCountedRoom);
    if (!race)
      StartClient();
    else
      RestartClient();
    ASSERT_TRUE(StepUntil([&] { return race->GetState() == State::WaitingJoin; }));
    race->JoinToRace();
    ASSERT_TRUE(Reach(State::Racing));
    race->AddPlayerScore(50);
    ASSERT_TRUE(Reach(State::Processing));
    const std::string playerId = race->Player()->Id();
    const std::string userId = race->User()->Id();
    const std::string roomId = OwnRoomId();
    ASSERT_TRUE(race->NeedClaimReward());
    race->ClaimReward();
    race->ClaimReward();  // a second tap
    EXPECT_EQ(rewards.paid, (std::vector<std::string>{"101 MergeRace"}));
    if (c.endStarted) {
      // Held long enough that the next start still reads the record without its finish.
      server_.SetFault("POST", ".*RacePlayerTable/objects/" + playerId, lkcloud::Fault{.delayMs = 2500, .times = 1});
      race->SetFinishRace(true);
      ASSERT_TRUE(Reach(State::Finished));
      race->SaveUserData();  // a save while the end's request waits: the count is on disk
    }
    EXPECT_EQ(race->GetRaceTimes(), c.endStarted ? 1 : 0);

    RestartClient();
    // The result window claims whatever is pending once it shows.
    ASSERT_TRUE(
        StepUntil([&] { return race->GetState() == State::WaitingJoin || race->GetState() == State::Processing; }));
    if (race->NeedClaimReward()) race->ClaimReward();
    EXPECT_EQ(race->GetState(), State::WaitingJoin);
    EXPECT_EQ(rewards.paid, (std::vector<std::string>{"101 MergeRace"}));
    EXPECT_EQ(race->GetRaceTimes(), 1);
    EXPECT_EQ(race->GetWinTimes(), 1);
    EXPECT_EQ(lk::DB::GetInt(Mgr::kKeyTotalReward), 1);
    ASSERT_TRUE(StepUntil([&] { return ServerRecord("RacePlayerTable", playerId)->value("finish", false); }));
    EXPECT_EQ((*ServerRecord("RaceUserTable", userId))["roomId"], "");
    Settle(2.6);  // the held request of the first run comes back to nobody
    // The next case races in a room of its own.
    ASSERT_TRUE(
        server_.Seed(lkcloud::Json{{"buckets", {{"RaceRoomTable", {{{"_id", roomId}, {"count", 5}, {"state", 1}}}}}}}));
  }
}

// The race's end reaches the server only once the save holding the claim is on the disk: while
// the writer is held before the save replaces the old one, frames go by and nothing is sent; a
// process killed then finds the race still open and the claim due, never a closed race unpaid.
TEST_F(MergeRaceTest, TheEndIsSentOnlyOnceTheClaimIsOnTheDisk) {
  StartClient();
  Join();
  race->AddPlayerScore(50);
  ASSERT_TRUE(Reach(State::Processing));
  ASSERT_TRUE(SavesSettled());
  const std::string id = race->Player()->Id();
  std::mutex m;
  std::condition_variable cv;
  bool hold = true;
  engine::DurableFile::SetCrashHook([&](const char* step) {
    if (std::string_view(step) != "temp-written") return;
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return !hold; });
  });
  auto release = [&] {
    {
      std::lock_guard lock(m);
      hold = false;
    }
    cv.notify_all();
  };
  race->ClaimReward();
  race->SetFinishRace(true);
  const bool sentEarly = StepUntil([&] { return ServerRecord("RacePlayerTable", id)->value("finish", false); }, 1.0);
  const State early = race->GetState();
  release();
  lk::DB::Flush();
  engine::DurableFile::SetCrashHook({});
  EXPECT_FALSE(sentEarly) << "the end reached the server before the claim's save";
  EXPECT_EQ(early, State::Processing);
  ASSERT_TRUE(Reach(State::WaitingJoin));
  EXPECT_TRUE(ServerRecord("RacePlayerTable", id)->value("finish", false));
  EXPECT_EQ(rewards.paid, (std::vector<std::string>{"101 MergeRace"}));
}

// A claim whose save the disk refuses: the end waits and the save is tried again until it goes
// through, then the end is sent.
TEST_F(MergeRaceTest, AClaimWhoseSaveTheDiskRefusedHoldsTheEndUntilASaveGoesThrough) {
  StartClient();
  Join();
  race->AddPlayerScore(50);
  ASSERT_TRUE(Reach(State::Processing));
  ASSERT_TRUE(SavesSettled());
  const std::string id = race->Player()->Id();
  const std::string room = race->Player()->roomId();
  lk::DB::Flush();
  // The file's place is taken by a folder, as on a device whose storage went bad.
  const std::string save = engine::SaveFile::DefaultPath();
  std::filesystem::remove(save);
  std::filesystem::create_directories(save + "/x");
  race->ClaimReward();
  race->SetFinishRace(true);
  lk::DB::Flush();
  // Two refusals: the first save and its retry five seconds later.
  for (int i = 0; i < 60 * 6; ++i) Step();
  lk::DB::Flush();
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(race->GetState(), State::Processing);
  EXPECT_FALSE(ServerRecord("RacePlayerTable", id)->value("finish", false));
  EXPECT_EQ(CountLogged({"MergeRaceManager", "did not reach the disk"}), 2);
  std::filesystem::remove_all(save);
  ASSERT_TRUE(Reach(State::WaitingJoin));
  EXPECT_TRUE(ServerRecord("RacePlayerTable", id)->value("finish", false));
  EXPECT_EQ(lk::DB::ReadFromRaw<std::string>(engine::DurableFile::Read(save).value_or(""), Mgr::kKeyClaimedRoom,
                                             std::string()),
            room);
}

// A reload whose reply is late: no second reload starts while it waits, and when its reply comes
// after the race was claimed and ended, the race stays ended and nothing is claimable again.
TEST_F(MergeRaceTest, ReloadsNeverOverlapAndALateReplyNeverReopensAnEndedRace) {
  StartClient();
  Join();
  const int queries = CountRequests("POST", "RacePlayerTable/query");
  server_.SetFault("POST", ".*RacePlayerTable/query", lkcloud::Fault{.delayMs = 2500, .times = 1});
  race->m_needRefreshData = true;
  ASSERT_TRUE(StepUntil([&] { return CountRequests("POST", "RacePlayerTable/query") > queries; }));
  race->AddPlayerScore(50);  // the goal: a reload is due at once
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  while (std::chrono::steady_clock::now() < until) Step();
  EXPECT_EQ(CountRequests("POST", "RacePlayerTable/query"), queries + 1) << "a second reload while the first waits";

  ASSERT_TRUE(Reach(State::Processing));
  race->ClaimReward();
  race->SetFinishRace(true);
  ASSERT_TRUE(Reach(State::WaitingJoin));
  const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(2800);
  while (std::chrono::steady_clock::now() < later) Step();
  EXPECT_EQ(race->GetState(), State::WaitingJoin);
  EXPECT_FALSE(race->NeedClaimReward());
  EXPECT_EQ(rewards.paid, (std::vector<std::string>{"101 MergeRace"}));
}

// Room checks that come faster than a fill of robots takes (one second a robot), each deciding
// to fill: the room is filled once, and every robot's record points at its own robot.
TEST_F(MergeRaceTest, RoomChecksDuringAFillFillTheRoomOnce) {
  StartClient();
  Join();
  race->m_config->addRobotScore = 0;  // every check fills
  race->m_config->roomRefreshInterval = 1;
  ASSERT_TRUE(StepUntil([&] { return race->GetRoomState() == Mgr::RoomState::Racing; }, 20));
  for (int i = 0; i < 6 * 60; ++i) Step();  // what the checks under way still do
  ASSERT_EQ(race->Robots().size(), 4u);
  for (const auto& r : race->Robots()) EXPECT_EQ(r.GetPlayer()->robot, &r);
  EXPECT_EQ(race->GetPlayersCount(), 5);
  std::set<std::string> names;
  for (const auto& r : race->Robots()) names.insert(r.name);
  EXPECT_EQ(names.size(), 4u);
}

TEST_F(MergeRaceTest, AMissingRewardSetLetsTheRaceFinish) {
  StartClient();
  Join();
  race->m_config->configs[0].rewards[0].rewards.clear();
  race->m_config->configs[0].rewards[1].rewards.clear();
  race->AddPlayerScore(50);
  ASSERT_TRUE(Reach(State::Processing));
  race->ClaimReward();
  EXPECT_FALSE(race->NeedClaimReward());
  EXPECT_EQ(CountLogged({"MergeRaceManager", "no reward set", "config 0", "rank 1"}), 1);
  race->SetFinishRace(true);
  ASSERT_TRUE(Reach(State::WaitingJoin));
}

TEST_F(MergeRaceTest, AFinishThatFailedToSaveIsWrittenAtTheNextStart) {
  StartClient();
  Join();
  const std::string id = race->Player()->Id();
  race->AddPlayerScore(10);
  ASSERT_TRUE(SavesSettled());
  server_.SetFault("POST", ".*RacePlayerTable/objects/" + id, lkcloud::Fault{.status = 500});
  auto player = race->Player();
  auto h = runner_.Start(player->FinishRace());
  ASSERT_TRUE(PumpUntil([&] { return h.IsDone(); }));
  ASSERT_TRUE(race->CacheData());
  EXPECT_TRUE(race->CacheData()->finish);
  race->SaveUserData();
  EXPECT_TRUE(engine::Prefs::Get().HasKey(Mgr::kKeyCacheData));
  server_.ClearFaults();

  RestartClient();
  ASSERT_TRUE(StepUntil([&] { return ServerRecord("RacePlayerTable", id)->value("finish", false); }));
  ASSERT_TRUE(Reach(State::WaitingJoin));
}

TEST_F(MergeRaceTest, TwoClientsShareARoomAndSeeEachOthersScore) {
  StartClient();
  Join();
  const std::string roomId = OwnRoomId();
  race->AddPlayerScore(6);
  ASSERT_TRUE(SavesSettled());

  SwitchDevice("device-b");
  Join();
  EXPECT_EQ(OwnRoomId(), roomId);
  ASSERT_EQ(race->GetPlayersCount(), 2);
  EXPECT_EQ(race->GetPlayerScore(1), 12);
  race->AddPlayerScore(10);
  ASSERT_TRUE(SavesSettled());

  SwitchDevice(std::string(lk::CloudLoginManager::kAllZeroDeviceId));
  ASSERT_TRUE(Reach(State::Racing));
  ASSERT_EQ(race->GetPlayersCount(), 2);
  EXPECT_EQ(race->GetPlayerScore(0), 12);
  EXPECT_EQ(race->GetPlayerScore(1), 20);
  EXPECT_EQ(race->GetPlayerRank(1), 1);
  EXPECT_EQ((*ServerRecord("RaceRoomTable", roomId))["count"], 2);
}

TEST_F(MergeRaceTest, HeadsOutsideTheRaceSetShowTheFirst) {
  StartClient();
  Join();
  for (const char* head : {"portrait45", "https://example.invalid/a.png", "portrait", "portrait0", ""}) {
    race->Player()->head(head);
    EXPECT_EQ(race->GetPlayerHead(0), "portrait1") << head;
  }
  race->Player()->head("portrait44");
  EXPECT_EQ(race->GetPlayerHead(0), "portrait44");
}

TEST_F(MergeRaceTest, AccountDeletionReportsOnceEverythingAnswered) {
  StartClient();
  int calls = 0;
  bool ok = true;
  race->ClearData([&](bool v) { ++calls, ok = v; });
  EXPECT_EQ(calls, 1);  // nothing loaded yet: nothing to delete
  EXPECT_TRUE(ok);
  EXPECT_EQ(CountRequests("DELETE", "Race"), 0);
  Join();
  // The start-up load's records are the ones deleted.
  RestartClient();
  ASSERT_TRUE(Reach(State::Racing));
  calls = 0;
  ok = false;
  race->ClearData([&](bool v) { ++calls, ok = v; });
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  Settle(0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(server_.ObjectCount("RaceUserTable"), 0u);
  EXPECT_EQ(server_.ObjectCount("RacePlayerTable"), 0u);
  EXPECT_EQ((*ServerRecord("RaceRoomTable", OwnRoomId()))["count"], 0);
}

TEST_F(MergeRaceTest, SettingsBeyondTheTablesAreLimitedAndLogged) {
  lk::MergeRaceSettingData s = *Settings();
  s.roomCapacity = 8;
  s.configs[1].rewards[0].rewards.pop_back();
  s.Check();
  EXPECT_EQ(s.roomCapacity, 5);
  EXPECT_EQ(CountLogged({"roomCapacity 8"}), 1);
  EXPECT_EQ(CountLogged({"config 1 level 0", "fewer than the 3"}), 1);
}

}  // namespace
}  // namespace lk_test
