/*
 * Runs HTTP requests on one shared libcurl multi handle without blocking the caller.
 * SendWebRequest checks and configures a transfer and puts the request in the active list; each
 * Poll then lets libcurl move data, which arrives through the callbacks in WebAccess. Poll settles
 * finished and stalled requests and runs their completion handlers last. Failures before sending
 * and aborts take the same road through a queue, so a handler runs from Poll and not from inside
 * the call that caused it.
 */
#include "engine/web.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/log.h"
#include "engine/web_limits.h"

namespace engine {

// The libcurl side of a request. It exists from Start until Release, while the request itself
// lives on with its result and body.
struct WebRequest::Impl {
  CURL* easy = nullptr;
  // libcurl does not copy this list, so it has to stay until the easy handle is gone.
  curl_slist* headerList = nullptr;
  bool inMulti = false;
  // libcurl writes its message here during the transfer, so the buffer must live as long as the
  // handle.
  char errbuf[CURL_ERROR_SIZE] = {};
  // The transfer limits taken at sending, and what the stall check has seen.
  double stallSeconds = 0;
  uint64_t maxReplyBytes = 0;
  // Lets Finish tell a reply over the limit from other write errors, since libcurl reports both
  // with the same code.
  bool overCap = false;
  int64_t lastActivityNs = 0;
  uint64_t seenBytes = 0;  // received + uploaded + header bytes at that time
  uint64_t headerBytes = 0;
};

namespace {

// State shared by all requests. Nothing here is locked, so sending, aborting and polling belong on
// one thread.
struct Multi {
  CURLM* handle = nullptr;
  std::vector<std::shared_ptr<WebRequest>> active;  // kept alive while in flight
  std::vector<std::function<void()>> queued;
  uint64_t polls = 0;
  web::TransferLimits limits;
  Multi() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    handle = curl_multi_init();
  }
  ~Multi() {
    // A transfer still in flight when the process ends never completes: its handler, which may
    // hold the request's owner and through it the request, goes first, or the two would outlive
    // the process's end as a cycle.
    for (const auto& r : active)
      if (r) r->SetCompleted(nullptr);
    // Must come before the multi clean-up: a request whose last reference goes here takes its easy
    // handle out of the multi handle in its destructor.
    active.clear();
    queued.clear();
    curl_multi_cleanup(handle);
  }
};
Multi& M() {
  static Multi m;
  return m;
}

// A steady clock, so setting the system time neither causes nor hides a stall.
int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string SecondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

// A line break inside a header would end it early and turn the rest into another header line.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsWebUrl(std::string_view url) {
  auto starts = [&](std::string_view p) { return url.size() > p.size() && EqualsNoCase(url.substr(0, p.size()), p); };
  return starts("http://") || starts("https://");
}

