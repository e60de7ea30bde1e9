#include "engine/layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace engine {

std::unique_ptr<Component> LayoutElement::Clone() const {
  auto c = std::make_unique<LayoutElement>();
  c->minWidth = minWidth;
  c->minHeight = minHeight;
  c->preferredWidth = preferredWidth;
  c->preferredHeight = preferredHeight;
  c->flexibleWidth = flexibleWidth;
  c->flexibleHeight = flexibleHeight;
  c->ignoreLayout = ignoreLayout;
  c->enabled = enabled;
  return c;
}

std::unique_ptr<Component> HorizontalLayoutGroup::Clone() const {
  auto c = std::make_unique<HorizontalLayoutGroup>();
  c->CopyGroup(*this);
  return c;
}

std::unique_ptr<Component> VerticalLayoutGroup::Clone() const {
  auto c = std::make_unique<VerticalLayoutGroup>();
  c->CopyGroup(*this);
  return c;
}

std::unique_ptr<Component> GridLayoutGroup::Clone() const {
  auto c = std::make_unique<GridLayoutGroup>();
  c->CopyGroup(*this);
  c->cellSize = cellSize;
  c->cellSpacing = cellSpacing;
  c->startCorner = startCorner;
  c->startAxis = startAxis;
  c->constraint = constraint;
  c->constraintCount = constraintCount;
  return c;
}

std::unique_ptr<Component> ContentSizeFitter::Clone() const {
  auto c = std::make_unique<ContentSizeFitter>();
  c->horizontalFit = horizontalFit;
  c->verticalFit = verticalFit;
  c->enabled = enabled;
  return c;
}

void LayoutElement::Set(float& field, float v) {
  if (field == v) return;
  field = v;
  if (isActiveAndEnabled()) LayoutRebuilder::NoteChanged(transform(), true);
}

void LayoutElement::SetIgnoreLayout(bool v) {
  if (ignoreLayout == v) return;
  ignoreLayout = v;
  if (isActiveAndEnabled()) LayoutRebuilder::NoteChanged(transform(), true);
}

void LayoutElement::OnEnable() { LayoutRebuilder::NoteChanged(transform(), true); }
void LayoutElement::OnDisable() { LayoutRebuilder::NoteChanged(transform(), true); }
void LayoutGroup::OnEnable() { LayoutRebuilder::NoteChanged(transform(), true); }
void LayoutGroup::OnDisable() { LayoutRebuilder::NoteChanged(transform(), false); }
void ContentSizeFitter::OnEnable() { LayoutRebuilder::NoteChanged(transform(), true); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::NoteChanged(transform(), false); }

namespace {

const LayoutElement* ElementOf(const Transform* t) {
  auto* e = t->gameObject()->GetComponent<LayoutElement>();
  return e && e->enabled ? e : nullptr;
}

const LayoutGroup* GroupOf(const Transform* t) {
  auto* g = t->gameObject()->GetComponent<LayoutGroup>();
  return g && g->enabled ? g : nullptr;
}

bool TakesPart(const Transform* t) {
  // An object destroyed this frame is gone before anything is drawn: its place closes up now.
  if (!t->gameObject()->activeSelf() || !t->isRect() || t->gameObject()->IsPendingDestroy()) return false;
  const LayoutElement* e = ElementOf(t);
  return !(e && e->ignoreLayout);
}

float Pick(float a, float b) { return a >= 0 ? a : b; }

}  // namespace

float LayoutUtility::GetMinSize(const Transform* t, int axis) {
  if (const LayoutElement* e = ElementOf(t)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = GroupOf(t)) return g->MinSize(axis);
  return 0;
}

float LayoutUtility::GetPreferredSize(const Transform* t, int axis) {
  float own = -1;
  if (const LayoutElement* e = ElementOf(t)) own = axis == 0 ? e->preferredWidth : e->preferredHeight;
  if (own >= 0) return std::max(own, GetMinSize(t, axis));
  if (const LayoutGroup* g = GroupOf(t)) return std::max(g->PreferredSize(axis), GetMinSize(t, axis));
  Vector2 s = t->rectSize();
  return std::max(axis == 0 ? s.x : s.y, GetMinSize(t, axis));
}

float LayoutUtility::GetFlexibleSize(const Transform* t, int axis) {
  if (const LayoutElement* e = ElementOf(t))
    return std::max(0.0f, Pick(axis == 0 ? e->flexibleWidth : e->flexibleHeight, 0));
  return 0;
}

