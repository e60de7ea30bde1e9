/*
 * Checks ZipHelper's path from text to gzip bytes to Base64 and back, and how it refuses input it
 * cannot read. A refusal answers with an empty result and one error line instead of an exception,
 * so the fixture gathers error lines for the tests to count. Inflated size is capped, by default
 * or by the caller.
 */
#include "framework/zip_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base64.h"
#include "engine/log.h"

using lk::ZipHelper;

namespace {

class ZipHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds this fixture's pointer, so TearDown has to remove it.
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
      if (l == engine::LogLevel::Error) errors.emplace_back(t);
    });
  }
  void TearDown() override { engine::Log::SetSink({}); }
  std::vector<std::string> errors;
};

TEST_F(ZipHelperTest, RoundTrips) {
  // Empty text stays empty both ways and logs nothing, as the last check of this test confirms.
  EXPECT_EQ(ZipHelper::GZipCompressString(""), "");
  EXPECT_EQ(ZipHelper::GZipDecompressString(""), "");
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "{\"id\":" + std::to_string(i) + ",\"name\":\"更新说明\"},";
  for (const std::string& text : {std::string("a"), std::string("更新说明：修复了一些问题 ✓ 🎉"), big}) {
    const std::string zipped = ZipHelper::GZipCompressString(text);
    ASSERT_FALSE(zipped.empty());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::Base64Decode(zipped, bytes));
    // The smallest gzip member has a 10-byte header and an 8-byte trailer.
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(bytes[0], 0x1f);  // a gzip member
    EXPECT_EQ(bytes[1], 0x8b);
    EXPECT_EQ(ZipHelper::GZipDecompressString(zipped), text);
  }
  // Holds although Base64 adds a third to the compressed size.
  EXPECT_LT(ZipHelper::GZipCompressString(big).size(), big.size() / 4);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ZipHelperTest, BadInputAnswersEmptyWithErrorLine) {
  const std::string notGzip = engine::Base64Encode(std::string_view("plain text, not gzip"));
  std::string truncated = ZipHelper::GZipCompressString("some text to cut short, some text to cut short");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(engine::Base64Decode(truncated, bytes));
  // The trailer is 8 bytes of checksum and length, so cutting 6 leaves the compressed data whole
  // and breaks just the end.
  bytes.resize(bytes.size() - 6);
  truncated = engine::Base64Encode(bytes);
  // In order: characters outside Base64, a length that is no multiple of four, good Base64 of
  // something else, and a gzip member cut short.
  for (const std::string& bad : {std::string("not base64 at all!"), std::string("QUJD="), notGzip, truncated}) {
    errors.clear();
    // A value no refusal gives, so the empty answer must come from the call.
    std::string out = "unset";
    EXPECT_NO_THROW(out = ZipHelper::GZipDecompressString(bad)) << bad;
    EXPECT_EQ(out, "") << bad;
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_NE(errors[0].find("<ZipHelper>"), std::string::npos);
  }
}

TEST_F(ZipHelperTest, InflationStopsPastTheLimitWithAnErrorLine) {
  // A few kilobytes that would inflate to anything: the default limit holds without being asked.
  const size_t limit = ZipHelper::kDefaultMaxInflatedBytes;
  EXPECT_EQ(limit, 16u * 1024 * 1024);
  const std::string atLimit(limit, ' ');
  // One byte over; the text of exactly the limit must still be read, so the limit is inclusive.
  const std::string past(limit + 1, ' ');
  const std::string zippedPast = ZipHelper::GZipCompressString(past);
  EXPECT_LT(zippedPast.size(), 64u * 1024);
  EXPECT_EQ(ZipHelper::GZipDecompressString(zippedPast), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("<ZipHelper>"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("limit of 16777216 bytes"), std::string::npos) << errors[0];
  EXPECT_EQ(ZipHelper::GZipDecompressString(ZipHelper::GZipCompressString(atLimit)).size(), limit);
  const auto* raw = reinterpret_cast<const uint8_t*>(past.data());
  EXPECT_TRUE(ZipHelper::Decompress(ZipHelper::Compress(std::span<const uint8_t>(raw, past.size()))).empty());
  // One error from each of the two oversized inputs; the one at the limit added none.
  EXPECT_EQ(errors.size(), 2u);

  // A limit of the caller's choosing.
  struct Case {
    size_t limit;
    bool read;
  };
  const std::string zipped = ZipHelper::GZipCompressString(std::string(1000, 'x'));
  // 1000 bytes fit a limit of 1000 but not 999, and 0 means no bytes at all, not unlimited.
  for (const Case c : {Case{999, false}, Case{1000, true}, Case{0, false}}) {
    SCOPED_TRACE(c.limit);
    EXPECT_EQ(ZipHelper::GZipDecompressString(zipped, c.limit).size(), c.read ? 1000u : 0u);
  }
}

TEST_F(ZipHelperTest, InvalidUtf8BecomesReplacementCharacter) {
  // 0xFF is never valid in UTF-8, and 0xE4 0xB8 begins a three-byte character that is cut off;
  // those two bytes together become one replacement character.
  const uint8_t raw[] = {'a', 0xFF, 'b', 0xE4, 0xB8};
  const std::string zipped = engine::Base64Encode(ZipHelper::Compress(raw));
  // The literal is split because a b right after \xBD would be read as part of the hex escape.
  EXPECT_EQ(ZipHelper::GZipDecompressString(zipped),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace
