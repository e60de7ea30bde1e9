// The screen of a side board: its area under the side-board anchor, a floor cell per existing cell,
// a frame of border pieces around the cells, pooled item views over the board's items, the
// selection frame, the effects, tips and flights the rules ask for, and the entrance and exit
// animations of the area. Each kind of board names its templates, the layer its item views draw
// in and the windows that come and go with it. Item views are recycled, never destroyed while the
// view lives.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_task.h"
#include "engine/object.h"
#include "side_boards/board_geometry.h"
#include "side_boards/side_board_view.h"
#include "side_boards/sub_game_data.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace lk {
class BlockView;
class GridView;
}  // namespace lk

namespace lk::sideboards {

class SideBoardCore;

// What a kind of board's view is made of.
struct SideBoardViewSetup {
  SubGame kind;                     // the floors' sprites and the background's offset
  std::string areaTemplate;         // the board's area ("JewelMinerMergeArea")
  std::string selectFrameTemplate;  // the selection frame
  std::string gridTemplate;         // a floor cell
  std::string blockTemplate;        // an item view
  int32_t layer = -1;               // the render layer of the item views; -1 their own
  bool underMask = false;           // the mask under the boards' anchor is hidden with the area
  bool activityFlights = false;     // currency fly-ins take the activity boards' form
  const char* tag = "SideBoardView";
};

class SideBoardViewBase : public SideBoardView {
 public:
  static constexpr int32_t kX = BoardGeometry::BlockCountX, kY = BoardGeometry::BlockCountY;
  static constexpr const char* kAgileArea[2] = {"MergeArea_Hide", "MergeArea_Show"};
  static constexpr const char* kAgileItem[2] = {"MergeArea_Item_Hide", "MergeArea_Item_Show"};

  SideBoardViewBase(SideBoardViewSetup setup, const BoardGeometry& geometry);
  ~SideBoardViewBase() override;

  void Init() override;
  void InitGame() override;
  void ShowView(std::function<void()> onComplete) override;
  void ClearView(bool showHud) override;
  // Takes the board's windows away and plays the area's exit; `onComplete` once it has gone.
  virtual void HideView(bool showHud, std::function<void()> onComplete);
  void RefreshSelectFrame(Position pos, bool hideFrame) override;
  void RefreshItem(int32_t x, int32_t y) override;
  void RefreshArea();
  void RefreshProduce(Position from, Position to, std::function<void()> onFlyComplete) override;
  void MoveSelectBlock(Position pos, engine::Vector2 finger) override;
  void ResetSelectBlock(Position pos, bool refresh) override;
  void ExchangeBlock(Position a, Position b) override;
  void MergeItem(Position target, const UserMergeData::MergeItem& item) override;
  void MergeReward(Position from, Position to) override;
  void UnlockGrid(Position pos) override;
  void CollectItem(const UserMergeData::MergeItem& item, Position cell) override;
  void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan cd, engine::TimeSpan autoCd) override;
  void PlayContainerCdEnd(int32_t x, int32_t y) override;
  void PlayGiftOpenEnd(int32_t x, int32_t y) override;
  void PlayEffect(std::string_view name, Position cell) override;
  void ShowBlockTips(std::string_view icon, Position cell, std::string_view animation, std::string_view sound) override;
  void PlayBlockEffect(int32_t x, int32_t y, std::string_view name, bool uperBlock, bool animationEffect) override;
  void HideBlockEffect(int32_t x, int32_t y) override;
  void PlayBlockClickAnim(Position pos) override;
  void PlayBlockAnim(Position pos, std::string_view animation) override;
  void PlayContainerIdleEffect() override;
  void OnItemCountChange() override;
  void PlayCollect(Position cell, engine::Vector3 target, std::function<void()> onComplete) override;
  void PlayCollectResEffect(Position cell, CollectRewardType type, int32_t count,
                            std::function<void()> onAllComplete) override;
  engine::Transform* GetMergeTransform() override { return m_blockPanel; }
  engine::Vector3 GetGridPos(int32_t x, int32_t y) override;
  void ResetHelpTime() override { m_HelpTime = 0; }
  void ResetHelpPos() override { m_checked = false; }
  void HideHelp() override;

