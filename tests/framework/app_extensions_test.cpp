// Object helpers: tree searches, equal-value no-ops, sprites by name, moving an object away and
// back, destroying children, layers, and the list and text helpers.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"

namespace {

using engine::GameObject;
using engine::Scene;
using engine::TimeSpan;
using engine::Transform;
using lk::AppExtensions;

// Keeps every log line with its level and serves sprites from a map in place of real bundles. The
// scene, the clock, the helpers and the bundle sources are shared by the whole process, so they
// are reset on both sides of each test.
class AppExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Main().Clear();
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    lk::GameDebug::CloseLog = false;
    AppExtensions::Reset();
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
    // The second source answers sprite lookups. It counts each request, including those that find
    // nothing, so tests can tell whether a helper went to the bundles at all.
    lk::BundleAssets::SetSource({},
                                [this](const std::string& n) -> engine::SpritePtr {
                                  ++spriteAsks;
                                  auto it = sprites.find(n);
                                  return it == sprites.end() ? nullptr : it->second;
                                },
                                {});
  }
  void TearDown() override {
    // The source and the log sink both capture this fixture and must be gone before its members
    // are.
    lk::BundleAssets::SetSource({}, {}, {});
    AppExtensions::Reset();
    engine::Log::SetSink({});
    Scene::Main().Clear();
    engine::Clock::Get().Reset();
  }
  GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    return Scene::Main().Create(name, parent ? parent->transform() : nullptr);
  }
  // Matches the level, the tag anywhere in the line, and the text at its very end. The size test
  // comes first because the subtraction would wrap around for a line shorter than the text.
  bool Logged(engine::LogLevel level, const std::string& tag, const std::string& text) const {
    for (auto& [l, t] : lines)
      if (l == level && t.find("<" + tag + ">") != std::string::npos && t.size() >= text.size() &&
          t.compare(t.size() - text.size(), text.size(), text) == 0)
        return true;
    return false;
  }
  // Adds the sprite to the map as well, so the fake bundles can find it under the same name.
  engine::SpritePtr MakeSprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->texture = std::make_shared<engine::TextureData>();
    sprites[name] = s;
    return s;
  }

  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  std::map<std::string, engine::SpritePtr> sprites;
  int spriteAsks = 0;
};

TEST_F(AppExtensionsTest, CountdownText) {
  // The two largest units are shown: from a day up days and hours, from an hour up hours and
  // minutes, below that minutes and seconds. So 1 day 2:05:00 becomes "1d 2h" and the five minutes
  // are dropped. A negative span has its own fixed text, which differs from that of zero.
  struct Case {
    TimeSpan span;
    const char* text;
  };
  const Case cases[] = {
      {TimeSpan(1, 2, 5, 0), "1d 2h"}, {TimeSpan(3, 7, 0), "3h 7m"},     {TimeSpan(0, 59, 5), "59:05"},
      {TimeSpan(0, 0, 0), "00:00"},    {TimeSpan(0, 0, -1), "00:00:00"}, {TimeSpan(12, 0, 0, 0), "12d 0h"},
  };
  for (const Case& c : cases) EXPECT_EQ(AppExtensions::GetCountdownStr(c.span), c.text);
}

TEST_F(AppExtensionsTest, FindTransformPrefersDirectChildThenFirstSubtree) {
  GameObject* root = Make("Root");
  GameObject* a = Make("A", root);
  // The inner Make runs first, so the chain is Root, A, Deep, Target.
  GameObject* deepTarget = Make("Target", Make("Deep", a));
  GameObject* b = Make("B", root);
  GameObject* bTarget = Make("Target", b);
  // A comes before B, and its whole subtree is searched first. The deeper Target under A therefore
  // beats the shallower one under B.
  EXPECT_EQ(AppExtensions::FindTransform(root->transform(), "Target"), deepTarget->transform());
  // Created last, yet it wins: direct children are checked before any descent.
  GameObject* direct = Make("Target", root);
  EXPECT_EQ(AppExtensions::FindTransform(root->transform(), "Target"), direct->transform());
  // A slash makes the name a path from the root, which reaches a Target that the plain name would
  // not return.
  EXPECT_EQ(AppExtensions::FindTransform(root->transform(), "B/Target"), bTarget->transform());
  EXPECT_EQ(AppExtensions::FindTransform(root->transform(), "Nothing"), nullptr);
  EXPECT_EQ(AppExtensions::FindTransform(nullptr, "Target"), nullptr);
  // Only the null root is logged. A name that is not found is an ordinary answer and leaves no
  // line.
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, engine::LogLevel::Error);
}

