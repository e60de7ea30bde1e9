/*
 * Checks how scrolling widgets share drags, compute positions and reuse cells. One group sends
 * pointer events through the page dragger and reads a common call log to see whether the list or
 * the pages received them. Another builds real layout rectangles and compares the computed scroll
 * positions and sizes with hand-worked numbers. The last drives a recycling list whose cells come
 * from the pool: a refill takes cells, fills them by row index and, where rows ask for their own
 * height, moves the rows below accordingly.
 */
#include <gtest/gtest.h>

#include "engine/layout.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/ui_scroll_rect.h"
#include "tests/ui/widget_test_util.h"
#include "ui/scroll_cell_pool.h"
#include "ui/scroll_view_page_dragger.h"
#include "ui/ui_use_child_height.h"
#include "ui/ui_utils.h"

namespace lk {
namespace {

// Records what reaches each side of a drag.
class ProbeScroll : public engine::ScrollRect {
 public:
  // Both probes and the fake page view write to the same vector, so a test can compare the order
  // of calls across objects and not just within one.
  std::vector<std::string>* calls = nullptr;
  std::string name;
  void OnBeginDrag(const engine::PointerEventData&) override { calls->push_back(name + ".begin"); }
  void OnDrag(const engine::PointerEventData&) override { calls->push_back(name + ".drag"); }
  void OnEndDrag(const engine::PointerEventData&) override { calls->push_back(name + ".end"); }
};

class FakePageView : public PageViewDrag {
 public:
  std::vector<std::string>* calls = nullptr;
  engine::GameObject* object = nullptr;
  void OnBeginDrag(const engine::PointerEventData&) override { calls->push_back("pageView.begin"); }
  void OnEndDrag(const engine::PointerEventData&) override { calls->push_back("pageView.end"); }
  engine::GameObject* PageObject() const override { return object; }
};

// Puts the dragger on the list object and makes the pages reachable through the HUD seam: the HUD
// gives the page view, the page view gives its object, and that object carries the second probe. A
// sideways drag therefore has to reach two receivers, the page view and the scroll on its object,
// while a list drag reaches one.
class ScrollLayoutTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    engine::GameObject* pages = Obj("Pages");
    auto* ps = pages->AddComponent<ProbeScroll>();
    ps->calls = &calls;
    ps->name = "pages";
    page.calls = &calls;
    page.object = pages;
    Seam<IHudPageView>::Replace(&hud);
    engine::GameObject* list = Obj("List");
    auto* ls = list->AddComponent<ProbeScroll>();
    ls->calls = &calls;
    ls->name = "list";
    dragger = list->AddComponent<ScrollViewPageDragger>();
    dragger->scrollRect = engine::Ref<engine::ScrollRect>(ls);
  }
  void TearDown() override {
    // The seam points at a member of this fixture, so it has to be cleared before the fixture goes
    // away, or the next test would find a dangling HUD.
    Seam<IHudPageView>::Replace(nullptr);
    WidgetTest::TearDown();
  }
  static engine::PointerEventData At(float x, float y) {
    engine::PointerEventData e;
    e.position = {x, y};
    return e;
  }
  // A drag from (100, 100) through the given points.
  void Drag(std::initializer_list<engine::Vector2> moves) {
    dragger->OnBeginDrag(At(100, 100));
    for (engine::Vector2 m : moves) dragger->OnDrag(At(m.x, m.y));
    // The release point is the same whatever the moves were, so the end calls have to follow from
    // the moves alone.
    dragger->OnEndDrag(At(0, 0));
  }
  std::vector<std::string> calls;
  FakePageView page;
  struct Hud : IHudPageView {
    PageViewDrag* view;
    explicit Hud(PageViewDrag* v) : view(v) {}
    PageViewDrag* PageView() override { return view; }
  } hud{&page};
  ScrollViewPageDragger* dragger = nullptr;
};

