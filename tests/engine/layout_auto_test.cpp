// Layout groups and fitters lay themselves out at the end of the frame when something under them
// changes, without any caller asking: lists filled at run time stand side by side on the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/host.h"
#include "engine/layout.h"
#include "engine/object.h"

namespace {

using namespace engine;

class AutoLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::Get().Reset();
    Clock::Get().UseVirtual(DateTime(2026, 3, 1));
    Host::Get().Reset();
    Scene::Main().Clear();
    // Run after the scene is cleared so that marks left from earlier work are used up, and the
    // pending counts read in the tests start from zero.
    LayoutRebuilder::RebuildMarked();
    canvas = Scene::Main().Create("Canvas");
    canvas->transform()->SetIsRect(true);
    canvas->transform()->SetSizeDelta({1080, 2400});
  }
  void TearDown() override {
    Scene::Main().Clear();
    LayoutRebuilder::RebuildMarked();
    Host::Get().Reset();
    Clock::Get().Reset();
    Clock::Get().UseReal();
  }
  // Asks for no layout itself: whatever moves between two calls was laid out by the host's own
  // step.
  void Frame() {
    Clock::Get().Advance(1.0 / 60);
    Host::Get().StepLogic();
  }
  GameObject* MakeRect(const std::string& name, Transform* parent, Vector2 size) {
    GameObject* g = Scene::Main().Create(name, parent);
    g->transform()->SetIsRect(true);
    g->transform()->SetSizeDelta(size);
    return g;
  }
  // The entry's rectangle in the canvas (x, y = bottom-left).
  static Rect Box(Transform* t) {
    Vector3 c[4];
    // Corner 0 is the bottom-left and corner 2 the top-right, so their difference gives the width
    // and height.
    t->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    // A small tolerance, so that rectangles that merely share an edge, or differ by rounding, do
    // not count as overlapping.
    const float e = 0.01f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
  }
  // Entries made the way windows make them: a copy of a hidden template entry, shown.
  std::vector<Transform*> Fill(GameObject* list, int n, Vector2 size) {
    GameObject* tmpl = MakeRect("Entry", list->transform(), size);
    tmpl->SetActive(false);
    std::vector<Transform*> out;
    for (int i = 0; i < n; ++i) {
      GameObject* e = Scene::Main().Instantiate(tmpl, list->transform());
      e->SetActive(true);
      out.push_back(e->transform());
    }
    return out;
  }
  GameObject* canvas = nullptr;
};

enum class Kind { Horizontal, Vertical, Grid };

class AutoLayoutLists : public AutoLayout, public ::testing::WithParamInterface<std::tuple<Kind, int>> {};

TEST_P(AutoLayoutLists, EntriesAddedAtRunTimeStandApartOnTheNextFrame) {
  auto [kind, n] = GetParam();
  GameObject* list = MakeRect("List", canvas->transform(), {900, 900});
  switch (kind) {
    case Kind::Horizontal:
      list->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
      break;
    case Kind::Vertical:
      list->AddComponent<VerticalLayoutGroup>()->spacing = 10;
      break;
    case Kind::Grid: {
      auto* g = list->AddComponent<GridLayoutGroup>();
      g->cellSize = {120, 120};
      g->cellSpacing = {8, 8};
      g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
      g->constraintCount = 3;
      break;
    }
  }
  // Lets the empty list settle first. Marks from creating the group are spent here, so the layout
  // after Fill must come from the entries being added.
  Frame();
  auto entries = Fill(list, n, {120, 120});
  // Nothing has been laid out yet: every copy stands where its template stood.
  for (Transform* e : entries) EXPECT_EQ(e->anchoredPosition(), Vector2(0, 0));
  Frame();
  Rect area = Box(list->transform());
  // All entries have room in the 900 by 900 list: five in a row need 5 * 120 + 4 * 10 = 640, and
  // three grid columns need 3 * 120 + 2 * 8 = 376. An entry outside the area or over another is
  // therefore a layout error and not a lack of space.
  for (size_t i = 0; i < entries.size(); ++i) {
    Rect a = Box(entries[i]);
    EXPECT_GE(a.x, area.x - 0.01f);
    EXPECT_LE(a.x + a.width, area.x + area.width + 0.01f);
    EXPECT_GE(a.y, area.y - 0.01f);
    EXPECT_LE(a.y + a.height, area.y + area.height + 0.01f);
    for (size_t k = i + 1; k < entries.size(); ++k)
      EXPECT_FALSE(Overlap(a, Box(entries[k]))) << "entries " << i << " and " << k << " of " << n;
  }
  EXPECT_EQ(LayoutRebuilder::PendingCount(), 0u);
}

