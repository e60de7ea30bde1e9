/*
 * Picks the game's language and serves its texts from one in-memory table. Init settles on a
 * candidate, SetCurLanguage accepts it only when the settings record lists it, and LoadFrom fills
 * the map from that language's built-in or bundled table. GetLocalizationStr loads the full table
 * by itself when the map is empty. Changing the language does not reload the map, so a caller
 * follows SetCurLanguage with LoadLocal or Load.
 */
#include "framework/localization_manager.h"

#include <algorithm>
#include <array>

#include "engine/builtin_resources.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/image_localization.h"
#include "framework/ks_json.h"
#include "framework/run_language.h"
#include "framework/text_asset_source.h"
#include "framework/ui_localization.h"

namespace lk {

namespace {

struct LanguageRow {
  std::string_view name;
  std::string_view bundle;
  std::string_view font;
};

// Indexed by the numeric value of GameLanguage, so the rows must keep the enum's order; a
// misplaced row would give a language another one's name, bundle and font.
constexpr std::array<LanguageRow, 15> kLanguages{{
    {"English", "language/lang_en", "Font_Normal"},
    {"ChineseSimplified", "language/lang_zh_cn", "Font_CH"},
    {"Japanese", "language/lang_jp", "Font_JP"},
    {"Russian", "language/lang_ru", "Font_RU"},
    {"French", "language/lang_fr", "Font_FR"},
    {"German", "language/lang_ge", "Font_GE"},
    {"ChineseTraditional", "language/lang_ct", "Font_CT"},
    {"Portuguese", "language/lang_pt", "Font_PT"},
    {"Spanish", "language/lang_spn", "Font_SPN"},
    {"Korean", "language/lang_kor", "Font_KOR"},
    {"Indonesian", "language/lang_ind", "Font_IND"},
    {"Arabic", "language/lang_ara", "Font_ARA"},
    {"Italian", "language/lang_ita", "Font_ITA"},
    {"Thai", "language/lang_thai", "Font_THAI"},
    {"MaxCount", "language/lang_en", "Font_Normal"},
}};

struct DeviceRow {
  std::string_view device;
  GameLanguage game;
};

// English has no row: ConvertLanguage reaches it as the fallback and GetRankLanguage tests for it
// separately.
constexpr std::array<DeviceRow, 14> kDeviceLanguages{{
    {"Arabic", GameLanguage::Arabic},
    {"Chinese", GameLanguage::ChineseSimplified},
    {"ChineseSimplified", GameLanguage::ChineseSimplified},
    {"ChineseTraditional", GameLanguage::ChineseTraditional},
    {"French", GameLanguage::French},
    {"German", GameLanguage::German},
    {"Indonesian", GameLanguage::Indonesian},
    {"Italian", GameLanguage::Italian},
    {"Japanese", GameLanguage::Japanese},
    {"Korean", GameLanguage::Korean},
    {"Portuguese", GameLanguage::Portuguese},
    {"Russian", GameLanguage::Russian},
    {"Spanish", GameLanguage::Spanish},
    {"Thai", GameLanguage::Thai},
}};

// Values 1 to 13 have their own assets; everything else uses English's.
const LanguageRow& AssetsOf(GameLanguage language) {
  const int v = static_cast<int>(language);
  return v >= 1 && v <= 13 ? kLanguages[static_cast<size_t>(v)] : kLanguages[0];
}

// Shrinks the view without copying, so the result lives only as long as the caller's text;
// all-blank input ends as an empty view.
std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view GameLanguageName(GameLanguage language) {
  const int v = static_cast<int>(language);
  // The range takes in MaxCount, so 14 gives "MaxCount", while -1 or 15 gives an empty view.
  return v >= 0 && v < static_cast<int>(kLanguages.size()) ? kLanguages[static_cast<size_t>(v)].name
                                                           : std::string_view();
}

void LocalizationManager::Init(GameLanguage /*defaultLanguage*/) {
  RegisterComponents();
  // SetCurLanguage checks against this record, so it has to be there first; one already present is
  // kept.
  if (!LocalizationSettingData::Instance)
    LocalizationSettingData::Instance = KsSetting::RuntimeLoadOrDefaults<LocalizationSettingData>();
  // Later sources override earlier ones: a stored French on a German device gives French, and a
  // run language of Thai replaces both.
  GameLanguage language = ConvertLanguage(engine::Device::Facts().systemLanguage);
  if (DB::HasKey(kUserLanguageKey))
    language = static_cast<GameLanguage>(DB::GetInt(kUserLanguageKey, static_cast<int32_t>(language)));
  const std::optional<GameLanguage> runLanguage = RunLanguage();
  if (runLanguage) language = *runLanguage;
  SetCurLanguage(language);
  // SetCurLanguage refuses without a signal, so only comparing afterwards reveals it.
  if (runLanguage && curLanguage != *runLanguage)
    engine::Log::Warning(std::string(kTag) + ": the run's language " + std::string(GameLanguageName(*runLanguage)) +
                         " is not offered; the run is in " + std::string(GameLanguageName(curLanguage)));
  LoadLocal();
}

void LocalizationManager::SetCurLanguage(GameLanguage value) {
  // Taken before the check, so after a refusal LastLanguage and curLanguage are equal.
  LastLanguage = curLanguage;
  const auto& setting = LocalizationSettingData::Instance;
  // With no record, or an empty list, every value is refused and the current language stays.
  if (setting && std::find(setting->activeLanguages.begin(), setting->activeLanguages.end(), value) !=
                     setting->activeLanguages.end())
    curLanguage = value;
  engine::Prefs::Get().SetInt(kUserLanguageKey, static_cast<int>(curLanguage));
}

void LocalizationManager::LoadLocal() { LoadFrom(Source::Local, false); }

void LocalizationManager::Load() { LoadFrom(Source::Full, false); }

void LocalizationManager::LoadFrom(Source source, bool mayReuseMiss) {
  // Cleared before anything can fail: the early returns below leave an empty map, so the next
  // GetLocalizationStr tries the full table instead of serving the former language's texts.
  m_LocalizationData.clear();
  const bool local = source == Source::Local;
  const std::string name(GameLanguageName(curLanguage));
  // The built-in table's file name ("Local_English") or the bundled table's asset name.
  const std::string table = local ? "Local_" + name : name;
  std::optional<std::string> text;
  if (local) {
    const std::string resource = std::string(kLocalPrefix) + name;
    if (engine::Builtin::Exists(resource)) text = engine::Builtin::LoadText(resource);
  } else {
    // A miss is remembered per language and generation. With French missing at generation 7, an
    // implicit reload at 7 skips Find, while generation 8 or another language looks again. Load
    // passes false and so looks each time.
    const uint64_t generation = TextAssetSource::Generation();
    const bool knownMiss =
        mayReuseMiss && m_fullMiss && m_fullMiss->first == curLanguage && m_fullMiss->second == generation;
    if (!knownMiss) {
      if (auto asset = TextAssetSource::Find(name)) text = std::move(asset->text);
      if (text)
        m_fullMiss.reset();
      else
        m_fullMiss = std::make_pair(curLanguage, generation);
    }
  }
  if (!text) {
    GameDebug::LogError(kTag, std::string(local ? "加载本地多语言文件失败！" : "加载多语言文件失败！") + name);
    return;
  }
  std::shared_ptr<LocalizationData> data;
  try {
    data = KsJson::FromEngineJson<LocalizationData>(*text);
  } catch (const std::exception& e) {
    // Text that is not a table at all fails like a blank one; the reason goes along.
    GameDebug::LogError(kTag, std::string("malformed table ") + table + ": " + e.what());
    data = nullptr;
  }
  // Null here also covers the parse failure caught above, so malformed text logs two lines.
  if (!data) {
    GameDebug::LogError(kTag, std::string(local ? "转换本地多语言数据失败！" : "转换多语言数据失败！") + name);
    return;
  }
  m_LocalizationData.reserve(data->LocalizationItems.size());
  // A key given twice keeps its first text.
  for (auto& item : data->LocalizationItems) m_LocalizationData.emplace(std::move(item.Key), std::move(item.Value));
}

std::string LocalizationManager::GetLocalizationStr(std::string_view key) {
  if (key.empty()) return {};
  // Only an empty map triggers a load. A key absent from a loaded local table is not sought in the
  // full one.
  if (m_LocalizationData.empty()) LoadFrom(Source::Full, true);
  const std::string_view trimmed = Trim(key);
  auto it = m_LocalizationData.find(trimmed);
  if (it != m_LocalizationData.end()) return it->second;
  GameDebug::LogError(kTag, "could not find key:" + std::string(trimmed) + " in " +
                                std::string(GameLanguageName(curLanguage)) + ".txt");
  return std::string(trimmed);
}

std::string LocalizationManager::GetLanguageBundle(GameLanguage language) {
  return std::string(AssetsOf(language).bundle);
}

std::string LocalizationManager::GetLanguageFont() { return GetLanguageFont(curLanguage); }

std::string LocalizationManager::GetLanguageFont(GameLanguage language) { return std::string(AssetsOf(language).font); }

GameLanguage LocalizationManager::ConvertLanguage(std::string_view systemLanguage) {
  for (const auto& row : kDeviceLanguages)
    if (row.device == systemLanguage) return row.game;
  return GameLanguage::English;
}

// Gives the device's own name, not the game language it maps to: "Chinese" stays "Chinese", and
// "Dutch", without a row, gives "Unknown".
std::string LocalizationManager::GetRankLanguage() {
  const std::string& device = engine::Device::Facts().systemLanguage;
  if (device == "English") return device;
  for (const auto& row : kDeviceLanguages)
    if (row.device == device) return device;
  return "Unknown";
}

void LocalizationManager::RegisterComponents() {
  UILocalization::Register();
  ImageLocalization::Register();
}

// The settings record and the stored preference stay, so a later Init reuses the record. Dropping
// the miss lets the next implicit reload search again.
void LocalizationManager::Reset() {
  curLanguage = GameLanguage::English;
  LastLanguage = GameLanguage::English;
  m_LocalizationData.clear();
  m_fullMiss.reset();
}

}  // namespace lk
