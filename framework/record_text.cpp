/*
 * Classifies a record's text before it is read, using a depth scan first and a full parse only
 * when the nesting is within the limit. A null reason from NotARecord does not prove a record:
 * callers must test for blank and too deep text themselves.
 */
#include "framework/record_text.h"

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"

namespace lk::record_text {

namespace {
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }
}  // namespace

const char* NotARecord(std::string_view text) {
  if (IsBlank(text)) return nullptr;
  // Only the kind is wanted here: the depth is checked without building the tree.
  if (engine::JsonNestedDeeperThan(text)) return nullptr;
  // With exceptions turned off, malformed text comes back as a discarded value, which has to be
  // tested before the kinds.
  const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return "the text is not JSON";
  if (j.is_null()) return "the text is null";
  if (j.is_array()) return "the text is a list, not a record";
  if (j.is_string()) return "the text is a string, not a record";
  if (!j.is_object()) return "the text is a single value, not a record";
  return nullptr;
}

bool IsNull(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return false;
  const size_t last = text.find_last_not_of(" \t\r\n\f\v");
  // For " null\n" first is 1 and last is 4, so the four characters between them are compared.
  return text.substr(first, last - first + 1) == "null";
}

bool TooDeep(std::string_view text) { return engine::JsonNestedDeeperThan(text); }

std::string TooDeepMessage(std::string_view name) {
  return std::string(name) + " nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
}

}  // namespace lk::record_text
