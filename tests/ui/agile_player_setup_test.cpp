// Set-up of the agile player, its sorting bands and angle_360.
#include "tests/ui/agile_player_support.h"

#include "engine/ui_canvas.h"

namespace lk::test {
namespace {

using AM = AgileManager;

// Init is left to the tests, as some of them must spoil the scene or swap the template before it.
// DropTemplate is public for the lambdas that take an AgilePlayerSetup&.
class AgilePlayerSetup : public AgilePlayerFixture {
 public:
  using AgilePlayerFixture::DropTemplate;
};

TEST_F(AgilePlayerSetup, InitBuildsThePanelUnderAgile) {
  // A moved and scaled root makes the checks below tell: the panel must have local position zero
  // and local scale one, and so follow its parent.
  agileRoot->transform()->SetPosition({30, 40, 0});
  agileRoot->transform()->SetLocalScale({2, 2, 1});
  AM::Init();
  engine::GameObject* panel = AM::m_agileGamePanel.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name(), "TweenAnimationPanel");
  EXPECT_EQ(panel->transform()->parent(), agileRoot->transform());
  EXPECT_EQ(panel->transform()->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(panel->transform()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_TRUE(panel->activeSelf());
  // Compares addresses: the manager must point at the component's own camera, not at a copy.
  EXPECT_EQ(AM::agileCamera, &agileCamObj->GetComponent<engine::SceneCamera>()->camera());
  EXPECT_EQ(panel->GetComponent<engine::Canvas>()->worldCamera, AM::agileCamera);
  ASSERT_EQ(AM::m_agilGameCacheMap.size(), 2u);
  EXPECT_EQ(AM::m_agilGameCacheMap.at("AgileSprite")->transform()->parent(), panel->transform());
  // Each band starts at its base and ends 1000 above it, where the next one begins.
  EXPECT_EQ(AM::m_orders, (std::array<int, 3>{0, 1000, 2000}));
  EXPECT_EQ(AM::m_orderSplit, (std::array<int, 3>{1000, 2000, 3000}));
  ASSERT_NE(AgileDB::Instance(), nullptr);
  EXPECT_TRUE(AgileDB::Instance()->Contains("ItemFly"));
  // Once only.
  AM::Init();
  // A second panel would have another address.
  EXPECT_EQ(AM::m_agileGamePanel.get(), panel);
}

TEST_F(AgilePlayerSetup, MissingPiecesFailOnceAndAreNotRetried) {
  struct Case {
    const char* what;
    std::function<void(AgilePlayerSetup&)> spoil;
  };
  const std::vector<Case> cases = {
      {"no AgileCamera", [](AgilePlayerSetup& t) { engine::Scene::Main().DestroyImmediate(t.agileCamObj); }},
      {"AgileCamera without camera",
       [](AgilePlayerSetup& t) { t.agileCamObj->RemoveComponent(t.agileCamObj->GetComponent<engine::SceneCamera>()); }},
      {"no Agile", [](AgilePlayerSetup& t) { engine::Scene::Main().DestroyImmediate(t.agileRoot); }},
      {"no template", [](AgilePlayerSetup& t) { t.DropTemplate("TweenAnimationPanel"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case spoils the scene and uses up the single Init, so everything is rebuilt first. The
    // last SetUp is matched by the TearDown that the test framework calls.
    TearDown();
    SetUp();
    c.spoil(*this);
    EXPECT_THROW(AM::Init(), std::runtime_error);
    // The flag is set even though Init threw, so the next call returns quietly and the panel stays
    // null.
    EXPECT_TRUE(AM::m_init);
    EXPECT_NO_THROW(AM::Init());
    EXPECT_EQ(AM::m_agileGamePanel.get(), nullptr);
  }
}

TEST_F(AgilePlayerSetup, ChildCacheStopsAtCloneAndRejectsTwins) {
  DropTemplate("TweenAnimationPanel");
  PutTemplate(R"J({"name": "TweenAnimationPanel", "components": [{"type": "Canvas"}], "children": [
    {"name": "AgileSprite"}, {"name": "AgileSprite(Clone)"}, {"name": "AgileObject"}]})J");
  AM::Init();
  // The scan ends at the first clone, so "AgileObject", which comes after it, isn't cached either.
  EXPECT_EQ(AM::m_agilGameCacheMap.size(), 1u);
  EXPECT_EQ(AM::m_agilGameCacheMap.count("AgileSprite"), 1u);

  // Init works only once, so without a full reset the second call would do nothing and the twins
  // would go unnoticed.
  TearDown();
  SetUp();
  DropTemplate("TweenAnimationPanel");
  PutTemplate(R"({"name": "TweenAnimationPanel", "components": [{"type": "Canvas"}], "children": [
    {"name": "AgileSprite"}, {"name": "AgileSprite"}]})");
  EXPECT_THROW(AM::Init(), std::runtime_error);
}

TEST_F(AgilePlayerSetup, PreloadMakesFiveHiddenClonesOfEachTemplate) {
  AM::Init();
  AM::PreloadAgileObjects();
  for (const char* n : {"AgileSprite", "AgileObject"}) {
    // The pool keeps its free clones under the cached template object, so that pointer is the key.
    engine::GameObject* t = AM::m_agilGameCacheMap.at(n).get();
    EXPECT_EQ(Pool().FreeCount(t), 5u) << n;
  }
  int clones = 0;
  for (engine::Transform* c : AM::m_agileGamePanel->transform()->children())
    if (c->gameObject()->name().find("Clone") != std::string::npos) {
      ++clones;
      EXPECT_FALSE(c->gameObject()->activeSelf());
    }
  // Two templates with five clones each; the templates themselves don't have "Clone" in their
  // names and are not counted.
  EXPECT_EQ(clones, 10);
}

TEST_F(AgilePlayerSetup, SortingBands) {
  AM::Init();
  Run(1.5f);  // more than 1 s since the last order (at 0)
  // After a pause of more than 1 s the band gives its base, 0. Calls that follow sooner count up,
  // even across a frame.
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Low), 0);
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Low), 1);
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Low), 2);
  Frame();
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Low), 3);
  // The counter runs to the top and starts again at base + 1.
  for (int i = 4; i <= 1000; ++i) ASSERT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Low), i);
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Low), 1);
  // Other bands count from their own base; the pause is shared by the three.
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Middle), 1001);
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Top), 2001);
  Run(1.2f);
  // The 1.2 s without any order bring Top back to its bare base instead of 2002.
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Top), 2000);
}