TEST_F(ScrollLayoutTest, FirstMovementDecidesTheTargetForTheWholeDrag) {
  struct Case {
    const char* name;
    std::vector<engine::Vector2> moves;
    std::vector<std::string> want;
  };
  // Distances are measured from the start at (100, 100). In the first case (130, 90) is 30 across
  // and 10 down, so the pages win, and (131, 0), now 31 across and 100 down, no longer changes
  // that. (120, 80) is 20 each way and the tie goes to the list. In the last case the first move
  // has no distance, so the begin call waits for the second.
  const Case cases[] = {
      {"sideways first, then mostly down",
       {{130, 90}, {131, 0}},
       {"pageView.begin", "pages.begin", "pages.drag", "pages.drag", "pageView.end", "pages.end"}},
      {"equal distances go to the list", {{120, 80}}, {"list.begin", "list.drag", "list.end"}},
      {"a move at the start position decides nothing",
       {{100, 100}, {100, 140}},
       {"list.begin", "list.drag", "list.end"}},
  };
  for (const Case& c : cases) {
    // Just the log is cleared; the dragger is the same for all cases. The second case reaching the
    // list after the first reached the pages shows that a new drag decides afresh.
    calls.clear();
    dragger->OnBeginDrag(At(100, 100));
    for (engine::Vector2 m : c.moves) dragger->OnDrag(At(m.x, m.y));
    dragger->OnEndDrag(At(0, 0));
    EXPECT_EQ(calls, c.want) << c.name;
  }
}

TEST_F(ScrollLayoutTest, UndecidedDragEndsOnThePreviousSide) {
  // No begin call is expected, since begin is held back until a movement picks a side; the end
  // call is passed on even so.
  Drag({});  // the first drag of the component: the list side
  EXPECT_EQ(calls, std::vector<std::string>{"list.end"});
  calls.clear();
  Drag({{200, 100}});  // to the pages
  calls.clear();
  Drag({{100, 100}});  // undecided: ends where the last drag went
  EXPECT_EQ(calls, (std::vector<std::string>{"pageView.end", "pages.end"}));
}

TEST_F(ScrollLayoutTest, BeforeTheHudRegistersSidewaysDragsGoNowhereAndTheLookupRetries) {
  Seam<IHudPageView>::Replace(nullptr);
  Drag({{200, 100}});
  EXPECT_TRUE(calls.empty());
  // The flag stays false after a failed lookup, which is what lets the next drag ask the seam
  // again. Setting it regardless would leave sideways drags dead for the life of the component.
  EXPECT_FALSE(dragger->init);
  Seam<IHudPageView>::Replace(&hud);
  Drag({{200, 100}});
  EXPECT_EQ(calls.front(), "pageView.begin");
}

// Builds scroll views with real rectangles and a layout group, so expected positions can be worked
// out by hand from item size, spacing and padding.
class ListGeometry : public test::WidgetTest {
 protected:
  // A viewport of 400 high with a content of `count` items of 100 and spacing 20, padding 10.
  engine::ScrollRect* MakeList(int count, bool vertical) {
    engine::GameObject* view = Obj("View");
    view->transform()->SetIsRect(true);
    view->transform()->SetSizeDelta({400, 400});
    engine::GameObject* content = Obj("Content", view);
    content->transform()->SetIsRect(true);
    auto* sr = view->AddComponent<engine::ScrollRect>();
    sr->vertical = vertical;
    sr->horizontal = !vertical;
    sr->viewport = engine::Ref<engine::GameObject>(view);
    sr->content = engine::Ref<engine::GameObject>(content);
    engine::LayoutGroup* group =
        vertical ? static_cast<engine::LayoutGroup*>(content->AddComponent<engine::VerticalLayoutGroup>())
                 : content->AddComponent<engine::HorizontalLayoutGroup>();
    group->spacing = 20;
    group->padding = {10, 10, 10, 10};
    for (int i = 0; i < count; ++i) {
      engine::GameObject* item = Obj(("Item" + std::to_string(i)).c_str(), content);
      item->transform()->SetIsRect(true);
      item->transform()->SetSizeDelta({100, 100});
    }
    // Both paddings, the items and the gaps between them: ten items give 20 + 1000 + 180 = 1200.
    // For zero items the gap term is -20 and cancels the padding, so the length is 0.
    const float length = 20 + count * 100 + (count - 1) * 20.0f;
    engine::RectData r;
    // A vertical content stretches across the width and hangs from the top edge with its pivot
    // there, so extra length grows downward. A horizontal one is the same turned sideways, fixed
    // to the left edge.
    r.anchorMin = vertical ? engine::Vector2{0, 1} : engine::Vector2{0, 0};
    r.anchorMax = vertical ? engine::Vector2{1, 1} : engine::Vector2{0, 1};
    r.pivot = vertical ? engine::Vector2{0.5f, 1} : engine::Vector2{0, 0.5f};
    r.sizeDelta = vertical ? engine::Vector2{0, length} : engine::Vector2{length, 0};
    content->transform()->SetRect(r);
    // Positions the items now; without this the tests would read item rectangles that no layout
    // pass has placed yet.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content->transform());
    return sr;
  }
};

