// Localises the image it sits beside in a template: shows the sprite `key` + "_" + the current
// language in lower case ("title_chinesesimplified"), and again after every language change.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui_image.h"
#include "framework/message_center.h"

namespace lk {

class ImageLocalization : public engine::Component {
 public:
  std::string key;
  engine::Ref<engine::Image> image;

  const char* TypeName() const override { return "ImageLocalization"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Awake() override;
  void OnDestroy() override;

  void RefreshImage();
  // The sprite name for the current language.
  std::string SpriteName() const;
  static void Register();

 private:
  MessageCenter::MessageNoParam m_onLanguageChange;
  bool m_listening = false;
};

}  // namespace lk
