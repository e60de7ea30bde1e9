// Remote flags through the hub against a local server, and the IP country.
#include <atomic>

#include "engine/web_test_server.h"
#include "services_fixture.h"

namespace {

using lk::KestrovaPlugin;
using lk_test::ServicesTest;

using FlagsTest = ServicesTest;

// Checks that remote flags and the country lookup take their values from a local server, keep them
// across bad answers, and ask no more often than needed. The flag test fills the preference store
// as an earlier run would have left it, installs its own flag source before Prepare and runs
// frames until the fetch is applied. The IP tests put the server's address into the plugin record
// before Prepare, then read result codes through Lookup. Request counters tell a cached answer
// from a fetched one.
TEST_F(FlagsTest, FetchFromTheServerTakesEffectInTheHubTick) {
  lktest::WebTestServer server;
  std::string reply = R"({"PurchaseLimitDay":"20","Blank":"","Kept":"k"})";
  // Counted on the server's thread and read by the test, hence atomic.
  std::atomic<int> requests{0};
  server.http().Get("/flags", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content(reply, "application/json");
  });
  server.Start();
  auto& prefs = engine::Prefs::Get();
  prefs.SetInt("FirebaseFlagPurchaseLimitDay", 15);
  prefs.SetString("FirebaseFlagGone", "g");
  prefs.SetString("FirebaseFlagBlank", "b");
  // Lists the flags held from the server. "Gone" is listed but missing from the reply, so applying
  // the reply has to remove it.
  prefs.SetString(lk::RemoteConfigFlag::kHeldKeysKey, R"(["PurchaseLimitDay","Gone","Blank"])");
  // Installed before Prepare, since Prepare starts the fetch and it must go to the local server.
  lk::CloudFlag::m_instance =
      std::make_unique<lk::RemoteConfigFlag>(std::make_unique<lk::WebFlagSource>(server.Url("/flags")));
  Prepare();  // starts the fetch
  int completes = 0;
  lk::CloudFlag::OnComplete([&] { ++completes; });
  lk::CloudFlag::LoadServerData();                              // during the fetch: nothing
  EXPECT_EQ(lk::CloudFlag::GetInt("PurchaseLimitDay", 0), 15);  // last run's values until applied
  auto* flags = static_cast<lk::RemoteConfigFlag*>(lk::CloudFlag::m_instance.get());
  ASSERT_TRUE(FramesUntil([&] { return flags->IsLoadComplete(); }));
  EXPECT_EQ(lk::CloudFlag::GetInt("PurchaseLimitDay", 0), 20);
  EXPECT_EQ(lk::CloudFlag::GetString("Gone"), "");
  EXPECT_EQ(lk::CloudFlag::GetString("Blank"), "");
  EXPECT_FALSE(prefs.HasKey("FirebaseFlagBlank"));
  EXPECT_EQ(lk::CloudFlag::GetString("Kept"), "k");
  // Further frames would expose a second completion or a second request.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(requests.load(), 1);

  reply = "<html>not json</html>";
  lk::CloudFlag::LoadServerData();
  // Waits on IsFetching, because IsLoadComplete is already true from the first load and would
  // return at once.
  ASSERT_TRUE(FramesUntil([&] { return !flags->IsFetching(); }));
  // A reply that is not JSON changes nothing: the 20 of the first fetch stays.
  EXPECT_EQ(lk::CloudFlag::GetInt("PurchaseLimitDay", 0), 20);
  EXPECT_EQ(requests.load(), 2);

  // Clearing takes away the values themselves, so the caller's default of 0 comes back instead of
  // 20.
  lk::CloudFlag::ClearCache();
  EXPECT_EQ(lk::CloudFlag::GetInt("PurchaseLimitDay", 0), 0);
  EXPECT_EQ(lk::CloudFlag::GetString("Kept"), "");
}

class IpTest : public ServicesTest {
 protected:
  void StartServer() {
    server_.http().Get("/ip", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;  // counted before the answer leaves, unlike the server's own log
      res.set_content(reply_, "application/json");
    });
    server_.Start();
    // The address is taken from the running server and must be in the record before Prepare reads
    // it, so a test calls StartServer first.
    lk_test::OverridePluginRecord("KestrovaPluginSetting", {{"ipUrl", server_.Url("/ip")}});
  }
  int Lookup() {
    // -1 stands for no answer yet. If the frames run out, -1 is returned and fails the caller's
    // comparison.
    int result = -1;
    KestrovaPlugin::IpDetector->GetUserIpInformation([&](int32_t r) { result = r; });
    FramesUntil([&] { return result != -1; });
    return result;
  }
  lktest::WebTestServer server_;
  std::atomic<int> requests_{0};
  std::string reply_ = R"({"countryCode":"de","region":"BY"})";
};

