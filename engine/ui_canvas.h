// Canvas roots and the components that act on whole UI subtrees.
// A root Canvas covers the camera's view: its rectangle is the screen in canvas units (the
// screen's pixels divided by the scaler's factor) and it is scaled to the camera's world view, so
// the anchors of everything below follow the real screen shape.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Camera;

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // A nested canvas with this set is drawn as its own unit at its own sortingOrder.
  bool overrideSorting = false;
  // The camera a world-space canvas is drawn and hit-tested through; null means the main camera.
  Camera* worldCamera = nullptr;
  const char* TypeName() const override { return "Canvas"; }
  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  // True when no enabled canvas is above it.
  bool isRootCanvas() const;
  // The root canvas above (or this one).
  Canvas* rootCanvas();
  // Places a root canvas over the camera view (does nothing for nested canvases). Only changed
  // values are written, so a steady screen does not invalidate cached placements.
  void UpdateRootLayout(const Camera& camera);
  // Screen pixels per canvas unit.
  float scaleFactor() const;
};

// How a root canvas turns screen pixels into canvas units: match the reference width (0), the
// reference height (1) or a blend.
class CanvasScaler : public Component {
 public:
  // MatchWidthOrHeight blends by matchWidthOrHeight; Expand shows at least the whole reference
  // area (the smaller factor), Shrink fills the screen with it (the larger factor).
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  Vector2 referenceResolution{1080, 2400};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  const char* TypeName() const override { return "CanvasScaler"; }
  std::unique_ptr<Component> Clone() const override;
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Groups above this one do not count.
  bool ignoreParentGroups = false;
  const char* TypeName() const override { return "CanvasGroup"; }
  std::unique_ptr<Component> Clone() const override;
  // Product of the alphas of active, enabled groups on the object and its ancestors.
  static float EffectiveAlpha(const GameObject* obj);
  static bool EffectiveInteractable(const GameObject* obj);
  static bool EffectiveBlocksRaycasts(const GameObject* obj);
};

// Cuts drawing and hit tests of everything below to the object's rectangle ("Mask" in templates
// is read as this too: rectangular clipping).
class RectMask2D : public Component {
 public:
  bool showMaskGraphic = true;  // whether the mask object's own graphic is drawn
  const char* TypeName() const override { return "RectMask2D"; }
  std::unique_ptr<Component> Clone() const override;
};

}  // namespace engine
