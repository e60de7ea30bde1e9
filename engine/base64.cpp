/*
 * Turns bytes into padded Base64 text and back. Three bytes form a 24-bit number that is written
 * as four 6-bit characters. Decoding uses a reverse table built from the encoder's own alphabet at
 * compile time, so the two directions cannot drift apart.
 */
#include "engine/base64.h"

#include <array>

namespace engine {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeReverse() {
  std::array<int8_t, 256> r{};
  for (auto& v : r) v = -1;
  // The cast to unsigned char matters because a plain char may be negative and would index outside
  // the table.
  for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return r;
}
constexpr std::array<int8_t, 256> kReverse = MakeReverse();

bool IsSkippable(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string Base64Encode(std::span<const uint8_t> data) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = data.size() - i;
  // Eight bits fill two characters, the second with four zero bits at its end: the byte 77 gives
  // 19 and 16, so "TQ==".
  if (rest == 1) {
    const uint32_t v = uint32_t{data[i]} << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
  out.clear();
  out.reserve(text.size() / 4 * 3);
  uint32_t quad[4];
  int n = 0;
  // Counts the '=' in the current group, and is -1 once a padded group is complete.
  int padding = 0;
  for (char c : text) {
    if (IsSkippable(c)) continue;
    if (c == '=') {
      // Padding only in the last two places of the final group.
      if (n < 2) return out.clear(), false;
      ++padding;
      quad[n++] = 0;
    } else {
      const int8_t v = kReverse[static_cast<unsigned char>(c)];
      if (v < 0 || padding > 0) return out.clear(), false;
      quad[n++] = static_cast<uint32_t>(v);
    }
    if (n == 4) {
      const uint32_t v = (quad[0] << 18) | (quad[1] << 12) | (quad[2] << 6) | quad[3];
      out.push_back(static_cast<uint8_t>(v >> 16));
      if (padding < 2) out.push_back(static_cast<uint8_t>(v >> 8));
      if (padding < 1) out.push_back(static_cast<uint8_t>(v));
      n = 0;
      if (padding > 0) padding = -1;  // the group with padding must be the last
    } else if (padding < 0) {
      // Refuses the first character after a padded group, before a new group can fill up.
      return out.clear(), false;
    }
  }
  // A leftover part of a group is an error; empty text has none and decodes to no bytes.
  if (n != 0) return out.clear(), false;
  return true;
}

}  // namespace engine
