// The hub's start and tick, and the analytics facades' event log.
#include <algorithm>
#include <cstdio>

#include "services_fixture.h"

namespace {

using lk::KestrovaPlugin;
using lk_test::ServicesTest;

// Seconds of the day of a line's UTC time ("2026-03-01T12:00:01.000Z").
double TimeOf(const nlohmann::json& line) {
  int h = 0, m = 0;
  double s = 0;
  // Skips the 11 characters of the date and the T, as in "2026-03-01T". The trailing Z is left
  // unread.
  std::sscanf(line["time"].get<std::string>().c_str() + 11, "%d:%d:%lf", &h, &m, &s);
  // 12:00:01.000 gives 43201. The date is lost, so differences are right only between times of the
  // same day.
  return h * 3600 + m * 60 + s;
}

// Records what reaches the analytics provider, in order, beside a shared trail.
class RecordingAnalytics : public lk::AnalyticsProvider {
 public:
  // The trail is borrowed and must outlive the provider, which the hub keeps.
  explicit RecordingAnalytics(std::vector<std::string>* trail) : trail_(trail) {}
  void Send(std::string_view kind, std::string_view name, const nlohmann::ordered_json&) override {
    // Parameters are left out, so an entry reads like "design:Rec:GA": the kind, then the name
    // with its own colons.
    trail_->push_back(std::string(kind) + ":" + std::string(name));
  }

