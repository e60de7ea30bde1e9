/*
 * Rewrites a text's vertices just before it is drawn so that they follow an arc. The first enable
 * that finds a Text subscribes once, and the handler stays subscribed until destruction, doing
 * nothing while the component is disabled.
 */
#include "ui/font_curve.h"

#include <cmath>

namespace lk {

std::unique_ptr<engine::Component> FontCurve::Clone() const {
  auto c = std::make_unique<FontCurve>();
  c->radius = radius;
  c->enabled = enabled;
  return c;
}

void FontCurve::OnEnable() {
  if (handle_) return;
  engine::Text* text = gameObject()->GetComponent<engine::Text>();
  if (!text) return;
  text_ = engine::Ref<engine::Text>(text);
  handle_ = text->onPreRender.Add([this](engine::TextMeshInfo& info) {
    if (isActiveAndEnabled()) RingText(info);
  });
}

// The handler captures this, so it must be removed before the component goes away.
void FontCurve::OnDestroy() {
  if (engine::Text* text = text_.get(); text && handle_) text->onPreRender.Remove(handle_);
  handle_ = 0;
}

void FontCurve::RingText(engine::TextMeshInfo& info) const {
  if (info.vertices.empty()) return;
  engine::Vector3 c{};
  for (const auto& v : info.vertices) c += v;
  c = c / float(info.vertices.size());
  const engine::Vector2 o{c.x, c.y - radius};
  const float circumference = 2.0f * 3.14159265358979323846f * radius;
  if (circumference == 0) return;
  // With the centre at the origin and radius 2500, a vertex at (157.08, 0) turns 3.6 degrees and
  // lands near (156.98, -4.93).
  for (auto& v : info.vertices) {
    const float deg = std::fmod(v.x / circumference * 360.0f, 360.0f);
    const float a = deg * engine::kDeg2Rad;
    // The up vector turned by a degrees about the axis pointing away from the viewer.
    const engine::Vector3 d{std::sin(a), std::cos(a), 0};
    const float r = v.y - o.y;
    v = {c.x + d.x * r, o.y + d.y * r, c.z + d.z * r};
  }
}

}  // namespace lk