TEST_F(IpTest, AnswerIsCachedForTheDay) {
  StartServer();
  Prepare();
  EXPECT_EQ(Lookup(), lk::IpDetector::Success);
  // The service answered "de"; the code is held and stored in upper case.
  EXPECT_EQ(KestrovaPlugin::IpDetector->GetCountryCode(), "DE");
  EXPECT_NE(engine::Prefs::Get().GetString("UserIPData").find("\"DE\""), std::string::npos);

  // The next start on the same day answers from the cache.
  KestrovaPlugin::Reset();
  KestrovaPlugin::SetTaskHost(&runner_);
  Prepare();
  // The country is known before any lookup in this run, so it comes from the stored data.
  EXPECT_EQ(KestrovaPlugin::IpDetector->GetCountryCode(), "DE");
  EXPECT_EQ(Lookup(), lk::IpDetector::Cached);
  EXPECT_EQ(requests_.load(), 1);

  // A day later the service is asked again; an unreadable answer keeps the held data.
  engine::Clock::Get().SetUtcNow(engine::Clock::Get().UtcNow().AddDays(1));
  KestrovaPlugin::Reset();
  KestrovaPlugin::SetTaskHost(&runner_);
  // The reply is changed before Prepare so that no request of the new run can still get the good
  // one.
  reply_ = "nonsense";
  Prepare();
  EXPECT_EQ(Lookup(), lk::IpDetector::Failed);
  EXPECT_EQ(requests_.load(), 2);
  // The failed lookup changes the result code but not the country of the day before.
  EXPECT_EQ(KestrovaPlugin::IpDetector->GetCountryCode(), "DE");
  EXPECT_TRUE(HasError("IP lookup answer unreadable"));
}

TEST_F(IpTest, UnreadableCacheAnswersThreeAndAsksTheServiceAtOnce) {
  StartServer();
  engine::Prefs::Get().SetString("UserIPData", "{broken");
  Prepare();
  EXPECT_EQ(Lookup(), lk::IpDetector::Unreadable);
  // The lookup has already answered Unreadable; the request that replaces the broken data finishes
  // in later frames, so the test waits for it.
  ASSERT_TRUE(FramesUntil([&] { return KestrovaPlugin::IpDetector->HasIpData(); }));
  EXPECT_EQ(requests_.load(), 1);
  EXPECT_EQ(KestrovaPlugin::IpDetector->GetCountryCode(), "DE");
  // Later lookups are healed, not stuck at 3.
  EXPECT_EQ(Lookup(), lk::IpDetector::Cached);
}

TEST_F(IpTest, WithoutIpDataTheSystemLanguageDecides) {
  struct Case {
    const char* language;
    const char* country;
  } cases[] = {{"English", "US"}, {"Japanese", "JP"}, {"German", "DE"}, {"Klingon", ""}};
  Prepare();  // no address: no lookup at all
  EXPECT_EQ(Lookup(), lk::IpDetector::Failed);
  for (const auto& c : cases) {
    // The facts are copied and set back with one field changed. The country follows the language
    // at once, without a new start.
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.systemLanguage = c.language;
    engine::Device::SetFacts(facts);
    EXPECT_EQ(KestrovaPlugin::IpDetector->GetCountryCode(), c.country) << c.language;
  }
}

TEST_F(IpTest, CompletionWaitsForItsCondition) {
  StartServer();
  Prepare();
  bool allowed = false;
  int calls = 0;
  // The second function is the condition: the answer is held back while it returns false.
  KestrovaPlugin::IpDetector->GetUserIpInformation([&](int32_t) { ++calls; }, [&] { return allowed; });
  FramesUntil([&] { return KestrovaPlugin::IpDetector->HasIpData(); });
  for (int i = 0; i < 5; ++i) Frame();
  // The data has arrived and five more frames have run, yet the handler still waits.
  EXPECT_EQ(calls, 0);
  allowed = true;
  Frame();
  // The second frame shows that a handler once released is not called again.
  Frame();
  EXPECT_EQ(calls, 1);
}

}  // namespace
