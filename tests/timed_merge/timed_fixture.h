// Shared fixture of the timed-merge tests: a private data folder and save store, the virtual
// clock, a countdown manager, the shipped item table, a settings record in code and recording
// doubles of the board view, the popups, the panel, the host and the reward pipeline.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_view.h"
#include "board/config/merge_data_manager.h"
#include "board/config/reward_pipeline.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "shell/local_user.h"
#include "tests/common/recording_audio.h"
#include "timed_merge/time_merge_bare_view.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_manager.h"
#include "timed_merge/time_merge_setting_data.h"
#include "timed_merge/timed_merge_seams.h"
#include "ui/game_audio_manager.h"

namespace timedtest {

using lk::Position;
using Flow = lk::TimeMergeLogic::GameFlow;

// A view that records what the rules ask of it; flights wait until the test lands them.
class RecordingView : public lk::TimeMergeBareView {
 public:
  // Both pointers lead to vectors owned by Doubles, which has to outlive the view. Any view the
  // factory makes writes to the same two lists.
  std::vector<std::string>* journal;
  std::vector<Callback>* flights;
  RecordingView(std::vector<std::string>* j, std::vector<Callback>* f) : journal(j), flights(f) {}
  void ShowBlockTips(const std::string& icon, Position p, const std::string& anim, const std::string& sound) override {
    journal->push_back("tip " + icon + " " + p.ToString() + " " + anim + " " + sound);
  }
  void RefreshProduce(Position, Position to, Callback done) override {
    journal->push_back("produce " + to.ToString());
    // The callback is stored and not called, so a test can look at the run while the item is still
    // in the air. Produce and collect flights share one queue, in the order they started.
    flights->push_back(std::move(done));
  }
  void PlayCollect(int32_t index, const lk::MergeTask::TaskItem&, Position at, Callback done, bool) override {
    journal->push_back("collect " + std::to_string(index) + " " + at.ToString());
    flights->push_back(std::move(done));
  }
  void OnClearView() override { journal->push_back("clear view"); }
};

// One object stands behind all the seams, so a single journal keeps the order of calls across
// host, popups, panel and view. Tests compare whole lines, which makes the wording of each entry
// part of their contract.
class Doubles : public lk::ITimeMergeHost,
                public lk::ITimeMergeViewFactory,
                public lk::ITimeMergeStartPopup,
                public lk::ITimeMergeTimeUpPopup,
                public lk::ITimeMergePanel,
                public lk::IGameRewardManager {
 public:
  std::vector<std::string> journal;
  std::vector<std::function<void()>> flights;
  // Tests set these two to choose what IsPopupOpen and HasReward answer; no method of the class
  // changes them.
  bool popupOpen = false, hasReward = false;
  std::function<void()> rewardEnd;
  std::vector<std::string> credits;

  void LockCurrencyPanel(bool locked) override { journal.push_back(locked ? "lock" : "unlock"); }
  bool IsPopupOpen() override { return popupOpen; }
  void ClosePop() override { journal.push_back("close pop"); }
  bool HasReward() override { return hasReward; }
  void ShowRewards(std::function<void()> onEnd) override {
    journal.push_back("show rewards");
    // The end callback is held until the test calls rewardEnd, which stands for the player closing
    // the reward window. A second ShowRewards replaces the one held.
    rewardEnd = std::move(onEnd);
  }
  void LogEvent(std::string_view name) override { journal.push_back("GA " + std::string(name)); }
  void TrackActicityStart(std::string_view type, int32_t id, bool pay) override {
    journal.push_back("T07 " + std::string(type) + " " + std::to_string(id) + (pay ? " pay" : ""));
  }
  // The time t is accepted but left out of the journal line, so a test that compares the line does
  // not depend on it.
  void TrackActicityFinish(std::string_view type, int32_t id, int32_t finish, int32_t score, int32_t cost, int32_t s,
                           int32_t t, bool pay) override {
    journal.push_back("T07_F " + std::string(type) + " id" + std::to_string(id) + " finish" + std::to_string(finish) +
                      " score" + std::to_string(score) + " cost" + std::to_string(cost) + " S" + std::to_string(s) +
                      (pay ? " pay" : ""));
  }
  // A tick is 100 nanoseconds, so ten million make a second and the division drops the rest:
  // 25,000,000 ticks give 2.
  int32_t AnalyticsTime(int64_t ticks) override { return static_cast<int32_t>(ticks / 10000000); }
  std::unique_ptr<lk::MergeView> CreateTimeView() override {
    return std::make_unique<RecordingView>(&journal, &flights);
  }
  void PopStart() override { journal.push_back("PopStart"); }
  // The cast drops any fraction of a second: 30.5 is recorded as 30.
  void PopAddTime(float t) override { journal.push_back("PopAddTime " + std::to_string(static_cast<int>(t))); }
  void PopTimeUp() override { journal.push_back("PopTimeUp"); }
  void PopWin() override { journal.push_back("PopWin"); }
  void OnCollectFlyEnd() override { journal.push_back("panel fly end"); }
  lk::IGameRewardManager& Append(const lk::MergeReward& r, std::string_view source) override {
    // An entry is the reward type's number, an x, the count and the source. It is written at once,
    // so the order of credits is the order of the Append calls.
    credits.push_back(std::to_string(static_cast<int>(r.type)) + "x" + std::to_string(r.count) + " " +
                      std::string(source));
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t) override { return *this; }

  // The whole line has to match; a prefix such as "produce" without its position finds nothing.
  bool Has(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) != journal.end(); }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
  }
  // Lands every waiting flight, including the ones landing them starts.
  void LandAll() {
    while (!flights.empty()) {
      // The callback is moved out and its slot erased before it is called. It may push new
      // flights, and a growing vector would invalidate a reference into it. A callback that starts
      // another flight each time would keep this loop from ending.
      auto f = std::move(flights.front());
      flights.erase(flights.begin());
      if (f) f();
    }
  }
};

