// Sits on a vertical list inside one page of the map screen's horizontal page view and decides, at
// the first movement of each drag, whether the player swipes between pages or scrolls the list;
// the whole drag then goes to that one target. The page view belongs to the HUD, which registers
// it through PageViewRegistry when it is built.
#pragma once
#include <functional>

#include "engine/object.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/ui_event.h"
#include "engine/ui_scroll_rect.h"
#include "framework/seams.h"

namespace lk {

// What the list needs of the HUD's page view: its drag start and end hooks and its object, which
// also carries the pages' scroll view.
class PageViewDrag {
 public:
  virtual ~PageViewDrag() = default;
  virtual void OnBeginDrag(const engine::PointerEventData& eventData) = 0;
  virtual void OnEndDrag(const engine::PointerEventData& eventData) = 0;
  virtual engine::GameObject* PageObject() const = 0;
};

// HudManager.pageView. Unprovided (no HUD yet): the list scrolls on its own, no page turns.
class IHudPageView {
 public:
  virtual ~IHudPageView() = default;
  virtual PageViewDrag* PageView() = 0;
};
LK_SEAM(IHudPageView, "map HUD");

class PageViewRegistry {
 public:
  static PageViewDrag* Get() {
    IHudPageView* hud = Seam<IHudPageView>::Find();
    return hud ? hud->PageView() : nullptr;
  }
};

class ScrollViewPageDragger : public engine::Component, public engine::PointerHandler {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RecyclingScrollRect> recyclingScrollRect;
  PageViewDrag* pageView = nullptr;
  engine::Ref<engine::ScrollRect> pageScrollRect;
  bool init = false;
  bool check = false;
  bool isHorizontal = false;
  engine::Vector2 startDragPosition;

  const char* TypeName() const override { return "ScrollViewPageDragger"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void OnEnable() override {}

  bool AcceptsPointer() const override { return isActiveAndEnabled(); }
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;
};

}  // namespace lk
