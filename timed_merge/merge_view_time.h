// The timed board's screen: the area with its checkerboard floor and pooled item views, the
// generator in the middle with its tap and fever looks, the two fever gauges, the fever bar, the
// time text, the fever banner and music, the flights from the generator and to the goals, and the
// tips. The rules reach it only through the view contract; it reads the open run through
// TimeMergeLogic::Instance.
#pragma once
#include <array>
#include <cstdint>
#include <queue>
#include <string>

#include "board/board_view.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "engine/text_mesh.h"
#include "engine/tween.h"
#include "timed_merge/time_merge_logic.h"

namespace lk {

class BlockView;
class GridView;

class MergeViewTime : public MergeView {
 public:
  static constexpr int32_t kX = TimeMergeLogic::BlockCountX, kY = TimeMergeLogic::BlockCountY;
  template <typename T>
  using Grid = std::array<std::array<T, kY>, kX>;

  // The generator in the middle of the board.
  class ContainerView {
   public:
    explicit ContainerView(engine::Transform* trans);
    void Update();
    void OnEnterFever();
    void OnEndFever();
    // Plays the generator clip `name`; a second call within 0.01 s of the last one is dropped.
    void OnClick(const std::string& name, bool needEffect);
    static engine::Vector3 GetPos() { return TimeMergeLogic::GameAreaOffset; }

    engine::LegacyAnimation* anim = nullptr;
    engine::Transform* trans = nullptr;
    engine::Transform* idleEffect = nullptr;
    engine::Transform* feverEffect = nullptr;
    engine::Transform* infEffect = nullptr;
    engine::Transform* feverInfEffect = nullptr;
    float lastTime = -1;
    // The clip last played (tests read it; the headless engine has no frames to look at).
    std::string lastClip;
  };

  // One fever gauge: its fill rises with the fever points.
  class FeverBar {
   public:
    static constexpr float maskStartY = -13.3f;
    static constexpr float maskEndY = -2.7f;
    explicit FeverBar(engine::Transform* trans);
    void Update();
    void OnMerge();
    static float FillY(float feverProgress) { return maskEndY + (1 - feverProgress) * (maskStartY - maskEndY); }

    engine::Transform* m_mask = nullptr;
    engine::Transform* feverEffect = nullptr;
    engine::Transform* feverBarEffect = nullptr;
    bool shownMergeEffect = false;
    int32_t shineCount = 0;  // shines played so far

   private:
    // One tween per gauge, retargeted when the fill's goal moves.
    engine::Tween m_tween;
    float m_target = 1e9f;
  };

  static constexpr float feverMaskStartX = 0;
  static constexpr float feverMaskEndX = -8.47f;

  // "{mm}:{ss}" of whole minutes and seconds (negative times read as zero).
  static std::string TimeText(float seconds);
  // The generator clip of a production after `produceIndex` quick taps.
  static std::string ProduceClip(int32_t produceIndex, bool fever);
  // The merge sound of a result of `level` in a group whose top is `maxLevel`.
  static std::string MergeSound(int32_t level, int32_t maxLevel);

  MergeViewTime();
  ~MergeViewTime() override;

  // Set-up and pooling.
  void OnInit() override;
  void OnInitGame() override;
  void OnClearView() override;
  void LoadGameArea();
  void InitBlockPool();
  void GenGridView();
  void InitMergeMask() override;
  BlockView* CreateBlock();
  BlockView* GetFreeCapBlock(engine::Transform* parent);
  void CreateBlock(int32_t x, int32_t y);
  void CreateBlock(Position p) { CreateBlock(p.x, p.y); }
  void MakeBlockFree(int32_t x, int32_t y);
  void MakeBlockFree(Position p) { MakeBlockFree(p.x, p.y); }
  BlockView* GetBlock(int32_t x, int32_t y) const;
  BlockView* GetBlock(Position p) const { return GetBlock(p.x, p.y); }
  BlockView* GetBlockView(Position p) const { return GetBlock(p); }

  // Showing and hiding.
  void ShowView(Callback action) override;
  void HideView(bool showHud, Callback onComplete) override;
  void SetGameAreaActive(bool show, Callback action);
  void SetMergeMaskActive(bool active) override;

  // Drawing.
  void RefreshArea() override;
  void RefreshItem(int32_t x, int32_t y) override;
  void RefreshSelectFrame(Position, bool) override {}
  void UnlockGrid(Position position) override;
  void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan tempTimeSpan, engine::TimeSpan tempAutoTimeSpan) override;
  engine::Vector3 GetGridPos(int32_t x, int32_t y) override;
  BlockView* GetMergeTransform(Position position) override { return GetBlock(position); }
  void ShowFeverTip();