std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// "scheme://host:port" of `url`, or of `relative` resolved against it; "" when it does not read.
std::string OriginOf(const std::string& url, const std::string* relative = nullptr) {
  CURLU* u = curl_url();
  if (!u) return {};
  std::string origin;
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  // Set over a URL, a second URL is resolved against it, as the transfer would.
  if (ok && relative) ok = curl_url_set(u, CURLUPART_URL, relative->c_str(), 0) == CURLUE_OK;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  // The default port is filled in, so an https address without a port has the same origin as one
  // that spells out 443. Scheme and host are lowered for the same reason.
  if (ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
    origin = LowerCase(scheme) + "://" + LowerCase(host) + ":" + port;
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(u);
  return origin;
}

bool IsFollowedRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// The curl callbacks and Poll reach the request's private state through here.
struct WebAccess {
  // Returning anything but `n` makes libcurl end the transfer. With a limit of 1000 and 900 bytes
  // received, a chunk of 200 is refused whole. A limit of 0 means none.
  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<WebRequest*>(user);
    const size_t n = size * count;
    // Counted as decoded: a small compressed reply may inflate to any size.
    if (r->impl_->maxReplyBytes > 0 && r->received_ + n > r->impl_->maxReplyBytes) {
      r->impl_->overCap = true;
      return 0;  // ends the transfer as a write error
    }
    r->body_.append(data, n);
    r->received_ += n;
    return n;
  }
  // Receives one header line per call, status lines and the closing blank line included.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<WebRequest*>(user);
    const size_t n = size * count;
    // Counted so that an answer which has sent only headers so far still shows as active to
    // EndStalled.
    r->impl_->headerBytes += n;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // A status line starts the headers of a new answer (after a redirect or a 100 Continue).
    if (line.starts_with("HTTP/")) {
      // After a redirect, GetResponseHeader thus sees the headers of the last answer alone.
      r->responseHeaders_.clear();
      r->hopStatus_ = 0;
      // Reads the digits after the first space: "HTTP/1.1 302 Found" gives 302.
      if (auto space = line.find(' '); space != std::string_view::npos)
        for (size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
          r->hopStatus_ = r->hopStatus_ * 10 + (line[i] - '0');
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      const std::string_view name = line.substr(0, colon);
      // The transfer follows a redirect once this answer ends; one that would take the request's
      // headers or body to another origin is stopped here, before anything is sent there.
      if (r->keepOnOrigin_ && IsFollowedRedirect(r->hopStatus_) && EqualsNoCase(name, "Location")) {
        // A relative Location is resolved against the address of the current hop, which after an
        // earlier redirect is no longer `url_`. The comparison below still uses the origin first
        // asked for.
        char* current = nullptr;
        curl_easy_getinfo(r->impl_->easy, CURLINFO_EFFECTIVE_URL, &current);
        const std::string location(value);
        const std::string target = OriginOf(current ? std::string(current) : r->url_, &location);
        // Scheme and port count too, so a redirect from http to https on the same host is refused
        // for a request that carries headers or a body.
        if (target.empty() || target != OriginOf(r->url_)) {
          // Finish recognises a refusal by this string not being empty, hence the text for an
          // address that cannot be read.
          r->refusedOrigin_ = target.empty() ? std::string("(unreadable address)") : target;
          return 0;  // ends the transfer
        }
      }
      r->responseHeaders_.emplace_back(std::string(name), std::string(value));
    }
    return n;
  }
  static int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t ulnow) {
    auto* r = static_cast<WebRequest*>(user);
    // The total is 0 while the size is unknown, so the last known value is kept.
    if (dltotal > 0) r->expected_ = static_cast<uint64_t>(dltotal);
    if (ulnow > 0) r->uploaded_ = static_cast<uint64_t>(ulnow);
    return 0;
  }

  // Safe to repeat, as a second call finds no `impl_`. The order matters: the handle leaves the
  // multi handle before it is cleaned up, and the header list it refers to is freed after it.
  static void Release(WebRequest& r) {
    if (!r.impl_) return;
    if (r.impl_->inMulti) curl_multi_remove_handle(M().handle, r.impl_->easy);
    if (r.impl_->easy) curl_easy_cleanup(r.impl_->easy);
    if (r.impl_->headerList) curl_slist_free_all(r.impl_->headerList);
    r.impl_.reset();
  }

  // Sets the outcome only; callers release the transfer and queue the completion themselves.
  static void Fail(WebRequest& r, WebResult result, std::string error) {
    r.done_ = true;
    r.result_ = result;
    r.error_ = std::move(error);
  }

  // The captured pointer keeps the request alive until its handler has run, even when the caller
  // has dropped it.
  static void QueueCompletion(const std::shared_ptr<WebRequest>& self) {
    web::RunOnNextPoll([self] { RunCompletion(*self); });
  }
  static void RunCompletion(WebRequest& r) {
    // A completion can be queued more than once or also be run directly by Poll; the flag lets
    // each handler set run a single time.
    if (r.completedRun_ || !r.done_ || !r.completed_) return;
    r.completedRun_ = true;
    // Moved out before the call, so the handler may set another one, and whatever it captured is
    // let go when it returns.
    auto handler = std::move(r.completed_);
    r.completed_ = nullptr;
    handler(r);
  }

  // Each failure here sets the result and queues the completion, so callers learn of a bad request
  // the same way as of a failed transfer.
  static void Start(const std::shared_ptr<WebRequest>& self) {
    WebRequest& r = *self;
    for (const auto& [name, value] : r.headers_) {
      if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
        Fail(r, WebResult::DataProcessingError, "Invalid request header: " + name);
        QueueCompletion(self);
        return;
      }
    }
    // Only web addresses are sent: a blank or scheme-less address would otherwise be guessed at.
    if (!IsWebUrl(r.url_)) {
      Fail(r, WebResult::ConnectionError,
           "Unsupported URL: " + std::string(r.url_.empty() ? "(empty)" : "not http or https"));
      QueueCompletion(self);
      return;
    }
    // A request with neither headers nor body carries nothing of the caller's, so its redirects
    // may lead to another origin.
    r.keepOnOrigin_ = !r.headers_.empty() || !r.uploadBody_.empty();
    r.impl_ = std::make_unique<WebRequest::Impl>();
    CURL* e = curl_easy_init();
    r.impl_->easy = e;
    if (!e) {
      Fail(r, WebResult::ConnectionError, "Cannot create a transfer");
      QueueCompletion(self);
      return;
    }
    curl_easy_setopt(e, CURLOPT_URL, r.url_.c_str());
    // Poll gets this raw pointer back from libcurl and looks it up in the active list to find the
    // owning reference.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.impl_->errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebAccess::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    // libcurl skips the progress callback unless this is switched off.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebAccess::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &r);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebAccess::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
    // Without a timeout the whole transfer has no time limit. Seconds are rounded to milliseconds,
    // so 1.5 becomes 1500.
    if (r.timeoutSeconds_ > 0)
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds_ * 1000.0 + 0.5));
    const web::TransferLimits& limits = M().limits;
    // The request's own value wins over the shared limit; when both are 0, libcurl's default stays
    // in force.
    const double connect = r.connectTimeoutSeconds_ > 0 ? r.connectTimeoutSeconds_ : limits.connectSeconds;
    if (connect > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect * 1000.0 + 0.5));
    r.impl_->stallSeconds = limits.stallSeconds;
    r.impl_->maxReplyBytes = limits.maxReplyBytes;
    // The stall clock starts at sending, so time spent connecting without a byte counts towards
    // it.
    r.impl_->lastActivityNs = SteadyNs();
    // POST and PUT count as having a body even when it is empty; other methods only when there is
    // one.
    const bool hasBody = r.method_ == "POST" || r.method_ == "PUT" || !r.uploadBody_.empty();
    if (r.method_ == "POST" || hasBody) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // libcurl keeps the pointer without copying, so `uploadBody_` must not change until the
      // transfer ends. The explicit size lets the body contain zero bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.uploadBody_.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.uploadBody_.size()));
    }
    // Replaces only the method word; a PUT with its body still goes out through the POST set-up
    // above.
    if (r.method_ != "GET" && r.method_ != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method_.c_str());
    if (hasBody) {
      // The request's content type is used when set. With no such header from the caller either,
      // the bare "Content-Type:" stops libcurl from adding its form type to a POST.
      bool typeHeader = false;
      for (const auto& h : r.headers_) typeHeader = typeHeader || EqualsNoCase(h.first, "Content-Type");
      if (!r.contentType_.empty() && !HasLineBreak(r.contentType_))
        r.impl_->headerList = curl_slist_append(r.impl_->headerList, ("Content-Type: " + r.contentType_).c_str());
      else if (!typeHeader)
        r.impl_->headerList = curl_slist_append(r.impl_->headerList, "Content-Type:");
      // Large bodies go out at once rather than after a round trip for "100 Continue".
      r.impl_->headerList = curl_slist_append(r.impl_->headerList, "Expect:");
    }
    // "Name:" alone would remove the header; "Name;" sends it with an empty value.
    for (const auto& [name, value] : r.headers_)
      r.impl_->headerList =
          curl_slist_append(r.impl_->headerList, (value.empty() ? name + ";" : name + ": " + value).c_str());
    if (r.impl_->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.impl_->headerList);
    // `inMulti` is still false on failure, so Release skips the removal and only frees the handle
    // and list.
    if (curl_multi_add_handle(M().handle, e) != CURLM_OK) {
      Fail(r, WebResult::ConnectionError, "Cannot start the transfer");
      Release(r);
      QueueCompletion(self);
      return;
    }
    r.impl_->inMulti = true;
    M().active.push_back(self);
  }

  static void Finish(WebRequest& r, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(r.impl_->easy, CURLINFO_RESPONSE_CODE, &status);
    r.responseCode_ = status;
    r.done_ = true;
    // The limit and the refused redirect come first because both were ended by a callback and
    // reach here as a plain write error, which would hide the real reason.
    if (r.impl_->overCap) {
      r.result_ = WebResult::DataProcessingError;
      r.error_ = "Reply larger than " + std::to_string(r.impl_->maxReplyBytes) + " bytes";
      r.body_.clear();
      r.body_.shrink_to_fit();
      Log::Warning("web: " + r.error_ + ", dropped (from " + OriginOf(r.url_) + ")");
    } else if (!r.refusedOrigin_.empty()) {
      r.result_ = WebResult::ProtocolError;
      // The status of the refused redirect itself, such as 302.
      r.responseCode_ = r.hopStatus_;
      r.error_ = "Redirect to another origin not followed: " + r.refusedOrigin_;
      r.body_.clear();
      Log::Warning("web: " + r.error_ + " (from " + OriginOf(r.url_) + ")");
    } else if (code == CURLE_OK) {
      // The transfer worked but the server answered with an error: 404 gives "HTTP/404", and the
      // body stays readable.
      if (status >= 400) {
        r.result_ = WebResult::ProtocolError;
        r.error_ = "HTTP/" + std::to_string(status);
      } else {
        r.result_ = WebResult::Success;
      }
    } else {
      // Data that could not be taken in or decoded is told apart from the rest, such as name
      // lookup, connection and timeout errors.
      r.result_ = (code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING) ? WebResult::DataProcessingError
                                                                                    : WebResult::ConnectionError;
      r.error_ = r.impl_->errbuf[0] ? r.impl_->errbuf : curl_easy_strerror(code);
    }
    // Comes last, since the error buffer, the limit and the handle read above are freed with it.
    Release(r);
  }

  static void Abort(WebRequest& r, std::string why = "Request aborted") {
    if (r.done_) return;
    Release(r);
    Fail(r, WebResult::ConnectionError, std::move(why));
    auto& active = M().active;
    for (auto& p : active) {
      if (p.get() == &r) {
        // The queue takes its own reference before the erase below, which could otherwise drop the
        // last one.
        QueueCompletion(p);
        break;
      }
    }
    active.erase(std::remove_if(active.begin(), active.end(), [&](auto& p) { return p.get() == &r; }), active.end());
  }

  // Ends every transfer that moved no byte either way for its stall limit, as one that got no
  // reply. Checked after the transfers took in what arrived, so a frame that came late never
  // counts data waiting to be read as a stall.
  static void EndStalled(Multi& m) {
    const int64_t now = SteadyNs();
    std::vector<std::shared_ptr<WebRequest>> stalled;
    for (auto& p : m.active) {
      WebRequest& r = *p;
      if (!r.impl_) continue;
      WebRequest::Impl& t = *r.impl_;
      // Any change in this sum counts as activity, dated to the poll that noticed it. With a limit
      // of 30 s and the last change seen at 100 s, a poll at 131 s drops the request.
      const uint64_t seen = r.received_ + r.uploaded_ + t.headerBytes;
      if (seen != t.seenBytes) {
        t.seenBytes = seen;
        t.lastActivityNs = now;
      } else if (t.stallSeconds > 0 && static_cast<double>(now - t.lastActivityNs) > t.stallSeconds * 1e9) {
        stalled.push_back(p);
      }
    }
    // A separate pass, because Abort erases from the active list that the loop above walks.
    for (auto& p : stalled) {
      // Read before Abort, which frees `impl_`.
      const std::string limit = SecondsText(p->impl_->stallSeconds);
      Log::Warning("web: no data from " + OriginOf(p->url_) + " for " + limit + ", the request is dropped");
      Abort(*p, "No data for " + limit);
    }
  }

  static void Poll() {
    Multi& m = M();
    ++m.polls;
    if (!m.active.empty()) {
      int running = 0;
      curl_multi_perform(m.handle, &running);
      std::vector<std::shared_ptr<WebRequest>> finished;
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(m.handle, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        auto it = std::find_if(m.active.begin(), m.active.end(), [&](auto& p) { return p.get() == r; });
        if (it == m.active.end()) continue;
        // Holds the request after it leaves the active list, until its handler has run below.
        finished.push_back(*it);
        m.active.erase(it);
        // libcurl's message becomes invalid once the handle is removed, so the result code is
        // passed by value and `msg` is not touched afterwards.
        Finish(*r, msg->data.result);
      }
      EndStalled(m);
      // Handlers run after the bookkeeping so they may send new requests.
      for (auto& r : finished) RunCompletion(*r);
    }
    if (!m.queued.empty()) {
      // Completions queued by EndStalled or by the handlers above still run in this poll.
      // Functions queued by the batch itself wait for the next one, so the loop ends and its list
      // does not change under it.
      auto batch = std::move(m.queued);
      m.queued.clear();
      for (auto& fn : batch) fn();
    }
  }
};

