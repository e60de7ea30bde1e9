// The outcome of one cloud request as every callback of the cloud side receives it, the reply
// shape check, and the factory of unsent requests.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/image_decode.h"
#include "engine/web.h"

namespace lk {

enum class CloudResult : int32_t {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,
  ProtocolError = 3,
  DataProcessingError = 4
};
std::string_view CloudResultName(CloudResult r);

class CloudRequestState {
 public:
  // For an operation that had nothing to send: Success, 200, and an info line saying so.
  CloudRequestState();
  // From a finished request; in developer mode it writes its dump.
  explicit CloudRequestState(const engine::WebRequest& request);
  // For a request the client refused to send (it would have addressed something else than the
  // caller meant): ProtocolError without a reply, the reason in Message, and an error line.
  static CloudRequestState Refused(std::string method, std::string url, std::string reason);

  CloudResult Result = CloudResult::InProgress;
  int32_t ResponseCode = 0;
  std::optional<std::string> Message;
  std::string Url;
  std::string Method;
  bool LogicSuccess = false;
  std::optional<std::string> RequestData;
  std::optional<std::string> DataText;

  // One info line (tag "CloudRequestState") with the token and any password masked.
  void Dump() const;
  std::string DumpText() const;

 private:
  struct Silent {};
  explicit CloudRequestState(Silent) {}
};

class CloudTool {
 public:
  // True when the reply has the shape of one JSON object or array on one line (white space around
  // it allowed); otherwise marks the state DataProcessingError. Checked by hand: a pattern engine
  // recursing per character overflows the stack on a whole save in one line.
  static bool ValidateJson(std::string_view content, CloudRequestState& state);
  // The masked form of a credential in logs: never any of its characters.
  static std::string Mask(std::string_view secret);
  // The text with the value of every credential field ("password", "access_token", and the file
  // server's "Token" and "AppKey") masked.
  static std::string MaskPasswords(std::string_view text);
};

// Writes a one-line summary of an outcome (tag "Cloud"), the token masked.
void CloudLog(const CloudRequestState& state);

// Unsent requests; no header is set here (the heads do that). Each carries the deployment's
// connect and total limits, so a hung server ends as no reply.
class RequestHelper {
 public:
  using Request = std::shared_ptr<engine::WebRequest>;
  static Request GET(std::string url);
  // A GET whose reply is read as a picture (DecodeImage).
  static Request GET_Image(std::string url);
  // Raw bytes; none gives an empty body.
  static Request POST(std::string url, std::optional<std::string> bytes);
  static Request DELETE(std::string url);
  static Request PUT(std::string url, std::string bytes);

  // The picture of a finished image request; none when it failed or is no picture.
  static std::shared_ptr<engine::TextureData> DecodeImage(const engine::WebRequest& request);

  // Sends the request on the cloud's runner and returns at once; `done` runs on the main thread
  // in a later frame with the outcome and the finished request. Throws before Init.
  using Done = std::function<void(CloudRequestState& state, const engine::WebRequest& request)>;
  static void Send(Request request, Done done);
};

}  // namespace lk