TEST_F(ListGeometry, NormalizedPositionFormulaAndClamping) {
  engine::ScrollRect* sr = MakeList(10, true);  // content 1200, view 400: range 800
  struct Case {
    int index;
    bool inverse;
    float offset;
    float want;
  };
  // Items start at 10 + index * 120, so item 5 starts at 610 and gives 610 / 800. Item 9 starts at
  // 1090, past the range, and is clamped to 1. The inverse form is 1 minus the value, an offset of
  // -10 moves 610 to 600, and index -3 counts as item 0.
  const Case cases[] = {
      {0, false, 0, 10.0f / 800},     {5, false, 0, 610.0f / 800},   {9, false, 0, 1},
      {5, true, 0, 1 - 610.0f / 800}, {5, false, -10, 600.0f / 800}, {-3, false, 0, 10.0f / 800},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(UIUtils::GetScrollViewNormalizedPosition(sr, c.index, c.inverse, c.offset), c.want, 1e-5f) << c.index;
  // An index below zero is clamped quietly, not refused, so it must leave no error in the log.
  EXPECT_TRUE(errors.empty());
}

TEST_F(ListGeometry, AnItemOfAVerticalListComesIntoViewAtTheReturnedPosition) {
  engine::ScrollRect* sr = MakeList(10, true);
  for (int index : {0, 3, 6, 9}) {
    // The inverse form is needed because a vertical normalized position is 1 at the top and 0 at
    // the bottom. Item 0 gives 1 - 10 / 800 = 0.9875, which scrolls past the top padding; item 9
    // gives 0, the very bottom.
    sr->SetVerticalNormalizedPosition(UIUtils::GetScrollViewNormalizedPosition(sr, index, true));
    const engine::Rect view = sr->ViewBounds();
    engine::Transform* item = sr->content->transform()->GetChild(index);
    engine::Vector3 corners[4];
    item->GetWorldCorners(corners);
    engine::Vector3 viewCorners[4];
    sr->viewport->transform()->GetWorldCorners(viewCorners);
    // Corner 0 is the bottom left and corner 1 the top left, so the two checks keep the whole
    // height of the item inside the viewport, with half a unit for rounding.
    EXPECT_GE(corners[0].y, viewCorners[0].y - 0.5f) << index << " " << view.height;
    EXPECT_LE(corners[1].y, viewCorners[1].y + 0.5f) << index;
  }
}

TEST_F(ListGeometry, RefusalsLogAndGiveTheDefault) {
  engine::ScrollRect* empty = MakeList(0, true);
  // The default depends on the inverse flag, 0 without it and 1 with it, so a refused call still
  // names the start of the list in either convention.
  EXPECT_EQ(UIUtils::GetScrollViewNormalizedPosition(empty, 0, false), 0);
  EXPECT_EQ(UIUtils::GetScrollViewNormalizedPosition(empty, 0, true), 1);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("ScrollView的Content下没有物体或者物体没有RectTransform"), std::string::npos);

  engine::ScrollRect* both = MakeList(3, true);
  both->horizontal = true;
  EXPECT_EQ(UIUtils::GetScrollViewNormalizedPosition(both, 1, true), 1);
  EXPECT_NE(errors.back().find("暂不支持vertical和horizontal同时勾选的情况"), std::string::npos);

  engine::ScrollRect* noGroup = MakeList(3, true);
  // The items stay in place and just the group goes, so the refusal comes from the missing spacing
  // and padding source and not from an empty content.
  noGroup->content->RemoveComponent(noGroup->content->GetComponent<engine::VerticalLayoutGroup>());
  EXPECT_EQ(UIUtils::GetScrollViewNormalizedPosition(noGroup, 1), 0);
  EXPECT_NE(errors.back().find("获取VerticalLayoutGroup失败"), std::string::npos);

  engine::ScrollRect* noView = MakeList(3, false);
  noView->viewport = nullptr;
  EXPECT_EQ(UIUtils::GetScrollViewNormalizedPosition(noView, 1), 0);
  EXPECT_NE(errors.back().find("ScrollView的viewport或content为空"), std::string::npos);

  engine::ScrollRect* neither = MakeList(3, true);
  neither->vertical = false;
  // The error count is compared because the earlier refusals in this test have already filled the
  // log.
  const size_t before = errors.size();
  EXPECT_EQ(UIUtils::GetScrollViewNormalizedPosition(neither, 1, true), 1);
  EXPECT_EQ(errors.size(), before);  // no message
}

