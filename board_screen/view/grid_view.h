// What lies under the items: one floor cell of a board (GridView) and one slot of the main
// board's bag (BagGridView), each over a pooled clone of its template.
#pragma once
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "engine/text_mesh.h"

namespace lk {

class GridView {
 public:
  static constexpr const char* kTemplate = "MergeGrid";

  engine::Transform* transform = nullptr;
  engine::SpriteRenderer* floor = nullptr;

  GridView(int32_t x, int32_t y, engine::Transform* parent, engine::Vector3 localPosition, engine::Vector3 localScale,
           const std::string& templateName = kTemplate);
  void Destroy();
  void SetSprite(const std::string& spriteName);
  void SetActive(bool active);
  engine::Vector3 GetPos() const;
  engine::Transform* GetTrans() const { return transform; }
};

class BagGridView {
 public:
  static constexpr const char* kTemplate = "BagGrid";
  struct BagGridOrder {
    static constexpr int32_t Low = 0, Normal = 10, Medium = 50, High = 100, FTUE = 200;
  };

  engine::Transform* transform = nullptr;
  engine::SpriteRenderer* floor = nullptr;
  engine::SpriteRenderer* icon = nullptr;
  engine::SpriteRenderer* lockIcon = nullptr;
  engine::Transform* lockTrans = nullptr;
  engine::TextMeshWorld* price = nullptr;
  engine::SortingGroup* sortingGroup = nullptr;
  int32_t x = 0, y = 0;

  BagGridView(int32_t x, int32_t y, engine::Transform* parent);
  void Refresh();
  void PlayUnlockAnim();
  void PlayLockShake();
  void Destroy();
  engine::Vector3 GetPos() const;
  engine::Transform* GetTrans() const { return transform; }
  void SetSortingOrder(int32_t order, bool endFtue);
  int32_t GetSortingOrder() const;

  // The bag's lock value of a slot and the price still due on it.
  static int32_t GetBagLockLevel(int32_t x, int32_t y);
  static int32_t GetBagUnlockDelta(int32_t x, int32_t y);
};

}  // namespace lk
