// The bounds every transfer keeps: a server that accepts and never answers, or stops sending
// halfway, is dropped after the stall limit as one that got no reply; a reply that inflates past
// the size cap is dropped as damaged, with one line, and never held whole.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/web.h"
#include "engine/web_limits.h"
#include "tests/common/hung_server.h"
#include "tests/engine/web_test_server.h"

using engine::WebRequest;
using engine::WebResult;

namespace {

// `size` zero bytes as one gzip stream: about a thousandth of their size.
std::string GzipOfZeros(size_t size) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string chunk(1 << 20, '\0');
  std::string out;
  std::vector<unsigned char> buf(1 << 16);
  size_t left = size;
  do {
    const size_t n = std::min(left, chunk.size());
    left -= n;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    z.avail_in = static_cast<uInt>(n);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buf.data();
      z.avail_out = static_cast<uInt>(buf.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
    } while (z.avail_out == 0);
  } while (left > 0);
  deflateEnd(&z);
  return out;
}

class WebLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::web::GetTransferLimits();
    oldSink_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      if (level != engine::LogLevel::Info) lines_.emplace_back(text);
    });
  }
  void TearDown() override {
    engine::web::SetTransferLimits(saved_);
    engine::Log::SetSink(std::move(oldSink_));
  }
  int LinesWith(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines_) n += l.find(part) != std::string::npos;
    return n;
  }

  engine::web::TransferLimits saved_;
  engine::Log::Sink oldSink_;
  std::vector<std::string> lines_;
};

TEST_F(WebLimitsTest, ADefaultStallAndConnectLimitAndReplyCapHold) {
  const auto& limits = engine::web::GetTransferLimits();
  EXPECT_GT(limits.connectSeconds, 0);
  EXPECT_GT(limits.stallSeconds, 0);
  EXPECT_LE(limits.stallSeconds, 60);
  EXPECT_GE(limits.maxReplyBytes, 16u << 20);
}

// A server that accepts and never answers, with no timeout of the request's own: dropped after
// the stall limit as a request that got no reply, one line naming the server.
TEST_F(WebLimitsTest, AServerThatAcceptsAndNeverAnswersIsDroppedAfterTheStallLimit) {
  lktest::HungServer hung;
  ASSERT_FALSE(hung.Base().empty());
  auto limits = saved_;
  limits.stallSeconds = 0.3;
  engine::web::SetTransferLimits(limits);
  for (const char* method : {"GET", "POST"}) {
    SCOPED_TRACE(method);
    lines_.clear();
    auto req = std::string_view(method) == "GET" ? WebRequest::Get(hung.Base() + "/x")
                                                 : WebRequest::Post(hung.Base() + "/x", "{}", "application/json");
    int runs = 0;
    req->SetCompleted([&](WebRequest&) { ++runs; });
    req->SendWebRequest();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(lktest::PollUntilDone(*req, 10));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(req->result(), WebResult::ConnectionError);
    EXPECT_EQ(req->responseCode(), 0);
    EXPECT_NE(req->error().find("No data"), std::string::npos) << req->error();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(LinesWith("no data from http://127.0.0.1:"), 1);
  }
  EXPECT_GE(hung.Accepted(), 1);
}

// Bytes that keep coming, however slowly, are not a stall; a reply that stops halfway is.
TEST_F(WebLimitsTest, OnlyAReplyThatStopsMovingIsAStall) {
  lktest::WebTestServer server;
  auto trickle = [](int pieces, int stopAfter) {
    return [pieces, stopAfter](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [pieces, stopAfter](size_t offset, httplib::DataSink& sink) {
                                         if (offset == static_cast<size_t>(stopAfter))
                                           std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                                         if (offset >= static_cast<size_t>(pieces)) {
                                           sink.done();
                                           return true;
                                         }
                                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                         sink.write("x", 1);
                                         return true;
                                       });
    };
  };
  server.http().Get("/trickle", trickle(8, -1));
  server.http().Get("/halt", trickle(8, 3));
  server.Start();
  auto limits = saved_;
  limits.stallSeconds = 0.4;
  engine::web::SetTransferLimits(limits);
  auto moving = WebRequest::Get(server.Url("/trickle"));
  auto halted = WebRequest::Get(server.Url("/halt"));
  moving->SendWebRequest();
  halted->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*moving));
  ASSERT_TRUE(lktest::PollUntilDone(*halted));
  EXPECT_EQ(moving->result(), WebResult::Success) << moving->error();
  EXPECT_EQ(moving->text(), "xxxxxxxx");
  EXPECT_EQ(halted->result(), WebResult::ConnectionError);
  EXPECT_NE(halted->error().find("No data"), std::string::npos) << halted->error();
}

// A 64 MiB reply sent as 64 KiB of gzip, under a 1 MiB cap: dropped as damaged once the inflated
// bytes pass the cap, one warning line, nothing kept; a compressed reply under the cap still
// arrives inflated.
TEST_F(WebLimitsTest, AGzipBombIsDroppedAtTheCapAsDamaged) {
  const std::string bomb = GzipOfZeros(64u << 20);
  const std::string small = GzipOfZeros(100'000);
  lktest::WebTestServer server;
  ASSERT_LT(bomb.size(), 1u << 20);
  auto gzipped = [](const std::string& body) {
    return [&body](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(body, "application/octet-stream");
    };
  };
  server.http().Get("/bomb", gzipped(bomb));
  server.http().Get("/small", gzipped(small));
  server.Start();
  auto limits = saved_;
  limits.maxReplyBytes = 1u << 20;
  engine::web::SetTransferLimits(limits);

  auto req = WebRequest::Get(server.Url("/bomb"));
  req->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*req));
  EXPECT_EQ(req->result(), WebResult::DataProcessingError);
  EXPECT_NE(req->error().find("larger than 1048576 bytes"), std::string::npos) << req->error();
  EXPECT_TRUE(req->text().empty());
  EXPECT_LE(req->downloadedBytes(), 1u << 20);
  EXPECT_EQ(LinesWith("Reply larger than"), 1);

  auto ok = WebRequest::Get(server.Url("/small"));
  ok->SendWebRequest();
  ASSERT_TRUE(lktest::PollUntilDone(*ok));
  EXPECT_EQ(ok->result(), WebResult::Success) << ok->error();
  EXPECT_EQ(ok->text(), std::string(100'000, '\0'));
  EXPECT_EQ(LinesWith("Reply larger than"), 1);
}

}  // namespace
