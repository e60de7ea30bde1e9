// The decoration window: one icon over every furniture slot of the room on screen (build it now
// for its star cost, restyle it once built, or locked), the build progress of the newest room
// with the rewards for finishing it, and the button that replays the room's story. A tap on an
// icon pays and records the build and plays it as the global step context "Build_Flow" (stars
// fly, the camera focuses the slot, the style is picked and grows, the bar moves, a finished
// room replays and pays); a built slot is restyled through "Change_Flow" and the same selector.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/math.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "ui/ui_window.h"

namespace lk {

struct FurnitureData;
struct ViewData;

class UIBuild : public UIWindow {
 public:
  static constexpr const char* kTag = "UIBuild";
  static constexpr int32_t kIconCount = 30;
  static constexpr int32_t kStyleCount = 3;
  static constexpr int32_t kRewardCount = 8;
  static constexpr float kProgressWidth = 215.5983f;
  static constexpr float kProgressHeight = 66;
  static constexpr int32_t kMaxFlyingStars = 30;
  // How long a flow step that waits on the camera, a growth or a bundle may wait before it is
  // ended anyway (a step that never ends would hold the map for good).
  static inline float stepTimeout = 10;

  enum class BuildState : int32_t { None = 0, Preview = 1, Build = 2, BuildSelect = 3, Select = 4 };

  struct BuildIcon {
    enum class BuildIconState : int32_t { Build = 0, Select = 1, Lock = 2 };
    engine::Transform* trans = nullptr;
    engine::Button* btn = nullptr;
    engine::Image* img = nullptr;
    engine::Transform* flag = nullptr;
    engine::Text* cost = nullptr;
    engine::Transform* effect = nullptr;
    engine::Transform* effectCircle = nullptr;
    const FurnitureData* furData = nullptr;
    BuildIconState state = BuildIconState::Lock;
    void SetValue(BuildIconState iconState, const FurnitureData& slot);
  };

  struct FurnitureItem {
    engine::Transform* transform = nullptr;
    engine::Button* button = nullptr;
    engine::Image* bg = nullptr;
    engine::Image* icon = nullptr;
    void Show(int32_t styleId, const ViewData& view, int32_t selectedId);
    void Hide();
  };

  struct RewardItem {
    engine::Transform* transform = nullptr;
    engine::Image* imageIcon = nullptr;
    engine::Text* textCount = nullptr;
    engine::Transform* addFlag = nullptr;
    void Refresh(const MergeReward* reward, bool showAddFlag);
  };

  std::string GetUIName() override { return "UIBuild"; }

  // The window (8.106).
  void ChangeState(BuildState state);
  BuildState CurState() const { return m_curState; }
  void RefreshAllBuildIcon();
  void RefreshProgress();
  void ProgressDoWidth(float toPercent, float time, std::function<void()> onFinish);
  void ShowAreaRewards();
  void HideAreaRewards();
  void SetActiveWithAlpha(engine::Transform* board, bool active);
  void SetTopActive(engine::Transform* board, bool active);
  void SetBottomActive(engine::Transform* board, bool active);
  void BackState();
  void SetLayer(engine::Transform* trans, int32_t layer);

  // The build and restyle flows.
  void OnClickIcon(int32_t index);
  void PlayUnlockEffect(bool finishRoom);
  void PlayChangeEffect();
  void ShowSelecter(std::function<void()> onFinishCb, std::function<void()> onClickSelectCb);
  void OnClickItem(int32_t position);
  void RefreshFurnitureItems();
  void OnClickSelect();
  void OnClickCancle();
  void PlayRewardEffect(std::function<void()> onFinishCb);
  void SetEnterInGame() { m_enterInGame = true; }

  // The build cost of a slot now.
  static int32_t CostOf(const FurnitureData& slot);
  // How many stars the build's flight shows.
  static int32_t FlyingStars(int32_t cost) { return cost < kMaxFlyingStars ? (cost > 0 ? cost : 0) : kMaxFlyingStars; }