TEST_F(ListGeometry, UseChildHeightFollowsTheChild) {
  engine::GameObject* bubble = Obj("Bubble");
  bubble->transform()->SetIsRect(true);
  bubble->transform()->SetSizeDelta({300, 50});
  engine::GameObject* label = Obj("Label", bubble);
  label->transform()->SetIsRect(true);
  label->transform()->SetSizeDelta({280, 120});
  auto* h = bubble->AddComponent<UIUseChildHeight>();
  h->heightOffset = 24;
  h->SetChild(label->transform());
  Frame(0.016);
  // The height is the child's 120 plus the offset of 24, while the width of 300 is left alone.
  // After the child shrinks to 60 the next frame gives 84, so the height is followed each frame
  // and not just taken once.
  EXPECT_EQ(bubble->transform()->sizeDelta(), engine::Vector2(300, 144));
  label->transform()->SetSizeDelta({280, 60});
  Frame(0.016);
  EXPECT_EQ(bubble->transform()->sizeDelta().y, 84);
  engine::Scene::Main().DestroyImmediate(label);
  Frame(0.016);  // the child is gone: nothing to follow
  EXPECT_EQ(bubble->transform()->sizeDelta().y, 84);
}

TEST_F(ListGeometry, RecyclingListTakesAndReturnsCellsThroughThePool) {
  engine::GameObject* view = Obj("View");
  view->transform()->SetIsRect(true);
  view->transform()->SetSizeDelta({400, 400});
  engine::GameObject* content = Obj("Content", view);
  content->transform()->SetIsRect(true);
  auto* list = view->AddComponent<engine::RecyclingScrollRect>();
  list->vertical = true;
  list->horizontal = false;
  list->movementType = engine::ScrollRect::MovementType::Clamped;
  list->viewport = engine::Ref<engine::GameObject>(view);
  list->content = engine::Ref<engine::GameObject>(content);
  list->cellSize = {400, 100};
  engine::GameObject* cell = Obj("Cell", content);
  // The template lives under the content itself, so it is switched off to keep it from showing
  // among the rows.
  cell->SetActive(false);
  std::vector<int> filled;
  list->fillCell = [&](engine::GameObject*, int index) { filled.push_back(index); };
  ScrollCellPool pool;
  // Three cells are preloaded but five rows will be needed, so the refill has to empty the pool
  // and then grow it by two. The fill callback is set beforehand because the refill calls it for
  // each row it brings in.
  pool.Serve(*list, cell, 3);
  list->RefillCells(50);
  // Four rows fit; one more below is kept ready.
  EXPECT_EQ(list->cellCount(), 5);
  EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(pool.FreeCount(), 0u);
  const size_t objects = engine::Scene::Main().ObjectCount();
  // Fifty rows of 100 in a view of 400 leave a range of 4600; half of that is 2300, where row 23
  // begins. None of the first five rows is near, so their cells have to go back to the pool and
  // come out again for the new rows.
  list->SetVerticalNormalizedPosition(0.5f);  // rows 22..26 in view
  ASSERT_NE(list->CellAt(23), nullptr);
  EXPECT_EQ(list->CellAt(0), nullptr);
  EXPECT_LE(engine::Scene::Main().ObjectCount(), objects + 2);  // reused, barely grown
  list->ClearCells();
  EXPECT_EQ(list->cellCount(), 0);
  // At least five, not exactly five, because the jump may have added up to two cells.
  EXPECT_GE(pool.FreeCount(), 5u);
  for (auto& r : pool.pool) EXPECT_FALSE(r->activeSelf());
}

