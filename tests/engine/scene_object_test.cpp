/*
 * Drives a scene graph through its public calls and checks destruction, lookup, sibling order,
 * activation, cloning, and transform and rect arithmetic. The fixture holds one scene; tests get
 * raw pointers from it and give them back only through the scene's destroy calls or its clearing
 * in teardown. Probe components append "label:callback" strings to a vector shared through the
 * fixture, so a test can compare the exact callback order. A probe records nothing until it is
 * given that vector, which happens after AddComponent returns, so callbacks run by the add itself
 * are absent from the expected lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"

using namespace engine;

namespace {

// Records its lifecycle calls and refers to another object, to check clone remapping.
struct Probe : Component {
  // Borrowed pointer. While it is null, Log drops the call; a clone copies the pointer, so
  // template and clone write to the same list.
  std::vector<std::string>* events = nullptr;
  std::string label;
  Ref<GameObject> target;
  const char* TypeName() const override { return "Probe"; }
  // Fields are copied by hand, so a field added to Probe must be added here or clones get its
  // default. The copied target still names the template's object until RemapReferences runs.
  std::unique_ptr<Component> Clone() const override {
    auto c = std::make_unique<Probe>();
    c->events = events;
    c->label = label;
    c->target = target;
    return c;
  }
  // Runs the old target through the map. The Instantiate test expects an object inside the copied
  // tree to come back as its copy and one outside it as itself.
  void RemapReferences(const CloneMap& map) override { target = Ref<GameObject>(map.Map(target.get())); }
  void Log(const char* what) {
    if (events) events->push_back(label + ":" + what);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this, so it must be removed before the fixture dies. Each line is copied
    // into an owned string because a view does not keep its text alive.
    Log::SetSink([this](LogLevel, std::string_view l) { logs.emplace_back(l); });
  }
  void TearDown() override {
    // Members die in reverse order, so events would be gone before scene. Clearing here lets
    // probes write their last callbacks while the vector still exists, and while the sink still
    // works.
    scene.Clear();
    Log::SetSink({});
  }
  GameObject* Make(const char* name, GameObject* parent = nullptr) {
    return scene.Create(name, parent ? parent->transform() : nullptr);
  }
  Scene scene;
  std::vector<std::string> logs;
  std::vector<std::string> events;
};

TEST_F(SceneTest, RefReadsNullAfterDeferredDestroyAndIdsAreNotReused) {
  GameObject* a = Make("A");
  GameObject* child = Make("Child", a);
  uint32_t idA = a->GetInstanceID();
  // The refs are taken before the destroy. After the flush, a and child dangle, so only the refs
  // and the saved id may be used.
  Ref<GameObject> ra(a), rc(child);
  scene.Destroy(a);
  EXPECT_TRUE(ra) << "destroy waits for the end of the frame";
  EXPECT_TRUE(a->IsPendingDestroy());
  scene.Destroy(a);  // a second request is harmless
  scene.FlushDestroyed();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc) << "the subtree goes with its root";
  EXPECT_EQ(ra, nullptr);
  EXPECT_EQ(scene.ObjectCount(), 0u);
  GameObject* b = Make("B");
  EXPECT_GT(b->GetInstanceID(), idA);
}

TEST_F(SceneTest, DestroyingAChildQueuedWithItsParentIsSafe) {
  GameObject* a = Make("A");
  GameObject* c = Make("C", a);
  scene.Destroy(a);
  // C is now queued by itself and also goes with its parent's subtree, so the flush can reach it
  // by two routes and must destroy it once.
  scene.Destroy(c);
  scene.FlushDestroyed();
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneTest, FindByPathAndDeepSearchPrefersDirectChildren) {
  GameObject* root = Make("UI");
  GameObject* a = Make("A", root);
  // The inner Make runs first, which gives UI/A/Inner/X. This X exists before the direct one and
  // sits under the first child, so a plain depth-first walk from UI would meet it first.
  GameObject* deepX = Make("X", Make("Inner", a));
  GameObject* b = Make("B", root);
  GameObject* directX = Make("X", root);
  Make("Leaf", b);
  EXPECT_EQ(scene.Find("UI/A/Inner/X"), deepX);
  EXPECT_EQ(scene.Find("UI/B"), b);
  EXPECT_EQ(scene.Find("UI/Nope"), nullptr);
  EXPECT_EQ(root->FindDeep("X"), directX);
  EXPECT_EQ(a->FindDeep("X"), deepX);
  EXPECT_EQ(root->FindDeep("Leaf")->name(), "Leaf");
  // The deep search also takes a path with a slash, not just a single name.
  EXPECT_EQ(root->FindDeep("A/Inner"), a->transform()->Find("Inner")->gameObject());
  EXPECT_EQ(root->FindDeep("Missing"), nullptr);
}

TEST_F(SceneTest, SiblingIndexMoves) {
  GameObject* p = Make("P");
  GameObject* a = Make("a", p);
  GameObject* b = Make("b", p);
  GameObject* c = Make("c", p);
  // Order goes from a, b, c to c, a, b, which puts a at index 1.
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(p->transform()->GetChild(0), c->transform());
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  // Order is now c, b, a.
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(p->transform()->GetChild(2), a->transform());
  // An index past the end is clamped to the last place: with three children 99 becomes 2, giving
  // c, a, b.
  b->transform()->SetSiblingIndex(99);
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 2);
}

TEST_F(SceneTest, ActivationRunsCallbacksOnlyOnEffectiveChanges) {
  GameObject* p = Make("P");
  GameObject* c = Make("C", p);
  auto* pc = p->AddComponent<Probe>();
  pc->events = &events;  // set after Awake/OnEnable of the add
  pc->label = "p";
  auto* cc = c->AddComponent<Probe>();
  cc->events = &events;
  cc->label = "c";
  c->SetActive(false);
  p->SetActive(false);  // c already off: only p is disabled
  p->SetActive(true);   // c stays off
  c->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c:OnDisable", "p:OnDisable", "p:OnEnable", "c:OnEnable"}));
  events.clear();
  // This switches off the component, not its object. The probe logs OnDisable now and has nothing
  // more to log when the parent goes off, yet the object's own active flag stays true.
  cc->SetEnabled(false);
  p->SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"c:OnDisable", "p:OnDisable"}));
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(c->activeSelf());
}

TEST_F(SceneTest, ReparentUnderInactiveParentDisables) {
  GameObject* off = Make("Off");
  off->SetActive(false);
  GameObject* obj = Make("Obj");
  auto* pr = obj->AddComponent<Probe>();
  pr->events = &events;
  pr->label = "o";
  // Nobody calls SetActive on the object. Its effective state changes only because the new parent
  // is inactive, and that alone must trigger OnDisable.
  obj->transform()->SetParent(off->transform());
  EXPECT_FALSE(obj->activeInHierarchy());
  EXPECT_EQ(events, std::vector<std::string>{"o:OnDisable"});
}

TEST_F(SceneTest, SetParentRefusesCycles) {
  GameObject* a = Make("A");
  GameObject* b = Make("B", a);
  // B is already below A, so this would make A its own ancestor. The call must leave A a root and
  // log something; the wording is not checked.
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_FALSE(logs.empty());
}

TEST_F(SceneTest, InstantiateDeepCopiesAndRemapsInsideReferences) {
  GameObject* tmpl = Make("Window");
  tmpl->layer = 5;
  GameObject* btn = Make("Btn", tmpl);
  GameObject* outside = Make("Outside");
  btn->SetActive(false);
  btn->transform()->SetLocalPosition({10, 20, 0});
  auto* probe = tmpl->AddComponent<Probe>();
  // One reference points inside the copied tree and the other outside it, so both outcomes of the
  // remap are covered.
  probe->target = Ref<GameObject>(btn);
  auto* probe2 = btn->AddComponent<Probe>();
  probe2->target = Ref<GameObject>(outside);

  GameObject* parent = Make("Layer");
  parent->transform()->SetLocalPosition({100, 0, 0});
  GameObject* clone = scene.Instantiate(tmpl, parent->transform());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "Window(Clone)");
  EXPECT_EQ(clone->layer, 5);
  EXPECT_EQ(clone->transform()->parent(), parent->transform());
  GameObject* cbtn = clone->transform()->Find("Btn")->gameObject();
  EXPECT_NE(cbtn, btn);
  EXPECT_EQ(cbtn->name(), "Btn") << "only the root gets the suffix";
  EXPECT_FALSE(cbtn->activeSelf());
  EXPECT_EQ(cbtn->transform()->localPosition(), Vector3(10, 20, 0));
  // Layer adds 100, the cloned window sits at 0 and the button adds its own 10, so x is 110; y
  // stays 20.
  EXPECT_EQ(cbtn->transform()->position(), Vector3(110, 20, 0));
  EXPECT_EQ(clone->GetComponent<Probe>()->target.get(), cbtn);
  EXPECT_EQ(cbtn->GetComponent<Probe>()->target.get(), outside) << "outside references stay";
}

TEST_F(SceneTest, InstantiateWakesOnlyActivePartsAfterRemap) {
  GameObject* tmpl = Make("T");
  tmpl->SetActive(false);
  GameObject* kid = Make("Kid", tmpl);
  auto* a = tmpl->AddComponent<Probe>();
  a->events = &events;
  a->label = "root";
  auto* b = kid->AddComponent<Probe>();
  b->events = &events;
  b->label = "kid";
  EXPECT_TRUE(events.empty()) << "inactive templates never wake";
  GameObject* clone = scene.Instantiate(tmpl);
  EXPECT_TRUE(events.empty());
  // Only the clone is activated, so the strings come from its probes, which carry the copied
  // labels. Each object gets Awake and then OnEnable, parent before child.
  clone->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"root:Awake", "root:OnEnable", "kid:Awake", "kid:OnEnable"}));
}

TEST_F(SceneTest, DestroyImmediateRunsDisableThenDestroy) {
  GameObject* a = Make("A");
  auto* p = a->AddComponent<Probe>();
  p->events = &events;
  p->label = "a";
  // No flush follows: both callbacks must have run by the time the call returns, after which a and
  // p dangle.
  scene.DestroyImmediate(a);
  EXPECT_EQ(events, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
  EXPECT_TRUE(scene.roots().empty());
}

TEST_F(SceneTest, GetComponentsInChildrenRespectsInactiveAndOrder) {
  GameObject* r = Make("R");
  GameObject* a = Make("a", r);
  GameObject* a1 = Make("a1", a);
  GameObject* b = Make("b", r);
  for (GameObject* g : {r, a, a1, b}) g->AddComponent<Probe>()->label = g->name();
  // Turning off a also makes a1 inactive in the hierarchy, so only R and b remain for the default
  // search.
  a->SetActive(false);
  auto active = r->GetComponentsInChildren<Probe>();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0]->label, "R");
  EXPECT_EQ(active[1]->label, "b");
  std::vector<Probe*> all;
  // This overload fills the caller's vector, and true includes inactive objects. The order is
  // depth first, parent before children: a1 comes before its uncle b.
  r->GetComponentsInChildren<Probe>(all, true);
  std::vector<std::string> labels;
  for (auto* p : all) labels.push_back(p->label);
  EXPECT_EQ(labels, (std::vector<std::string>{"R", "a", "a1", "b"}));
}

TEST_F(SceneTest, WorldTransformsComposeAndCacheFollowsChanges) {
  GameObject* p = Make("P");
  GameObject* c = Make("C", p);
  p->transform()->SetLocalPosition({100, 0, 0});
  p->transform()->SetLocalEulerAngles({0, 0, 90});
  p->transform()->SetLocalScale({2, 2, 1});
  c->transform()->SetLocalPosition({10, 0, 0});
  // The child's (10, 0, 0) is scaled by 2 to (20, 0, 0), turned 90 degrees about z to (0, 20, 0),
  // then moved by the parent to (100, 20, 0).
  Vector3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 100, 1e-3);
  EXPECT_NEAR(w.y, 20, 1e-3);
  uint64_t v = c->transform()->version();
  p->transform()->SetLocalPosition({0, 0, 0});
  // Only the parent was touched, yet the child's version must grow, so code that caches by version
  // sees a move made higher up.
  EXPECT_GT(c->transform()->version(), v);
  EXPECT_NEAR(c->transform()->position().x, 0, 1e-3);
  EXPECT_NEAR(c->transform()->eulerAngles().z, 90, 1e-3);
  EXPECT_EQ(c->transform()->lossyScale(), Vector3(2, 2, 1));
  Vector3 back = c->transform()->InverseTransformPoint(c->transform()->TransformPoint({3, 4, 0}));
  EXPECT_NEAR(back.x, 3, 1e-3);
  EXPECT_NEAR(back.y, 4, 1e-3);
  uint64_t same = c->transform()->version();
  p->transform()->SetLocalPosition({0, 0, 0});  // no change, no bump
  EXPECT_EQ(c->transform()->version(), same);
}

TEST_F(SceneTest, SetParentKeepsWorldOrLocal) {
  GameObject* p = Make("P");
  p->transform()->SetLocalPosition({50, 50, 0});
  p->transform()->SetLocalScale({2, 2, 1});
  GameObject* a = Make("A");
  a->transform()->SetLocalPosition({60, 70, 0});
  // With true the world position is kept and local values are solved for: x is (60 - 50) / 2 = 5
  // and the scale 1 / 2 = 0.5.
  a->transform()->SetParent(p->transform(), true);
  EXPECT_NEAR(a->transform()->position().x, 60, 1e-3);
  EXPECT_NEAR(a->transform()->position().y, 70, 1e-3);
  EXPECT_NEAR(a->transform()->localPosition().x, 5, 1e-3);
  EXPECT_NEAR(a->transform()->localScale().x, 0.5f, 1e-5);
  GameObject* b = Make("B");
  b->transform()->SetLocalPosition({1, 2, 0});
  // With false the local values are kept and the world position moves: 50 + 2 * 1 = 52.
  b->transform()->SetParent(p->transform(), false);
  EXPECT_EQ(b->transform()->localPosition(), Vector3(1, 2, 0));
  EXPECT_NEAR(b->transform()->position().x, 52, 1e-3);
}

TEST_F(SceneTest, RectLayoutFollowsParentRect) {
  GameObject* canvas = Make("Canvas");
  canvas->transform()->SetRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 2400}, {0, 0}});
  GameObject* top = Make("Top", canvas);
  // Stretched across the top, 200 high, pivot on its top edge.
  top->transform()->SetRect({{0, 1}, {1, 1}, {0.5f, 1}, {-40, 200}, {0, -10}});
  Rect r = top->transform()->GetLocalRect();
  // The anchors span the full parent width, so the width is 1080 - 40 = 1040. Both y anchors are
  // 1, so the height is the plain 200.
  EXPECT_FLOAT_EQ(r.width, 1040);
  EXPECT_FLOAT_EQ(r.height, 200);
  // The canvas pivot is central, so its top edge is at 2400 / 2 = 1200; the anchored offset of -10
  // gives 1190.
  EXPECT_FLOAT_EQ(top->transform()->localPosition().y, 1190);
  Vector3 corners[4];
  top->transform()->GetWorldCorners(corners);
  // Corner 0 is the bottom left and corner 2 the top right. The bottom lies at 1190 - 200 = 990,
  // and x runs half of 1040 to each side.
  EXPECT_FLOAT_EQ(corners[0].x, -520);
  EXPECT_FLOAT_EQ(corners[0].y, 990);
  EXPECT_FLOAT_EQ(corners[2].x, 520);
  EXPECT_FLOAT_EQ(corners[2].y, 1190);
  // The parent grows: the stretched child follows without being touched.
  canvas->transform()->SetSizeDelta({1200, 2600});
  // Same sums with the new size: 1200 - 40 = 1160 for the width and 2600 / 2 - 10 = 1290 for y.
  EXPECT_FLOAT_EQ(top->transform()->GetLocalRect().width, 1160);
  EXPECT_FLOAT_EQ(top->transform()->position().y, 1290);
  // Setting the local position of a rect moves its anchored position.
  top->transform()->SetLocalPosition({5, 1000, 0});
  // The anchor point is now at y 1300, so a local y of 1000 reads back as 1000 - 1300 = -300.
  EXPECT_EQ(top->transform()->anchoredPosition(), Vector2(5, -300));
  // Axis 0 is the width. The result must be 300 even though the anchors still span the parent's
  // 1200.
  top->transform()->SetSizeWithCurrentAnchors(0, 300);
  EXPECT_FLOAT_EQ(top->transform()->GetLocalRect().width, 300);
}

}  // namespace
