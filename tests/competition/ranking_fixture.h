// The seasonal ranking over a logged-in account on the local cloud server: small settings of the
// test's own, a game clock the test moves, the map's popup queue fresh, and the manager's windows
// replaced by recorders.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "competition/ranking_manager.h"
#include "competition/ranking_seams.h"
#include "framework/db.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "hud/map_pop_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "tests/account/account_fixture.h"
#include "tests/common/recording_audio.h"

namespace lk_test {

// Turns each analytics call into one line of text, so a test can compare both content and order. A
// finish with 20 points at place 2 reads "finish 20270101 20 2": tag, points, rank.
struct RecordedAnalytics : lk::IRankingAnalytics {
  std::vector<std::string> events;
  void TrackStart(const std::string& tag) override { events.push_back("start " + tag); }
  void TrackProgress(const std::string& tag, int32_t index) override {
    events.push_back("progress " + tag + " " + std::to_string(index));
  }
  void TrackFinish(const std::string& tag, int32_t exp, int32_t rank) override {
    events.push_back("finish " + tag + " " + std::to_string(exp) + " " + std::to_string(rank));
  }
};

// Tests seed rows and settings, make the manager through LoggedIn or MakeRanking, then drive it
// with Tick and UntilIdle. What the manager does through its views, messages and analytics lands
// in the counters and vectors below.
class RankingFixture : public AccountFixture {
 protected:
  using RM = lk::RankingManager;

  void SetUp() override {
    AccountFixture::SetUp();
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->Ranking.cloudKey = "Ranking";
    lk::ModuleSwitch::Instance->Ranking.state = true;
    savedLevel_ = lk::LocalUser::Current->MergeLevel;
    savedName_ = lk::LocalUser::Current->NickName;
    savedHead_ = lk::LocalUser::Current->HeadUrl;
    lk::LocalUser::Current->MergeLevel = 10;
    lk::LocalUser::Current->NickName = "Tester";
    lk::LocalUser::Current->HeadUrl = "portrait3";
    // The fifth of January lies inside S1, which runs from the first to the fifteenth; the day
    // number 5 is also what the daily popup stores.
    now_ = engine::DateTime(2027, 1, 5, 10, 0, 0, 0, engine::DateTimeKind::Utc);
    // The lambdas read now_ on each call, so assigning now_ moves the game's clock at once. They
    // hold this, which is why TearDown replaces the source before the fixture goes.
    lk::GlobalVars::SetClockSource({[this] { return now_; }, [this] { return now_; }, [] { return 0.0; }});
    lk::MapPopManager::Reset();
    lk::GameAudioManager::Init(std::make_unique<testsupport::RecordingAudio>(&sounds_));
    analytics_ = std::make_unique<lk::Seam<lk::IRankingAnalytics>::Override>(&recorded_);
    // Kept as members because RemoveListener is given the same objects in TearDown.
    changes_ = lk::MessageCenter::MessageNoParam(this, [this] { ++changeMessages_; });
    connected_ = lk::MessageCenter::MessageNoParam(this, [this] { ++connectedMessages_; });
    lk::MessageCenter::AddListener("ON_RANKING_CHANGE", changes_);
    lk::MessageCenter::AddListener("ON_RANKING_CONNECTED", connected_);
    Settings();
  }
  void TearDown() override {
    // The manager is destroyed first, while the clock, settings, listeners and seam it was running
    // with are still in place.
    ranking_.reset();
    lk::MessageCenter::RemoveListener("ON_RANKING_CHANGE", changes_);
    lk::MessageCenter::RemoveListener("ON_RANKING_CONNECTED", connected_);
    analytics_.reset();
    lk::GameAudioManager::Init(nullptr);
    lk::MapPopManager::Reset();
    lk::GlobalVars::SetClockSource({});
    lk::LocalUser::Current->MergeLevel = savedLevel_;
    lk::LocalUser::Current->NickName = savedName_;
    lk::LocalUser::Current->HeadUrl = savedHead_;
    lk::ModuleSwitch::Instance.reset();
    lk::RankingSettingData::Instance.reset();
    lk::RankingServerSettingData::Instance.reset();
    // Both keys outlive the manager; a leftover season record or popup day would carry over into
    // the next test.
    lk::DB::DeleteKey("RankingUserData");
    lk::DB::DeleteKey("PopUIRanking_Date");
    AccountFixture::TearDown();
  }

