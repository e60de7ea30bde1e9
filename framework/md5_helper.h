// MD5 digests as 32 lowercase hex digits, of text, of a file, and of a JSON file regardless of its
// layout, with the JSON minifier and pretty-printer that go with them. Content tooling compares
// JSON files with these.
#pragma once
#include <string>
#include <string_view>

namespace lk {

class KestrovaMd5Helper {
 public:
  static inline const std::string TAG = "KestrovaMd5Helper";

  // White space outside string literals removed.
  static std::string Compress(std::string_view json);
  // Minified, then one member per line with tab indentation; "{}" and "[]" stay on one line.
  static std::string Format(std::string_view json);
  // "" when there is no file at `path` (or it cannot be read, with a log line). The digest of
  // the minified text, a leading byte-order mark dropped.
  static std::string GetJsonFileMD5(const std::string& path);
  static std::string GetByteFileMD5(const std::string& path);
  static std::string GetStringMD5(std::string_view content);
};

}  // namespace lk
