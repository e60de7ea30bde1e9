// The screen of a sub-game board: the side-board view over the kind's area, with the board panel
// and the item bar that come and go with it, the item bar told of every selection, and the
// tutorial's dimming mask over the board.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "side_boards/side_board_view_base.h"

namespace lk::sideboards {

class SubGameBoardView : public SideBoardViewBase {
 public:
  explicit SubGameBoardView(int32_t subGame);

  // Provides the board views to the rules.
  static void Register();

  void Init() override;
  void HideView(bool showHud, std::function<void()> onComplete) override;
  void RefreshSelectFrame(Position pos, bool hideFrame) override;
  void RefreshItem(int32_t x, int32_t y) override;
  void PlayContainerCdStart(Position pos) override;
  void OnItemCountChange() override;
  void SetMergeMaskActive(bool active) override;
  // The generator's hint animation on a cell (looping or once).
  void PlayContainerHelp(int32_t x, int32_t y, bool loop);

  // The floor sprite of a cell: the dark one where x + y is even.
  static std::string FloorSprite(int32_t subGame, int32_t x, int32_t y);

 protected:
  const SideBoardCore* Board() const override;
  void ShowWindows() override;
  void HideWindows(bool showHud) override;
  engine::GameObject* LandingWindow() const override;
  void HideHud() override;

 private:
  void InitMergeMask();
  void TellItemBar(Position pos, bool hideFrame) const;

  engine::GameObject* m_mergeMask = nullptr;
  std::shared_ptr<bool> m_maskShown = std::make_shared<bool>(false);
};

}  // namespace lk::sideboards
