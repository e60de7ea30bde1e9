/*
 * Sets materials on all images or sprite renderers below the component's object, looking them up
 * again on each call, so children added after one call are covered by the next.
 */
#include "ui/grey_image_group.h"

#include "engine/scene_renderers.h"
#include "engine/ui_image.h"

namespace lk {

std::unique_ptr<engine::Component> GreyImageGroup::Clone() const {
  auto c = std::make_unique<GreyImageGroup>();
  c->greyMaterial = greyMaterial;
  c->enabled = enabled;
  return c;
}

void GreyImageGroup::ChangeToGrey() {
  for (engine::Image* img : gameObject()->GetComponentsInChildren<engine::Image>(true)) img->material = greyMaterial;
}

void GreyImageGroup::ChangeToWhite() {
  // Null replaces whatever material the image had, not just the grey one.
  for (engine::Image* img : gameObject()->GetComponentsInChildren<engine::Image>(true)) img->material = nullptr;
}

std::unique_ptr<engine::Component> GreySpriteGroup::Clone() const {
  auto c = std::make_unique<GreySpriteGroup>();
  c->greyMaterial = greyMaterial;
  c->greyColor = greyColor;
  c->enabled = enabled;
  return c;
}

void GreySpriteGroup::ChangeToGrey() {
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    r->material = greyMaterial;
    r->color = greyColor;
  }
}

void GreySpriteGroup::ChangeToWhite() {
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    // Set here too, so the result does not depend on ChangeToGrey having run first.
    r->material = greyMaterial;
    r->color = engine::Color::white();
  }
}

}  // namespace lk
