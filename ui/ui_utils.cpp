/*
 * Turns an item index into a scroll position from the current sizes of the content, its first
 * child and the viewport. The checks share one refused value as their result; after them, the one
 * scrolling direction picks the layout group and the axis that the measurements use.
 */
#include "ui/ui_utils.h"

#include <algorithm>

#include "engine/layout.h"
#include "engine/log.h"

namespace lk {

float UIUtils::GetScrollViewNormalizedPosition(const engine::ScrollRect* scrollRect, int currentIndex, bool inverse,
                                               float pixelOffset) {
  const float refused = inverse ? 1.0f : 0.0f;
  if (!scrollRect || !scrollRect->viewport || !scrollRect->content) {
    engine::Log::Error("ScrollView的viewport或content为空");
    return refused;
  }
  engine::GameObject* content = scrollRect->content.get();
  engine::Transform* ct = content->transform();
  if (ct->childCount() == 0 || !ct->GetChild(0)->isRect()) {
    engine::Log::Error("ScrollView的Content下没有物体或者物体没有RectTransform");
    return refused;
  }
  if (scrollRect->vertical && scrollRect->horizontal) {
    engine::Log::Error("暂不支持vertical和horizontal同时勾选的情况");
    return refused;
  }
  const engine::LayoutGroup* group = nullptr;
  if (scrollRect->vertical) {
    group = content->GetComponent<engine::VerticalLayoutGroup>();
    if (!group) {
      engine::Log::Error("获取VerticalLayoutGroup失败");
      return refused;
    }
  } else if (scrollRect->horizontal) {
    group = content->GetComponent<engine::HorizontalLayoutGroup>();
    if (!group) {
      engine::Log::Error("获取HorizontalLayoutGroup失败");
      return refused;
    }
  } else {
    return refused;
  }
  const int axis = scrollRect->vertical ? 1 : 0;
  const float viewSize =
      axis ? scrollRect->viewport->transform()->rectSize().y : scrollRect->viewport->transform()->rectSize().x;
  const float contentSize = axis ? ct->rectSize().y : ct->rectSize().x;
  // The first child's size stands for all the items, so the result fits only lists of equally
  // sized ones.
  const float itemSize = axis ? ct->GetChild(0)->rectSize().y : ct->GetChild(0)->rectSize().x;
  const float padStart = axis ? group->padding.top : group->padding.left;
  const float range = contentSize - viewSize;
  // Keeps the division below off a zero or negative range; this exit logs nothing.
  if (range <= 0) return refused;
  // With padding 10, items of 100, spacing 10 and a range of 480, index 1 starts at 120 and gives
  // 0.25, or 0.75 with inverse.
  const float start = padStart + float(std::max(0, currentIndex)) * (itemSize + group->spacing) + pixelOffset;
  const float p = std::clamp(start / range, 0.0f, 1.0f);
  return inverse ? 1.0f - p : p;
}

}  // namespace lk
