// Localises the text it sits beside in a template: shows the text of `key` in the current
// language with the language's font, and again after every language change.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/text_mesh.h"
#include "engine/ui_text.h"
#include "framework/message_center.h"

namespace lk {

class UILocalization : public engine::Component {
 public:
  std::string key;
  // Material-name suffix ("_Outline"); blank for none.
  std::string fontMaterial;
  float fontSize = 36;

  // Found on the own object when the component is created.
  engine::Ref<engine::TextMeshUI> textMeshUGUI;
  engine::Ref<engine::TextMeshWorld> textMesh;
  engine::Ref<engine::Text> text;

  const char* TypeName() const override { return "UILocalization"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Awake() override;
  void OnDestroy() override;

  void RefreshText();
  static void Register();

 private:
  MessageCenter::MessageNoParam m_onLanguageChange;
  bool m_listening = false;
};

// A template text that is a text key, as the window's template wrote it: the text of the key in
// the current language from the window's creation, and again after each language change while the
// text is still the one it wrote (a text the window's own code set since is the code's).
class TemplateText : public engine::Component {
 public:
  std::string key;

  const char* TypeName() const override { return "TemplateText"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void OnDestroy() override;
  // Writes the key's text and follows the language from now on.
  void Follow(std::string textKey);
  void RefreshText();

 private:
  void Listen();
  std::string m_written;
  MessageCenter::MessageNoParam m_onLanguageChange;
  bool m_listening = false;
};

// Every text under `root` (inactive ones included) whose text is a key of the loaded table gets
// a TemplateText; texts that already follow a key (UILocalization) are left alone.
void LocalizeTemplateTexts(engine::GameObject* root);

}  // namespace lk
