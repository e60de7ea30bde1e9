/*
 * Prepares once per suite what its tests share: the loaded content, the component registrations
 * and the sprite lookup. Tests reach the content through a static pointer that is valid only
 * between suite setup and teardown. Template names are then picked from it by bundle.
 */
#include "tests/app/shipped_templates.h"

#include <filesystem>
#include <memory>

#include "board_screen/widgets/ui_reward_item_module.h"
#include "engine/prefab.h"
#include "engine/sprite.h"
#include "home/room_scene.h"
#include "hud/page_view.h"
#include "shell/larkespire_app.h"

namespace contentcheck {

Content* ShippedTemplatesTest::content_ = nullptr;

void ShippedTemplatesTest::SetUpTestSuite() {
  content_ = new Content(Content::Load(std::filesystem::path(LK_BUILD_DIR) / "content"));
  lk::LarkespireApp::RegisterComponents();
  lk::PageView::RegisterComponent();
  lk::RegisterRoomSceneComponents();
  lk::UIRewardItemModule::Register();
  engine::Prefab::SetSpriteLookup([](const std::string& name) -> engine::SpritePtr {
    // All sprites share this one texture, while each lookup makes a new Sprite carrying the
    // requested name.
    static const auto pixel = std::make_shared<const engine::TextureData>(
        engine::TextureData{"blank", 1, 1, {255, 255, 255, 255}, true, nullptr});
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->texture = pixel;
    sprite->rect = {0, 0, 1, 1};
    return sprite;
  });
}

void ShippedTemplatesTest::TearDownTestSuite() {
  engine::Prefab::SetSpriteLookup({});
  delete content_;
  content_ = nullptr;
}

std::vector<std::string> ShippedTemplatesTest::UiTemplates() {
  std::vector<std::string> names;
  for (const auto& [name, text] : content_->TemplateTexts()) {
    const std::string& bundle = content_->TemplateBundle(name);
    // Tests for a prefix: "ui/ui_common" passes, "home/ui/x" does not.
    if (bundle.rfind("ui/", 0) == 0 || bundle == "builtin") names.push_back(name);
  }
  return names;
}

}  // namespace contentcheck
