/*
 * Holds back the start of each drag until its direction is known, then forwards it to the page
 * view or to the list. OnBeginDrag records the start point and clears `check`; the first OnDrag
 * with real movement chooses by the larger axis, sends the delayed begin event and sets `check`.
 * Later moves and the end follow isHorizontal.
 */
#include "ui/scroll_view_page_dragger.h"

#include <cmath>

namespace lk {

// The page view and drag state are not copied, so a clone looks up the page view on its own first
// drag.
std::unique_ptr<engine::Component> ScrollViewPageDragger::Clone() const {
  auto c = std::make_unique<ScrollViewPageDragger>();
  c->scrollRect = scrollRect;
  c->recyclingScrollRect = recyclingScrollRect;
  c->enabled = enabled;
  return c;
}

void ScrollViewPageDragger::RemapReferences(const engine::CloneMap& map) {
  if (scrollRect) scrollRect = engine::Ref<engine::ScrollRect>(map.MapAs(scrollRect.get()));
  if (recyclingScrollRect)
    recyclingScrollRect = engine::Ref<engine::RecyclingScrollRect>(map.MapAs(recyclingScrollRect.get()));
}

void ScrollViewPageDragger::OnBeginDrag(const engine::PointerEventData& e) {
  if (!init) {
    pageView = PageViewRegistry::Get();
    if (pageView)
      if (engine::GameObject* g = pageView->PageObject())
        pageScrollRect = engine::Ref<engine::ScrollRect>(g->GetComponent<engine::ScrollRect>());
    // Before the HUD exists there is nothing to find; a later drag looks again.
    init = pageView != nullptr;
  }
  check = false;
  startDragPosition = e.position;
}

void ScrollViewPageDragger::OnDrag(const engine::PointerEventData& e) {
  if (!check) {
    const engine::Vector2 moved = e.position - startDragPosition;
    // Movement under about 1e-5 units has no usable direction, so the choice waits for the next
    // event.
    if (moved.SqrMagnitude() < 1e-10f) return;
    // Strictly greater, so a tie goes to the list: (6, -4) turns pages, while (5, 5) scrolls.
    if (std::fabs(moved.x) > std::fabs(moved.y)) {
      if (pageView) pageView->OnBeginDrag(e);
      if (engine::ScrollRect* s = pageScrollRect.get()) s->OnBeginDrag(e);
      isHorizontal = true;
    } else {
      if (engine::RecyclingScrollRect* s = recyclingScrollRect.get()) s->OnBeginDrag(e);
      if (engine::ScrollRect* s = scrollRect.get()) s->OnBeginDrag(e);
      isHorizontal = false;
    }
    check = true;
  }
  if (isHorizontal) {
    // PageViewDrag has no hook for moves; only the pages' scroll view receives them.
    if (engine::ScrollRect* s = pageScrollRect.get()) s->OnDrag(e);
  } else {
    if (engine::RecyclingScrollRect* s = recyclingScrollRect.get()) s->OnDrag(e);
    if (engine::ScrollRect* s = scrollRect.get()) s->OnDrag(e);
  }
}

void ScrollViewPageDragger::OnEndDrag(const engine::PointerEventData& e) {
  if (isHorizontal) {
    if (pageView) pageView->OnEndDrag(e);
    if (engine::ScrollRect* s = pageScrollRect.get()) s->OnEndDrag(e);
  } else {
    if (engine::RecyclingScrollRect* s = recyclingScrollRect.get()) s->OnEndDrag(e);
    if (engine::ScrollRect* s = scrollRect.get()) s->OnEndDrag(e);
  }
}

}  // namespace lk
