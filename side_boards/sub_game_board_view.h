// The screen of a sub-game board: its area under the side-board anchor, a floor cell per existing
// cell, pooled item views over the board's items and the selection frame. The rules drive it
// through MergeViewSubGame; item views are recycled, never destroyed while the view lives.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "side_boards/sub_game_view.h"

namespace engine {
class Transform;
}  // namespace engine

namespace lk {
class BlockView;
class GridView;
}  // namespace lk

namespace lk::sideboards {

class SubGameBoardView : public MergeViewSubGame {
 public:
  static constexpr int32_t kX = 7, kY = 9;

  explicit SubGameBoardView(int32_t subGame);
  ~SubGameBoardView() override;

  // Provides the board views to the rules.
  static void Register();

  void Init() override;
  void InitGame() override;
  void ShowView(std::function<void()> onComplete) override;
  void ClearView(bool showHud) override;
  void RefreshSelectFrame(Position pos, bool hideFrame) override;
  void RefreshItem(int32_t x, int32_t y) override;
  void RefreshProduce(Position from, Position to, std::function<void()> onFlyComplete) override;
  void MoveSelectBlock(Position pos, engine::Vector2 finger) override;
  void ResetSelectBlock(Position pos, bool animate) override;
  void ExchangeBlock(Position a, Position b) override;
  void MergeItem(Position target, const UserMergeData::MergeItem& item) override;
  void UnlockGrid(Position pos) override;
  void CollectItem(const UserMergeData::MergeItem& item, Position cell) override;
  void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan cd, engine::TimeSpan autoCd) override;
  void PlayBlockClickAnim(Position pos) override;
  void PlayContainerCdStart(Position pos) override;
  void OnItemCountChange() override;
  engine::Vector3 GetGridPos(int32_t x, int32_t y) override;

  BlockView* GetBlock(int32_t x, int32_t y) const;
  GridView* GetGrid(int32_t x, int32_t y) const;
  engine::Transform* GameArea() const { return m_gameArea; }
  engine::Transform* SelectFrame() const { return m_selectFrame; }
  size_t PooledViews() const { return m_blockPool.size(); }

  // The floor sprite of a cell: the dark one where x + y is even.
  static std::string FloorSprite(int32_t subGame, int32_t x, int32_t y);

 private:
  void LoadGameArea();
  void InitBlockPool();
  BlockView* NewBlock();
  BlockView* GetFreeCapBlock();
  void CreateBlock(int32_t x, int32_t y);
  void MakeBlockFree(int32_t x, int32_t y);
  void GenGridView();
  void ReturnArea();

  int32_t m_subGame;
  engine::Transform* m_gameArea = nullptr;
  engine::Transform* m_blockPanel = nullptr;
  engine::Transform* m_gridPanel = nullptr;
  engine::Transform* m_selectFrame = nullptr;
  engine::Transform* m_bg = nullptr;
  std::vector<std::unique_ptr<BlockView>> m_allBlocks;
  std::deque<BlockView*> m_blockPool;
  std::array<std::array<BlockView*, kY>, kX> m_blocks{};
  std::array<std::array<std::unique_ptr<GridView>, kY>, kX> m_grids;
};

}  // namespace lk::sideboards
