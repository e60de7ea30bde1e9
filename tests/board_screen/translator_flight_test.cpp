// A translator's material flies on the main board's item views: the material's view flies from its
// cell to the translator, which takes no second tap meanwhile, and the translation runs when it
// lands; a flight the player cuts short still ends, so the translator never waits for ever.
#include "board/later_rules_seams.h"
#include "board_screen/view/block_mover_bridge.h"
#include "board_view_fixture.h"
#include "ui/ui_agile_object.h"

namespace lk::test {
namespace {

class TranslatorFlightTest : public BoardViewFixture {
 protected:
  void SetUp() override {
    BoardViewFixture::SetUp();
    RegisterBoardBlockMover();
    // The rules draw on the board's own view.
    logic->mergeView = std::move(view);
    translator = Put(3, 3, 27, 0);  // the shipped translator 2700, which wants 1001
    translator->translateTimes = 3;
    Put(1, 7, 10, 1);
    Put(5, 0, 10, 1);
    logic->RefreshArea();
  }
  void TearDown() override {
    view.reset(static_cast<MergeViewNormal*>(logic->mergeView.release()));
    Seam<IBoardBlockMover>::Replace(nullptr);
    BoardViewFixture::TearDown();
  }
  int CountOf(int32_t id) const {
    int n = 0;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        auto item = logic->GetAreaItem(x, y);
        n += item && item->MergeId() == id;
      }
    return n;
  }
  int Products() const { return CountOf(1400) + CountOf(2800); }
  BlockView* ViewAt(Position p) const { return logic->GetMergeBlockView(p); }

  UserMergeData::MergeItemPtr translator;
};

TEST_F(TranslatorFlightTest, TheMaterialFliesToTheTranslatorWhichIgnoresASecondTapUntilItLands) {
  BlockView* material = ViewAt({1, 7});
  ASSERT_NE(material, nullptr);
  ASSERT_TRUE(logic->DoubleClickTranslator({3, 3}, translator));
  EXPECT_FALSE(logic->DoubleClickTranslator({3, 3}, translator)) << "the second tap during the flight";
  // The material's own view flies, above the other items, to land where the translator stands;
  // nothing is translated yet.
  EXPECT_EQ(material->GetSortingOrder(), BlockView::BlockOrder::High);
  EXPECT_EQ(material->transform->localPosition(), ViewAt({3, 3})->transform->localPosition());
  ASSERT_NE(material->agileObj, nullptr);
  EXPECT_EQ(material->agileObj->m_agileName, "ContainerBlockFlyNew");
  EXPECT_EQ(ViewAt({3, 3})->GetSortingOrder(), BlockView::BlockOrder::Normal);
  Run(0.25f);
  EXPECT_EQ(CountOf(1001), 2);
  EXPECT_EQ(translator->translateTimes, 3);
  Run(1.5f);
  // Landed: the first material (lowest x) is gone, one translation used, its product released.
  EXPECT_EQ(logic->GetAreaItem(1, 7), nullptr);
  EXPECT_EQ(ViewAt({1, 7}), nullptr) << "the material's view went back to the pool";
  ASSERT_TRUE(logic->GetAreaItem(5, 0));
  EXPECT_EQ(translator->translateTimes, 2);
  EXPECT_TRUE(logic->m_produceTranslators.empty());
  EXPECT_EQ(Products(), 1);
  // Free again: the next tap fetches the other material.
  EXPECT_TRUE(logic->DoubleClickTranslator({3, 3}, translator));
}

TEST_F(TranslatorFlightTest, AMaterialTakenByTheFingerMidFlightEndsTheFlight) {
  ASSERT_TRUE(logic->DoubleClickTranslator({3, 3}, translator));
  Run(0.2f);
  ViewAt({1, 7})->MoveByTouch({0, 0, 0});
  // The flight's end ran at once: the translator took its material and waits no more.
  EXPECT_TRUE(logic->m_produceTranslators.empty());
  EXPECT_EQ(translator->translateTimes, 2);
  EXPECT_EQ(logic->GetAreaItem(1, 7), nullptr);
  Run(1.5f);
  EXPECT_EQ(translator->translateTimes, 2) << "ended once";
}

TEST_F(TranslatorFlightTest, AMaterialLeftWhereItWasIsDrawnBackInItsCell) {
  ASSERT_TRUE(logic->DoubleClickTranslator({3, 3}, translator));
  BlockView* material = ViewAt({1, 7});
  Run(0.2f);
  // The translator moves away meanwhile: the landing translates nothing.
  logic->userMergeData->mergeItems(3, 3) = nullptr;
  logic->userMergeData->mergeItems(6, 8) = translator;
  Run(1.5f);
  EXPECT_TRUE(logic->m_produceTranslators.empty());
  EXPECT_EQ(translator->translateTimes, 3);
  ASSERT_EQ(ViewAt({1, 7}), material);
  EXPECT_EQ(material->transform->localPosition(), engine::Vector3(MergeLogic::GetXPos(1), -MergeLogic::GetYPos(7), 0));
  EXPECT_EQ(material->Body()->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(material->Body()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_TRUE(material->Body()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace lk::test
