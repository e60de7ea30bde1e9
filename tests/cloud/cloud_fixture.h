// A cloud client configured for a local in-memory server, with frames pumped by hand and the
// engine log captured.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cloud/cloud_bucket.h"
#include "cloud/cloud_initializing.h"
#include "cloud/cloud_request_state.h"
#include "cloud/head_loader.h"
#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/task.h"
#include "engine/web.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "tests/cloud_server/cloud_server.h"
#include "tests/common/private_data_dir.h"

namespace lk_test {

// Reaches the application's protected developer flag without booting an application.
struct DevMode : lk::App {
  static void Set(bool on) { developMode = on; }
};

class CloudFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Open("lk_cloud_", engine::DateTime(2026, 12, 27, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    server_.RunClockFrom(1798362000000);  // the same 2026-12-27 09:00 UTC, running on
    lk::DB::Init();
    lk::GameDebug::CloseLog = false;
    DevMode::Set(false);
    oldSink_ = engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log_.emplace_back(line); });
    ASSERT_TRUE(server_.Start());
    lk::CloudInitializing::Instance().Reset();
    lk::CloudFileBucket::ForgetFileServer();
    lk::CloudDeploymentSetting s;
    s.kestrovaSites = {{"us", server_.BaseUrl() + "/"}, {"cn", "http://127.0.0.1:1"}};
    s.kiiSites = {{"us", "https://kii.example.invalid"}};
    s.connectTimeoutSeconds = 2;
    s.requestTimeoutSeconds = 5;
    lk::CloudInitializing::Instance().SetSettings(s);
    lk::CloudInitializing::Init(&runner_, server_.appId(), "us");
  }
  void TearDown() override {
    runner_.Clear();
    server_.Stop();
    engine::Log::SetSink(oldSink_);
    DevMode::Set(false);
    lk::CloudInitializing::Instance().Reset();
    lk::CloudFileBucket::ForgetFileServer();
    dir_.Close();
  }

  // One frame: the clock moves, transfers advance, tasks whose wait is over resume.
  void Frame() {
    // As the host starts every frame: what waited for a save on the disk hears of it.
    engine::DurableFile::RunFinished();
    engine::Clock::Get().Advance(1.0 / 60);
    engine::web::PollWait(5);
    runner_.Tick();
  }
  // Frames until `done` or a real-time limit; false on the limit.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }

  // Sends a request with the own server's JSON heads and waits for its outcome.
  struct Outcome {
    lk::CloudRequestState state;
    std::string body;
  };
  Outcome Run(lk::RequestHelper::Request req, bool jsonHead = true) {
    if (jsonHead) lk::HeadLoader::Instance().SetQueryHead(*req, lk::HeadParameters::FromCurrent());
    std::optional<Outcome> out;
    lk::RequestHelper::Send(req, [&](lk::CloudRequestState& s, const engine::WebRequest& r) {
      out = Outcome{s, std::string(r.text())};
    });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
    return out.value_or(Outcome{});
  }
  std::string App(const std::string& path) const {
    return lk::CloudInitializing::Instance().Url + "/api/apps/" + server_.appId() + path;
  }
  // Registers and logs in, leaving the token in the configuration.
  std::string LoginAs(const std::string& name) {
    Run(lk::RequestHelper::POST(App("/users"), R"({"loginName":")" + name + R"(","password":"12345678"})"));
    auto login = Run(lk::RequestHelper::POST(lk::CloudInitializing::Instance().Url + "/api/oauth2/token",
                                             R"({"username":")" + name + R"(","password":"12345678"})"));
    auto j = nlohmann::json::parse(login.body, nullptr, false);
    std::string token = j.is_object() ? j.value("access_token", "") : "";
    lk::CloudInitializing::Instance().Token = token;
    return token;
  }
  // Lines holding every part.
  int CountLogged(std::initializer_list<std::string> parts) const {
    int n = 0;
    for (const auto& l : log_) {
      bool all = true;
      for (const auto& p : parts) all = all && l.find(p) != std::string::npos;
      n += all;
    }
    return n;
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  PrivateDataDir dir_;
  engine::TaskRunner runner_;
  lkcloud::CloudServer server_;
  std::vector<std::string> log_;
  engine::Log::Sink oldSink_;
};

}  // namespace lk_test

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lk_test {
// A port nothing listens on: bound once, then released.
inline int UnusedPortForTest() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}
}  // namespace lk_test
