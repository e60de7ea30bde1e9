// The event-analytics SDK stand-in: what it takes before a start and after a stop, what it records
// in the data folder, the batches it posts to a collector (and keeps when the collector fails),
// and that neither the project id nor the collector's address reaches the log.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/web.h"
#include "engine/web_test_server.h"
#include "services/event_analytics_sdk.h"
#include "services_fixture.h"

namespace {

using lk::CollectorEventAnalyticsSdk;
using lk::EventAnalyticsSdk;

// Drives the SDK through starts, stops and quits, then checks what it recorded and what it posted
// to a local server. Lines flushes the SDK's log before parsing the file, so a test sees all
// events taken so far, and Drain polls the web layer until no request is open. The log lies in the
// data folder and outlives an SDK object, which lets one test look at several runs in a row.
class EventAnalyticsSdkTest : public lk_test::ServicesTest {
 protected:
  // The recorded lines, parsed.
  std::vector<nlohmann::json> Lines(CollectorEventAnalyticsSdk& sdk) {
    sdk.Log().Flush();
    // Only the file at index 0 is read; lines in any other file of the log would not be seen.
    std::ifstream in(sdk.Log().PathOf(0));
    std::vector<nlohmann::json> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  static void Drain() {
    // The loop is bounded so that a stuck request cannot hang the test. It also returns quietly
    // when requests are still open, so the checks after it must notice that.
    for (int i = 0; i < 300 && engine::web::ActiveCount() > 0; ++i) engine::web::PollWait(10);
  }
};

TEST_F(EventAnalyticsSdkTest, CallsBeforeAStartAndAfterAStopAreDropped) {
  CollectorEventAnalyticsSdk sdk;
  sdk.Track("early", {{"a", 1}});
  sdk.UserSet({{"p", 1}});
  sdk.UserSetOnce({{"q", 1}});
  sdk.Start("project", "", 60);
  sdk.Track("kept", {{"a", 2}});
  sdk.SetTrackStatus(EventAnalyticsSdk::TrackStatus::Stop);
  sdk.Track("late", {{"a", 3}});
  sdk.UserSet({{"p", 2}});
  const auto lines = Lines(sdk);
  // One line is left of six calls: what came before Start is not held back and replayed, and what
  // came after Stop is not written.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["#event_name"], "kept");
  EXPECT_EQ(lines[0]["properties"]["a"], 2);
  // The offset is given to Start in minutes and recorded in hours, 60 becoming 1.0.
  EXPECT_EQ(lines[0]["#zone_offset"], 1.0);
}

TEST_F(EventAnalyticsSdkTest, EventsCarryTheSuperPropertiesAndTheirOwnWin) {
  CollectorEventAnalyticsSdk sdk;
  sdk.Start("project", "", 0);
  sdk.SetDynamicSuperProperties([] { return EventAnalyticsSdk::Properties{{"curr_level", 3}, {"shared", "super"}}; });
  sdk.Track("e", {{"shared", "own"}, {"x", true}});
  sdk.UserSetOnce({{"first_pay_time", "t"}});
  const auto lines = Lines(sdk);
  ASSERT_EQ(lines.size(), 2u);
  // Both sides set "shared" and the event's own value stays; "curr_level" comes from the callback
  // alone.
  EXPECT_EQ(lines[0]["properties"], (nlohmann::json{{"curr_level", 3}, {"shared", "own"}, {"x", true}}));
  EXPECT_EQ(lines[1]["#type"], "user_setOnce");
  EXPECT_FALSE(lines[1]["properties"].contains("curr_level")) << "player properties carry no super properties";
}

TEST_F(EventAnalyticsSdkTest, TheInstallEventIsRecordedOncePerInstallTheStartEventEachStart) {
  // Each round is a new SDK object over the same data folder. The first records install, start and
  // end, the second only start and end, so the mark of the install must outlive the object.
  for (int run = 0; run < 2; ++run) {
    CollectorEventAnalyticsSdk sdk;
    sdk.Start("project", "", 0);
    sdk.EnableAutoTrack(EventAnalyticsSdk::AppStart | EventAnalyticsSdk::AppEnd | EventAnalyticsSdk::AppInstall);
    sdk.OnQuit();
  }
  // Never started: it serves only to find and read the log of the two runs.
  CollectorEventAnalyticsSdk reader;
  std::vector<std::string> names;
  for (const auto& l : Lines(reader)) names.push_back(l["#event_name"]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"ta_app_install", "ta_app_start", "ta_app_end", "ta_app_start", "ta_app_end"}));
}

TEST_F(EventAnalyticsSdkTest, BatchesArePostedToTheCollectorAndAFailedOneIsSentAgain) {
  lktest::WebTestServer server;
  // The handler runs on the server's thread, so the counter and the bodies are shared under this
  // lock.
  std::mutex m;
  std::vector<nlohmann::json> bodies;
  int calls = 0;
  server.http().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(m);
    // The first request is refused with 503 and its body is not stored, so "one" can only turn up
    // through a second sending.
    if (++calls == 1) {
      res.status = 503;
      return;
    }
    bodies.push_back(nlohmann::json::parse(req.body));
    res.set_content("{}", "application/json");
  });
  server.Start();
  const std::string url = server.Url("/collect");
  CollectorEventAnalyticsSdk sdk;
  sdk.Start("secret-project", url, 0);
  sdk.Track("one", {{"n", 1}});
  sdk.Flush();
  Drain();
  EXPECT_EQ(sdk.PendingBatch(), 1u) << "the refused batch waits";
  sdk.Track("two", {{"n", 2}});
  sdk.Flush();
  Drain();
  EXPECT_EQ(sdk.PendingBatch(), 0u);
  std::lock_guard<std::mutex> lock(m);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["#app_id"], "secret-project");
  // The kept event travels in one body with the new one, and ahead of it, so a failed sending
  // neither loses nor reorders events.
  ASSERT_EQ(bodies[0]["data"].size(), 2u);
  EXPECT_EQ(bodies[0]["data"][0]["#event_name"], "one");
  EXPECT_EQ(bodies[0]["data"][1]["#event_name"], "two");
  // The project id is in the posted body but must not show up in the log, and neither must the
  // address.
  for (const auto& line : infos_) {
    EXPECT_EQ(line.find("secret-project"), std::string::npos) << line;
    EXPECT_EQ(line.find(url), std::string::npos) << line;
  }
  for (const auto& line : errors_) EXPECT_EQ(line.find(url), std::string::npos) << line;
}

}  // namespace
