/*
 * Builds a bucket's addresses, sends its queries, counts and deletes, and turns the replies into
 * record objects. Every request takes its address from CreateUrl and its heads from HeadPars, the
 * values copied when the bucket was made. Query replies, callback or awaited, pass through
 * ReadQueryReply, which hands out records tied to a shared bucket. Failures travel in the
 * CloudRequestState, so a callback has to look there as well as at its result. File buckets differ
 * only in their head parameters, which come from a record shared by the whole class.
 */
#include "cloud/cloud_bucket.h"

#include <stdexcept>

#include "cloud/cloud_initializing.h"
#include "framework/game_debug.h"

namespace lk {

namespace {

// Placeholder 0 takes the server's base URL and 1 the app id. With base B, app A and bucket N, an
// Application query becomes B/api/apps/A/buckets/N/query. The User pattern names no user, only
// "me". A value outside the enum gives an empty pattern.
std::string PatternFor(BucketScope scope) {
  switch (scope) {
    case BucketScope::Application:
      return "{0}/api/apps/{1}/buckets/{2}/{3}";
    case BucketScope::User:
      return "{0}/api/apps/{1}/users/me/buckets/{2}/{3}";
    case BucketScope::Group:
      return "{0}/api/apps/{1}/groups/{2}/buckets/{3}/{4}";
  }
  return {};
}

}  // namespace

CloudBucket::CloudBucket(std::string name, BucketScope scope)
    : HeadPars(HeadParameters::FromCurrent()), Name(std::move(name)), Scope(scope), m_url(PatternFor(scope)) {}

// Copying a bucket does not copy its shared ownership, so lock() fails for one on the stack and
// the copy made here gets an owner of its own. Callbacks hold the result, which keeps a bucket
// alive until its reply arrives.
std::shared_ptr<CloudBucket> CloudBucket::Self() {
  if (auto self = weak_from_this().lock()) return self;
  return std::make_shared<CloudBucket>(*this);
}

std::string CloudBucket::CreateUrl(BucketOpt opt) const {
  std::string part = "query";
  if (CloudInitializing::Instance().ServerType == CloudServerType::Kii) {
    if (Scope == BucketScope::Application)
      part = opt == BucketOpt::Delete ? "" : "query";
    else if (Scope != BucketScope::User)
      return {};
  }
  return CloudFillPattern(m_url, {HeadPars.Url, HeadPars.AppId, Name, part}).value_or(std::string());
}

std::shared_ptr<engine::WebRequest> CloudBucket::QueryRequest(const CloudQuery& query) const {
  auto req = RequestHelper::POST(CreateUrl(BucketOpt::Query), query.ToString());
  HeadLoader::Instance().SetQueryHead(*req, HeadPars);
  return req;
}

void CloudBucket::SendQuery(const CloudQuery* query, std::function<void(CloudRequestState&, std::string_view)> done) {
  auto req = QueryRequest(query ? *query : CloudQuery());
  // The reply text is handed on for failed requests too, so whoever receives it must check the
  // state first.
  RequestHelper::Send(req, [done](CloudRequestState& state, const engine::WebRequest& r) { done(state, r.text()); });
}

void CloudBucket::Query(const CloudQuery* query, QueryCallback callback) {
  SendQuery(query, [self = Self(), callback](CloudRequestState& state, std::string_view reply) {
    auto objects = ReadQueryReply(self, reply, state);
    // The list lives in this lambda's own variable, so the pointer is valid only during the
    // callback; keep the shared pointers inside it, not the list's address.
    if (callback) callback(objects ? &*objects : nullptr, state);
  });
}

engine::Task CloudBucket::QueryAsync(std::optional<CloudQuery> query, QueryCallback callback) {
  if (!query) throw std::invalid_argument("QueryAsync needs a query");
  // Everything that needs the bucket itself is done before the wait, and self carries it past that
  // point. The bucket must still exist when the routine first runs.
  const auto self = Self();
  auto req = QueryRequest(*query);
  req->SendWebRequest();
  co_await req;
  CloudRequestState state(*req);
  auto objects = ReadQueryReply(self, req->text(), state);
  if (callback) callback(objects ? &*objects : nullptr, state);
}

std::optional<CloudBucket::ObjectList> CloudBucket::ReadQueryReply(
    const std::shared_ptr<CloudBucket>& bucket, std::string_view reply, CloudRequestState& state,
    const std::function<void(const engine::RecordInput&)>& typed) {
  if (state.Result != CloudResult::Success) return std::nullopt;
  if (!CloudTool::ValidateJson(reply, state)) return std::nullopt;
  try {
    CloudJson j = CloudParseReply(reply);
    if (!j.is_object()) throw std::runtime_error("the query reply is not a JSON object");
    auto results = j.find("results");
    if (results == j.end() || !results->is_array())
      throw std::runtime_error("the query reply has no \"results\" array");
    if (typed) {
      // The text is parsed a second time into the record reader's own JSON type, apart from j,
      // whose elements are moved away below.
      engine::RecordInput parsed = engine::RecordInput::parse(reply.begin(), reply.end());
      engine::RecordInput records = engine::RecordInput::array();
      // Entries that are not objects are dropped here just as in the loop below, so both lists
      // keep the same order and length: from {a}, 3, {b} each gets a and b.
      for (auto& e : parsed["results"])
        if (e.is_object()) records.push_back(std::move(e));
      typed(records);
    }
    ObjectList out;
    out.reserve(results->size());
    for (auto& e : *results) {
      if (!e.is_object()) continue;
      auto obj = bucket->CreateNewObj();
      // The reply's own object becomes the record's data: nothing is copied.
      obj->LoadFromJson(std::make_shared<CloudJson>(std::move(e)), bucket);
      out.push_back(std::move(obj));
    }
    return out;
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudBucket::ReadQueryReply", e.what(), reply);
    return std::nullopt;
  }
}

void CloudBucket::Count(const CloudQuery* query, CountCallback callback) {
  CloudJson body = (query ? *query : CloudQuery()).toJson();
  // The aggregation is added to the ordinary query body, under the name that ReadCountReply looks
  // up.
  body["bucketQuery"]["aggregations"] =
      CloudJson::array({CloudJson{{"type", "COUNT"}, {"putAggregationInto", "count_field"}}});
  auto req =
      RequestHelper::POST(CreateUrl(BucketOpt::Query), body.dump(2, ' ', false, CloudJson::error_handler_t::replace));
  HeadLoader::Instance().SetQueryHead(*req, HeadPars);
  RequestHelper::Send(req, [callback](CloudRequestState& state, const engine::WebRequest& r) {
    const int32_t count = ReadCountReply(r.text(), state);
    // The callback runs on failure as well, with 0, so only the state tells an empty bucket from a
    // failed count.
    if (callback) callback(count, state);
  });
}

int32_t CloudBucket::ReadCountReply(std::string_view reply, CloudRequestState& state) {
  if (state.Result != CloudResult::Success) return 0;
  if (!CloudTool::ValidateJson(reply, state)) return 0;
  try {
    const CloudJson j = CloudParseReply(reply);
    if (!j.is_object()) throw std::runtime_error("the count reply is not a JSON object");
    // A missing field makes at() throw, which ends in the same catch as a malformed reply.
    const CloudJson text = CloudTextForm(j.at("aggregations").at("count_field"));
    int32_t count = 0;
    if (!CloudConvert(text, count)) throw std::runtime_error("the count is not an integer");
    return count;
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudBucket::ReadCountReply", e.what(), reply);
    return 0;
  }
}

void CloudBucket::Delete(std::function<void(CloudBucket*, CloudRequestState&)> callback) {
  auto req = RequestHelper::DELETE(CreateUrl(BucketOpt::Delete));
  // The service takes a bucket delete with the query head.
  HeadLoader::Instance().SetQueryHead(*req, HeadPars);
  // A bucket without a shared owner gives a null lock() here, leaving only the lifeline's watch to
  // go by. When get() returns null in the reply, the callback is skipped.
  CloudKept<CloudBucket> kept(this, weak_from_this().lock(), lifeline_.Watch());
  RequestHelper::Send(req, [kept, callback](CloudRequestState& state, const engine::WebRequest&) {
    CloudBucket* self = kept.get();
    if (state.Result == CloudResult::Success && self && callback) callback(self, state);
  });
}

// The record receives the address pattern with its placeholders unfilled, together with a shared
// bucket.
std::shared_ptr<CloudObject> CloudBucket::CreateNewObj() { return std::make_shared<CloudObject>(m_url, Self()); }

void CloudBucket::SafeSave(const CloudQuery* query,
                           std::function<ObjectList*(ObjectList*, CloudRequestState&)> onGetDatas,
                           std::function<void(CloudObject*, CloudRequestState&, int)> onSaveComplete) {
  Query(query, [onGetDatas, onSaveComplete](ObjectList* objects, CloudRequestState& state) {
    if (!onGetDatas) return;
    // The picker also runs after a failed query, with a null list, and must cope with that.
    // Returning null saves nothing.
    ObjectList* picked = onGetDatas(objects, state);
    if (!objects || !picked) return;
    // The copy holds its own shared pointers, so the saves do not depend on the list that the
    // picker returned.
    const ObjectList toSave = *picked;
    // All picked records are marked before the first save starts, and only when the query found
    // something.
    if (!objects->empty())
      for (const auto& obj : toSave)
        if (obj) obj->Set("safetySave", 1);
    for (size_t i = 0; i < toSave.size(); ++i) {
      if (!toSave[i]) continue;
      toSave[i]->SafeSave(
          [onSaveComplete, i](CloudObject* o, CloudRequestState& s) {
            // The index is the position in the picked list, counting null entries: for a, null, b
            // the callback gets 0 and 2.
            if (onSaveComplete) onSaveComplete(o, s, static_cast<int>(i));
          },
          true);
    }
  });
}

CloudFileBucket::CloudFileBucket(std::string name, BucketScope scope) : CloudBucket(std::move(name), scope) {
  // The choice is made once, here: a bucket built before the record arrives keeps the own server's
  // head parameters.
  if (!m_fileServer) return;
  auto text = [](const char* field) {
    const CloudJson* v = CloudFind(m_fileServer->ClientData().get(), field);
    // A field missing from the record becomes an empty string.
    return v ? CloudTextForm(*v) : std::string();
  };
  HeadPars = HeadParameters{text("Token"), text("AppId"), text("AppKey"), CloudServerType::Kii, text("Url")};
}

void CloudFileBucket::LoadFileServerInfo() {
  if (m_fileServer) return;
  // The temporary bucket survives until the reply because Query captures a shared pointer to it.
  // Until then m_fileServer stays null, so another call in the meantime sends a second query.
  CloudBucket::Make("FileServerBucket", BucketScope::Application)
      ->Query([](ObjectList* objects, CloudRequestState& state) {
        if (state.Result != CloudResult::Success) {
          GameDebug::LogError("Cloud", "load file server faile!");
        } else if (!objects || objects->empty()) {
          GameDebug::LogError("Cloud", "you didn't config file server!");
        } else {
          // If there are several records, the first one is used.
          m_fileServer = objects->front();
        }
      });
}

}  // namespace lk
