// Scene objects: what the engine's game objects, transforms and components are to the game code.
// A Scene owns every GameObject; code holds objects across frames by Ref<T>, which reads as null
// once the object is destroyed instead of dangling. Destroy is deferred to the end of the frame.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

// Bumps whenever objects or components come or go, are activated, deactivated, enabled or disabled
// (through SetEnabled), renamed, or change parent: lets results of a scene walk be reused while the
// shape of the scene holds.
uint64_t SceneShapeVersion();

// Base of everything with an identity: 32-bit instance ids are never reused while the process
// lives. Liveness is checked through the registry, so Ref<T> can tell a destroyed object.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  uint32_t GetInstanceID() const { return id_; }
  static bool IsAlive(uint32_t id, const Object* ptr);

 private:
  uint32_t id_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), id_(p ? p->GetInstanceID() : 0) {}
  T* get() const { return ptr_ && Object::IsAlive(id_, ptr_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  uint32_t id() const { return id_; }

 private:
  T* ptr_ = nullptr;
  uint32_t id_ = 0;
};

class Component : public Object {
 public:
  ~Component() override;
  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  // The type name used in templates ("Image", "Button", "UIWindowAnimation"...).
  virtual const char* TypeName() const = 0;
  // Deep copy for Instantiate; references to objects inside the copied tree are remapped by
  // RemapReferences afterwards.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void RemapReferences(const class CloneMap& map) {}
  bool enabled = true;
  // What the draw walk makes of this component, worked out from its type the first time the walk
  // meets it and kept (0: not known yet).
  uint8_t drawRole = 0;
  bool isActiveAndEnabled() const;
  // Switches `enabled` and runs OnEnable/OnDisable when the effective state changes.
  void SetEnabled(bool e);
  // Once, the first time the component's object is active in the hierarchy (templates kept
  // inactive never wake), before the first OnEnable; clones wake after references are remapped.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool awoken_ = false;
};

// UI placement of an object under a canvas: anchors, pivot and size in the parent's rectangle.
struct RectData {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};
  Vector2 anchoredPosition{0, 0};
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  GameObject* gameObject() const { return owner_; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // keepWorld: keep the world placement (recomputes local values); else keep the local values.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  // Slash path of direct names ("Board/HorLayOut_0"); nullptr when absent.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  // Local placement. Rotation is Euler degrees.
  Vector3 localPosition() const { return LocalPositionNow(); }
  void SetLocalPosition(Vector3 v);
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 v);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 v);

  // World placement (2D-friendly: rotation about z composes exactly; x/y rotation is carried but
  // only z affects the matrix used for drawing).
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 world);
  Vector3 lossyScale() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // UI rectangle; present on objects created as UI (templates with "rect").
  bool isRect() const { return isRect_; }
  void SetIsRect(bool v) { isRect_ = v; }
  RectData& rect() { return rect_; }
  const RectData& rect() const { return rect_; }
  void SetAnchoredPosition(Vector2 p);
  Vector2 anchoredPosition() const { return rect_.anchoredPosition; }
  void SetSizeDelta(Vector2 s);
  Vector2 sizeDelta() const { return rect_.sizeDelta; }
  // The object's rectangle in its own local space (x, y = bottom-left relative to the pivot).
  Rect GetLocalRect() const;

  // The rectangle's size (sizeDelta plus the anchors' share of the parent rectangle).
  Vector2 rectSize() const;
  // The rectangle's four corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetPivot(Vector2 v);
  void SetRect(const RectData& r);
  // Sets the size along one axis (0 = horizontal, 1 = vertical) whatever the anchors are.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Bumps on every change of this transform or an ancestor; lets views cache world values.
  uint64_t version() const;

  // 2D affine placement: x' = m00 x + m01 y + tx, y' = m10 x + m11 y + ty, z' = sz z + tz.
  struct Matrix {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0, sz = 1, tz = 0;
    Vector3 Apply(Vector3 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty, sz * p.z + tz}; }
    Matrix operator*(const Matrix& b) const;
    Matrix Inverse() const;
  };
  const Matrix& localToWorldMatrix() const;

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  Vector3 LocalPositionNow() const;
  Matrix LocalMatrix() const;
  void AnchorReference(Vector2& refPoint) const;
  mutable Matrix world_{};
  mutable uint64_t worldVersion_ = 0;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1, 1, 1};
  bool isRect_ = false;
  RectData rect_{};
  mutable uint64_t version_ = 1;
};

