#include "engine/recycling_scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<Component> RecyclingScrollRect::Clone() const {
  auto c = std::make_unique<RecyclingScrollRect>();
  c->content = content;
  c->viewport = viewport;
  c->horizontal = horizontal;
  c->vertical = vertical;
  c->movementType = movementType;
  c->elasticity = elasticity;
  c->inertia = inertia;
  c->decelerationRate = decelerationRate;
  c->scrollSensitivity = scrollSensitivity;
  c->cellSize = cellSize;
  c->spacing = spacing;
  c->enabled = enabled;
  return c;
}

void RecyclingScrollRect::OnDisable() { ScrollRect::OnDisable(); }

void RecyclingScrollRect::Place(GameObject* cell, int index) const {
  Transform* t = cell->transform();
  t->SetIsRect(true);
  const float step = (vertical ? cellSize.y : cellSize.x) + spacing;
  RectData r = t->rect();
  r.sizeDelta = cellSize;
  if (vertical) {
    r.anchorMin = r.anchorMax = {0.5f, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, -step * float(index)};
  } else {
    r.anchorMin = r.anchorMax = {0, 0.5f};
    r.pivot = {0, 0.5f};
    r.anchoredPosition = {step * float(index), 0};
  }
  t->SetRect(r);
}

void RecyclingScrollRect::ClearCells() {
  for (auto& row : rows_)
    if (GameObject* g = row.cell.get(); g && returnCell) returnCell(g);
  rows_.clear();
}

void RecyclingScrollRect::RefillCells(int count) {
  ClearCells();
  totalCount_ = std::max(0, count);
  GameObject* c = content.get();
  if (!c) return;
  if (!valueHandle_) valueHandle_ = onValueChanged.Add([this](Vector2) { UpdateCells(); });
  const float step = (vertical ? cellSize.y : cellSize.x) + spacing;
  const float length = totalCount_ > 0 ? step * float(totalCount_) - spacing : 0;
  Transform* t = c->transform();
  RectData r = t->rect();
  if (vertical) {
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.sizeDelta = {0, length};
    r.anchoredPosition = {0, 0};
  } else {
    r.anchorMin = {0, 0};
    r.anchorMax = {0, 1};
    r.pivot = {0, 0.5f};
    r.sizeDelta = {length, 0};
    r.anchoredPosition = {0, 0};
  }
  t->SetRect(r);
  StopMovement();
  UpdateCells();
}

void RecyclingScrollRect::UpdateCells() {
  GameObject* c = content.get();
  if (!c) return;
  const Rect view = ViewBounds(), bounds = ContentBounds();
  const float step = (vertical ? cellSize.y : cellSize.x) + spacing;
  if (step <= 0) return;
  // How far the content's start has moved past the view's start edge.
  const float scrolled = vertical ? (bounds.y + bounds.height) - (view.y + view.height) : view.x - bounds.x;
  const float extent = vertical ? view.height : view.width;
  const int first = std::max(0, int(std::floor(scrolled / step)) - 1);
  // One row beyond each edge is kept ready so a short scroll shows no gap.
  const int last = std::min(totalCount_ - 1, int(std::ceil((scrolled + extent) / step)));
  // Rows that left the view give their cells back first, so the new rows can reuse them.
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (it->index < first || it->index > last || !it->cell) {
      if (GameObject* g = it->cell.get(); g && returnCell) returnCell(g);
      it = rows_.erase(it);
    } else {
      ++it;
    }
  }
  if (!takeCell) return;
  for (int i = first; i <= last; ++i) {
    if (CellAt(i)) continue;
    GameObject* cell = takeCell();
    if (!cell) return;
    cell->transform()->SetParent(c->transform(), false);
    Place(cell, i);
    rows_.push_back({i, Ref<GameObject>(cell)});
    if (fillCell) fillCell(cell, i);
  }
}

GameObject* RecyclingScrollRect::CellAt(int index) const {
  for (auto& row : rows_)
    if (row.index == index) return row.cell.get();
  return nullptr;
}

}  // namespace engine