// Only builds the request. Headers and address are checked in Start, so a bad one shows up as a
// failed result after sending.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebHeaders headers) {
  std::shared_ptr<WebRequest> r(new WebRequest());
  r->url_ = std::move(url);
  r->headers_ = std::move(headers);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType,
                                             WebHeaders headers) {
  auto r = Get(std::move(url), std::move(headers));
  r->method_ = "POST";
  r->uploadBody_ = std::move(body);
  r->contentType_ = std::move(contentType);
  return r;
}

// Copies the bytes, so the span need only last for this call.
std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::span<const uint8_t> body, std::string contentType,
                                             WebHeaders headers) {
  return Post(std::move(url), std::string(reinterpret_cast<const char*>(body.data()), body.size()),
              std::move(contentType), std::move(headers));
}

std::shared_ptr<WebRequest> WebRequest::Make(std::string method, std::string url, std::string body,
                                             std::string contentType, WebHeaders headers) {
  auto r = Get(std::move(url), std::move(headers));
  r->method_ = std::move(method);
  r->uploadBody_ = std::move(body);
  r->contentType_ = std::move(contentType);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Put(std::string url, std::string body, std::string contentType,
                                            WebHeaders headers) {
  return Make("PUT", std::move(url), std::move(body), std::move(contentType), std::move(headers));
}

std::shared_ptr<WebRequest> WebRequest::Delete(std::string url, WebHeaders headers) {
  return Make("DELETE", std::move(url), {}, {}, std::move(headers));
}

// Repeated names are kept and sent as separate lines. Takes effect only before sending, when Start
// builds the list.
void WebRequest::SetRequestHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

// The first match wins when a header came more than once; a missing header and an empty one both
// give an empty string.
std::string WebRequest::GetResponseHeader(std::string_view name) const {
  for (const auto& [n, v] : responseHeaders_)
    if (EqualsNoCase(n, name)) return v;
  return {};
}

// The active list holds requests in flight, so dropping the caller's pointer does not cancel a
// transfer; Abort does.
WebRequest::~WebRequest() { WebAccess::Release(*this); }

// A request goes out once: a second call, or one after Abort, changes nothing.
WebRequest& WebRequest::SendWebRequest() {
  if (sent_ || done_) return *this;
  sent_ = true;
  WebAccess::Start(shared_from_this());
  return *this;
}

void WebRequest::Abort() {
  if (done_) return;
  if (!sent_) {
    // Marked as sent so that a later SendWebRequest does not start it after all.
    sent_ = true;
    WebAccess::Fail(*this, WebResult::ConnectionError, "Request aborted");
    WebAccess::QueueCompletion(shared_from_this());
    return;
  }
  WebAccess::Abort(*this);
}

// May be called at any time: on a finished request the new handler runs at the next poll. An empty
// function removes the handler.
void WebRequest::SetCompleted(std::function<void(WebRequest&)> handler) {
  completed_ = std::move(handler);
  completedRun_ = false;
  if (done_) WebAccess::QueueCompletion(shared_from_this());
}

float WebRequest::downloadProgress() const {
  if (done_) return 1.0f;
  if (expected_ == 0) return 0.0f;
  // `received_` counts decoded bytes while the expected size is what the server announced, so a
  // compressed reply can pass it; hence the cap at 1.
  return std::min(1.0f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(expected_)));
}

