/*
 * Implements the scene-object, sprite, text and date helpers that windows and views call. Name
 * searches go through a small cache of per-root name indexes, which the scene's shape version
 * keeps in step with the hierarchy. SetMemoryParent and ResetMemoryParent work as a pair over a
 * static map keyed by instance id: the first records where an object sat, the second puts it back
 * and forgets the record. The cache and the map are both plain static state without locking, so
 * calls that touch them must stay on one thread. The parsers share one strict number reader that
 * throws on malformed text.
 */
#include "framework/app_extensions.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>

#include "engine/layout.h"
#include "engine/log.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"

namespace lk {

using engine::GameObject;
using engine::Transform;

namespace {

// Direct children are tried at each level before any subtree is entered. With children A (holding
// an X) and X, a search for "X" gives the direct child, not the one under A.
Transform* FindIn(Transform* parent, std::string_view name) {
  if (Transform* t = parent->Find(name)) return t;
  for (Transform* ch : parent->children())
    if (ch->childCount() > 0)
      if (Transform* t = FindIn(ch, name)) return t;
  return nullptr;
}

// Binding a window looks up hundreds of names under one root: after a few lookups under the same
// root in the same scene shape, the names below it are indexed once in the order FindIn meets
// them (each object's children, then each child's subtree), so each further lookup is one hash
// probe instead of a walk of the window. Any change of the shape (objects made, destroyed, moved or
// renamed) drops the index.
struct NameIndex {
  // Only compared, never dereferenced, because the object may be gone by the time the slot is
  // examined again. The id is checked beside it, as a new object can reuse an old address.
  const Transform* root = nullptr;
  uint32_t rootId = 0;
  uint64_t shape = 0;
  int lookups = 0;
  bool built = false;
  std::unordered_map<std::string_view, Transform*> names;  // views into the objects' names
};
constexpr int kLookupsBeforeIndex = 4;
// Slots are refilled in rotation, so a fifth root takes over the slot filled longest ago, and the
// root that lost it starts counting lookups from zero again.
constexpr size_t kIndexedRoots = 4;

// Two passes are needed to match FindIn: the first enters every direct child, the second descends.
// try_emplace keeps the first object met under a name, so merging the loops would let a grandchild
// win over a later direct child.
void IndexBelow(Transform* parent, NameIndex& index) {
  for (Transform* ch : parent->children()) index.names.try_emplace(ch->gameObject()->name(), ch);
  for (Transform* ch : parent->children())
    if (ch->childCount() > 0) IndexBelow(ch, index);
}

Transform* FindIndexed(Transform* parent, std::string_view name) {
  static std::array<NameIndex, kIndexedRoots> indexes;
  static size_t next = 0;
  // A slash path is resolved step by step by Find, while the index holds single object names, so
  // paths and empty names always take the walk.
  if (name.empty() || name.find('/') != std::string_view::npos) return FindIn(parent, name);
  const uint64_t shape = engine::SceneShapeVersion();
  const uint32_t id = parent->gameObject()->GetInstanceID();
  NameIndex* index = nullptr;
  for (auto& i : indexes)
    if (i.root == parent && i.rootId == id) index = &i;
  if (!index) {
    index = &indexes[next];
    next = (next + 1) % indexes.size();
    *index = NameIndex{parent, id, shape, 0, false, {}};
  } else if (index->shape != shape) {
    index->shape = shape;
    index->lookups = 0;
    index->built = false;
    index->names.clear();
  }
  // Lookups one to four in an unchanged scene walk the tree; the fifth builds the index and is
  // answered from it. A window that is searched only once or twice never pays for indexing.
  if (!index->built && ++index->lookups > kLookupsBeforeIndex) {
    IndexBelow(parent, *index);
    index->built = true;
  }
  if (!index->built) return FindIn(parent, name);
  auto it = index->names.find(name);
  // The index covers the whole subtree, so a miss here is final and needs no walk.
  return it == index->names.end() ? nullptr : it->second;
}

// Tests the object itself as well as its descendants, and skips inactive branches, so a layout
// component under an inactive object does not count.
bool HasLayoutBelow(const GameObject* g) {
  if (!g->activeInHierarchy()) return false;
  if (g->GetComponent<engine::LayoutElement>() || g->GetComponent<engine::LayoutGroup>()) return true;
  for (const Transform* ch : g->transform()->children())
    if (HasLayoutBelow(ch->gameObject())) return true;
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// from_chars accepts neither leading white space nor a plus sign, so both are removed first. The
// end check demands that the whole text is used: " +12 " gives 12, while "12a" throws, as does
// "12.5" read as an integer. A value out of range for T throws the same error.
template <typename T>
T ParseNumber(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw std::runtime_error("Input string was not in a correct format.");
  return value;
}

}  // namespace

Transform* AppExtensions::FindTransform(Transform* parent, std::string_view name) {
  if (!parent) {
    engine::Log::Error("AppExtensions.FindTransform: the parent to search for " + std::string(name) + " is null");
    return nullptr;
  }
  return FindIndexed(parent, name);
}

void AppExtensions::SetActive(engine::Component* component, bool active) {
  if (component && component->gameObject()) SetActive(component->gameObject(), active);
}

void AppExtensions::SetActive(Transform* transform, bool active) {
  if (transform) SetActive(transform->gameObject(), active);
}

void AppExtensions::SetActive(GameObject* obj, bool active) {
  if (obj && obj->activeSelf() != active) obj->SetActive(active);
}

void AppExtensions::SetLayer(GameObject* target, int layer) {
  // This test also stops the recursion: below a child that is already on the layer, nothing is
  // visited or changed.
  if (!target || target->layer == layer) return;
  target->layer = layer;
  for (Transform* ch : target->transform()->children()) {
    if (ch->childCount() > 0) SetLayer(ch->gameObject(), layer);
    ch->gameObject()->layer = layer;
  }
}

// Rebuilds the active children and what lies below them, each parent before its own children; the
// object passed in is not rebuilt itself.
void AppExtensions::ForceRebuildLayout(Transform* trans) {
  if (!trans) return;
  for (Transform* ch : trans->children()) {
    if (!ch->gameObject()->activeSelf()) continue;
    if (ch->isRect() && HasLayoutBelow(ch->gameObject())) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(ch);
    ForceRebuildLayout(ch);
  }
}

// This and the eight setters below read the whole vector, change one axis and write it back
// through the transform's setter. They do not check for null, so t must be a live transform.
void AppExtensions::PositionX(Transform* t, float v) {
  auto p = t->position();
  p.x = v;
  t->SetPosition(p);
}
void AppExtensions::PositionY(Transform* t, float v) {
  auto p = t->position();
  p.y = v;
  t->SetPosition(p);
}
void AppExtensions::PositionZ(Transform* t, float v) {
  auto p = t->position();
  p.z = v;
  t->SetPosition(p);
}
void AppExtensions::LocalPositionX(Transform* t, float v) {
  auto p = t->localPosition();
  p.x = v;
  t->SetLocalPosition(p);
}
void AppExtensions::LocalPositionY(Transform* t, float v) {
  auto p = t->localPosition();
  p.y = v;
  t->SetLocalPosition(p);
}
void AppExtensions::LocalPositionZ(Transform* t, float v) {
  auto p = t->localPosition();
  p.z = v;
  t->SetLocalPosition(p);
}
void AppExtensions::LocalScaleX(Transform* t, float v) {
  auto p = t->localScale();
  p.x = v;
  t->SetLocalScale(p);
}
void AppExtensions::LocalScaleY(Transform* t, float v) {
  auto p = t->localScale();
  p.y = v;
  t->SetLocalScale(p);
}
void AppExtensions::LocalScaleZ(Transform* t, float v) {
  auto p = t->localScale();
  p.z = v;
  t->SetLocalScale(p);
}

void AppExtensions::DestroyChildren(Transform* transform) {
  if (!transform) {
    GameDebug::Log("AppExtensions", "要销毁子物体的对象为null");
    return;
  }
  while (transform->childCount() > 0) {
    Transform* first = transform->GetChild(0);
    // Detaching lowers childCount at once, so the loop ends no matter when the destroy itself
    // takes effect.
    first->SetParent(nullptr, true);
    engine::Scene::Main().Destroy(first->gameObject());
  }
}

void AppExtensions::DestroyChildren(Transform* transform, const std::vector<std::string>& except) {
  if (!transform) {
    GameDebug::Log("AppExtensions", "要销毁子物体的对象为null");
    return;
  }
  int index = 0;
  // Stops as soon as as many children remain as the list has names. With children A, B, C and only
  // B excepted, A goes, B is stepped over, C goes, and the count of 1 ends the loop. A listed name
  // with no matching child would end it too early, hence the one-to-one rule.
  while (static_cast<size_t>(transform->childCount()) != except.size() && index < transform->childCount()) {
    Transform* child = transform->GetChild(index);
    if (std::find(except.begin(), except.end(), child->gameObject()->name()) != except.end()) {
      ++index;
      continue;
    }
    child->SetParent(nullptr, true);
    engine::Scene::Main().Destroy(child->gameObject());
  }
}

void AppExtensions::SetMemoryParent(Transform* trans, Transform* parent) {
  if (!trans) return;
  const uint32_t id = trans->gameObject()->GetInstanceID();
  // Only the first move is recorded. Moving the object again before a reset keeps the original
  // place, so ResetMemoryParent returns it there and not to a stop in between.
  if (!m_parentIndex.count(id)) {
    ParentIndexGroup g;
    g.parent = trans->parent() ? trans->parent()->gameObject() : nullptr;
    g.index = trans->GetSiblingIndex();
    m_parentIndex.emplace(id, g);
  }
  trans->SetParent(parent, true);
}

void AppExtensions::ResetMemoryParent(Transform* trans) {
  auto it = trans ? m_parentIndex.find(trans->gameObject()->GetInstanceID()) : m_parentIndex.end();
  if (it == m_parentIndex.end()) {
    GameDebug::LogError("Extensions", "没有通过SetMemoryParent修改父级的Transform不可以调用这个方法!");
    return;
  }
  // Parent and index are copied out before the erase, which invalidates the iterator.
  GameObject* parent = it->second.parent.get();
  const int index = it->second.index;
  m_parentIndex.erase(it);
  trans->SetParent(parent ? parent->transform() : nullptr, true);
  // The sibling index counts among the children of the current parent, so it can be set only after
  // the parent is restored.
  trans->SetSiblingIndex(index);
}

bool AppExtensions::HasMemoryParent(const Transform* trans) {
  return trans && m_parentIndex.count(trans->gameObject()->GetInstanceID()) > 0;
}

namespace {
// A sprite that has the right name but no texture does not count as shown, so the callers look it
// up in the bundles again.
bool Shows(const engine::SpritePtr& current, std::string_view name) {
  return current && current->name == name && current->texture;
}
}  // namespace

void AppExtensions::SetSprite(engine::SpriteRenderer* renderer, std::string_view name) {
  if (!renderer || Shows(renderer->sprite, name)) return;
  if (name.empty()) {
    if (renderer->sprite) renderer->sprite = nullptr;
    return;
  }
  renderer->sprite = BundleAssets::GetSprite(std::string(name));
}

void AppExtensions::SetSprite(engine::Image* image, std::string_view name) {
  if (!image || Shows(image->sprite, name)) return;
  if (name.empty()) {
    if (image->sprite) image->sprite = nullptr;
    return;
  }
  image->sprite = BundleAssets::GetSprite(std::string(name));
}

void AppExtensions::SetSprite(engine::SpriteRenderer* renderer, engine::SpritePtr sprite) {
  if (renderer && renderer->sprite != sprite) renderer->sprite = std::move(sprite);
}

void AppExtensions::SetSprite(engine::Image* image, engine::SpritePtr sprite) {
  if (image && image->sprite != sprite) image->sprite = std::move(sprite);
}

void AppExtensions::SetAlpha(engine::SpriteRenderer* renderer, float value) {
  if (renderer) renderer->color.a = value;
}

void AppExtensions::SetAlpha(engine::Graphic* graphic, float value) {
  if (graphic) graphic->color.a = value;
}

// Returns 0 when there is no button or no action, in which case nothing was registered.
engine::Event<void()>::Handle AppExtensions::AddListener(engine::Button* target, std::function<void()> action) {
  if (!target || !action) return 0;
  return target->onClick.Add(std::move(action));
}

void AppExtensions::RemoveListener(engine::Button* target, engine::Event<void()>::Handle action) {
  if (target) target->onClick.Remove(action);
}

void AppExtensions::ClearListener(engine::Button* target) {
  if (target) target->onClick.Clear();
}

int32_t AppExtensions::Sum(const std::vector<int32_t>& values) {
  // Adding as unsigned makes overflow wrap, where signed overflow would be undefined: 2147483647
  // plus 1 gives -2147483648.
  uint32_t s = 0;
  for (int32_t v : values) s += static_cast<uint32_t>(v);
  return static_cast<int32_t>(s);
}

int32_t AppExtensions::ToInt(std::string_view text) { return ParseNumber<int32_t>(text); }

// Only a null pointer gives 0; an empty string goes on to the parser and throws.
int64_t AppExtensions::ToInt64(const char* text) { return text ? ToInt64(std::string_view(text)) : 0; }

int64_t AppExtensions::ToInt64(std::string_view text) { return ParseNumber<int64_t>(text); }

float AppExtensions::ToSingle(std::string_view text) { return ParseNumber<float>(text); }

engine::DateTime AppExtensions::ToDate(std::string_view text) {
  engine::DateTime d;
  if (!engine::DateTime::TryParse(Trim(text), d, engine::DateTimeKind::Unspecified))
    throw std::runtime_error("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
  return d;
}

// Keeps the clock reading, drops the fraction of a second and labels the result UTC without
// converting: 08:30:15.250 local becomes 08:30:15.000 UTC.
engine::DateTime AppExtensions::ToMongoDate(engine::DateTime date) {
  return engine::DateTime(date.Year(), date.Month(), date.Day(), date.Hour(), date.Minute(), date.Second(), 0,
                          engine::DateTimeKind::Utc);
}

std::string AppExtensions::ToChallengeDay(engine::DateTime date) { return date.ToString("yyyy_MM_dd"); }

std::string AppExtensions::ToFirstUper(std::string_view text) {
  std::string out(text);
  // Changes the first byte only. The cast to unsigned char is required because toupper is
  // undefined for negative values other than EOF.
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// An empty text counts as white space too.
bool AppExtensions::IsNullOrWhiteSpace(std::string_view text) {
  for (char c : text)
    if (c != ' ') return false;
  return true;
}

int AppExtensions::WeekOfYear(engine::DateTime date) {
  engine::DateTime jan1(date.Year(), 1, 1, 0, 0, 0, 0, date.Kind());
  const int offset = (static_cast<int>(jan1.GetDayOfWeek()) + 6) % 7;  // days since Monday
  // The offset pads the year back to the Monday on or before 1 January. If that day is a Wednesday
  // the offset is 2, so 5 January gives (4 + 2) / 7 + 1 = 1 and Monday 6 January gives (5 + 2) / 7
  // + 1 = 2.
  return (date.DayOfYear() - 1 + offset) / 7 + 1;
}

// A key whose value is JSON null still counts as present.
bool AppExtensions::Has(const nlohmann::json& obj, const std::string& key) {
  return obj.is_object() && obj.contains(key);
}

std::string AppExtensions::GetCountdownStr(engine::TimeSpan ts) {
  if (ts.ticks < 0) return "00:00:00";
  char buf[48];
  // Only the two largest units are shown and the rest is cut off, not rounded: 3599 seconds give
  // "59:59", 3600 give "1h 0m", and 25 hours 50 minutes give "1d 1h". A zero span gives "00:00".
  if (ts.TotalDays() >= 1)
    std::snprintf(buf, sizeof buf, "%dd %dh", ts.Days(), ts.Hours());
  else if (ts.TotalHours() < 1)
    std::snprintf(buf, sizeof buf, "%02d:%02d", ts.Minutes(), ts.Seconds());
  else
    std::snprintf(buf, sizeof buf, "%dh %dm", ts.Hours(), ts.Minutes());
  return buf;
}

}  // namespace lk
