// The one body a record can carry besides its fields: an uploaded text or picture, downloadable
// and publishable as a public link. The address names the record's id at each request.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/cloud_request_state.h"
#include "engine/sprite.h"

namespace lk {

class CloudObject;

class CloudObjectBody {
 public:
  using Callback = std::function<void(CloudObject*, CloudRequestState&)>;
  using TextCallback = std::function<void(CloudObject*, const std::string*, CloudRequestState&)>;
  using ImageCallback = std::function<void(CloudObject*, std::shared_ptr<engine::TextureData>, CloudRequestState&)>;

  // The address pattern follows the scope of the owner's bucket.
  explicit CloudObjectBody(CloudObject* owner);
  CloudObjectBody(CloudObject* owner, std::string pattern) : BelongObject(owner), m_url(std::move(pattern)) {}

  CloudObject* BelongObject = nullptr;
  const std::string& UrlPattern() const { return m_url; }
  // The body address of the owner's current id; "" where the bucket's scope has none.
  std::string Address() const;

  void DownLoadText(TextCallback callback);
  void DownLoadImg(ImageCallback callback);
  void UploadTextBody(std::string text, Callback callback = nullptr);
  void UploadImgBody(std::string bytes, Callback callback = nullptr);
  // Asks for a public link valid 50 years; the callback gets it, or none when the request failed
  // or the reply names none.
  void Publish(std::function<void(std::optional<std::string>)> callback);

  // The publish reply reader (also driven by a fuzz target).
  static std::optional<std::string> ReadPublishReply(std::string_view reply, CloudRequestState& state);
  // "expiresAt" of a publication made now: 50 calendar years on, in milliseconds since 1970 UTC.
  static int64_t PublishExpiry();

 private:
  void Upload(std::string bytes, bool image, Callback callback);
  std::string m_url;
};

}  // namespace lk
