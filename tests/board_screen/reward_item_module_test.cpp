// The reward widget as a template sets it up: its parts linked by path, either one left unset,
// a live copy pointing into itself, and what Refresh shows and keeps.
#include <gtest/gtest.h>

#include "board_screen/widgets/ui_reward_item_module.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "framework/scene_object_pool.h"

namespace lk::test {
namespace {

// Loads a prefab holding two reward widgets, copies it into a scene and calls Refresh on the
// copies, then reads back text, sprite, active state and kept reward. The template names each
// linked part by its child: "Full" links both, while "TextOnly" gives no imageIcon. SetUp
// registers the widget type before loading the template that names it, and the sprite source
// stands ready before the first Refresh. The tests work on the instantiated copy and leave the
// template alone.
constexpr const char* kTemplate = R"({"name": "Reward", "children": [
  {"name": "Full", "rect": {}, "components": [{"type": "UIRewardItemModule", "imageIcon": "ImageIcon", "textCount": "TextCount"}],
   "children": [{"name": "ImageIcon", "rect": {}, "components": [{"type": "Image"}]},
                {"name": "TextCount", "rect": {}, "components": [{"type": "Text", "text": "?"}]}]},
  {"name": "TextOnly", "rect": {}, "components": [{"type": "UIRewardItemModule", "textCount": "TextCount"}],
   "children": [{"name": "TextCount", "rect": {}, "components": [{"type": "Text"}]}]}]})";

class RewardItemModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UIRewardItemModule::Register();
    // Every sprite name the widget asks for is there, named as asked.
    BundleAssets::SetSource({},
                            [](const std::string& n) {
                              // Each request gets a fresh sprite carrying the requested name, so a
                              // test can read from sprite->name what the widget asked for.
                              auto s = std::make_shared<engine::Sprite>();
                              s->name = n;
                              return s;
                            },
                            {});
    std::string error;
    tmpl = engine::Prefab::Load("Reward", kTemplate, &error);
    ASSERT_NE(tmpl, nullptr) << error;
    copy = scene.Instantiate(tmpl, nullptr);
    copy->SetActive(true);
  }
  void TearDown() override {
    // TearDown also runs after a failed load in SetUp, when tmpl is still null.
    if (tmpl) engine::Prefab::Unload(tmpl);
    BundleAssets::SetSource({}, {}, {});
  }
  // The name must be one from kTemplate, as the found object is used without a check.
  UIRewardItemModule* Module(const char* name) { return copy->FindDeep(name)->GetComponent<UIRewardItemModule>(); }
  engine::Scene scene;
  engine::GameObject* tmpl = nullptr;
  engine::GameObject* copy = nullptr;
};

TEST_F(RewardItemModuleTest, ShowsTheRewardsIconAndItsCountAfterAnXAndKeepsIt) {
  UIRewardItemModule* m = Module("Full");
  ASSERT_TRUE(m->imageIcon && m->textCount);
  EXPECT_EQ(m->textCount->gameObject(), copy->FindDeep("TextCount")) << "links point into the copy";
  EXPECT_EQ(m->textCount->text(), "?") << "nothing happens on waking";
  EXPECT_EQ(m->GetReward(), nullptr);
  // Hidden first, so the active state checked below can only come from Refresh.
  m->SetActive(false);
  MergeReward coins;
  coins.type = MergeReward::RewardType::Coin;
  coins.count = 25;
  m->Refresh(coins);
  EXPECT_TRUE(m->gameObject()->activeSelf());
  EXPECT_EQ(m->textCount->text(), "x25");
  ASSERT_TRUE(m->imageIcon->sprite);
  EXPECT_EQ(m->imageIcon->sprite->name, "s_showcoin");
  ASSERT_NE(m->GetReward(), nullptr);
  EXPECT_EQ(m->GetReward()->type, MergeReward::RewardType::Coin);
  coins.count = 99;  // the widget keeps its own copy
  EXPECT_EQ(m->GetReward()->count, 25);
}

TEST_F(RewardItemModuleTest, APartLeftUnsetIsSkipped) {
  UIRewardItemModule* m = Module("TextOnly");
  // With no icon to fill, Refresh must still write the count and keep the reward.
  EXPECT_FALSE(m->imageIcon);
  MergeReward stars;
  stars.type = MergeReward::RewardType::Star;
  stars.count = 3;
  m->Refresh(stars);
  EXPECT_EQ(m->textCount->text(), "x3");
  EXPECT_EQ(m->GetReward()->count, 3);
}

}  // namespace
}  // namespace lk::test