// A recycling list of 400 high whose rows ask for their own heights: row i's cell wants
// `heights[i]` (through a LayoutElement set while it is filled).
class RecyclingRows : public test::WidgetTest {
 protected:
  // `rowHeights` needs an entry for each row a test will refill, since the fill callback indexes
  // it without a bounds check. The vector is kept in the fixture because the callback reads it
  // long after this call returns.
  engine::RecyclingScrollRect* MakeList(std::vector<float> rowHeights) {
    heights = std::move(rowHeights);
    engine::GameObject* view = Obj("View");
    view->transform()->SetIsRect(true);
    view->transform()->SetSizeDelta({400, 400});
    engine::GameObject* content = Obj("Content", view);
    content->transform()->SetIsRect(true);
    list = view->AddComponent<engine::RecyclingScrollRect>();
    list->vertical = true;
    list->horizontal = false;
    list->movementType = engine::ScrollRect::MovementType::Clamped;
    list->viewport = engine::Ref<engine::GameObject>(view);
    list->content = engine::Ref<engine::GameObject>(content);
    // The height of 100 is the estimate for rows that have not been filled yet; a filled row
    // replaces it with its own height.
    list->cellSize = {400, 100};
    list->spacing = 10;
    engine::GameObject* cell = Obj("Cell", content);
    cell->AddComponent<engine::LayoutElement>();
    cell->SetActive(false);
    list->fillCell = [this](engine::GameObject* c, int index) {
      c->GetComponent<engine::LayoutElement>()->preferredHeight = heights[static_cast<size_t>(index)];
    };
    pool.Serve(*list, cell, 3);
    return list;
  }
  // The content moves up as the list scrolls down, so this is the distance scrolled from the top:
  // 0 at the first row, content length minus 400 at the end.
  float Offset() const { return list->content->transform()->anchoredPosition().y; }
  // Frames of the list's own movement.
  void Run(float seconds, float dt = 1.0f / 60) {
    // The small margin absorbs the rounding of the summed steps, so that 0.5 s stays at 30 frames
    // and does not gain one more.
    for (float t = 0; t < seconds - 1e-4f; t += dt) list->Tick(dt);
  }
  std::vector<float> heights;
  engine::RecyclingScrollRect* list = nullptr;
  ScrollCellPool pool;
};

