// The main board's view: the board area with its board and bag pages, the 7 x 9 floor cells and
// bag slots, one item view per occupied cell or slot taken from a first-in first-out free queue,
// the selection frame and the tutorial's dimming mask.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <utility>

#include "board/board_view.h"
#include "board/merge_logic.h"
#include "board/position.h"
#include "board_screen/view/block_view.h"
#include "board_screen/view/grid_view.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"

namespace lk {

// Implements the MergeView interface for a grid of kX by kY cells, keeping scene references, item
// views and idle-hint state in one object. Calls arrive through the overrides, and cell
// coordinates lead to the views stored in the grids. Item views are only borrowed: s_allBlocks
// owns them for all instances, m_blockPool queues the free ones, and m_blocks and m_bagBlocks hold
// plain pointers. Floor cells and bag slots belong to the instance through unique_ptr and die with
// it.
class MergeViewNormal : public MergeView {
 public:
  // The values between Min and Max each have a bool check method below, ten in all, so a new hint
  // kind needs both an enumerator and a check. Min and Max have none.
  enum class HelpPriority : int32_t {
    Min = 0,
    Resource = 1,
    ClickContainer = 2,
    ClickGift = 3,
    MergeItem = 4,
    ClickTaskContainer = 5,
    MergeContainer = 6,
    ClickUITaskGift = 7,
    FinishTask = 8,
    CanBuild = 9,
    UnlockRoom = 10,
    Max = 11
  };
  static constexpr int32_t kX = MergeLogic::BlockCountX, kY = MergeLogic::BlockCountY;
  // The outer index is x and the inner one is y, so a cell is read as grid[x][y]. Swapping them
  // would run past the inner array or the outer one for some cells.
  template <typename T>
  using Grid = std::array<std::array<T, kY>, kX>;

  // The scene pointers start null and are not owned here, so code that uses them depends on set-up
  // having filled them in first.
  engine::Transform* m_gameArea = nullptr;
  engine::Transform* m_playArea = nullptr;
  engine::Transform* m_bagArea = nullptr;
  engine::Transform* m_blockPanel = nullptr;
  engine::Transform* m_gridPanel = nullptr;
  engine::Transform* m_bagBlockPanel = nullptr;
  engine::Transform* m_bagGridPanel = nullptr;
  engine::Transform* m_selectFrame = nullptr;
  engine::GameObject* m_underMask = nullptr;
  // Shared by every main board view of the run: the views outlive a view's rebuilds.
  static inline std::deque<BlockView*> m_blockPool;
  // The braces matter: they set every raw pointer to null, which lets an empty cell be told from
  // an occupied one. The unique_ptr grids start null without them.
  Grid<BlockView*> m_blocks{};
  Grid<std::unique_ptr<GridView>> m_grids;
  Grid<BlockView*> m_bagBlocks{};
  Grid<std::unique_ptr<BagGridView>> m_bagGrids;
  float m_HelpIntervalLv3 = 1.5f, m_HelpIntervalLv5 = 2, m_HelpIntervalLv10 = 3;
  float m_HelpTime = 0;
  // Starts at Max, which is not a hint of its own, so no real hint is marked as current at first.
  HelpPriority m_curHelp = HelpPriority::Max;
  bool m_checked = false;
  bool m_repeatHelp = true;
  // Each entry pairs two cells. A std::queue has no clear(), so emptying one means popping every
  // entry or assigning a new queue.
  std::queue<std::pair<Position, Position>> mergeContainerPos, mergeItemPos;
  // Some method parameters below share the names rewardPos and containerPos. Inside such a method
  // the parameter hides the queue, which is then reachable only through this->.
  std::queue<Position> rewardPos, taskContainerPos, containerPos, resourcePos;
  bool m_playingHelp = false;
  float m_lastTextTime = 0;
  engine::SpriteRenderer* m_mergeMask = nullptr;

  MergeViewNormal();
  ~MergeViewNormal() override;

  // Registers this class as the main board's view of the rules.
  static void Register();
  // Every item view made so far, free or in use (tests and benchmarks).
  static size_t CreatedBlockCount() { return s_allBlocks.size(); }
  // Static, so it reaches the item views of every instance at once. Any pointer left in
  // m_blockPool, m_blocks or m_bagBlocks dangles once its view is destroyed.
  static void DestroyAllBlocks();

