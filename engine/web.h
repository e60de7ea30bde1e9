// Web requests for the one game thread. Transfers run inside libcurl's multi interface and move
// only when engine::web::Poll() is called (once per frame by the host loop), so no worker thread
// is ever visible to game code and every completion handler runs on the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/task.h"

namespace engine {

// How a finished request ended; InProgress until then.
enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  // Requests are made unsent: set the timeout, then SendWebRequest().
  static std::shared_ptr<WebRequest> Get(std::string url, WebHeaders headers = {});
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType,
                                          WebHeaders headers = {});
  static std::shared_ptr<WebRequest> Post(std::string url, std::span<const uint8_t> body, std::string contentType,
                                          WebHeaders headers = {});
  // Any method with a raw body (empty allowed). Without a content type, from here or as a
  // header, none is sent: the transfer library's own default for POST is suppressed.
  static std::shared_ptr<WebRequest> Make(std::string method, std::string url, std::string body = {},
                                          std::string contentType = {}, WebHeaders headers = {});
  static std::shared_ptr<WebRequest> Put(std::string url, std::string body, std::string contentType = {},
                                         WebHeaders headers = {});
  static std::shared_ptr<WebRequest> Delete(std::string url, WebHeaders headers = {});
  ~WebRequest() override;

  // Whole-request limit in seconds, 0 = none. Takes effect at sending.
  void SetTimeout(double seconds) { timeoutSeconds_ = seconds; }
  double timeout() const { return timeoutSeconds_; }
  // Limit for reaching the server, 0 = the transfer library's default. A request ended by either
  // limit is a ConnectionError without a status, like one that got no reply.
  void SetConnectTimeout(double seconds) { connectTimeoutSeconds_ = seconds; }
  double connectTimeout() const { return connectTimeoutSeconds_; }
  // Adds a header before sending (a later one of the same name is sent as well).
  void SetRequestHeader(std::string name, std::string value);
  const WebHeaders& requestHeaders() const { return headers_; }
  const std::string& method() const { return method_; }
  const std::string& uploadBody() const { return uploadBody_; }
  // Starts the transfer; it advances with web::Poll(). A second call does nothing. Redirects are
  // followed (at most 5, http and https only); a request that carries headers of its own or a
  // body, where its credentials travel, follows them only on its own scheme, host and port: a
  // redirect elsewhere ends it as a ProtocolError with the redirect's status, nothing sent there.
  WebRequest& SendWebRequest();
  // Stops a transfer in flight: it ends as a ConnectionError with the error "Request aborted".
  void Abort();
  // Runs once on the main thread from web::Poll() when the request ends (at once on the next
  // poll when it has already ended).
  void SetCompleted(std::function<void(WebRequest&)> handler);

  bool IsDone() const override { return done_; }
  bool isDone() const { return done_; }
  WebResult result() const { return result_; }
  // HTTP status of the answer, 0 when no answer arrived.
  long responseCode() const { return responseCode_; }
  // Empty on success; curl's text for transport failures ("Couldn't connect to server",
  // "Timeout was reached"...), "HTTP/<code>" for an error status.
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }
  // A header of the final answer by name, any case ("date"); "" when it has none.
  std::string GetResponseHeader(std::string_view name) const;
  const WebHeaders& responseHeaders() const { return responseHeaders_; }

  // The body received so far (the whole body once done).
  std::string_view text() const { return body_; }
  std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()}; }
  // Moves the body out (large downloads that the caller keeps).
  std::string TakeBody() { return std::move(body_); }
  uint64_t downloadedBytes() const { return received_; }
  // 0..1: received / announced length; 1 once done.
  float downloadProgress() const;
  float uploadProgress() const;

  struct Impl;  // curl handles; web.cpp only

 private:
  WebRequest() = default;
  friend struct WebAccess;
  std::string url_;
  std::string method_ = "GET";
  std::string uploadBody_;
  std::string contentType_;
  WebHeaders headers_;
  double timeoutSeconds_ = 0;
  double connectTimeoutSeconds_ = 0;
  WebHeaders responseHeaders_;
  bool sent_ = false, done_ = false, completedRun_ = false;
  bool keepOnOrigin_ = false;
  long hopStatus_ = 0;         // status of the answer whose headers are arriving
  std::string refusedOrigin_;  // where a redirect not followed pointed
  WebResult result_ = WebResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::string body_;
  uint64_t received_ = 0, expected_ = 0, uploaded_ = 0;
  std::function<void(WebRequest&)> completed_;
  std::unique_ptr<Impl> impl_;
};

namespace web {
// Advances every transfer and runs the handlers of those that ended. Never blocks.
void Poll();
// Like Poll, but first waits up to `maxWaitMs` for network activity (headless loops, tests).
void PollWait(int maxWaitMs);
// Waits up to `maxWaitMs` for network activity while a transfer is in flight, running nothing:
// the next Poll takes in what arrived.
void WaitForActivity(int maxWaitMs);
// Transfers sent and not yet ended, plus queued completions.
int ActiveCount();
// Queues `fn` to run on the next Poll(); engine operations that finish without the network
// (cache hits, file loads) complete through this so their handlers run like a download's.
void RunOnNextPoll(std::function<void()> fn);
// Polls so far (the one running counts): what operations paced per poll count in.
uint64_t PollCount();
}  // namespace web

}  // namespace engine
