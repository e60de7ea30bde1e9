#include "engine/json_text.h"

#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
size_t Utf8Sequence(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  const size_t left = s.size() - i;
  auto cont = [&](size_t k) { return k < left && (b(k) & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
    if (c == 0xED && b(1) > 0x9F) return 0;  // surrogates
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && b(1) > 0x8F) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

// True when one of the eight bytes of `w` needs a look: a control character, '"', '\\' or a byte
// of a multi-byte sequence. Texts are mostly plain, so they are scanned a word at a time.
inline bool WordNeedsLook(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  const uint64_t quote = w ^ (kOnes * '"'), slash = w ^ (kOnes * '\\');
  const uint64_t below = (w - kOnes * 0x20) & ~w;
  const uint64_t isQuote = (quote - kOnes) & ~quote, isSlash = (slash - kOnes) & ~slash;
  return ((below | isQuote | isSlash | w) & kHigh) != 0;
}

// The first byte at or after `i` that may need a look (`n` when none): plain words are passed by.
inline size_t SkipPlain(const char* p, size_t i, size_t n) {
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (WordNeedsLook(w)) break;
  }
  return i;
}

// Extra bytes the escaped form of `c` takes (0 for a byte copied as it is).
inline size_t EscapeExtra(unsigned char c) {
  if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') return 1;
  return c < 0x20 ? 5 : 0;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  // First pass: the size of the escaped text, and whether it is valid UTF-8 at all.
  const char* p = text.data();
  const size_t n = text.size();
  size_t extra = 0;
  for (size_t i = SkipPlain(p, 0, n); i < n; i = SkipPlain(p, i, n)) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x80) {
      extra += EscapeExtra(c);
      ++i;
      continue;
    }
    const size_t len = Utf8Sequence(text, i);
    if (len == 0) {
      // Not valid UTF-8: the library's own replacing dump decides what stands in.
      out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return;
    }
    i += len;
  }
  // Second pass: copy, escaping where needed, straight into the grown string.
  static constexpr char kHex[] = "0123456789abcdef";
  const size_t start = out.size();
  out.resize(start + n + extra + 2);
  char* o = out.data() + start;
  *o++ = '"';
  if (extra == 0) {
    std::memcpy(o, p, n);
    o += n;
  } else {
    size_t run = 0;  // start of the bytes not copied yet
    for (size_t i = SkipPlain(p, 0, n); i < n; i = SkipPlain(p, i, n)) {
      const unsigned char c = static_cast<unsigned char>(p[i]);
      if (c >= 0x20 && c != '"' && c != '\\') {
        ++i;
        continue;
      }
      std::memcpy(o, p + run, i - run);
      o += i - run;
      run = ++i;
      *o++ = '\\';
      switch (c) {
        case '"':
          *o++ = '"';
          break;
        case '\\':
          *o++ = '\\';
          break;
        case '\b':
          *o++ = 'b';
          break;
        case '\f':
          *o++ = 'f';
          break;
        case '\n':
          *o++ = 'n';
          break;
        case '\r':
          *o++ = 'r';
          break;
        case '\t':
          *o++ = 't';
          break;
        default:
          *o++ = 'u';
          *o++ = '0';
          *o++ = '0';
          *o++ = kHex[c >> 4];
          *o++ = kHex[c & 0xF];
      }
    }
    std::memcpy(o, p + run, n - run);
    o += n - run;
  }
  *o++ = '"';
}

}  // namespace engine
