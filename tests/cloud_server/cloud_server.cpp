/*
 * Runs a cloud server in memory on the local machine, for tests that need real HTTP. Routes() puts
 * one wrapper around each route: it logs the request, applies a matching fault, checks the
 * application id and the token, and then runs the route. Users, tokens, objects and the clock live
 * in one State behind one mutex, which the test's control methods take as well, so they can be
 * called while the server answers. Start() binds the port, completes the file-server records, and
 * then serves on a thread of its own until Stop() joins it.
 */
#include "tests/cloud_server/cloud_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace lkcloud {

namespace {

// Changes ASCII letters alone and does not depend on the locale; header names need no more.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Writes the lowest digit last and pads with zeros: Hex(255, 4) is "00ff". Digits that do not fit
// are cut off at the top. The fixed width is what lets ids be sorted as text.
std::string Hex(uint64_t v, int digits) {
  static const char* d = "0123456789abcdef";
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = d[v & 15];
  return out;
}

// A 2 x 2 orange picture: every avatar this server serves.
const std::string& AvatarPng() {
  // The length is passed because the data holds zero bytes; without it the string would end at the
  // first one.
  static const std::string png(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00\x00"
      "\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\x38\x51\xa1\xf1\x1f\x84\x19\x60\x0c\x00\x55\xe4"
      "\x09\x9d\x25\xfe\x7a\x4f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      74);
  return png;
}

// Writes the time for the HTTP "Date" header, with milliseconds cut off: 1709634030000 gives "Tue,
// 05 Mar 2024 10:20:30 GMT". The names come from tables, so the locale cannot change them.
std::string Rfc1123(int64_t ms) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday, months[tm.tm_mon],
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// Unlike the header form, this one keeps the milliseconds: 1709634030007 gives
// "2024-03-05T10:20:30.007Z".
std::string Iso8601(int64_t ms) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

// Replaces nulls in place at any depth: {"a":null} becomes {"a":{"$type":"BsonNull"}}.
void ToBsonNull(Json& j) {
  if (j.is_null()) {
    j = Json{{"$type", "BsonNull"}};
  } else if (j.is_structured()) {
    for (auto& v : j) ToBsonNull(v);
  }
}

// Kinds that compare with each other: numbers by value, texts ordinally, booleans; nothing mixed.
int Kind(const Json& v) {
  if (v.is_number()) return 1;
  if (v.is_string()) return 2;
  if (v.is_boolean()) return 3;
  return 0;
}

// -2: not comparable; else -1, 0, 1.
int Compare(const Json& a, const Json& b) {
  const int ka = Kind(a), kb = Kind(b);
  if (ka == 0 || ka != kb) return -2;
  if (ka == 1) {
    // As soon as one side is a float both are compared as doubles, so 1 equals 1.0. Integers skip
    // this step, because a double cannot hold large ones exactly.
    if (a.is_number_float() || b.is_number_float()) {
      const double x = a.get<double>(), y = b.get<double>();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Values above the int64_t range would turn negative if read as signed, so two unsigned
    // numbers are compared as such.
    if (a.is_number_unsigned() && b.is_number_unsigned()) {
      const auto x = a.get<uint64_t>(), y = b.get<uint64_t>();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto x = a.get<int64_t>(), y = b.get<int64_t>();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (ka == 2) {
    const int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const bool x = a.get<bool>(), y = b.get<bool>();
  return x == y ? 0 : (x ? 1 : -1);
}

// Gives null for a missing field, and also when the name is no text or the value no object. The
// pointer leads into the object, so it holds as long as the object is not changed.
const Json* Field(const Json& object, const Json& name) {
  if (!name.is_string() || !object.is_object()) return nullptr;
  auto it = object.find(name.get<std::string>());
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

// Decides whether an object fits a query clause, calling itself for nested ones. A malformed or
// unknown clause matches nothing, so a "not" around one matches.
bool ClauseMatches(const Json& clause, const Json& object) {
  if (!clause.is_object() || !clause.contains("type") || !clause["type"].is_string()) return false;
  const std::string type = clause["type"].get<std::string>();
  if (type == "all") return true;
  if (type == "and" || type == "or") {
    if (!clause.contains("clauses") || !clause["clauses"].is_array()) return false;
    // The loop stops at the first clause that settles the result. With an empty list "and" is true
    // and "or" is false.
    const bool isAnd = type == "and";
    for (const auto& c : clause["clauses"]) {
      const bool m = ClauseMatches(c, object);
      if (isAnd && !m) return false;
      if (!isAnd && m) return true;
    }
    return isAnd;
  }
  if (type == "not") return clause.contains("clause") && !ClauseMatches(clause["clause"], object);
  // The clause types from here on look at one field, fetched once. "hasField" is also true for a
  // field that holds null; after the check below it, the others can rely on the field being there.
  const Json* f = clause.contains("field") ? Field(object, clause["field"]) : nullptr;
  if (type == "hasField") return f != nullptr;
  if (!f) return false;
  if (type == "eq") return clause.contains("value") && Compare(*f, clause["value"]) == 0;
  if (type == "in") {
    if (!clause.contains("values") || !clause["values"].is_array()) return false;
    for (const auto& v : clause["values"])
      if (Compare(*f, v) == 0) return true;
    return false;
  }
  if (type == "prefix") {
    if (!f->is_string() || !clause.contains("prefix") || !clause["prefix"].is_string()) return false;
    return f->get_ref<const std::string&>().starts_with(clause["prefix"].get_ref<const std::string&>());
  }
  if (type == "range") {
    // Stays false when the clause has neither limit, and such a range matches nothing.
    bool any = false;
    if (clause.contains("lowerLimit")) {
      any = true;
      // Limits are included unless the clause says otherwise: with a lower limit of 5 and
      // "lowerIncluded" false, 5 fails and 6 passes.
      const int c = Compare(*f, clause["lowerLimit"]);
      const bool inc = clause.value("lowerIncluded", true);
      if (c == -2 || c < 0 || (c == 0 && !inc)) return false;
    }
    if (clause.contains("upperLimit")) {
      any = true;
      const int c = Compare(*f, clause["upperLimit"]);
      const bool inc = clause.value("upperIncluded", true);
      // The check for -2 is needed here: a value that cannot be compared would otherwise pass as
      // being below the limit.
      if (c == -2 || c > 0 || (c == 0 && !inc)) return false;
    }
    return any;
  }
  return false;
}

// Ignores case, as HTTP header names do. A missing header and one with an empty value both give an
// empty text; HasHeader tells them apart.
std::string LoggedRequest::Header(const std::string& name) const {
  const std::string want = Lower(name);
  for (const auto& [k, v] : headers)
    if (Lower(k) == want) return v;
  return {};
}

bool LoggedRequest::HasHeader(const std::string& name) const {
  const std::string want = Lower(name);
  for (const auto& [k, v] : headers)
    if (Lower(k) == want) return true;
  return false;
}

// All that the server knows. The methods here do not lock: the caller holds the mutex, and since
// it is not recursive, locking again from inside would hang.
struct CloudServer::State {
  mutable std::mutex mu;
  // While set, the clock stands still at this time and goes before the running one.
  std::optional<int64_t> clockMs;
  // A clock that runs from a set time at the machine's pace (RunClockFrom).
  std::optional<std::pair<int64_t, std::chrono::steady_clock::time_point>> runningFrom;
  bool bsonNull = false;
  uint64_t idCounter = 0;
  // Counts from 1, so the numbers it gives out differ from 0, which the client reads as "no
  // number".
  int64_t nextNumid = 1;
  std::mt19937_64 rng{std::random_device{}()};
  std::map<std::string, Json> users;  // id -> user (no password)
  // Keyed by user id and kept apart from the user records, so a reply that returns a record has no
  // password in it.
  std::map<std::string, std::string> passwords;
  std::map<std::string, std::string> tokens;  // token -> user id
  // A revoked token stays in the token table; it is refused because it is listed here.
  std::set<std::string> revoked;
  std::map<std::string, std::map<std::string, Json>> buckets;  // ids sort in creation order
  struct Body {
    std::string contentType;
    std::string bytes;
  };
  std::map<std::string, Body> bodies;            // "bucket/id"
  std::map<std::string, std::string> published;  // publication id -> "bucket/id"
  std::vector<LoggedRequest> log;
  struct FaultRule {
    std::string method;
    std::regex pattern;
    Fault fault;
  };
  // Tried in the order they were added; the first one that matches is used.
  std::vector<FaultRule> faults;

  // The fixed time comes first, then the running clock, then the machine's. The running one
  // measures with the steady clock, so a change of the system time does not make it jump.
  int64_t Now() const {
    if (clockMs) return *clockMs;
    if (runningFrom)
      return runningFrom->first + std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - runningFrom->second)
                                      .count();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  // Eight hex digits of seconds, then sixteen of a counter: second 1709634030 with counter 1 gives
  // "65e6f1ee0000000000000001". The counter keeps ids unique while the clock stands still. They
  // sort in order of creation as long as the clock is not set back.
  std::string NewId() { return Hex(static_cast<uint64_t>(Now() / 1000), 8) + Hex(++idCounter, 16); }
  std::string NewToken() { return Hex(rng(), 16) + Hex(rng(), 16); }

  // Finds a user by "me", by "LOGIN_NAME:" or "EMAIL:" with a value, or by plain id. "me" needs
  // the caller's id in self; callers that use the other forms may pass an empty one. After
  // "EMAIL:" the value is compared with the user's number: "EMAIL:5" finds numid 5. The result
  // points into the user table and holds until that user is removed.
  const Json* FindUser(const std::string& key, const std::string& self) const {
    if (key == "me") {
      auto it = users.find(self);
      return it == users.end() ? nullptr : &it->second;
    }
    if (key.starts_with("LOGIN_NAME:")) {
      const std::string name = key.substr(11);
      for (const auto& [id, u] : users)
        if (u.value("loginName", "") == name) return &u;
      return nullptr;
    }
    if (key.starts_with("EMAIL:")) {
      const std::string n = key.substr(6);
      for (const auto& [id, u] : users)
        if (u.contains("numid") && std::to_string(u["numid"].get<int64_t>()) == n) return &u;
      return nullptr;
    }
    auto it = users.find(key);
    return it == users.end() ? nullptr : &it->second;
  }

  // Strips the account's own fields and deletes every object it owns.
  bool ClearUser(const std::string& id) {
    auto it = users.find(id);
    if (it == users.end()) return false;
    // Password and tokens are not touched, so the user can still log in and stays logged in.
    Json kept;
    for (const char* k : {"_id", "loginName", "numid"})
      if (it->second.contains(k)) kept[k] = it->second[k];
    it->second = kept;
    // Ownership is noted in the object itself, so each bucket has to be searched. Objects without
    // "_owner", such as seeded ones that name none, stay.
    for (auto& [name, objects] : buckets) {
      for (auto o = objects.begin(); o != objects.end();) {
        if (o->second.value("_owner", "") == id) {
          // The body goes first, because its key is built from the entry that the next line
          // erases.
          bodies.erase(name + "/" + o->first);
          o = objects.erase(o);
        } else {
          ++o;
        }
      }
    }
    return true;
  }
};

CloudServer::CloudServer(std::string appId)
    : appId_(std::move(appId)), http_(std::make_unique<httplib::Server>()), state_(std::make_unique<State>()) {
  // One request per connection: an idle kept-alive connection would hold Stop() for seconds.
  http_->set_keep_alive_max_count(1);
  http_->set_payload_max_length(256u * 1024 * 1024);
  // The routes are registered before Start() or Listen() can let a request in.
  Routes();
}

// The handlers use this object, so the serving thread has to be finished before the members are
// destroyed.
CloudServer::~CloudServer() { Stop(); }

// Port 0 lets the system choose a free one. The port is stored before the records are completed,
// because their address contains it. The wait at the end makes sure that the server is running
// when the caller goes on. A port that cannot be bound gives false, and no thread is started.
bool CloudServer::Start(int port) {
  if (port == 0) {
    port_ = http_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = http_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (port_ <= 0) return false;
  NameItselfInFileServers();
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  while (!http_->is_running()) std::this_thread::yield();
  return true;
}

// Serves on the calling thread and returns when serving ends. No thread is stored, so Stop() has
// nothing to end in this case.
bool CloudServer::Listen(int port) {
  port_ = port;
  NameItselfInFileServers();
  return http_->listen("127.0.0.1", port);
}

// Fills in the address and application id of file-server records that leave them empty; given
// values stay. Both seeding and starting call this, because either may come first, and before a
// port is known it does nothing. It takes the lock itself, so the caller must not hold it.
void CloudServer::NameItselfInFileServers() {
  if (port_ <= 0) return;
  std::lock_guard lock(state_->mu);
  auto b = state_->buckets.find("FileServerBucket");
  if (b == state_->buckets.end()) return;
  for (auto& [id, record] : b->second) {
    if (record.value("Url", "").empty()) record["Url"] = BaseUrl();
    if (record.value("AppId", "").empty()) record["AppId"] = appId_;
  }
}

void CloudServer::Stop() {
  // Not joinable means not started or already stopped, so a second call, such as the one from the
  // destructor, does nothing.
  if (thread_.joinable()) {
    http_->stop();
    thread_.join();
  }
}

std::string CloudServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

// An empty value gives the machine's clock back, since the running clock is ended here too.
void CloudServer::SetClock(std::optional<int64_t> unixMs) {
  std::lock_guard lock(state_->mu);
  state_->clockMs = unixMs;
  state_->runningFrom.reset();
}
void CloudServer::RunClockFrom(int64_t unixMs) {
  std::lock_guard lock(state_->mu);
  state_->clockMs.reset();
  state_->runningFrom.emplace(unixMs, std::chrono::steady_clock::now());
}
void CloudServer::AdvanceClock(int64_t ms) {
  std::lock_guard lock(state_->mu);
  // Leaves the clock standing: advancing by 500 when it shows 1000 fixes it at 1500, even if it
  // was running before.
  state_->clockMs = state_->Now() + ms;
}
int64_t CloudServer::NowMs() const {
  std::lock_guard lock(state_->mu);
  return state_->Now();
}

// Adds to what is there and replaces entries with the same id. Parts with the wrong type are
// passed over; the result is false just when the seed as a whole is no object.
bool CloudServer::Seed(const Json& seed) {
  if (!seed.is_object()) return false;
  std::unique_lock lock(state_->mu);
  auto& s = *state_;
  if (seed.contains("users") && seed["users"].is_array()) {
    for (const auto& u : seed["users"]) {
      if (!u.is_object() || !u.contains("loginName")) continue;
      Json user;
      // NewId() runs even if the seed names an id, so the counter moves on either way.
      const std::string id = u.value("_id", s.NewId());
      user["_id"] = id;
      user["loginName"] = u["loginName"];
      // A "numid" in the seed replaces this one in the loop below, because it is not among the
      // skipped fields; the counter has still moved by one.
      user["numid"] = s.nextNumid++;
      for (auto& [k, v] : u.items())
        if (!k.starts_with("_") && k != "password" && k != "loginName") user[k] = v;
      s.users[id] = user;
      s.passwords[id] = u.value("password", "");
    }
  }
  if (seed.contains("buckets") && seed["buckets"].is_object()) {
    for (auto& [name, list] : seed["buckets"].items()) {
      // Creates the bucket even when the list turns out to be unusable, so an empty bucket can be
      // seeded.
      auto& bucket = s.buckets[name];
      if (!list.is_array()) continue;
      for (const auto& o : list) {
        if (!o.is_object()) continue;
        Json obj = o;
        const std::string id = o.contains("_id") && o["_id"].is_string() ? o["_id"].get<std::string>() : s.NewId();
        obj["_id"] = id;
        // Fills in just what the seed leaves out. "_modified" falls back to "_created", so it has
        // to come after it. "_owner" is not filled in.
        if (!obj.contains("_created")) obj["_created"] = s.Now();
        if (!obj.contains("_modified")) obj["_modified"] = obj["_created"];
        if (!obj.contains("_version")) obj["_version"] = 1;
        bucket[id] = obj;
      }
    }
  }
  // Tokens already handed out: {"tokens":{"token":"loginName"}}.
  if (seed.contains("tokens") && seed["tokens"].is_object()) {
    // Has to follow the users, because the login name is looked up among them. A name that is not
    // found is skipped.
    for (auto& [token, name] : seed["tokens"].items()) {
      if (!name.is_string()) continue;
      if (const Json* u = s.FindUser("LOGIN_NAME:" + name.get<std::string>(), ""))
        s.tokens[token] = (*u)["_id"].get<std::string>();
    }
  }
  if (seed.contains("bodies") && seed["bodies"].is_object()) {
    // The key is "bucket/id". Whether such an object exists is not checked.
    for (auto& [key, b] : seed["bodies"].items()) {
      State::Body body;
      body.contentType = b.value("contentType", "text/plain");
      body.bytes = b.value("text", "");
      s.bodies[key] = body;
    }
  }
  // The next call takes the same mutex, so it has to be free by then.
  lock.unlock();
  NameItselfInFileServers();
  return true;
}

bool CloudServer::SeedFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  // Parsing without exceptions gives a discarded value for bad JSON, so a missing file and a
  // broken one both come back as false.
  auto j = Json::parse(ss.str(), nullptr, false);
  return !j.is_discarded() && Seed(j);
}

std::vector<LoggedRequest> CloudServer::Requests() const {
  std::lock_guard lock(state_->mu);
  // Returns a copy made under the lock, so a test can walk through it while new requests are
  // logged.
  return state_->log;
}
void CloudServer::ClearRequests() {
  std::lock_guard lock(state_->mu);
  state_->log.clear();
}
void CloudServer::SetFault(std::string method, std::string pathPattern, Fault fault) {
  std::lock_guard lock(state_->mu);
  // The new rule goes to the end, so earlier rules that match the same request win over it. A
  // pattern that is no valid regular expression throws here.
  state_->faults.push_back({std::move(method), std::regex(pathPattern), fault});
}
void CloudServer::ClearFaults() {
  std::lock_guard lock(state_->mu);
  state_->faults.clear();
}
void CloudServer::RevokeToken(const std::string& token) {
  std::lock_guard lock(state_->mu);
  // Takes effect with the next token check; the user and other tokens are not affected.
  state_->revoked.insert(token);
}
void CloudServer::SetBsonNull(bool on) {
  std::lock_guard lock(state_->mu);
  state_->bsonNull = on;
}

std::optional<Json> CloudServer::Object(const std::string& bucket, const std::string& id) const {
  std::lock_guard lock(state_->mu);
  auto b = state_->buckets.find(bucket);
  if (b == state_->buckets.end()) return std::nullopt;
  auto o = b->second.find(id);
  if (o == b->second.end()) return std::nullopt;
  // A copy, which later requests do not change.
  return o->second;
}

std::optional<Json> CloudServer::UserByLogin(const std::string& loginName) const {
  std::lock_guard lock(state_->mu);
  if (auto* u = state_->FindUser("LOGIN_NAME:" + loginName, "")) return *u;
  return std::nullopt;
}

size_t CloudServer::ObjectCount(const std::string& bucket) const {
  std::lock_guard lock(state_->mu);
  auto b = state_->buckets.find(bucket);
  return b == state_->buckets.end() ? 0 : b->second.size();
}

namespace {

using Req = httplib::Request;
using Res = httplib::Response;

// One route's view of a request: the caller (empty when the route needs no login) and the
// reply helpers. Runs with the state locked.
struct Call {
  // Both references belong to the request being served, so a Call must not be kept beyond it.
  const Req& req;
  Res& res;
  CloudServer::State* st = nullptr;
  std::string user;
  bool bsonNull = false;

  // Group 0 is the whole path. A group that is missing or did not take part gives an empty text,
  // and Bucket() relies on that.
  std::string Match(size_t i) const { return i < req.matches.size() ? req.matches[i].str() : std::string(); }
  // The bucket a bucket route names: the application's, or under "/users/me" the caller's own.
  std::string Bucket() const { return Match(2).empty() ? Match(3) : "users/" + user + "/" + Match(3); }
  // Empty when the body is not JSON. Valid JSON that is no object still comes through, so routes
  // test for that as well.
  std::optional<Json> Body() const {
    auto j = Json::parse(req.body, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
  }
  void Reply(int status, Json j) {
    // The value was passed by copy, so the stored objects keep their plain nulls.
    if (bsonNull) ToBsonNull(j);
    res.status = status;
    // Bytes that are not UTF-8 are replaced while writing; with the default handling dump() would
    // throw.
    res.set_content(j.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json;charset=utf-8");
  }
  void Error(int status, const std::string& code, const std::string& message) {
    Reply(status, Json{{"errorCode", code}, {"message", message}});
  }
  void NoContent() { res.status = 204; }
};

}  // namespace

void CloudServer::Routes() {
  using Handler = std::function<void(Call&)>;
  // Registers one route. With auth set, a request without a valid token is answered 401 before the
  // route runs; without it the route runs for anyone, and the user may be empty.
  auto on = [this](const char* method, std::string pattern, bool auth, Handler fn) {
    auto wrapped = [this, method, auth, fn](const Req& req, Res& res) {
      State& s = *state_;
      Fault fault;
      bool bson = false;
      {
        // This lock ends before the delay below, so a delayed request does not hold up other
        // requests or the test's own calls.
        std::lock_guard lock(s.mu);
        // Logged before faults and checks, so refused requests and ones answered by a fault appear
        // in the log too.
        LoggedRequest entry{req.method, req.path, {}, req.body};
        for (const auto& [k, v] : req.headers) entry.headers.emplace(k, v);
        s.log.push_back(std::move(entry));
        for (auto& rule : s.faults) {
          // 0 means used up, and a negative count does not run out. The rule is copied before its
          // count is lowered, so the copy in use still has the old number.
          if (rule.fault.times == 0) continue;
          if (!rule.method.empty() && rule.method != req.method) continue;
          if (!std::regex_match(req.path, rule.pattern)) continue;
          if (!rule.fault.bodyHas.empty() && req.body.find(rule.fault.bodyHas) == std::string::npos) continue;
          fault = rule.fault;
          if (rule.fault.times > 0) --rule.fault.times;
          break;
        }
        bson = s.bsonNull;
        // Set before a fault can answer, and taken from the server's clock, so canned replies
        // carry the test's time as well.
        res.set_header("Date", Rfc1123(s.Now()));
      }
      if (fault.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
      Call call{req, res, &s, {}, bson};
      if (fault.drop) {
        // Announce a body and end the connection before any of it.
        res.status = 200;
        res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
      }
      // Drop, raw and status are tried in this order, and each ends the request before the route,
      // so the stored data stays as it was.
      if (fault.raw) {
        res.status = 200;
        res.set_content(*fault.raw, "application/json;charset=utf-8");
        return;
      }
      if (fault.status) {
        call.Error(fault.status, "FAULT", "Injected fault");
        return;
      }
      std::unique_lock lock(s.mu);
      // The application of the path and of the header must be this one.
      if (req.path.starts_with("/api/apps/") && call.Match(1) != appId_) {
        call.Error(404, "APP_NOT_FOUND", "Application not found");
        return;
      }
      // Checked just when sent: a request without such a header, like the own server's image
      // upload, passes.
      for (const char* h : {"kestrova-appid", "x-kii-appid"}) {
        if (req.has_header(h) && req.get_header_value(h) != appId_) {
          call.Error(403, "WRONG_APP", "Application id does not match");
          return;
        }
      }
      // The own header goes first; the bearer form is the second choice, with 7 being the length
      // of "Bearer ".
      std::string token = req.get_header_value("kestrova-token");
      if (token.empty()) {
        const std::string a = req.get_header_value("Authorization");
        if (a.starts_with("Bearer ")) token = a.substr(7);
      }
      // A bad token is no error yet: it leaves the user empty, and routes that need no login still
      // run. A token whose user was deleted counts as unknown.
      if (!token.empty() && !fault.revokedToken && !s.revoked.count(token)) {
        auto t = s.tokens.find(token);
        if (t != s.tokens.end() && s.users.count(t->second)) call.user = t->second;
      }
      if (auth && call.user.empty()) {
        call.Error(401, "WRONG_TOKEN", "The access token is missing, unknown or revoked");
        return;
      }
      // Runs the route twice and throws the first answer away, so the client sees the second. For
      // a registration the first run creates the user, and the client then gets 409.
      if (fault.resend) {
        // The second arrival is a request of its own in the log.
        LoggedRequest again{req.method, req.path, {}, req.body};
        for (const auto& [k, v] : req.headers) again.headers.emplace(k, v);
        s.log.push_back(std::move(again));
        Res lost;
        Call first{req, lost, &s, call.user, bson};
        fn(first);
      }
      fn(call);
      // The hook runs unlocked, so it can call the server's own methods, which take the mutex.
      lock.unlock();
      if (fault.afterRoute) fault.afterRoute();
      if (fault.loseReply) {
        // What the route did stays done; its answer never arrives.
        res.body.clear();
        res.status = 200;
        res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
      }
    };
    // A method outside these four would be registered nowhere, without an error.
    const std::string m = method;
    if (m == "GET")
      http_->Get(pattern, wrapped);
    else if (m == "POST")
      http_->Post(pattern, wrapped);
    else if (m == "PUT")
      http_->Put(pattern, wrapped);
    else if (m == "DELETE")
      http_->Delete(pattern, wrapped);
  };
  // Takes up group 1 with the application id, so a route's own groups start at 2.
  const std::string A = "/api/apps/([^/]+)";

  // ---- Users
  on("POST", A + "/users", false, [](Call& c) {
    auto body = c.Body();
    if (!body || !body->is_object() || !body->contains("loginName") || !(*body)["loginName"].is_string()) {
      c.Error(400, "INVALID_INPUT_DATA", "loginName is required");
      return;
    }
    auto& s = *c.st;
    const std::string name = (*body)["loginName"].get<std::string>();
    if (s.FindUser("LOGIN_NAME:" + name, "")) {
      c.Error(409, "USER_ALREADY_EXISTS", "The login name is taken");
      return;
    }
    const std::string id = s.NewId();
    Json user;
    user["_id"] = id;
    user["loginName"] = name;
    user["numid"] = s.nextNumid++;
    // The password goes into its own table just below, and names with "_" belong to the server, so
    // neither is copied from the body.
    for (auto& [k, v] : body->items())
      if (!k.starts_with("_") && k != "password" && k != "loginName") user[k] = v;
    s.users[id] = user;
    s.passwords[id] = body->value("password", "");
    c.Reply(201, Json{{"userID", id}});
  });
  on("POST", "/api/oauth2/token", false, [](Call& c) {
    auto body = c.Body();
    auto& s = *c.st;
    if (!body || !body->is_object()) {
      c.Error(400, "invalid_request", "A JSON body is required");
      return;
    }
    const Json* user = s.FindUser("LOGIN_NAME:" + body->value("username", ""), "");
    // An unknown name and a wrong password get the same answer.
    if (!user || s.passwords[(*user)["_id"].get<std::string>()] != body->value("password", "")) {
      c.Error(400, "invalid_grant", "Wrong user name or password");
      return;
    }
    const std::string id = (*user)["_id"].get<std::string>();
    const std::string token = s.NewToken();
    // A login adds a token; earlier ones of the same user stay valid.
    s.tokens[token] = id;
    c.Reply(200, Json{{"id", id},
                      {"access_token", token},
                      {"expires_in", 2147483647},
                      {"token_type", "Bearer"},
                      {"_time", Iso8601(s.Now())}});
  });
  on("GET", A + "/users/([^/]+)", true, [](Call& c) {
    if (const Json* u = c.st->FindUser(c.Match(2), c.user))
      c.Reply(200, *u);
    else
      c.Error(404, "USER_NOT_FOUND", "No such user");
  });
  on("POST", A + "/users/([^/]+)", true, [](Call& c) {
    const Json* found = c.st->FindUser(c.Match(2), c.user);
    auto body = c.Body();
    if (!found) {
      c.Error(404, "USER_NOT_FOUND", "No such user");
      return;
    }
    if (!body || !body->is_object()) {
      c.Error(400, "INVALID_INPUT_DATA", "A JSON object is required");
      return;
    }
    // The lookup gives a const pointer, so the record is fetched again by id for writing. It
    // exists, so no new one is created here.
    Json& u = c.st->users[(*found)["_id"].get<std::string>()];
    // Fields not in the body keep their values; the account's own fields are skipped without an
    // error.
    for (auto& [k, v] : body->items())
      if (!k.starts_with("_") && k != "password" && k != "loginName" && k != "numid") u[k] = v;
    c.Reply(200, u);
  });
  on("DELETE", A + "/users/me", true, [](Call& c) {
    auto& s = *c.st;
    s.users.erase(c.user);
    s.passwords.erase(c.user);
    // With the tokens gone, later requests with one of them have no caller and get 401.
    for (auto t = s.tokens.begin(); t != s.tokens.end();) t = t->second == c.user ? s.tokens.erase(t) : std::next(t);
    c.NoContent();
  });

  // ---- Buckets and queries
  on("POST", A + "(/users/me)?/buckets/([^/]+)/query", true, [](Call& c) {
    auto body = c.Body();
    if (!body || !body->is_object()) {
      c.Error(400, "QUERY_NOT_SUPPORTED", "A JSON query is required");
      return;
    }
    const Json q = body->value("bucketQuery", Json::object());
    // A query without a clause means the whole bucket.
    const Json clause = q.value("clause", Json{{"type", "all"}});
    // Pointers into the bucket; they hold because the lock is kept while the route runs and
    // nothing here changes the bucket.
    std::vector<const Json*> hits;
    auto b = c.st->buckets.find(c.Bucket());
    if (b != c.st->buckets.end())
      for (const auto& [id, o] : b->second)
        if (ClauseMatches(clause, o)) hits.push_back(&o);
    // The aggregations ride inside "bucketQuery"; older clients sent them beside it.
    const Json aggregations = q.contains("aggregations") ? q["aggregations"] : body->value("aggregations", Json());
    // A request with aggregations gets just the numbers, no records. The count covers all hits,
    // since paging comes later. Types other than COUNT are left out of the reply.
    if (aggregations.is_array()) {
      Json agg = Json::object();
      for (const auto& a : aggregations)
        if (a.value("type", "") == "COUNT") agg[a.value("putAggregationInto", "count_field")] = hits.size();
      c.Reply(200, Json{{"aggregations", agg}});
      return;
    }
    // Without "orderBy" the hits stay in order of id. The stable sort keeps that order among equal
    // values, so pages do not shift between requests on unchanged data.
    if (q.contains("orderBy") && q["orderBy"].is_string()) {
      const Json key = q["orderBy"];
      const bool desc = q.value("descending", false);
      std::stable_sort(hits.begin(), hits.end(), [&](const Json* x, const Json* y) {
        const Json* a = Field(*x, key);
        const Json* bb = Field(*y, key);
        if (!a || !bb) return a != nullptr && bb == nullptr;  // records without the field go last
        // Values of different kinds are ordered by kind, numbers before texts before booleans, in
        // descending order too.
        if (Kind(*a) != Kind(*bb)) return Kind(*a) < Kind(*bb);
        const int cmp = Compare(*a, *bb);
        return desc ? cmp > 0 : cmp < 0;
      });
    }
    // The pagination key is the offset as text, and the client sends it back unchanged.
    size_t offset = 0;
    if (body->contains("paginationKey") && (*body)["paginationKey"].is_string()) {
      try {
        offset = std::stoul((*body)["paginationKey"].get<std::string>());
      } catch (...) {
        c.Error(400, "INVALID_PAGINATION_KEY", "Unknown pagination key");
        return;
      }
    }
    // 1000 records at most; a smaller positive limit lowers this, and 0 or less is ignored. With
    // 2500 hits and no limit the keys are "1000" and "2000", and the third page has none, because
    // 2000 + 1000 is not below 2500.
    size_t page = 1000;
    if (body->contains("bestEffortLimit") && (*body)["bestEffortLimit"].is_number_integer()) {
      const auto lim = (*body)["bestEffortLimit"].get<int64_t>();
      if (lim > 0) page = std::min<size_t>(page, static_cast<size_t>(lim));
    }
    Json results = Json::array();
    for (size_t i = offset; i < hits.size() && i < offset + page; ++i) results.push_back(*hits[i]);
    Json reply{{"queryDescription", "WHERE ( " + clause.dump() + " )"}, {"results", std::move(results)}};
    if (offset + page < hits.size()) reply["nextPaginationKey"] = std::to_string(offset + page);
    c.Reply(200, reply);
  });
  on("DELETE", A + "(/users/me)?/buckets/([^/]+)/query", true, [](Call& c) {
    const std::string name = c.Bucket();
    auto& s = *c.st;
    s.buckets.erase(name);
    // The "/" after the name matters: without it, deleting bucket "A" would also remove the bodies
    // of bucket "AB". A bucket that does not exist is answered with 204 as well.
    for (auto it = s.bodies.begin(); it != s.bodies.end();)
      it = it->first.starts_with(name + "/") ? s.bodies.erase(it) : std::next(it);
    c.NoContent();
  });

  // ---- Objects
  on("POST", A + "(/users/me)?/buckets/([^/]+)/objects", true, [](Call& c) {
    auto body = c.Body();
    if (!body || !body->is_object()) {
      c.Error(400, "INVALID_INPUT_DATA", "A JSON object is required");
      return;
    }
    auto& s = *c.st;
    const std::string id = s.NewId();
    const int64_t now = s.Now();
    Json obj;
    // Fields with "_" are the server's own. They are dropped from the body and set below, so a
    // client cannot choose the id or the owner.
    for (auto& [k, v] : body->items())
      if (!k.starts_with("_")) obj[k] = v;
    obj["_id"] = id;
    obj["_owner"] = c.user;
    obj["_created"] = now;
    obj["_modified"] = now;
    obj["_version"] = 1;
    // The bucket comes into being with its first object.
    s.buckets[c.Bucket()][id] = obj;
    c.Reply(201, Json{{"objectID", id}, {"createdAt", now}, {"modifiedAt", now}});
  });
  on("POST", A + "(/users/me)?/buckets/([^/]+)/objects/([^/]+)", true, [](Call& c) {
    if (Lower(c.req.get_header_value("X-HTTP-Method-Override")) != "patch") {
      c.Error(405, "METHOD_NOT_ALLOWED", "Objects are updated with X-HTTP-Method-Override: PATCH");
      return;
    }
    auto body = c.Body();
    auto& s = *c.st;
    auto b = s.buckets.find(c.Bucket());
    if (b == s.buckets.end() || !b->second.count(c.Match(4))) {
      c.Error(404, "OBJECT_NOT_FOUND", "No such object");
      return;
    }
    if (!body || !body->is_object()) {
      c.Error(400, "INVALID_INPUT_DATA", "A JSON object is required");
      return;
    }
    Json& obj = b->second[c.Match(4)];
    for (auto& [k, v] : body->items())
      if (!k.starts_with("_")) obj[k] = v;
    // The time has to grow with each change even if the clock stands still: at clock 1000 an
    // object last modified at 1000 gets 1001.
    obj["_modified"] = std::max(s.Now(), obj.value("_modified", int64_t{0}) + 1);
    obj["_version"] = obj.value("_version", int64_t{0}) + 1;
    c.Reply(200, obj);
  });
  on("PUT", A + "(/users/me)?/buckets/([^/]+)/objects/([^/]+)", true, [](Call& c) {
    auto body = c.Body();
    if (!body || !body->is_object()) {
      c.Error(400, "INVALID_INPUT_DATA", "A JSON object is required");
      return;
    }
    auto& s = *c.st;
    // Unlike the patch route, this one creates a missing bucket and object, and fields that are
    // not in the body are lost.
    auto& bucket = s.buckets[c.Bucket()];
    const std::string id = c.Match(4);
    const int64_t now = s.Now();
    auto old = bucket.find(id);
    const bool created = old == bucket.end();
    Json obj;
    for (auto& [k, v] : body->items())
      if (!k.starts_with("_")) obj[k] = v;
    obj["_id"] = id;
    // Owner and creation time outlive a replacement. They are read from the old entry, so the new
    // object is built in full before it is stored over it.
    obj["_owner"] = created ? c.user : old->second.value("_owner", c.user);
    obj["_created"] = created ? now : old->second.value("_created", now);
    obj["_modified"] = created ? now : std::max(now, old->second.value("_modified", int64_t{0}) + 1);
    obj["_version"] = created ? 1 : old->second.value("_version", int64_t{0}) + 1;
    bucket[id] = obj;
    c.Reply(created ? 201 : 200, Json{{"createdAt", obj["_created"]}, {"modifiedAt", obj["_modified"]}});
  });
  on("GET", A + "(/users/me)?/buckets/([^/]+)/objects/([^/]+)", true, [](Call& c) {
    // Uses find, so reading from an unknown bucket does not create it.
    auto b = c.st->buckets.find(c.Bucket());
    if (b != c.st->buckets.end())
      if (auto o = b->second.find(c.Match(4)); o != b->second.end()) return c.Reply(200, o->second);
    c.Error(404, "OBJECT_NOT_FOUND", "No such object");
  });
  on("DELETE", A + "(/users/me)?/buckets/([^/]+)/objects/([^/]+)", true, [](Call& c) {
    auto b = c.st->buckets.find(c.Bucket());
    // erase returns the number removed, so an unknown id falls through to the 404 and the body is
    // left alone.
    if (b != c.st->buckets.end() && b->second.erase(c.Match(4))) {
      c.st->bodies.erase(c.Bucket() + "/" + c.Match(4));
      return c.NoContent();
    }
    c.Error(404, "OBJECT_NOT_FOUND", "No such object");
  });

  // ---- Object bodies and publication. The own server's image upload and publication carry no
  // heads at all, so these routes take any caller.
  on("PUT", A + "(/users/me)?/buckets/([^/]+)/objects/([^/]+)/body", false, [](Call& c) {
    auto b = c.st->buckets.find(c.Bucket());
    if (b == c.st->buckets.end() || !b->second.count(c.Match(4))) {
      c.Error(404, "OBJECT_NOT_FOUND", "No such object");
      return;
    }
    // The content type is kept as sent, possibly empty; the routes that serve the body then use
    // "application/octet-stream".
    c.st->bodies[c.Bucket() + "/" + c.Match(4)] = {c.req.get_header_value("Content-Type"), c.req.body};
    c.Reply(200, Json{{"modifiedAt", c.st->Now()}});
  });
  on("GET", A + "(/users/me)?/buckets/([^/]+)/objects/([^/]+)/body", true, [](Call& c) {
    auto it = c.st->bodies.find(c.Bucket() + "/" + c.Match(4));
    if (it == c.st->bodies.end()) {
      c.Error(404, "OBJECT_BODY_NOT_FOUND", "The object has no body");
      return;
    }
    c.res.status = 200;
    c.res.set_content(it->second.bytes,
                      it->second.contentType.empty() ? "application/octet-stream" : it->second.contentType);
  });
  on("POST", A + "(/users/me)?/buckets/([^/]+)/objects/([^/]+)/body/publish", false, [this](Call& c) {
    const std::string key = c.Bucket() + "/" + c.Match(4);
    if (!c.st->bodies.count(key)) {
      c.Error(404, "OBJECT_BODY_NOT_FOUND", "The object has no body");
      return;
    }
    const std::string pid = c.st->NewToken();
    // A publication stores the key of the body, not a copy: a later upload shows under the same
    // address, and once the body is deleted the address answers 404. Publishing again gives a
    // further id.
    c.st->published[pid] = key;
    c.Reply(201, Json{{"publicationID", pid}, {"url", BaseUrl() + "/publications/" + pid}});
  });
  on("GET", "/publications/([^/]+)", false, [](Call& c) {
    auto p = c.st->published.find(c.Match(1));
    // An unknown publication and a deleted body both end as "not found" here, so one check covers
    // them.
    auto it = p == c.st->published.end() ? c.st->bodies.end() : c.st->bodies.find(p->second);
    if (it == c.st->bodies.end()) {
      c.Error(404, "PUBLICATION_NOT_FOUND", "No such publication");
      return;
    }
    c.res.status = 200;
    c.res.set_content(it->second.bytes,
                      it->second.contentType.empty() ? "application/octet-stream" : it->second.contentType);
  });

  // ---- Server code and the index
  on("POST", A + "/server-code/versions/current/([^/]+)", true, [](Call& c) {
    const std::string name = c.Match(2);
    // A call without parameters has an empty body, which is no JSON; it is treated as an empty
    // object, as are arrays and plain values.
    auto body = c.Body().value_or(Json::object());
    if (!body.is_object()) body = Json::object();
    auto& s = *c.st;
    // The two clearing entries differ in how they name the user, by id or by login name. An
    // unknown user gives "returnedValue" false with status 200, not an error status.
    if (name == "clear_user") {
      c.Reply(200, Json{{"returnedValue", s.ClearUser(body.value("userid", ""))}});
    } else if (name == "clear_user1") {
      const Json* u = s.FindUser("LOGIN_NAME:" + body.value("loginName", ""), "");
      c.Reply(200, Json{{"returnedValue", u ? s.ClearUser((*u)["_id"].get<std::string>()) : false}});
    } else if (name == "del_friend") {
      c.Reply(200, Json{{"returnedValue", true}});
    } else {
      c.Error(404, "ENDPOINT_NOT_FOUND", "No such server code entry");
    }
  });
  // ---- Avatars: public pictures, and a picture path that takes only a bearer credential.
  on("GET", "/avatars/([^/]+)\\.png", false, [](Call& c) {
    c.res.status = 200;
    c.res.set_content(AvatarPng(), "image/png");
  });
  on("GET", A + "/pictures/([^/]+)", false, [](Call& c) {
    // Reads the header itself, because the wrapper would also accept the token from
    // "kestrova-token", which is not enough for this path.
    const std::string a = c.req.get_header_value("Authorization");
    const std::string token = a.starts_with("Bearer ") ? a.substr(7) : std::string();
    auto t = c.st->tokens.find(token);
    if (token.empty() || t == c.st->tokens.end() || c.st->revoked.count(token)) {
      c.Error(401, "WRONG_TOKEN", "A bearer credential is required");
      return;
    }
    c.res.status = 200;
    c.res.set_content(AvatarPng(), "image/png");
  });
  on("GET", A + "/index", false, [](Call& c) {
    // Needs no login, so a client can learn the server's time before it has a token, as text and
    // in milliseconds.
    c.Reply(200, Json{{"appID", c.Match(1)}, {"_time", Iso8601(c.st->Now())}, {"serverTime", c.st->Now()}});
  });
}

}  // namespace lkcloud