 private:
  std::vector<std::string>* trail_;
};

using HubTest = ServicesTest;

TEST_F(HubTest, PrepareLoadsRecordsAndWritesTheLaunchFactsOnce) {
  // Set before Prepare, which copies both values into the plugin's own store.
  lk::App::RegisterTime = engine::Clock::Get().Now().AddDays(-3);
  lk::App::ABUser = 1;
  Prepare();
  auto& prefs = engine::Prefs::Get();
  ASSERT_TRUE(lk::KestrovaPluginSetting::Instance);
  EXPECT_EQ(lk::KestrovaPluginSetting::Instance->GetPackageName(), "com.kestrova.larkespire");
  EXPECT_FALSE(lk::KestrovaPluginSetting::Instance->GetPrivacyPolicyUrl().empty());
  ASSERT_TRUE(lk::AdsPlaySetting::Instance && lk::PurchaseSetting::Instance && lk::CurrencyPriceSetting::Instance);
  for (const char* point : {"OpenGift", "SkipCD", "OpenBubble", "UnlockBag", "DailyReward", "DailyRewardPack",
                            "HatLottery", "GetHotAirBloon", "DailySign", "JewelMinerSkipCD", "MasterBuilderSkipCD",
                            "TimeMerge", "TimeMergeChallenge", "VideoTest", "InsertTest", "GetMoreHeart"})
    EXPECT_TRUE(lk::AdsPlaySetting::Instance->GetUnit(point)) << point;
  EXPECT_FALSE(lk::PurchaseSetting::Instance->products.empty());

  // The plugin's copies start from the application's values.
  EXPECT_EQ(prefs.GetString("RegDay"), std::to_string(lk::App::RegisterTime.Ticks()));
  EXPECT_EQ(prefs.GetInt("ABUser", -1), 1);
  // The lifetime is worked out from minutes: 3 * 1440 = 4320 for the three days since
  // registration.
  EXPECT_EQ(KestrovaPlugin::LT, lk::App::GetLT(3 * 1440));
  ASSERT_NE(lk::CountDownManager::Instance, nullptr);
  EXPECT_FALSE(lk::CountDownManager::Instance->NeedInit());
  EXPECT_NE(dynamic_cast<lk::RemoteConfigFlag*>(lk::CloudFlag::m_instance.get()), nullptr);
  // The services have unrelated types; casting to void* lets one loop check them all.
  for (auto* p : {static_cast<void*>(KestrovaPlugin::GA.get()), static_cast<void*>(KestrovaPlugin::AppAnalytics.get()),
                  static_cast<void*>(KestrovaPlugin::AF.get()), static_cast<void*>(KestrovaPlugin::TAAnalytics.get()),
                  static_cast<void*>(KestrovaPlugin::Ads.get()), static_cast<void*>(KestrovaPlugin::purchase.get()),
                  static_cast<void*>(KestrovaPlugin::IpDetector.get())})
    EXPECT_NE(p, nullptr);

  // A second start keeps the stored values and the one countdown manager.
  lk::App::ABUser = 0;
  lk::App::RegisterTime = engine::Clock::Get().Now();
  auto* countdowns = lk::CountDownManager::Instance;
  EXPECT_NO_THROW(Prepare());
  EXPECT_EQ(lk::CountDownManager::Instance, countdowns);
  EXPECT_EQ(prefs.GetInt("ABUser", -1), 1);
  EXPECT_EQ(KestrovaPlugin::ABUser, 1);
  // Exact ticks can be compared because the engine clock stands still between the two readings.
  EXPECT_EQ(KestrovaPlugin::RegisterTime.Ticks(), engine::Clock::Get().Now().AddDays(-3).Ticks());
}

TEST_F(HubTest, UpgradeInstallForgetsTheFlagsOfThePreviousBuild) {
  engine::Prefs::Get().SetInt("FirebaseFlagOld", 5);
  // The flag counts as held from the server, so an upgrade has to forget it: the caller's default
  // of -1 comes back and not the stored 5.
  engine::Prefs::Get().SetString(lk::RemoteConfigFlag::kHeldKeysKey, R"(["Old"])");
  lk::App::installState = lk::App::InstallState::Upgrade;
  Prepare();
  EXPECT_EQ(lk::CloudFlag::GetInt("Old", -1), -1);
}

TEST_F(HubTest, UpdateTicksTheServicesInOrder) {
  std::vector<std::string> trail;
  // Set before Prepare, so that the hub builds its analytics on the recording provider.
  KestrovaPlugin::MakeAnalyticsProvider = [&] { return std::make_unique<RecordingAnalytics>(&trail); };
  std::ofstream(dir_ / "remote_flags.json") << R"({"A":"1"})";
  Prepare();
  // Drops whatever the start itself sent, so the trail holds the single tick below.
  trail.clear();
  // From here on each service gets one thing to finish, all before the same Update, so the order
  // of the trail is the order in which Update serves them.
  lk::CountDownManager::Instance->StartCountDown("Rec", 1);
  lk::CountDownManager::Instance->OnComplete("Rec", lk::CountDownManager::CountDownType::Local,
                                             [&] { trail.push_back("countdown"); });
  lk::CloudFlag::OnComplete([&] { trail.push_back("flags"); });
  KestrovaPlugin::GA->LogEvent("Rec:GA");
  KestrovaPlugin::AppAnalytics->LogEvent("Rec:App", {});
  KestrovaPlugin::AF->LogEvent("RecAF");
  KestrovaPlugin::IpDetector->GetUserIpInformation([&](int32_t) { trail.push_back("ip"); });
  KestrovaPlugin::purchase->BuyProduct(
      lk::PurchaseManager::MakeOrder(lk::PurchaseSetting::Instance->products[0].productId),
      [&](lk::PurchaseManager::PurchaseOrder&) { trail.push_back("purchase"); });
  ASSERT_TRUE(KestrovaPlugin::Ads->ShowAds([&] { trail.push_back("ads"); }, {"VideoTest"}));
  // Six seconds make everything due at once: the countdown of 1 second and the app event, which is
  // held for 5.
  engine::Clock::Get().Advance(6);
  KestrovaPlugin::Update();
  std::vector<std::string> expected{"countdown",         "flags", "design:Rec:GA", "app:Rec_App",
                                    "attribution:RecAF", "ip",    "purchase",      "ads"};
  EXPECT_EQ(trail, expected);
}

TEST_F(HubTest, FacadesSendAtTheirOwnPace) {
  // The half minute keeps the result steady: the 7 seconds or so that the test runs stay below 91
  // minutes, and the fraction is cut to 90.
  lk::App::RegisterTime = engine::Clock::Get().Now().AddMinutes(-90.5);
  Prepare();
  for (int i = 0; i < 3; ++i) KestrovaPlugin::GA->LogEvent("Notification:OpenFromHeart");
  KestrovaPlugin::AppAnalytics->LogEvent("Notification:OpenFromHeart", {});
  for (int i = 0; i < 3; ++i) KestrovaPlugin::AF->LogEvent("af_open");
  // Written in the form of the log's times, so TimeOf can compare the two.
  const double start =
      TimeOf(nlohmann::json{{"time", engine::Clock::Get().UtcNow().ToString("yyyy-MM-dd'T'HH:mm:ss.fff'Z'")}});
  // 314 frames of 1/64 second make about 4.91 seconds, just short of 5. A frame of 1/64 is exact
  // in binary, so adding it up does not drift.
  for (int i = 0; i < 64 * 4.9; ++i) Frame(1.0 / 64);
  EXPECT_TRUE(LinesOfKind("app").empty()) << "before 5 s";
  // Another 2 seconds carry the clock past the app event's 5 seconds and leave room for all three
  // design events.
  for (int i = 0; i < 64 * 2; ++i) Frame(1.0 / 64);

  auto design = LinesOfKind("design");
  ASSERT_EQ(design.size(), 3u);
  EXPECT_EQ(design[0]["name"], "Notification:OpenFromHeart");
  EXPECT_FALSE(design[0].contains("value"));
  // Sending happens only in a frame, so an event can be up to one frame, 0.016 seconds, late; 0.02
  // allows for that.
  EXPECT_NEAR(TimeOf(design[1]) - TimeOf(design[0]), 1.0, 0.02);
  EXPECT_NEAR(TimeOf(design[2]) - TimeOf(design[1]), 1.0, 0.02);

  auto app = LinesOfKind("app");
  ASSERT_EQ(app.size(), 1u);
  EXPECT_EQ(app[0]["name"], "Notification_OpenFromHeart");
  EXPECT_EQ(app[0]["params"]["ab_group"], 1);
  EXPECT_EQ(app[0]["params"]["reg_minutes"], 90);
  EXPECT_NEAR(TimeOf(app[0]) - start, 5.0, 0.05);

  auto af = LinesOfKind("attribution");
  ASSERT_EQ(af.size(), 3u);
  // 0.3 seconds is 19.2 frames, so the event leaves with the 20th, after 0.3125 seconds, which
  // 0.03 covers.
  EXPECT_NEAR(TimeOf(af[1]) - TimeOf(af[0]), 0.3, 0.03);
  EXPECT_NEAR(TimeOf(af[2]) - TimeOf(af[1]), 0.3, 0.03);
}

TEST_F(HubTest, AppEventParameterLimits) {
  Prepare();
  struct Case {
    const char* name;
    size_t count;
    bool logged;
  } cases[] = {{"login", 8, true},
               {"login", 9, false},
               {"level_up", 9, true},
               {"level_end", 10, false},
               {"level_start", 9, true}};
  for (const auto& c : cases) {
    // Cleared for each row so that an error line can only come from this row's event.
    errors_.clear();
    std::vector<lk::AppAnalytics::EventParameter> params;
    for (size_t i = 0; i < c.count; ++i)
      params.emplace_back(std::string("p").append(std::to_string(i)), static_cast<int64_t>(i));
    // No frame runs in this loop, so earlier events are still queued and only the growth counts.
    const size_t before = KestrovaPlugin::AppAnalytics->QueueCount();
    KestrovaPlugin::AppAnalytics->LogEvent(c.name, params);
    // An event with too many parameters is refused whole, with an error, and not shortened. The
    // limit depends on the name: "login" fails with 9 while "level_up" and "level_start" pass.
    EXPECT_EQ(KestrovaPlugin::AppAnalytics->QueueCount() - before, c.logged ? 1u : 0u) << c.name << " " << c.count;
    EXPECT_EQ(errors_.empty(), c.logged) << c.name << " " << c.count;
  }
  KestrovaPlugin::AppAnalytics->LogEvent(
      "typed", {{"text", std::string("abc")}, {"big", int64_t{9007199254740993}}, {"level", 7}});
  for (int i = 0; i < 200; ++i) Frame(0.1);
  auto app = LinesOfKind("app");
  // Three rows of the table were accepted, and "typed" is the fourth and last.
  ASSERT_EQ(app.size(), 4u);
  // The 8 given parameters plus the two the facade adds to each event, "ab_group" and
  // "reg_minutes".
  EXPECT_EQ(app[0]["params"].size(), 8u + 2u);
  EXPECT_EQ(app[3]["params"]["text"], "abc");
  EXPECT_EQ(app[3]["params"]["big"].get<int64_t>(), int64_t{9007199254740993});
  EXPECT_EQ(app[3]["params"]["level"], 7);
}

TEST_F(HubTest, SummedEventGoesOutOnceItReachesItsSubmitValue) {
  Prepare();
  // The sum goes 4, 8, 12. At 12 it has reached 10 and the whole 12 is sent; the 2 above the mark
  // are not carried over, so the sum is back at 0.
  for (int i = 0; i < 3; ++i) KestrovaPlugin::GA->LogSumEvent("MergerItem:3:2", 4, 10);
  EXPECT_EQ(KestrovaPlugin::GA->GetSum("MergerItem:3:2"), 0);
  for (int i = 0; i < 30; ++i) Frame(0.1);
  auto design = LinesOfKind("design");
  ASSERT_EQ(design.size(), 1u);
  EXPECT_EQ(design[0]["name"], "MergerItem:3:2");
  EXPECT_EQ(design[0]["value"], 12);
  KestrovaPlugin::GA->LogEvent("Int", 3);
  KestrovaPlugin::GA->LogEvent("Float", 2.5f);
  for (int i = 0; i < 30; ++i) Frame(0.1);
  design = LinesOfKind("design");
  ASSERT_EQ(design.size(), 3u);
  EXPECT_EQ(design[1]["value"], 3);
  EXPECT_EQ(design[2]["value"], 2.5);
}

TEST_F(HubTest, LevelUpTraces) {
  Prepare();
  // Traces stay queued until Init, so without it none would be in the log below.
  KestrovaPlugin::TAAnalytics->Init();
  struct Case {
    int level;
    // Null marks a level that sends nothing.
    const char* key;
  } cases[] = {{3, "T0Q1"}, {50, "T0Q7"}, {70, "T0Q8"}, {100, "T0Q11"}, {60, nullptr}};
  for (const auto& c : cases) {
    const size_t traces = KestrovaPlugin::TAAnalytics->QueueCount();
    const size_t af = KestrovaPlugin::AF->QueueCount();
    const size_t app = KestrovaPlugin::AppAnalytics->QueueCount();
    // One level-up with a key puts one event into each of the three queues; a level without a key
    // touches none of them.
    KestrovaPlugin::TAAnalytics->OnLevelUp(c.level);
    const size_t sent = c.key ? 1u : 0u;
    EXPECT_EQ(KestrovaPlugin::TAAnalytics->QueueCount() - traces, sent) << c.level;
    EXPECT_EQ(KestrovaPlugin::AF->QueueCount() - af, sent) << c.level;
    EXPECT_EQ(KestrovaPlugin::AppAnalytics->QueueCount() - app, sent) << c.level;
    if (c.key) {
      EXPECT_STREQ(lk::TAAnalytics::LevelUpKey(c.level), c.key);
    }
  }
  for (int i = 0; i < 100; ++i) Frame(0.1);
  auto af = LinesOfKind("attribution");
  // Four of the five levels have a key.
  ASSERT_EQ(af.size(), 4u);
  EXPECT_EQ(af[0]["name"], "T0Q1");
  EXPECT_TRUE(af[0]["params"].empty());
  auto traces = LinesOfKind("trace");
  std::vector<std::string> names;
  for (auto& t : traces) names.push_back(t["name"]);
  // Traces are searched by name and not by position, so other traces in the log do no harm.
  EXPECT_NE(std::find(names.begin(), names.end(), "T0Q11"), names.end());
}

TEST_F(HubTest, TracesWaitForInitThenGoOutAtTheirPace) {
  Prepare();
  auto& ta = *KestrovaPlugin::TAAnalytics;
  ta.TraceKey("Early1");
  ta.TraceKey("Early2");
  // Two seconds would be enough for both traces at 0.3 seconds each, so only the missing Init
  // holds them back.
  for (int i = 0; i < 20; ++i) Frame(0.1);
  EXPECT_TRUE(LinesOfKind("trace").empty());
  ta.Init();
  ta.TraceAdsShow("VideoTest");
  ta.TraceAdsClick("VideoTest");
  ta.TrackActicityStart("HatLottery", 1, 2, 0, 0, 0, 0, true);
  ta.TrackActicityFinish("HatLottery", 1, 2, 0, 1, 0, 0, 30, 1, 12, true);
  // Three seconds leave ample time for six traces 0.3 seconds apart.
  for (int i = 0; i < 64 * 3; ++i) Frame(1.0 / 64);
  auto traces = LinesOfKind("trace");
  // More traces may follow; only the first six and their order are fixed. The two made before Init
  // are neither lost nor overtaken.
  ASSERT_GE(traces.size(), 6u);
  std::vector<std::string> names;
  for (size_t i = 0; i < 6; ++i) names.push_back(traces[i]["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Early1", "Early2", "T0R", "T0O", "T07", "T07_F"}));
  EXPECT_NEAR(TimeOf(traces[1]) - TimeOf(traces[0]), 0.3, 0.03);
  EXPECT_EQ(traces[2]["params"]["entrance"], "VideoTest");
  // Parameters arrive as text, the flag as "1" and the 12 below as "12".
  EXPECT_EQ(traces[2]["params"]["is_ready"], "1");
  EXPECT_EQ(traces[4]["params"]["ACT_TYPE"], "HatLottery");
  EXPECT_EQ(traces[5]["params"]["T"], "12");
}

