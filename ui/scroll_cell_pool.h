// The free row cells of one recycling list view. Cells are plain clones of the list's cell
// template; a free cell waits inactive under `cellParent`. The pool never destroys cells and
// grows by one clone whenever a cell is asked for while none is free.
#pragma once
#include <vector>

#include "engine/object.h"
#include "engine/recycling_scroll_rect.h"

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

  // Hands `list` its cells through this pool: clones of `cell` are taken when rows come into view
  // and freed when they leave or the list is refilled; `cacheCount` are made up front.
  void Serve(engine::RecyclingScrollRect& list, engine::GameObject* cell, int cacheCount);

 private:
  engine::Scene& SceneFor(const engine::GameObject* cell) const;
};

}  // namespace lk
