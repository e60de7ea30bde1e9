// The state the whole game is played in: the home with its current room, the main merge board and
// every live feature. A change of room reloads the same object with another room index. It
// subscribes its bundles (a table of 33 with their conditions), loads behind the loading window,
// runs its completion sequence (six frames on the first load, one on a reload), then drives the
// boards and live features each frame and starts tutorials when nothing else is on screen.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/state.h"
#include "shell/step_table.h"

namespace lk {

class MapState : public State {
 public:
  // When a bundle of the table is subscribed, by the current project code.
  enum class SubscribeWhen { Always, DialogSwitch, Code319, NotCode319Or351, Code305 };
  struct MapBundle {
    std::string_view bundle;
    bool atlas;
    SubscribeWhen when;
    // The question that lets the bundle load (ShellTables::Conditions or a shell value); empty:
    // always.
    std::string_view loadCondition;
  };
  static const std::array<MapBundle, 34>& BundleTable();
  // A bundle condition the map state answers from a shell value, not from the condition table.
  static bool AnswersItself(std::string_view condition);

  // The level-gated feature bundles fetched ahead of their features.
  struct FeatureBundle {
    std::string_view bundle;
    // A feature whose open level (GameServices::OpenLevel) gates the fetch two levels early, or
    // empty when `condition` decides alone.
    std::string_view levelFeature;
    std::string_view condition;
    bool needsCode319;
    bool reloadItemBar;
  };
  static const std::array<FeatureBundle, 15>& FeatureBundleTable();

  static constexpr std::array<int32_t, 5> kCompensationGroups = {0, 3, 6, 9, 15};
  static constexpr std::array<int32_t, 5> kCompensationBoxes = {3300, 2100, 3400, 3500, 3600};

  explicit MapState(int32_t roomIndex);

  int32_t GetCurrentRoomIndex() const { return m_roomIndex; }
  bool IsReload() const { return m_isReload; }
  bool NeedCheckEnterRoomDialog() const { return m_needCheckEnterRoomDialog; }

  void OnPreLoad(State* fromState) override;
  engine::Task OnReloadComplete() override;
  engine::Task OnLoadComplete() override;
  void OnAfterComplete() override;
  void OnFirstLoadStart() override;
  void OnSecondLoadStart() override;
  void OnUnLoad() override;
  void OnUpdate() override;
  void OnLoadStateParameters(State* newState) override;
  void OnSubscribeBundleLoadComplete(const std::string&, int, int) override {}

  void SubscribeBundles();
  static void TryLoadBundle();
  // The next-room pre-download list.
  static std::vector<std::string> NextRoomBundles();

  // Every call of this state into the features above the shell, by name.
  static StepTable& Steps();

  // The purchase hook.
  void OnAfterBuySuccess();

  // The upgrade compensation's item levels: the exponents of the powers of two that sum to
  // 2 × level − 20, largest first.
  static std::vector<int32_t> CompensationLevels(int32_t mergeLevel);
  static void GrantUpgradeCompensation();

  // The daily snapshot buckets and the operations sending them.
  static int32_t AreaEmptyBucket(int32_t emptyCells);
  static int32_t EnergyCostBucket(int32_t used);
  static int32_t RemainDiamondBucket(int32_t diamonds);
  static int32_t SpendDiamondBucket(int32_t spent);
  static int32_t BagUnlockBucket(int32_t unlocked);
  // -1: nothing is sent.
  static int32_t LastPurchaseBucket(int64_t days);
  static int32_t UserLevelBucket(int32_t level);
  void LogAreaEmpty();
  void LogYesterdayEnergyCost();
  void LogRemainDiamond();
  void LogSpendDiamond();
  void LogBagUnlockProgress();
  void LogBattlePassLevel();
  void LogLastPurchaseTime();
  void LogUserLevel();

 private:
  void OnMapStateStart(bool isFirst);
  void OnStateReload();
  void LoadMergeGame();
  bool SubscribedNow(SubscribeWhen when) const;
  static bool LoadConditionHolds(std::string_view condition);
  void SetBar(float progress) const;
  void TryStartTutorial();

  int32_t m_roomIndex = 0;
  int32_t m_oldRoomIndex = 0;
  bool m_isReload = false;
  bool m_needCheckEnterRoomDialog = false;
  bool m_purchaseHooked = false;
};

}  // namespace lk
