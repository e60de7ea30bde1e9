// Automatic layout of UI rectangles: layout groups line children up (in a row, a column or a grid),
// LayoutElement states the sizes a child asks for, ContentSizeFitter sizes a rectangle to its
// content. A group or fitter lays itself out at the end of the frame whenever something under it
// changes: a child comes, goes, moves to another parent or place among its siblings, is shown or
// hidden, or a child's size, pivot or layout element changes; the group or fitter itself being
// enabled counts too. The scene objects report those changes (LayoutRebuilder::NoteChanged), the
// topmost group of the chain is marked once, and RebuildMarked (the host, once a frame) lays out
// what was marked: a frame in which nothing changed costs one empty-list check.
// LayoutRebuilder::ForceRebuildLayoutImmediate still recomputes a subtree at once, for callers
// that read the positions right away. BuildDrawList does not lay anything out.
#pragma once
#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class LayoutElement : public Component {
 public:
  // Negative means "not set". On a live object, change them through the setters, which tell the
  // group around the object to lay out again.
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool ignoreLayout = false;
  void SetMinWidth(float v) { Set(minWidth, v); }
  void SetMinHeight(float v) { Set(minHeight, v); }
  void SetPreferredWidth(float v) { Set(preferredWidth, v); }
  void SetPreferredHeight(float v) { Set(preferredHeight, v); }
  void SetFlexibleWidth(float v) { Set(flexibleWidth, v); }
  void SetFlexibleHeight(float v) { Set(flexibleHeight, v); }
  void SetIgnoreLayout(bool v);
  const char* TypeName() const override { return "LayoutElement"; }
  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(float& field, float v);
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
  virtual float PreferredSize(int axis) const;
  virtual float MinSize(int axis) const;
  // Places the active children that take part in layout.
  virtual void Arrange();
  void OnEnable() override;
  void OnDisable() override;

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

// Children in cells of one size, row after row (or column after column), from a start corner.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  // Flexible: as many columns as the width holds; the fixed modes hold `constraintCount` columns
  // or rows and grow the other way.
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  Vector2 cellSize{100, 100};
  Vector2 cellSpacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  bool vertical() const override { return false; }
  float PreferredSize(int axis) const override;
  float MinSize(int axis) const override;
  void Arrange() override;
  const char* TypeName() const override { return "GridLayoutGroup"; }
  std::unique_ptr<Component> Clone() const override;

 private:
  int Columns(int count, bool preferred) const;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  const char* TypeName() const override { return "ContentSizeFitter"; }
  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;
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
// Something about `t` changed that its layout may depend on (see the top of this file): the
// group it is a child of, or `t` itself when `self` and it is a group or fitter, is marked, or
// rather the topmost group of the chain of groups above it. Cheap when no layout is near.
void NoteChanged(Transform* t, bool self);
// Whether `g` holds a layout group (it arranges its children), and whether it holds a group or a
// fitter (it lays out itself); enabled or not.
bool Arranges(const GameObject* g);
bool LaysOut(const GameObject* g);
// Lays out what was asked for since the last call; the host calls it once per frame.
void RebuildMarked();
// Roots waiting for the end of the frame (tests).
size_t PendingCount();
}  // namespace LayoutRebuilder

}  // namespace engine
