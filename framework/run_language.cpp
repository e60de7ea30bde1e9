/*
 * Keeps the language chosen for this run in one process-wide optional and turns a typed name into
 * a language. Lookup tries the short codes first and the enum's member names second, both in lower
 * case.
 */
#include "framework/run_language.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace lk {

namespace {
std::optional<GameLanguage>& Chosen() {
  static std::optional<GameLanguage> language;
  return language;
}
// Counts MaxCount itself, hence the + 1; the loop below stops one short to leave it out. This
// relies on the members running from 0 without gaps and MaxCount being last.
constexpr size_t kLanguageCount = static_cast<size_t>(GameLanguage::MaxCount) + 1;
}  // namespace

void SetRunLanguage(std::optional<GameLanguage> language) { Chosen() = language; }
std::optional<GameLanguage> RunLanguage() { return Chosen(); }

std::optional<GameLanguage> LanguageFromName(std::string_view name) {
  struct Code {
    std::string_view code;
    GameLanguage language;
  };
  static constexpr Code kCodes[] = {{"en", GameLanguage::English},
                                    {"zh", GameLanguage::ChineseSimplified},
                                    {"zh-cn", GameLanguage::ChineseSimplified},
                                    {"zh-tw", GameLanguage::ChineseTraditional},
                                    {"ja", GameLanguage::Japanese},
                                    {"ru", GameLanguage::Russian},
                                    {"fr", GameLanguage::French},
                                    {"de", GameLanguage::German},
                                    {"pt", GameLanguage::Portuguese},
                                    {"es", GameLanguage::Spanish},
                                    {"ko", GameLanguage::Korean},
                                    {"id", GameLanguage::Indonesian},
                                    {"ar", GameLanguage::Arabic},
                                    {"it", GameLanguage::Italian},
                                    {"th", GameLanguage::Thai}};
  // Input is brought to the form of the table: "zh_TW" becomes "zh-tw" and gives
  // ChineseTraditional.
  std::string lower(name);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::replace(lower.begin(), lower.end(), '_', '-');
  // Codes must match whole, so a new regional form needs its own row.
  for (const Code& c : kCodes)
    if (c.code == lower) return c.language;
  // The members but MaxCount, which is no language.
  for (size_t i = 0; i + 1 < kLanguageCount; ++i) {
    std::string member(GameLanguageName(static_cast<GameLanguage>(i)));
    for (char& c : member) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (member == lower) return static_cast<GameLanguage>(i);
  }
  return std::nullopt;
}

}  // namespace lk
