/*
 * Keeps a record's fields as a JSON tree beside text snapshots of the server's values, and saves,
 * reloads or deletes the record over HTTP. Loading counts the fields not yet snapshotted; Field,
 * Set and BuildDelta then record them through TakeSnapshot, which has to happen before a value is
 * overwritten. A delta save sends what differs from the snapshot, and the reply readers merge the
 * answer into both. The tree and the snapshot may be shared with another record through
 * LoadFromCloudObject. Reply handlers reach the record through Keep, since it may be gone by then.
 */
#include "cloud/cloud_object.h"

#include <cmath>
#include <stdexcept>

#include "cloud/cloud_bucket.h"
#include "cloud/cloud_object_body.h"
#include "cloud/head_loader.h"
#include "framework/game_debug.h"

namespace lk {

namespace {

// Field returns a reference, so a missing field needs a value that outlives the call; this one is
// shared by all records.
const CloudJson& EmptyValue() {
  static const CloudJson empty = std::string();
  return empty;
}

// Service fields the server keeps for itself: a save never sends them ("_modified" travels only
// in safety mode).
bool NeverSent(std::string_view key) {
  return key == "_id" || key == "_created" || key == "_version" || key == "_createTime";
}

const engine::DateTime& DefaultTime() {
  static const engine::DateTime origin(1970, 1, 1);
  return origin;
}

// Returns nothing so that a reply handler can log and leave in a single return statement.
void LogDropped(std::string_view what) {
  GameDebug::Log("Cloud",
                 "The record of a " + std::string(what) + " was released before its reply; the reply is dropped");
}

}  // namespace

// The body receives `this` while the record is still under construction: bucket and pattern are
// set, but lifeline_ is declared after m_body and does not exist yet. The body's constructor
// therefore must not call Keep.
CloudObject::CloudObject(std::string urlPattern, std::shared_ptr<CloudBucket> bucket)
    : m_belongBucket(std::move(bucket)),
      m_url(std::move(urlPattern)),
      m_body(std::make_unique<CloudObjectBody>(this)) {}

CloudObject::~CloudObject() = default;

void CloudObject::LoadFromJson(std::shared_ptr<CloudJson> data, std::shared_ptr<CloudBucket> belongBucket) {
  m_clientdata = std::move(data);
  m_belongBucket = std::move(belongBucket);
  // The count says how many loaded fields still lack a snapshot: five fields give 5, and each
  // recorded one lowers it by one. Missing data or a non-object gives 0.
  m_serverDataCount = m_clientdata && m_clientdata->is_object() ? static_cast<int32_t>(m_clientdata->size()) : 0;
}

void CloudObject::LoadFromCloudObject(const CloudObject& obj, bool coverHead) {
  m_clientdata = obj.m_clientdata;
  m_serverdata = obj.m_serverdata;
  m_serverDataCount = obj.m_serverDataCount;
  m_url = obj.m_url;
  // The body addresses the shared data's id either way; bound to this object it never points at
  // the object taken over, which its holder usually lets go.
  m_body = obj.m_body ? std::make_unique<CloudObjectBody>(this, obj.m_body->UrlPattern()) : nullptr;
  // Without coverHead the record has no bucket, and CreateUrl returns "" until BelongBucket sets
  // one.
  m_belongBucket = coverHead ? obj.m_belongBucket : nullptr;
}

void CloudObject::EnsureData() {
  if (!m_clientdata) m_clientdata = std::make_shared<CloudJson>(CloudJson::object());
  // Replaced inside the shared tree, not by a new pointer, so another record sharing the data sees
  // the same object.
  if (!m_clientdata->is_object()) *m_clientdata = CloudJson::object();
}

CloudJson& CloudObject::Data() {
  EnsureData();
  return *m_clientdata;
}

// Records a loaded field's current text as the server's value, once per name. At count 0 every
// loaded field is accounted for, so a name without a snapshot is one the client added and
// BuildDelta sends it. A name not in the data records nothing.
void CloudObject::TakeSnapshot(const std::string& name) {
  if (m_serverDataCount <= 0 || !m_serverdata || m_serverdata->count(name)) return;
  const CloudJson* v = CloudFind(m_clientdata.get(), name);
  if (!v) return;
  m_serverdata->emplace(name, CloudTextForm(*v));
  --m_serverDataCount;
}

const CloudJson& CloudObject::Field(std::string_view name) {
  EnsureData();
  const std::string key(name);
  // Reading alone creates no snapshot map, so a record that is never set or saved does not pay for
  // the texts.
  if (m_serverdata) TakeSnapshot(key);
  const CloudJson* v = CloudFind(m_clientdata.get(), key);
  return v ? *v : EmptyValue();
}

void CloudObject::Set(std::string_view name, CloudJson value) {
  if (!m_serverdata) m_serverdata = std::make_shared<Snapshot>();
  EnsureData();
  const std::string key(name);
  // Must precede the write below, or the new value would be recorded as the server's. With "hp"
  // loaded as 10, Set to 12 keeps "10" and the next save sends 12; setting it back to 10 sends
  // nothing.
  TakeSnapshot(key);
  (*m_clientdata)[key] = std::move(value);
}

// A JSON null gives the default too, because the std::string conversion refuses it.
std::string CloudObject::Get(std::string_view name, std::string defaultValue) const {
  const CloudJson* v = CloudFind(m_clientdata.get(), name);
  std::string out;
  if (!v || !CloudConvert(*v, out)) return defaultValue;
  return out;
}

bool CloudObject::Has(std::string_view name) const { return CloudFind(m_clientdata.get(), name) != nullptr; }

// A null "_id" reads as "" just like a missing one; saves then create a record, while Refresh and
// Delete refuse.
std::string CloudObject::Id() const {
  const CloudJson* v = CloudFind(m_clientdata.get(), "_id");
  return v ? CloudTextForm(*v) : std::string();
}

std::string CloudObject::Owner() const {
  const CloudJson* v = CloudFind(m_clientdata.get(), "_owner");
  return v ? CloudTextForm(*v) : std::string();
}

engine::DateTime CloudObject::TimeOf(std::string_view field) {
  const std::string text = CloudTextForm(Field(field));
  double ms = 0;
  // Converting the text instead of the raw value lets numbers and numeric strings through alike
  // but makes a boolean fail: "True" is no number, whereas a raw true would read as 1.
  const CloudJson asText = text;
  // About ±10,000 years of milliseconds: beyond that no date exists to give.
  if (!CloudConvert(asText, ms) || std::fabs(ms) > 3.2e14) {
    GameDebug::LogError("Cloud", "The record " + Id() + " has no readable \"" + std::string(field) +
                                     "\"; its time reads as 1970-01-01");
    return DefaultTime();
  }
  // Fractions round to the nearest millisecond, halves away from zero: 1500.5 counts as 1501.
  return DefaultTime().AddTicks(std::llround(ms) * engine::TimeSpan::kTicksPerMillisecond);
}

engine::DateTime CloudObject::CreateTime() { return TimeOf("_created"); }
engine::DateTime CloudObject::ModifyTime() { return TimeOf("_modified"); }

std::string CloudObject::CreateUrl() const {
  if (!m_belongBucket) return {};
  const auto& b = *m_belongBucket;
  if (b.HeadPars.ServerType == CloudServerType::Kii && b.Scope != BucketScope::Application &&
      b.Scope != BucketScope::User)
    return {};
  const std::string id = Id();
  const std::string part = id.empty() ? std::string("objects") : "objects/" + id;
  // Slots 0 to 3 are the server address, the app id, the bucket name and the object part. With id
  // "42" the last is "objects/42", without an id just "objects". A pattern naming slot 4 or above
  // yields "".
  return CloudFillPattern(m_url, {b.HeadPars.Url, b.HeadPars.AppId, b.Name, part}).value_or(std::string());
}

CloudJson CloudObject::BuildDelta(bool stafety) {
  if (!m_serverdata) m_serverdata = std::make_shared<Snapshot>();
  CloudJson delta = CloudJson::object();
  if (m_clientdata && m_clientdata->is_object()) {
    for (const auto& el : m_clientdata->items()) {
      const std::string& key = el.key();
      // Done even for fields skipped on the next line, because the loaded count includes them;
      // otherwise it would stay above 0 and a field added by the client would be recorded as the
      // server's. This relies on added names coming after the loaded ones.
      TakeSnapshot(key);
      if (NeverSent(key) || (key == "_modified" && !stafety)) continue;
      // A field travels when it has no snapshot or its text differs. "_modified" gets this far
      // only in safety mode and then always travels, so such a delta is never empty.
      auto it = m_serverdata->find(key);
      if (it == m_serverdata->end() || key == "_modified" || !CloudTextFormEquals(el.value(), it->second))
        delta[key] = el.value();
    }
  }
  // This entry alone makes the delta non-empty, so a record without an id is sent even if it has
  // no fields.
  if (CoverIdWithUserId && Id().empty()) delta["coverid"] = 1;
  return delta;
}

std::shared_ptr<engine::WebRequest> CloudObject::SaveRequest(const CloudJson& delta) const {
  auto req = RequestHelper::POST(CreateUrl(), delta.dump(2, ' ', false, CloudJson::error_handler_t::replace));
  // With an id the POST is marked as a PATCH, so it updates the record; without one it goes to the
  // collection and creates a record.
  if (!Id().empty()) req->SetRequestHeader("X-HTTP-Method-Override", "PATCH");
  HeadLoader::Instance().SetUpdateObjectHead(*req, m_belongBucket ? m_belongBucket->HeadPars : HeadParameters{});
  return req;
}

void CloudObject::SafeSave(Callback callback, bool stafety) {
  CloudJson delta = BuildDelta(stafety);
  if (delta.empty()) {
    CloudRequestState state;
    state.Result = CloudResult::Success;
    if (callback) callback(this, state);
    return;
  }
  RequestHelper::Send(SaveRequest(delta),
                      [kept = Keep(), callback](CloudRequestState& state, const engine::WebRequest& r) {
                        CloudObject* self = kept.get();
                        // When the record has been released, the callback is not run at all; a
                        // caller must not count on hearing back.
                        if (!self) return LogDropped("save");
                        const bool ok = self->ApplySaveReply(r.text(), state);
                        if (callback) callback(ok ? self : nullptr, state);
                      });
}

engine::Task CloudObject::SafeSaveAsync(Callback callback, bool stafety) {
  // Taken before the await, while `this` is certainly alive. After the await the record is reached
  // only through it, because the caller may have released the record meanwhile.
  const auto kept = Keep();
  CloudJson delta = BuildDelta(stafety);
  if (delta.empty()) {
    CloudRequestState state;
    state.Result = CloudResult::Success;
    if (callback) callback(this, state);
    co_return;
  }
  auto req = SaveRequest(delta);
  // The request already holds its own text, so the tree is freed here instead of staying in the
  // coroutine frame until the reply.
  delta = CloudJson();
  req->SendWebRequest();
  co_await req;
  CloudRequestState state(*req);
  CloudObject* self = kept.get();
  if (!self) {
    LogDropped("save");
    co_return;
  }
  const bool ok = self->ApplySaveReply(req->text(), state);
  if (callback) callback(ok ? self : nullptr, state);
}

bool CloudObject::ApplySaveReply(std::string_view reply, CloudRequestState& state) {
  if (state.Result != CloudResult::Success) return false;
  if (!CloudTool::ValidateJson(reply, state)) return false;
  try {
    CloudJson j = CloudParseReply(reply);
    // items() on an array would yield index keys such as "0", which would end up stored as fields.
    if (!j.is_object()) throw std::runtime_error("the save reply is not a JSON object");
    if (!m_serverdata) m_serverdata = std::make_shared<Snapshot>();
    // A first save: the reply names the new id and times, which are stored under the record's own
    // field names. at() throws if one is missing, which ends in the catch block.
    if (Id().empty()) {
      CloudJson& d = Data();
      d["_id"] = CloudTextForm(j.at("objectID"));
      d["_created"] = CloudTextForm(j.at("createdAt"));
      d["_modified"] = CloudTextForm(j.at("modifiedAt"));
      // The record was just created from these fields, so all of them become the server's values
      // and the next delta starts from here.
      for (const auto& el : d.items()) (*m_serverdata)[el.key()] = CloudTextForm(el.value());
    } else {
      CloudJson& d = Data();
      // The text is taken before the value is moved out, since a moved-from value would read as
      // null. Fields the reply does not name are left alone.
      for (auto& el : j.items()) {
        (*m_serverdata)[el.key()] = CloudTextForm(el.value());
        d[el.key()] = std::move(el.value());
      }
    }
    return true;
  } catch (const std::exception& e) {
    // Parse errors, missing keys and the shape error above all arrive here, so a bad reply becomes
    // a failed state instead of an exception in the request code.
    CloudReplyFailed(state, "CloudObject::ApplySaveReply", e.what(), reply);
    return false;
  }
}

// Sends the body as given: neither the record's fields nor its snapshot decide what travels, only
// its address and id.
void CloudObject::SaveWhole(std::string body, std::function<void(bool, CloudRequestState&)> done) {
  auto req = RequestHelper::POST(CreateUrl(), std::move(body));
  if (!Id().empty()) req->SetRequestHeader("X-HTTP-Method-Override", "PATCH");
  HeadLoader::Instance().SetUpdateObjectHead(*req, m_belongBucket ? m_belongBucket->HeadPars : HeadParameters{});
  RequestHelper::Send(req, [kept = Keep(), done](CloudRequestState& state, const engine::WebRequest& r) {
    CloudObject* self = kept.get();
    if (!self) return LogDropped("save");
    const bool ok = self->ApplyWholeSaveReply(r.text(), state);
    if (done) done(ok, state);
  });
}

bool CloudObject::ApplyWholeSaveReply(std::string_view reply, CloudRequestState& state) {
  if (state.Result != CloudResult::Success) return false;
  if (!CloudTool::ValidateJson(reply, state)) return false;
  try {
    CloudJson j = CloudParseReply(reply);
    if (!j.is_object()) throw std::runtime_error("the save reply is not a JSON object");
    CloudJson& d = Data();
    // No snapshot is written in this branch, unlike in ApplySaveReply: the body came from the
    // caller's data, so this record's own fields do not tell what the server now holds.
    if (Id().empty()) {
      d["_id"] = CloudTextForm(j.at("objectID"));
      d["_modified"] = CloudTextForm(j.at("modifiedAt"));
      d["_created"] = CloudTextForm(j.at("createdAt"));
    } else {
      if (!m_serverdata) m_serverdata = std::make_shared<Snapshot>();
      for (auto& el : j.items()) {
        (*m_serverdata)[el.key()] = CloudTextForm(el.value());
        d[el.key()] = std::move(el.value());
      }
    }
    return true;
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudObject::ApplyWholeSaveReply", e.what(), reply);
    return false;
  }
}

void CloudObject::Refresh(Callback callback) {
  // The refusal runs the callback before Refresh returns, with no object; no request is made.
  if (Id().empty()) {
    auto state = CloudRequestState::Refused("GET", CreateUrl(),
                                            "the record has no id, so a refresh would read the whole collection");
    if (callback) callback(nullptr, state);
    return;
  }
  auto req = RequestHelper::GET(CreateUrl());
  HeadLoader::Instance().SetUpdateObjectHead(*req, m_belongBucket ? m_belongBucket->HeadPars : HeadParameters{});
  RequestHelper::Send(req, [kept = Keep(), callback](CloudRequestState& state, const engine::WebRequest& r) {
    CloudObject* self = kept.get();
    if (!self) return LogDropped("refresh");
    const bool ok = self->ApplyRefreshReply(r.text(), state);
    if (callback) callback(ok ? self : nullptr, state);
  });
}

bool CloudObject::ApplyRefreshReply(std::string_view reply, CloudRequestState& state) {
  if (!m_serverdata) m_serverdata = std::make_shared<Snapshot>();
  if (state.Result != CloudResult::Success) return false;
  if (!CloudTool::ValidateJson(reply, state)) return false;
  try {
    CloudJson j = CloudParseReply(reply);
    if (!j.is_object()) throw std::runtime_error("the record reply is not a JSON object");
    // Has to run before the move below, which empties j. The reply then replaces the whole tree,
    // so unsaved local changes are lost and fields it lacks disappear from the client data.
    for (const auto& el : j.items()) (*m_serverdata)[el.key()] = CloudTextForm(el.value());
    // In place: a typed record sharing this data sees the reload too.
    if (m_clientdata)
      *m_clientdata = std::move(j);
    else
      m_clientdata = std::make_shared<CloudJson>(std::move(j));
    return true;
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudObject::ApplyRefreshReply", e.what(), reply);
    return false;
  }
}

void CloudObject::Delete(Callback callback) {
  if (Id().empty()) {
    auto state = CloudRequestState::Refused("DELETE", CreateUrl(),
                                            "the record has no id, so a delete would address the whole collection");
    if (callback) callback(nullptr, state);
    return;
  }
  auto req = RequestHelper::DELETE(CreateUrl());
  HeadLoader::Instance().SetDeleteHead(*req, m_belongBucket ? m_belongBucket->HeadPars : HeadParameters{});
  RequestHelper::Send(req, [kept = Keep(), callback](CloudRequestState& state, const engine::WebRequest&) {
    CloudObject* self = kept.get();
    if (!self) return LogDropped("delete");
    // Only the outcome counts; the reply text is not read. The local fields stay as they were,
    // "_id" included, and the callback can still read them.
    if (callback) callback(state.Result == CloudResult::Success ? self : nullptr, state);
  });
}

}  // namespace lk
