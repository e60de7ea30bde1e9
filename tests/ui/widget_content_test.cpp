// The widgets' shipped content: the built "ui/ui_widgets" bundle with its digit and frame sprites,
// the empty sprite attribute asset and the templates that name the grey materials.
#include <gtest/gtest.h>

#include "engine/bundle.h"
#include "engine/material.h"
#include "engine/scene_renderers.h"
#include "engine/ui_image.h"
#include "framework/ks_json.h"
#include "tests/ui/widget_test_util.h"
#include "ui/framed_image.h"
#include "ui/grey_image_group.h"
#include "ui/number_drawer.h"
#include "ui/sprite_attribute_data.h"
#include "ui/ui_agile_object.h"
#include "ui/widget_registry.h"

namespace lk {
namespace {

// Loads the built widget bundle before each of its cases and unloads it afterwards, so the cases
// look at what the content build packed and not at templates written in the test. The bundle must
// already exist under LK_BUILD_DIR.
class WidgetContent : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterWidgetComponents();
    bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/ui/ui_widgets.bundle");
    ASSERT_NE(bundle, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after the assertion in SetUp has failed, and then there is no bundle to
    // unload.
    if (bundle) bundle->Unload();
    WidgetTest::TearDown();
  }
  std::shared_ptr<engine::AssetBundle> bundle;
};

TEST_F(WidgetContent, DigitAndFrameSpritesAreInTheAtlas) {
  // The bundle is asked directly. The fixture's own sprite lookup answers any name with a made-up
  // sprite and would hide a missing one.
  for (const char* name : {"num_0", "num_5", "num_9", "num_X", "fx_sparkle_1", "fx_sparkle_4"})
    EXPECT_NE(bundle->LoadSprite(name), nullptr) << name;
}

TEST_F(WidgetContent, SpriteAttributeAssetReadsAsAnEmptyMap) {
  std::optional<std::string> text = bundle->LoadText("SpriteAttributeData");
  ASSERT_TRUE(text);
  // A missing asset and text that can't be read fail before this point is passed, so the empty map
  // is known to come from a real asset.
  auto data = KsJson::FromEngineJson<SpriteAttributeData>(*text);
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->GetAllAttribute().empty());
}

TEST_F(WidgetContent, TemplatesBuildWithTheirWidgetsAndGreyMaterials) {
  engine::GameObject* badge = bundle->LoadPrefab("NumberBadge");
  ASSERT_NE(badge, nullptr);
  auto* drawer = badge->GetComponent<NumberDrawer>();
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->m_numbers.size(), 3u);
  // Compared with the shared material itself. Sprite renderers use GreySprite and the image group
  // further down GreyImage, so a template that mixes them up fails.
  EXPECT_EQ(drawer->m_numbers[0]->material, engine::Material::GreySprite());
  EXPECT_NE(drawer->m_numbers[0]->sprite, nullptr);
  EXPECT_EQ(badge->GetComponent<GreySpriteGroup>()->greyMaterial, engine::Material::GreySprite());

  engine::GameObject* sparkle = bundle->LoadPrefab("SparkleFrames");
  ASSERT_NE(sparkle, nullptr);
  EXPECT_EQ(sparkle->GetComponent<GreyImageGroup>()->greyMaterial, engine::Material::GreyImage());
  auto* frames = sparkle->FindDeep("Sparkle")->GetComponent<FramedImage>();
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->frameCount, 4);
  EXPECT_NE(sparkle->FindDeep("Sparkle")->GetComponent<engine::Image>()->sprite, nullptr);
}

// Without its material a grey group turns its sprites fully transparent: a charging generator on
// the board would vanish.
TEST(BoardItemContent, TheItemTemplatesGreyGroupsGreyRatherThanHide) {
  // This test runs without the fixture, so it registers the component types itself; UIAgileObject
  // has a registration of its own.
  RegisterWidgetComponents();
  UIAgileObject::RegisterComponent();
  auto elements = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/ui/ui_gameelement.bundle");
  ASSERT_NE(elements, nullptr);
  engine::GameObject* block = elements->LoadPrefab("MergeBlock");
  ASSERT_NE(block, nullptr);
  const auto groups = block->GetComponentsInChildren<GreySpriteGroup>(true);
  // The count also keeps the loop below from passing on an empty list.
  EXPECT_EQ(groups.size(), 2u);
  for (const GreySpriteGroup* g : groups)
    EXPECT_EQ(g->greyMaterial, engine::Material::GreySprite()) << g->gameObject()->name();
  elements->Unload();
}

}  // namespace
}  // namespace lk
