/*
 * Checks the MD5 digests of known texts in lower-case hex, and that hashing a text in pieces gives
 * the same digest as hashing it at once.
 */
#include "engine/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Md5, Rfc1321Suite) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, hex] : cases) EXPECT_EQ(engine::Md5::ToHex(engine::Md5::Of(text)), hex) << text;
}

TEST(Md5, IncrementalEqualsOneShot) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 31);
  engine::Md5 m;
  // Pieces grow by one byte: 1 at 0, 2 at 1, 3 at 3. The 45th starts at 990 and substr cuts it to
  // the last 10 bytes, so pieces end at many offsets within MD5's 64-byte blocks.
  for (size_t pos = 0, step = 1; pos < data.size(); pos += step, step = step % 70 + 1)
    m.Update(std::string_view(data).substr(pos, step));
  EXPECT_EQ(m.Final(), engine::Md5::Of(data));
  EXPECT_EQ(engine::Md5::ToHex(m.Final()), "d41d8cd98f00b204e9800998ecf8427e");  // started over
}

}  // namespace
