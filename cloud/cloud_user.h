// A user account of the cloud service as the client sees it: one JSON object of account fields
// and game fields, a snapshot of what the server holds (so an update sends only what changed),
// and the server's clock as measured at the last login.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/cloud_bucket.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_request_state.h"
#include "cloud/head_loader.h"
#include "engine/datetime.h"

namespace lk {

class CloudUser : public std::enable_shared_from_this<CloudUser> {
 public:
  using Callback = std::function<void(CloudUser*, CloudRequestState&)>;
  // The suffix that turns a numeric player id into the Kii account's e-mail address.
  static constexpr std::string_view kKiiEmailSuffix = "@players.larkespire.invalid";
  static constexpr std::string_view kTokenKey = "kiitoken";

  CloudUser();
  CloudUser(const CloudUser&) = delete;
  CloudUser& operator=(const CloudUser&) = delete;
  virtual ~CloudUser() = default;

  std::shared_ptr<HeadParameters> HeadPars;
  std::function<void(const std::string&)> OnFieldsChange;
  std::optional<std::string> Token;

  // "userID" on Kii, "_id" on the own server; none when absent.
  std::optional<std::string> UserId() const;
  void UserId(std::string_view id);
  std::optional<std::string> Account() const;
  void Account(std::string_view name);
  // Throws when the user has no password.
  std::string Passward() const;
  void Passward(std::string_view password);
  // "" when absent; the stored "User0" reads "User".
  std::string DisplayName() const;
  void DisplayName(std::string_view name);
  int64_t NumberId() const;
  void NumberId(int64_t id);
  engine::DateTime ServerTime() const;
  engine::TimeSpan ServerTimeSpan() const { return m_serverTimeSpan; }
  engine::DateTime LoginTime();
  void LoginTime(engine::DateTime time);

  // The raw value of a field; none when absent.
  const CloudJson* Field(std::string_view key) const { return CloudFind(&m_userdata, key); }
  void Set(std::string_view key, CloudJson value) { m_userdata[std::string(key)] = std::move(value); }
  bool Has(std::string_view key) const { return Field(key) != nullptr; }
  template <typename T>
  T Get(std::string_view key) const {
    T out{};
    const CloudJson* v = Field(key);
    if (!v || !CloudConvert(*v, out)) return T{};
    return out;
  }
  std::string ToJson() const { return m_userdata.dump(2, ' ', false, CloudJson::error_handler_t::replace); }

  // Requests; each returns at once and calls back when its request has finished.
  void Register(std::function<void(CloudRequestState&)> callback);
  // Throws without a password.
  void Login(Callback callback);
  void LoginWithToken(Callback callback);
  void Refresh(Callback callback);
  // Throws "User not login!" without an id; with nothing changed calls back at once.
  void Update(Callback callback);
  // The callback runs on success only.
  void Delete(std::function<void()> callback);

  // Removes the game's fields, keeping the account's own (and, unless `clearFull`, the join
  // fields). The snapshot is kept and nothing is sent.
  void ClearCustomerData(bool clearFull);
  void LoadFrom(const CloudJson& json);
  void LoadFrom(const CloudUser& user);
  std::shared_ptr<CloudBucket> CreateBucket(std::string name);

  // An HTTP date header as UTC; the current time when it is missing or unreadable.
  static engine::DateTime GMT2Local(std::string_view gmt);

  // The address a refresh reads: by id, else by number, else by account name, else "".
  std::string RefreshUrl() const;
  // The fields an update would send now.
  CloudJson BuildDelta() const;

  // Reply readers (also driven by a fuzz target). Each applies what it reads to this user and
  // gives whether the reply was applied; the password login's gives the new token.
  std::optional<std::string> ApplyLoginReply(std::string_view reply, std::string_view dateHeader,
                                             CloudRequestState& state);
  bool ApplyTokenLoginReply(std::string_view reply, std::string_view dateHeader, CloudRequestState& state);
  bool ApplyRefreshReply(std::string_view reply, CloudRequestState& state);

  const CloudJson& UserData() const { return m_userdata; }
  const CloudJson& ServerData() const { return m_serverdata; }

 private:
  CloudKept<CloudUser> Keep() { return {this, weak_from_this().lock(), lifeline_.Watch()}; }
  bool OwnServer() const { return HeadPars->ServerType != CloudServerType::Kii; }
  std::string Url(std::string_view tail) const;
  // The server-time offset from a login reply; throws on an own-server "_time" it cannot read.
  void TakeServerTime(CloudJson& reply, std::string_view dateHeader);
  void CopyIn(const CloudJson& fields);

  CloudJson m_userdata = CloudJson::object();
  CloudJson m_serverdata = CloudJson::object();
  engine::TimeSpan m_serverTimeSpan;
  engine::DateTime m_loginTime = engine::DateTime::MinValue();
  CloudLifeline lifeline_;
};

// Calls a named server-side function of the application with JSON parameters.
class CloudServerCodeEntry {
 public:
  using Callback = std::function<void(const CloudJson* result, CloudRequestState&)>;
  CloudServerCodeEntry() : HeadPars(HeadParameters::FromCurrent()) {}
  HeadParameters HeadPars;

  // The address takes the configuration's URL and app id of this moment, the heads this
  // entry's parameters (the token of the moment the entry was made).
  void Execute(std::string_view serverPoint, const CloudJson* paras, Callback callback);
  // The reply reader (also driven by a fuzz target): the reply object, none otherwise.
  static std::optional<CloudJson> ReadReply(std::string_view reply, CloudRequestState& state);
  // Whether the function did what it was asked: the request succeeded and its reply's
  // "returnedValue" is true. A function that cannot do it still answers 200 with false, and a
  // reply without the field tells nothing was done, so both are failures to its caller.
  static bool Succeeded(const CloudJson* result, const CloudRequestState& state);
};

}  // namespace lk
