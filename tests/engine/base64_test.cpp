/*
 * Checks Base64 encoding and decoding against known pairs, a round trip of all 256 byte values,
 * and malformed text that must be refused.
 */
#include "engine/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [raw, encoded] : cases) {
    EXPECT_EQ(engine::Base64Encode(std::string_view(raw)), encoded);
    std::vector<uint8_t> out;
    ASSERT_TRUE(engine::Base64Decode(encoded, out)) << encoded;
    EXPECT_EQ(std::string(out.begin(), out.end()), raw);
  }
}

TEST(Base64, AllByteValuesAndWhiteSpace) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  std::string text = engine::Base64Encode(all);
  // 76 is a multiple of 4, so the line break falls between two groups of four characters, not
  // inside one.
  text.insert(76, "\r\n");
  std::vector<uint8_t> out;
  ASSERT_TRUE(engine::Base64Decode(text, out));
  EXPECT_EQ(out, all);
}

TEST(Base64, RejectsMalformedText) {
  for (const char* bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zm=v", "Zg==x", "-_8="}) {
    // Starts with one byte, so the check below proves that a failed decode empties the caller's
    // vector.
    std::vector<uint8_t> out{1};
    EXPECT_FALSE(engine::Base64Decode(bad, out)) << bad;
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
