#include "board_screen/view/grid_view.h"
#include "board_view_fixture.h"
#include "framework/db.h"
#include "shell/global_vars.h"

namespace lk::test {
namespace {

class BagSlotTest : public BoardViewFixture {
 protected:
  void TearDown() override {
    DB::DeleteKey("IsLowerPriceBagUser");
    BoardViewFixture::TearDown();
  }
};

// The price a slot shows is what the slot would really cost now.
TEST_F(BagSlotTest, AnUnlockableSlotShowsTheRemainingPriceLowerPriceRuleIncluded) {
  auto& lock = config->bagConfig.lockItems(1, 1);
  lock.unlockType = MergeBagConfig::UnlockType::ByMoney;
  lock.price = 15;
  logic->userMergeData->bagLockInfos(1, 1) = 1;
  GlobalVars::SetIsLowerPriceBagUser(true);
  view->InitGame();
  BagGridView* slot = view->GetBagGridView(1, 1);
  ASSERT_TRUE(slot && slot->price);
  EXPECT_EQ(slot->price->text(), "8");
  logic->userMergeData->bagProgress(1, 1) = 3;
  slot->Refresh();
  EXPECT_EQ(slot->price->text(), "5");
}

// The slot stands at the board's scale: a price picture from a window atlas (one pixel per unit)
// is drawn as large as a board picture of its pixels, not a hundred times that (a page of giant
// coins); a board picture keeps its size.
TEST_F(BagSlotTest, APricePictureFromAWindowAtlasIsDrawnAtTheBoardsScale) {
  BundleAssets::SetSource(
      [this](const std::string& n) -> engine::GameObject* {
        auto it = templates.find(n);
        return it == templates.end() ? nullptr : it->second;
      },
      [](const std::string& n) {
        auto sp = std::make_shared<engine::Sprite>();
        sp->name = n;
        sp->rect = {0, 0, 96, 96};
        sp->pixelsPerUnit = n.rfind("c_", 0) == 0 ? 1.0f : 100.0f;
        return sp;
      },
      {});
  struct Case {
    MergeBagConfig::UnlockType type;
    int32_t mergeId;
  };
  for (const Case& c : {Case{MergeBagConfig::UnlockType::ByMoney, 0}, Case{MergeBagConfig::UnlockType::ByCoin, 0},
                        Case{MergeBagConfig::UnlockType::ByItem, 101}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto& lock = config->bagConfig.lockItems(1, 1);
    lock.unlockType = c.type;
    lock.mergeId = c.mergeId;
    lock.price = 15;
    logic->userMergeData->bagLockInfos(1, 1) = 1;
    view->InitGame();
    BagGridView* slot = view->GetBagGridView(1, 1);
    ASSERT_TRUE(slot && slot->icon && slot->icon->sprite);
    const engine::Sprite& sp = *slot->icon->sprite;
    const float drawn = slot->icon->transform()->lossyScale().x * sp.rect.width / sp.pixelsPerUnit;
    EXPECT_NEAR(drawn, 96, 0.5f);
  }
}

// A floor cell stands at its board's scale too: the timed board's floor picture, from a window
// atlas, covers one cell as a board picture of its pixels would, not the whole screen.
TEST_F(BagSlotTest, AFloorPictureFromAWindowAtlasIsDrawnAtTheBoardsScale) {
  BundleAssets::SetSource(
      [this](const std::string& n) -> engine::GameObject* {
        auto it = templates.find(n);
        return it == templates.end() ? nullptr : it->second;
      },
      [](const std::string& n) {
        auto sp = std::make_shared<engine::Sprite>();
        sp->name = n;
        sp->rect = {0, 0, 135, 135};
        sp->pixelsPerUnit = n.rfind("a_", 0) == 0 ? 1.0f : 100.0f;
        return sp;
      },
      {});
  engine::Transform* panel = engine::Scene::Main().Create("GridPanel")->transform();
  for (const char* sprite : {"a_timegameboard_grid0", "grid_floor", "a_timegameboard_grid0"}) {
    SCOPED_TRACE(sprite);
    GridView grid(0, 0, panel, {0, 0, 0}, {100, 100, 1});
    grid.SetSprite(sprite);
    ASSERT_TRUE(grid.floor && grid.floor->sprite);
    const engine::Sprite& sp = *grid.floor->sprite;
    EXPECT_NEAR(grid.floor->transform()->lossyScale().x * sp.rect.width / sp.pixelsPerUnit, 135, 0.5f);
    grid.Destroy();
  }
}

}  // namespace
}  // namespace lk::test