namespace {

// What a group asks for along an axis: the children's sizes by `measure` summed with spacing
// along the group's direction, the largest across it, plus padding.
float GroupSize(const LayoutGroup& g, int axis, float (*measure)(const Transform*, int)) {
  const Transform* t = g.transform();
  bool along = (axis == 1) == g.vertical();
  float pad = axis == 0 ? g.padding.left + g.padding.right : g.padding.top + g.padding.bottom;
  float total = 0;
  int n = 0;
  for (const Transform* c : t->children()) {
    if (!TakesPart(c)) continue;
    // A child whose size the group does not control counts with the size it has.
    bool controls = axis == 0 ? g.childControlWidth : g.childControlHeight;
    Vector2 cur = c->rectSize();
    float s = controls ? measure(c, axis) : (axis == 0 ? cur.x : cur.y);
    if (along)
      total += s;
    else
      total = std::max(total, s);
    ++n;
  }
  if (along && n > 1) total += g.spacing * (n - 1);
  return total + pad;
}

}  // namespace

float LayoutGroup::PreferredSize(int axis) const { return GroupSize(*this, axis, LayoutUtility::GetPreferredSize); }

float LayoutGroup::MinSize(int axis) const { return GroupSize(*this, axis, LayoutUtility::GetMinSize); }

void LayoutGroup::Arrange() {
  Transform* t = transform();
  if (!t || !t->isRect()) return;
  Vector2 size = t->rectSize();
  std::vector<Transform*> kids;
  for (Transform* c : t->children())
    if (TakesPart(c)) kids.push_back(c);
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  int main = vertical() ? 1 : 0, cross = 1 - main;
  bool controlMain = main == 0 ? childControlWidth : childControlHeight;
  bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
  bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
  bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;
  float padStartMain = main == 0 ? padding.left : padding.top;
  float padMain = main == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  float padStartCross = cross == 0 ? padding.left : padding.top;
  float padCross = cross == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  float availMain = (main == 0 ? size.x : size.y) - padMain;
  float availCross = (cross == 0 ? size.x : size.y) - padCross;

  // Sizes along the main axis: preferred, plus a share of what is left by flexibility.
  std::vector<float> mainSize(kids.size());
  float used = 0, flexTotal = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Vector2 cur = kids[i]->rectSize();
    mainSize[i] = controlMain ? LayoutUtility::GetPreferredSize(kids[i], main) : (main == 0 ? cur.x : cur.y);
    used += mainSize[i];
    float flex = LayoutUtility::GetFlexibleSize(kids[i], main);
    if (expandMain) flex = std::max(flex, 1.0f);
    flexTotal += flex;
  }
  if (kids.size() > 1) used += spacing * float(kids.size() - 1);
  float extra = availMain - used;
  if (controlMain && extra > 0 && flexTotal > 0) {
    for (size_t i = 0; i < kids.size(); ++i) {
      float flex = LayoutUtility::GetFlexibleSize(kids[i], main);
      if (expandMain) flex = std::max(flex, 1.0f);
      mainSize[i] += extra * flex / flexTotal;
    }
    extra = 0;
  }
  // Alignment of the whole run along the main axis when it does not fill the group.
  int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  float alignMain = (main == 0 ? col : row) * 0.5f;  // 0 start, 0.5 middle, 1 end
  float alignCross = (cross == 0 ? col : row) * 0.5f;
  float pos = padStartMain + (extra > 0 && !(expandMain && !controlMain) ? extra * alignMain : 0);
  float gap = spacing;
  if (expandMain && !controlMain && extra > 0 && !kids.empty()) {
    // Children keep their size; the spare room is spread as equal slots around them.
    gap = spacing + extra / float(kids.size());
    pos = padStartMain + (extra / float(kids.size())) * 0.5f;
  }
  for (size_t i = 0; i < kids.size(); ++i) {
    Transform* c = kids[i];
    Vector2 cur = c->rectSize();
    float crossSize = cross == 0 ? cur.x : cur.y;
    if (controlCross)
      crossSize = expandCross ? availCross : std::min(LayoutUtility::GetPreferredSize(c, cross), availCross);
    else if (expandCross)
      crossSize = cross == 0 ? cur.x : cur.y;
    float crossPos = padStartCross + (availCross - crossSize) * alignCross;
    float w = main == 0 ? mainSize[i] : crossSize;
    float h = main == 0 ? crossSize : mainSize[i];
    float x = main == 0 ? pos : crossPos;  // from the left edge
    float y = main == 0 ? crossPos : pos;  // from the top edge
    // Children are pinned to the group's top-left corner, as layout groups do.
    c->SetAnchorMin({0, 1});
    c->SetAnchorMax({0, 1});
    c->SetSizeDelta({w, h});
    Vector2 pv = c->rect().pivot;
    c->SetAnchoredPosition({x + pv.x * w, -(y + (1 - pv.y) * h)});
    pos += mainSize[i] + gap;
  }
}

