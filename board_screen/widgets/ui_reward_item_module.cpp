/*
 * Shows a reward as an icon sprite and a count text. Register installs the factory that links both
 * parts from prefab JSON, and Clone with RemapReferences carries those links into a copied object.
 * Refresh then fills whichever parts are linked.
 */
#include "board_screen/widgets/ui_reward_item_module.h"

#include <stdexcept>
#include <string>

#include "engine/component_registry.h"
#include "framework/app_extensions.h"

namespace lk {

// The copied references still point at the source's parts until RemapReferences swaps them. The
// kept reward is not copied, so a clone's GetReward is null until its own Refresh.
std::unique_ptr<engine::Component> UIRewardItemModule::Clone() const {
  auto c = std::make_unique<UIRewardItemModule>();
  c->imageIcon = imageIcon;
  c->textCount = textCount;
  c->enabled = enabled;
  return c;
}

void UIRewardItemModule::RemapReferences(const engine::CloneMap& map) {
  if (imageIcon) imageIcon = engine::Ref<engine::Image>(map.MapAs(imageIcon.get()));
  if (textCount) textCount = engine::Ref<engine::Text>(map.MapAs(textCount.get()));
}

void UIRewardItemModule::Refresh(const MergeReward& reward) {
  SetActive(true);
  // Keeps its own copy; a pointer taken earlier from GetReward still holds the previous reward.
  m_reward = std::make_shared<MergeReward>(reward);
  if (engine::Image* icon = imageIcon.get()) AppExtensions::SetSprite(icon, reward.GetRewardIcon());
  if (engine::Text* text = textCount.get()) text->SetText(reward.GetCountStr());
}

void UIRewardItemModule::SetActive(bool active) {
  if (engine::GameObject* g = gameObject()) g->SetActive(active);
}

void UIRewardItemModule::Register() {
  using nlohmann::json;
  engine::ComponentRegistry::Get().Register("UIRewardItemModule", [](const json& j, engine::PrefabContext& ctx) {
    auto c = std::make_unique<UIRewardItemModule>();
    auto link = [&j, &ctx]<typename C>(const char* key, engine::Ref<C>& field) {
      if (!engine::PrefabField::Has(j, key)) return;
      // The callback refers to a field inside the heap-allocated module, whose address does not
      // change when c is returned.
      ctx.Link(j[key], [&field, key](engine::GameObject* g) {
        C* part = g->GetComponent<C>();
        if (!part) throw std::runtime_error(std::string("\"") + key + "\" names an object without the component");
        field = engine::Ref<C>(part);
      });
    };
    link.operator()<engine::Image>("imageIcon", c->imageIcon);
    link.operator()<engine::Text>("textCount", c->textCount);
    return c;
  });
}

}  // namespace lk