  // Moves, merges, production and collection.
  void MoveSelectBlock(Position selectPosition, engine::Vector2 gesPosition) override;
  void ResetSelectBlock(Position selectPosition, bool refresh) override;
  void ExchangeBlock(Position position1, Position position2) override;
  void MergeItem(Position position, const UserMergeData::MergeItem& mergeItem) override;
  void MergeReward(Position fromPos, Position rewardPos) override;
  void RefreshProduce(Position containerPos, Position producePos, Callback onFlyComplete) override;
  void CollectItem(const MergeData::CollectItem& collectItem, Position position) override;
  void PlayCollect(int32_t collectIndex, const MergeTask::TaskItem& taskItem, Position collectPos, Callback onComplete,
                   bool fromBag) override;
  void OnAreaFull() override;
  void PlayContainerCdEnd(int32_t x, int32_t y) override;
  void PlayGiftOpenEnd(int32_t x, int32_t y) override;
  void PlayContainerCdStart(int32_t x, int32_t y) override;

  // Tips and effects.
  void ShowTips(const std::string& content) override;
  void ShowBlockTips(const std::string& iconStr, Position blockPos, const std::string& blockAnim,
                     const std::string& soundStr) override;
  void PlayEffect(const std::string& effectName, Position p, engine::Vector3 scale, float delay) override;
  void PlayBlockEffect(int32_t x, int32_t y, const std::string& effectName, bool uperBlock, bool animationEffect,
                       Callback onComplete) override;
  void HideBlockEffect(int32_t x, int32_t y) override;
  void PlayContainerHelp(int32_t x, int32_t y, bool loop) override;
  void PlayContainerIdleEffect() override;
  void StopBlockAgile(int32_t x, int32_t y) override;
  void PlayBlockClickAnim(int32_t x, int32_t y) override;
  void HideHelp() override;
  void ResetHelpPos() override {}
  void ResetHelpTime() override {}
  void ProcessHelp() override {}
  void SetMergeItemAlpha(int32_t, int32_t, float) override {}
  void OnItemCountChange() override {}
  void RefreshBg() override {}
  void ShowTranslatorTip(Position, int32_t) override {}

  // The timed board has no bag: these are never called by its rules.
  void OpenMergeBag(Callback) override;
  void CloseMergeBag(Callback) override;
  bool IsInBagBtnArea(engine::Vector3) override;
  void RefreshBag() override;
  void RefreshBag(int32_t, int32_t) override;
  void PlayUnlockBag(int32_t, int32_t, bool) override;
  void MoveBagBlock(Position, engine::Vector2) override;
  void ExchangeBagBlock(Position, Position) override;
  void UpdateBagBlockCd(int32_t, int32_t, engine::TimeSpan) override;
  BagGridView* GetBagGridView(int32_t, int32_t) override;
  void AddItemToMergeArea(int32_t, Position) override;
  void OnPushToBag(bool, Position) override;

  engine::Transform* m_gameArea = nullptr;
  engine::Transform* m_blockPanel = nullptr;
  engine::Transform* m_gridPanel = nullptr;
  engine::GameObject* m_underMask = nullptr;
  std::queue<BlockView*> m_blockPool;
  std::unique_ptr<ContainerView> m_container;
  Grid<BlockView*> m_blocks{};
  Grid<std::unique_ptr<GridView>> m_grids;
  std::array<std::unique_ptr<FeverBar>, 2> feverBars;
  engine::TextMeshBase* m_timeText = nullptr;
  engine::LegacyAnimation* timeAnim = nullptr;
  engine::Transform* feverGlobalEffect = nullptr;
  engine::Transform* feverTip = nullptr;
  engine::Transform* feverMask = nullptr;
  engine::Transform* feverMusic = nullptr;
  engine::Transform* normalMusic = nullptr;
  float hideFeverTipTime = 0;
  bool showFever = false;
  float m_lastTextTime = 0;
  bool m_anyTipShown = false;
  engine::SpriteRenderer* m_mergeMask = nullptr;
  bool m_maskShown = false;
  // What the time text shows, so it is formatted only when its whole seconds change.
  int64_t m_shownSeconds = -1;
  bool m_timeAnimPlaying = false;
  int32_t blockTipsShown = 0;  // block tips shown so far
  int32_t feverTipsShown = 0;  // fever banners shown so far

 private:
  static bool InGrid(int32_t x, int32_t y) { return TimeMergeLogic::IsAvailable(x, y); }
  engine::Vector3 CellPos(int32_t x, int32_t y) const;
  void SetTime(float seconds);
  void MoveBack(BlockView* view, Position cell, Callback onArrive);
  std::vector<std::unique_ptr<BlockView>> m_allBlocks;
};

}  // namespace lk
