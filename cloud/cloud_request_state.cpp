/*
 * Carries a request from creation to its reported outcome. The factories apply the time limits,
 * Send starts a coroutine that waits for the transport, and the finished request is condensed into
 * a CloudRequestState that the callback receives and may change. The logging functions mask the
 * token and the known credential fields before they write. Settings, token and coroutine runner
 * come from CloudInitializing.
 */
#include "cloud/cloud_request_state.h"

#include <algorithm>

#include "cloud/cloud_initializing.h"
#include "framework/app.h"
#include "framework/game_debug.h"

namespace lk {

// A value outside the enumeration also reads as "InProgress".
std::string_view CloudResultName(CloudResult r) {
  switch (r) {
    case CloudResult::InProgress:
      return "InProgress";
    case CloudResult::Success:
      return "Success";
    case CloudResult::ConnectionError:
      return "ConnectionError";
    case CloudResult::ProtocolError:
      return "ProtocolError";
    case CloudResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "InProgress";
}

namespace {
CloudResult FromWeb(engine::WebResult r) {
  switch (r) {
    case engine::WebResult::Success:
      return CloudResult::Success;
    case engine::WebResult::ConnectionError:
      return CloudResult::ConnectionError;
    case engine::WebResult::ProtocolError:
      return CloudResult::ProtocolError;
    case engine::WebResult::DataProcessingError:
      return CloudResult::DataProcessingError;
    case engine::WebResult::InProgress:
      break;
  }
  return CloudResult::InProgress;
}

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos; }

std::string OrEmpty(const std::optional<std::string>& s) { return s ? *s : std::string(); }
}  // namespace

// The log line is written on every default construction, so a mere placeholder state would log
// too; Refused uses the Silent constructor for that reason.
CloudRequestState::CloudRequestState() : Result(CloudResult::Success), ResponseCode(200) {
  GameDebug::Log("Cloud", " request need't to upload server!");
}

CloudRequestState::CloudRequestState(const engine::WebRequest& request) {
  Result = FromWeb(request.result());
  // A reply cut off before its end counts as none: the transport reports a connection error.
  const bool answered = request.responseCode() > 0 && Result != CloudResult::ConnectionError;
  // -1 stands for no reply. A connection error gets it even if a status such as 200 had already
  // arrived; CloudLog tests for this value.
  ResponseCode = answered ? static_cast<int32_t>(request.responseCode()) : -1;
  if (!request.error().empty()) Message = request.error();
  Url = request.url();
  Method = request.method();
  // Request bodies are kept in developer or editor mode only; otherwise RequestData stays unset.
  if ((App::DevelopMode() || App::IsEditorMode()) && !request.uploadBody().empty()) RequestData = request.uploadBody();
  // DataText holds the reply only for a 200 with text, and then only in developer mode. For any
  // other code, and for an empty 200, it repeats Message, which may be unset.
  if (ResponseCode == 200 && !request.text().empty()) {
    if (App::DevelopMode()) DataText = std::string(request.text());
  } else {
    DataText = Message;
  }
  if (App::DevelopMode()) Dump();
}

CloudRequestState CloudRequestState::Refused(std::string method, std::string url, std::string reason) {
  CloudRequestState s{Silent{}};
  s.Result = CloudResult::ProtocolError;
  s.ResponseCode = -1;
  s.Method = std::move(method);
  s.Url = std::move(url);
  // Logged before reason is moved into Message on the next line; after that move its content can
  // no longer be relied on.
  GameDebug::LogError("Cloud", "Refused " + s.Method + " " + s.Url + ": " + reason);
  s.Message = std::move(reason);
  s.DataText = s.Message;
  return s;
}

std::string CloudRequestState::DumpText() const {
  // A state without an address, such as a default-made one, has nothing worth listing.
  if (IsBlank(Url)) return "Empty Request!";
  return "token:" + CloudTool::Mask(CloudInitializing::Instance().Token) + " \r\n url:" + Url +
         " result:" + std::string(CloudResultName(Result)) + " method:" + Method +
         " responseCode:" + std::to_string(ResponseCode) + " \r\n message:" + OrEmpty(Message) +
         " \r\n data:" + CloudTool::MaskPasswords(OrEmpty(DataText)) +
         " \r\n requestData:" + CloudTool::MaskPasswords(OrEmpty(RequestData));
}

void CloudRequestState::Dump() const { GameDebug::Log("CloudRequestState", DumpText()); }

// Compares the outer brackets and looks for line feeds; it does not parse, so {abc} passes. For a
// space, {"a":1} and a line feed, first is 1 and last is 7, which leaves the 7 characters of the
// object. On success the state is left as it was.
bool CloudTool::ValidateJson(std::string_view content, CloudRequestState& state) {
  const size_t first = content.find_first_not_of(" \t\r\n\v\f");
  bool ok = false;
  if (first != std::string_view::npos) {
    const size_t last = content.find_last_not_of(" \t\r\n\v\f");
    std::string_view body = content.substr(first, last - first + 1);
    ok = body.size() >= 2 &&
         ((body.front() == '{' && body.back() == '}') || (body.front() == '[' && body.back() == ']')) &&
         body.find('\n') == std::string_view::npos;
  }
  if (!ok) state.Result = CloudResult::DataProcessingError;
  return ok;
}

// Keeps the length, which shows whether a token is set: a 6-character secret becomes ***(6), an
// empty one an empty string.
std::string CloudTool::Mask(std::string_view secret) {
  return secret.empty() ? std::string() : "***(" + std::to_string(secret.size()) + ")";
}

// Copies the text piece by piece and puts "***" in place of each value found.
// {"password":"ab","x":1} becomes {"password":"***","x":1}; a number is replaced by the same
// quoted text. pos marks the end of what has been handled and moves forward on each round, so the
// loop ends.
std::string CloudTool::MaskPasswords(std::string_view text) {
  // Passwords go up in bodies; access tokens come back in login replies; the file-server record
  // hands out a key and a token of its own. None of them is ever logged.
  static constexpr std::string_view kKeys[] = {"\"password\"", "\"access_token\"", "\"Token\"", "\"AppKey\""};
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t at = std::string_view::npos, keyLen = 0;
    for (auto key : kKeys) {
      // Picks the key that occurs first from pos on. npos is the largest size_t, so a key that is
      // not found never wins.
      const size_t f = text.find(key, pos);
      if (f < at) at = f, keyLen = key.size();
    }
    if (at == std::string_view::npos) break;
    size_t i = at + keyLen;
    while (i < text.size() && isSpace(text[i])) ++i;
    // Without a colon the quoted word is a value and not a field name: it is copied as it is and
    // the search goes on behind it.
    if (i >= text.size() || text[i] != ':') {
      out.append(text.substr(pos, i - pos));
      pos = i;
      continue;
    }
    ++i;
    while (i < text.size() && isSpace(text[i])) ++i;
    out.append(text.substr(pos, i - pos));
    // The value: a string up to its unescaped closing quote, or any other token up to , } ].
    size_t end = i;
    if (end < text.size() && text[end] == '"') {
      // A backslash skips the character after it, so an escaped quote does not end the value. That
      // step can run past the end of the text, which is why end is clamped. An unterminated string
      // is masked through to the end.
      ++end;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, text.size());
    } else {
      while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']') ++end;
    }
    out.append("\"***\"");
    pos = end;
  }
  out.append(text.substr(pos));
  return out;
}