  // Set-up.
  void OnInit() override;
  void OnInitGame() override;
  void OnClearView() override;
  void LoadGameArea();
  void InitBlockPool();
  void GenGridView();
  void InitMergeMask() override;

  // Item views.
  BlockView* CreateBlock();
  // The queue is first in, first out: with A and B free and C released after them, A is handed out
  // next and C last.
  BlockView* GetFreeCapBlock(engine::Transform* parent);
  // Unlike the overload without arguments, this one returns nothing; read the cell afterwards to
  // get at its view.
  void CreateBlock(int32_t x, int32_t y);
  void CreateBlock(Position position) { CreateBlock(position.x, position.y); }
  void CreateBagBlock(int32_t x, int32_t y);
  // The Position overload forwards here, so a change to how cells are released belongs in this
  // version alone.
  void MakeBlockFree(int32_t x, int32_t y);
  void MakeBlockFree(Position position) { MakeBlockFree(position.x, position.y); }
  void MakeBagBlockFree(int32_t x, int32_t y);
  BlockView* GetBlock(int32_t x, int32_t y) const;
  BlockView* GetBlock(Position position) const { return GetBlock(position.x, position.y); }
  BlockView* GetBlockView(int32_t x, int32_t y) const;
  BlockView* GetBlockView(Position position) const { return GetBlockView(position.x, position.y); }
  // The returned pointer is borrowed from m_grids and must not be deleted or kept beyond the life
  // of this view.
  GridView* GetGrid(int32_t x, int32_t y) const;

  // Drawing and layout.
  void RefreshSelectFrame(Position position, bool hideFrame) override;
  void ShowView(Callback action) override;
  void HideView(bool showHud, Callback onComplete) override;
  void SetGameAreaActive(bool show, Callback action);
  void RefreshItem(int32_t x, int32_t y) override;
  void RefreshArea() override;
  void RefreshBg() override;
  void RefreshBag() override;
  void RefreshBag(int32_t x, int32_t y) override;
  void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan tempTimeSpan, engine::TimeSpan tempAutoTimeSpan) override;
  void UpdateBagBlockCd(int32_t x, int32_t y, engine::TimeSpan tempTimeSpan) override;
  // Answers with the item view itself, looked up through GetBlockView, so it follows that method's
  // rules for cells without one.
  BlockView* GetMergeTransform(Position position) override { return GetBlockView(position); }
  void SetMergeMaskActive(bool active) override;
  engine::Vector3 GetGridPos(int32_t x, int32_t y) override;
  BagGridView* GetBagGridView(int32_t x, int32_t y) override;

  // Moves, merges, production and collection.
  void MoveSelectBlock(Position selectPosition, engine::Vector2 gesPosition) override;
  void ResetSelectBlock(Position selectPosition, bool refresh) override;
  void ExchangeBlock(Position position1, Position position2) override;
  // The item comes by reference, while the position is a copy. An animation callback that runs
  // after the call returns must capture its own copy of whatever it needs from the item.
  void MergeItem(Position position, const UserMergeData::MergeItem& mergeItem) override;
  void UnlockGrid(Position position) override;
  void MergeReward(Position fromPos, Position rewardPos) override;
  void RefreshProduce(Position containerPos, Position producePos, Callback onFlyComplete) override;
  void PlayContainerCdEnd(int32_t x, int32_t y) override;
  void PlayGiftOpenEnd(int32_t x, int32_t y) override;
  void PlayContainerCdStart(int32_t x, int32_t y) override;
  void CollectItem(const MergeData::CollectItem& collectItem, Position position) override;
  void PlayCollectResEffect(Position position, MergeReward::RewardType type, int32_t count,
                            Callback onAllComplete) override;
  void PlayCollect(int32_t collectIndex, const MergeTask::TaskItem& taskItem, Position collectPos, Callback onComplete,
                   bool fromBag) override;
  void AddItemToMergeArea(int32_t mergeId, Position toPos) override;
  void OnAreaFull() override;
  void OnAreaNotFull() override;
  void RefreshRewardItems() override;
  void OnItemCountChange() override;
  void ShowTips(const std::string& content) override;
  void ShowBlockTips(const std::string& iconStr, Position blockPos, const std::string& blockAnim,
                     const std::string& soundStr) override;
  void ShowImgTips(const std::string& imgName, engine::Transform* parent);
  void PlayEffect(const std::string& effectName, Position p, engine::Vector3 scale, float delay) override;
  // Deliberately empty body: alpha requests from the interface have no effect on this view.
  void SetMergeItemAlpha(int32_t x, int32_t y, float alpha) override {}
  void PlayBlockEffect(int32_t x, int32_t y, const std::string& effectName, bool uperBlock, bool animationEffect,
                       Callback onComplete) override;
  void HideBlockEffect(int32_t x, int32_t y) override;
  void PlayContainerHelp(int32_t x, int32_t y, bool loop) override;
  void StopBlockAgile(int32_t x, int32_t y) override;
  void PlayChangeContainerBagItem(int32_t x, int32_t y) override;
  void PlayBlockClickAnim(int32_t x, int32_t y) override;
  void PlayBlockAnimation(int32_t x, int32_t y, const std::string& name) override;
  void ShowTranslatorTip(Position targetPosition, int32_t materialMergeId) override;
  void PlayCollectDancePartyItemEffect(Position position);
  // Forwards the opposite way from the cell helpers above: here the Position version holds the
  // body and the x, y version wraps it.
  void PlayCollectDancePartyItemEffect(int32_t x, int32_t y) { PlayCollectDancePartyItemEffect(Position(x, y)); }

