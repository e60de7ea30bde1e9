/*
 * Implements the scene graph: objects that own components and one transform each, linked into
 * trees under a scene. The scene owns the objects through objects_, while roots_ and the parent
 * and child links are plain pointers, so moving or freeing an object means updating both ends.
 * World matrices are cached and renewed by version stamps; edits such as creating, renaming or
 * reparenting also bump a global shape counter. Active flags are settled for a whole subtree
 * before component callbacks run, and Refs are held across callbacks because these may destroy
 * objects. Destroy only queues, and FlushDestroyed frees the queue through DestroyImmediate.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/layout.h"
#include "engine/log.h"

namespace engine {

namespace {
// Readers compare this with the value they last saw. Some calls bump it before they check their
// arguments, as SetParent does, so a new value means the shape may have changed, not that it did.
uint64_t g_shapeVersion = 1;
void ShapeChanged() { ++g_shapeVersion; }
}  // namespace

uint64_t SceneShapeVersion() { return g_shapeVersion; }

namespace {

// Never freed: objects held by statics may be destroyed after any other static at exit.
std::unordered_map<uint32_t, const Object*>& Registry() {
  static auto* map = new std::unordered_map<uint32_t, const Object*>();
  return *map;
}
uint32_t g_nextId = 1;
// One counter for every transform change, so a larger stamp anywhere up the chain means "moved".
uint64_t g_versionCounter = 1;

// A new stamp is larger than those handed out before it, which is what lets Transform::version()
// sum up a chain by its maximum.
uint64_t NextVersion() { return ++g_versionCounter; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Object

Object::Object() : id_(g_nextId++) {
  if (g_nextId == 0) g_nextId = 1;  // 4 billion objects: wrap past 0, which means "none"
  Registry()[id_] = this;
}

Object::~Object() { Registry().erase(id_); }

// The pointer is compared but not dereferenced, so a dangling one may be asked about. Id and
// address must both match, since an address can be taken over by a newer object with another id.
bool Object::IsAlive(uint32_t id, const Object* ptr) {
  if (id == 0 || !ptr) return false;
  auto& reg = Registry();
  auto it = reg.find(id);
  return it != reg.end() && it->second == ptr;
}

// ---------------------------------------------------------------------------------------------
// Component

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const { return enabled && owner_ && owner_->activeInHierarchy(); }

// On an inactive object only the flag changes, and OnEnable comes later from WakeAndEnable. The
// flag is set before the callback so that the callback sees the new state.
void Component::SetEnabled(bool e) {
  if (enabled == e) return;
  ShapeChanged();
  bool objActive = owner_ && owner_->activeInHierarchy();
  enabled = e;
  if (!objActive) return;
  if (e)
    OnEnable();
  else
    OnDisable();
}

// ---------------------------------------------------------------------------------------------
// Transform

Transform::Matrix Transform::Matrix::operator*(const Matrix& b) const {
  // The product applies b first and this matrix second. With scale 2 and tx 10 here and tx 3 in b,
  // the result has tx = 2 * 3 + 10 = 16. Depth has its own scale and offset and does not mix with
  // x and y.
  Matrix r;
  r.m00 = m00 * b.m00 + m01 * b.m10;
  r.m01 = m00 * b.m01 + m01 * b.m11;
  r.m10 = m10 * b.m00 + m11 * b.m10;
  r.m11 = m10 * b.m01 + m11 * b.m11;
  r.tx = m00 * b.tx + m01 * b.ty + tx;
  r.ty = m10 * b.tx + m11 * b.ty + ty;
  r.sz = sz * b.sz;
  r.tz = sz * b.tz + tz;
  return r;
}

Transform::Matrix Transform::Matrix::Inverse() const {
  Matrix r;
  float det = m00 * m11 - m01 * m10;
  if (std::fabs(det) < 1e-12f) det = det < 0 ? -1e-12f : 1e-12f;  // collapsed scale: stay finite
  float inv = 1.0f / det;
  r.m00 = m11 * inv;
  r.m01 = -m01 * inv;
  r.m10 = -m10 * inv;
  r.m11 = m00 * inv;
  // The offset has to be undone in the already inverted axes. For scale 2 and tx 10, m00 is 0.5
  // and tx is -5, which takes 16 back to 3.
  r.tx = -(r.m00 * tx + r.m01 * ty);
  r.ty = -(r.m10 * tx + r.m11 * ty);
  float s = std::fabs(sz) < 1e-12f ? 1e-12f : sz;
  r.sz = 1.0f / s;
  r.tz = -tz / s;
  return r;
}

// Stamps this transform only. Descendants are not visited; they notice through version(), which
// looks up the chain.
void Transform::MarkDirty() { version_ = NextVersion(); }

namespace {
// Whether a change of `own` may move a layout: its parent arranges it, or (`self`) it lays out
// itself. Asked on every such change, so it looks no further than the two objects.
inline bool NearLayout(const GameObject* own, const Transform* parent, bool self) {
  return (parent && LayoutRebuilder::Arranges(parent->gameObject())) || (self && LayoutRebuilder::LaysOut(own));
}

// A size, pivot, anchor or rectangle change: the layout around the object may move.
inline void SizeChanged(Transform* t) {
  if (NearLayout(t->gameObject(), t->parent(), true)) LayoutRebuilder::NoteChanged(t, true);
}
}  // namespace

// The newest stamp among this transform and its ancestors: with 5 here and 9 on the parent it is
// 9, so a matrix cached at 5 counts as stale. The walk costs one step per ancestor.
uint64_t Transform::version() const {
  uint64_t v = version_;
  for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
  return v;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const auto& roots = owner_->scene()->roots();
  auto it = std::find(roots.begin(), roots.end(), owner_);
  // An object without a parent that is not among the roots, such as a copy still being built,
  // answers 0.
  return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto moveIn = [index](auto& vec, auto item) {
    auto it = std::find(vec.begin(), vec.end(), item);
    if (it == vec.end()) return;
    int from = static_cast<int>(it - vec.begin());
    // The target is the index in the finished list, clamped so that too large a value means last.
    // Moving A to 2 in [A, B, C, D] first leaves [B, C, D], then gives [B, C, A, D].
    int to = std::clamp(index, 0, static_cast<int>(vec.size()) - 1);
    if (from == to) return;
    vec.erase(it);
    vec.insert(vec.begin() + to, item);
  };
  if (parent_)
    moveIn(parent_->children_, this);
  else
    moveIn(owner_->scene_->roots_, owner_);
  MarkDirty();  // draw order changed: views keyed on versions refresh
  if (NearLayout(owner_, parent_, false)) LayoutRebuilder::NoteChanged(this, false);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// Relies on the clamp in SetSiblingIndex to turn the huge index into the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Follows child names separated by slashes. Empty parts are skipped, so "a//b" equals "a/b" and an
// empty path answers this transform itself. Each step takes the first child of that name and does
// not go back: if only the second of two children called "a" has a "b", "a/b" is not found.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as its own child here, which SetParent needs in order to refuse both itself
// and its descendants as the new parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// Refused moves return before any link is touched. An accepted one puts the transform last among
// its new siblings, and the active state is settled at the end, once the new placement is
// complete, because that step runs callbacks.
void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  ShapeChanged();
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Transform.SetParent: " + owner_->name() + " cannot become a child of its own subtree");
    return;
  }
  if (parent && parent->owner_->scene_ != owner_->scene_) {
    Log::Error("Transform.SetParent: " + owner_->name() + " and its new parent are in different scenes");
    return;
  }
  Vector3 wPos, wRot, wScale;
  // The world placement must be read while the old parent is still linked; afterwards the same
  // calls would answer for the new chain.
  if (keepWorld) {
    wPos = position();
    wRot = eulerAngles();
    wScale = lossyScale();
  }
  bool wasActive = owner_->activeInHierarchy();
  Scene* scene = owner_->scene_;
  // The group it leaves closes up.
  if (NearLayout(owner_, parent_, false)) LayoutRebuilder::NoteChanged(this, false);
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    auto& roots = scene->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), owner_), roots.end());
  }
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    scene->roots_.push_back(owner_);
  // Without a fresh stamp the new chain's maximum could equal worldVersion_, for instance when
  // this transform already held the newest one, and the matrix from under the old parent would be
  // kept.
  MarkDirty();
  if (keepWorld) {
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // Dividing by the parent's scale keeps the world scale: 6 under a parent of 2 becomes 3. A
    // parent scale of nearly 0 cannot be divided out, so the world value is then used as it is.
    auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    localScale_ = {div(wScale.x, ps.x), div(wScale.y, ps.y), div(wScale.z, ps.z)};
    Vector3 pr = parent_ ? parent_->eulerAngles() : Vector3{};
    localEuler_ = wRot - pr;
    MarkDirty();
    SetPosition(wPos);
  }
  // The group it joins makes room for it (noted before the callbacks, which may destroy it).
  if (NearLayout(owner_, parent_, false)) LayoutRebuilder::NoteChanged(this, false);
  owner_->PropagateActive(wasActive);
}

void Transform::SetLocalPosition(Vector3 v) {
  if (isRect_) {
    // The rectangle owns x and y: find the anchored position that lands the pivot there.
    Vector2 ref;
    AnchorReference(ref);
    // With the reference at (50, 20), a wanted position of (60, 25) gives an anchored position of
    // (10, 5).
    Vector2 ap{v.x - ref.x, v.y - ref.y};
    if (ap == rect_.anchoredPosition && v.z == localPosition_.z) return;
    rect_.anchoredPosition = ap;
    // For a rectangle only z is read back from here; LocalPositionNow derives x and y from the
    // anchors.
    localPosition_ = v;
    MarkDirty();
    return;
  }
  if (v == localPosition_) return;
  localPosition_ = v;
  MarkDirty();
}

void Transform::SetLocalEulerAngles(Vector3 v) {
  if (v == localEuler_) return;
  localEuler_ = v;
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 v) {
  if (v == localScale_) return;
  localScale_ = v;
  MarkDirty();
}

// The point of the parent's rectangle (in parent space) that anchoredPosition is measured from.
void Transform::AnchorReference(Vector2& refPoint) const {
  // Under a parent that is no rectangle, or with no parent, this stays empty and the reference
  // point is (0, 0).
  Rect pr{};
  if (parent_ && parent_->isRect_) pr = parent_->GetLocalRect();
  float minX = pr.x + pr.width * rect_.anchorMin.x, maxX = pr.x + pr.width * rect_.anchorMax.x;
  float minY = pr.y + pr.height * rect_.anchorMin.y, maxY = pr.y + pr.height * rect_.anchorMax.y;
  // The pivot picks the point between the two anchors. For a parent spanning -50 to 50, anchors 0
  // and 1 with pivot 0.5 give 0, while both anchors at 1 give 50 whatever the pivot.
  refPoint = {minX + (maxX - minX) * rect_.pivot.x, minY + (maxY - minY) * rect_.pivot.y};
}

// Worked out from the parent's current rectangle on each call, so a child follows its parent's
// resize without any of its own fields changing; the parent's new stamp makes the child's cached
// matrix refresh.
Vector3 Transform::LocalPositionNow() const {
  if (!isRect_) return localPosition_;
  Vector2 ref;
  AnchorReference(ref);
  return {ref.x + rect_.anchoredPosition.x, ref.y + rect_.anchoredPosition.y, localPosition_.z};
}

// The share of the parent between the anchors plus sizeDelta. In a parent 200 wide, anchors 0 and
// 1 with a sizeDelta of -20 give 180; with equal anchors the size is sizeDelta itself. A parent
// that is no rectangle counts as size 0.
Vector2 Transform::rectSize() const {
  Vector2 parentSize{0, 0};
  if (parent_ && parent_->isRect_) parentSize = parent_->rectSize();
  return {parentSize.x * (rect_.anchorMax.x - rect_.anchorMin.x) + rect_.sizeDelta.x,
          parentSize.y * (rect_.anchorMax.y - rect_.anchorMin.y) + rect_.sizeDelta.y};
}

// The pivot is the origin of local space, so a width of 100 with pivot 0.5 starts at x = -50.
Rect Transform::GetLocalRect() const {
  Vector2 s = rectSize();
  return {-rect_.pivot.x * s.x, -rect_.pivot.y * s.y, s.x, s.y};
}

// Fills exactly four points, going round from the corner with the smallest local x and y, next to
// the one with the largest y, and ending at the one with the largest x and smallest y.
void Transform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = GetLocalRect();
  const Matrix& m = localToWorldMatrix();
  out[0] = m.Apply({r.x, r.y, 0});
  out[1] = m.Apply({r.x, r.y + r.height, 0});
  out[2] = m.Apply({r.x + r.width, r.y + r.height, 0});
  out[3] = m.Apply({r.x + r.width, r.y, 0});
}

// Only moves the rectangle, so unlike the setters for size, anchors and pivot it notes no layout
// change.
void Transform::SetAnchoredPosition(Vector2 p) {
  if (p == rect_.anchoredPosition) return;
  rect_.anchoredPosition = p;
  MarkDirty();
}

void Transform::SetSizeDelta(Vector2 s) {
  // Setting the same value again leaves the stamp alone, so cached matrices below stay valid and
  // no layout is noted.
  if (s == rect_.sizeDelta) return;
  rect_.sizeDelta = s;
  MarkDirty();
  SizeChanged(this);
}

void Transform::SetAnchorMin(Vector2 v) {
  if (v == rect_.anchorMin) return;
  rect_.anchorMin = v;
  MarkDirty();
  SizeChanged(this);
}

void Transform::SetAnchorMax(Vector2 v) {
  if (v == rect_.anchorMax) return;
  rect_.anchorMax = v;
  MarkDirty();
  SizeChanged(this);
}

void Transform::SetPivot(Vector2 v) {
  if (v == rect_.pivot) return;
  rect_.pivot = v;
  MarkDirty();
  SizeChanged(this);
}

// Makes the transform a rectangle if it was not one. From then on the x and y of localPosition_ no
// longer place it.
void Transform::SetRect(const RectData& r) {
  rect_ = r;
  isRect_ = true;
  MarkDirty();
  SizeChanged(this);
}

// The reverse of rectSize: to be 180 wide in a parent of 200 with anchors 0 and 1, sizeDelta
// becomes 180 - 200 = -20. Any axis other than 0 means height.
void Transform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vector2 parentSize{0, 0};
  if (parent_ && parent_->isRect_) parentSize = parent_->rectSize();
  Vector2 sd = rect_.sizeDelta;
  if (axis == 0)
    sd.x = size - parentSize.x * (rect_.anchorMax.x - rect_.anchorMin.x);
  else
    sd.y = size - parentSize.y * (rect_.anchorMax.y - rect_.anchorMin.y);
  SetSizeDelta(sd);
}

Transform::Matrix Transform::LocalMatrix() const {
  Vector3 p = LocalPositionNow();
  // Only the z angle enters the matrix; x and y angles are stored and reported but turn nothing.
  // Scale is applied before the turn, so with scale (2, 1) and 90 degrees the local x axis ends up
  // as (0, 2).
  float rad = localEuler_.z * kDeg2Rad;
  float c = std::cos(rad), s = std::sin(rad);
  Matrix m;
  m.m00 = c * localScale_.x;
  m.m01 = -s * localScale_.y;
  m.m10 = s * localScale_.x;
  m.m11 = c * localScale_.y;
  m.tx = p.x;
  m.ty = p.y;
  m.sz = localScale_.z;
  m.tz = p.z;
  return m;
}

// Recomputes only when some stamp up the chain has changed, taking the parent's matrix first. The
// reference is to the cached member, so a later call after a change overwrites what it shows.
const Transform::Matrix& Transform::localToWorldMatrix() const {
  uint64_t v = version();
  if (v == worldVersion_) return world_;
  Matrix local = LocalMatrix();
  world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  worldVersion_ = v;
  return world_;
}

Vector3 Transform::position() const {
  const Matrix& m = localToWorldMatrix();
  return {m.tx, m.ty, m.tz};
}

void Transform::SetPosition(Vector3 world) {
  Vector3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
  SetLocalPosition(local);
}

// Sums the angles up the chain without wrapping them, so 270 under a parent at 180 reads as 450.
Vector3 Transform::eulerAngles() const {
  Vector3 e = localEuler_;
  for (const Transform* p = parent_; p; p = p->parent_) e += p->localEuler_;
  return e;
}

void Transform::SetEulerAngles(Vector3 world) {
  Vector3 pr = parent_ ? parent_->eulerAngles() : Vector3{};
  SetLocalEulerAngles(world - pr);
}

// Multiplies the scales axis by axis and ignores rotation: a child turned by 90 degrees under a
// parent of (2, 1) still reports (2, 1).
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const { return localToWorldMatrix().Apply(local); }

// The inverse is computed anew on each call; to convert many points, take it once and apply it to
// all of them.
Vector3 Transform::InverseTransformPoint(Vector3 world) const { return localToWorldMatrix().Inverse().Apply(world); }

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string n) {
  if (n == name_) return;
  name_ = std::move(n);
  ShapeChanged();
}

// An object being destroyed already reads as inactive here, although the raw flag may still be
// set.
bool GameObject::activeInHierarchy() const { return activeInHierarchy_ && !destroyed_; }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  ShapeChanged();
  bool was = activeInHierarchy();
  activeSelf_ = active;
  // Shown or hidden, it takes part in its parent's layout or leaves it (its own layout components
  // see OnEnable and OnDisable). Noted first: the callbacks below may destroy it.
  if (NearLayout(this, transform_.parent_, false)) LayoutRebuilder::NoteChanged(&transform_, false);
  PropagateActive(was);
}

// Changes flags only and runs no callbacks. Objects whose flag flipped are listed parents first,
// which is the order their callbacks run in later.
void GameObject::RefreshActiveTree(bool parentActive, std::vector<GameObject*>& changed) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    changed.push_back(this);
  }
  for (Transform* c : transform_.children_) c->owner_->RefreshActiveTree(now, changed);
}

// Each component gets Awake once in its life and then OnEnable before the next component is woken.
// A callback that switches the object off or starts its destruction ends the loop.
void GameObject::WakeAndEnable() {
  // Index loop: a callback may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      if (!activeInHierarchy()) return;
    }
    // Awake may have removed this component or shifted the list, so OnEnable is sent only if the
    // same component is still in this slot. One that Awake disabled is skipped as well.
    if (i < components_.size() && components_[i].get() == c && c->enabled) c->OnEnable();
    if (!activeInHierarchy()) return;
  }
}

void GameObject::PropagateActive(bool wasActive) {
  bool parentActive = !transform_.parent_ || transform_.parent_->owner_->activeInHierarchy_;
  bool now = parentActive && activeSelf_;
  // Nothing to do when the effective state stays the same, as when an object is switched on under
  // an inactive parent: its own flag changes, but it remains inactive.
  if (now == wasActive && now == activeInHierarchy_) return;
  std::vector<GameObject*> changed;
  RefreshActiveTree(parentActive, changed);
  // Callbacks run after every flag is settled; each one checks the object is still in the state
  // it was switched to, because earlier callbacks may have switched it again or destroyed it.
  std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
  for (auto& r : refs) {
    GameObject* g = r.get();
    if (!g || g->destroyed_) continue;
    if (now && g->activeInHierarchy_) {
      g->WakeAndEnable();
    } else if (!now && !g->activeInHierarchy_) {
      // The size is read again on each pass because OnDisable may change the component list.
      for (size_t i = 0; i < g->components_.size(); ++i)
        if (g->components_[i]->enabled) g->components_[i]->OnDisable();
    }
  }
}

// The object takes ownership. If it is active, Awake and OnEnable run before this returns; if not,
// they wait until WakeAndEnable. Owner and list entry are set first so that the callbacks can
// already use them.
Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  ShapeChanged();
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled && activeInHierarchy() && Object::IsAlive(raw->GetInstanceID(), raw)) raw->OnEnable();
  }
  return raw;
}

void GameObject::RemoveComponent(Component* c) {
  ShapeChanged();
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  // A component that is not on this object is ignored: no callbacks, nothing freed.
  if (it == components_.end()) return;
  if (c->isActiveAndEnabled()) c->OnDisable();
  c->OnDestroy();
  // The callbacks may have changed the list.
  it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != components_.end()) components_.erase(it);
}

// Tries the direct children first, then searches each child's subtree in turn. This is not
// strictly nearest first: a match three levels down in the first child is found before one two
// levels down in the second.
GameObject* GameObject::FindDeep(std::string_view name) const {
  if (Transform* t = transform_.Find(name)) {
    // An empty name makes Find answer this transform itself, which does not count as a match.
    if (t != &transform_) return t->owner_;
  }
  for (Transform* c : transform_.children_) {
    if (c->children_.empty()) continue;
    if (GameObject* g = c->owner_->FindDeep(name)) return g;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// CloneMap

void CloneMap::Seal() {
  // Sorted by the original's address, because MapIn switches to a binary search on the same key
  // once sorted_ is set.
  std::sort(objs_.begin(), objs_.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::sort(comps_.begin(), comps_.end(), [](auto& a, auto& b) { return a.first < b.first; });
  sorted_ = true;
}

template <typename P, typename V>
static auto MapIn(const V& vec, bool sorted, P key) -> P {
  if (!key) return nullptr;
  if (sorted) {
    auto it = std::lower_bound(vec.begin(), vec.end(), key, [](auto& e, P k) { return e.first < k; });
    return it != vec.end() && it->first == key ? it->second : key;
  }
  for (auto& e : vec)
    if (e.first == key) return e.second;
  return key;  // outside the copied tree: keep referring to the original
}

GameObject* CloneMap::Map(GameObject* original) const { return MapIn(objs_, sorted_, original); }
Component* CloneMap::Map(Component* original) const { return MapIn(comps_, sorted_, original); }

// ---------------------------------------------------------------------------------------------
// Scene

Scene& Scene::Main() {
  static Scene scene;
  return scene;
}

Scene::Scene() = default;

Scene::~Scene() {
  ShapeChanged();
  // No callbacks at teardown: whatever they would reach may already be gone.
  roots_.clear();
  pendingDestroy_.clear();
  objects_.clear();
}

GameObject* Scene::Create(std::string name, Transform* parent) {
  ShapeChanged();
  auto obj = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = obj.get();
  // The object remembers its slot in objects_ so that DestroyImmediate can free it without
  // searching.
  raw->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  if (parent && parent->owner_->scene_ == this) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    // The flag is copied without callbacks, as a new object has no components to tell.
    raw->activeInHierarchy_ = parent->owner_->activeInHierarchy_;
    if (NearLayout(raw, parent, false)) LayoutRebuilder::NoteChanged(&raw->transform_, false);
  } else {
    if (parent) Log::Error("Scene.Create: the parent of " + raw->name() + " is in another scene");
    roots_.push_back(raw);
  }
  return raw;
}

// Copies the subtree depth first and records each original with its copy. No callback runs here,
// and references inside the copied components are left for Instantiate to remap.
GameObject* Scene::CloneTree(const GameObject* src, Transform* parent, CloneMap& map) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(this, src->name_));
  GameObject* g = obj.get();
  g->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  g->activeSelf_ = src->activeSelf_;
  g->activeInHierarchy_ = false;  // settled once the whole copy is placed
  g->layer = src->layer;
  g->tag = src->tag;
  Transform& t = g->transform_;
  const Transform& st = src->transform_;
  t.localPosition_ = st.localPosition_;
  t.localEuler_ = st.localEuler_;
  t.localScale_ = st.localScale_;
  t.isRect_ = st.isRect_;
  t.rect_ = st.rect_;
  t.parent_ = parent;
  if (parent) parent->children_.push_back(&t);
  map.Add(const_cast<GameObject*>(src), g);
  for (auto& c : src->components_) {
    std::unique_ptr<Component> copy = c->Clone();
    // A component whose Clone answers null is left out of the copy. It gets no map entry either,
    // so mapping a reference to it yields the original.
    if (!copy) continue;
    copy->owner_ = g;
    copy->enabled = c->enabled;
    copy->awoken_ = false;
    map.Add(c.get(), copy.get());
    g->components_.push_back(std::move(copy));
  }
  for (Transform* ch : st.children_) CloneTree(ch->owner_, &t, map);
  return g;
}

GameObject* Scene::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) return nullptr;
  if (parent && parent->owner_->scene_ != this) {
    Log::Error("Scene.Instantiate: the parent of a clone of " + original->name() + " is in another scene");
    parent = nullptr;
  }
  CloneMap map;
  // Built without a parent even when one was given: the parent may lie inside the original, and a
  // copy linked there already would join the very child lists being walked.
  GameObject* root = CloneTree(original, nullptr, map);
  root->name_ += "(Clone)";
  map.Seal();
  // Remapping waits until the whole tree is copied, because a component may refer to an object
  // that is copied after it.
  for (auto& [src, copy] : map.comps_) copy->RemapReferences(map);

  Transform& t = root->transform_;
  const Transform& st = original->transform_;
  if (!parent || worldPositionStays) {
    // The copy keeps where the original is in the world.
    Vector3 wPos = st.position(), wRot = st.eulerAngles(), wScale = st.lossyScale();
    if (parent) {
      t.parent_ = parent;
      parent->children_.push_back(&t);
      Vector3 ps = parent->lossyScale();
      auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
      t.localScale_ = {div(wScale.x, ps.x), div(wScale.y, ps.y), div(wScale.z, ps.z)};
      t.localEuler_ = wRot - parent->eulerAngles();
    } else {
      roots_.push_back(root);
      t.localScale_ = wScale;
      t.localEuler_ = wRot;
    }
    t.MarkDirty();
    t.SetPosition(wPos);
  } else {
    // The copied local values are kept unchanged and now count relative to the new parent.
    t.parent_ = parent;
    parent->children_.push_back(&t);
  }
  t.MarkDirty();
  // Settle the flags of the whole copy, then wake and enable what is active, parents first.
  bool parentActive = !parent || parent->owner_->activeInHierarchy_;
  std::vector<GameObject*> changed;
  // The copies all start with the flag off, so the list holds exactly those that become active.
  root->RefreshActiveTree(parentActive, changed);
  std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
  for (auto& r : refs)
    if (GameObject* g = r.get(); g && !g->destroyed_ && g->activeInHierarchy_) g->WakeAndEnable();
  if (Object::IsAlive(root->GetInstanceID(), root) && NearLayout(root, root->transform_.parent_, false))
    LayoutRebuilder::NoteChanged(&root->transform_, false);
  return root;
}

// The object stays active and can still be found until FlushDestroyed. A second call while it
// waits does nothing, so it is queued once.
void Scene::Destroy(GameObject* obj) {
  if (!obj || obj->scene_ != this || obj->destroyed_ || obj->pendingDestroy_) return;
  if (!Object::IsAlive(obj->GetInstanceID(), obj)) return;
  obj->pendingDestroy_ = true;
  pendingDestroy_.push_back(Ref<GameObject>(obj));
  // Layouts leave it out from now on (it is gone before the frame is drawn).
  if (NearLayout(obj, obj->transform_.parent_, false)) LayoutRebuilder::NoteChanged(&obj->transform_, false);
}

void Scene::CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (Transform* c : g->transform_.children_) CollectSubtree(c->owner_, out);
}

void Scene::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->scene_ != this || obj->destroyed_) return;
  ShapeChanged();
  if (!Object::IsAlive(obj->GetInstanceID(), obj)) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(obj, subtree);
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  // Disable first (what was live sees OnDisable), then OnDestroy; the flags are set before any
  // callback so a callback cannot reach a half-destroyed object through the scene.
  std::vector<bool> wasActive(subtree.size());
  for (size_t i = 0; i < subtree.size(); ++i) {
    // Must be read before destroyed_ is set, since activeInHierarchy() answers false from then on
    // and OnDisable would be sent to nobody.
    wasActive[i] = subtree[i]->activeInHierarchy();
    subtree[i]->destroyed_ = true;
  }
  for (size_t i = 0; i < refs.size(); ++i) {
    GameObject* g = refs[i].get();
    if (!g || !wasActive[i]) continue;
    for (size_t k = 0; k < g->components_.size(); ++k)
      if (g->components_[k]->enabled) g->components_[k]->OnDisable();
  }
  for (auto& r : refs) {
    GameObject* g = r.get();
    if (!g) continue;
    // OnDestroy goes to disabled components and inactive objects too, unlike OnDisable above.
    for (size_t k = 0; k < g->components_.size(); ++k) g->components_[k]->OnDestroy();
  }
  if (!Object::IsAlive(obj->GetInstanceID(), obj)) return;
  // Detach the top, then free the subtree as it is now (callbacks may have added children).
  Transform& t = obj->transform_;
  if (t.parent_ && NearLayout(obj, t.parent_, false)) LayoutRebuilder::NoteChanged(&t, false);
  if (t.parent_) {
    auto& sib = t.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
    t.parent_->MarkDirty();
    t.parent_ = nullptr;
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
  }
  subtree.clear();
  CollectSubtree(obj, subtree);
  for (GameObject* g : subtree) {
    g->destroyed_ = true;
    size_t idx = g->sceneIndex_;
    if (idx >= objects_.size() || objects_[idx].get() != g) continue;
    if (idx != objects_.size() - 1) {
      // Frees a slot without shifting the rest: to remove B from [A, B, C, D], D trades places
      // with it, takes index 1, and B is popped off the end. The order of objects_ therefore means
      // nothing.
      std::swap(objects_[idx], objects_.back());
      objects_[idx]->sceneIndex_ = idx;
    }
    objects_.pop_back();
  }
}

// Walks by index and reads the size each time, because callbacks can append to the queue and a
// reallocation would break iterators.
void Scene::FlushDestroyed() {
  // Destroys queued by callbacks of this flush go in the same flush.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    // A queued object may already be gone with a queued ancestor: the Ref reads null then.
    if (GameObject* g = pendingDestroy_[i].get()) DestroyImmediate(g);
  }
  pendingDestroy_.clear();
}

// The first part must name a root and the rest is looked up below it: "/Canvas/Panel" takes the
// root "Canvas", then its child "Panel". If that root lacks the rest, the next root of the same
// name is tried.
GameObject* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (GameObject* r : roots_) {
    if (r->name() != first) continue;
    if (rest.empty()) return r;
    if (Transform* t = r->transform_.Find(rest)) return t->owner_;
  }
  return nullptr;
}

// Unlike the destructor, this goes through DestroyImmediate, so components get their callbacks.
// Roots that callbacks create meanwhile are destroyed by the same loop.
void Scene::Clear() {
  ShapeChanged();
  while (!roots_.empty()) DestroyImmediate(roots_.back());
  pendingDestroy_.clear();
  objects_.clear();
  roots_.clear();
}

// Checks all the roots before looking below any of them, so a root wins over a deeper object of
// the same name.
GameObject* Scene::FindByName(std::string_view name) const {
  for (GameObject* root : roots_)
    if (root->name() == name) return root;
  for (GameObject* root : roots_)
    if (GameObject* g = root->FindDeep(name)) return g;
  return nullptr;
}

}  // namespace engine