TEST_F(HubTest, AnalyticsTimeAndAccountIds) {
  // Negative time gives 0. Two days, 172800 seconds, give no more than the 86400 of one day, and
  // the 5 ticks beyond 90 seconds are cut off.
  EXPECT_EQ(lk::TAAnalytics::GetAnalyticsTime(-1), 0);
  EXPECT_EQ(lk::TAAnalytics::GetAnalyticsTime(2 * engine::TimeSpan::kTicksPerDay), 86400);
  EXPECT_EQ(lk::TAAnalytics::GetAnalyticsTime(90 * engine::TimeSpan::kTicksPerSecond + 5), 90);
  Prepare();
  auto& ta = *KestrovaPlugin::TAAnalytics;
  struct Account : lk::ITraceAccount {
    std::string cloud, device = "device-7";
    std::string CloudAccountId() override { return cloud; }
    std::string DeviceAccountId() override { return device; }
    bool IsLoggedIn() override { return true; }
  } account;
  // Holds only for the life of this object. The account is declared before it and so outlives it.
  lk::Seam<lk::ITraceAccount>::Override provided(&account);
  // The cloud id decides, not IsLoggedIn: that answers true here, yet without a cloud id the login
  // is Guest and the device id is used.
  EXPECT_EQ(ta.GetLoginType(), lk::TAAnalytics::LoginType::Guest);
  EXPECT_EQ(ta.GetUID(), "device-7");
  account.cloud = "cloud-42";
  EXPECT_EQ(ta.GetLoginType(), lk::TAAnalytics::LoginType::GooglePlay);
  EXPECT_EQ(ta.GetUID(), "cloud-42");
}

