// MD5 digests (RFC 1321): content hashes of bundles and digests of text and files.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Md5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  Md5() { Reset(); }
  void Reset();
  void Update(std::span<const uint8_t> data);
  void Update(std::string_view bytes) {
    Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // Ends the message and answers its digest; the object starts over afterwards.
  Digest Final();

  static Digest Of(std::span<const uint8_t> data);
  static Digest Of(std::string_view bytes);
  // The 16 bytes as 32 lowercase hexadecimal digits.
  static std::string ToHex(const Digest& digest);

 private:
  void Block(const uint8_t* p);
  uint32_t state_[4];
  uint64_t length_;  // bytes so far
  uint8_t buffer_[64];
  size_t buffered_;
};

}  // namespace engine
