// The screen of the dance-party board: the side-board view over the party's area, its two floors
// and its larger cells, item views drawn in the event layer, the idle cue on items whose rewards
// wait for room; showing it pops the party's HUD, hiding it closes the HUD.
#pragma once
#include <cstdint>
#include <string>

#include "side_boards/side_board_view_base.h"

namespace lk::sideboards {

class MergeViewMiniGame : public SideBoardViewBase {
 public:
  static constexpr const char* kAreaTemplate = "DancePartyMergeArea";
  static constexpr const char* kSelectFrameTemplate = "SelectFrameActivity";
  static constexpr const char* kGridTemplate = "MergeGridActivity";
  static constexpr const char* kBlockTemplate = "MergeBlockActivity";

  MergeViewMiniGame();

  // Provides the board view to the rules.
  static void Register();

  // The render layer the board's item views draw in ("Activity").
  static int32_t ActivityLayer();
  // The floor sprite of a cell: the dark one where x + y is even.
  static std::string FloorSprite(int32_t x, int32_t y);

 protected:
  const SideBoardCore* Board() const override;
  void ShowWindows() override;
  void HideWindows(bool showHud) override;
  engine::GameObject* LandingWindow() const override;
  bool WantsIdleCue(int32_t x, int32_t y, const BlockView& view) const override;
};

}  // namespace lk::sideboards
