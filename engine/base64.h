// Base64 with the standard alphabet and padding (RFC 4648), the transport form of binary bodies.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const uint8_t> data);
inline std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}
// White space (space, tab, CR, LF) between characters is skipped. False, with `out` emptied, when
// the text is not padded Base64: a foreign character, a bad length or padding in the middle.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& out);

}  // namespace engine
