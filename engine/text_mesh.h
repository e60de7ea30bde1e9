// Text-mesh texts: texts whose typeface is a shared font asset with a shared material, and which
// can pick their own size to fit their box between a minimum and a maximum ("auto-size"). One
// kind lives on canvases, the other in the world outside canvases; both draw like a Text.
#pragma once
#include <string>

#include "engine/font_asset.h"
#include "engine/ui_text.h"

namespace engine {

class TextMeshBase : public Text {
 public:
  FontAssetPtr fontAsset() const { return fontAsset_; }
  // Also names the font the renderer draws with (empty for none).
  void SetFontAsset(FontAssetPtr f);
  FontMaterialPtr fontSharedMaterial;

  bool enableAutoSizing = false;
  float fontSizeMin = 18;
  float fontSizeMax = 72;

  // `fontSize`, or with auto-size the largest size from min to max at which the text is
  // estimated to fit its box (average glyph 0.55 em wide, lines 1.2 em high). Recomputed only
  // when the text, box or limits change.
  float shownFontSize() const override;

 protected:
  void CopyTextMesh(TextMeshBase& to) const;

 private:
  FontAssetPtr fontAsset_;
  mutable std::string fitText_;
  mutable float fitW_ = -1, fitH_ = -1, fitMin_ = -1, fitMax_ = -1, fitSpacing_ = -1, fitSize_ = 0;
  mutable bool fitWrap_ = true;
};

// On a canvas.
class TextMeshUI : public TextMeshBase {
 public:
  const char* TypeName() const override { return "TextMeshUI"; }
  std::unique_ptr<Component> Clone() const override;
};

// In the world, outside canvases.
class TextMeshWorld : public TextMeshBase {
 public:
  const char* TypeName() const override { return "TextMeshWorld"; }
  std::unique_ptr<Component> Clone() const override;
};

// Best-fit size for `text` in a w x h box, from `maxSize` down to `minSize` in whole steps.
float FitFontSize(std::string_view text, float w, float h, float minSize, float maxSize, float lineSpacing, bool wrap);

}  // namespace engine
