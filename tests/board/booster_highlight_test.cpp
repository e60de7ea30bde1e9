/*
 * Checks which cells light up and which fade while a booster is dragged over the board, and that
 * ending the drag undoes it. Most tests lay out a row of items, start the highlight directly with
 * a kind of booster, and turn the recorded view calls into a map from cell to outcome. A cell
 * absent from that map was left alone, which is a result of its own beside marking and dimming.
 * One test goes through the real touch calls instead, to cover the start on movement and the
 * clean-up on release. The view log is cleared right before each start, so placing the items does
 * not show up in the map.
 */
#include <map>
#include <string>
#include <vector>

#include "board/config/merge_settings.h"
#include "main_road_fixture.h"

namespace lk {
namespace {

using test::RoadTest;
using Special = MergeData::SpecialGameItem;

// Also keeps the sounds that were stopped.
struct StopRecorder : test::Sounds {
  std::vector<std::string>* stopped;
  // Neither vector is owned; both must outlive the recorder.
  StopRecorder(std::vector<std::string>* played, std::vector<std::string>* s) : test::Sounds(played), stopped(s) {}
  void StopSound(const std::string& s, float) override { stopped->push_back(s); }
};

// What the highlight did to each cell: "mark <effect>", "dim", or nothing.
class BoosterHighlightTest : public RoadTest {
 protected:
  // Scissors of level 1 (3101) beside the shipped level-0 scissors; a generator 301 that is not
  // recharged but renewed.
  void Tweak(MergeData& d) override {
    // The chain is lengthened along with the new entry, so that 3101 is a valid level of group 31.
    // The lookups are not checked and rely on the shipped tables holding groups 31 and 301.
    d.groupConfig.find(31)->second.maxLevel = 1;
    MergeData::SpecialItem scissors;
    scissors.item = Special::Scissor;
    d.specialConfig.Add(3101, scissors);
    d.containerConfig.find(301)->second.overType = MergeData::ContainerItem::OverType::BecomeNew;
  }
  void SetUp() override {
    RoadTest::SetUp();
    // Comes after the base SetUp, which would otherwise put its own recorder and settings over
    // these.
    GameAudioManager::Init(std::make_unique<StopRecorder>(&sounds, &stopped));
    // Indexed by the level of the camera: a level 1 camera reaches items up to level 3.
    MergeBaseSettingData::Instance->copyCamConfig = {2, 3, 5};
  }

  // This overload hides the inherited one that takes an item, so code with a ready item has to
  // name EngineTest::Put.
  void Put(int32_t x, int32_t y, int32_t id, int32_t lock = 0) { EngineTest::Put(x, y, Item(id, lock)); }
  void PutBasket(int32_t x, int32_t y, int32_t group, std::vector<int32_t> stored) {
    auto basket = Item(5400);
    basket->containerBagGroupId = group;
    auto record = std::make_shared<UserMergeData::ContainerBag>();
    record->bagGroupId = group;
    for (int32_t id : stored) record->mergeItemList.push_back(Item(id));
    logic->userMergeData->containerBag.push_back(record);
    EngineTest::Put(x, y, basket);
  }
  // Starts the highlight for the booster dragged from `from`.
  void Start(Position from, Special kind) {
    // The start of the touch is set by hand because no touch is made; it tells the highlight which
    // cell holds the dragged booster.
    logic->m_touchBeginPos = from;
    viewCalls.clear();
    logic->OnDragBoosterStart(kind);
  }
  // The cells' outcome, read back from the view calls.
  std::map<std::string, std::string> Outcome() const {
    std::map<std::string, std::string> out;
    for (const auto& c : viewCalls) {
      if (c.rfind("PlayBlockEffect ", 0) == 0) {
        // 16 is the length of "PlayBlockEffect ", so the rest is the cell, a space and the effect
        // name.
        const auto rest = c.substr(16);
        const auto space = rest.find(' ');
        out[rest.substr(0, space)] = "mark " + rest.substr(space + 1);
      } else if (c.rfind("SetMergeItemAlpha ", 0) == 0 && c.size() > 4 && c.substr(c.size() - 4) == " 0.5") {
        // 18 is the length of "SetMergeItemAlpha " and 4 that of " 0.5". "SetMergeItemAlpha 2,0
        // 0.5" has 25 characters, and 25 - 22 leaves the 3 of "2,0".
        out[c.substr(18, c.size() - 22)] = "dim";
      }
    }
    return out;
  }

