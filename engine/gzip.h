// gzip members (RFC 1952) through zlib: the compressed transport form of text bodies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace engine {

// One gzip member holding `data`, compressed at `level` (zlib's default is 6).
std::vector<uint8_t> GzipCompress(std::span<const uint8_t> data, int level = 6);
// The content of one or more concatenated gzip members. False, with `out` emptied and the
// reason in `error` when given, for data that is not complete, valid gzip, and for data that
// inflates to more than `maxOut` bytes: inflation stops there, so a small input never makes a
// large output.
bool GzipDecompress(std::span<const uint8_t> data, std::vector<uint8_t>& out, std::string* error = nullptr,
                    size_t maxOut = std::numeric_limits<size_t>::max());

}  // namespace engine