TEST_F(RecyclingRows, EachRowTakesTheHeightItsCellAsksForAndTheRowsBelowFollow) {
  MakeList({250, 60, 100, 300, 80, 120});
  list->RefillCells(6);
  ASSERT_NE(list->CellAt(0), nullptr);
  EXPECT_EQ(list->RowLength(0), 250);
  EXPECT_EQ(list->RowLength(1), 60);
  EXPECT_EQ(list->CellAt(0)->transform()->sizeDelta().y, 250);
  // Row 1 starts after 250 plus the spacing of 10, and row 2 after a further 60 + 10, which gives
  // 260 and 330. They are negative because y points up and rows are laid out downward.
  EXPECT_EQ(list->CellAt(1)->transform()->anchoredPosition().y, -260);
  EXPECT_EQ(list->CellAt(2)->transform()->anchoredPosition().y, -330);
  // Rows not filled yet count with the template's height until they are.
  list->ScrollToCell(5, 0);
  // Speed 0 jumps within the call, so the last row is already filled and measured. The heights add
  // up to 910 and the five gaps to 50, so the length is 960, the offset 560 and the top of the
  // last row 840 below the content's top.
  EXPECT_EQ(list->RowLength(5), 120);
  const float length = 250 + 60 + 100 + 300 + 80 + 120 + 5 * 10;
  EXPECT_EQ(list->content->transform()->sizeDelta().y, length);
  EXPECT_FLOAT_EQ(Offset(), length - 400) << "the last row stands at the view's end";
  ASSERT_NE(list->CellAt(5), nullptr);
  EXPECT_EQ(list->CellAt(5)->transform()->anchoredPosition().y, -(length - 120));
}

TEST_F(RecyclingRows, ScrollingToACellGlidesAtItsSpeedAndAPositiveSpeedNeverJumps) {
  MakeList(std::vector<float>(31, 150));
  list->RefillCells(30);
  // 4500 of rows plus 290 of gaps, less the view of 400, is 4390, the furthest offset the clamped
  // list can take.
  const float end = 30 * 150 + 29 * 10 - 400;
  list->ScrollToCell(29, 2000);
  EXPECT_EQ(Offset(), 0) << "nothing moves before the first frame";
  // Half a second at 2000 units per second covers 1000 of the 4390, so the glide is still under
  // way.
  Run(0.5f);
  EXPECT_NEAR(Offset(), 1000, 1);
  EXPECT_TRUE(list->isScrollingToCell());
  // The remaining 3390 needs about 1.7 s; the frames left over must not carry the list past the
  // end.
  Run(2.0f);
  EXPECT_NEAR(Offset(), end, 0.01);
  EXPECT_FALSE(list->isScrollingToCell());
  // Back to the first row at another speed; a drag would stop it.
  list->ScrollToCell(0, 5000);
  Run(0.1f);
  // A tenth of a second at 5000 units per second is 500, now measured back from the end.
  EXPECT_NEAR(Offset(), end - 500, 1);
  Run(1.0f);
  EXPECT_EQ(Offset(), 0);
  // A refill from a row puts that row at the top at once.
  list->RefillCells(30, 10);
  // Each row takes 150 plus 10 of spacing, so row 10 starts at 1600.
  EXPECT_FLOAT_EQ(Offset(), 10 * 160);
  list->ScrollToCell(29, 0);
  EXPECT_NEAR(Offset(), end, 0.01);
  // A row appended below the end: the refill from the row before it, in view, stays put, and the
  // new row glides in.
  list->RefillCells(31, 29);
  // Row 29 starts at 4640, beyond even the new furthest offset of 4550, so it cannot be put at the
  // top. The list keeps its offset of 4390, which leaves the new row to be scrolled in.
  EXPECT_NEAR(Offset(), end, 0.01);
  list->ScrollToCell(30, 2000);
  Run(0.05f);
  // Three frames at 2000 units per second move 100. The next six could cover 200, but 60 remain to
  // the new end, so the glide stops at 160.
  EXPECT_NEAR(Offset(), end + 100, 1);
  Run(0.1f);
  EXPECT_NEAR(Offset(), end + 160, 0.01);
}

}  // namespace
}  // namespace lk
