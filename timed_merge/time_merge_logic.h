// The rules of one timed run: a singleton that exists only while a run is open. The HUD's entry
// opens it, the map state ticks it every frame and it deletes itself once the run has been
// settled. It owns the run record, the board view and the fever state; it reaches the screen only
// through the view contract and the popup interfaces of timed_merge_seams.h.
//
// Every run and fever time is the engine's unscaled real time in seconds since start-up. A run is
// never saved: a run cut short by the end of the process is lost, with what was paid for it.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "board/board_view.h"
#include "board/position.h"
#include "board/user_merge_data.h"
#include "engine/math.h"
#include "timed_merge/time_merge_data.h"

namespace engine {
struct Gesture;
}

namespace lk {

class TimeMergeSettingData;

class TimeMergeLogic {
 public:
  enum class GameFlow : int32_t {
    WaittingStart = 0,
    Playing = 1,
    Pause = 2,
    WaittingAction = 3,
    Win = 4,
    Fail = 5,
    GetReward = 6,
    WaittingUnload = 7
  };

  static constexpr const char* kTag = "TimeMergeLogic";
  static constexpr int32_t BlockCountX = 6;
  static constexpr int32_t BlockCountY = 8;
  static constexpr float BLOCK_SIZE = 1.3f;
  static constexpr float BLOCK_SPACE = 5;
  static inline const engine::Vector3 BLOCK_SCALE{100, 100, 1};
  static inline const engine::Vector3 AREA_OFFSET{0, -330, 0};
  static inline const engine::Vector3 GameAreaOffset{100000, 99670, 0};
  static constexpr Position kContainerPos{2, 3};

  // The open run; null when none.
  static inline TimeMergeLogic* Instance = nullptr;
  // Diamonds spent on the current run (a paid challenge entry and bought extensions).
  static inline int32_t challengeCost = 0;
  static inline bool challengeWin = false;

  // Points, the fever threshold and the timers of the run's fever.
  class FeverManager {
   public:
    static constexpr float maxFeverPoint = 100;
    float feverPoint = 0;
    bool inFeverMode = false;
    float lastGetFPTime = 0;
    float remainGetFPTime = 0;
    float lastReduceTime = 0;
    float remainReduceTime = 0;
    float endFeverTime = 0;
    float remainFeverTime = 0;

    explicit FeverManager(const TimeMergeSettingData* settings) : settings_(settings) {}
    void OnMerge();
    void OnUpdate();
    void EnterFeverMode();
    void EndFeverMode();
    void ReduceFeverPoint();
    void OnGamePause();
    void OnGameResume();
    bool IsFeverMode() const { return inFeverMode; }
    float GetFeverProgress() const { return feverPoint / maxFeverPoint; }
    float GetFeverColdProgress() const;
    float GetFeverEndProgress() const;

   private:
    const TimeMergeSettingData* settings_;
  };

  // Opens a run (`cost`: diamonds paid for the entry) and shows its start window. Refused, with a
  // log line, while the configuration is unusable.
  static void LoadSubMergeGame(bool challengeMode, int32_t cost);
  // The frame tick of the open run, if any.
  static void UpdateInstance();
  // Drops an open run without settling it (the process or the map is going away).
  static void DropInstance();

  // Throws "重复的单例：TimeMergeLogic" while a run is open.
  TimeMergeLogic();
  ~TimeMergeLogic();
  TimeMergeLogic(const TimeMergeLogic&) = delete;
  TimeMergeLogic& operator=(const TimeMergeLogic&) = delete;

  void ShowMergeArea();
  void InitGame();
  void StartGame();
  void OnAddTimeResume(float time);
  void OnAddTime(float time, int32_t cost);
  void PauseGame();
  void ResumeGame();
  void OnGameFail();
  void ChangeFlow(GameFlow flow);
  GameFlow GetFlow() const { return m_currentFlow; }
  void Update();
  void UnloadGame();
  void ClearGame();

  bool IsFever() const { return feverManager.IsFeverMode(); }
  float GetFeverProgress() const { return feverManager.GetFeverProgress(); }
  float GetFeverColdProgress() const { return feverManager.GetFeverColdProgress(); }
  float GetFeverEndProgress() const { return feverManager.GetFeverEndProgress(); }