  // The bag page.
  void OpenMergeBag(Callback onComplete) override;
  void CloseMergeBag(Callback onComplete) override;
  bool IsInBagBtnArea(engine::Vector3 position) override;
  void PlayUnlockBag(int32_t x, int32_t y, bool success) override;
  void MoveBagBlock(Position selectPosition, engine::Vector2 gesPosition) override;
  void ResetSelectBagBlock(Position selectPosition) override;
  void ExchangeBagBlock(Position position1, Position position2) override;
  void OnPushToBag(bool success, Position pos) override;
  static constexpr float kBagButtonZone = 200;

  // Idle hints and generator idle effects.
  void ResetHelpPos() override;
  void ResetHelpTime() override;
  void ProcessHelp() override;
  void HideHelp() override;
  void PlayContainerIdleEffect() override;
  bool Check(HelpPriority helpPriority);
  bool CheckResource();
  bool CheckContainer();
  bool CheckClickGift();
  bool CheckMergeItem();
  bool CheckTaskContainer();
  bool CheckMergeContainer();
  bool CheckUITaskGift();
  bool CheckFinishTask();
  bool CheckCanBuild();
  bool CheckUnlockRoom();
  void PlayClickFinger(Position pos, bool doubleClick);
  void PlayDragFinger(Position fromPos, Position toPos);
  void PlayBlockHelp(Position fromPos, Position toPos, Callback onComplete);
  float HelpInterval() const;

 private:
  // Test coordinates with this before indexing, because operator[] on std::array does no bounds
  // check. On a 7 x 9 board (6, 8) passes, while (7, 0), (0, 9) and (-1, 0) fail.
  static bool InGrid(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kX && y < kY; }
  // Rows grow downwards on screen while the engine's y axis points up, hence the minus sign: a
  // GetYPos of 120 becomes a local y of -120. It does not check the range.
  static engine::Vector3 CellPos(int32_t x, int32_t y) { return {MergeLogic::GetXPos(x), -MergeLogic::GetYPos(y), 0}; }
  // The null test comes first, so with no MergeLogic instance the bag counts as closed and nothing
  // is dereferenced.
  static bool BagOpen() { return MergeLogic::Instance && MergeLogic::Instance->IsBagOpen(); }
  static void Redraw(BlockView* view);
  // The queue is passed by reference, so changes land in the member handed in. The source is a
  // function rather than a ready list, so candidates are gathered only when it is called; calling
  // an empty std::function throws.
  bool CheckCellQueue(std::queue<Position>& queue, const std::function<std::deque<Position>()>& source);
  // Takes either pair queue by reference, with onlyContainer telling the two kinds of search
  // apart.
  bool CheckPairQueue(std::queue<std::pair<Position, Position>>& queue, bool onlyContainer);
  // A hint button's tap hand: the hint plays until the hand's completion.
  bool PlayButtonFinger(engine::Vector3 worldPos);
  void EndHelp();

  // Sole owner of the item views. Because the elements are unique_ptrs, growth of the vector moves
  // the owners but not the views, so pointers held in the pool and the grids stay valid.
  static inline std::vector<std::unique_ptr<BlockView>> s_allBlocks;
  bool m_anyTipShown = false;
  bool m_maskShown = false;
};

}  // namespace lk
