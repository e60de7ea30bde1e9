// The screen of a sub-game board: its area under the side-board anchor, a floor cell per existing
// cell, pooled item views over the board's items and the selection frame. The rules drive it
// through MergeViewSubGame; item views are recycled, never destroyed while the view lives.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "side_boards/sub_game_view.h"

namespace engine {
class GameObject;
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
  void ShowBlockTips(std::string_view icon, Position cell, std::string_view animation, std::string_view sound) override;
  void PlayEffect(std::string_view name, Position cell) override;
  void PlayBlockEffect(int32_t x, int32_t y, std::string_view name, bool uperBlock, bool animationEffect) override;
  void HideBlockEffect(int32_t x, int32_t y) override;
  void PlayContainerCdEnd(int32_t x, int32_t y) override;
  void PlayGiftOpenEnd(int32_t x, int32_t y) override;
  void PlayContainerIdleEffect() override;
  void PlayCollect(Position cell, engine::Vector3 target, std::function<void()> onComplete) override;
  void HideHelp() override;
  void SetMergeMaskActive(bool active) override;
  engine::Vector3 GetGridPos(int32_t x, int32_t y) override;

  BlockView* GetBlock(int32_t x, int32_t y) const;
  GridView* GetGrid(int32_t x, int32_t y) const;
  engine::Transform* GameArea() const { return m_gameArea; }
  engine::Transform* SelectFrame() const { return m_selectFrame; }
  size_t PooledViews() const { return m_blockPool.size(); }
  // The border pieces placed around the cells, in placing order.
  const std::vector<engine::Transform*>& BorderPieces() const { return m_gridAngles; }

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
  void ProcessAngles4Dir();
  void ReturnBorder();
  void ReturnArea();
  void InitMergeMask();
  void PlayCellEffect(const std::string& name, Position cell, engine::Vector3 scale, float delay);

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
  // The area's 20 inactive border templates ("subgamebg_1_" + n at n - 1) and their placed clones.
  std::array<engine::GameObject*, 20> m_angle4DirInstances{};
  std::vector<engine::Transform*> m_gridAngles;
  engine::GameObject* m_mergeMask = nullptr;
  std::shared_ptr<bool> m_maskShown = std::make_shared<bool>(false);
  // Real time of the last block tip; tips closer than half a second apart are dropped.
  float m_lastTextTime = 0;
  bool m_anyTipShown = false;
};

}  // namespace lk::sideboards
