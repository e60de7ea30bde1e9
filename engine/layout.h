// Automatic layout of UI rectangles: layout groups line children up, LayoutElement states the
// sizes a child asks for, ContentSizeFitter sizes a rectangle to its content. Nothing runs by
// itself: LayoutRebuilder::ForceRebuildLayoutImmediate recomputes a subtree at once (the game
// calls it after filling lists), and roots marked with MarkLayoutForRebuild are laid out at the
// end of the frame; BuildDrawList does not lay anything out.
#pragma once
#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class LayoutElement : public Component {
 public:
  // Negative means "not set".
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool ignoreLayout = false;
  const char* TypeName() const override { return "LayoutElement"; }
  std::unique_ptr<Component> Clone() const override;
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  bool reverseArrangement = false;
  virtual bool vertical() const = 0;
  // Size the group asks for along an axis (0 horizontal, 1 vertical).
  float PreferredSize(int axis) const;
  float MinSize(int axis) const;
  // Places the active children that take part in layout.
  void Arrange();

 protected:
  void CopyGroup(const LayoutGroup& o) {
    padding = o.padding;
    spacing = o.spacing;
    childAlignment = o.childAlignment;
    childControlWidth = o.childControlWidth;
    childControlHeight = o.childControlHeight;
    childForceExpandWidth = o.childForceExpandWidth;
    childForceExpandHeight = o.childForceExpandHeight;
    reverseArrangement = o.reverseArrangement;
    enabled = o.enabled;
  }
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  bool vertical() const override { return false; }
  const char* TypeName() const override { return "HorizontalLayoutGroup"; }
  std::unique_ptr<Component> Clone() const override;
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  bool vertical() const override { return true; }
  const char* TypeName() const override { return "VerticalLayoutGroup"; }
  std::unique_ptr<Component> Clone() const override;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  const char* TypeName() const override { return "ContentSizeFitter"; }
  std::unique_ptr<Component> Clone() const override;
};

namespace LayoutUtility {
// What an object asks for along an axis: its LayoutElement's values, else its layout group's,
// else its current rectangle size (min 0, flexible 0).
float GetMinSize(const Transform* t, int axis);
float GetPreferredSize(const Transform* t, int axis);
float GetFlexibleSize(const Transform* t, int axis);
}  // namespace LayoutUtility

namespace LayoutRebuilder {
// Fits and arranges `root` and everything below it, parents before children.
void ForceRebuildLayoutImmediate(Transform* root);
// Asks for `root` to be laid out once the frame's logic is done, however often it is asked in
// the frame: children that come, go or change order close up without every caller rebuilding.
void MarkLayoutForRebuild(Transform* root);
// Lays out what was asked for since the last call; the host calls it once per frame.
void RebuildMarked();
// Roots waiting for the end of the frame (tests).
size_t PendingCount();
}  // namespace LayoutRebuilder

}  // namespace engine