// A window's binding looks many names up under one root; the answers stay the walk's own (first
// match, direct children before deeper ones) however many lookups came before, and follow every
// change of the tree: a new object, a rename, a move, a removal.
TEST_F(AppExtensionsTest, ManyLookupsUnderOneRootKeepTheWalksAnswersThroughChanges) {
  GameObject* root = Make("Root");
  GameObject* a = Make("A", root);
  GameObject* deep = Make("Target", Make("Deep", a));
  GameObject* b = Make("B", root);
  GameObject* bTarget = Make("Target", b);
  auto find = [&](const char* name) { return AppExtensions::FindTransform(root->transform(), name); };
  // A deep hit, a direct hit, a miss and a path are mixed and repeated, so neither the number of
  // lookups nor an earlier answer may influence a later one.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(find("Target"), deep->transform()) << i;
    ASSERT_EQ(find("B"), b->transform());
    ASSERT_EQ(find("Nothing"), nullptr);
    ASSERT_EQ(find("B/Target"), bTarget->transform());
  }
  GameObject* direct = Make("Target", root);
  EXPECT_EQ(find("Target"), direct->transform());
  // Repeated lookups before each change give any remembered answer the chance to go stale, which
  // the checks after the change would reveal.
  for (int i = 0; i < 10; ++i) find("B");
  direct->SetName("Other");
  EXPECT_EQ(find("Target"), deep->transform());
  EXPECT_EQ(find("Other"), direct->transform());
  for (int i = 0; i < 10; ++i) find("B");
  // The moved object lands behind the Target that B already has, so that one is now the first
  // match.
  deep->transform()->SetParent(b->transform(), false);
  EXPECT_EQ(find("Target"), bTarget->transform());
  for (int i = 0; i < 10; ++i) find("B");
  // With the first match gone, the moved object answers both the plain name and the path.
  Scene::Main().DestroyImmediate(bTarget);
  EXPECT_EQ(find("Target"), deep->transform());
  EXPECT_EQ(find("B/Target"), deep->transform());
  // Another root is answered from its own tree.
  EXPECT_EQ(AppExtensions::FindTransform(a->transform(), "Target"), nullptr);
  EXPECT_EQ(AppExtensions::FindTransform(b->transform(), "Target"), deep->transform());
}

TEST_F(AppExtensionsTest, FindComponentDepthFirstAndByName) {
  GameObject* root = Make("Root");
  GameObject* a = Make("A", root);
  GameObject* a1 = Make("Label", a);
  auto* first = a1->AddComponent<engine::LayoutElement>();
  GameObject* b = Make("Label", root);
  auto* second = b->AddComponent<engine::LayoutElement>();
  // Inactive objects take part in the search too: this one is still found by name and counted in
  // both lists.
  b->SetActive(false);
  EXPECT_EQ(AppExtensions::FindComponent<engine::LayoutElement>(root->transform()), first);
  // A search by name prefers the direct child, so it returns the second element although a Label
  // under A comes earlier in depth-first order. Collecting by name below does not have this
  // preference and lists the one under A first.
  EXPECT_EQ(AppExtensions::FindComponent<engine::LayoutElement>(root->transform(), "Label"), second);
  EXPECT_EQ(AppExtensions::FindComponent<engine::LayoutElement>(root->transform(), "None"), nullptr);
  std::vector<engine::LayoutElement*> all;
  AppExtensions::FindComponents(root->transform(), all);
  EXPECT_EQ(all.size(), 2u);
  std::vector<engine::LayoutElement*> named;
  AppExtensions::FindComponents(root->transform(), "Label", named);
  EXPECT_EQ(named, (std::vector<engine::LayoutElement*>{first, second}));
}

TEST_F(AppExtensionsTest, SetSpriteByName) {
  auto star = MakeSprite("star");
  MakeSprite("moon");
  GameObject* g = Make("Icon");
  auto* image = g->AddComponent<engine::Image>();
  AppExtensions::SetSprite(image, "star");
  EXPECT_EQ(image->sprite, star);
  EXPECT_EQ(spriteAsks, 1);
  AppExtensions::SetSprite(image, "star");  // already shown: the bundles are not asked
  EXPECT_EQ(spriteAsks, 1);
  // An empty name clears the image without asking the bundles. The final count of 3 relies on
  // that: star, unknown and moon are one request each.
  AppExtensions::SetSprite(image, "");
  EXPECT_EQ(image->sprite, nullptr);
  AppExtensions::SetSprite(image, "unknown");
  EXPECT_EQ(image->sprite, nullptr);
  auto* renderer = g->AddComponent<engine::SpriteRenderer>();
  AppExtensions::SetSprite(renderer, "moon");
  EXPECT_EQ(renderer->sprite->name, "moon");
  AppExtensions::SetSprite(renderer, "moon");
  EXPECT_EQ(spriteAsks, 3);
}

