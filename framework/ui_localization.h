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

}  // namespace lk
