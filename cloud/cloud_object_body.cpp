/*
 * Turns a record and its bucket into a body address, then sends upload, download and publish
 * requests to it. Each request takes the same path: Address() fills the pattern, HeadLoader sets
 * the heads from the bucket's parameters, and RequestHelper::Send returns before the reply is in.
 * No reply handler captures this object, so it may be destroyed while a request is under way.
 */
#include "cloud/cloud_object_body.h"

#include <stdexcept>

#include "cloud/cloud_bucket.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_object.h"
#include "cloud/head_loader.h"
#include "engine/datetime.h"

namespace lk {

namespace {

// An owner that is null or has no bucket gives an empty pattern. For an application bucket named
// saves in app a1, the record id 42 ends up as /api/apps/a1/buckets/saves/objects/42/body behind
// the base address.
std::string PatternFor(const CloudObject* owner) {
  const auto bucket = owner ? owner->BelongBucket() : nullptr;
  if (!bucket) return {};
  switch (bucket->Scope) {
    case BucketScope::Application:
      return "{0}/api/apps/{1}/buckets/{2}/objects/{3}/body";
    case BucketScope::User:
      return "{0}/api/apps/{1}/users/me/buckets/{2}/objects/{3}/body";
    case BucketScope::Group:
      return "{0}/api/apps/{1}/groups/{2}/buckets/{3}/{4}/objects/{5}/body";
  }
  return {};
}

HeadParameters HeadsOf(const CloudObject* owner) {
  const auto bucket = owner ? owner->BelongBucket() : nullptr;
  return bucket ? bucket->HeadPars : HeadParameters{};
}

CloudKept<CloudObject> KeepOwner(CloudObject* owner) { return owner ? owner->Keep() : CloudKept<CloudObject>(); }

}  // namespace

// The scope is read once, here: a bucket assigned to the owner later does not change the stored
// pattern, although Address() reads the bucket's name and parameters anew on each call.
CloudObjectBody::CloudObjectBody(CloudObject* owner) : BelongObject(owner), m_url(PatternFor(owner)) {}

std::string CloudObjectBody::Address() const {
  const auto bucket = BelongObject ? BelongObject->BelongBucket() : nullptr;
  if (!bucket) return {};
  return CloudFillPattern(m_url, {bucket->HeadPars.Url, bucket->HeadPars.AppId, bucket->Name, BelongObject->Id()})
      .value_or(std::string());
}

void CloudObjectBody::DownLoadText(TextCallback callback) {
  auto req = RequestHelper::GET(Address());
  HeadLoader::Instance().SetDownLoadHead(*req, HeadsOf(BelongObject));
  RequestHelper::Send(
      req, [kept = KeepOwner(BelongObject), callback](CloudRequestState& state, const engine::WebRequest& r) {
        // The text pointer is good only during the callback, as it points to a local copy of the
        // reply.
        CloudObject* owner = kept.get();
        if (state.Result == CloudResult::Success && owner) {
          const std::string text(r.text());
          if (callback) callback(owner, &text, state);
        } else if (callback) {
          // This branch also runs when the request succeeded but the owner is gone, so a callback
          // must test the pointers and not rely on state.Result alone.
          callback(nullptr, nullptr, state);
        }
      });
}

void CloudObjectBody::DownLoadImg(ImageCallback callback) {
  auto req = RequestHelper::GET_Image(Address());
  HeadLoader::Instance().SetDownLoadHead(*req, HeadsOf(BelongObject));
  RequestHelper::Send(
      req, [kept = KeepOwner(BelongObject), callback](CloudRequestState& state, const engine::WebRequest& r) {
        CloudObject* owner = kept.get();
        std::shared_ptr<engine::TextureData> image;
        if (state.Result == CloudResult::Success) {
          // Decoding comes before the callback test, so an undecodable reply changes the state
          // first and the callback sees that result.
          image = RequestHelper::DecodeImage(r);
          // A reply that is no picture cannot be processed, like a JSON reply of the wrong shape.
          if (!image) state.Result = CloudResult::DataProcessingError;
        }
        if (!callback) return;
        if (image && owner)
          callback(owner, std::move(image), state);
        else
          callback(nullptr, nullptr, state);
      });
}

void CloudObjectBody::Upload(std::string bytes, bool image, Callback callback) {
  auto req = RequestHelper::PUT(Address(), std::move(bytes));
  // Text and pictures differ only in the heads; the bytes go up unchanged.
  if (image)
    HeadLoader::Instance().SetUploadLoadImgHead(*req, HeadsOf(BelongObject));
  else
    HeadLoader::Instance().SetUploadLoadTextHead(*req, HeadsOf(BelongObject));
  RequestHelper::Send(req,
                      [kept = KeepOwner(BelongObject), callback](CloudRequestState& state, const engine::WebRequest&) {
                        CloudObject* owner = kept.get();
                        if (callback) callback(state.Result == CloudResult::Success ? owner : nullptr, state);
                      });
}

void CloudObjectBody::UploadTextBody(std::string text, Callback callback) {
  Upload(std::move(text), false, std::move(callback));
}
void CloudObjectBody::UploadImgBody(std::string bytes, Callback callback) {
  Upload(std::move(bytes), true, std::move(callback));
}

// A publication made at 2024-01-01 00:00 UTC expires at 2074-01-01, which is 37986 days after the
// epoch and gives 3281990400000. That exceeds 32 bits, hence int64_t. The division drops any
// fraction of a millisecond.
int64_t CloudObjectBody::PublishExpiry() {
  const engine::DateTime until = engine::DateTime::UtcNow().AddYears(50);
  return (until.Ticks() - engine::DateTime::kUnixEpochTicks) / engine::TimeSpan::kTicksPerMillisecond;
}

void CloudObjectBody::Publish(std::function<void(std::optional<std::string>)> callback) {
  const CloudJson body{{"expiresAt", PublishExpiry()}};
  auto req = RequestHelper::POST(Address() + "/publish", body.dump(2));
  HeadLoader::Instance().SetPublishHead(*req, HeadsOf(BelongObject));
  RequestHelper::Send(req, [callback](CloudRequestState& state, const engine::WebRequest& r) {
    // The callback gets no state, so it cannot tell a failed request from a reply without a link.
    auto url = ReadPublishReply(r.text(), state);
    if (callback) callback(std::move(url));
  });
}

std::optional<std::string> CloudObjectBody::ReadPublishReply(std::string_view reply, CloudRequestState& state) {
  // A request that already failed keeps its own result; its reply is not parsed.
  if (state.Result != CloudResult::Success) return std::nullopt;
  try {
    const CloudJson j = CloudParseReply(reply);
    // Thrown so that a reply of the wrong shape takes the same path as one that does not parse.
    if (!j.is_object()) throw std::runtime_error("the publication reply is not a JSON object");
    const CloudJson* url = CloudFind(&j, "url");
    // A missing field is no failure: the state stays Success.
    if (!url) return std::nullopt;
    return CloudTextForm(*url);
  } catch (const std::exception& e) {
    CloudReplyFailed(state, "CloudObjectBody::ReadPublishReply", e.what(), reply);
    return std::nullopt;
  }
}

}  // namespace lk