float WebRequest::uploadProgress() const {
  if (done_ || uploadBody_.empty()) return done_ ? 1.0f : 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(uploaded_) / static_cast<double>(uploadBody_.size())));
}

namespace web {
// Start copies the stall and size limits, so a change affects requests sent afterwards and not
// those in flight.
void SetTransferLimits(const TransferLimits& limits) { M().limits = limits; }
const TransferLimits& GetTransferLimits() { return M().limits; }
// Stricter than the check at sending: the address must also parse and name a host. Nothing is
// sent.
bool IsServerAddress(std::string_view url) {
  if (!IsWebUrl(url) || HasLineBreak(url)) return false;
  CURLU* u = curl_url();
  if (!u) return false;
  char* host = nullptr;
  const bool ok = curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
                  curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
  curl_free(host);
  curl_url_cleanup(u);
  return ok;
}
void Poll() { WebAccess::Poll(); }
void WaitForActivity(int maxWaitMs) {
  Multi& m = M();
  // Waits for socket activity without taking in any data. Queued functions are ready now, so they
  // skip the wait.
  if (m.queued.empty() && !m.active.empty() && maxWaitMs > 0) curl_multi_poll(m.handle, nullptr, 0, maxWaitMs, nullptr);
}
void PollWait(int maxWaitMs) {
  WaitForActivity(maxWaitMs);
  WebAccess::Poll();
}
// Includes queued functions, so 0 also means that no completion is waiting to run.
int ActiveCount() { return static_cast<int>(M().active.size() + M().queued.size()); }
void RunOnNextPoll(std::function<void()> fn) { M().queued.push_back(std::move(fn)); }
uint64_t PollCount() { return M().polls; }
}  // namespace web

}  // namespace engine
