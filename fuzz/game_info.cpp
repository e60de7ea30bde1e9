// The server game information: the version list of the information object and its body.
// Input: the first byte picks the reader, the rest is the server's text. For the body the text is
// read as sent (Base64 of gzip) and also as the JSON the body would carry.
//
// After any input: a reader gives its records or nothing, never a crash; a body whose JSON is an
// object always gives its lists.
#include "account/cloud_store.h"
#include "framework/zip_helper.h"
#include "fuzz/support.h"

namespace {
// The input as JSON within the readers' nesting limit; none otherwise.
std::optional<lk::CloudJson> Parse(const std::string& text) {
  try {
    return lk::CloudParseReply(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    const lk::CloudJson asText = text;
    (void)lk::GameInfo::ReadVersions(&asText);
    if (const auto parsed = Parse(text)) (void)lk::GameInfo::ReadVersions(&*parsed);
  } else {
    (void)lk::GameInfo::ReadBody(text);
    const auto lists = lk::GameInfo::ReadBody(lk::ZipHelper::GZipCompressString(text));
    const auto parsed = Parse(text);
    if (parsed && parsed->is_object() && !lists) lk::fuzz::Check(false, "a body holding a JSON object gave no lists");
  }
  return 0;
}
