/*
 * Clones a template button for each active language and turns a pick into a language switch.
 * English finishes at once; another language first waits for its bundle request to load or fail.
 * FinishSwitch then reloads the texts, broadcasts the change, drops the previous bundle and closes
 * the window if it is still there. The voice bundle is swapped on its own, without waiting for the
 * texts.
 */
#include "shell/windows/ui_change_language.h"

#include <algorithm>
#include <memory>

#include "engine/layout.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/variant_atlas_utils.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"

namespace lk {

namespace {
std::string LowerName(GameLanguage language) {
  std::string name(GameLanguageName(language));
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // a plain char may hold.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// Without a provider both languages of a switch give "", which SwapVoiceLines sees as equal and
// leaves alone.
std::string VoiceBundle(GameLanguage language) {
  IDialogAudio* audio = Seam<IDialogAudio>::Find();
  return audio ? audio->GetDialogAudiosBundle(language) : std::string();
}
}  // namespace

void UIChangeLanguage::OnCreate() {
  GameBundleManager::LoadBundleSpriteAtlas(kAtlasBundle);
  VariantAtlasUtils::ReloadAtlasSprites(transform());
  m_buttonClose = Find<engine::Button>("ButtonClose");
  underBtn = Find<engine::Button>("UnderBtn");
  m_buttonLanguage = Find<engine::Button>("ButtonLanguage");
  m_buttonGroup = Find<engine::Transform>("ButtonGroup");
  if (m_buttonClose) AddClickEvent(m_buttonClose, [this] { Close(); });
  if (underBtn) AddClickEvent(underBtn, [this] { Close(); });
  // The close buttons are wired before this check, so a layout without the template or the group
  // still gives a window that can be closed.
  if (!m_buttonLanguage || !m_buttonGroup) return;

  const auto& setting = LocalizationSettingData::Instance;
  if (setting) m_languages = setting->activeLanguages;
  for (GameLanguage language : m_languages) {
    engine::GameObject* entry = engine::Scene::Main().Instantiate(m_buttonLanguage->gameObject(), m_buttonGroup);
    entry->SetName(std::string(GameLanguageName(language)));
    entry->SetActive(true);
    if (auto* image = entry->GetComponent<engine::Image>()) {
      if (engine::SpritePtr sprite = GameBundleManager::GetSprite(kSpritePrefix + LowerName(language)))
        image->SetSprite(sprite);
    }
    // The label sprites come with a bundle some builds do not load; the name text stands in.
    if (engine::Transform* label = Find("Text", entry->transform()))
      if (auto* text = label->gameObject()->GetComponent<engine::Text>())
        text->SetText(LocalizationManager::GetLocalizationStr("Language_" + std::string(GameLanguageName(language))));
    auto* button = entry->GetComponent<engine::Button>();
    if (button) AddClickEvent(button, [this, language] { OnPickLanguage(language); });
    // A null is pushed too, here and for the selection mark, so that index i means the same
    // language in m_languages, m_entries and m_languageSelects.
    m_entries.push_back(button);
    engine::Transform* select = Find("ImageSelect", entry->transform());
    m_languageSelects.push_back(select ? select->gameObject() : nullptr);
  }
  // The template is hidden after the last clone is made, and before the rebuild so that it takes
  // up no place in the group's layout.
  m_buttonLanguage->gameObject()->SetActive(false);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(m_buttonGroup);
}

void UIChangeLanguage::OnPreShow() {
  // The marks are set on every show, since the entries are built once but the language can change
  // between shows.
  const GameLanguage current = LocalizationManager::CurLanguage();
  for (size_t i = 0; i < m_languages.size() && i < m_languageSelects.size(); ++i)
    if (m_languageSelects[i]) m_languageSelects[i]->SetActive(m_languages[i] == current);
}

void UIChangeLanguage::OnBackKey() { Close(); }

// ClosePop is not told which window to close, so FinishSwitch calls this just when the window is
// known to be alive.
void UIChangeLanguage::Close() {
  if (UIWindowManager::Instance) UIWindowManager::Instance->ClosePop();
}

void UIChangeLanguage::OnPickLanguage(GameLanguage language) {
  // Picking the language already in use leaves the window open and shows no toast.
  if (language == LocalizationManager::CurLanguage()) return;
  LocalizationManager::SetCurLanguage(language);
  // The value is read back from the manager, so what is stored is the language that is really in
  // force.
  DB::SetInt(LocalizationManager::kUserLanguageKey, static_cast<int32_t>(LocalizationManager::CurLanguage()));
  if (LocalizationManager::CurLanguage() == GameLanguage::English) {
    FinishSwitch(true);
    SwapVoiceLines();
    return;
  }
  // The request answers once, whether it loaded or failed: a missing table leaves the keys on
  // screen until one loads, but the window still closes and the screens still redraw.
  auto token = AliveToken();
  // The completion and the failure handler are two copies of `finish`; the shared flag lets
  // whichever comes first finish the switch and makes the other a no-op.
  auto done = std::make_shared<bool>(false);
  auto finish = [this, token, done](IBundleRequestState&) {
    if (*done) return;
    *done = true;
    // The window may have gone with its state meanwhile; the switch itself still completes.
    FinishSwitch(StillAlive(token, this));
  };
  GameBundleManager::LoadBundle(LocalizationManager::GetLanguageBundle(LocalizationManager::CurLanguage()), true)
      .SetGroup(kBundleGroup)
      .OnComplete(finish)
      .OnFailed(finish)
      .Start();
  SwapVoiceLines();
}

void UIChangeLanguage::FinishSwitch(bool windowAlive) {
  // The table is reloaded before the message goes out, so that screens redrawing in response read
  // the new texts. The toast at the end is looked up after it for the same reason.
  LocalizationManager::Load();
  MessageCenter::SendMessage(MessageName::ON_LANGUAGE_CHANGE);
  const GameLanguage last = LocalizationManager::LastLanguage;
  // English is never unloaded here, matching the pick that requests no bundle for it: leaving
  // English unloads nothing, while returning to it unloads the language just left.
  if (last != LocalizationManager::CurLanguage() && last != GameLanguage::English)
    GameBundleManager::UnLoad(LocalizationManager::GetLanguageBundle(last));
  if (windowAlive) Close();
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>())
    tips->ShowLocalizationTips("Tip_LanguageChange", kToastSeconds);
}

void UIChangeLanguage::SwapVoiceLines() {
  const std::string last = VoiceBundle(LocalizationManager::LastLanguage);
  const std::string current = VoiceBundle(LocalizationManager::CurLanguage());
  // Languages that share a voice bundle stop here; otherwise the bundle still in use would be
  // unloaded and requested again.
  if (last == current) return;
  if (!last.empty()) GameBundleManager::UnLoad(last);
  if (!current.empty()) GameBundleManager::LoadBundle(current, true).SetGroup(kBundleGroup).Start();
}

}  // namespace lk
