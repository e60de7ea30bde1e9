/*
 * Keeps a cloud account as one JSON object and turns its operations into web requests against
 * either Kii or the own server. OwnServer() chooses the field names, the clock source and whether
 * the snapshot in m_serverdata is filled. A request takes its address from Url, its headers from
 * HeadLoader and the shared HeadPars, and its reply goes through an Apply reader that changes the
 * user or marks the request state as failed. A password login runs in two stages: the token and id
 * are taken first, then Refresh loads the fields.
 */
#include "cloud/cloud_user.h"

#include <array>
#include <stdexcept>

#include "cloud/cloud_initializing.h"
#include "engine/prefs.h"
#include "framework/game_debug.h"

namespace lk {

namespace {

// Sunday comes first because ParseHttpDate indexes this table with the value of GetDayOfWeek.
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The account's own fields, which a clear keeps.
constexpr std::array<std::string_view, 17> kAccountFields = {"userID",       "_id",
                                                             "numid",        "internalUserID",
                                                             "loginName",    "country",
                                                             "emailAddress", "emailAddressVerified",
                                                             "phoneNumber",  "phoneNumberVerified",
                                                             "disabled",     "createdAt",
                                                             "modifiedAt",   "passwordChangedAt",
                                                             "_disabled",    "_hasPassword",
                                                             "DisplayName"};
// Login clears with clearFull false, so these three outlive a password login; a full clear drops
// them.
constexpr std::array<std::string_view, 3> kJoinFields = {"JoinVersion", "JoinConfigVersion", "ChannelName"};

// Reads exactly n digits starting at `at`; a sign, a space or too short a text fails. On failure
// `out` may hold a partial value, so callers must test the result first. Callers ask for 2 or 4
// digits, which cannot overflow an int.
bool Number(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// "ddd, dd MMM yyyy HH:mm:ss" followed by " GMT" or by a zone offset ("+00:00" or "+0000").
bool ParseHttpDate(std::string_view s, bool zoneOffset, engine::DateTime& out) {
  // The length test comes first so that the fixed indexes exist. In "Mon, 01 Jan 2024 10:00:00
  // +0800" the day is at 5, the month at 8, the year at 12, the time at 17, 20 and 23, and the
  // zone text starts at 25.
  if (s.size() < 25 || s[3] != ',' || s[4] != ' ' || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' || s[19] != ':' ||
      s[22] != ':')
    return false;
  int day, year, h, mi, sec;
  if (!Number(s, 5, 2, day) || !Number(s, 12, 4, year) || !Number(s, 17, 2, h) || !Number(s, 20, 2, mi) ||
      !Number(s, 23, 2, sec))
    return false;
  // Zero means that no month name matched; the comparison is case-sensitive.
  int month = 0;
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (s.substr(8, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
  // Month and year are tested before DaysInMonth is asked about them, and all parts before a
  // DateTime is built from them. A leap second written as 60 is refused.
  if (month == 0 || year < 1 || day < 1 || day > engine::DateTime::DaysInMonth(year, month) || h > 23 || mi > 59 ||
      sec > 59)
    return false;
  int64_t offset = 0;
  std::string_view rest = s.substr(25);
  if (!zoneOffset) {
    if (rest != " GMT") return false;
  } else {
    if (rest.size() < 2 || rest[0] != ' ' || (rest[1] != '+' && rest[1] != '-')) return false;
    int oh, om;
    // The length tells the two forms apart: " +08:00" has 7 characters with the minutes at 5, "
    // +0800" has 6 with the minutes at 4.
    if (rest.size() == 7 && Number(rest, 2, 2, oh) && Number(rest, 5, 2, om) && rest[4] == ':') {
    } else if (rest.size() == 6 && Number(rest, 2, 2, oh) && Number(rest, 4, 2, om)) {
    } else {
      return false;
    }
    if (oh > 14 || om > 59) return false;
    offset =
        (oh * engine::TimeSpan::kTicksPerHour + om * engine::TimeSpan::kTicksPerMinute) * (rest[1] == '-' ? -1 : 1);
  }
  // This is the time as written, before the zone is applied, because the day name belongs to the
  // written date and not to the UTC one, which can fall a day earlier or later.
  const engine::DateTime t(year, month, day, h, mi, sec, 0, engine::DateTimeKind::Utc);
  // The day name must be that date's, as an exact parse demands.
  if (s.substr(0, 3) != kDays[static_cast<size_t>(t.GetDayOfWeek())]) return false;
  // Subtracting the offset gives UTC: 10:00 at +0800 becomes 02:00. `out` is written only here, so
  // a failed parse leaves it as it was.
  out = engine::DateTime(t.AddTicks(-offset).Ticks(), engine::DateTimeKind::Utc);
  return true;
}

// "MM/dd/yyyy HH:mm:ss", the invariant culture's general date-time text (one-digit parts allowed).
bool ParseInvariant(std::string_view s, engine::DateTime& out) {
  int part[6] = {};
  size_t i = 0;
  const char seps[6] = {'/', '/', ' ', ':', ':', '\0'};
  for (int k = 0; k < 6; ++k) {
    // Each part takes at most four digits and then needs its separator, so "1/2/2024 3:04:05" is
    // read, while a five-digit year stops at its fifth digit and fails.
    const size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 4) part[k] = part[k] * 10 + (s[i++] - '0');
    if (i == start) return false;
    if (k < 5) {
      if (i >= s.size() || s[i] != seps[k]) return false;
      ++i;
    }
  }
  // Text after the seconds makes the whole parse fail.
  if (i != s.size()) return false;
  const int mo = part[0], d = part[1], y = part[2];
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > engine::DateTime::DaysInMonth(y, mo) || part[3] > 23 || part[4] > 59 ||
      part[5] > 59)
    return false;
  out = engine::DateTime(y, mo, d, part[3], part[4], part[5]);
  return true;
}

// Makes an absent field and a JSON null look the same to the getters.
std::optional<std::string> TextOf(const CloudJson* v) {
  if (!v || v->is_null()) return std::nullopt;
  return CloudTextForm(*v);
}

// Text that does not convert gives 0, the same answer NumberId gives for an absent field;
// RefreshUrl therefore takes only numbers above 0.
int64_t NumberOf(const std::string& text) {
  int64_t n = 0;
  return CloudConvert(CloudJson(text), n) ? n : 0;
}

}  // namespace

// Each new user gets its own copy of the current configuration; LoadFrom with another user
// replaces it by a shared one.
CloudUser::CloudUser() : HeadPars(std::make_shared<HeadParameters>(HeadParameters::FromCurrent())) {}

std::string CloudUser::Url(std::string_view tail) const {
  return HeadPars->Url + "/api/apps/" + HeadPars->AppId + std::string(tail);
}

std::optional<std::string> CloudUser::UserId() const { return TextOf(Field(OwnServer() ? "_id" : "userID")); }
void CloudUser::UserId(std::string_view id) { Set(OwnServer() ? "_id" : "userID", std::string(id)); }
std::optional<std::string> CloudUser::Account() const { return TextOf(Field("loginName")); }
void CloudUser::Account(std::string_view name) { Set("loginName", std::string(name)); }

std::string CloudUser::Passward() const {
  const CloudJson* v = Field("password");
  // Only an absent field throws. Login calls this while building its body, so the exception
  // reaches its caller before a request exists.
  if (!v) throw std::runtime_error("The user has no password");
  return CloudTextForm(*v);
}
void CloudUser::Passward(std::string_view password) { Set("password", std::string(password)); }

std::string CloudUser::DisplayName() const {
  auto name = TextOf(Field("DisplayName"));
  if (!name) return {};
  return *name == "User0" ? std::string("User") : *name;
}
void CloudUser::DisplayName(std::string_view name) { Set("DisplayName", std::string(name)); }

int64_t CloudUser::NumberId() const {
  if (OwnServer()) {
    auto text = TextOf(Field("numid"));
    return text && !text->empty() ? NumberOf(*text) : 0;
  }
  auto text = TextOf(Field("emailAddress"));
  if (!text || text->empty()) return 0;
  // On Kii the number is the part before the suffix: 77 followed by kKiiEmailSuffix reads as 77.
  // An address without the suffix goes to the conversion whole.
  if (text->ends_with(kKiiEmailSuffix)) text->resize(text->size() - kKiiEmailSuffix.size());
  return NumberOf(*text);
}

void CloudUser::NumberId(int64_t id) {
  if (OwnServer())
    Set("numid", id);
  else
    Set("emailAddress", std::to_string(id) + std::string(kKiiEmailSuffix));
}

engine::DateTime CloudUser::ServerTime() const {
  // The offset is added to the running local clock, so the result moves on without another
  // request. With an offset of 5 seconds, a local 12:00:00 gives 12:00:05.
  return engine::DateTime((engine::DateTime::UtcNow() + m_serverTimeSpan).Ticks(), engine::DateTimeKind::Utc);
}

engine::DateTime CloudUser::LoginTime() {
  // MinValue stands for "not read yet". The field is parsed on demand and the result kept; absent
  // or unreadable text leaves MinValue, so the next call tries again.
  if (m_loginTime == engine::DateTime::MinValue())
    if (auto text = TextOf(Field("LoginTime"))) {
      engine::DateTime t;
      if (ParseInvariant(*text, t)) m_loginTime = t;
    }
  return m_loginTime;
}

void CloudUser::LoginTime(engine::DateTime time) {
  m_loginTime = time;
  // The format must stay readable by ParseInvariant. The text holds whole seconds, while
  // m_loginTime keeps the given value in full.
  Set("LoginTime", time.ToString("MM/dd/yyyy HH:mm:ss"));
}

// Merges and never removes: incoming keys overwrite, other keys stay. On the own server the same
// values enter the snapshot, so BuildDelta sees them as unchanged; on Kii the snapshot is not
// touched here. A value that is not an object is ignored.
void CloudUser::CopyIn(const CloudJson& fields) {
  if (!fields.is_object()) return;
  const bool own = OwnServer();
  for (const auto& el : fields.items()) {
    m_userdata[el.key()] = el.value();
    if (own) m_serverdata[el.key()] = el.value();
  }
}

void CloudUser::LoadFrom(const CloudJson& json) { CopyIn(json); }

void CloudUser::LoadFrom(const CloudUser& user) {
  // The parameters must change before CopyIn, which asks them for the server kind. The pointer is
  // shared, so a token that one user gets at login also reaches the other's later requests. Token,
  // the clock offset and m_loginTime are not taken over.
  HeadPars = user.HeadPars;
  CopyIn(user.m_userdata);
}

std::shared_ptr<CloudBucket> CloudUser::CreateBucket(std::string name) {
  auto bucket = CloudBucket::Make(std::move(name), BucketScope::User);
  // The bucket refers to its user weakly and does not keep it alive; the link is empty if no
  // shared_ptr owns the user.
  bucket->BelongUser = weak_from_this();
  return bucket;
}

void CloudUser::ClearCustomerData(bool clearFull) {
  auto kept = [&](const std::string& key) {
    for (auto k : kAccountFields)
      if (k == key) return true;
    if (!clearFull)
      for (auto k : kJoinFields)
        if (k == key) return true;
    return false;
  };
  // The kept fields move into a new object, which avoids erasing from m_userdata while iterating
  // over it. "password" and "LoginTime" are on neither list, so they go too.
  CloudJson cleared = CloudJson::object();
  for (auto& el : m_userdata.items())
    if (kept(el.key())) cleared[el.key()] = std::move(el.value());
  m_userdata = std::move(cleared);
}

engine::DateTime CloudUser::GMT2Local(std::string_view gmt) {
  std::string s(gmt);
  engine::DateTime out;
  bool ok = false;
  // A date such as "Mon, 01 Jan 2024 10:00:00 GMT+0800" loses its "GMT" here and ends in " +0800",
  // the form ParseHttpDate reads with zoneOffset set.
  if (s.find("+0") != std::string::npos) {
    for (size_t at; (at = s.find("GMT")) != std::string::npos;) s.erase(at, 3);
    ok = ParseHttpDate(s, true, out);
  } else {
    std::string upper = s;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper.find("GMT") != std::string::npos) {
      ok = ParseHttpDate(s, false, out);
    } else {
      // Without "GMT" the text is tried as an ISO date first and as general date text second. The
      // next step only marks the ticks as UTC and does not shift them.
      ok = CloudParseIsoDate(s, out) || engine::DateTime::TryParse(s, out, engine::DateTimeKind::Utc);
      if (ok) out = engine::DateTime(out.Ticks(), engine::DateTimeKind::Utc);
    }
  }
  return ok ? out : engine::DateTime::UtcNow();
}

// Kii's clock comes from the date header, the own server's from "_time" in the reply. An
// unreadable header falls back to the current time, so the offset is close to zero; an unreadable
// "_time" throws, and the Apply readers turn that into a failed state.
void CloudUser::TakeServerTime(CloudJson& reply, std::string_view dateHeader) {
  const engine::DateTime now = engine::DateTime::UtcNow();
  if (!OwnServer()) {
    m_serverTimeSpan = GMT2Local(dateHeader) - now;
    return;
  }
  auto it = reply.find("_time");
  if (it == reply.end()) {
    m_serverTimeSpan = engine::TimeSpan::Zero();
    return;
  }
  engine::DateTime server;
  if (!CloudConvert(*it, server)) throw std::runtime_error("the server time \"_time\" is unreadable");
  m_serverTimeSpan = server - now;
  // Removed so that the time is not later copied in as an account field.
  reply.erase(it);
}

void CloudUser::Register(std::function<void(CloudRequestState&)> callback) {
  // Sends the whole user data, password included if set. The reply handler holds no reference to
  // the user, so the callback runs even if the user is gone.
  auto req = RequestHelper::POST(Url("/users"), ToJson());
  HeadLoader::Instance().SetRegisterHead(*req, *HeadPars);
  RequestHelper::Send(req, [callback](CloudRequestState& state, const engine::WebRequest&) {
    if (callback) callback(state);
  });
}

void CloudUser::Login(Callback callback) {
  const auto account = Account();
  const CloudJson body{{"username", account ? CloudJson(*account) : CloudJson(nullptr)}, {"password", Passward()}};
  // The replace handler writes invalid UTF-8 as a replacement character, where the default of dump
  // would throw.
  auto req = RequestHelper::POST(HeadPars->Url + "/api/oauth2/token",
                                 body.dump(2, ' ', false, CloudJson::error_handler_t::replace));
  HeadLoader::Instance().SetLoginHead(*req, *HeadPars);
  RequestHelper::Send(req, [kept = Keep(), callback](CloudRequestState& state, const engine::WebRequest& r) {
    CloudUser* self = kept.get();
    // If the user no longer exists when the reply arrives, nothing is applied and the callback is
    // not called.
    if (!self) return;
    auto token = self->ApplyLoginReply(r.text(), r.GetResponseHeader("date"), state);
    if (!token) {
      if (callback) callback(nullptr, state);
      return;
    }
    auto& prefs = engine::Prefs::Get();
    prefs.SetString(kTokenKey, *token);
    prefs.Save();
    CloudInitializing::Instance().DetectToken();
    CloudFileBucket::LoadFileServerInfo();
    // Old game fields must go before the reload, because CopyIn only merges. The id just taken
    // from the reply is an account field, so it survives and RefreshUrl can use it.
    self->ClearCustomerData(false);
    // The reload decides the login's outcome; the token stored above stays either way.
    self->Refresh(callback);
  });
}

std::optional<std::string> CloudUser::ApplyLoginReply(std::string_view reply, std::string_view dateHeader,
                                                      CloudRequestState& state) {
  if (state.Result != CloudResult::Success) return std::nullopt;
  if (!CloudTool::ValidateJson(reply, state)) return std::nullopt;
  try {
    CloudJson j = CloudParseReply(reply);
    if (!j.is_object()) throw std::runtime_error("the login reply is not a JSON object");
    // A missing key makes at() throw. The token is set last, so a reply that throws earlier leaves
    // the previous one in place.
    UserId(CloudTextForm(j.at("id")));
    TakeServerTime(j, dateHeader);
    std::string token = CloudTextForm(j.at("access_token"));
    Token = token;
    // Refresh reads its header token from HeadPars, so the reload that follows depends on this
    // copy.
    HeadPars->Token = token;
    return token;
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudUser::ApplyLoginReply", e.what(), reply);
    return std::nullopt;
  }
}

void CloudUser::LoginWithToken(Callback callback) {
  // The address names no user; the token in HeadPars identifies the account. The reply already
  // holds the account fields, so no Refresh follows, and neither the stored token nor existing
  // game fields are cleared.
  auto req = RequestHelper::GET(Url("/users/me"));
  HeadLoader::Instance().SetLoginTokenHead(*req, *HeadPars);
  RequestHelper::Send(req, [kept = Keep(), callback](CloudRequestState& state, const engine::WebRequest& r) {
    CloudUser* self = kept.get();
    if (!self) return;
    if (!self->ApplyTokenLoginReply(r.text(), r.GetResponseHeader("date"), state)) {
      if (callback) callback(nullptr, state);
      return;
    }
    CloudFileBucket::LoadFileServerInfo();
    if (callback) callback(self, state);
  });
}

bool CloudUser::ApplyTokenLoginReply(std::string_view reply, std::string_view dateHeader, CloudRequestState& state) {
  if (state.Result != CloudResult::Success) return false;
  if (!CloudTool::ValidateJson(reply, state)) return false;
  try {
    CloudJson j = CloudParseReply(reply);
    if (!j.is_object()) throw std::runtime_error("the account reply is not a JSON object");
    TakeServerTime(j, dateHeader);
    // On Kii TakeServerTime returns without touching the reply, so a "_time" there is removed
    // here.
    j.erase("_time");
    CopyIn(j);
    return true;
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudUser::ApplyTokenLoginReply", e.what(), reply);
    return false;
  }
}

std::string CloudUser::RefreshUrl() const {
  // The first key that exists wins. With no id and a "numid" of 42 on the own server the path ends
  // in "/users/EMAIL:42"; on Kii the full e-mail text, suffix included, follows the colon.
  if (auto id = UserId(); id && !id->empty()) return Url("/users/" + *id);
  if (NumberId() > 0) return Url("/users/EMAIL:" + TextOf(Field(OwnServer() ? "numid" : "emailAddress")).value_or(""));
  if (auto account = Account(); account && !account->empty()) return Url("/users/LOGIN_NAME:" + *account);
  return {};
}

void CloudUser::Refresh(Callback callback) {
  auto req = RequestHelper::GET(RefreshUrl());
  HeadLoader::Instance().SetRefreshHead(*req, *HeadPars);
  RequestHelper::Send(req, [kept = Keep(), callback](CloudRequestState& state, const engine::WebRequest& r) {
    CloudUser* self = kept.get();
    if (!self) return;
    const bool ok = self->ApplyRefreshReply(r.text(), state);
    if (callback) callback(ok ? self : nullptr, state);
  });
}

bool CloudUser::ApplyRefreshReply(std::string_view reply, CloudRequestState& state) {
  if (state.Result != CloudResult::Success) return false;
  if (!CloudTool::ValidateJson(reply, state)) return false;
  try {
    const CloudJson j = CloudParseReply(reply);
    if (!j.is_object()) throw std::runtime_error("the account reply is not a JSON object");
    // The password is dropped only once a valid object has arrived; a failed refresh keeps it.
    // Another password login then needs it set again.
    m_userdata.erase("password");
    CopyIn(j);
    return true;
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudUser::ApplyRefreshReply", e.what(), reply);
    return false;
  }
}

CloudJson CloudUser::BuildDelta() const {
  CloudJson delta = CloudJson::object();
  for (const auto& el : m_userdata.items()) {
    const CloudJson* server = CloudFind(&m_serverdata, el.key());
    // Values are compared by their text form. Only fields present in m_userdata are visited, so
    // one removed locally is not reported as a deletion.
    if (!server || !CloudTextFormEquals(el.value(), CloudTextForm(*server))) delta[el.key()] = el.value();
  }
  delta.erase("_id");
  delta.erase("LoginTime");
  return delta;
}

void CloudUser::Update(Callback callback) {
  const auto id = UserId();
  if (!id || id->empty()) throw std::runtime_error("User not login!");
  const CloudJson delta = BuildDelta();
  if (delta.empty()) {
    // With nothing to send, the callback runs inside this call with a fresh state, and
    // OnFieldsChange is not raised.
    CloudRequestState state;
    if (callback) callback(this, state);
    return;
  }
  // The names are copied because `delta` is gone by the time the reply arrives.
  std::vector<std::string> sent;
  for (const auto& el : delta.items()) sent.push_back(el.key());
  auto req = RequestHelper::POST(Url("/users/" + *id), delta.dump(2, ' ', false, CloudJson::error_handler_t::replace));
  HeadLoader::Instance().SetUpdateUserHead(*req, *HeadPars);
  RequestHelper::Send(req, [kept = Keep(), callback, sent](CloudRequestState& state, const engine::WebRequest&) {
    CloudUser* self = kept.get();
    if (!self) return;
    if (state.Result != CloudResult::Success) {
      if (callback) callback(nullptr, state);
      return;
    }
    if (self->OwnServer())
      for (const auto& el : self->m_userdata.items()) self->m_serverdata[el.key()] = el.value();
    if (callback) callback(self, state);
    // Change notices follow the callback, one for each sent key; a failed request returns before
    // reaching them.
    for (const auto& key : sent) {
      self = kept.get();  // the callback may have let the user go
      if (!self) return;
      if (self->OnFieldsChange) self->OnFieldsChange(key);
    }
  });
}

void CloudUser::Delete(std::function<void()> callback) {
  // The token decides which account is deleted. The fields of this object and the stored token
  // stay as they are.
  auto req = RequestHelper::DELETE(Url("/users/me"));
  HeadLoader::Instance().SetDeleteHead(*req, *HeadPars);
  RequestHelper::Send(req, [callback](CloudRequestState& state, const engine::WebRequest&) {
    if (state.Result == CloudResult::Success && callback) callback();
  });
}

void CloudServerCodeEntry::Execute(std::string_view serverPoint, const CloudJson* paras, Callback callback) {
  const auto& c = CloudInitializing::Instance();
  const std::string url = c.Url + "/api/apps/" + c.AppID + "/server-code/versions/current/" + std::string(serverPoint);
  std::optional<std::string> body;
  // A null `paras` sends no body at all, which differs from sending an empty object.
  if (paras) body = paras->dump(2, ' ', false, CloudJson::error_handler_t::replace);
  auto req = RequestHelper::POST(url, std::move(body));
  HeadLoader::Instance().SetServerEndPointHead(*req, HeadPars);
  RequestHelper::Send(req, [callback](CloudRequestState& state, const engine::WebRequest& r) {
    // `result` lives only until this handler returns, so a callback that needs it longer must copy
    // it. The entry itself is not captured and may be destroyed before the reply.
    auto result = ReadReply(r.text(), state);
    if (callback) callback(result ? &*result : nullptr, state);
  });
}

std::optional<CloudJson> CloudServerCodeEntry::ReadReply(std::string_view reply, CloudRequestState& state) {
  if (state.Result != CloudResult::Success) return std::nullopt;
  if (!CloudTool::ValidateJson(reply, state)) return std::nullopt;
  try {
    CloudJson j = CloudParseReply(reply);
    if (!j.is_object()) throw std::runtime_error("the server-code reply is not a JSON object");
    return j;
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudServerCodeEntry::ReadReply", e.what(), reply);
    return std::nullopt;
  }
}

bool CloudServerCodeEntry::Succeeded(const CloudJson* result, const CloudRequestState& state) {
  if (state.Result != CloudResult::Success || !result || !result->is_object()) return false;
  const auto it = result->find("returnedValue");
  // The type is tested before get, which would throw on a non-boolean; a 1 or the text "true"
  // therefore counts as not done.
  return it != result->end() && it->is_boolean() && it->get<bool>();
}

}  // namespace lk
