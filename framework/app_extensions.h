// Small operations on scene objects that every window and view uses: finding parts by name or
// component type, switching objects only when needed, sprites by name from the loaded bundles,
// alpha, layers, layout rebuilds, destroying children, moving an object away and back, list and
// text helpers, and the short countdown text. SetActive and SetSprite are true no-ops when the
// value is already in place, so views may call them every frame.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/datetime.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene_renderers.h"
#include "engine/ui_button.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"

namespace lk {

class AppExtensions {
 public:
  struct ParentIndexGroup {
    engine::Ref<engine::GameObject> parent;  // none: the object was a root
    int32_t index = 0;
  };

  // A descendant by name: a direct child (or slash path) first, then the first subtree in child
  // order. A missing parent is logged to the engine's error log and gives none.
  static engine::Transform* FindTransform(engine::Transform* parent, std::string_view name);

  // The first component of type T in the subtree, depth first, parent before children.
  template <typename T>
  static T* FindComponent(engine::Transform* parent) {
    if (!parent) return nullptr;
    if (T* t = parent->gameObject()->GetComponent<T>()) return t;
    for (engine::Transform* ch : parent->children()) {
      if (T* t = ch->gameObject()->GetComponent<T>()) return t;
      if (ch->childCount() > 0)
        if (T* t = FindComponent<T>(ch)) return t;
    }
    return nullptr;
  }
  template <typename T>
  static T* FindComponent(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = FindTransform(parent, name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  template <typename T>
  static T* FindComponent(engine::Component* component, std::string_view name) {
    return component ? FindComponent<T>(component->transform(), name) : nullptr;
  }
  // Every component of type T in the subtree, parent and inactive objects included.
  template <typename T>
  static void FindComponents(engine::Transform* parent, std::vector<T*>& list) {
    if (parent) parent->gameObject()->GetComponentsInChildren<T>(list, true);
  }
  // The components of type T on every object of the subtree named exactly `name`.
  template <typename T>
  static void FindComponents(engine::Transform* parent, std::string_view name, std::vector<T*>& list) {
    if (!parent) return;
    engine::GameObject* g = parent->gameObject();
    if (g->name() == name)
      for (auto& c : g->components())
        if (auto* t = dynamic_cast<T*>(c.get())) list.push_back(t);
    for (engine::Transform* ch : parent->children()) FindComponents<T>(ch, name, list);
  }

  // Sets the object's own active flag only when it differs.
  static void SetActive(engine::Component* component, bool active);
  static void SetActive(engine::Transform* transform, bool active);
  static void SetActive(engine::GameObject* obj, bool active);

  static void SetLayer(engine::GameObject* target, int layer);
  static void ForceRebuildLayout(engine::Transform* trans);

  static void PositionX(engine::Transform* t, float v);
  static void PositionY(engine::Transform* t, float v);
  static void PositionZ(engine::Transform* t, float v);
  static void LocalPositionX(engine::Transform* t, float v);
  static void LocalPositionY(engine::Transform* t, float v);
  static void LocalPositionZ(engine::Transform* t, float v);
  static void LocalScaleX(engine::Transform* t, float v);
  static void LocalScaleY(engine::Transform* t, float v);
  static void LocalScaleZ(engine::Transform* t, float v);

  static void DestroyChildren(engine::Transform* transform);
  // Keeps the children named in `except`; the list names the kept children one to one.
  static void DestroyChildren(engine::Transform* transform, const std::vector<std::string>& except);

  static void SetMemoryParent(engine::Transform* trans, engine::Transform* parent);
  static void ResetMemoryParent(engine::Transform* trans);
  static bool HasMemoryParent(const engine::Transform* trans);

  // By name from the loaded bundles; "" clears the sprite.
  static void SetSprite(engine::SpriteRenderer* renderer, std::string_view name);
  static void SetSprite(engine::Image* image, std::string_view name);
  static void SetSprite(engine::SpriteRenderer* renderer, engine::SpritePtr sprite);
  static void SetSprite(engine::Image* image, engine::SpritePtr sprite);
  static void SetAlpha(engine::SpriteRenderer* renderer, float value);
  static void SetAlpha(engine::Graphic* graphic, float value);

  // Handlers are removed by the handle AddListener gave.
  static engine::Event<void()>::Handle AddListener(engine::Button* target, std::function<void()> action);
  static void RemoveListener(engine::Button* target, engine::Event<void()>::Handle action);
  static void ClearListener(engine::Button* target);

  // A shuffled copy (Fisher-Yates); the input is left as it is.
  template <typename T>
  static std::vector<T> Shuffle(const std::vector<T>& list, bool useEngineRandom) {
    std::vector<T> out(list);
    if (out.size() < 2) return out;
    auto run = [&out](auto& gen) {
      for (size_t i = out.size() - 1; i >= 1; --i) {
        size_t j = std::uniform_int_distribution<size_t>(0, i)(gen);
        std::swap(out[i], out[j]);
      }
    };
    if (useEngineRandom) {
      run(engine::Random::Generator());
    } else {
      std::mt19937 gen(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
      run(gen);
    }
    return out;
  }
  template <typename T>
  static void Swap(std::vector<T>& list, size_t i, size_t j) {
    std::swap(list.at(i), list.at(j));
  }
  // Wraps on overflow.
  static int32_t Sum(const std::vector<int32_t>& values);

  // Parsers throw std::runtime_error on malformed text; ToInt64 of a null text gives 0.
  static int32_t ToInt(std::string_view text);
  static int64_t ToInt64(const char* text);
  static int64_t ToInt64(std::string_view text);
  static float ToSingle(std::string_view text);
  static engine::DateTime ToDate(std::string_view text);
  static engine::DateTime ToMongoDate(engine::DateTime date);
  static std::string ToChallengeDay(engine::DateTime date);
  static std::string ToFirstUper(std::string_view text);
  // Only spaces count as white space; tabs and line breaks are content.
  static bool IsNullOrWhiteSpace(std::string_view text);
  // Weeks start on Monday; week 1 holds 1 January.
  static int WeekOfYear(engine::DateTime date);
  static bool Has(const nlohmann::json& obj, const std::string& key);
  // "1d 2h", "3h 7m", "59:05"; a negative span gives "00:00:00".
  static std::string GetCountdownStr(engine::TimeSpan timeSpan);

  // Forgets every remembered parent (tests).
  static void Reset() { m_parentIndex.clear(); }

 private:
  static inline std::unordered_map<uint32_t, ParentIndexGroup> m_parentIndex;  // by the object's id
};

}  // namespace lk
