/*
 * Compresses a buffer into one gzip member and inflates one or more members chunk by chunk, each
 * call with a zlib stream of its own. Compression sizes its output up front from zlib's bound;
 * decompression cannot know the final size, so it grows the output and checks the limit after each
 * chunk. A failed decompression empties the output through Fail, and a failed compression returns
 * an empty vector.
 */
#include "engine/gzip.h"

#include <zlib.h>

#include <climits>
#include <string>

namespace engine {

namespace {
constexpr int kGzipWindowBits = 15 + 16;  // 32 KiB window, gzip wrapper
constexpr size_t kChunk = 16 * 1024;

bool Fail(std::vector<uint8_t>& out, std::string* error, const char* what, const z_stream* zs) {
  out.clear();
  if (error) {
    *error = what;
    if (zs && zs->msg) {
      *error += ": ";
      *error += zs->msg;
    }
  }
  return false;
}
}  // namespace

std::vector<uint8_t> GzipCompress(std::span<const uint8_t> data, int level) {
  std::vector<uint8_t> out;
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return out;
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  while (rc == Z_OK) {  // the bound was not enough: grow and go on
    // Growing may move the buffer, so the output pointer is set again behind the bytes already
    // written.
    const size_t done = zs.total_out;
    out.resize(out.size() * 2);
    zs.next_out = out.data() + done;
    zs.avail_out = static_cast<uInt>(out.size() - done);
    rc = deflate(&zs, Z_FINISH);
  }
  out.resize(rc == Z_STREAM_END ? zs.total_out : 0);
  deflateEnd(&zs);
  return out;
}

bool GzipDecompress(std::span<const uint8_t> data, std::vector<uint8_t>& out, std::string* error, size_t maxOut) {
  out.clear();
  if (data.size() > UINT_MAX) return Fail(out, error, "gzip data too large", nullptr);
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) return Fail(out, error, "inflate init failed", nullptr);
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  bool ok = false;
  for (;;) {
    const size_t done = out.size();
    out.resize(done + kChunk);
    zs.next_out = out.data() + done;
    zs.avail_out = static_cast<uInt>(kChunk);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    // Cuts the chunk to what inflate wrote: with 100 bytes of room left, 16284 of the 16384 stay.
    out.resize(done + (kChunk - zs.avail_out));
    if (out.size() > maxOut) {
      inflateEnd(&zs);
      const bool res = Fail(out, error, "gzip data inflates past the limit", nullptr);
      if (error) *error += " of " + std::to_string(maxOut) + " bytes";
      return res;
    }
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) {
        ok = true;
        break;
      }
      // The reset leaves the input position alone, so inflation goes on at the byte after the
      // finished member.
      inflateReset(&zs);  // another member follows
      continue;
    }
    if (rc == Z_OK) continue;
    // Input ran out before a member's end; empty input ends here as well.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      inflateEnd(&zs);
      return Fail(out, error, "gzip data truncated", nullptr);
    }
    const bool res = Fail(out, error, rc == Z_DATA_ERROR ? "not gzip data" : "gzip inflate failed", &zs);
    inflateEnd(&zs);
    return res;
  }
  inflateEnd(&zs);
  return ok;
}

}  // namespace engine
