/*
 * Keeps on-screen texts in the current language through two components. UILocalization takes its
 * key from the template and also manages the text mesh's font, material and size. TemplateText is
 * attached at run time by LocalizeTemplateTexts to texts whose content is itself a key, and it
 * changes only the wording. Both write once at the start, then listen for ON_LANGUAGE_CHANGE and
 * run RefreshText again, and both drop the listener in OnDestroy.
 */
#include "framework/ui_localization.h"

#include "engine/component_registry.h"
#include "engine/font_asset.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/message_name.h"

namespace lk {

namespace {
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// The plain text of the object: a Text that is not one of the text-mesh kinds.
engine::Text* PlainText(engine::GameObject* g) {
  for (auto& c : g->components())
    if (auto* t = dynamic_cast<engine::Text*>(c.get()); t && !dynamic_cast<engine::TextMeshBase*>(t)) return t;
  return nullptr;
}
}  // namespace

// Copies only the authored settings. The text references and the listener belong to one object, so
// the copy gets its own when its Awake runs.
std::unique_ptr<engine::Component> UILocalization::Clone() const {
  auto c = std::make_unique<UILocalization>();
  c->key = key;
  c->fontMaterial = fontMaterial;
  c->fontSize = fontSize;
  c->enabled = enabled;
  return c;
}

void UILocalization::Awake() {
  engine::GameObject* g = gameObject();
  textMeshUGUI = g->GetComponent<engine::TextMeshUI>();
  textMesh = g->GetComponent<engine::TextMeshWorld>();
  // Mesh texts are excluded here because RefreshText handles them through the two mesh references
  // and falls back to this one only when neither is set.
  text = PlainText(g);
  RefreshText();
  // The delegate is kept in a member because OnDestroy must hand the same one to RemoveListener.
  m_onLanguageChange = MessageCenter::MessageNoParam(this, &UILocalization::RefreshText);
  MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, m_onLanguageChange);
  m_listening = true;
}

void UILocalization::OnDestroy() {
  // A component destroyed before its Awake has no listener to remove.
  if (!m_listening) return;
  MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, m_onLanguageChange);
  m_listening = false;
}

void UILocalization::RefreshText() {
  engine::TextMeshBase* mesh = textMeshUGUI.get();
  if (!mesh) mesh = textMesh.get();
  if (mesh) {
    const std::string fontName = LocalizationManager::GetLanguageFont();
    const engine::FontAssetPtr current = mesh->fontAsset();
    // Fonts are compared by name, so material and size are applied only together with a font
    // switch. Two languages sharing a font leave both as they are.
    if (!current || current->name != fontName) {
      mesh->SetFontAsset(engine::FontLibrary::Get().Find(fontName));
      if (!IsBlank(fontMaterial))
        mesh->fontSharedMaterial = engine::FontLibrary::Get().FindMaterial(fontName + fontMaterial);
      // With auto-sizing the authored size is the upper bound. Otherwise it is rounded to a whole
      // number: 35.6 becomes 36 and 35.4 becomes 35.
      if (mesh->enableAutoSizing)
        mesh->fontSizeMax = fontSize;
      else
        mesh->fontSize = static_cast<int>(fontSize + 0.5f);
    }
  }
  // Tested after the font step, so a mesh without a key still gets the language's font while its
  // wording stays untouched.
  if (IsBlank(key)) return;
  engine::Text* target = mesh ? static_cast<engine::Text*>(mesh) : text.get();
  if (!target) {
    GameDebug::LogError("UILocalization", "UILocalization needs a text component on \"" + gameObject()->name() + "\"");
    return;
  }
  target->SetText(LocalizationManager::GetLocalizationStr(key));
}

void UILocalization::Register() {
  engine::ComponentRegistry::Get().Register(
      "UILocalization", [](const nlohmann::json& j, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        auto c = std::make_unique<UILocalization>();
        c->key = engine::PrefabField::String(j, "key", "");
        c->fontMaterial = engine::PrefabField::String(j, "fontMaterial", "");
        c->fontSize = engine::PrefabField::Float(j, "fontSize", 36);
        return c;
      });
}

std::unique_ptr<engine::Component> TemplateText::Clone() const {
  auto c = std::make_unique<TemplateText>();
  c->key = key;
  // The copied text is what the original wrote: the copy must recognise it as its own.
  c->m_written = m_written;
  c->enabled = enabled;
  return c;
}

void TemplateText::RemapReferences(const engine::CloneMap&) {
  // A copy (a list's cell made from its template row) follows the language as its original does;
  // this is the one hook every copy gets, inactive ones included, once it is in its tree.
  if (key.empty()) return;
  RefreshText();
  Listen();
}

void TemplateText::Follow(std::string textKey) {
  // The key must be set before the refresh, which does nothing while it is empty.
  key = std::move(textKey);
  RefreshText();
  Listen();
}

void TemplateText::Listen() {
  // Follow and RemapReferences both come here, so the flag keeps one component from registering
  // twice and refreshing twice per change.
  if (m_listening) return;
  m_onLanguageChange = MessageCenter::MessageNoParam(this, &TemplateText::RefreshText);
  MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, m_onLanguageChange);
  m_listening = true;
}

void TemplateText::OnDestroy() {
  if (!m_listening) return;
  MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, m_onLanguageChange);
  m_listening = false;
}

void TemplateText::RefreshText() {
  auto* text = gameObject()->GetComponent<engine::Text>();
  // Example with key "ok_btn": at first m_written is empty and the text equals the key, so "OK" is
  // written and remembered. At the next language change the text still equals "OK" and is
  // replaced. Had code set "Retry" in between, the comparison would fail and "Retry" would stay.
  if (!text || key.empty()) return;
  // The first time the text is still the key; later it is what this wrote, unless code wrote since.
  if (text->text() != (m_written.empty() ? key : m_written)) return;
  // A key absent from the table leaves both the text and m_written alone, so a later refresh can
  // still recognise the text.
  if (!LocalizationManager::HasKey(key)) return;
  m_written = LocalizationManager::GetLocalizationStr(key);
  text->SetText(m_written);
}

void LocalizeTemplateTexts(engine::GameObject* root) {
  if (!root || LocalizationManager::Count() == 0) return;
  for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
    engine::GameObject* g = text->gameObject();
    const std::string& t = text->text();
    if (t.empty() || !LocalizationManager::HasKey(t)) continue;
    // Also makes a second call on the same root harmless: a text that already has a follower gets
    // no other.
    if (g->GetComponent<UILocalization>() || g->GetComponent<TemplateText>()) continue;
    // Follow takes its key by value, so the string is copied before the refresh overwrites the
    // text that t may refer to.
    g->AddComponent<TemplateText>()->Follow(t);
  }
}

}  // namespace lk
