// The free row cells of one recycling list view. Cells are plain clones of the list's cell
// template; a free cell waits inactive under `cellParent`. The pool never destroys cells and
// grows by one clone whenever a cell is asked for while none is free.
#pragma once
#include <vector>

#include "engine/object.h"

namespace lk {

class ScrollCellPool {
 public:
  std::vector<engine::Ref<engine::GameObject>> pool;  // a stack: the most recently freed on top
  engine::Ref<engine::GameObject> cellParent;

  ScrollCellPool() = default;
  // Without a parent, the template's own parent keeps the free cells.
  void PreLoadSceneObject(engine::GameObject* cell, int cacheCount, engine::Transform* parent = nullptr);
  void FreeToPool(engine::GameObject* cell);
  engine::GameObject* CreateObject(engine::GameObject* cell);
  size_t FreeCount() const { return pool.size(); }

 private:
  engine::Scene& SceneFor(const engine::GameObject* cell) const;
};

}  // namespace lk
