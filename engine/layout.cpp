#include "engine/layout.h"

#include <algorithm>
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

std::unique_ptr<Component> ContentSizeFitter::Clone() const {
  auto c = std::make_unique<ContentSizeFitter>();
  c->horizontalFit = horizontalFit;
  c->verticalFit = verticalFit;
  c->enabled = enabled;
  return c;
}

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
  if (!t->gameObject()->activeSelf() || !t->isRect()) return false;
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

namespace {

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
        t->SetSizeWithCurrentAnchors(axis, s);
      }
    }
    if (auto* g = t->gameObject()->GetComponent<LayoutGroup>(); g && g->enabled) g->Arrange();
  }
  for (Transform* c : t->children()) Rebuild(c);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(Transform* root) {
  if (root) Rebuild(root);
}

namespace {
std::vector<Ref<GameObject>>& Pending() {
  static std::vector<Ref<GameObject>> pending;
  return pending;
}
}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(Transform* root) {
  if (!root) return;
  auto& pending = Pending();
  for (const auto& r : pending)
    if (r.get() == root->gameObject()) return;
  pending.emplace_back(root->gameObject());
}

void LayoutRebuilder::RebuildMarked() {
  auto& pending = Pending();
  if (pending.empty()) return;
  // A rebuild may mark again; those wait for the next frame.
  std::vector<Ref<GameObject>> now;
  now.swap(pending);
  for (auto& r : now)
    if (GameObject* g = r.get()) Rebuild(g->transform());
}

size_t LayoutRebuilder::PendingCount() { return Pending().size(); }

}  // namespace engine