TEST_F(AppExtensionsTest, SetActiveOnlyWhenItDiffers) {
  GameObject* g = Make("G");
  // Counts how often the engine switches the component on and off, which exposes redundant calls
  // that the active flag alone would hide.
  struct Probe : engine::Component {
    int enables = 0, disables = 0;
    const char* TypeName() const override { return "Probe"; }
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Probe>(); }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  auto* p = g->AddComponent<Probe>();
  // Adding the component may already have enabled it, so the check compares against this count and
  // not against zero.
  const int enablesBefore = p->enables;
  AppExtensions::SetActive(p, true);
  EXPECT_EQ(p->enables, enablesBefore);
  AppExtensions::SetActive(p, false);
  // The second call finds the object already inactive and must not cause another OnDisable.
  AppExtensions::SetActive(p, false);
  EXPECT_EQ(p->disables, 1);
  EXPECT_FALSE(g->activeSelf());
  // A null component is accepted, and the call simply has to return.
  AppExtensions::SetActive(static_cast<engine::Component*>(nullptr), true);
}

TEST_F(AppExtensionsTest, MemoryParentRemembersTheFirstPlace) {
  GameObject* home = Make("Home");
  // Siblings on both sides put the object at index 1. Coming back as the last child would
  // therefore be noticed.
  Make("Before", home);
  GameObject* obj = Make("Obj", home);
  Make("After", home);
  obj->transform()->SetLocalPosition({5, 5, 0});
  GameObject* away = Make("Away");
  away->transform()->SetLocalPosition({100, 0, 0});
  GameObject* further = Make("Further");

  // Without a remembered place there is nowhere to return to: an error is logged and the object
  // stays put.
  AppExtensions::ResetMemoryParent(obj->transform());
  EXPECT_TRUE(
      Logged(engine::LogLevel::Error, "Extensions", "没有通过SetMemoryParent修改父级的Transform不可以调用这个方法!"));
  EXPECT_EQ(obj->transform()->parent(), home->transform());

  // The new parent sits at x = 100, yet the world position stays (5, 5, 0), so the move keeps the
  // object where it is on screen and changes its local position.
  AppExtensions::SetMemoryParent(obj->transform(), away->transform());
  EXPECT_EQ(obj->transform()->parent(), away->transform());
  EXPECT_EQ(obj->transform()->position(), (engine::Vector3{5, 5, 0}));
  // A second move must not overwrite the remembered place, or the reset would lead to Away instead
  // of Home.
  AppExtensions::SetMemoryParent(obj->transform(), further->transform());
  AppExtensions::ResetMemoryParent(obj->transform());
  EXPECT_EQ(obj->transform()->parent(), home->transform());
  EXPECT_EQ(obj->transform()->GetSiblingIndex(), 1);
  // The reset uses up the memory, so another reset needs a new SetMemoryParent first.
  EXPECT_FALSE(AppExtensions::HasMemoryParent(obj->transform()));
}

TEST_F(AppExtensionsTest, DestroyChildrenWithAndWithoutKeepList) {
  GameObject* list = Make("List");
  Make("A", list);
  Make("BgArrow", list);
  for (int i = 0; i < 4; ++i) Make("Cell" + std::to_string(i), list);
  // The keep list goes by name. Of the six children only BgArrow stays.
  AppExtensions::DestroyChildren(list->transform(), {"BgArrow"});
  // The count is right at once, before the destroyed objects are flushed. It is an assertion that
  // stops the test because the next line needs child 0.
  ASSERT_EQ(list->transform()->childCount(), 1);
  EXPECT_EQ(list->transform()->GetChild(0)->gameObject()->name(), "BgArrow");
  AppExtensions::DestroyChildren(list->transform());
  EXPECT_EQ(list->transform()->childCount(), 0);
  Scene::Main().FlushDestroyed();
  // After the flush only the list object itself is left, so the children were really destroyed and
  // not just detached.
  EXPECT_EQ(Scene::Main().ObjectCount(), 1u);
  // A null parent is harmless and logged as information, not as an error.
  AppExtensions::DestroyChildren(nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "AppExtensions", "要销毁子物体的对象为null"));
}

TEST_F(AppExtensionsTest, SetLayerStopsAtSubtreesAlreadyOnTheLayer) {
  GameObject* root = Make("Root");
  GameObject* a = Make("A", root);
  GameObject* a1 = Make("A1", a);
  GameObject* b = Make("B", root);
  b->layer = 5;
  GameObject* b1 = Make("B1", b);
  // An object already on the layer ends the descent there. Root, A and A1 go from 0 to 5, while B
  // already has 5, so B1 below it is never visited. Callers cannot rely on this to repair a
  // subtree with mixed layers.
  AppExtensions::SetLayer(root, 5);
  EXPECT_EQ(root->layer, 5);
  EXPECT_EQ(a->layer, 5);
  EXPECT_EQ(a1->layer, 5);
  EXPECT_EQ(b1->layer, 0);  // its parent was already on the layer
}

