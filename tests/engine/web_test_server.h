// A local HTTP server on a free port for the web and bundle download tests.
#pragma once
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/web.h"

namespace lktest {

class WebTestServer {
 public:
  WebTestServer() {
    // One request per connection: a kept-alive idle connection would hold stop() for seconds.
    server_.set_keep_alive_max_count(1);
    server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });
  }
  ~WebTestServer() { Stop(); }
  httplib::Server& http() { return server_; }
  void Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost, so wait for the loop.
    while (!server_.is_running()) std::this_thread::yield();
  }
  void Stop() {
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int RequestCount() const { return requests_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> requests_{0};
};

// A port nothing listens on: bound once, then released.
inline int UnusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Polls the engine's transfers until `op` is done or `seconds` of real time have passed.
template <typename Op>
bool PollUntilDone(const Op& op, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!op.IsDone() && std::chrono::steady_clock::now() < end) {
    if (engine::web::ActiveCount() == 0) break;  // nothing left that could finish it
    engine::web::PollWait(10);
  }
  engine::web::Poll();  // handlers of operations that ended during the last wait
  return op.IsDone();
}

}  // namespace lktest
