// A loopback server that accepts every connection, reads what is sent and never answers: the
// server of a content network that hangs. Connections stay open until the server goes.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace lktest {

class HungServer {
 public:
  HungServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 128) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe(stop_) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~HungServer() {
    if (thread_.joinable()) {
      const char c = 0;
      (void)!::write(stop_[1], &c, 1);
      thread_.join();
    }
    for (int fd : clients_) ::close(fd);
    if (listen_ >= 0) ::close(listen_);
    if (stop_[0] >= 0) ::close(stop_[0]);
    if (stop_[1] >= 0) ::close(stop_[1]);
  }
  HungServer(const HungServer&) = delete;
  HungServer& operator=(const HungServer&) = delete;

  // The base address, without trailing "/"; empty when no port could be had.
  std::string Base() const { return port_ ? "http://127.0.0.1:" + std::to_string(port_) : std::string(); }
  int Accepted() const { return accepted_; }

 private:
  void Run() {
    while (true) {
      std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
      for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) return;
      if (fds[1].revents & POLLIN) {
        const int fd = ::accept(listen_, nullptr, nullptr);
        if (fd >= 0) {
          clients_.push_back(fd);
          ++accepted_;
        }
      }
      // What a client sends is read and forgotten; a client that hangs up is let go.
      for (size_t i = 2; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        if (::read(fds[i].fd, buf, sizeof buf) <= 0) {
          ::close(fds[i].fd);
          std::erase(clients_, fds[i].fd);
        }
      }
    }
  }

  int listen_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::vector<int> clients_;  // the server thread's only
  std::thread thread_;
};

}  // namespace lktest
