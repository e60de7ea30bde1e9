/*
 * Estimates the font size at which a text fits its box and copies text settings between
 * components. `shownFontSize` hands `FitFontSize` the box of the transform and keeps the answer
 * until an input changes. Both `Clone` methods make a fresh component of their own kind and fill
 * it through `CopyTextMesh`.
 */
#include "engine/text_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace engine {

void TextMeshBase::SetFontAsset(FontAssetPtr f) {
  fontAsset_ = std::move(f);
  // Reads the member, since `f` has been moved from by now.
  font = fontAsset_ ? fontAsset_->name : std::string();
}

float FitFontSize(std::string_view text, float w, float h, float minSize, float maxSize, float lineSpacing, bool wrap) {
  if (maxSize < minSize) maxSize = minSize;
  if (text.empty() || w <= 0 || h <= 0) return maxSize;
  // For ten characters without wrap in a 120 x 30 box at spacing 1, size 22 allows 9 a line and
  // fails; 21 allows 10 and is 25.2 high, so 21 is returned.
  for (float size = std::floor(maxSize); size > minSize; size -= 1) {
    const float glyph = size * 0.55f;
    const size_t perLine = std::max<size_t>(1, static_cast<size_t>(w / glyph));
    size_t lines = 0;
    bool tooWide = false;
    size_t start = 0;
    while (true) {
      size_t end = text.find('\n', start);
      const size_t len =
          Utf8Length(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      // Rounds up, and an empty line still takes one line's height.
      if (wrap)
        lines += std::max<size_t>(1, (len + perLine - 1) / perLine);
      else {
        lines += 1;
        if (len > perLine) tooWide = true;
      }
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    if (!tooWide && float(lines) * size * 1.2f * lineSpacing <= h) return size;
  }
  return minSize;
}

float TextMeshBase::shownFontSize() const {
  if (!enableAutoSizing) return float(fontSize);
  const Transform* t = transform();
  const Rect r = t ? t->GetLocalRect() : Rect{};
  const std::string& shown = plainText();
  // The limits start at -1 and so differ from ordinary ones, which makes the first call compute.
  if (fitW_ != r.width || fitH_ != r.height || fitMin_ != fontSizeMin || fitMax_ != fontSizeMax ||
      fitSpacing_ != lineSpacing || fitWrap_ != wrap || fitText_ != shown) {
    fitW_ = r.width;
    fitH_ = r.height;
    fitMin_ = fontSizeMin;
    fitMax_ = fontSizeMax;
    fitSpacing_ = lineSpacing;
    fitWrap_ = wrap;
    fitText_ = shown;
    fitSize_ = FitFontSize(shown, r.width, r.height, fontSizeMin, fontSizeMax, lineSpacing, wrap);
  }
  return fitSize_;
}

void TextMeshBase::CopyTextMesh(TextMeshBase& to) const {
  to.CopyGraphic(*this);
  to.SetText(text());
  to.fontSize = fontSize;
  to.alignment = alignment;
  to.fontStyle = fontStyle;
  to.richText = richText;
  to.lineSpacing = lineSpacing;
  to.wrap = wrap;
  // Set directly, as `SetFontAsset` would overwrite a `font` name chosen separately.
  to.fontAsset_ = fontAsset_;
  to.font = font;
  to.fontSharedMaterial = fontSharedMaterial;
  to.enableAutoSizing = enableAutoSizing;
  to.fontSizeMin = fontSizeMin;
  to.fontSizeMax = fontSizeMax;
}

std::unique_ptr<Component> TextMeshUI::Clone() const {
  auto c = std::make_unique<TextMeshUI>();
  CopyTextMesh(*c);
  return c;
}

std::unique_ptr<Component> TextMeshWorld::Clone() const {
  auto c = std::make_unique<TextMeshWorld>();
  CopyTextMesh(*c);
  return c;
}

}  // namespace engine