  // Read by tests and the tutorial.
  const std::array<BuildIcon, kIconCount>& Icons() const { return buildIcons; }
  const std::array<FurnitureItem, kStyleCount>& StyleItems() const { return furnitureItems; }
  const std::array<RewardItem, kRewardCount>& RewardItems() const { return rewardItems; }
  engine::Image* ProgressBar() const { return m_progress; }
  engine::Text* ProgressText() const { return m_progressText; }
  engine::Transform* ProgressHead() const { return progressHead; }
  engine::Button* PackageButton() const { return btnPackage; }
  engine::Button* DialogButton() const { return m_btnDialog; }
  engine::Text* ExpText() const { return expText; }
  engine::Transform* ExpBoard() const { return expBoard; }
  bool BlockHud() const { return m_blockHUD; }
  bool EnterInGame() const { return m_enterInGame; }
  int32_t SelectId() const { return selectId; }
  bool BuildFlowPlaying() const { return m_buildFlowPlaying; }
  static bool HasClickBuild() { return m_hasClickBuild; }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnPreHide() override;
  void OnUpdate() override;
  void OnBackKey() override;

 private:
  void SelectorLayout();
  // Ends the bar animation now: its width reaches the target and its callback runs.
  void FinishDoWidth();
  // The window goes while a build or restyle flow may still wait on it (the player closed it
  // during the star flight, or another popup took the screen): what the flow waits for on the
  // window ends now, so that the flow plays to its end without the window.
  void SettleFlowWaits();
  // Back to the icon layout after a build, with the icons redrawn.
  void RestorePreview();
  void PlayBoard(engine::Transform* board, bool active, const char* showAgile, const char* hideAgile);
  const ViewData* StyleView(int32_t styleId) const;
  // Ends the flow step that is current now, once, unless a later step already runs.
  // With a timeout the step is ended after `stepTimeout` (logged) unless `disarm` is set by then.
  std::function<void()> StepEnd(const char* step, bool withTimeout, std::shared_ptr<bool> disarm = nullptr);
  void TraceBuildSession();

  BuildState m_curState = BuildState::None;
  std::array<engine::Transform*, 3> m_sortItem{};
  engine::Button* m_underBtn = nullptr;
  bool m_blockHUD = false;
  bool m_enterInGame = false;

  engine::Transform* selectorBoard = nullptr;
  std::array<FurnitureItem, kStyleCount> furnitureItems;
  engine::Button* buttonSelect = nullptr;
  engine::Transform* expBoard = nullptr;
  engine::Text* expText = nullptr;
  engine::Transform* expIcon = nullptr;
  const FurnitureData* furnitureData = nullptr;
  int32_t currentId = -1, selectId = -1, selectIndex = -1;
  std::function<void()> onFinish, onClickSelect;
  bool m_isUnlock = false;

  engine::Transform* m_progressBoard = nullptr;
  engine::Image* m_progress = nullptr;
  engine::Text* m_progressText = nullptr;
  engine::Button* btnPackage = nullptr;
  engine::Button* btnProgress = nullptr;
  engine::Transform* progressHead = nullptr;
  engine::Transform* tipBoard = nullptr;
  engine::Transform* tipContent = nullptr;
  engine::Button* buttonCloseTip = nullptr;
  std::array<RewardItem, kRewardCount> rewardItems;
  engine::Transform* areaBoard = nullptr;
  engine::Button* m_btnClose = nullptr;
  engine::Button* m_btnDialog = nullptr;
  engine::Transform* furnitureIconsBoard = nullptr;
  std::array<BuildIcon, kIconCount> buildIcons;
  std::vector<int32_t> m_canBuildInt;
  engine::Vector3 m_coinToPos{0, 0, 0};
  // What the tap of the build in play paid and credited. Its flow shows these rather than the
  // slot's cost now: a build that finishes the room sets a new star tax before its flow plays.
  int32_t m_unlockCost = 0, m_unlockExp = 0;

  bool m_startDoWidth = false;
  float m_startTime = 0, m_duration = 0, m_fromWidth = 0, m_toWidth = 0;
  std::function<void()> m_onDoWidthFinish;
  int32_t m_traceCoins = 0;
  float m_traceTime = 0;
  // Counts flow steps, so that a late or repeated report of an earlier step ends nothing.
  uint64_t m_stepSerial = 0;
  // A build or restyle flow of this window plays: icon taps wait for its end.
  bool m_flowPlaying = false;
  // Of these, a build's flow: its last step shows a level-up waiting by then, so nobody else may.
  bool m_buildFlowPlaying = false;

  static inline bool m_hasClickBuild = false;
};

}  // namespace lk
