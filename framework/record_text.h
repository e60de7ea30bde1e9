// What a record's text is before it is read as one: a text that is no JSON object, or that nests
// past the readers' limit, is refused with a reason the error line can name. Kept apart from
// ks_setting.h so that the readers of one record need not rebuild every record reader.
#pragma once
#include <string>
#include <string_view>

namespace lk::record_text {

// Why `text` cannot be a record: not JSON, null, or a value of another kind than an object; null
// when it may be one. Blank text is none of these (the callers treat blank as no text), nor is a
// text nested too deep for the parser (TooDeep names that).
const char* NotARecord(std::string_view text);
// Whether `text`, past surrounding white space, is "null".
bool IsNull(std::string_view text);
// Whether the text nests past the readers' limit.
bool TooDeep(std::string_view text);
// The reason of a record `name` refused as nested too deep.
std::string TooDeepMessage(std::string_view name);

}  // namespace lk::record_text
