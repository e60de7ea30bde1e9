/*
 * Writes one shared colour into every image its two reference lists still resolve to, on each late
 * update.
 */
#include "ui/raw_image_color.h"

namespace lk {

std::unique_ptr<engine::Component> RawImageColor::Clone() const {
  auto c = std::make_unique<RawImageColor>();
  c->rawImage_list = rawImage_list;
  c->image_list = image_list;
  c->color = color;
  c->enabled = enabled;
  return c;
}

// Clone copies the references as they stand; this step then replaces each set one with its
// counterpart from the clone map.
void RawImageColor::RemapReferences(const engine::CloneMap& map) {
  for (auto& r : rawImage_list)
    if (r) r = engine::Ref<engine::RawImage>(map.MapAs(r.get()));
  for (auto& r : image_list)
    if (r) r = engine::Ref<engine::Image>(map.MapAs(r.get()));
}

void RawImageColor::LateUpdate() {
  for (auto& r : rawImage_list)
    if (engine::RawImage* raw = r.get()) raw->color = color;
  for (auto& r : image_list)
    if (engine::Image* img = r.get()) img->color = color;
}

}  // namespace lk
