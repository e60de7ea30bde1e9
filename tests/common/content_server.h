// A content server on 127.0.0.1 (a port of its own, chosen by the system) for the bundle tests and
// the play tests of content that arrives late: serves files put at paths (the release
// folder of a build, the upgrade folder, "/ping"), counts the requests per path and plays scripted
// faults per path, one per request, before it serves the file normally; a hung request (Hang)
// gets no byte until the server goes.
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/refused_port.h"

namespace lktest {

class ContentServer {
 public:
  struct Fault {
    enum Kind { Status, Truncate, Alter, Slow, Hang } kind = Status;
    int status = 500;  // Status
    int delayMs = 0;   // Slow: wait, then answer normally
  };
  static Fault Status(int code) { return {Fault::Status, code, 0}; }
  static Fault Truncated() { return {Fault::Truncate, 200, 0}; }
  static Fault Altered() { return {Fault::Alter, 200, 0}; }
  static Fault SlowBy(int ms) { return {Fault::Slow, 200, ms}; }
  static Fault Hung() { return {Fault::Hang, 200, 0}; }

  ContentServer() {
    server_.set_keep_alive_max_count(1);
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Serve(req.path, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    Put("/ping", "pong");
  }
  ~ContentServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  // The base address B, without trailing "/".
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Release(int build, const std::string& package) const {
    return "/release/android/" + std::to_string(build) + "/" + package;
  }
  std::string Upgrade(const std::string& file) const { return "/upgrade/android/" + file; }

  void Put(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = std::move(body);
  }
  void Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.erase(path);
  }
  // Faults are played in order, one per request to the path; `times` copies of `fault`.
  void Script(const std::string& path, Fault fault, int times = 1) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < times; ++i) faults_[path].push_back(fault);
  }
  int Count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
  }
  int Total() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& [p, c] : counts_) n += c;
    return n;
  }
  std::vector<std::string> Paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_;
  }

  // A base address where nothing listens (a refused backup).
  static std::string RefusedBase() { return testsupport::RefusedBaseUrl(); }

 private:
  void Serve(const std::string& path, httplib::Response& res) {
    Fault fault;
    bool faulted = false;
    std::string body;
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++counts_[path];
      order_.push_back(path);
      auto f = faults_.find(path);
      if (f != faults_.end() && !f->second.empty()) {
        fault = f->second.front();
        f->second.pop_front();
        faulted = true;
      }
      auto it = files_.find(path);
      if (it != files_.end()) {
        body = it->second;
        found = true;
      }
    }
    if (faulted && fault.kind == Fault::Hang) {
      std::unique_lock<std::mutex> lock(mutex_);
      released_.wait(lock, [this] { return closing_; });
      res.status = 503;
      return;
    }
    if (faulted && fault.kind == Fault::Slow) {
      std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
      faulted = false;
    }
    if (faulted && fault.kind == Fault::Status) {
      res.status = fault.status;
      return;
    }
    if (!found) {
      res.status = 404;
      return;
    }
    if (faulted && fault.kind == Fault::Truncate) body.resize(body.size() / 2);
    if (faulted && fault.kind == Fault::Alter && !body.empty()) body[body.size() / 2] ^= 0x5a;
    res.set_content(body, "application/octet-stream");
  }

  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool closing_ = false;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::deque<Fault>> faults_;
  std::map<std::string, int> counts_;
  std::vector<std::string> order_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace lktest
