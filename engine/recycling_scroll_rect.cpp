/*
 * Spreads a few cells over a long list by working out which rows the view touches. RefillCells
 * sets the row count, hooks UpdateCells to onValueChanged and fills the first rows, so it has to
 * run, with takeCell set, before scrolling can bring rows in. After that a move through SetOffset
 * raises the event, and UpdateCells swaps cells and measures the rows it filled. Those lengths are
 * kept in lengths_ and feed the row starts, the content size and the scroll targets, so one
 * measured row shifts the rows after it.
 */
#include "engine/recycling_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/layout.h"

namespace engine {

// Copies the settings only. Callbacks, rows, learnt lengths and the event handle stay behind, so a
// clone shows no rows until it has its own takeCell and a RefillCells call, which subscribes the
// clone itself.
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

void RecyclingScrollRect::OnDisable() {
  gliding_ = false;
  ScrollRect::OnDisable();
}

float RecyclingScrollRect::RowLength(int index) const {
  // A row not measured yet holds -1 and falls through to the template's length, as does an index
  // outside the list.
  if (index >= 0 && index < static_cast<int>(lengths_.size()) && lengths_[static_cast<size_t>(index)] >= 0)
    return lengths_[static_cast<size_t>(index)];
  return vertical ? cellSize.y : cellSize.x;
}

float RecyclingScrollRect::RowStart(int index) const {
  float at = 0;
  // With spacing 10 and lengths 100 and 150, row 2 starts at 100 + 10 + 150 + 10 = 270.
  for (int i = 0; i < index && i < totalCount_; ++i) at += RowLength(i) + spacing;
  return at;
}

float RecyclingScrollRect::ContentLength() const {
  // No spacing follows the last row: three rows of 100 with spacing 10 give 220 + 100 = 320.
  return totalCount_ > 0 ? RowStart(totalCount_ - 1) + RowLength(totalCount_ - 1) : 0;
}

void RecyclingScrollRect::Place(GameObject* cell, int index) const {
  Transform* t = cell->transform();
  t->SetIsRect(true);
  const float start = RowStart(index), length = RowLength(index);
  RectData r = t->rect();
  if (vertical) {
    r.sizeDelta = {cellSize.x, length};
    r.anchorMin = r.anchorMax = {0.5f, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, -start};
  } else {
    r.sizeDelta = {length, cellSize.y};
    r.anchorMin = r.anchorMax = {0, 0.5f};
    r.pivot = {0, 0.5f};
    r.anchoredPosition = {start, 0};
  }
  t->SetRect(r);
}

bool RecyclingScrollRect::Measure(GameObject* cell, int index) {
  const LayoutElement* e = cell->GetComponent<LayoutElement>();
  if (!e || index < 0 || index >= static_cast<int>(lengths_.size())) return false;
  const float asked = vertical ? e->preferredHeight : e->preferredWidth;
  // A negative preferred length means the cell asks for nothing. An equal one counts as no change,
  // which lets UpdateCells stop repeating its pass.
  if (asked < 0 || asked == RowLength(index)) return false;
  lengths_[static_cast<size_t>(index)] = asked;
  return true;
}

void RecyclingScrollRect::ResizeContent() {
  GameObject* c = content.get();
  if (!c) return;
  Transform* t = c->transform();
  RectData r = t->rect();
  const float length = ContentLength();
  if (vertical) {
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    // With the pivot on the start edge, a new length moves only the far end, so the rows before
    // the change stay put.
    r.pivot = {0.5f, 1};
    r.sizeDelta = {0, length};
  } else {
    r.anchorMin = {0, 0};
    r.anchorMax = {0, 1};
    r.pivot = {0, 0.5f};
    r.sizeDelta = {length, 0};
  }
  t->SetRect(r);
}

void RecyclingScrollRect::ClearCells() {
  for (auto& row : rows_)
    if (GameObject* g = row.cell.get(); g && returnCell) returnCell(g);
  rows_.clear();
}

float RecyclingScrollRect::CurrentOffset() const {
  GameObject* c = content.get();
  if (!c) return 0;
  const Vector2 at = c->transform()->anchoredPosition();
  // The offset is 0 at the start and grows towards the end on both axes: vertical content at y 250
  // and horizontal content at x -250 both give 250.
  return vertical ? at.y : -at.x;
}

void RecyclingScrollRect::SetOffset(float offset) {
  GameObject* c = content.get();
  if (!c) return;
  Transform* t = c->transform();
  Vector2 at = t->anchoredPosition();
  if (vertical)
    at.y = offset;
  else
    at.x = -offset;
  // An unchanged position raises no event, so callers that need the rows filled in any case call
  // UpdateCells themselves.
  if (at == t->anchoredPosition()) return;
  t->SetAnchoredPosition(at);
  onValueChanged.Invoke(normalizedPosition());
}

float RecyclingScrollRect::OffsetFor(int index) const {
  const Rect view = ViewBounds();
  const float extent = vertical ? view.height : view.width;
  const float most = std::max(0.0f, ContentLength() - extent);
  // Ten rows of 100 without spacing in a view of 300 can scroll to 700 at most, so row 9, which
  // starts at 900, gives 700. An empty list gives 0.
  return std::clamp(RowStart(std::clamp(index, 0, std::max(0, totalCount_ - 1))), 0.0f, most);
}

void RecyclingScrollRect::RefillCells(int count) {
  // UpdateCells skips rows that already have a cell, so without this the rows in view would keep
  // their old contents.
  ClearCells();
  gliding_ = false;
  totalCount_ = std::max(0, count);
  lengths_.resize(static_cast<size_t>(totalCount_), -1.0f);
  GameObject* c = content.get();
  if (!c) return;
  if (!valueHandle_) valueHandle_ = onValueChanged.Add([this](Vector2) { UpdateCells(); });
  ResizeContent();
  Transform* t = c->transform();
  RectData r = t->rect();
  r.anchoredPosition = {0, 0};
  t->SetRect(r);
  StopMovement();
  UpdateCells();
}

void RecyclingScrollRect::RefillCells(int count, int startIndex) {
  // Has to be read before the content is put back to 0 further down.
  const float before = CurrentOffset();
  ClearCells();
  gliding_ = false;
  totalCount_ = std::max(0, count);
  lengths_.resize(static_cast<size_t>(totalCount_), -1.0f);
  GameObject* c = content.get();
  if (!c) return;
  if (!valueHandle_) valueHandle_ = onValueChanged.Add([this](Vector2) { UpdateCells(); });
  ResizeContent();
  StopMovement();
  const Rect view = ViewBounds();
  const float extent = vertical ? view.height : view.width;
  const float start = RowStart(startIndex);
  // A partly visible row counts as in view: with an offset of 250 and a view of 300, a row from
  // 200 to 300 passes, since 300 > 250 and 200 < 550.
  const bool inView = start + RowLength(startIndex) > before && start < before + extent;
  // The content is set again even where it stays: the refill places its rows from there.
  Transform* t = c->transform();
  RectData r = t->rect();
  r.anchoredPosition = {0, 0};
  t->SetRect(r);
  SetOffset(inView ? before : OffsetFor(startIndex));
  // Does the filling when the offset is 0, where SetOffset raised no event; otherwise the rows
  // mostly have their cells by now.
  UpdateCells();
}

void RecyclingScrollRect::UpdateCells() {
  GameObject* c = content.get();
  if (!c) return;
  // A filled row that asks for another length moves the rows after it, and may bring rows into
  // view or take them out: the pass runs again then (a few times at most, lengths settle at once).
  for (int pass = 0; pass < 4; ++pass) {
    const Rect view = ViewBounds(), bounds = ContentBounds();
    // How far the content's start has moved past the view's start edge.
    const float scrolled = vertical ? (bounds.y + bounds.height) - (view.y + view.height) : view.x - bounds.x;
    const float extent = vertical ? view.height : view.width;
    // With rows of 100, no spacing, scrolled 250 and a view of 300, row 2 is the first to end past
    // 250 and row 5 the last to start before 550; the spare rows widen that to 1 to 6. An empty
    // list ends with last at -1, so every cell goes back.
    int first = totalCount_, last = -1;
    float at = 0;
    for (int i = 0; i < totalCount_; ++i) {
      const float end = at + RowLength(i);
      if (end > scrolled && first == totalCount_) first = i;
      if (at < scrolled + extent) last = i;
      at = end + spacing;
      if (at >= scrolled + extent) break;
    }
    // One row beyond each edge is kept ready so a short scroll shows no gap.
    first = std::max(0, first - 1);
    last = std::min(totalCount_ - 1, last + 1);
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
    bool changed = false;
    for (int i = first; i <= last; ++i) {
      if (CellAt(i)) continue;
      GameObject* cell = takeCell();
      if (!cell) break;
      cell->transform()->SetParent(c->transform(), false);
      Place(cell, i);
      // Recorded before fillCell runs, so CellAt already finds the cell during the fill.
      rows_.push_back({i, Ref<GameObject>(cell)});
      if (fillCell) fillCell(cell, i);
      // Measured only after the fill, because the fill may set the length the cell asks for.
      if (Measure(cell, i)) changed = true;
    }
    if (!changed) return;
    ResizeContent();
    for (auto& row : rows_)
      if (GameObject* g = row.cell.get()) Place(g, row.index);
  }
}

GameObject* RecyclingScrollRect::CellAt(int index) const {
  for (auto& row : rows_)
    if (row.index == index) return row.cell.get();
  return nullptr;
}

void RecyclingScrollRect::ScrollToCell(int index, float speed) {
  StopMovement();
  if (speed > 0) {
    gliding_ = true;
    glideIndex_ = index;
    glideSpeed_ = speed;
    return;
  }
  gliding_ = false;
  // Rows filled on the way may change their lengths and with them the place to stop at.
  for (int pass = 0; pass < 4; ++pass) {
    // With a template of 100, row 5 is first sought at 500. If row 4 is filled on the way and asks
    // for 150, the next pass aims at 550.
    const float target = OffsetFor(index);
    if (std::fabs(CurrentOffset() - target) < 0.01f) break;
    SetOffset(target);
    UpdateCells();
  }
}

void RecyclingScrollRect::Tick(float dt) {
  if (gliding_ && isDragging()) gliding_ = false;
  if (!gliding_ || dt <= 0) {
    ScrollRect::Tick(dt);
    return;
  }
  StopMovement();
  // Worked out anew on each tick, since rows filled during the glide can move the stop.
  const float target = OffsetFor(glideIndex_), now = CurrentOffset();
  const float step = glideSpeed_ * dt;
  // At speed 600 and dt 0.05 the step is 30, so from 480 a target of 500 is reached exactly
  // instead of being overshot.
  if (std::fabs(target - now) <= step) {
    SetOffset(target);
    // Arrived unless the rows just filled moved the stop.
    if (std::fabs(OffsetFor(glideIndex_) - target) < 0.01f) gliding_ = false;
    return;
  }
  SetOffset(now + (target > now ? step : -step));
}

}  // namespace engine
