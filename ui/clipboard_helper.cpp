/*
 * Hands the given text straight to the engine's clipboard.
 */
#include "ui/clipboard_helper.h"

#include "engine/clipboard.h"

namespace lk {

void ClipboardHelper::Copy(std::string_view text) { engine::Clipboard::SetText(text); }

}  // namespace lk