class GameObject : public Object {
 public:
  // Objects are made by Scene::Create / Instantiate only.
  ~GameObject() override;
  friend class Transform;

  const std::string& name() const { return name_; }
  // A new name changes the scene's shape (lookups by name kept for a shape see it).
  void SetName(std::string n);
  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Runs OnEnable/OnDisable on components whose effective state changes.
  void SetActive(bool active);

  int layer = 0;
  // Kept by the draw walk: the scene shape (SceneShapeVersion) under which it last found that
  // nothing at or below this object can draw or take the pointer (no graphic, renderer or canvas
  // at all, enabled or not), so it passes the subtree by while the shape holds.
  uint64_t drawNothingShape = 0;
  std::string tag;

  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> c);
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  void RemoveComponent(Component* c);

  // Depth-first by name below this object, direct children first; nullptr when absent.
  GameObject* FindDeep(std::string_view name) const;
  // Appends instead of returning a new list, so per-frame callers can reuse one vector.
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // Whether Destroy was called and the object goes at the end of the frame.
  bool IsPendingDestroy() const { return pendingDestroy_; }

 private:
  friend class Scene;
  GameObject(Scene* scene, std::string name);
  void PropagateActive(bool wasActive);
  void RefreshActiveTree(bool parentActive, std::vector<GameObject*>& changed);
  void WakeAndEnable();
  Scene* scene_;
  std::string name_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  size_t sceneIndex_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

// Original -> clone pointers of one Instantiate, for components that refer to other objects.
class CloneMap {
 public:
  GameObject* Map(GameObject* original) const;
  Component* Map(Component* original) const;
  template <typename T>
  T* MapAs(T* original) const {
    return static_cast<T*>(Map(original));
  }
  void Add(GameObject* o, GameObject* c) {
    objs_.push_back({o, c});
    sorted_ = false;
  }
  void Add(Component* o, Component* c) {
    comps_.push_back({o, c});
    sorted_ = false;
  }
  // Sorts for binary search; Instantiate seals the map before remapping.
  void Seal();

 private:
  friend class Scene;
  std::vector<std::pair<GameObject*, GameObject*>> objs_;
  std::vector<std::pair<Component*, Component*>> comps_;
  bool sorted_ = false;
};

class Scene {
 public:
  // The process-wide scene the game runs in.
  static Scene& Main();
  Scene();
  ~Scene();

  GameObject* Create(std::string name, Transform* parent = nullptr);
  // Deep copy of `original` and its subtree under `parent`; the clone is named name + "(Clone)".
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
  // Marks the object and its subtree; they go at the end of the frame (FlushDestroyed).
  void Destroy(GameObject* obj);
  void DestroyImmediate(GameObject* obj);
  void FlushDestroyed();
  // Root objects in creation order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  // "Root/Child/Sub" from a root object; nullptr when absent.
  GameObject* Find(std::string_view path) const;
  // The first object of that name anywhere in the scene, inactive ones included: root objects
  // first, then depth-first below each root; nullptr when absent.
  GameObject* FindByName(std::string_view name) const;
  size_t ObjectCount() const { return objects_.size(); }
  // Destroys everything at once (tests).
  void Clear();
  // Every live object (creation order is not kept once objects are destroyed).
  template <typename F>
  void ForEachObject(F&& f) const {
    for (auto& o : objects_) f(o.get());
  }

 private:
  void CollectSubtree(GameObject* g, std::vector<GameObject*>& out);
  GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map);
  friend class Transform;
  friend class GameObject;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Ref<GameObject>> pendingDestroy_;
};

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Transform* ch : transform_.children()) ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (!includeInactive && !g->activeInHierarchy()) continue;
    for (auto& c : g->components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    const auto& ch = g->transform_.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  return out;
}

}  // namespace engine