TEST_F(HubTest, FirstStartDeliversOrganicInstallDataOnce) {
  Prepare();
  int calls = 0;
  std::string media;
  // Added after Prepare and still called, so the install data is delivered in a frame and not
  // during the start.
  KestrovaPlugin::OnLoadAFInstallData.Add(
      [&](const std::string& m, const std::string&, const std::string&, const std::string&) {
        ++calls;
        media = m;
      });
  Frame();
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(media, "organic");
  KestrovaPlugin::Reset();
  KestrovaPlugin::SetTaskHost(&runner_);
  Prepare();
  // A handler is added to the new hub so that a second delivery would be counted. The count stays
  // 1 because the record of the first delivery outlives the Reset.
  KestrovaPlugin::OnLoadAFInstallData.Add(
      [&](const std::string&, const std::string&, const std::string&, const std::string&) { ++calls; });
  Frame();
  EXPECT_EQ(calls, 1);
}

TEST_F(HubTest, EventLogRotatesBySizeKeepingWholeLines) {
  const auto logDir = dir_ / "rot";
  {
    lk::EventLog log(logDir.string(), "events", 4096, 3);
    // A line is about 34 bytes, so 1000 of them make some 34,000 bytes against the 12,288 that
    // three files may hold. Most have to be thrown away, and the newest must stay.
    for (int i = 0; i < 1000; ++i) {
      log.Append(nlohmann::json{{"i", i}, {"pad", "some event text"}}.dump());
      // Flushing every 37 lines writes about 1,250 bytes at a time, which does not divide 4096
      // evenly, so the size limit is met in the middle of a run of lines.
      if (i % 37 == 0) log.Flush();
    }
    log.Flush();
  }
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(logDir))
    if (e.path().extension() == ".jsonl") ++files;
  EXPECT_LE(files, 3);
  int last = -1;
  // The highest number is the oldest file and the one without a number the newest, so counting
  // down reads the events in the order they were written.
  for (int g = 2; g >= 0; --g) {
    const auto path = logDir / (g == 0 ? "events.jsonl" : "events." + std::to_string(g) + ".jsonl");
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_LE(std::filesystem::file_size(path), 4096u);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      // With the last argument false a bad line gives a discarded value and no exception, so a
      // line split between two files fails the check with its text shown.
      auto j = nlohmann::json::parse(line, nullptr, false);
      ASSERT_FALSE(j.is_discarded()) << line;
      EXPECT_GT(j["i"].get<int>(), last);  // oldest file first, in order
      last = j["i"];
    }
  }
  EXPECT_EQ(last, 999);  // the newest event is in the current file
}

TEST_F(HubTest, FailedLogWriteDropsTheEventsWithOneErrorLine) {
  // A plain file takes the place of the parent folder, so the log folder below it cannot be
  // created and every write fails.
  std::ofstream(dir_ / "blocker") << "a file where the log folder should be";
  lk::EventLog log((dir_ / "blocker" / "sub").string(), "events", 4096, 2);
  log.Append("{\"a\":1}");
  EXPECT_FALSE(log.Flush());
  log.Append("{\"a\":2}");
  EXPECT_FALSE(log.Flush());
  // Events of a failed write are dropped and not kept for another try, so a disk that stays broken
  // cannot make the queue grow.
  EXPECT_EQ(log.Pending(), 0u);
  // Two flushes failed but only the first is reported, which keeps a lasting failure from filling
  // the error log.
  EXPECT_EQ(std::count_if(errors_.begin(), errors_.end(),
                          [](const std::string& e) { return e.find("Event log write failed") != std::string::npos; }),
            1);
}

}  // namespace