// ---------------------------------------------------------------------------------------------
// Grid

namespace {

int CountParts(const Transform* t) {
  int n = 0;
  for (const Transform* c : t->children())
    if (TakesPart(c)) ++n;
  return n;
}

int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }

}  // namespace

// Columns the grid asks for: the fixed count, what the fixed rows need, or (flexible) a square
// for the preferred size and a single column for the minimum.
int GridLayoutGroup::Columns(int count, bool preferred) const {
  int fixed = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount:
      return fixed;
    case Constraint::FixedRowCount:
      return std::max(1, CeilDiv(count, fixed));
    case Constraint::Flexible:
      break;
  }
  if (!preferred) return 1;
  return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
}

namespace {

float GridRun(int cells, float cell, float gap) { return cells <= 0 ? 0 : cells * cell + (cells - 1) * gap; }

}  // namespace

float GridLayoutGroup::PreferredSize(int axis) const {
  const Transform* t = transform();
  int n = CountParts(t);
  if (axis == 0) return padding.left + padding.right + GridRun(Columns(n, true), cellSize.x, cellSpacing.x);
  int rows;
  if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedColumnCount) {
    rows = CeilDiv(n, std::max(1, constraintCount));
  } else {
    // As many rows as the current width leaves for the children.
    float w = t->rectSize().x - padding.left - padding.right;
    int cols = std::max(1, static_cast<int>(std::floor((w + cellSpacing.x + 0.001f) / (cellSize.x + cellSpacing.x))));
    rows = CeilDiv(n, cols);
  }
  return padding.top + padding.bottom + GridRun(rows, cellSize.y, cellSpacing.y);
}

float GridLayoutGroup::MinSize(int axis) const {
  if (axis == 1) return PreferredSize(1);
  int n = CountParts(transform());
  return padding.left + padding.right + GridRun(Columns(n, false), cellSize.x, cellSpacing.x);
}

void GridLayoutGroup::Arrange() {
  Transform* t = transform();
  if (!t || !t->isRect()) return;
  std::vector<Transform*> kids;
  for (Transform* c : t->children())
    if (TakesPart(c)) kids.push_back(c);
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  Vector2 size = t->rectSize();
  float availX = size.x - padding.left - padding.right, availY = size.y - padding.top - padding.bottom;
  auto fits = [](float avail, float cell, float gap) {
    return std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
  };
  int cellsX, cellsY;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = std::max(1, constraintCount);
    cellsY = CeilDiv(n, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = std::max(1, constraintCount);
    cellsX = CeilDiv(n, cellsY);
  } else {
    cellsX = fits(availX, cellSize.x, cellSpacing.x);
    cellsY = fits(availY, cellSize.y, cellSpacing.y);
  }
  bool rowsFirst = startAxis == Axis::Horizontal;
  int perLine = rowsFirst ? cellsX : cellsY;
  int usedX, usedY;
  if (rowsFirst) {
    usedX = std::clamp(cellsX, 1, n);
    usedY = std::clamp(cellsY, 1, CeilDiv(n, perLine));
  } else {
    usedY = std::clamp(cellsY, 1, n);
    usedX = std::clamp(cellsX, 1, CeilDiv(n, perLine));
  }
  // The block of used cells sits in the group by its child alignment.
  int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  float startX = padding.left + (availX - GridRun(usedX, cellSize.x, cellSpacing.x)) * (col * 0.5f);
  float startY = padding.top + (availY - GridRun(usedY, cellSize.y, cellSpacing.y)) * (row * 0.5f);
  int corner = static_cast<int>(startCorner);
  for (int i = 0; i < n; ++i) {
    int px = rowsFirst ? i % perLine : i / perLine;
    int py = rowsFirst ? i / perLine : i % perLine;
    if (corner % 2 == 1) px = usedX - 1 - px;
    if (corner / 2 == 1) py = usedY - 1 - py;
    Transform* c = kids[i];
    float x = startX + px * (cellSize.x + cellSpacing.x);  // from the left edge
    float y = startY + py * (cellSize.y + cellSpacing.y);  // from the top edge
    c->SetAnchorMin({0, 1});
    c->SetAnchorMax({0, 1});
    c->SetSizeDelta(cellSize);
    Vector2 pv = c->rect().pivot;
    c->SetAnchoredPosition({x + pv.x * cellSize.x, -(y + (1 - pv.y) * cellSize.y)});
  }
}

