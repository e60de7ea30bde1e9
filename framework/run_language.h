// The language one run of the game is started in from the command line (`--language fr`): it
// goes over the device's language and the player's stored choice at start-up, and is not stored,
// so the save keeps the player's own choice for the next plain start.
#pragma once
#include <optional>
#include <string_view>

#include "framework/localization_manager.h"

namespace lk {

// None: the usual choice. Process-wide, as the command line is; LocalizationManager::Reset keeps it.
void SetRunLanguage(std::optional<GameLanguage> language);
std::optional<GameLanguage> RunLanguage();

// A language named by its member name in any case ("French", "french") or by its short code
// ("fr", "en", "zh", "zh-tw", "ja", "de", ...); none for anything else.
std::optional<GameLanguage> LanguageFromName(std::string_view name);

}  // namespace lk
