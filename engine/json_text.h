// Writing JSON text by hand where building a JSON tree first would cost more than the text itself
// (the save's records, the preference file, records streamed by the field serialiser).
#pragma once
#include <string>
#include <string_view>

namespace engine {

// Appends `text` as a JSON string literal, quotes included, exactly as nlohmann::json dumps it
// without forcing ASCII: '"', '\\' and control characters escaped, everything else copied. Bytes
// that are not valid UTF-8 are replaced by U+FFFD the way the dump's replacing error handler does.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace engine