  // Geometry: cell centres with the row axis pointing down; GetPos is the local position.
  float GetXPos(int32_t x) const { return BLOCKWIDTHHALF + gameAreaX + (BLOCKWIDTH + BLOCK_SPACE) * x; }
  float GetYPos(int32_t y) const { return BLOCKHEIGHTHALF + gameAreaY + (BLOCKHEIGHT + BLOCK_SPACE) * y; }
  engine::Vector3 GetPos(Position cell) const { return {GetXPos(cell.x), -GetYPos(cell.y), 0}; }
  static bool IsAvailable(int32_t x, int32_t y) { return x >= 0 && x < BlockCountX && y >= 0 && y < BlockCountY; }
  static bool IsAvailable(Position p) { return IsAvailable(p.x, p.y); }
  static bool InContainerRange(Position p) { return (p.x == 2 || p.x == 3) && (p.y == 3 || p.y == 4); }

  // Touch.
  void OnTouchBegin(const engine::Gesture& gesture);
  void OnTouchMove(const engine::Gesture& gesture);
  void OnTouchEnd(const engine::Gesture& gesture);
  Position GetBlockByTouch(engine::Vector2 screenPosition) const;
  // The board point (world position relative to the board's centre, row axis down) under a cell;
  // what GetBlockByTouch inverts.
  Position GetBlockByBoardPoint(float a, float c) const;

  // Board rules.
  bool ContainerProduce();
  Position GetNearestEmptyPos(Position target) const;
  void AddMergeItem(Position cell, int32_t groupId, int32_t mergeLevel);
  void SetMergeItem(Position cell, UserMergeData::MergeItemPtr item);
  void RemoveAreaItem(Position cell) { SetMergeItem(cell, nullptr); }
  void ExchangeMergeItem(Position position1, Position position2);
  void MergeItem(Position selectPosition, Position targetPosition, bool needReduceCount, bool inExtra);
  void ExtraMerge(Position cell, int32_t level);
  // Cells connected to `cell` through items of `mergeLevel`, the start cell first when it holds an
  // item. The list is reused between calls: copy it to keep it.
  const std::vector<Position>& FindConnectedPoints(Position cell, int32_t mergeLevel) const;
  void ShowSameItemEffect();
  void HideSameItemEffect();
  bool TryCollectItem(Position cell);
  void CollectItem(Position cell);
  void AnalyticsFinishTask();
  void TryAnalyticsStart();
  void AnalyticsFinish();
  void AnalyticsSetWin_Challenge(bool win) { challengeWin = win; }
  void AnalyticsSetWin_Cost(int32_t cost) { challengeCost += cost; }

  void AddItemCount(int32_t mergeId, int32_t count);
  void RemoveItemCount(int32_t mergeId, int32_t count);
  void ResetItemCount() { dictItemCount.clear(); }
  bool HasMergeItem(int32_t mergeId) const { return dictItemCount.count(mergeId) > 0; }
  UserMergeData::MergeItemPtr GetMergeItem(Position cell) const;

  // The run's state, read by its windows, the panel and tests.
  GameFlow m_currentFlow = GameFlow::WaittingStart;
  bool challengeMode = false;
  const TimeMergeSettingData* settings;
  std::unique_ptr<TimeMergeData> userMergeData;
  std::unique_ptr<MergeView> mergeView;
  Position m_touchBeginPos = Position::UnAvailablePos;
  Position m_selectPos = Position::UnAvailablePos;
  Position m_dragUpPos = Position::UnAvailablePos;
  FeverManager feverManager;
  float remainTime = 0;
  float endTime = 0;
  float containerTime = 0;
  float m_startSameItemTime = -1;
  bool m_showingEffect = false;
  std::vector<Position> sameEffectPos;
  bool Draged = false;
  int32_t produceIndex = 0;
  bool IsDragging = false;
  std::map<int32_t, int32_t> dictItemCount;

  float BLOCKWIDTH = 0, BLOCKHEIGHT = 0, BLOCKWIDTHHALF = 0, BLOCKHEIGHTHALF = 0;
  float gameAreaX = 0, gameAreaY = 0;

 private:
  bool AcceptsTouch(const engine::Gesture& gesture) const;
  void SubscribeTouch();
  void UnsubscribeTouch();
  void DeepFirstSerch(Position cell, int32_t targetValue, bool firstCheck) const;
  void OnCollectFlyEnd();
  const char* ModeName() const { return challengeMode ? "TimeMergeChallenge" : "TimeMerge"; }
  // Search scratch of FindConnectedPoints, reused so a fever tap allocates nothing.
  mutable std::array<bool, BlockCountX * BlockCountY> visited_{};
  mutable std::vector<Position> connected_;
  std::vector<Position> extraPoints_;
  std::array<uint64_t, 3> touchHandles_{0, 0, 0};
  bool rewardShowing_ = false;
};

}  // namespace lk