  std::vector<std::string> stopped;
};

TEST_F(BoosterHighlightTest, ScissorsMarkEveryFreeItemAboveLevelZeroAndDimTheRest) {
  Board();
  Put(0, 0, 3101);
  Put(1, 0, 3101);  // equal to the scissors
  Put(2, 0, 100);
  Put(3, 0, 102);
  Put(4, 0, 300);
  Put(5, 0, 102, 1);  // cobweb
  Put(6, 0, 102, 2);  // crate
  // The dragged scissors and both locked items stay out of the map. The other 3101 is marked like
  // any item above level 0, while 100 and 300 are level 0 and fade.
  Start({0, 0}, Special::Scissor);
  EXPECT_EQ(
      Outcome(),
      (std::map<std::string, std::string>{
          {"1,0", "mark Effect_ScissorStart"}, {"2,0", "dim"}, {"3,0", "mark Effect_ScissorStart"}, {"4,0", "dim"}}));
  EXPECT_EQ(sounds.back(), "sound_pickscissors");
  EXPECT_TRUE(logic->m_playingBoosterEffect);
  EXPECT_EQ(logic->boosterEffectPos.size(), 2u);
  EXPECT_EQ(logic->halfAlphaPos.size(), 2u);
}

TEST_F(BoosterHighlightTest, ARefillMarksWhatItCanRechargeAndLeavesEqualRefills) {
  Board();
  Put(0, 0, 3200);
  Put(1, 0, 3200);  // equal: left alone
  Put(2, 0, 300);   // CD generator
  Put(3, 0, 301);   // renewed, not recharged
  Put(4, 0, 102);
  // A basket is judged by what it stores: the 302 inside can be recharged, so the basket is
  // marked, while the empty one fades.
  PutBasket(5, 0, 3, {302});
  PutBasket(6, 0, 6, {});
  Put(0, 1, 3201);  // another refill level: dimmed
  Start({0, 0}, Special::Refill);
  EXPECT_EQ(Outcome(), (std::map<std::string, std::string>{{"2,0", "mark Effect_AddStart"},
                                                           {"3,0", "dim"},
                                                           {"4,0", "dim"},
                                                           {"5,0", "mark Effect_AddStart"},
                                                           {"6,0", "dim"},
                                                           {"0,1", "dim"}}));
  // Unlike scissors and camera, a refill starts without a sound.
  EXPECT_TRUE(sounds.empty());
}

TEST_F(BoosterHighlightTest, ACopyCameraMarksItemsUpToItsLevelEntry) {
  Board();
  Put(0, 0, 5101);  // copyCamConfig[1] = 3
  Put(1, 0, 5101);  // equal: left alone
  Put(2, 0, 103);
  Put(3, 0, 104);
  Put(4, 0, 3100);  // a special item
  Put(5, 0, 2100);  // a gift box
  Put(6, 0, 1100);  // a resource item
  PutBasket(0, 1, 3, {302});
  auto bubble = Item(102);
  bubble->rewardCd = Now() + 60 * kSec;
  EngineTest::Put(1, 1, bubble);
  Put(2, 1, 400);
  // With a limit of 3, item 103 is marked and 104 fades. The basket and the running bubble are
  // neither marked nor dimmed, so (0, 1) and (1, 1) must be absent from the map.
  Start({0, 0}, Special::CopyCam);
  EXPECT_EQ(Outcome(), (std::map<std::string, std::string>{{"2,0", "mark Effect_CopyCamera"},
                                                           {"3,0", "dim"},
                                                           {"4,0", "dim"},
                                                           {"5,0", "dim"},
                                                           {"6,0", "dim"},
                                                           {"2,1", "mark Effect_CopyCamera"}}));
  EXPECT_EQ(sounds.back(), "sound_pickscissors");
}

TEST_F(BoosterHighlightTest, TheReleaseRestoresExactlyWhatTheDragChanged) {
  Board();
  Put(0, 0, 3101);
  Put(1, 0, 100);
  Put(2, 0, 102);
  Put(3, 0, 102, 1);
  // Through the touch path: the first movement starts it, a release over the UI ends it.
  const auto centre = [](int32_t x, int32_t y) {
    return engine::Vector2{MergeLogic::GameAreaOffset.x + MergeLogic::GetXPos(x),
                           MergeLogic::GameAreaOffset.y - MergeLogic::GetYPos(y)};
  };
  BoardGesture g;
  g.position = centre(0, 0);
  logic->OnTouchBegin(g);
  g.position = centre(4, 4);
  logic->OnTouchMove(g);
  logic->OnTouchMove(g);
  EXPECT_EQ(CountCalls("PlayBlockEffect"), 1);  // a second movement does not start it again
  viewCalls.clear();
  // Released over the UI, the booster is not used on a cell, so the end of the highlight is all
  // that is seen.
  g.isOverGui = true;
  logic->OnTouchEnd(g);
  EXPECT_TRUE(HasCall("SetMergeItemAlpha 1,0 1"));
  EXPECT_TRUE(HasCall("HideBlockEffect 2,0"));
  // Exactly one of each: the cobwebbed item at (3, 0) was never changed and must not be restored
  // either.
  EXPECT_EQ(CountCalls("SetMergeItemAlpha"), 1);
  EXPECT_EQ(CountCalls("HideBlockEffect"), 1);
  EXPECT_EQ(stopped, (std::vector<std::string>{"sound_pickscissors"}));
  EXPECT_FALSE(logic->m_playingBoosterEffect);
  EXPECT_TRUE(logic->halfAlphaPos.empty());
  EXPECT_TRUE(logic->boosterEffectPos.empty());
}

TEST_F(BoosterHighlightTest, OtherKindsAnOpenBagAndASecondStartShowNothing) {
  Board();
  Put(0, 0, 5001);
  Put(1, 0, 102);
  for (Special kind : {Special::InfiniteHeart, Special::MagicHat}) {
    Start({0, 0}, kind);
    EXPECT_TRUE(viewCalls.empty());
    // The flag is set even for kinds that show nothing. That is why the scissors start below is
    // ignored until the drag ends.
    EXPECT_TRUE(logic->m_playingBoosterEffect);
    // A second start while shown does nothing.
    Start({0, 0}, Special::Scissor);
    EXPECT_TRUE(viewCalls.empty());
    logic->OnDragBoosterEnd();
    EXPECT_FALSE(logic->m_playingBoosterEffect);
  }
  // An open bag stops the start before the flag is set, so no end call is needed afterwards.
  logic->SetIsBagOpen(true);
  Start({0, 0}, Special::Scissor);
  EXPECT_TRUE(viewCalls.empty());
  EXPECT_FALSE(logic->m_playingBoosterEffect);
}

TEST_F(BoosterHighlightTest, ACopyCameraWithoutALevelEntryMarksNothing) {
  Board();
  // One entry covers only level 0, so the level 2 camera has no limit to read, and even a level 0
  // item fades.
  MergeBaseSettingData::Instance->copyCamConfig = {2};
  Put(0, 0, 5102);
  Put(1, 0, 100);
  std::vector<std::string> log;
  auto previous = engine::Log::SetSink([&log](engine::LogLevel, std::string_view text) { log.emplace_back(text); });
  Start({0, 0}, Special::CopyCam);
  // The sink refers to a local vector and is put back before the checks, because a failed ASSERT
  // leaves the function at once.
  engine::Log::SetSink(previous);
  EXPECT_EQ(Outcome(), (std::map<std::string, std::string>{{"1,0", "dim"}}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("copyCamConfig has no entry for level 2"), std::string::npos);
}

}  // namespace
}  // namespace lk
