/*
 * Follows a sprite name from the attribute asset to the rectangle of the image that shows it. The
 * fixture serves the asset text from a member string, the attribute data parses it when first
 * needed, and the image scales its default size and shifts its pivot by the record found. Sprites
 * with no usable record fall back to the plain size. The loaded data is shared static state, so it
 * is reset around each test.
 */
#include <gtest/gtest.h>

#include "engine/ui_image.h"
#include "framework/text_asset_source.h"
#include "tests/ui/widget_test_util.h"
#include "ui/cut_alpha_image.h"
#include "ui/sprite_attribute_data.h"
#include "ui/sprite_attribute_editor_setting_data.h"

namespace lk {
namespace {

class SpriteAttributeTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    SpriteAttributeData::Reset();
    // The first record has ratios 200 / 100 = 2 and 100 / 80 = 1.25, which differ so that a test
    // can tell which one is used. The second has a real size of zero, which would otherwise be a
    // divisor.
    asset = R"({"data": {"keys": ["rank_1", "broken"], "values": [
        {"originalSize": {"x": 200, "y": 100}, "realSize": {"x": 100, "y": 80}, "pivotOffset": {"x": 0.1, "y": -0.2}},
        {"originalSize": {"x": 10, "y": 10}, "realSize": {"x": 0, "y": 0}, "pivotOffset": {"x": 0, "y": 0}}]}})";
    // The string is read at each request, so a test can swap the asset by assigning the member. An
    // empty string counts as an absent asset.
    TextAssetSource::Install([this](std::string_view name) -> std::optional<TextAsset> {
      if (name != "SpriteAttributeData" || asset.empty()) return std::nullopt;
      return TextAsset{std::string(name), asset};
    });
  }
  void TearDown() override {
    // The installed source captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    TextAssetSource::Install({});
    SpriteAttributeData::Reset();
    WidgetTest::TearDown();
  }
  CutAlphaImage* Make(engine::Vector2 rectSize, engine::Vector2 defSize, engine::Vector2 noAttr,
                      engine::Vector2 pivot) {
    engine::GameObject* g = engine::Scene::Main().Create("Icon");
    // Kept inactive until the defaults are set, so that the component first wakes with them in
    // place. Woken with zero vectors, it would take its defaults from the rectangle instead.
    g->SetActive(false);
    g->transform()->SetIsRect(true);
    g->transform()->SetSizeDelta(rectSize);
    g->AddComponent<engine::Image>();
    auto* c = g->AddComponent<CutAlphaImage>();
    c->defaultSize = defSize;
    c->defaultNoAttributeSize = noAttr;
    c->defaultPivot = pivot;
    g->SetActive(true);
    return c;
  }
  static engine::Vector2 Size(const CutAlphaImage* c) { return c->transform()->sizeDelta(); }
  static engine::Vector2 Pivot(const CutAlphaImage* c) { return c->transform()->rect().pivot; }
  std::string asset;
};

TEST_F(SpriteAttributeTest, RecordScalesTheDefaultSizeAndMovesThePivot) {
  CutAlphaImage* c = Make({50, 50}, {100, 60}, {30, 30}, {0.5f, 0.5f});
  c->SetSprite("rank_1");
  // 100 * 1.25 and 60 * 1.25. Using one ratio for both axes keeps the proportions of the default
  // size.
  EXPECT_FLOAT_EQ(Size(c).x, 125);  // the smaller ratio, 1.25, on both axes
  EXPECT_FLOAT_EQ(Size(c).y, 75);
  // The offset is added to the default pivot: 0.5 + 0.1 and 0.5 - 0.2.
  EXPECT_NEAR(Pivot(c).x, 0.6f, 1e-6);
  EXPECT_NEAR(Pivot(c).y, 0.3f, 1e-6);

  c->SetSprite(engine::SpritePtr{});  // cleared
  // Clearing has to undo the pivot as well as the size, or the shift of the last sprite would stay
  // on the empty image.
  EXPECT_EQ(Size(c), engine::Vector2(30, 30));
  EXPECT_EQ(Pivot(c), engine::Vector2(0.5f, 0.5f));

  c->SetSprite("no_record");
  EXPECT_EQ(Size(c), engine::Vector2(30, 30));
  c->SetSprite("broken");  // a zero real size would blow the image up
  EXPECT_EQ(Size(c), engine::Vector2(30, 30));
}

