// An in-memory server that speaks the cloud REST interface the game's client uses, on 127.0.0.1
// at a free port. Tests start one per fixture; the cloud_test_server binary runs one to play
// against. Test controls: a settable clock, JSON seeding, a log of every request, and faults per
// route (status, dropped connection, delay, raw reply, revoked token, a reply lost after the route
// ran, a request that reaches its route twice, a hook between the route and its reply).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace lkcloud {

using Json = nlohmann::ordered_json;

struct LoggedRequest {
  std::string method;
  std::string path;
  std::multimap<std::string, std::string> headers;  // names as sent
  std::string body;
  std::string Header(const std::string& name) const;  // any case; "" when absent
  bool HasHeader(const std::string& name) const;
};

struct Fault {
  int status = 0;                  // answer this status with an error body
  bool drop = false;               // close the connection before a complete reply
  bool loseReply = false;          // the route runs, then the connection closes before its reply
  int delayMs = 0;                 // wait before answering (the route still runs)
  std::optional<std::string> raw;  // answer 200 with exactly this text
  bool revokedToken = false;       // the route sees the token as revoked: 401
  int times = -1;                  // how many requests it hits; -1 every one
  // The route runs, its reply is lost, and the same request reaches the route once more, as when
  // a layer below the client sends it again: the client gets the second answer.
  bool resend = false;
  std::string bodyHas;  // only requests whose body holds this text; any when empty
  // Runs on the server's thread once the route ran, before its reply goes (a play test ends the
  // game there: the server has what the request did, the game never hears of it).
  std::function<void()> afterRoute;
};

class CloudServer {
 public:
  explicit CloudServer(std::string appId = "larkapp");
  ~CloudServer();
  CloudServer(const CloudServer&) = delete;
  CloudServer& operator=(const CloudServer&) = delete;

  // Binds 127.0.0.1 (port 0: a free one) and serves on a thread. False when it cannot bind.
  bool Start(int port = 0);
  void Stop();
  // Blocks serving on the calling thread (the binary).
  bool Listen(int port);
  int port() const { return port_; }
  std::string BaseUrl() const;
  const std::string& appId() const { return appId_; }

  // Server time in milliseconds since 1970 (UTC); unset runs on the real clock.
  void SetClock(std::optional<int64_t> unixMs);
  // The clock runs on from `unixMs` at the machine's pace: a play test's server starts on the
  // game's pinned day, not on the day the suite runs.
  void RunClockFrom(int64_t unixMs);
  void AdvanceClock(int64_t ms);
  int64_t NowMs() const;

  // Seeds buckets ({"buckets":{"B":[{...}, ...]}}), users ({"users":[{"loginName","password",...}]})
  // and object bodies ({"bodies":{"B/id":{"contentType","text"|"base64"}}}). False on bad JSON.
  // A file-server record (bucket "FileServerBucket") whose "Url" or "AppId" is empty names this
  // server there once its port is known: the client's file buckets then talk to it.
  bool Seed(const Json& seed);
  bool SeedFile(const std::string& path);

  std::vector<LoggedRequest> Requests() const;
  void ClearRequests();
  // `pathPattern` is a regular expression over the whole path; method "" matches any.
  void SetFault(std::string method, std::string pathPattern, Fault fault);
  void ClearFaults();
  void RevokeToken(const std::string& token);
  // Replies write a JSON null as {"$type":"BsonNull"} (servers backed by a document store do).
  void SetBsonNull(bool on);

  // Direct looks at the state.
  std::optional<Json> Object(const std::string& bucket, const std::string& id) const;
  std::optional<Json> UserByLogin(const std::string& loginName) const;
  size_t ObjectCount(const std::string& bucket) const;

  struct State;  // the server's data, behind one lock

 private:
  void Routes();
  void NameItselfInFileServers();
  std::string appId_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<State> state_;
  std::thread thread_;
  int port_ = 0;
};

// Evaluates one query clause against an object (exposed for the server's own tests).
bool ClauseMatches(const Json& clause, const Json& object);

}  // namespace lkcloud
