/*
 * Recycles list rows through a stack of inactive clones. Serve fills the stack and points the
 * list's two callbacks at CreateObject and FreeToPool, which pop and push it. Those callbacks
 * capture the pool's address, so the pool must stay in place for as long as the list may call
 * them.
 */
#include "ui/scroll_cell_pool.h"

#include "engine/log.h"
#include "engine/prefab.h"

namespace lk {

engine::Scene& ScrollCellPool::SceneFor(const engine::GameObject* cell) const {
  // Cells live where the list lives; a template kept in the asset scene clones into the game.
  if (engine::GameObject* p = cellParent.get()) return *p->scene();
  if (cell && cell->scene() != &engine::Prefab::AssetScene()) return *cell->scene();
  return engine::Scene::Main();
}

void ScrollCellPool::PreLoadSceneObject(engine::GameObject* cell, int cacheCount, engine::Transform* parent) {
  if (!cell) {
    engine::Log::Error("ScrollCellPool: no cell template to preload");
    return;
  }
  if (!parent) parent = cell->transform()->parent();
  cellParent = engine::Ref<engine::GameObject>(parent ? parent->gameObject() : nullptr);
  engine::Scene& scene = SceneFor(cell);
  // New clones enter through FreeToPool, so they wait inactive under the same parent as returned
  // cells. A count of 0 makes none, but cellParent is set all the same.
  for (int i = 0; i < cacheCount; ++i) FreeToPool(scene.Instantiate(cell, parent));
}

void ScrollCellPool::FreeToPool(engine::GameObject* cell) {
  if (!cell) return;
  engine::GameObject* parent = cellParent.get();
  cell->transform()->SetParent(parent ? parent->transform() : nullptr, false);
  cell->SetActive(false);
  // Free a cell once per take: duplicates are not checked, and a second entry would give two rows
  // the same object.
  pool.emplace_back(cell);
}

void ScrollCellPool::Serve(engine::RecyclingScrollRect& list, engine::GameObject* cell, int cacheCount) {
  engine::GameObject* content = list.content.get();
  PreLoadSceneObject(cell, cacheCount, content ? content->transform() : nullptr);
  // Held as a Ref, since the template may be gone by a later take; free cells are still served
  // then, and after that CreateObject logs and returns null.
  engine::Ref<engine::GameObject> tmpl(cell);
  list.takeCell = [this, tmpl] { return CreateObject(tmpl.get()); };
  list.returnCell = [this](engine::GameObject* g) { FreeToPool(g); };
}

engine::GameObject* ScrollCellPool::CreateObject(engine::GameObject* cell) {
  engine::GameObject* obj = nullptr;
  // A cell destroyed by its list while free is skipped, not handed out.
  while (!obj && !pool.empty()) {
    obj = pool.back().get();
    pool.pop_back();
  }
  if (!obj) {
    if (!cell) {
      engine::Log::Error("ScrollCellPool: no cell template to clone");
      return nullptr;
    }
    engine::GameObject* parent = cellParent.get();
    obj = SceneFor(cell).Instantiate(cell, parent ? parent->transform() : nullptr);
  }
  obj->SetActive(true);
  return obj;
}

}  // namespace lk
