// The agile player's shipped content: the agile panel and start-scene templates, the star sprite
// and the fly agiles, loaded from the built bundles.
#include "engine/camera_component.h"
#include "engine/scene_renderers.h"
#include "engine/ui_canvas.h"
#include "framework/scene_object_pool.h"
#include "tests/framework/bundle_test_support.h"
#include "ui/agile_manager.h"

namespace {

// Checks the content the agile player needs from the built ui_common and gamedatas bundles. SetUp
// registers the agile components, resets the bundle structure and the agile database, then pumps
// until both bundles have completed. The tests then look up prefabs, a sprite and agiles by name,
// without playing anything. The database keeps static state, so it is reset both before and after
// a test.
class ShippedAgileContent : public lktest::BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    // Component types have to be registered before the prefabs are loaded, since the templates
    // below are expected to carry UIAgileObject and AgileWorkingCamera.
    lk::UIAgileObject::RegisterComponent();
    lk::AgileManager::RegisterComponents();
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    lk::BundleStructure::Reset();
    lk::AgileDBRuntime::ResetForTests();
    InitWith(lk::GameBundleManager::ReleaseFolder(lk::RemoteServerType::Release, "http://127.0.0.1:9"));
    int done = 0;
    for (const char* b : {"ui/ui_common", "datas/gamedatas"})
      GBM::LoadBundle(b).OnComplete([&](lk::IBundleRequestState&) { ++done; }).Start();
    PumpUntil([&] { return done == 2; });
    ASSERT_EQ(done, 2);
  }
  void TearDown() override {
    lk::AgileDBRuntime::ResetForTests();
    lk::SceneObjectPool::ResetInstance();
    // Resetting the pool can leave destroyed objects waiting, so the flush comes after it and
    // before the base fixture shuts down.
    engine::Scene::Main().FlushDestroyed();
    BundleTest::TearDown();
  }
};

TEST_F(ShippedAgileContent, PanelAndStartSceneTemplates) {
  engine::GameObject* panel = GBM::GetPrefab("TweenAnimationPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->GetComponent<engine::Canvas>(), nullptr);
  // Both children are found by exact name directly below the panel; renaming one in the prefab
  // breaks the lookup.
  engine::Transform* sprite = panel->transform()->Find("AgileSprite");
  engine::Transform* object = panel->transform()->Find("AgileObject");
  ASSERT_TRUE(sprite && object);
  // Image flies and object flies share these two components; the sprite renderer is required of
  // AgileSprite alone.
  for (engine::Transform* t : {sprite, object}) {
    EXPECT_NE(t->gameObject()->GetComponent<lk::UIAgileObject>(), nullptr);
    EXPECT_NE(t->gameObject()->GetComponent<engine::SortingGroup>(), nullptr);
  }
  EXPECT_NE(sprite->gameObject()->GetComponent<engine::SpriteRenderer>(), nullptr);

  engine::GameObject* root = GBM::GetPrefab("AgileRoot");
  ASSERT_NE(root, nullptr);
  engine::Transform* cam = root->transform()->Find("AgileCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(cam->gameObject()->GetComponent<engine::SceneCamera>(), nullptr);
  EXPECT_NE(cam->gameObject()->GetComponent<lk::AgileWorkingCamera>(), nullptr);
  EXPECT_NE(root->transform()->Find("Agile"), nullptr);
  // A template's camera is no camera of the scene until the template is instantiated.
  for (engine::SceneCamera* c : engine::SceneCamera::allCameras())
    EXPECT_NE(c->gameObject()->transform()->root(), root->transform());
}

TEST_F(ShippedAgileContent, StarSpriteAndFlyAgiles) {
  EXPECT_NE(GBM::GetSprite("c_build_1"), nullptr);
  // The count is taken before the database loads and compared at the end, so errors logged while
  // the bundles were loading do not fail this test.
  const int before = ErrorCount("");
  lk::AgileDB::Load();
  lk::AgileDB* db = lk::AgileDB::Instance();
  ASSERT_NE(db, nullptr);
  for (const char* name : {"ItemFly", "ItemFly_Icon"}) {
    auto a = db->GetAgile(name);
    ASSERT_NE(a, nullptr) << name;
    // An assertion that ends the test, because the lines below index datas[0].
    ASSERT_FALSE(a->datas.empty()) << name;
    EXPECT_TRUE(a->datas[0]->Valid()) << name;
    EXPECT_GT(a->datas[0]->GetMaxTime(true), 0) << name;
  }
  EXPECT_TRUE(db->GetAgile("ItemFly")->datas[0]->CanPlayPos());
  // ItemFly must move towards a target, since a fly gets its end point from the caller and not
  // from the agile data.
  EXPECT_EQ(db->GetAgile("ItemFly")->datas[0]->posData->posType, lk::MoveType::MoveToTarget);
  // The shipped data holds no complex agiles, which is why the Mode4 tests bring their own table.
  EXPECT_TRUE(db->m_complexList.empty());
  EXPECT_EQ(ErrorCount(""), before) << Logs();
}

}  // namespace