  // Two seasons: S1 from 2027-01-01 and S2 from 2027-01-15, fourteen days each.
  void Settings() {
    auto s = std::make_shared<lk::RankingSettingData>();
    s->openLevel = 8;
    s->openThresholdHours = 24;
    s->userCount = 100;
    // Seconds between automatic loads; tests step the clock by 61 to get past it, since exactly 60
    // is not enough.
    s->refreshInterval = 60;
    // Three progress rewards, matching the three thresholds in each season's expList below.
    for (int count : {100, 200, 300}) {
      lk::MergeRewards r;
      auto coin = std::make_shared<lk::MergeReward>();
      coin->type = lk::MergeReward::RewardType::Coin;
      coin->count = count;
      r.mergeRewards.push_back(coin);
      s->rewardData.progressRewardData.push_back(r);
    }
    for (auto [last, icon] : {std::pair{1, "box1"}, {3, "box2"}, {10, "box3"}}) {
      lk::RankingSettingData::RankingReward b;
      b.lowestRankingCount = last;
      b.rewardIcon = icon;
      auto gem = std::make_shared<lk::MergeReward>();
      gem->type = lk::MergeReward::RewardType::Diamond;
      gem->count = 10;
      b.rewardDatas.mergeRewards.push_back(gem);
      s->rewardData.RankRewardData.push_back(b);
    }
    for (const char* id : {"S1", "S2"}) {
      lk::RankingSettingData::SeasonData season;
      season.Identifier = id;
      season.canEnterRankScore = 10;
      season.maxScore = 10000;
      season.expList = {100, 300, 600};
      s->seasonDatas.push_back(season);
    }
    lk::RankingSettingData::Instance = s;
    auto server = std::make_shared<lk::RankingServerSettingData>();
    server->IsOpen = false;
    // S2 starts the day S1's fourteen days run out, so closing S1 on the fifteenth can lead
    // straight into S2.
    server->openDataConfigs = {{"S1", "2027.1.1", 14, 1.5f}, {"S2", "2027.1.15", 14, 1.0f}};
    lk::RankingServerSettingData::Instance = server;
  }
  lk::RankingSettingData& Setting() { return *lk::RankingSettingData::Instance; }
  lk::RankingServerSettingData& Server() { return *lk::RankingServerSettingData::Instance; }

  // The manager as the start managers make it, with recorders for its windows.
  RM& MakeRanking() {
    // Assigning alone would construct the new manager while the old one still lives; the reset
    // keeps the two from overlapping.
    ranking_.reset();
    ranking_ = std::make_unique<RM>();
    ranking_->views.PopRanking = [this] { ++rankingPops_; };
    ranking_->views.IsRankingShown = [this] { return windowShown_; };
    ranking_->views.PopHelp = [this](const std::string& a, const std::string& b, bool sub) {
      help_.push_back(a + " " + b + (sub ? " sub" : ""));
    };
    ranking_->views.ShowTips = [this](const std::string& t, float s) { tips_.push_back(t + "@" + std::to_string(s)); };
    ranking_->views.RefreshHud = [this] { ++hudRefreshes_; };
    return *ranking_;
  }
  // Logged in, with the manager made; the login's success activates the season.
  RM& LoggedIn() {
    MakeRanking();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(StartAndLogin());
    ranking_->DetectActive();
    return *ranking_;
  }
  // The tick a second later (the clock the tick reads moves with the frames).
  void Tick() {
    // The frames do not touch now_: a test that needs the load interval or the season's end to
    // pass moves now_ itself before calling this.
    for (int i = 0; i < 61; ++i) Frame();
    ranking_->OnUpdate();
  }
  // Also true when nothing was being requested, so it shows that requests ended, not that one was
  // made.
  bool UntilIdle(double seconds = 10) {
    return PumpUntil([&] { return !ranking_->IsRequesting(); }, seconds);
  }
  // A row of another player in this season's leaderboard.
  static lkcloud::Json Row(const std::string& tag, const std::string& user, int score) {
    return {{"rankingTag", tag}, {"userId", user}, {"userName", user}, {"userHead", "portrait2"}, {"userScore", score}};
  }
  void SeedRows(lkcloud::Json rows) {
    lkcloud::Json seed;
    seed["buckets"]["RankingDataTable"] = std::move(rows);
    // A fatal failure here returns only from SeedRows; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(server_.Seed(seed));
  }
  // The bodies of the requests to the leaderboard bucket, as sent.
  std::vector<std::string> LeaderboardBodies(const std::string& method) const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests())
      if (r.method == method && r.path.find("/buckets/RankingDataTable/") != std::string::npos) out.push_back(r.body);
    return out;
  }

  engine::DateTime now_;
  std::unique_ptr<RM> ranking_;
  RecordedAnalytics recorded_;
  // Declared after recorded_, which it points to, so it would be destroyed first even without the
  // reset in TearDown.
  std::unique_ptr<lk::Seam<lk::IRankingAnalytics>::Override> analytics_;
  std::vector<std::string> sounds_, help_, tips_;
  int rankingPops_ = 0, hudRefreshes_ = 0, changeMessages_ = 0, connectedMessages_ = 0;
  bool windowShown_ = false;
  lk::MessageCenter::MessageNoParam changes_, connected_;
  int savedLevel_ = 0;
  std::string savedName_, savedHead_;
};

}  // namespace lk_test