// Music goes to a list of its own, while the sounds list is handed to the base recorder, so a
// change of track does not disturb checks on the order of sounds.
struct MusicAudio : testsupport::RecordingAudio {
  std::vector<std::string>* music;
  MusicAudio(std::vector<std::string>* s, std::vector<std::string>* m) : RecordingAudio(s), music(m) {}
  void PlayMusic(const std::string& m) override { music->push_back(m); }
};

// A file that cannot be opened gives an empty string and no error, so callers have to treat empty
// text as missing.
inline std::string ReadSource(const std::string& rel) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/" + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The record the rules are written against; tests change single fields.
inline std::shared_ptr<lk::TimeMergeSettingData> TestRecord() {
  // A new object is made on each call, so a test may change its record without touching another's.
  auto s = std::make_shared<lk::TimeMergeSettingData>();
  s->openLevel = 5;
  // The index is the level and the value its weight. Level 0 is no product, so its weight is 0;
  // the others sum to productItemCount.
  s->productItems = {0, 6, 3, 1};
  s->productItemCount = 10;
  s->duration = 90;
  s->starScore = {3000, 6000, 10000};
  // The loop gives two rewards, 10 and 20 diamonds.
  for (int i = 0; i < 2; ++i) {
    lk::MergeRewards r;
    auto d = std::make_shared<lk::MergeReward>();
    d->type = lk::MergeReward::RewardType::Diamond;
    d->count = 10 * (i + 1);
    r.mergeRewards.push_back(d);
    s->starRewards.push_back(r);
  }
  // Eight entries score levels 1 to 8, level 1 being index 0. A goal of level 9 would have no
  // score and fail the loader's checks.
  s->itemScore = {50, 100, 200, 400, 800, 1600, 3200, 6400};
  s->taskItems = {{{2, 3}}, {{4}}};
  s->feverMergeInterval = 2;
  s->feverMergeDuration = 8;
  s->feverReduceInterval = 3;
  s->onceTimeFeverPoint = 25;
  s->reduceFeverPoint = 20;
  s->reduceInterval = 1;
  s->productTimeCount = {1, 2, 3};
  s->productInterval = 1;
  // In minutes: windows of 360 end at 06:00, 12:00, 18:00 and midnight.
  s->freeNormalInterval = 360;
  s->freeChallengeInterval = 360;
  // This record does not pass through Read, which otherwise decides the flag; left false, the
  // timed merge would stay closed.
  s->usable = true;
  return s;
}