// Range leaves out its end, so the counts are 1 to 5, and with three kinds this makes 15 tests.
INSTANTIATE_TEST_SUITE_P(OneToFive, AutoLayoutLists,
                         ::testing::Combine(::testing::Values(Kind::Horizontal, Kind::Vertical, Kind::Grid),
                                            ::testing::Range(1, 6)));

TEST_F(AutoLayout, ARowClosesUpAndReordersWhenEntriesGoHideOrMove) {
  GameObject* list = MakeRect("List", canvas->transform(), {900, 100});
  list->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
  GameObject* other = MakeRect("Other", canvas->transform(), {900, 100});
  other->AddComponent<HorizontalLayoutGroup>();
  auto e = Fill(list, 4, {100, 100});
  Frame();
  auto x = [](Transform* t) { return t->anchoredPosition().x; };
  // Positions are centres: entries 100 wide with a spacing of 10 stand at 50, 160, 270 and 380.
  // The later steps reuse these places, so hiding the second entry moves the third from 270 to
  // 160.
  EXPECT_FLOAT_EQ(x(e[0]), 50);
  EXPECT_FLOAT_EQ(x(e[3]), 380);

  e[1]->gameObject()->SetActive(false);  // hidden: the ones after it close up
  Frame();
  EXPECT_FLOAT_EQ(x(e[2]), 160);

  e[3]->SetAsFirstSibling();  // moved among its siblings
  Frame();
  EXPECT_FLOAT_EQ(x(e[3]), 50);
  EXPECT_FLOAT_EQ(x(e[0]), 160);

  // At this point the order is e[3], e[0], e[2]. Destruction is put off to the end of the frame,
  // yet a single Frame must be enough for e[2] to move from 160 into the free place.
  Scene::Main().Destroy(e[0]->gameObject());  // destroyed: its place closes up in this frame
  Frame();
  EXPECT_FLOAT_EQ(x(e[3]), 50);
  EXPECT_FLOAT_EQ(x(e[2]), 160);

  e[3]->SetParent(other->transform(), false);  // moved to another list: both follow
  Frame();
  EXPECT_FLOAT_EQ(x(e[2]), 50);
  EXPECT_FLOAT_EQ(x(e[3]), 50);
}

TEST_F(AutoLayout, AChildsSizeOrLayoutElementMovesItsNeighbours) {
  GameObject* list = MakeRect("List", canvas->transform(), {900, 100});
  auto* h = list->AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = true;
  auto e = Fill(list, 2, {100, 100});
  auto* element = e[0]->gameObject()->AddComponent<LayoutElement>();
  Frame();
  // The second centre is the first entry's width plus half its own: 100 + 50 = 150. With a
  // preferred width of 300 it becomes 300 + 50 = 350.
  EXPECT_FLOAT_EQ(e[1]->anchoredPosition().x, 150);
  element->SetPreferredWidth(300);
  Frame();
  EXPECT_FLOAT_EQ(e[1]->anchoredPosition().x, 350);

  h->childControlWidth = false;
  // The size changes by one unit just to give the group a reason to lay itself out again, now
  // without width control. After that the child's own width counts, and 40 + 50 = 90.
  list->transform()->SetSizeDelta({901, 100});  // the group's own size
  Frame();
  e[0]->SetSizeDelta({40, 100});  // a child's size the group does not control
  Frame();
  EXPECT_FLOAT_EQ(e[1]->anchoredPosition().x, 90);
}

