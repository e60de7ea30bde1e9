// The shared dialogs of the current state, with their texts given as localisation keys: its toast
// window and its message box. A state without the window logs the key and shows nothing.
#pragma once
#include <functional>
#include <string_view>

namespace lk {

void ShowLocalizationTips(std::string_view key, float seconds);
// The message box with a title, a text and two buttons: the left button hides the box, the right
// one runs `onRight`.
void ShowMessageBox(std::string_view title, std::string_view text, std::string_view left, std::string_view right,
                    std::function<void()> onRight);

}  // namespace lk
