/*
 * Treats the pool as a stack of inactive clones: preloading fills it from a template, taking a
 * cell pops the newest entry and activates it, and freeing pushes the cell back. The tests judge
 * this through the scene, by which object comes out, which parent it sits under and how many
 * objects exist.
 */
#include <gtest/gtest.h>

#include "tests/ui/widget_test_util.h"
#include "ui/scroll_cell_pool.h"

namespace lk {
namespace {

using ScrollCellPoolTest = test::WidgetTest;

TEST_F(ScrollCellPoolTest, TakesTheLastFreedCellFirstAndGrowsWhenEmpty) {
  engine::GameObject* list = Obj("List");
  engine::GameObject* holder = Obj("Holder");
  engine::GameObject* cell = Obj("Cell", list);
  ScrollCellPool pool;
  // Counted once the list, holder and template exist, so `before + 4` below means the three
  // preloaded clones plus the one made when the pool ran dry.
  const size_t before = engine::Scene::Main().ObjectCount();
  pool.PreLoadSceneObject(cell, 3, holder->transform());
  ASSERT_EQ(pool.FreeCount(), 3u);
  std::vector<engine::GameObject*> made;
  for (auto& r : pool.pool) {
    made.push_back(r.get());
    EXPECT_FALSE(r->activeSelf());
    EXPECT_EQ(r->transform()->parent(), holder->transform());
  }
  engine::GameObject* a = pool.CreateObject(cell);
  EXPECT_EQ(a, made[2]);  // the third clone made
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), holder->transform());  // still waiting under the holder
  EXPECT_EQ(pool.CreateObject(cell), made[1]);
  EXPECT_EQ(pool.CreateObject(cell), made[0]);
  engine::GameObject* fourth = pool.CreateObject(cell);
  EXPECT_EQ(std::find(made.begin(), made.end(), fourth), made.end());
  EXPECT_EQ(engine::Scene::Main().ObjectCount(), before + 4);
  pool.FreeToPool(a);
  EXPECT_EQ(pool.CreateObject(cell), a);
}

TEST_F(ScrollCellPoolTest, WithoutParentFreeCellsStayUnderTheTemplatesParent) {
  engine::GameObject* content = Obj("Content");
  engine::GameObject* cell = Obj("Cell", content);
  ScrollCellPool pool;
  pool.PreLoadSceneObject(cell, 2);
  for (auto& r : pool.pool) EXPECT_EQ(r->transform()->parent(), content->transform());
  // A freed cell goes back under the holder with its local placement, not its world one.
  engine::GameObject* other = Obj("Elsewhere");
  // The 500 offset separates local from world placement; with both parents at the same spot,
  // keeping either one would give the same numbers.
  other->transform()->SetLocalPosition({500, 0, 0});
  engine::GameObject* c = pool.CreateObject(cell);
  c->transform()->SetParent(other->transform(), false);
  c->transform()->SetLocalPosition({5, 6, 0});
  pool.FreeToPool(c);
  EXPECT_EQ(c->transform()->parent(), content->transform());
  EXPECT_EQ(c->transform()->localPosition(), engine::Vector3(5, 6, 0));
}

TEST_F(ScrollCellPoolTest, DestroyedFreeCellsAreSkipped) {
  engine::GameObject* cell = Obj("Cell");
  ScrollCellPool pool;
  pool.PreLoadSceneObject(cell, 2);
  // The back entry is the one the next take would pop, so destroying it forces the skip. The other
  // clone then comes out, which leaves no free cell.
  engine::GameObject* top = pool.pool.back().get();
  engine::Scene::Main().DestroyImmediate(top);
  engine::GameObject* got = pool.CreateObject(cell);
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, cell);
  EXPECT_EQ(pool.FreeCount(), 0u);
}

}  // namespace
}  // namespace lk
