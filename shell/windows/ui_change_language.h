// The settings window in which the player picks the game's language among the active ones. A pick
// stores the choice, loads that language's text table, tells every screen through
// "ON_LANGUAGE_CHANGE", swaps the voiced story lines when their bundle differs, and closes with a
// toast.
#pragma once
#include <string>
#include <vector>

#include "engine/ui_button.h"
#include "framework/localization_manager.h"
#include "framework/seams.h"
#include "ui/ui_window_manager.h"

namespace lk {

// The story dialogs' voice lines: the bundle holding a language's voiced lines ("" when there is
// none). Unprovided, no language has voice lines and nothing is swapped.
class IDialogAudio {
 public:
  virtual ~IDialogAudio() = default;
  virtual std::string GetDialogAudiosBundle(GameLanguage language) = 0;
};
LK_SEAM(IDialogAudio, "story dialogs");

class UIChangeLanguage : public UIWindow {
 public:
  static constexpr const char* kAtlasBundle = "ui/ui_hudlanguages";
  static constexpr const char* kBundleGroup = "Language";
  static constexpr const char* kSpritePrefix = "c_language_";
  static constexpr float kToastSeconds = 2.0f;

  std::string GetUIName() override { return "UIChangeLanguage"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

  void OnPickLanguage(GameLanguage language);

  // The entries in the order of the active languages, and their selection marks.
  const std::vector<engine::Button*>& Entries() const { return m_entries; }
  const std::vector<engine::GameObject*>& Selects() const { return m_languageSelects; }

 private:
  static void FinishSwitch(bool windowAlive);
  static void SwapVoiceLines();
  static void Close();

  engine::Button* m_buttonClose = nullptr;
  engine::Button* underBtn = nullptr;
  engine::Button* m_buttonLanguage = nullptr;
  engine::Transform* m_buttonGroup = nullptr;
  std::vector<GameLanguage> m_languages;
  std::vector<engine::Button*> m_entries;
  std::vector<engine::GameObject*> m_languageSelects;
};

}  // namespace lk
