// Text in a short transport form and back: UTF-8 bytes, gzip-compressed, carried as Base64. The
// server's game-information body and the update notes kept in the save travel this way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class ZipHelper {
 public:
  static inline const std::string TAG = "ZipHelper";
  // What a text or a byte run may inflate to unless the caller says otherwise: a few kilobytes of
  // gzip can stand for gigabytes.
  static constexpr size_t kDefaultMaxInflatedBytes = 16u * 1024 * 1024;

  // "" for an empty text.
  static std::string GZipCompressString(std::string_view rawString);
  // "" for an empty text; text that is not Base64, bytes that are not gzip, and gzip that inflates
  // past `maxInflatedBytes` are logged under the tag "ZipHelper" and also answer "". Bytes that
  // are not UTF-8 come back with U+FFFD in place of each bad sequence.
  static std::string GZipDecompressString(std::string_view zippedString,
                                          size_t maxInflatedBytes = kDefaultMaxInflatedBytes);

  // One gzip member at zlib's default level (6).
  static std::vector<uint8_t> Compress(std::span<const uint8_t> rawData);
  // Empty, after a log line, when the data is not gzip or inflates past `maxInflatedBytes`.
  static std::vector<uint8_t> Decompress(std::span<const uint8_t> zippedData,
                                         size_t maxInflatedBytes = kDefaultMaxInflatedBytes);
};

}  // namespace lk