TEST_F(SpriteAttributeTest, ZeroVectorsOnTheTemplateKeepTheDesignedRectangle) {
  engine::GameObject* g = engine::Scene::Main().Create("Plain");
  g->transform()->SetIsRect(true);
  g->transform()->SetSizeDelta({80, 40});
  g->transform()->SetPivot({0, 1});
  g->AddComponent<engine::Image>();
  // Added to an active object with no defaults set, so the size of 80 by 40 and the pivot are
  // captured from the rectangle at this point. The later refresh must then change nothing.
  auto* c = g->AddComponent<CutAlphaImage>();
  EXPECT_EQ(c->defaultSize, engine::Vector2(80, 40));
  EXPECT_EQ(c->defaultNoAttributeSize, engine::Vector2(80, 40));
  EXPECT_EQ(c->defaultPivot, engine::Vector2(0, 1));
  c->Refresh();
  EXPECT_EQ(Size(c), engine::Vector2(80, 40));
  EXPECT_EQ(Pivot(c), engine::Vector2(0, 1));
}

TEST_F(SpriteAttributeTest, LoadsOnceAndASecondLoadThrows) {
  SpriteAttributeData::Load();
  ASSERT_TRUE(SpriteAttributeData::Instance);
  EXPECT_TRUE(SpriteAttributeData::Instance->Contains("rank_1"));
  EXPECT_EQ(SpriteAttributeData::Instance->GetSpriteAttribute("none"), nullptr);
  EXPECT_EQ(SpriteAttributeData::Instance->GetAllAttribute().size(), 2u);
  try {
    SpriteAttributeData::Load();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "SpriteAttributeData被重复加载！");
  }
}

TEST_F(SpriteAttributeTest, AbsentOrDamagedAssetShowsThePlainSizeAndLogsOnce) {
  for (const char* text : {"", "{\"data\": {\"keys\": 3}}"}) {
    // Needed in each round, because the error is logged once per reset and the second round
    // expects its own message.
    SpriteAttributeData::Reset();
    errors.clear();
    asset = text;
    CutAlphaImage* c = Make({50, 50}, {100, 60}, {30, 30}, {0.5f, 0.5f});
    c->SetSprite("rank_1");
    c->SetSprite("rank_1");
    c->Refresh();
    EXPECT_EQ(Size(c), engine::Vector2(30, 30)) << text;
    EXPECT_EQ(SpriteAttributeData::Instance, nullptr) << text;
    // Two sprite changes and a refresh each ask for the missing data, yet they share a single
    // error.
    EXPECT_EQ(errors.size(), 1u) << text;
  }
  // Once the bundle holds it, the next refresh finds it.
  asset =
      R"({"data": {"keys": ["rank_1"], "values": [{"originalSize": {"x": 2, "y": 2}, "realSize": {"x": 1, "y": 1}}]}})";
  // There is no reset before this, so the earlier failure must not be remembered for good. The
  // ratio is 2 / 1, which turns 10 into 20, and the record does without a pivot offset.
  CutAlphaImage* c = Make({50, 50}, {10, 10}, {30, 30}, {0.5f, 0.5f});
  c->SetSprite("rank_1");
  EXPECT_EQ(Size(c), engine::Vector2(20, 20));
}

TEST_F(SpriteAttributeTest, SameOfAndSizeScale) {
  SpriteAttributeData::SpriteAttribute a{{200, 100}, {100, 80}, {0.1f, 0}};
  SpriteAttributeData::SpriteAttribute b = a;
  EXPECT_FLOAT_EQ(a.GetSizeScale(), 1.25f);
  EXPECT_TRUE(a.SameOf(&b));
  b.pivotOffset.x += 1e-6f;  // inside the vector tolerance
  EXPECT_TRUE(a.SameOf(&b));
  // A difference of 1 in a single field is far outside the tolerance, so the records no longer
  // match.
  b.realSize.y = 81;
  EXPECT_FALSE(a.SameOf(&b));
  EXPECT_FALSE(a.SameOf(nullptr));
}

TEST_F(SpriteAttributeTest, EditorSettingRecordReadsItsPaths) {
  auto rec = KsJson::FromEngineJson<SpriteAttributeEditorSettingData>(R"({"Paths": ["Art/Trimmed", "Art/Rank"]})");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->Paths, (std::vector<std::string>{"Art/Trimmed", "Art/Rank"}));
  EXPECT_EQ(rec->GetMode(), KsSetting::DataMode::Engine);
  EXPECT_FALSE(rec->GetTextAsset("SpriteAttributeEditorSettingData"));
}

}  // namespace
}  // namespace lk
