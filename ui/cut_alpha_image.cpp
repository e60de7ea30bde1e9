/*
 * Fits the rectangle to the sprite shown. Init records the plain size and pivot once, and the
 * sprite setters end in Refresh, which derives the rectangle from those records and the sprite's
 * attributes.
 */
#include "ui/cut_alpha_image.h"

#include <cmath>

#include "ui/sprite_attribute_data.h"
#include "ui/widget_assets.h"

namespace lk {

namespace {
bool IsZero(engine::Vector2 v) { return SameVector(v, {0, 0}); }
}  // namespace

// Leaves out the references and m_init, so the clone finds its own image and rectangle but keeps
// the recorded defaults.
std::unique_ptr<engine::Component> CutAlphaImage::Clone() const {
  auto c = std::make_unique<CutAlphaImage>();
  c->defaultSize = defaultSize;
  c->defaultNoAttributeSize = defaultNoAttributeSize;
  c->defaultPivot = defaultPivot;
  c->enabled = enabled;
  return c;
}

void CutAlphaImage::Init() {
  // Runs once: Refresh overwrites size and pivot, so reading them later would take adjusted values
  // as defaults.
  if (m_init) return;
  m_init = true;
  m_image = engine::Ref<engine::Image>(gameObject()->GetComponent<engine::Image>());
  m_rect = transform();
  // Zero means not set. defaultSize is filled first because the next line falls back on it.
  if (IsZero(defaultSize)) defaultSize = m_rect->sizeDelta();
  if (IsZero(defaultNoAttributeSize)) defaultNoAttributeSize = defaultSize;
  if (IsZero(defaultPivot)) defaultPivot = m_rect->rect().pivot;
}

engine::SpritePtr CutAlphaImage::sprite() const {
  engine::Image* img = m_image.get();
  return img ? img->sprite : nullptr;
}

void CutAlphaImage::SetSpriteProperty(engine::SpritePtr s) {
  if (engine::Image* img = m_image.get()) img->sprite = std::move(s);
  Refresh();
}

void CutAlphaImage::SetSprite(std::string_view name) {
  Init();
  widget::SetSpriteByName(m_image.get(), name);
  Refresh();
}

void CutAlphaImage::SetSprite(engine::SpritePtr s) {
  Init();
  if (engine::Image* img = m_image.get()) img->sprite = std::move(s);
  Refresh();
}

void CutAlphaImage::Refresh() {
  Init();
  engine::Image* img = m_image.get();
  if (img && img->sprite) {
    if (!SpriteAttributeData::Instance) SpriteAttributeData::Load();
    if (SpriteAttributeData* data = SpriteAttributeData::Instance.get())
      if (const auto* attr = data->GetSpriteAttribute(img->sprite->name)) {
        const float scale = attr->GetSizeScale();
        // A record with a zero size is damaged data: the plain size is shown instead.
        if (std::isfinite(scale) && scale > 0) {
          m_rect->SetPivot(defaultPivot + attr->pivotOffset);
          // Scales from the default, so repeated calls do not add up: 100 x 80 at 0.5 stays 50 x
          // 40.
          m_rect->SetSizeDelta(defaultSize * scale);
          return;
        }
      }
  }
  m_rect->SetSizeDelta(defaultNoAttributeSize);
  // Also undoes the pivot offset of a previous sprite.
  m_rect->SetPivot(defaultPivot);
}

}  // namespace lk
