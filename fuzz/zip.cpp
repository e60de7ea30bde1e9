// The compressed transport texts of ZipHelper: Base64 of gzip, as the server's game information and
// the update notes in the save carry them, and raw gzip bytes. Input: the Base64 text, and the same
// bytes taken as gzip data.
//
// After any input: text that is not Base64 or gzip answers "" (logged) without a crash, and what
// decompresses compresses and decompresses back to itself.
#include "framework/zip_helper.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  lk::fuzz::ResetLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string plain = lk::ZipHelper::GZipDecompressString(text);
  if (!plain.empty()) {
    lk::fuzz::Check(lk::ZipHelper::GZipDecompressString(lk::ZipHelper::GZipCompressString(plain)) == plain,
                    "a decompressed text does not survive a compress and decompress");
  }
  const std::vector<uint8_t> raw = lk::ZipHelper::Decompress(std::span<const uint8_t>(data, size));
  if (!raw.empty())
    lk::fuzz::Check(lk::ZipHelper::Decompress(lk::ZipHelper::Compress(raw)) == raw,
                    "decompressed bytes do not survive a compress and decompress");
  return 0;
}
