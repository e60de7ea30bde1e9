// Shared fixture of the economy tests: a private data folder, empty save and preference stores,
// the virtual clock, a countdown manager, the analytics facades over a recording provider, the
// records in code, and recording doubles of every neighbour the economy reaches through a seam.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_settings.h"
#include "board/config/reward_pipeline.h"
#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "economy/heart_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/message_center.h"
#include "services/kestrova_plugin.h"

namespace econtest {

// Puts the economy code on recorded, in-memory neighbours so a test can drive it frame by frame
// and read back what it did. SetUp points the process-wide singletons and seams at objects the
// fixture holds, and TearDown takes them away again before those objects die. Calls from the
// economy land in the vectors and counters of the doubles, while analytics events pass through the
// facades' queues into one shared list. Tests move time by hand, and the queries for sent events
// first empty those queues. Since the state is global to the process, two fixtures cannot be live
// at once.
struct Sent {
  std::string kind, name;
  nlohmann::ordered_json data;
};

// Writes into a vector it does not own, so the vector must outlive the provider; TearDown resets
// the provider while the fixture's list still exists.
class RecordingAnalytics : public lk::AnalyticsProvider {
 public:
  explicit RecordingAnalytics(std::vector<Sent>* out) : out_(out) {}
  // The views are copied into strings because they need not stay valid after the call.
  void Send(std::string_view kind, std::string_view name, const nlohmann::ordered_json& data) override {
    out_->push_back({std::string(kind), std::string(name), data});
  }

