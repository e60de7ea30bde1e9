/*
 * Runs web requests against HTTP servers on the loopback address and checks what the caller is
 * left with: result, status, text, error text and the number of handler runs. A request is made,
 * may be given headers, timeouts or a handler, is sent, and then moves forward while the test's
 * own thread polls the engine; the servers answer from threads of their own. The fixtures register
 * their routes first and start the server last, and a URL can be built only after that, since the
 * port is chosen at the start. Tests without a fixture use a port nothing listens on or an address
 * that must fail.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/web.h"
#include "tests/engine/web_test_server.h"

using engine::WebRequest;
using engine::WebResult;

namespace {

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.http().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello world", "text/plain");
    });
    // Joins content type, test header and body with "|", so one text comparison shows what reached
    // the server; an absent header leaves its place empty.
    server_.http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Test") + "|" + req.body,
                      "text/plain");
    });
    // The 400 ms wait outlasts the 0.1 s timeout of one test and keeps the request unanswered
    // while another aborts it.
    server_.http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      res.set_content("late", "text/plain");
    });
    server_.Start();
  }
  lktest::WebTestServer server_;
};

TEST_F(WebTest, GetReceivesBodyAndRunsHandlerOnPoll) {
  auto req = WebRequest::Get(server_.Url("/hello"));
  int handlerRuns = 0;
  req->SetCompleted([&](WebRequest& r) {
    ++handlerRuns;
    EXPECT_TRUE(r.isDone());
  });
  req->SendWebRequest();
  // Sending alone must not finish the request: the end becomes visible through polling, so a
  // caller can still set things up after the send.
  EXPECT_FALSE(req->IsDone());
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  EXPECT_EQ(req->result(), WebResult::Success);
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), "hello world");
  // "hello world" is 11 bytes, sent without compression, so the byte count equals the text's
  // length.
  EXPECT_EQ(req->downloadedBytes(), 11u);
  EXPECT_FLOAT_EQ(req->downloadProgress(), 1.0f);
  EXPECT_TRUE(req->error().empty());
  EXPECT_EQ(handlerRuns, 1);
  // One more poll after the end shows that the handler is dropped once it has run.
  engine::web::Poll();
  EXPECT_EQ(handlerRuns, 1);
}

TEST_F(WebTest, MissingPageIsProtocolErrorWith404) {
  auto req = WebRequest::Get(server_.Url("/nothing-here"));
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  EXPECT_EQ(req->result(), WebResult::ProtocolError);
  EXPECT_EQ(req->responseCode(), 404);
  EXPECT_EQ(req->error(), "HTTP/404");
}

TEST_F(WebTest, PostEchoesBodyContentTypeAndHeaders) {
  struct Case {
    std::string body;
    std::string type;
  };
  // The explicit length 7 keeps the zero byte and the "ary" after it; built from the bare literal,
  // the string would end at "bin" and the case would no longer test binary bodies.
  const Case cases[] = {{"{\"a\":1}", "application/json"}, {std::string("bin\0ary", 7), "application/octet-stream"}};
  for (const auto& c : cases) {
    auto req = WebRequest::Post(server_.Url("/echo"), c.body, c.type, {{"X-Test", "yes"}});
    req->SendWebRequest();
    ASSERT_TRUE(lktest::PollUntilDone(*req));
    EXPECT_EQ(req->result(), WebResult::Success);
    // For the first case this is application/json|yes|{"a":1}.
    EXPECT_EQ(req->text(), c.type + "|yes|" + c.body);
  }
}

TEST_F(WebTest, TimeoutEndsAsConnectionError) {
  auto req = WebRequest::Get(server_.Url("/slow"));
  req->SetTimeout(0.1);
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  EXPECT_EQ(req->result(), WebResult::ConnectionError);
  EXPECT_NE(req->error().find("timed out"), std::string::npos) << req->error();
}

TEST_F(WebTest, HeaderWithLineBreakIsRefusedWithoutSending) {
  // A line break inside a value would end the header and start a second one, X-Evil, on the wire.
  // The request must end as a data error instead.
  auto req = WebRequest::Get(server_.Url("/hello"), {{"X-Test", "a\r\nX-Evil: 1"}});
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  EXPECT_EQ(req->result(), WebResult::DataProcessingError);
  // The fixture's server is new for each test, so zero means that this request was never answered
  // there.
  EXPECT_EQ(server_.RequestCount(), 0);
}

TEST_F(WebTest, AbortEndsRequestAndRunsHandlerOnce) {
  auto req = WebRequest::Get(server_.Url("/slow"));
  int runs = 0;
  req->SetCompleted([&](WebRequest&) { ++runs; });
  req->SendWebRequest();
  // This poll lets the engine work on the request before the abort, while the server is still in
  // its 400 ms wait.
  engine::web::Poll();
  req->Abort();
  // Abort ends the request at once, with no poll in between. The handler's runs are counted only
  // after two further polls, so a second run would show up too.
  EXPECT_TRUE(req->IsDone());
  EXPECT_EQ(req->error(), "Request aborted");
  engine::web::Poll();
  engine::web::Poll();
  EXPECT_EQ(runs, 1);
}

TEST(WebNoServer, RefusedConnectionIsConnectionError) {
  // The port was bound and released again, so a connection to it is refused rather than left
  // waiting.
  const int port = lktest::UnusedPort();
  auto req = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/x");
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  EXPECT_EQ(req->result(), WebResult::ConnectionError);
  EXPECT_EQ(req->responseCode(), 0);
  EXPECT_FALSE(req->error().empty());
}

TEST(WebNoServer, OnlyHttpSchemesAreFetched) {
  auto req = WebRequest::Get("file:///etc/hostname");
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  // Which failure it is stays open here; what matters is that no local file is read and no text
  // comes back.
  EXPECT_NE(req->result(), WebResult::Success);
  EXPECT_TRUE(req->text().empty());
}

TEST(WebNoServer, HandlerSetAfterEndRunsOnNextPoll) {
  auto req = WebRequest::Get("http://127.0.0.1:" + std::to_string(lktest::UnusedPort()) + "/x");
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  int runs = 0;
  req->SetCompleted([&](WebRequest&) { ++runs; });
  // Setting a handler on a finished request must not call it from inside SetCompleted; it waits
  // for the next poll, as it would for a request still running.
  EXPECT_EQ(runs, 0);
  engine::web::Poll();
  EXPECT_EQ(runs, 1);
}

}  // namespace

namespace {

// PUT, DELETE and raw POST bodies reach the server with exactly the method, headers and bytes
// given, and the answer's headers can be read back by name in any case.
class WebMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Method", req.method);
      // A fixed date gives the test an exact value to read back.
      res.set_header("Date", "Sun, 27 Dec 2026 09:00:00 GMT");
      res.set_content(
          req.get_header_value("Content-Type") + "|" + req.get_header_value("kestrova-token") + "|" + req.body,
          "text/plain");
    };
    server_.http().Put("/e", echo);
    server_.http().Delete("/e", echo);
    server_.http().Post("/e", echo);
    server_.http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      res.set_content("late", "text/plain");
    });
    server_.Start();
  }
  lktest::WebTestServer server_;
};

TEST_F(WebMethodsTest, MethodsBodiesAndHeadersTravelAsGiven) {
  struct Case {
    std::shared_ptr<WebRequest> req;
    const char* method;
  };
  // Length 3 keeps the zero byte between the letters.
  std::string binary("a\0b", 3);
  Case cases[] = {
      {WebRequest::Put(server_.Url("/e"), "text body", "text/plain;charset=utf-8"), "PUT"},
      {WebRequest::Put(server_.Url("/e"), binary), "PUT"},
      {WebRequest::Delete(server_.Url("/e")), "DELETE"},
      {WebRequest::Make("POST", server_.Url("/e")), "POST"},
  };
  cases[0].req->SetRequestHeader("kestrova-token", "");
  cases[2].req->SetRequestHeader("kestrova-token", "t0k");
  // All four are sent before the first wait. Polling serves the engine's transfers together, so
  // waiting for one also moves the others along.
  for (auto& c : cases) c.req->SendWebRequest();
  for (auto& c : cases) ASSERT_TRUE(lktest::PollUntilDone(*c.req));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    auto& r = *cases[i].req;
    EXPECT_EQ(r.result(), WebResult::Success);
    // The server sent this header as X-Method; the lower-case lookup must still find it.
    EXPECT_EQ(r.GetResponseHeader("x-method"), cases[i].method);
    EXPECT_EQ(r.GetResponseHeader("date"), "Sun, 27 Dec 2026 09:00:00 GMT");
    EXPECT_EQ(r.GetResponseHeader("no-such-header"), "");
  }
  EXPECT_EQ(cases[0].req->text(), "text/plain;charset=utf-8||text body");
  // No content type given: none is sent, and the raw bytes arrive whole.
  EXPECT_EQ(cases[1].req->text(), std::string("||") + binary);
  // Nothing before the first bar means no content type was sent, and nothing after the second
  // means no body.
  EXPECT_EQ(cases[2].req->text(), "|t0k|");
  EXPECT_EQ(cases[3].req->text(), "||");
}

// Six requests overlap, with bodies n0 to n5. The server echoes each body, so an answer handed to
// the wrong request would show a different number.
TEST_F(WebMethodsTest, ManyInFlightEachGetsItsOwnAnswer) {
  std::vector<std::shared_ptr<WebRequest>> reqs;
  for (int i = 0; i < 6; ++i) {
    reqs.push_back(WebRequest::Put(server_.Url("/e"), "n" + std::to_string(i)));
    reqs.back()->SendWebRequest();
  }
  for (auto& r : reqs) ASSERT_TRUE(lktest::PollUntilDone(*r));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(reqs[i]->text(), "||n" + std::to_string(i));
}

TEST_F(WebMethodsTest, TotalTimeoutEndsAHungRequestAsNoReply) {
  auto req = WebRequest::Get(server_.Url("/slow"));
  // The server is listening, so connecting succeeds quickly; it is the 0.2 s total that runs out
  // during the 700 ms wait, before any status arrives, hence code 0.
  req->SetTimeout(0.2);
  req->SetConnectTimeout(0.2);
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  EXPECT_EQ(req->result(), WebResult::ConnectionError);
  EXPECT_EQ(req->responseCode(), 0);
}

TEST(WebNoServer, BlankOrSchemelessAddressesFailWithoutNetwork) {
  // In order: empty, a path alone, a host without a scheme, a scheme that is not fetched, and a
  // scheme without a host. PollUntilDone also copes with a request that never becomes active: it
  // stops waiting when nothing is active and polls one last time.
  for (std::string url : {"", "/api/apps/x/users", "127.0.0.1:1/x", "ftp://127.0.0.1/x", "http://"}) {
    SCOPED_TRACE(url);
    auto req = WebRequest::Post(url, "{}", "application/json");
    req->SendWebRequest();
    ASSERT_TRUE(lktest::PollUntilDone(*req));
    EXPECT_EQ(req->result(), WebResult::ConnectionError);
    EXPECT_EQ(req->responseCode(), 0);
  }
}

}  // namespace

namespace {

// Redirects: one server answers /go with a redirect to /landed on the port of its "port" parameter
// (none: a relative address); the other server (another port, so another origin) and the first
// record what reaches them.
class WebRedirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto redirect = [](const httplib::Request& req, httplib::Response& res) {
      // std::stoi throws on an empty string, so a URL for this route must carry a status.
      res.status = std::stoi(req.get_param_value("status"));
      const std::string port = req.get_param_value("port");
      res.set_header("Location", port.empty() ? std::string("/landed") : "http://127.0.0.1:" + port + "/landed");
    };
    origin_.http().Get("/go", redirect);
    origin_.http().Post("/go", redirect);
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      // Both servers call this from their own threads, while the test thread reads and clears the
      // record, so access goes through the lock.
      std::lock_guard lock(mu_);
      // Appending rather than assigning makes a second arrival visible as a second entry.
      seen_ += req.method + " token=" + req.get_header_value("kestrova-token") + " body=" + req.body + ";";
      res.set_content("landed", "text/plain");
    };
    origin_.http().Get("/landed", record);
    origin_.http().Post("/landed", record);
    other_.http().Get("/landed", record);
    other_.http().Post("/landed", record);
    origin_.Start();
    other_.Start();
  }
  std::string Seen() {
    std::lock_guard lock(mu_);
    return seen_;
  }
  // Declared before the servers on purpose: members are destroyed in reverse order, so both
  // servers stop and join their threads before the lock and the record they use go away.
  std::mutex mu_;
  std::string seen_;
  lktest::WebTestServer origin_;
  lktest::WebTestServer other_;
};

TEST_F(WebRedirectTest, CredentialsNeverFollowARedirectToAnotherOrigin) {
  struct Case {
    const char* what;
    bool token;     // a token header
    bool password;  // a login body
    int status;
    bool sameOrigin;  // the redirect stays on the scheme, host and port of the request
    bool followed;
    const char* seen;  // what reached a target
  };
  // 307 and 308 repeat the method and body at the new address, so a login body would travel along.
  // The last row shows that changing origin is not refused in itself: with no token and no body
  // the redirect is followed.
  const Case cases[] = {
      {"a token header, elsewhere", true, false, 302, false, false, ""},
      {"a login body kept by 307, elsewhere", false, true, 307, false, false, ""},
      {"a login body kept by 308, elsewhere", false, true, 308, false, false, ""},
      {"a token header on the same origin", true, false, 302, true, true, "GET token=t0k body=;"},
      {"a login body kept by 307 on the same origin", false, true, 307, true, true,
       "POST token= body={\"password\":\"pw\"};"},
      {"a plain request, elsewhere", false, false, 302, false, true, "GET token= body=;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner block releases the lock before the request is sent; the handlers and Seen() take
      // the same lock, which is not recursive.
      std::lock_guard lock(mu_);
      seen_.clear();
    }
    // Both servers share scheme and host, so the port alone decides whether the target is the same
    // origin.
    const int port = (c.sameOrigin ? origin_ : other_).port();
    const std::string url = origin_.Url("/go?status=" + std::to_string(c.status) + "&port=" + std::to_string(port));
    auto req = c.password ? WebRequest::Post(url, R"({"password":"pw"})", "application/json") : WebRequest::Get(url);
    if (c.token) req->SetRequestHeader("kestrova-token", "t0k");
    req->SendWebRequest();
    ASSERT_TRUE(lktest::PollUntilDone(*req));
    EXPECT_EQ(Seen(), c.seen);
    if (c.followed) {
      EXPECT_EQ(req->result(), WebResult::Success);
      EXPECT_EQ(req->text(), "landed");
    } else {
      // Not a success: the caller must not read the redirect's empty answer as its reply.
      EXPECT_EQ(req->result(), WebResult::ProtocolError);
      // The caller sees the redirect's own status, such as 302, not that of the target.
      EXPECT_EQ(req->responseCode(), c.status);
      EXPECT_NE(req->error().find("another origin"), std::string::npos) << req->error();
      EXPECT_TRUE(req->text().empty());
    }
  }
}

// Without a port parameter the server answers with the bare path /landed, which resolves against
// the address of the request, so the token header goes along.
TEST_F(WebRedirectTest, ARelativeRedirectStaysOnTheOrigin) {
  auto req = WebRequest::Get(origin_.Url("/go?status=302"), {{"kestrova-token", "t0k"}});
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  EXPECT_EQ(req->result(), WebResult::Success);
  EXPECT_EQ(Seen(), "GET token=t0k body=;");
}

}  // namespace