TEST_F(AgilePlayerSetup, DestroyBatchPutsEveryBandAtItsTop) {
  AM::Init();
  Run(1.5f);
  // Marks the time of the last order, so that the calls after the batch don't count as following a
  // pause and give base + 1 instead of the base.
  AM::GetDefaultAgileOrder(AM::AgileOrder::Low);
  engine::GameObject* doomed = engine::Scene::Main().Create("Doomed");
  AM::m_destoryObjs.emplace_back(doomed);
  // One tick destroys what is queued and moves the three counters to the top of their bands, so
  // the next order in each wraps: Low goes from 1000 to 1.
  Frame();
  EXPECT_TRUE(AM::m_destoryObjs.empty());
  EXPECT_EQ(engine::Scene::Main().FindByName("Doomed"), nullptr);
  EXPECT_EQ(AM::m_orders, (std::array<int, 3>{1000, 2000, 3000}));
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Low), 1);
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Middle), 1001);
  EXPECT_EQ(AM::GetDefaultAgileOrder(AM::AgileOrder::Top), 2001);
}

TEST_F(AgilePlayerSetup, Angle360) {
  struct Case {
    engine::Vector3 from, to;
    float expected;
  };
  // The angle is that of the direction from `from` to `to`, counted counter-clockwise from up:
  // left is 90, down 180, right 270. From (1, -1) to the origin points up and left, which gives
  // 45. Two equal points have no direction and give 90.
  const std::vector<Case> cases = {
      {{1, 0, 0}, {0, 0, 0}, 90}, {{0, 1, 0}, {0, 0, 0}, 180}, {{-1, 0, 0}, {0, 0, 0}, 270},
      {{0, -1, 0}, {0, 0, 0}, 0}, {{5, 5, 0}, {5, 5, 0}, 90},  {{1, -1, 0}, {0, 0, 0}, 45},
  };
  for (const auto& c : cases) EXPECT_NEAR(AM::angle_360(c.from, c.to), c.expected, 1e-3f);
}

}  // namespace
}  // namespace lk::test