 private:
  std::vector<Sent>* out_;
};

// Remote flags held in a map.
class MapFlags : public lk::CloudFlagInterface {
 public:
  std::map<std::string, std::string, std::less<>> values;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  // A flag that is absent reads as 0 here, the same as passing 0 for the default.
  int32_t GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
  int32_t GetIntFlag(std::string_view key, int32_t d) override {
    auto it = values.find(key);
    // The text must start with a number: "-1" gives -1, while text without digits makes std::stoi
    // throw and the test fail.
    return it == values.end() ? d : std::stoi(it->second);
  }
  std::string GetStringFlag(std::string_view key) override {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  // Drops the values a test has set as well, so they must be set again after a clear.
  void ClearCache() override { values.clear(); }
  void OnComplete(std::function<void()>) override {}
};

// One Append call on the reward manager double; the source text is copied so it can be compared
// later.
struct Credit {
  lk::MergeReward::RewardType type;
  int32_t count;
  std::string source;
};

// Every neighbour in one double.
class Neighbours : public lk::IEconomyProfile,
                   public lk::IModuleSwitch,
                   public lk::IShopPopManager,
                   public lk::IMapPopManager,
                   public lk::IHudManager,
                   public lk::IUIMergeTask,
                   public lk::IMergeEventAnalytics,
                   public lk::IHeartNotification,
                   public lk::IRewardPopup,
                   public lk::IMessageBox,
                   public lk::IGameRewardManager {
 public:
  // Profile.
  int32_t mergeLevel = 10, diamonds = 0, coins = 0, newestRoomOrder = 0;
  bool usedInfiniteHeart = false;
  int saves = 0;
  std::string purchaseSource;
  int32_t MergeLevel() const override { return mergeLevel; }
  int32_t Diamond() const override { return diamonds; }
  int32_t Coin() const override { return coins; }
  // A count above the balance is refused and leaves both the balance and the spend list untouched.
  // With 100 diamonds, a spend of 30 leaves 70 and records "Diamond:30:" followed by the source.
  bool UseDiamond(int32_t count, std::string_view source) override {
    if (count > diamonds) return false;
    diamonds -= count;
    spends.push_back("Diamond:" + std::to_string(count) + ":" + std::string(source));
    return true;
  }
  bool UseCoin(int32_t count, std::string_view source) override {
    if (count > coins) return false;
    coins -= count;
    spends.push_back("Coin:" + std::to_string(count) + ":" + std::string(source));
    return true;
  }
  void SetUsedInfiniteHeart(bool used) override { usedInfiniteHeart = used; }
  // Set to true to make the profile's save report failure. The attempt is still counted in saves,
  // so a test can tell a refused save from one that was not tried.
  bool saveRefused = false;
  bool SaveUserData() override {
    ++saves;
    return !saveRefused;
  }
  int32_t NewestRoomOrderIndex() const override { return newestRoomOrder; }
  void SetPurchaseSource(std::string_view s) override { purchaseSource = std::string(s); }
  std::vector<std::string> spends;

  // Switches: on unless listed off.
  std::map<std::string, bool, std::less<>> switches;
  // A name missing from the map counts as on, so a test lists just the switches it wants off. The
  // map's std::less<> comparator lets find take the string_view without building a string.
  bool IsActive(std::string_view name) override {
    auto it = switches.find(name);
    return it == switches.end() ? true : it->second;
  }

  // Shop popups.
  bool shopPopAnswer = false;
  std::vector<std::pair<bool, bool>> shopPops;
  // Records the arguments and returns the answer chosen by the test; no window logic runs.
  bool PopWindow(bool popSub, bool fromBackKey) override {
    shopPops.emplace_back(popSub, fromBackKey);
    return shopPopAnswer;
  }

  // Map popups.
  std::vector<std::string> mapPops;
  int checks = 0;
  std::vector<std::function<void()>> mapPopActions;
  // The condition callback is left unnamed and dropped, so it is not evaluated here. The pop
  // action is kept but not run: a test calls it from mapPopActions, where it has the same index as
  // its text in mapPops.
  void AddPop(std::string_view entry, Priority p, int32_t order, Place place, std::function<bool()>,
              std::function<void()> pop) override {
    mapPopActions.push_back(std::move(pop));
    // The enums are written as their numeric values, giving "entry/priority/order/place";
    // reordering either enum changes the expected texts.
    mapPops.push_back(std::string(entry) + "/" + std::to_string(static_cast<int>(p)) + "/" + std::to_string(order) +
                      "/" + std::to_string(static_cast<int>(place)));
  }
  void CheckPop() override { ++checks; }

  // Activities: off unless listed on.
  std::map<std::string, bool, std::less<>> activities;
  std::string activityTime = "1d 2h";
  // The default is the reverse of the module switches: an activity missing from the map is off.
  bool IsActiveActivity(std::string_view id) const {
    auto it = activities.find(id);
    return it != activities.end() && it->second;
  }
  std::string GetCountDownStr(std::string_view) { return activityTime; }

  // HUD.
  bool hudShown = false;
  int hudRefreshes = 0;
  std::function<void()> onHudRefresh;
  bool IsShow() const override { return hudShown; }
  void RefreshData() override {
    ++hudRefreshes;
    // The hook runs after the counter has gone up, so it sees the current refresh already counted.
    if (onHudRefresh) onHudRefresh();
  }

  // Task strip.
  int boosterRefreshes = 0, taskRefreshes = 0;
  bool mainBoardPlaying = false;
  void RefreshEnergyBooster() override { ++boosterRefreshes; }
  engine::Vector3 GetBoosterButtonPos() override { return {1, 2, 0}; }
  bool IsMainBoardPlaying() const override { return mainBoardPlaying; }
  void RefreshTaskItems() override { ++taskRefreshes; }

  // Event analytics.
  std::vector<std::string> resourceChanges, bpProgress;
  // Joins the arguments in the order type, change, count, reason, balance after. Spending 3 of 100
  // hearts in "MainGame" gives "Heart:Use:3:MainGame:97".
  void Track_resource_change(std::string_view type, std::string_view change, int32_t count, std::string_view reason,
                             int32_t after) override {
    resourceChanges.push_back(std::string(type) + ":" + std::string(change) + ":" + std::to_string(count) + ":" +
                              std::string(reason) + ":" + std::to_string(after));
  }
  void Track_bp_progress(std::string_view kind, int32_t level) override {
    bpProgress.push_back(std::string(kind) + ":" + std::to_string(level));
  }

  // Notification.
  std::vector<int32_t> heartMinutes;
  void SetHeartMaxMinutes(int32_t m) override { heartMinutes.push_back(m); }

  // Rewards.
  std::vector<Credit> credits;
  std::vector<std::string> popups;
  // Returns itself so that chained calls stay on the double. Credits are only recorded; no balance
  // in the profile part changes.
  lk::IGameRewardManager& Append(const lk::MergeReward& r, std::string_view sources) override {
    credits.push_back({r.type, r.count, std::string(sources)});
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t) override { return *this; }
  void ShowRewardPopup(const lk::MergeRewardList& rewards, std::string_view source) override {
    popups.push_back(std::string(source) + ":" + std::to_string(rewards.size()));
  }

  // Message boxes: "title|text".
  std::vector<std::string> messages;
  void ShowMessage(std::string_view title, std::string_view tips) override {
    messages.push_back(std::string(title) + "|" + std::string(tips));
  }

  // One object stands behind almost all the seams, each call converting this to a different base.
  // The seams receive plain addresses, so Uninstall has to run before the object goes away, and a
  // seam added here needs its counterpart there.
  void Install() {
    lk::Seam<lk::IMessageBox>::Replace(this);
    lk::Seam<lk::IEconomyProfile>::Replace(this);
    lk::Seam<lk::IModuleSwitch>::Replace(this);
    lk::Seam<lk::IShopPopManager>::Replace(this);
    lk::Seam<lk::IMapPopManager>::Replace(this);
    // The forwarder goes in instead of this, since a single IsActive override could not give
    // activities and switches their opposite defaults.
    lk::Seam<lk::IActivityManager>::Replace(&activity_);
    lk::Seam<lk::IHudManager>::Replace(this);
    lk::Seam<lk::IUIMergeTask>::Replace(this);
    lk::Seam<lk::IMergeEventAnalytics>::Replace(this);
    lk::Seam<lk::IHeartNotification>::Replace(this);
    lk::Seam<lk::IRewardPopup>::Replace(this);
    lk::Seam<lk::IGameRewardManager>::Replace(this);
  }
  // Static because it clears the seams whichever instance had been installed.
  static void Uninstall() {
    lk::Seam<lk::IMessageBox>::Replace(nullptr);
    lk::Seam<lk::IEconomyProfile>::Replace(nullptr);
    lk::Seam<lk::IModuleSwitch>::Replace(nullptr);
    lk::Seam<lk::IShopPopManager>::Replace(nullptr);
    lk::Seam<lk::IMapPopManager>::Replace(nullptr);
    lk::Seam<lk::IActivityManager>::Replace(nullptr);
    lk::Seam<lk::IHudManager>::Replace(nullptr);
    lk::Seam<lk::IUIMergeTask>::Replace(nullptr);
    lk::Seam<lk::IMergeEventAnalytics>::Replace(nullptr);
    lk::Seam<lk::IHeartNotification>::Replace(nullptr);
    lk::Seam<lk::IRewardPopup>::Replace(nullptr);
    lk::Seam<lk::IGameRewardManager>::Replace(nullptr);
  }

 private:
  // IActivityManager and IModuleSwitch both have IsActive(string_view): the activity side is a
  // small forwarder.
  class Activity : public lk::IActivityManager {
   public:
    explicit Activity(Neighbours* n) : n_(n) {}
    bool IsActive(std::string_view id) override { return n_->IsActiveActivity(id); }
    std::string GetCountDownStr(std::string_view id) override { return n_->GetCountDownStr(id); }

   private:
    Neighbours* n_;
  };
  // Holds the address of its enclosing object. A copied Neighbours would carry a forwarder that
  // still asks the original, so the double should stay in place.
  Activity activity_{this};
};

class EconomyTest : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name together keep tests that run in parallel processes out of
    // each other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("lk_economy_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // A run that was killed before TearDown may have left files under the same name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Paths::SetDataDir(dir_.string());
    engine::Prefs::UseFile((dir_ / "prefs.json").string());
    engine::Prefs::Get().DeleteAll();
    auto& clock = engine::Clock::Get();
    clock.Reset();
    clock.UseVirtual(engine::DateTime(2026, 3, 2, 10, 0, 0, 0, engine::DateTimeKind::Utc));
    clock.Advance(1.0);
    // Anything that is not an Error goes to infos, warnings included. The sink captures this,
    // which is why TearDown replaces it before the fixture is destroyed.
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      (level == engine::LogLevel::Error ? errors : infos).emplace_back(t);
    });
    lk::DB::Init();
    lk::KestrovaPlugin::Reset();
    lk::MessageCenter::ClearMessage();
    auto flags = std::make_unique<MapFlags>();
    // The plain pointer is taken before ownership moves to CloudFlag, so tests can still edit the
    // values. It dangles once TearDown resets the instance.
    flags_ = flags.get();
    lk::CloudFlag::m_instance = std::move(flags);
    // Makes the virtual date the last login day; 2 March 2026 is day 61 of the year (31 + 28 + 2).
    lk::App::LastLoginDay = clock.Now().DayOfYear();
    lk::AnalyticsProvider::Current = std::make_unique<RecordingAnalytics>(&sent);
    lk::KestrovaPlugin::GA = std::make_unique<lk::GA>();
    lk::KestrovaPlugin::AppAnalytics = std::make_unique<lk::AppAnalytics>();
    lk::KestrovaPlugin::TAAnalytics = std::make_unique<lk::TAAnalytics>();
    NewCountdowns();
    n.Install();

    auto heart = std::make_shared<lk::HeartConfig>();
    heart->maxHeart = 100;
    // The tests' timings derive from this: 3 missing hearts take 3 * 120 = 360 s, and an empty
    // store needs 12000 s, or 200 minutes, to reach 100.
    heart->recoverSeconds = 120;
    heart->freeUserBoard = {20, 30, 10, 5};
    heart->paidUserBoard = {40, 80, 15, 8};
    heart->bpExtraMax = 20;
    lk::HeartConfig::Instance = heart;
    auto base = std::make_shared<lk::MergeBaseSettingData>();
    base->infiniteEnergyDuration = 900;
    base->OpenDailyRewardLevel = 5;
    lk::MergeBaseSettingData::Instance = base;
    // Hearts are reset but not loaded, so a test chooses the stored values first and then calls
    // LoadHeart itself.
    lk::HeartManager::Reset();
  }

  void TearDown() override {
    lk::HeartManager::Reset();
    Neighbours::Uninstall();
    lk::MessageCenter::ClearMessage();
    lk::KestrovaPlugin::Reset();
    lk::AnalyticsProvider::Current.reset();
    cd_.reset();
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    lk::HeartConfig::Instance.reset();
    lk::MergeBaseSettingData::Instance.reset();
    lk::App::LastLoginDay = 0;
    lk::DB::Flush();  // nothing the writer still holds lands after the folder is gone
    lk::DB::File().Clear();
    engine::Prefs::Get().DeleteAll();
    engine::Prefs::UseFile("");
    engine::Log::SetSink({});
    engine::Clock::Get().Reset();
    std::filesystem::remove_all(dir_);
  }

  // A countdown manager as a new process finds it: loaded from the preference store.
  void NewCountdowns() {
    // The old manager saves before it is destroyed, so running countdowns carry over to the new
    // one. On the first call from SetUp there is none, and only the load happens.
    if (cd_) cd_->Save();
    cd_.reset();
    cd_ = std::make_unique<lk::CountDownManager>();
    cd_->Load();
  }
  lk::CountDownManager& Cd() { return *cd_; }
  bool HasCd(const char* key) { return cd_->HasCountDown(key, lk::CountDownManager::CountDownType::Local); }
  double CdLeft(const char* key) {
    return cd_->GetCountDownTimeSpan(key, lk::CountDownManager::CountDownType::Local).TotalSeconds();
  }

  // One frame in the game's order: countdowns, then the hearts.
  void Frame(double dt = 0.1) {
    // The clock moves first so that both updates below see the new time.
    engine::Clock::Get().Advance(dt);
    cd_->Update();
    lk::HeartManager::Update();
  }
  void Run(double seconds, double dt = 0.5) {
    // Runs whole frames until the time is covered, so it can overshoot by less than one dt: Run(2)
    // is four frames of 0.5 s, but Run(0.7) is two frames and advances 1 s.
    for (double t = 0; t < seconds; t += dt) Frame(dt);
  }

  // Every queued design and app event sent (time goes on for the queues, the date is kept).
  std::vector<Sent>& Drain() {
    auto& clock = engine::Clock::Get();
    const engine::DateTime utc = clock.UtcNow();
    // The cap ends the loop if a queue never empties; events still queued after 400 one-second
    // steps are then missing from the result.
    for (int i = 0; i < 400; ++i) {
      const bool ga = lk::KestrovaPlugin::GA && lk::KestrovaPlugin::GA->QueueCount() > 0;
      const bool app = lk::KestrovaPlugin::AppAnalytics && lk::KestrovaPlugin::AppAnalytics->QueueCount() > 0;
      if (!ga && !app) break;
      clock.Advance(1.0);
      if (lk::KestrovaPlugin::GA) lk::KestrovaPlugin::GA->Update();
      if (lk::KestrovaPlugin::AppAnalytics) lk::KestrovaPlugin::AppAnalytics->Update();
    }
    // Puts the date back to where the test had it, so reading analytics does not use up time on
    // date-based countdowns.
    clock.SetUtcNow(utc);
    return sent;
  }
  // Counts exact name matches since the start of the test, whatever their kind, because nothing
  // here clears the list.
  int CountSent(std::string_view name) {
    Drain();
    int c = 0;
    for (const auto& s : sent)
      if (s.name == name) ++c;
    return c;
  }
  // Returns the first match, or null. The pointer leads into the sent vector, so a later event,
  // including one delivered by another Drain, may invalidate it.
  const Sent* FindSent(std::string_view name) {
    Drain();
    for (const auto& s : sent)
      if (s.name == name) return &s;
    return nullptr;
  }
  // Matches part of a message among the errors gathered so far; clear errors first to check a
  // single step.
  bool HasError(std::string_view part) const {
    for (const auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  // Messages of a name from now on.
  int* Listen(std::string_view name) {
    // Each counter has its own heap allocation, so the returned pointer stays valid when counters_
    // grows. The listener holds only the raw pointer, and TearDown clears the listeners before
    // counters_ is destroyed.
    auto counter = std::make_shared<int>(0);
    counters_.push_back(counter);
    lk::MessageCenter::AddListener(name,
                                   lk::MessageCenter::MessageNoParam(counter.get(), [c = counter.get()] { ++*c; }));
    return counter.get();
  }

  std::filesystem::path dir_;
  Neighbours n;
  MapFlags* flags_ = nullptr;
  std::vector<Sent> sent;
  std::vector<std::string> errors, infos;

 private:
  std::unique_ptr<lk::CountDownManager> cd_;
  std::vector<std::shared_ptr<int>> counters_;
};

}  // namespace econtest
