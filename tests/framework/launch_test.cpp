/*
 * Drives the launch bookkeeping and the network detection of lk::App and checks them through a
 * journal, the save store and App's static fields. LaunchApp turns each of its hooks into one line
 * of text in the shared journal, and the tests compare those lines and their order. The day tests
 * set the virtual clock first and then call Launch, which empties the journal before it runs the
 * bookkeeping. The network tests start an app through BootWith, with ping sites that mostly point
 * at a loopback PingServer, and then alternate real polling with very short game frames. Since
 * App's state is static, the fixtures put back the fields they change.
 */
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app_harness.h"
#include "engine/web.h"
#include "framework/app.h"
#include "framework/db.h"

namespace {
using lk::App;
using lk::DB;
using lktest::Note;

// Records the launch hooks in the journal.
class LaunchApp : public lktest::TestApp {
 public:
  static const char* Name(NetState n) {
    switch (n) {
      case NetState::None:
        return "None";
      case NetState::Mobile:
        return "Mobile";
      case NetState::Wifi:
        return "Wifi";
      case NetState::Dectect:
        return "Dectect";
    }
    // Reached only by a value outside the four enumerators, which then shows up as "?" in the
    // journal.
    return "?";
  }
  // Writes entries such as "OnConnectNet:Wifi:first". NetTest::Count matches by prefix, so the
  // order of the parts matters.
  void OnConnectNet(NetState net, bool isFirst) override {
    Note(std::string("OnConnectNet:") + Name(net) + ":" + (isFirst ? "first" : "again"));
  }
  // The last argument stays out of the entry, so that the text can be compared exactly.
  void OnPing(NetState net, const std::string& tag, float) override {
    Note(std::string("OnPing:") + Name(net) + ":" + tag);
  }
  void OnLoginDayChange(int gap) override { Note("OnLoginDayChange:" + std::to_string(gap)); }
  void OnTodayLogin() override { Note("OnTodayLogin"); }
  void OnContinuousLogin(bool interrupt) override {
    Note(std::string("OnContinuousLogin:") + (interrupt ? "true" : "false"));
  }
};

class LaunchLoader : public lk::AppLoader {
 public:
  // Because the app made here is a LaunchApp, the static_cast in NetTest::BootWith is valid.
  std::unique_ptr<App> CreateApp() override { return std::make_unique<LaunchApp>(); }
};

class LaunchTest : public lktest::AppFixture {
 protected:
  // Tests that put a LaunchApp on the stack do not go through the loader, so the store is
  // initialised here.
  void SetUp() override {
    AppFixture::SetUp();
    DB::Init();
  }
  // Queued tasks go before the app does, so none can run against a destroyed one. The version hook
  // captures the fixture and is static, so it has to be dropped before the fixture ends.
  void TearDown() override {
    engine::TaskRunner::Main().Clear();
    launchLoader.reset();
    App::DetectVersion = nullptr;
    AppFixture::TearDown();
  }
  // A launch on a given local date (the virtual clock runs at UTC+0 here).
  void SetDate(int y, int m, int d, int hour = 10) {
    // Only the hour varies within a date, so a test can step from 23:00 to 01:00 and cross
    // midnight in two hours.
    engine::Clock::Get().SetUtcNow(engine::DateTime(y, m, d, hour, 0, 0, 0, engine::DateTimeKind::Utc));
  }
  // Returns a copy holding the hooks of this launch only, in the order they ran. The same app
  // object is launched again and again, so what carries over lives in the store and App's statics.
  std::vector<std::string> Launch(LaunchApp& a) {
    journal.events.clear();
    a.RefreshAppLanuchInfo();
    return journal.events;
  }
  std::unique_ptr<LaunchLoader> launchLoader;
};

TEST_F(LaunchTest, LoginDays) {
  LaunchApp a;
  SetDate(2026, 3, 1);
  EXPECT_EQ(Launch(a), std::vector<std::string>{"OnTodayLogin"});
  EXPECT_EQ(App::TodayLoginCount, 1);
  EXPECT_EQ(App::TotalLoginCount, 1);
  EXPECT_EQ(App::ContinuousLoginCount, 1);
  EXPECT_EQ(DB::GetInt("TodayLoginCount"), 1);
  // Day of the year: 31 + 28 + 1 = 60 for 1 March 2026.
  EXPECT_EQ(DB::GetInt("LastLoginDay"), 60);

  EXPECT_EQ(Launch(a), std::vector<std::string>{"OnTodayLogin"});  // same day again
  EXPECT_EQ(DB::GetInt("TodayLoginCount"), 2);
  ASSERT_TRUE(App::StartPerDayLogic("A"));
  EXPECT_TRUE(DB::HasKey("EveryDayFlag"));

  // Only 14 hours after the last launch, yet a gap of one day, since dates are compared and not
  // elapsed time.
  SetDate(2026, 3, 2, 0);
  EXPECT_EQ(Launch(a), (std::vector<std::string>{"OnContinuousLogin:false", "OnLoginDayChange:1", "OnTodayLogin"}));
  EXPECT_EQ(App::ContinuousLoginCount, 2);
  EXPECT_EQ(DB::GetInt("ContinuousLoginCount"), 2);
  EXPECT_EQ(DB::GetInt("TotalLoginCount"), 2);
  EXPECT_EQ(DB::GetInt("TodayLoginCount"), 1);
  // The launch on a new day removed the flag that StartPerDayLogic had stored the day before.
  EXPECT_FALSE(DB::HasKey("EveryDayFlag"));

  // From 2 to 5 March the gap is 3, which breaks the run of days: the continuous count falls back
  // to 1 while the total, which counts days and not launches, goes on to 3.
  SetDate(2026, 3, 5);
  EXPECT_EQ(Launch(a), (std::vector<std::string>{"OnContinuousLogin:true", "OnLoginDayChange:3", "OnTodayLogin"}));
  EXPECT_EQ(App::ContinuousLoginCount, 1);
  EXPECT_EQ(App::TotalLoginCount, 3);
}

TEST_F(LaunchTest, DayGapCountsCalendarDays) {
  LaunchApp a;
  SetDate(2024, 12, 31);  // day 366 of a leap year
  Launch(a);
  EXPECT_EQ(DB::GetInt("LastLoginDay"), 366);
  // The day of the year drops from 366 to 1, so subtracting day numbers would give -365. The
  // expected gap of 1 needs the full stored date.
  SetDate(2025, 1, 1);
  EXPECT_EQ(Launch(a), (std::vector<std::string>{"OnContinuousLogin:false", "OnLoginDayChange:1", "OnTodayLogin"}));
  SetDate(2026, 1, 1);  // exactly 365 days later: another day, not the same one
  EXPECT_EQ(Launch(a), (std::vector<std::string>{"OnContinuousLogin:true", "OnLoginDayChange:365", "OnTodayLogin"}));
  // The clock stands at 10:00, but the stored value is the date alone.
  EXPECT_EQ(DB::GetLong("LastLoginDate"), engine::DateTime(2026, 1, 1).Ticks());
}

TEST_F(LaunchTest, SaveWithoutTheDateUsesTheDayOfYearRuleOnce) {
  LaunchApp a;
  SetDate(2026, 3, 10);  // day 69
  // These four keys form a save that has a login day but no LastLoginDate. The gap then comes from
  // the day numbers: 69 - 67 = 2.
  DB::SetInt("LastLoginDay", 67);
  DB::SetInt("TotalLoginCount", 5);
  DB::SetInt("TodayLoginCount", 2);
  DB::SetInt("ContinuousLoginCount", 4);
  EXPECT_EQ(Launch(a), (std::vector<std::string>{"OnContinuousLogin:true", "OnLoginDayChange:2", "OnTodayLogin"}));
  EXPECT_EQ(DB::GetLong("LastLoginDate"), engine::DateTime(2026, 3, 10).Ticks());
  EXPECT_EQ(App::TotalLoginCount, 6);
  // An old save on its login day keeps counting today and now has the date.
  DB::DeleteKey("LastLoginDate");
  // LastLoginDay is 69 by now, so the gap is 0 and no day-change hook runs.
  EXPECT_EQ(Launch(a), std::vector<std::string>{"OnTodayLogin"});
  EXPECT_TRUE(DB::HasKey("LastLoginDate"));
}

TEST_F(LaunchTest, ClockTurnedBackIsNotANewDay) {
  LaunchApp a;
  SetDate(2026, 3, 10);
  Launch(a);
  ASSERT_TRUE(App::StartPerDayLogic("Gift"));
  // Two days before the stored login day. The launch counts as one more on that day, and the
  // stored date stays at the 10th.
  SetDate(2026, 3, 8);
  EXPECT_EQ(Launch(a), std::vector<std::string>{"OnTodayLogin"});
  EXPECT_EQ(DB::GetLong("LastLoginDate"), engine::DateTime(2026, 3, 10).Ticks());
  EXPECT_FALSE(App::StartPerDayLogic("Gift"));
  EXPECT_FALSE(App::StartPerDayLogic("Other"));  // the login day is not today
  SetDate(2026, 3, 11);
  // Counted from the 10th and not from the 8th, so the gap is 1 and the run of days goes on.
  EXPECT_EQ(Launch(a), (std::vector<std::string>{"OnContinuousLogin:false", "OnLoginDayChange:1", "OnTodayLogin"}));
  EXPECT_TRUE(App::StartPerDayLogic("Gift"));
}

TEST_F(LaunchTest, OnceADayFlagsFollowTheLoginDay) {
  LaunchApp a;
  SetDate(2026, 3, 1, 23);
  Launch(a);
  EXPECT_TRUE(App::StartPerDayLogic("A"));
  EXPECT_FALSE(App::StartPerDayLogic("A"));
  EXPECT_TRUE(App::StartPerDayLogic("B"));
  // Each name is added behind a line break on its first use. The refused second "A" adds nothing.
  EXPECT_EQ(DB::GetString("EveryDayFlag"), "\nA\nB");
  SetDate(2026, 3, 2, 1);  // past midnight without a new launch
  EXPECT_FALSE(App::StartPerDayLogic("C"));
  // This launch finds a gap of one day and empties the list, so "A" can be used again.
  Launch(a);
  EXPECT_TRUE(App::StartPerDayLogic("A"));
}

TEST(LaunchLT, Buckets) {
  // 1440 minutes make a day, and the edges are uneven: 1440 already gives 2, 2880 still gives 2
  // and 2881 gives 3. One minute past 720 days, or a negative time, gives 1.
  const std::pair<int32_t, int32_t> cases[] = {{0, 1},    {1439, 1},         {1440, 2},           {2880, 2},
                                               {2881, 3}, {720 * 1440, 720}, {720 * 1440 + 1, 1}, {-5, 1}};
  for (auto [minutes, lt] : cases) EXPECT_EQ(App::GetLT(minutes), lt) << minutes;
}

TEST_F(LaunchTest, UserTypesAndHighValueScore) {
  // All seven flags are set at the start, to show that setting Normal clears the other six.
  App::m_userType = 1 | 2 | 4 | 8 | 16 | 32 | 64;
  App::SetUserType(App::UserType::Normal);
  EXPECT_EQ(App::m_userType, 1);
  EXPECT_EQ(DB::GetInt("App_UserType"), 1);
  // Purchased (4) drops the Normal bit, so the value is 4 and not 5.
  App::SetUserType(App::UserType::Purchased);
  EXPECT_EQ(App::m_userType, 4);
  EXPECT_TRUE(App::IsUserType(App::UserType::Purchased));
  EXPECT_FALSE(App::IsUserType(App::UserType::Normal));
  // GoodPlay (2) joins Purchased instead of replacing it: 4 | 2 = 6.
  App::SetUserType(App::UserType::GoodPlay);
  EXPECT_EQ(DB::GetInt("App_UserType"), 6);
  App::ClearUserType(App::UserType::GoodPlay);
  EXPECT_EQ(DB::GetInt("App_UserType"), 4);
  EXPECT_EQ(App::UserTypeName(6), "GoodPlay, Purchased");

  // Six calls but four different reasons. The second "Purchase" and "BattlePass" add nothing, so
  // the score ends at 18.
  for (const char* reason : {"Purchase", "AddStep", "BattlePass", "UseBooster", "Purchase", "BattlePass"})
    App::AddHighValueUserScore(reason);
  EXPECT_EQ(DB::GetInt("HighValueUserScore"), 3 + 4 + 7 + 4);
  EXPECT_EQ(DB::GetInt("AddedHighValueScorePurchase"), 1);
  log.lines.clear();
  // An unknown reason leaves the score alone but still gets its own marker in the store, along
  // with the logged error.
  App::AddHighValueUserScore("Unknown");
  EXPECT_EQ(DB::GetInt("HighValueUserScore"), 18);
  EXPECT_EQ(DB::GetInt("AddedHighValueScoreUnknown"), 1);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Reason for adding high value user score can not be empty!!!"});
}

TEST_F(LaunchTest, InitWiresSaveStoreDeviceAndBookkeeping) {
  Boot();
  EXPECT_EQ(DB::GetInt("App_UserType"), 1);
  EXPECT_EQ(App::LT, 1);
  EXPECT_FALSE(app->isLowDevice);
  EXPECT_EQ(App::Net(), App::NetState::None);
  EXPECT_EQ(log.Count("End Init: LT = 1 OpenCount = "), 1);
  EXPECT_EQ(log.Count(" LowDevice = False UserType = Normal"), 1);
  EXPECT_TRUE(log.Has("Performance  = High"));
}

TEST_F(LaunchTest, LowPerformanceDeviceIsALowDevice) {
  engine::DeviceFacts facts;
  facts.processorCount = 8;
  facts.processorFrequency = 2400;
  facts.systemMemorySize = 1200;
  facts.graphicsDeviceName = "Adreno (TM) 640";
  engine::Device::SetFacts(facts);
  // 5 is Normal and Purchased together. A stored value is taken as it is at start-up, without the
  // clearing of Normal that SetUserType does.
  DB::SetInt("App_UserType", 5);
  DB::Save();
  Boot();
  EXPECT_TRUE(app->isLowDevice);
  EXPECT_EQ(App::m_userType, 5);
  EXPECT_EQ(log.Count(" LowDevice = True UserType = Normal, Purchased"), 1);
}

// ---- Network detection against a loopback server ----------------------------------------------

class PingServer {
 public:
  PingServer() {
    // One request for each connection, so an idle kept-alive connection does not occupy a server
    // thread.
    server_.set_keep_alive_max_count(1);
    // The handlers run on server threads while the test reads the counter, hence the atomic.
    server_.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("ok", "text/plain");
    });
    // Counts before failing, so a test can tell a request that got an error from one that was
    // never sent.
    server_.Get("/err", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 503;
    });
    // Accepts and never answers, until the server goes.
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      std::unique_lock lock(hangMutex_);
      // The predicate covers spurious wake-ups and a release that came before this wait began.
      hangRelease_.wait(lock, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    // Binding happens before the thread starts, so port_ is set by the time Url is used. Listening
    // blocks, hence the thread.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~PingServer() {
    {
      // Set under the mutex, so a handler between its test of the flag and its sleep cannot miss
      // the wake-up.
      std::lock_guard lock(hangMutex_);
      released_ = true;
    }
    // Hung handlers must return before the join: the listening thread waits for its workers on the
    // way out.
    hangRelease_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& p) const { return "http://127.0.0.1:" + std::to_string(port_) + p; }
  std::atomic<int> hits{0};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex hangMutex_;
  std::condition_variable hangRelease_;
  bool released_ = false;
};

