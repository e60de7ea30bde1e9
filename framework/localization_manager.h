// The game's language: which one is current, the table from text keys to the texts of that
// language, and the names of the per-language assets (the bundle holding a language's full table
// and its font asset). Everything shown to the player is fetched by key through
// GetLocalizationStr; components that show texts fetch again on "ON_LANGUAGE_CHANGE".
//
// Two tables exist per language: a small local one among the built-in resources
// ("Language/Local_English"), for what is shown before any bundle is in, and the full one, the
// text asset named after the language ("English") in the language's bundle. The map holds one of
// them at a time. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

// The member names are also the names of the tables' assets.
enum class GameLanguage : int32_t {
  English = 0,
  ChineseSimplified = 1,
  Japanese = 2,
  Russian = 3,
  French = 4,
  German = 5,
  ChineseTraditional = 6,
  Portuguese = 7,
  Spanish = 8,
  Korean = 9,
  Indonesian = 10,
  Arabic = 11,
  Italian = 12,
  Thai = 13,
  MaxCount = 14,
};

// "English", "ChineseSimplified", ...; "" for a value that is not a member.
std::string_view GameLanguageName(GameLanguage language);

struct LocalizationItem {
  std::string Key;
  std::string Value;
  LK_JSON_FIELDS(LocalizationItem, Key, Value)
};

struct LocalizationData {
  std::vector<LocalizationItem> LocalizationItems;
  LK_JSON_FIELDS(LocalizationData, LocalizationItems)
};

// The languages the game offers (the picker shows them in this order); a built-in record so it
// is there before any bundle.
class LocalizationSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<LocalizationSettingData> Instance;

  std::vector<std::string> sourceExcelPath;  // authoring sources; not read at run time
  std::vector<GameLanguage> activeLanguages;
  LK_JSON_FIELDS(LocalizationSettingData, sourceExcelPath, activeLanguages)

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BuiltinTextAsset(assetName); }
};

class LocalizationManager {
 public:
  static constexpr std::string_view kTag = "LocalizationManager";
  static constexpr std::string_view kUserLanguageKey = "UserLanguage";
  static constexpr std::string_view kLocalPrefix = "Language/Local_";

  LocalizationManager() = delete;

  // Start-up: the language from the device, replaced by the player's stored choice, kept only
  // when active; then the local table. `defaultLanguage` takes no part in the choice. Also makes
  // the localisation components known to templates.
  static void Init(GameLanguage defaultLanguage);

  static GameLanguage CurLanguage() { return curLanguage; }
  // Remembers the current language in LastLanguage (even when refused), takes the value only
  // when it is active, and mirrors the current language into the preference "UserLanguage".
  static void SetCurLanguage(GameLanguage value);
  static inline GameLanguage LastLanguage = GameLanguage::English;

  static void LoadLocal();
  static void Load();

  // The text of a key, trimmed of surrounding white space; a missing key logs and comes back as
  // the trimmed key; "" gives "".
  static std::string GetLocalizationStr(std::string_view key);

  static std::string GetLanguageBundle(GameLanguage language);
  static std::string GetLanguageFont();
  static std::string GetLanguageFont(GameLanguage language);

  // Device language names are the engine's ("English", "Chinese", "ChineseSimplified", "Dutch").
  static GameLanguage ConvertLanguage(std::string_view systemLanguage);
  // The device's language when it is English or mapped above, else "Unknown".
  static std::string GetRankLanguage();

  // The localisation components' template readers.
  static void RegisterComponents();

  // Entries in the current map (tests and diagnostics).
  static size_t Count() { return m_LocalizationData.size(); }
  // Whether the loaded table has a text for `key` (nothing is loaded or logged for it).
  static bool HasKey(std::string_view key) { return m_LocalizationData.find(key) != m_LocalizationData.end(); }
  // Back to the state of a fresh process (tests).
  static void Reset();

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  enum class Source { Local, Full };
  static void LoadFrom(Source source, bool mayReuseMiss);

  static inline GameLanguage curLanguage = GameLanguage::English;
  static inline std::unordered_map<std::string, std::string, Hash, std::equal_to<>> m_LocalizationData;
  // The full table last found missing, with the asset generation of that lookup: while nothing
  // new is loaded the implicit reloads of GetLocalizationStr skip the lookup.
  static inline std::optional<std::pair<GameLanguage, uint64_t>> m_fullMiss;
};

}  // namespace lk
