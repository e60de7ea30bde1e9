/*
 * Keeps an image's sprite in step with the language: Awake finds the image, sets its sprite and
 * subscribes, each language message runs RefreshImage again, and OnDestroy unsubscribes.
 */
#include "framework/image_localization.h"

#include <cctype>

#include "engine/component_registry.h"
#include "framework/app_extensions.h"
#include "framework/localization_manager.h"
#include "framework/message_name.h"

namespace lk {

std::unique_ptr<engine::Component> ImageLocalization::Clone() const {
  auto c = std::make_unique<ImageLocalization>();
  // The image and the listener are not copied: the clone gets its own in Awake.
  c->key = key;
  c->enabled = enabled;
  return c;
}

void ImageLocalization::Awake() {
  image = gameObject()->GetComponent<engine::Image>();
  RefreshImage();
  m_onLanguageChange = MessageCenter::MessageNoParam(this, &ImageLocalization::RefreshImage);
  MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, m_onLanguageChange);
  m_listening = true;
}

void ImageLocalization::OnDestroy() {
  // Before Awake has subscribed there is nothing to remove, and a second call does nothing.
  if (!m_listening) return;
  MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, m_onLanguageChange);
  m_listening = false;
}

std::string ImageLocalization::SpriteName() const {
  std::string lang(GameLanguageName(LocalizationManager::CurLanguage()));
  // std::tolower is undefined for negative char values, hence the cast to unsigned char.
  for (char& ch : lang) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return key + "_" + lang;
}

void ImageLocalization::RefreshImage() { AppExtensions::SetSprite(image.get(), SpriteName()); }

void ImageLocalization::Register() {
  engine::ComponentRegistry::Get().Register(
      "ImageLocalization", [](const nlohmann::json& j, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        auto c = std::make_unique<ImageLocalization>();
        // Only the key is read from the template; the image is looked up in Awake.
        c->key = engine::PrefabField::String(j, "key", "");
        return c;
      });
}

}  // namespace lk