namespace {

// Set while a layout runs: the sizes and places it writes are its own doing, not changes to react to.
int g_laying = 0;
// A fitter below a group changed its size during the pass.
bool g_again = false;
const Transform* g_root = nullptr;
// A fitted child in a fitted child in ... settles in as many passes as it is deep; more is a loop.
constexpr int kMaxPasses = 4;

void Rebuild(Transform* t) {
  if (!t->gameObject()->activeSelf()) return;
  if (t->isRect()) {
    if (auto* f = t->gameObject()->GetComponent<ContentSizeFitter>(); f && f->enabled) {
      for (int axis = 0; axis < 2; ++axis) {
        auto mode = axis == 0 ? f->horizontalFit : f->verticalFit;
        if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
        float s = mode == ContentSizeFitter::FitMode::MinSize ? LayoutUtility::GetMinSize(t, axis)
                                                              : LayoutUtility::GetPreferredSize(t, axis);
        // A fitted rectangle with its own LayoutElement preferred size would ask for itself.
        if (mode == ContentSizeFitter::FitMode::PreferredSize)
          if (auto* g = t->gameObject()->GetComponent<LayoutGroup>(); g && g->enabled) s = g->PreferredSize(axis);
        float was = axis == 0 ? t->rectSize().x : t->rectSize().y;
        t->SetSizeWithCurrentAnchors(axis, s);
        // The group around it placed it at its old size: the pass runs again.
        if (s != was && t != g_root && GroupOf(t->parent()) && TakesPart(t)) g_again = true;
      }
    }
    if (auto* g = t->gameObject()->GetComponent<LayoutGroup>(); g && g->enabled) g->Arrange();
  }
  for (Transform* c : t->children()) Rebuild(c);
}

}  // namespace

namespace {

// Lays out `root`; when that changed the root's own size, the group around it follows at the end
// of the frame.
void LayOut(Transform* root) {
  Vector2 before = root->rectSize();
  ++g_laying;
  bool outer = g_laying == 1;
  if (outer) g_root = root;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    g_again = false;
    Rebuild(root);
    if (!g_again || !outer) break;
  }
  if (outer) g_root = nullptr;
  --g_laying;
  if (root->rectSize() != before) LayoutRebuilder::NoteChanged(root, false);
}

std::vector<Ref<GameObject>>& Pending() {
  static std::vector<Ref<GameObject>> pending;
  return pending;
}

// The instance ids of what Pending holds.
std::unordered_set<uint32_t>& Marked() {
  static std::unordered_set<uint32_t> marked;
  return marked;
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(Transform* root) {
  if (root) LayOut(root);
}

bool LayoutRebuilder::Arranges(const GameObject* g) { return g->GetComponent<LayoutGroup>() != nullptr; }

bool LayoutRebuilder::LaysOut(const GameObject* g) {
  return g->GetComponent<LayoutGroup>() != nullptr || g->GetComponent<ContentSizeFitter>() != nullptr;
}

void LayoutRebuilder::MarkLayoutForRebuild(Transform* root) {
  if (!root) return;
  GameObject* g = root->gameObject();
  if (!Marked().insert(g->GetInstanceID()).second) return;
  Pending().emplace_back(g);
}

void LayoutRebuilder::NoteChanged(Transform* t, bool self) {
  if (g_laying || !t) return;
  Transform* root = nullptr;
  if (Transform* p = t->parent(); p && Arranges(p->gameObject()))
    root = p;
  else if (self && LaysOut(t->gameObject()))
    root = t;
  if (!root) return;
  // A group's size is what the group around it arranges: the outermost of the chain lays out all.
  while (Transform* p = root->parent()) {
    if (!Arranges(p->gameObject())) break;
    root = p;
  }
  // A hidden layout lays itself out when it shows again (its components are enabled then).
  if (!root->gameObject()->activeInHierarchy()) return;
  MarkLayoutForRebuild(root);
}

void LayoutRebuilder::RebuildMarked() {
  auto& pending = Pending();
  if (pending.empty()) return;
  // A rebuild may mark again; those wait for the next frame.
  std::vector<Ref<GameObject>> now;
  now.swap(pending);
  std::unordered_set<uint32_t> marked;
  marked.swap(Marked());
  for (auto& r : now) {
    GameObject* g = r.get();
    if (!g || !g->activeInHierarchy()) continue;
    // A root below another marked root is laid out with it.
    bool inner = false;
    for (Transform* p = g->transform()->parent(); p && !inner; p = p->parent())
      inner = marked.count(p->gameObject()->GetInstanceID()) > 0;
    if (!inner) LayOut(g->transform());
  }
}

size_t LayoutRebuilder::PendingCount() { return Pending().size(); }

}  // namespace engine
