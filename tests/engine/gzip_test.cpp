/*
 * Checks that engine::GzipCompress and engine::GzipDecompress undo each other and that bad or
 * oversized input is refused. Each test builds its input in memory through Bytes, so no files are
 * involved. Members are joined by appending one compressed buffer to another. On failure the tests
 * expect three things together: a false return, an empty output and a filled error text.
 */
#include "engine/gzip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Gzip, RoundTripAndMembers) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += std::to_string(i * 7919 % 1000) + ";";
  for (const std::string& text : {std::string(), std::string("x"), big}) {
    const auto zipped = engine::GzipCompress(Bytes(text));
    // A gzip member has a header of at least 10 bytes and an 8-byte trailer, so even empty text
    // cannot give fewer than 18 bytes.
    ASSERT_GE(zipped.size(), 18u);
    EXPECT_EQ(zipped[0], 0x1f);
    EXPECT_EQ(zipped[1], 0x8b);
    std::vector<uint8_t> out;
    ASSERT_TRUE(engine::GzipDecompress(zipped, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
  }
  // Two members one after the other read as their joined content.
  auto two = engine::GzipCompress(Bytes("ab"));
  const auto second = engine::GzipCompress(Bytes("cd"));
  two.insert(two.end(), second.begin(), second.end());
  std::vector<uint8_t> out;
  ASSERT_TRUE(engine::GzipDecompress(two, out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "abcd");
}

TEST(Gzip, BadDataFailsWithReason) {
  auto good = engine::GzipCompress(Bytes("hello hello hello hello"));
  auto corrupt = good;
  // The trailer is four CRC bytes followed by four length bytes, so size - 5 is the last CRC byte.
  corrupt[corrupt.size() - 5] ^= 0xFF;  // the length/CRC trailer
  const std::vector<std::vector<uint8_t>> bad = {
      {}, Bytes("not gzip at all"), std::vector<uint8_t>(good.begin(), good.begin() + 12), corrupt};
  for (const auto& data : bad) {
    // The output starts with two bytes in it, so the empty check below proves that a failed call
    // clears it.
    std::vector<uint8_t> out{1, 2};
    std::string error;
    EXPECT_FALSE(engine::GzipDecompress(data, out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.empty());
  }
}

TEST(Gzip, InflationStopsPastTheLimit) {
  // Two members of 3000 bytes: the limit counts what all of them give.
  auto data = engine::GzipCompress(Bytes(std::string(3000, 'a')));
  const auto second = engine::GzipCompress(Bytes(std::string(3000, 'b')));
  data.insert(data.end(), second.begin(), second.end());
  struct Case {
    size_t limit;
    bool ok;
  };
  // The limit is inclusive: 6000 passes and 5999 fails. At 3000 the first member just fits and the
  // second goes over. Zero is a real limit and does not mean unlimited.
  for (const Case c : {Case{6000, true}, Case{5999, false}, Case{3000, false}, Case{0, false}}) {
    SCOPED_TRACE(c.limit);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_EQ(engine::GzipDecompress(data, out, &error, c.limit), c.ok);
    EXPECT_EQ(out.size(), c.ok ? 6000u : 0u);
    if (!c.ok) {
      EXPECT_NE(error.find("limit of " + std::to_string(c.limit) + " bytes"), std::string::npos) << error;
    }
  }
}

}  // namespace