// A port with nothing listening: bound (never listened on), then closed.
std::string RefusedUrl() {
  // The zeroed address leaves the port at 0, so the system picks a free one, and getsockname reads
  // it back.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/ok";
}

class NetTest : public LaunchTest {
 protected:
  // Sites, reachability and the version hook must be in place before Create, because the first
  // ping cycle starts there.
  void BootWith(std::vector<App::PingSite> sites, engine::NetworkReachability reach) {
    App::SetPingSites(std::move(sites));
    engine::Device::SetInternetReachability(reach);
    App::DetectVersion = [this]() -> engine::Task {
      ++versionChecks;
      co_return;
    };
    launchLoader = std::make_unique<LaunchLoader>();
    launchLoader->Create();
    // Not owned: the loader holds the app, and TearDown frees it with the loader.
    launchApp = static_cast<LaunchApp*>(launchLoader->m_app.get());
  }
  // Short frames with the web polled between them until every request has ended; game time
  // moves by well under a second, so the cycle timings below stay exact.
  void PumpUntilIdle() {
    // The bound keeps a request that never ends from blocking the test. At least four rounds run,
    // so a request that has not started yet is not taken for idleness. Game time moves by 0.401 s
    // at most.
    for (int i = 0; i < 400; ++i) {
      engine::web::PollWait(5);
      Frame(0.001f);
      if (engine::web::ActiveCount() == 0 && i > 2) break;
    }
    Frame(0.001f);
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // Searching from position 0 only makes this a prefix test, and each match adds 1.
    for (auto& e : journal.events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
  // The time-out is static, so a value shortened by one test would otherwise reach the next.
  ~NetTest() override { App::m_pingTimeout = App::kPingCycleSeconds; }
  PingServer server;
  LaunchApp* launchApp = nullptr;
  int versionChecks = 0;
};

TEST_F(NetTest, FirstSuccessOverWifiConnectsPingsAndQueuesTheVersionCheck) {
  BootWith({{server.Url("/ok"), "g"}, {server.Url("/ok"), "c"}, {server.Url("/ok"), "m"}},
           engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(App::m_pingState, App::NetState::Dectect);
  PumpUntilIdle();
  EXPECT_EQ(Count("OnConnectNet:Wifi:first"), 1);
  EXPECT_EQ(Count("OnConnectNet"), 1);
  EXPECT_EQ(Count("OnPing:Wifi:"), 3);
  for (const char* tag : {"OnPing:Wifi:g", "OnPing:Wifi:c", "OnPing:Wifi:m"}) EXPECT_TRUE(journal.Contains(tag)) << tag;
  // The three answers arrive in no fixed order, so the check only limits how far behind the "g"
  // entry the connect entry may be.
  EXPECT_LT(journal.IndexOf("OnConnectNet:Wifi:first"), journal.IndexOf("OnPing:Wifi:g") + 3);
  EXPECT_EQ(versionChecks, 1);
  EXPECT_EQ(App::Net(), App::NetState::Wifi);
  EXPECT_GT(App::m_pingDuration, 0);
  // Zero means that no cycle is waiting for an answer.
  EXPECT_EQ(App::m_startPingTime, 0);

  // The next cycle waits 300 s after the last answer.
  const int hits = server.hits;
  Frame(200);
  PumpUntilIdle();
  EXPECT_EQ(server.hits, hits);
  // 200 + 101 s is past the 300 s wait, so all three sites are asked once more.
  Frame(101);
  PumpUntilIdle();
  EXPECT_EQ(server.hits, hits + 3);
  EXPECT_EQ(Count("OnConnectNet:Wifi:again"), 1);
  EXPECT_EQ(versionChecks, 1);
}

TEST_F(NetTest, FirstAnswerOverTheCarrierMeansNoLaterVersionCheck) {
  BootWith({{server.Url("/ok"), "g"}}, engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  PumpUntilIdle();
  EXPECT_TRUE(journal.Contains("OnConnectNet:Mobile:first"));
  EXPECT_EQ(App::Net(), App::NetState::Mobile);
  engine::Device::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Frame(301);
  PumpUntilIdle();
  EXPECT_TRUE(journal.Contains("OnConnectNet:Wifi:again"));
  // The check depends on the network of the first answer. A later answer over Wi-Fi is "again" and
  // queues none.
  EXPECT_EQ(versionChecks, 0);
}

TEST_F(NetTest, ErrorStatusAndRefusedConnectionChangeNothingAndTheCycleRestartsAfter30s) {
  BootWith({{server.Url("/err"), "g"}, {RefusedUrl(), "c"}}, engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  PumpUntilIdle();
  EXPECT_EQ(server.hits, 1);
  EXPECT_EQ(Count("OnConnectNet"), 0);
  EXPECT_EQ(Count("OnPing"), 0);
  EXPECT_EQ(App::Net(), App::NetState::None);
  EXPECT_EQ(App::m_lastPingTime, 0);
  EXPECT_GT(App::m_startPingTime, 0);  // still waiting for an answer
  Frame(20);
  PumpUntilIdle();
  EXPECT_EQ(server.hits, 1);
  Frame(11);  // more than 30 s since the cycle started: given up and started again at that check
  PumpUntilIdle();
  EXPECT_EQ(server.hits, 2);
  EXPECT_EQ(versionChecks, 0);
}

TEST_F(NetTest, AServerThatNeverAnswersLeavesOneCycleOfRequestsAtATime) {
  BootWith({{server.Url("/hang"), "g"}, {server.Url("/hang"), "c"}, {server.Url("/hang"), "m"}},
           engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // A fixed number of rounds, since PumpUntilIdle would run to its bound while requests hang.
  auto pump = [this](int polls) {
    for (int i = 0; i < polls; ++i) {
      engine::web::PollWait(5);
      Frame(0.001f);
    }
  };
  pump(20);
  EXPECT_EQ(engine::web::ActiveCount(), 3);
  for (int cycle = 1; cycle <= 3; ++cycle) {
    SCOPED_TRACE(cycle);
    Frame(31);  // given up: its requests go, and the next cycle starts at that same check
    pump(20);
    EXPECT_EQ(engine::web::ActiveCount(), 3);
    // Still three: without dropping the old requests the number would grow to 6, 9 and 12.
    EXPECT_EQ(App::m_pingRequests.size(), 3u);
  }
  EXPECT_EQ(Count("OnPing"), 0);
  EXPECT_EQ(App::Net(), App::NetState::None);
}

TEST_F(NetTest, APingThatOutlastsItsTimeOutEndsWithoutAnAnswer) {
  // Set before the boot, which already starts the first request.
  App::m_pingTimeout = 0.2;
  BootWith({{server.Url("/hang"), "g"}}, engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  PumpUntilIdle();
  EXPECT_EQ(engine::web::ActiveCount(), 0) << "ended by its own time-out, inside the cycle";
  EXPECT_EQ(Count("OnPing"), 0);
  EXPECT_GT(App::m_startPingTime, 0) << "the cycle still waits for the other answers";
}

TEST_F(NetTest, SuccessWithoutAReachableNetworkStaysInDetect) {
  // The loopback server answers although the device reports no network, so the hooks run with
  // Dectect as the state.
  BootWith({{server.Url("/ok"), "g"}}, engine::NetworkReachability::NotReachable);
  PumpUntilIdle();
  EXPECT_TRUE(journal.Contains("OnConnectNet:Dectect:first"));
  EXPECT_TRUE(journal.Contains("OnPing:Dectect:g"));
  EXPECT_EQ(App::Net(), App::NetState::Dectect);
}

TEST(LaunchNetQuality, FromTheFirstAnswersDuration) {
  // The upper edges belong to the better grade: 10 is still Slow and 10.5 is VerySlow. A duration
  // of 0 gives None and not Good.
  const std::pair<float, App::NetQuality> cases[] = {{3, App::NetQuality::Good},  {5, App::NetQuality::Normal},
                                                     {10, App::NetQuality::Slow}, {10.5f, App::NetQuality::VerySlow},
                                                     {0, App::NetQuality::None},  {0.2f, App::NetQuality::Good}};
  for (auto [d, q] : cases) {
    App::m_pingDuration = d;
    EXPECT_EQ(App::GetNetQuality(), q) << d;
  }
  App::m_pingDuration = 0;
}

}  // namespace