TEST_F(AutoLayout, AFitterAroundAListGrowsWithItAndItsParentRowFollows) {
  GameObject* row = MakeRect("Row", canvas->transform(), {1000, 100});
  row->AddComponent<HorizontalLayoutGroup>();
  GameObject* box = MakeRect("Box", row->transform(), {0, 100});
  box->AddComponent<HorizontalLayoutGroup>();
  // The fitter sets the box's width from its content, so the change has to pass through two
  // levels: the box grows from 0 to 3 * 100 = 300, and then the outer row places its next child at
  // 300 + 50 / 2 = 325.
  box->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  GameObject* after = MakeRect("After", row->transform(), {50, 50});
  Frame();
  Fill(box, 3, {100, 100});
  Frame();
  EXPECT_FLOAT_EQ(box->transform()->rectSize().x, 300);
  EXPECT_FLOAT_EQ(after->transform()->anchoredPosition().x, 325);
}

TEST_F(AutoLayout, AHiddenListLaysItselfOutWhenShown) {
  GameObject* list = MakeRect("List", canvas->transform(), {900, 100});
  list->AddComponent<HorizontalLayoutGroup>();
  list->SetActive(false);
  auto e = Fill(list, 3, {100, 100});
  Frame();
  // Nothing stays pending for a hidden list even though its entries still stand at 0. Showing it
  // must therefore cause the layout by itself, which puts the third entry at 2 * 100 + 50 = 250.
  EXPECT_EQ(LayoutRebuilder::PendingCount(), 0u);
  EXPECT_FLOAT_EQ(e[2]->anchoredPosition().x, 0);
  list->SetActive(true);
  Frame();
  EXPECT_FLOAT_EQ(e[2]->anchoredPosition().x, 250);
}

TEST_F(AutoLayout, AFrameWithoutChangesAndTheLayoutsOwnWritesMarkNothing) {
  GameObject* list = MakeRect("List", canvas->transform(), {900, 100});
  list->AddComponent<HorizontalLayoutGroup>()->childControlWidth = true;
  Fill(list, 5, {100, 100});
  Frame();
  EXPECT_EQ(LayoutRebuilder::PendingCount(), 0u);
  // Moving an entry (a tween does) is not a layout change, and the rebuild's writes are its own.
  list->transform()->GetChild(2)->SetAnchoredPosition({7, 7});
  // The rebuild writes positions and widths to the entries. If those writes counted as changes,
  // the list would be marked again by its own layout and be laid out on every frame.
  LayoutRebuilder::ForceRebuildLayoutImmediate(list->transform());
  EXPECT_EQ(LayoutRebuilder::PendingCount(), 0u);
}

TEST_F(AutoLayout, GridFillsFromItsStartCornerAlongItsStartAxis) {
  GameObject* list = MakeRect("Grid", canvas->transform(), {300, 300});
  auto* g = list->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 100};
  g->startCorner = GridLayoutGroup::Corner::UpperRight;
  g->startAxis = GridLayoutGroup::Axis::Vertical;
  auto e = Fill(list, 4, {10, 10});
  Frame();
  // Three rows fit; columns run from the right, top to bottom.
  EXPECT_EQ(e[0]->sizeDelta(), Vector2(100, 100));
  // Four entries in columns of three need two columns, with centres at x 50 and 150. Filling
  // starts in the right one, so the first three entries are at x 150 with y going down from -50 to
  // -250, and the fourth starts the left column at the top. Two columns of 100 also give the
  // preferred width of 200.
  EXPECT_EQ(e[0]->anchoredPosition(), Vector2(150, -50));
  EXPECT_EQ(e[2]->anchoredPosition(), Vector2(150, -250));
  EXPECT_EQ(e[3]->anchoredPosition(), Vector2(50, -50));
  EXPECT_FLOAT_EQ(g->PreferredSize(0), 200);
}

}  // namespace
