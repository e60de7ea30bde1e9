// A named collection of records on the cloud service: its addresses, queries, counts and delete,
// and the record objects that belong to it. A bucket keeps the head parameters of the moment it
// was made, so a later login needs a new bucket to send the new token.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/cloud_json.h"
#include "cloud/cloud_object.h"
#include "cloud/cloud_query.h"
#include "cloud/cloud_request_state.h"
#include "cloud/head_loader.h"
#include "engine/json_record.h"
#include "engine/task.h"

namespace lk {

class CloudUser;

enum class BucketScope : int32_t { Application = 0, Group = 1, User = 2 };
enum class BucketOpt : int32_t { Add = 0, Edit = 1, Query = 2, Delete = 3 };

class CloudBucket : public std::enable_shared_from_this<CloudBucket> {
 public:
  using ObjectList = std::vector<std::shared_ptr<CloudObject>>;
  // The records (none on failure) and the outcome.
  using QueryCallback = std::function<void(ObjectList*, CloudRequestState&)>;
  using CountCallback = std::function<void(int32_t, CloudRequestState&)>;

  CloudBucket(std::string name, BucketScope scope);
  static std::shared_ptr<CloudBucket> Make(std::string name, BucketScope scope) {
    return std::make_shared<CloudBucket>(std::move(name), scope);
  }
  virtual ~CloudBucket() = default;
  CloudBucket(const CloudBucket&) = default;

  HeadParameters HeadPars;
  std::string Name;
  std::weak_ptr<CloudUser> BelongUser;
  BucketScope Scope = BucketScope::Application;
  const std::string& UrlPattern() const { return m_url; }

  // The bucket's address for a kind of operation; "" where the scope has none.
  std::string CreateUrl(BucketOpt opt) const;

  // Runs a query (none: every record).
  void Query(const CloudQuery* query, QueryCallback callback);
  void Query(QueryCallback callback) { Query(nullptr, std::move(callback)); }
  // As Query; the callback also gets the results read into TData by field name.
  template <typename TData>
  void Query(const CloudQuery* query,
             std::function<void(std::vector<TData>*, ObjectList*, CloudRequestState&)> callback) {
    SendQuery(query, [self = Self(), callback](CloudRequestState& state, std::string_view reply) {
      std::optional<std::vector<TData>> typed;
      auto objects = ReadQueryReply(self, reply, state, [&](const engine::RecordInput& results) {
        std::vector<TData> out;
        engine::FromRecordJson<engine::JsonMode::ObjectModel>(results, out);
        typed = std::move(out);
      });
      if (!objects || !typed) {
        if (callback) callback(nullptr, nullptr, state);
        return;
      }
      if (callback) callback(&*typed, &*objects, state);
    });
  }
  // The query as a routine that a caller awaits; the request is built when the routine first
  // runs. A missing query throws then.
  engine::Task QueryAsync(std::optional<CloudQuery> query, QueryCallback callback);
  // Counts the matching records (none: every record); 0 on failure.
  void Count(const CloudQuery* query, CountCallback callback);
  // Deletes the bucket; the callback runs on success only.
  void Delete(std::function<void(CloudBucket*, CloudRequestState&)> callback);

  // A new, empty, unsaved record of this bucket.
  std::shared_ptr<CloudObject> CreateNewObj();
  // The same, taken over by a record class.
  template <typename T>
  std::shared_ptr<T> CreateNewObj() {
    auto made = CreateNewObj();
    auto record = std::make_shared<T>();
    record->LoadFromCloudObject(*made, true);
    return record;
  }
  // Queries, lets the caller pick records, and saves them in safety mode, all at once.
  void SafeSave(const CloudQuery* query, std::function<ObjectList*(ObjectList*, CloudRequestState&)> onGetDatas,
                std::function<void(CloudObject*, CloudRequestState&, int)> onSaveComplete);

  // The query reply reader (also driven by a fuzz target): the records of "results", each one's
  // client data being the reply's own object; none (and the state saying why) on a failed
  // outcome, a reply of the wrong shape or one without "results". `typed`, when given, also reads
  // the results array into records and may throw (caught like any failure of the reply).
  static std::optional<ObjectList> ReadQueryReply(
      const std::shared_ptr<CloudBucket>& bucket, std::string_view reply, CloudRequestState& state,
      const std::function<void(const engine::RecordInput&)>& typed = nullptr);
  // The count reply reader: the integer of "aggregations"."count_field"; 0 on any failure.
  static int32_t ReadCountReply(std::string_view reply, CloudRequestState& state);

 protected:
  // This bucket as a shared pointer: itself when shared-owned, else a copy (records made from a
  // bucket on the stack keep what they need of it).
  std::shared_ptr<CloudBucket> Self();

 private:
  void SendQuery(const CloudQuery* query, std::function<void(CloudRequestState&, std::string_view)> done);
  std::shared_ptr<engine::WebRequest> QueryRequest(const CloudQuery& query) const;
  std::string m_url;
  CloudLifeline lifeline_;
};

// A bucket whose requests go to the separate file server named by the one record of the own
// server's "FileServerBucket", once that record has been loaded.
class CloudFileBucket : public CloudBucket {
 public:
  CloudFileBucket(std::string name, BucketScope scope);
  static std::shared_ptr<CloudFileBucket> Make(std::string name, BucketScope scope) {
    return std::make_shared<CloudFileBucket>(std::move(name), scope);
  }
  // Queries the file-server record unless it is loaded; logs (tag "Cloud") a failed or empty
  // query, which leaves file buckets on the own server and lets the next call query again.
  static void LoadFileServerInfo();
  static std::shared_ptr<CloudObject> FileServer() { return m_fileServer; }
  // Forgets the record (tests; a fresh start of the client).
  static void ForgetFileServer() { m_fileServer.reset(); }

 private:
  static inline std::shared_ptr<CloudObject> m_fileServer;
};

}  // namespace lk
