// Text in a short transport form and back: UTF-8 bytes, gzip-compressed, carried as Base64. The
// server's game-information body and the update notes kept in the save travel this way.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class ZipHelper {
 public:
  static inline const std::string TAG = "ZipHelper";

  // "" for an empty text.
  static std::string GZipCompressString(std::string_view rawString);
  // "" for an empty text; text that is not Base64, or bytes that are not gzip, are logged under
  // the tag "ZipHelper" and also answer "". Bytes that are not UTF-8 come back with U+FFFD in
  // place of each bad sequence.
  static std::string GZipDecompressString(std::string_view zippedString);

  // One gzip member at zlib's default level (6).
  static std::vector<uint8_t> Compress(std::span<const uint8_t> rawData);
  // Empty, after a log line, when the data is not gzip.
  static std::vector<uint8_t> Decompress(std::span<const uint8_t> zippedData);
};

}  // namespace lk
