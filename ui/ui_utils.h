// Scroll-view arithmetic for laid-out lists.
#pragma once
#include "engine/ui_scroll_rect.h"

namespace lk {

class UIUtils {
 public:
  // The normalised position at which item `currentIndex` (0-based) of the scroll view's laid-out
  // content stands at the view's start edge, clamped to 0..1:
  //   p = (padding at the start + currentIndex * (first item's size + spacing) + pixelOffset)
  //       / (content size - viewport size)
  // counted from the list's start (the top of a vertical list, the left of a horizontal one);
  // with `inverse` the result is 1 - p, counted from the other end (what a vertical scroll view's
  // position takes, whose 1 is the top). A content no larger than its viewport gives the start.
  // Refusals log and give 0 (1 with `inverse`).
  static float GetScrollViewNormalizedPosition(const engine::ScrollRect* scrollRect, int currentIndex,
                                               bool inverse = false, float pixelOffset = 0);
};

}  // namespace lk