void CloudLog(const CloudRequestState& s) {
  const std::string token = CloudTool::Mask(CloudInitializing::Instance().Token);
  const std::string tail = "  " + s.Method + " code:" + std::to_string(s.ResponseCode) + "  " + s.Url;
  const std::string message = s.Message.value_or("");
  // Tested before Result: a code of -1 ends here whatever the result says.
  if (s.ResponseCode == -1) {
    GameDebug::Log("Cloud", " can't connect server!");
    return;
  }
  switch (s.Result) {
    case CloudResult::Success: {
      std::string line = "token = " + token + tail + "\r\n" + CloudTool::MaskPasswords(OrEmpty(s.RequestData));
      // The reply is added in editor mode only; the request data is written whenever the state
      // holds it.
      if (App::IsEditorMode()) line += "\r\nResponse\r\n" + CloudTool::MaskPasswords(OrEmpty(s.DataText));
      GameDebug::Log("Cloud", line);
      break;
    }
    case CloudResult::ConnectionError:
      GameDebug::Log("Cloud", " token = " + token + "  " + message + tail + "\r\n connect to server timeout!");
      break;
    case CloudResult::ProtocolError:
      GameDebug::Log("Cloud", "token = " + token + "  " + message + tail + "\r\n request error!");
      break;
    case CloudResult::DataProcessingError:
      GameDebug::Log("Cloud", " token = " + token + "  " + message + tail + "\r\n request cancel!");
      break;
    case CloudResult::InProgress:
      break;
  }
}

namespace {
// The limits are read each time a request is made, so a request already created keeps the ones it
// got.
RequestHelper::Request WithLimits(RequestHelper::Request r) {
  const auto& s = CloudInitializing::Instance().Settings();
  r->SetConnectTimeout(s.connectTimeoutSeconds);
  r->SetTimeout(s.requestTimeoutSeconds);
  return r;
}

// Both parameters are taken by value, so they live in the coroutine's frame while it is suspended;
// references could dangle by the time the reply comes.
engine::Task RunRequest(RequestHelper::Request request, RequestHelper::Done done) {
  request->SendWebRequest();
  co_await request;
  CloudRequestState state(*request);
  // The state is a local of this coroutine: a callback may change it but must copy it to keep it
  // beyond the call.
  if (done) done(state, *request);
}
}  // namespace

RequestHelper::Request RequestHelper::GET(std::string url) {
  return WithLimits(engine::WebRequest::Get(std::move(url)));
}
RequestHelper::Request RequestHelper::GET_Image(std::string url) { return GET(std::move(url)); }
RequestHelper::Request RequestHelper::POST(std::string url, std::optional<std::string> bytes) {
  return WithLimits(engine::WebRequest::Make("POST", std::move(url), bytes.value_or(std::string())));
}
RequestHelper::Request RequestHelper::DELETE(std::string url) {
  return WithLimits(engine::WebRequest::Delete(std::move(url)));
}
RequestHelper::Request RequestHelper::PUT(std::string url, std::string bytes) {
  return WithLimits(engine::WebRequest::Put(std::move(url), std::move(bytes)));
}

// Checks the transport result and an empty body first, so an error page is not handed to the
// decoder.
std::shared_ptr<engine::TextureData> RequestHelper::DecodeImage(const engine::WebRequest& request) {
  if (request.result() != engine::WebResult::Success || request.text().empty()) return nullptr;
  return engine::DecodeImage(request.bytes(), request.url());
}

void RequestHelper::Send(Request request, Done done) {
  CloudInitializing::Instance().StartCoroutine(RunRequest(std::move(request), std::move(done)));
}

}  // namespace lk