class TimedTest : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's full name keep parallel test processes out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("lk_timed_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The data folder and the preference file are redirected before DB::Init and the countdowns
    // run, so neither starts from real saved data.
    engine::Paths::SetDataDir(dir_.string());
    engine::Prefs::UseFile((dir_ / "prefs.json").string());
    engine::Prefs::Get().DeleteAll();
    auto& clock = engine::Clock::Get();
    clock.Reset();
    // Starting at 13:10 puts the test inside the 12:00 to 18:00 window with 4 h 50 min left, the
    // figure the schedule tests expect.
    clock.UseVirtual(engine::DateTime(2026, 3, 2, 13, 10, 0, 0, engine::DateTimeKind::Utc));
    lk::GameDebug::CloseLog = false;
    // The sink captures this and keeps error lines alone. TearDown has to remove it, or a later
    // log call would write into a destroyed fixture.
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      if (level == engine::LogLevel::Error) errors.emplace_back(t);
    });
    engine::Random::InitState(1234);
    lk::DB::Init();
    lk::MessageCenter::ClearMessage();
    NewCountdowns();
    items = std::make_unique<lk::MergeDataManager>([](std::string_view name) -> std::optional<std::string> {
      const std::string text = ReadSource("content/datas/gamedatas/" + std::string(name) + ".json");
      // ReadSource returns the same empty text for a missing file as for an empty one, so both are
      // reported to the item table as no data.
      if (text.empty()) return std::nullopt;
      return text;
    });
    settings = TestRecord();
    // The member and the static instance share one object, so a field changed through settings
    // takes effect in the rules at once. That link ends when a test assigns another record to
    // Instance.
    lk::TimeMergeSettingData::Instance = settings;
    lk::LocalUser::Current->MergeLevel = 10;
    lk::LocalUser::Current->TimeMergeScore = 0;
    lk::GameAudioManager::Init(std::make_unique<MusicAudio>(&sounds, &music));
    lk::Seam<lk::ITimeMergeHost>::Replace(&d);
    lk::Seam<lk::ITimeMergeViewFactory>::Replace(&d);
    lk::Seam<lk::ITimeMergeStartPopup>::Replace(&d);
    lk::Seam<lk::ITimeMergeTimeUpPopup>::Replace(&d);
    lk::Seam<lk::ITimeMergePanel>::Replace(&d);
    lk::Seam<lk::IGameRewardManager>::Replace(&d);
  }
  void TearDown() override {
    // The run goes first, while the settings, item table, audio and doubles it was opened with
    // still exist.
    lk::TimeMergeLogic::DropInstance();
    // These two are static and survive the run, so they are reset by hand to keep a challenge's
    // cost or win out of the next test.
    lk::TimeMergeLogic::challengeCost = 0;
    lk::TimeMergeLogic::challengeWin = false;
    lk::GameAudioManager::Init(nullptr);
    items.reset();
    lk::TimeMergeSettingData::Instance.reset();
    lk::MessageCenter::ClearMessage();
    cd_.reset();
    lk::DB::Flush();
    lk::DB::File().Clear();
    engine::Prefs::Get().DeleteAll();
    // The store is taken off the folder before the folder is deleted at the end.
    engine::Prefs::UseFile("");
    engine::Log::SetSink({});
    engine::Clock::Get().Reset();
    std::filesystem::remove_all(dir_);
  }

  // A countdown manager as a new process finds it: loaded from the preference store.
  void NewCountdowns() {
    // The old manager is saved and destroyed before the new one is built, because a plain
    // assignment would have both alive for a moment. On the first call from SetUp there is nothing
    // to save.
    if (cd_) cd_->Save();
    cd_.reset();
    cd_ = std::make_unique<lk::CountDownManager>();
    cd_->Load();
  }
  lk::CountDownManager& Cd() { return *cd_; }

  // Opens a run whose start window has closed, at a whole second of real time.
  lk::TimeMergeLogic& Run(bool challenge = false) {
    // Loading can leave Instance null, as it does with an unusable record, and the next line would
    // then dereference null. Call this with a usable record in place.
    lk::TimeMergeLogic::LoadSubMergeGame(challenge, 0);
    lk::TimeMergeLogic::Instance->StartGame();
    return *lk::TimeMergeLogic::Instance;
  }
  // This moves the clock and nothing else. The run does not notice until Tick, so a test of expiry
  // needs both, in this order.
  void Advance(double seconds) { engine::Clock::Get().Advance(seconds); }
  void Tick() { lk::TimeMergeLogic::UpdateInstance(); }
  float Now() const { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }

  // Places items of group 4 by level on the run's board.
  void Put(lk::TimeMergeLogic& run, Position p, int32_t level) { run.AddMergeItem(p, 4, level); }
  int32_t LevelAt(lk::TimeMergeLogic& run, Position p) {
    // An empty cell has no item and reads as -1, which keeps it apart from any real level.
    auto item = run.GetMergeItem(p);
    return item ? item->mergeLevel : -1;
  }

  Doubles d;
  std::vector<std::string> sounds, music, errors;
  std::shared_ptr<lk::TimeMergeSettingData> settings;
  std::unique_ptr<lk::MergeDataManager> items;
  // Declared after d and so destroyed before it, while the doubles that the seams were pointed at
  // still exist. Keep this order.
  lk::SeamScope scope;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<lk::CountDownManager> cd_;
};

}  // namespace timedtest