TEST_F(AppExtensionsTest, ForceRebuildLayoutArrangesActiveGroups) {
  GameObject* root = Make("Root");
  root->transform()->SetIsRect(true);
  GameObject* group = Make("Group", root);
  group->transform()->SetIsRect(true);
  group->AddComponent<engine::VerticalLayoutGroup>();
  std::vector<GameObject*> cells;
  for (int i = 0; i < 3; ++i) {
    GameObject* c = Make("Cell", group);
    c->transform()->SetIsRect(true);
    // All cells start at the same place, so different heights afterwards can only come from the
    // layout.
    c->transform()->SetSizeDelta({100, 50});
    cells.push_back(c);
  }
  // Called on the root, which has no group of its own: the rebuild has to reach the nested one.
  AppExtensions::ForceRebuildLayout(root->transform());
  EXPECT_NE(cells[0]->transform()->anchoredPosition().y, cells[1]->transform()->anchoredPosition().y);
  EXPECT_NE(cells[1]->transform()->anchoredPosition().y, cells[2]->transform()->anchoredPosition().y);
}

TEST_F(AppExtensionsTest, ShuffleCopiesAndKeepsElements) {
  std::vector<int> in{1, 2, 3, 4, 5, 6, 7, 8};
  engine::Random::InitState(7);
  // The flag selects the engine's random stream, the one seeded above, so equal seeds must give
  // equal orders.
  auto a = AppExtensions::Shuffle(in, true);
  engine::Random::InitState(7);
  auto b = AppExtensions::Shuffle(in, true);
  EXPECT_EQ(a, b);  // the engine's stream repeats after reseeding
  EXPECT_EQ(in, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // This shuffle is not tied to the seed, so only its content is checked: once sorted, it must
  // equal the input, with nothing lost or doubled.
  auto c = AppExtensions::Shuffle(in, false);
  std::sort(c.begin(), c.end());
  EXPECT_EQ(c, in);
  EXPECT_TRUE(AppExtensions::Shuffle(std::vector<int>{}, false).empty());
}

TEST_F(AppExtensionsTest, TextAndNumberHelpers) {
  EXPECT_EQ(AppExtensions::ToInt(" -42 "), -42);
  // Surrounding blanks are accepted, but trailing letters are not. A number beyond the 32-bit
  // range throws the same exception type, so callers need a single handler.
  EXPECT_THROW(AppExtensions::ToInt("4x"), std::runtime_error);
  EXPECT_THROW(AppExtensions::ToInt("99999999999"), std::runtime_error);
  // A null string counts as 0 and does not throw. The cast gives the null a string type.
  EXPECT_EQ(AppExtensions::ToInt64(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(AppExtensions::ToInt64("9000000000"), 9000000000LL);
  EXPECT_FLOAT_EQ(AppExtensions::ToSingle("1.5"), 1.5f);
  // The sum wraps around at 32 bits. Signed overflow is undefined in C++, so an implementation has
  // to add in a way that defines the wrap.
  EXPECT_EQ(AppExtensions::Sum({INT32_MAX, 1}), INT32_MIN);
  EXPECT_EQ(AppExtensions::ToFirstUper("hello"), "Hello");
  EXPECT_TRUE(AppExtensions::IsNullOrWhiteSpace("   "));
  EXPECT_TRUE(AppExtensions::IsNullOrWhiteSpace(""));
  // Only blanks count as white space here. A tab makes the text non-empty.
  EXPECT_FALSE(AppExtensions::IsNullOrWhiteSpace(" \t"));
  EXPECT_EQ(AppExtensions::ToChallengeDay(engine::DateTime(2026, 3, 7)), "2026_03_07");
  // The half second is dropped and the result is marked as UTC.
  auto mongo = AppExtensions::ToMongoDate(engine::DateTime(2026, 3, 7, 10, 11, 12, 500));
  EXPECT_EQ(mongo.Kind(), engine::DateTimeKind::Utc);
  EXPECT_EQ(mongo.Millisecond(), 0);
  EXPECT_EQ(AppExtensions::ToDate("2026-03-07 10:11:12").Hour(), 10);
  // 2026-01-01 is a Thursday: week 1 runs to Sunday 4 January.
  EXPECT_EQ(AppExtensions::WeekOfYear(engine::DateTime(2026, 1, 4)), 1);
  // Weeks begin on Monday, so the short first week ends after four days and 5 January opens week
  // 2.
  EXPECT_EQ(AppExtensions::WeekOfYear(engine::DateTime(2026, 1, 5)), 2);
  nlohmann::json j = {{"a", nullptr}};
  // A key with a null value is still present. Has tests for the key, not for a usable value.
  EXPECT_TRUE(AppExtensions::Has(j, "a"));
  EXPECT_FALSE(AppExtensions::Has(j, "b"));
}

}  // namespace
