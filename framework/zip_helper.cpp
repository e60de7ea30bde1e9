/*
 * Packs text as gzip inside Base64 and unpacks it in the reverse order, with byte-level variants
 * that skip the Base64 and text steps. Unpacked text also passes through a UTF-8 repair, so
 * strings leave here well formed even when the packed bytes were not. Decoding failures are logged
 * rather than thrown by this code.
 */
#include "framework/zip_helper.h"

#include "engine/base64.h"
#include "engine/gzip.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
// The decoding a UTF-8 reader gives: each ill-formed sequence becomes U+FFFD.
std::string DecodeUtf8(std::span<const uint8_t> b) {
  std::string out;
  out.reserve(b.size());
  size_t i = 0;
  while (i < b.size()) {
    // The lead byte gives the sequence length and the smallest code point that needs that length.
    // A stray continuation byte or a lead of F8 and above matches no branch, keeps len at 0 and is
    // replaced below.
    const uint8_t c = b[i];
    size_t len = 0;
    uint32_t min = 0;
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, min = 0x10000;
    }
    bool ok = len > 0 && i + len <= b.size();
    // The shift leaves just the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
    uint32_t cp = len ? (c & (0x7F >> len)) : 0;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((b[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode. C0 80, for instance, decodes
    // to 0, which is below the two-byte minimum of 0x80.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.append(reinterpret_cast<const char*>(&b[i]), len);
      i += len;
    } else {
      // One mark stands for the bad byte and the continuation bytes right after it: E2 82 41 gives
      // one U+FFFD, then "A". At least one byte is consumed, so the loop always advances.
      out += "\xEF\xBF\xBD";
      ++i;
      while (i < b.size() && (b[i] & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}
}  // namespace

std::string ZipHelper::GZipCompressString(std::string_view rawString) {
  if (rawString.empty()) return "";
  const auto* p = reinterpret_cast<const uint8_t*>(rawString.data());
  return engine::Base64Encode(Compress(std::span<const uint8_t>(p, rawString.size())));
}

std::string ZipHelper::GZipDecompressString(std::string_view zippedString, size_t maxInflatedBytes) {
  if (zippedString.empty()) return "";
  std::vector<uint8_t> zipped;
  if (!engine::Base64Decode(zippedString, zipped)) {
    GameDebug::LogError(TAG,
                        "GZipDecompressString: text is not Base64 (" + std::to_string(zippedString.size()) + " chars)");
    return "";
  }
  std::vector<uint8_t> raw;
  std::string error;
  if (!engine::GzipDecompress(zipped, raw, &error, maxInflatedBytes)) {
    GameDebug::LogError(TAG, "GZipDecompressString: " + error);
    return "";
  }
  return DecodeUtf8(raw);
}

std::vector<uint8_t> ZipHelper::Compress(std::span<const uint8_t> rawData) { return engine::GzipCompress(rawData, 6); }

std::vector<uint8_t> ZipHelper::Decompress(std::span<const uint8_t> zippedData, size_t maxInflatedBytes) {
  std::vector<uint8_t> raw;
  std::string error;
  if (!engine::GzipDecompress(zippedData, raw, &error, maxInflatedBytes))
    GameDebug::LogError(TAG, "Decompress: " + error);
  // Returned as the decompressor left it, after a logged failure too.
  return raw;
}

}  // namespace lk