  // Tips, hints and effects the rules of these boards do not ask for yet.
  // A toast of the localised text of `content`, for two seconds.
  void ShowTips(const std::string& content);
  // The block text effect with the picture `imgName`, on `parent`.
  void ShowImgTips(const std::string& imgName, engine::Transform* parent);
  // The tap (or double-tap) hint hand on a cell; the idle hint time starts again when it ends.
  void PlayClickFinger(Position pos, bool doubleClick);
  void StopBlockAgile(int32_t x, int32_t y);
  // A task's reward shows nothing on these boards, and `onComplete` is not called.
  void PlayTaskReward(int32_t taskIndex, std::function<void()> onComplete, const MergeTask::TaskItem& taskItem) {}
  bool PlayingHelp() const { return m_playingHelp; }
  float HelpTime() const { return m_HelpTime; }

  BlockView* GetBlock(int32_t x, int32_t y) const;
  BlockView* GetBlockView(int32_t x, int32_t y) const { return GetBlock(x, y); }
  GridView* GetGrid(int32_t x, int32_t y) const;
  engine::Transform* GameArea() const { return m_gameArea; }
  engine::Transform* SelectFrame() const { return m_selectFrame; }
  engine::Transform* Background() const { return bgTrans; }
  size_t PooledViews() const { return m_blockPool.size(); }
  // The border pieces placed around the cells, in placing order.
  const std::vector<engine::Transform*>& BorderPieces() const { return m_gridAngles; }
  const SideBoardViewSetup& Setup() const { return m_setup; }

 protected:
  // The board this view draws: the one of its kind that is open.
  virtual const SideBoardCore* Board() const = 0;
  // The windows that come with the board and go with it.
  virtual void ShowWindows() {}
  virtual void HideWindows(bool showHud) {}
  // The window a collect flight lands on, which carries its landing glow; none for no glow.
  virtual engine::GameObject* LandingWindow() const { return nullptr; }
  // Whether the item view of a cell shows the producers' idle cue.
  virtual bool WantsIdleCue(int32_t x, int32_t y, const BlockView& view) const;
  engine::Vector3 CellPos(int32_t x, int32_t y) const { return m_geometry.GetPos(Position(x, y)); }

  const SideBoardViewSetup m_setup;
  const BoardGeometry& m_geometry;
  engine::Transform* m_gameArea = nullptr;
  engine::Transform* m_blockPanel = nullptr;
  engine::Transform* m_gridPanel = nullptr;
  engine::Transform* m_selectFrame = nullptr;
  engine::Transform* bgTrans = nullptr;
  // Lives under the boards' anchor, not with the area: held weakly.
  engine::Ref<engine::GameObject> m_underMask;

  // Takes the map's HUD off the board before the board comes.
  virtual void HideHud();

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
  void SetGameAreaActive(bool show, std::function<void()> action);
  void PlayCellEffect(const std::string& name, Position cell, engine::Vector3 scale, float delay);

  std::vector<std::unique_ptr<BlockView>> m_allBlocks;
  std::deque<BlockView*> m_blockPool;
  std::array<std::array<BlockView*, kY>, kX> m_blocks{};
  std::array<std::array<std::unique_ptr<GridView>, kY>, kX> m_grids;
  // The area's 20 inactive border templates ("subgamebg_1_" + n at n - 1) and their placed clones.
  std::array<engine::GameObject*, 20> m_angle4DirInstances{};
  std::vector<engine::Transform*> m_gridAngles;
  float m_HelpTime = 0;
  bool m_checked = false;
  bool m_playingHelp = false;
  // Real time of the last block tip; tips closer than half a second apart are dropped.
  float m_lastTextTime = 0;
  bool m_anyTipShown = false;
  // Shared with the hide animation's completions, which may outlive a hide that a show overtook.
  std::shared_ptr<uint64_t> m_hideGeneration = std::make_shared<uint64_t>(0);
  // Held only by the view: hint hands that end after it has gone see it expired.
  std::shared_ptr<char> m_life = std::make_shared<char>();
};

}  // namespace lk::sideboards
