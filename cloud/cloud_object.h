// One record of a cloud bucket: its fields as the client sees them and a lazy snapshot of what the
// server holds, so that a save sends only the fields that differ. Typed records derive from it and
// take over a made or loaded object with LoadFromCloudObject.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cloud/cloud_json.h"
#include "cloud/cloud_object_body.h"
#include "cloud/cloud_request_state.h"
#include "engine/datetime.h"
#include "engine/task.h"
#include "framework/ks_json.h"

namespace lk {

class CloudBucket;

class CloudObject : public std::enable_shared_from_this<CloudObject> {
 public:
  using Snapshot = std::unordered_map<std::string, std::string>;
  // The object (none on failure) and the outcome.
  using Callback = std::function<void(CloudObject*, CloudRequestState&)>;

  // An unbound object: no data, bucket, pattern or body (typed records start so).
  CloudObject() = default;
  // Bound to a bucket with its address pattern, with a body of its own.
  CloudObject(std::string urlPattern, std::shared_ptr<CloudBucket> bucket);
  virtual ~CloudObject();
  // A record has one identity: requests hold on to it while they run.
  CloudObject(const CloudObject&) = delete;
  CloudObject& operator=(const CloudObject&) = delete;

  // The given object becomes the client data itself (not a copy); its fields are snapshotted
  // lazily, one by one, when first touched or at the next save.
  void LoadFromJson(std::shared_ptr<CloudJson> data, std::shared_ptr<CloudBucket> belongBucket);
  // Shares the other object's client data and snapshot, copies its lazy count and pattern, and
  // takes its bucket when `coverHead`. Everything this object held before is dropped.
  void LoadFromCloudObject(const CloudObject& obj, bool coverHead = true);

  // The stored value, or an empty string value when the field is missing (nothing is added).
  // The reference is valid until the next write.
  const CloudJson& Field(std::string_view name);
  const CloudJson& operator[](std::string_view name) { return Field(name); }
  // Stores the value (a new name goes to the end); a loaded field's server value is taken first.
  void Set(std::string_view name, CloudJson value);

  // Typed read; the type's default (false, 0, the zero date, none) when the field is missing or
  // does not convert. T: bool, int32_t, int64_t, float, double, engine::DateTime, CloudText.
  template <typename T>
  T Get(std::string_view name) const {
    T out{};
    const CloudJson* v = CloudFind(m_clientdata.get(), name);
    if (!v || !CloudConvert(*v, out)) return T{};
    return out;
  }
  // As Get, with the given default in place of the type's (text reads).
  std::string Get(std::string_view name, std::string defaultValue) const;
  bool Has(std::string_view name) const;

  // The text form of "_id"; "" without data or id (and no data is made).
  std::string Id() const;
  std::string Owner() const;
  void Owner(std::string_view owner) { Set("_owner", CloudJson(std::string(owner))); }
  // 1970-01-01 plus the milliseconds of "_created"/"_modified"; 1970-01-01 (and an error line)
  // when the field is missing or not a number.
  engine::DateTime CreateTime();
  engine::DateTime ModifyTime();

  std::shared_ptr<CloudBucket> BelongBucket() const { return m_belongBucket; }
  void BelongBucket(std::shared_ptr<CloudBucket> bucket) { m_belongBucket = std::move(bucket); }
  CloudObjectBody* Body() const { return m_body.get(); }
  bool CoverIdWithUserId = false;

  // The record's address: the bucket's pattern with "objects" or "objects/{id}"; "" where the
  // bucket's scope has no address.
  std::string CreateUrl() const;

  // Delta save, started at once; with nothing to send the callback runs before it returns with
  // Success and 200. `stafety` makes "_modified" travel with every save.
  void SafeSave(Callback callback, bool stafety);
  void Save(Callback callback = nullptr) { SafeSave(std::move(callback), false); }
  // The same save as a routine the caller awaits; the delta is built when it first runs.
  engine::Task SafeSaveAsync(Callback callback, bool stafety);
  engine::Task SaveAsync(Callback callback = nullptr) { return SafeSaveAsync(std::move(callback), false); }
  // Whole-record save of `data` (the object-model JSON of TData); the callback gets `data` on
  // success and none on failure.
  template <typename TData>
  void Save(std::shared_ptr<TData> data, std::function<void(std::shared_ptr<TData>, CloudRequestState&)> callback) {
    std::string body = data ? KsJson::ToObjectModelJson(*data, true) : std::string("null");
    SaveWhole(std::move(body), [data, callback](bool ok, CloudRequestState& state) {
      if (callback) callback(ok ? data : nullptr, state);
    });
  }
  // Reloads the record; refused (no request, no object, a failed outcome) without an id.
  void Refresh(Callback callback = nullptr);
  // Deletes the record on the server; refused like Refresh without an id.
  void Delete(Callback callback = nullptr);

  // The reply readers, applied to this object (also driven by the fuzz targets). Each gives
  // whether the reply was applied; on false the state says why and nothing more is applied.
  bool ApplySaveReply(std::string_view reply, CloudRequestState& state);
  bool ApplyWholeSaveReply(std::string_view reply, CloudRequestState& state);
  bool ApplyRefreshReply(std::string_view reply, CloudRequestState& state);

  // Looks for tests and benchmarks.
  const std::shared_ptr<CloudJson>& ClientData() const { return m_clientdata; }
  const std::shared_ptr<Snapshot>& ServerData() const { return m_serverdata; }
  int32_t ServerDataCount() const { return m_serverDataCount; }

  // The delta a save would send now (the lazy snapshot rule applied to every field).
  CloudJson BuildDelta(bool stafety);
  // What a request of this object (or of its body) holds on to until its reply.
  CloudKept<CloudObject> Keep() { return {this, weak_from_this().lock(), lifeline_.Watch()}; }

 private:
  void TakeSnapshot(const std::string& name);
  void EnsureData();
  CloudJson& Data();
  void SaveWhole(std::string body, std::function<void(bool, CloudRequestState&)> done);
  std::shared_ptr<engine::WebRequest> SaveRequest(const CloudJson& delta) const;
  engine::DateTime TimeOf(std::string_view field);

  std::shared_ptr<CloudJson> m_clientdata;
  std::shared_ptr<Snapshot> m_serverdata;
  int32_t m_serverDataCount = 0;
  std::shared_ptr<CloudBucket> m_belongBucket;
  std::string m_url;
  std::unique_ptr<CloudObjectBody> m_body;
  CloudLifeline lifeline_;
};

}  // namespace lk
