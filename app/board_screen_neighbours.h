// The board screen's neighbours: the board's windows by class name through the current state's
// UI, the currency panel's fly-ins, the energy booster's switch and the toast, the task strip, the
// item bar, the side menu, the hint fingers and the hot-air balloon; the map HUD hides while a
// board is open.
#pragma once
#include <memory>

#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "app/game_managers.h"

#include "board_screen/view/board_screen_seams.h"
#include "framework/window_service.h"
#include "shell/windows/state_ui_access.h"

namespace app {

class BoardScreenParts : public lk::IBoardScreenParts {
 public:
  // How one board window is shown and hidden; registered per window class.
  struct WindowHooks {
    std::function<void()> show;
    std::function<void()> hide;
  };

  // Makes the window class T known by its window name, so ShowWindow/HideWindow of that name
  // create (when needed), show and hide it through the current state's UI.
  template <typename T>
  void AddWindow(const std::string& name) {
    AddWindow(name, WindowHooks{[] { lk::CurrentStateUI().Show<T>(); }, [] { lk::CurrentStateUI().Hide<T>(); }});
  }
  void AddWindow(const std::string& name, WindowHooks hooks);
  bool HasWindow(const std::string& name) const;

  void ShowWindow(const std::string& name) override;
  void HideWindow(const std::string& name) override;
  void ItemBarSetSelectPos(lk::Position position, bool hideFrame) override;
  void ItemBarShowMergeItemPanel() override;
  void ItemBarOnCollectBP(engine::Transform* from, lk::Position position) override;
  void ItemBarOnCollectDancePartyItem(engine::Transform* from) override;
  void ItemBarShowTranslatorTip(lk::BlockView* view, int32_t materialMergeId) override;
  void MenuOnAreaFull() override;
  void MenuOnAreaNotFull() override;
  engine::Vector3 MenuGetBagBtnPos() override;
  void MenuOnPushToBag(bool success) override;
  engine::Transform* MenuBagButton() override;
  void MenuSetBagImg() override;
  void TaskRefreshGiftBtn(bool hideImg) override;
  void TaskTrySortFinishedItem() override;
  engine::Vector3 TaskGetCarCollectPos(int32_t collectIndex) override;
  engine::Vector3 TaskGetCollectPosition(const lk::MergeTask::TaskItem& taskItem, int32_t collectIndex) override;
  void TaskOnCollectFlyEnd(const lk::MergeTask::TaskItem& taskItem) override;
  void TaskOnAddRewardToMergeArea(const std::string& spriteName, lk::Position toPos, Callback flyCallBack) override;
  void ResPanelPlayCollectEffect(engine::Transform* from, lk::MergeReward::RewardType type, int32_t count,
                                 Callback onAllComplete, bool simpleMode, int32_t yPos, bool inGame) override;
  void ShowHud() override;
  void HideHud() override;
  void HideAllFinger() override;
  // The hot-air balloon (app/hot_air_balloon).
  void RebackBalloon() override;
  void HideBalloon() override;
  bool IsBoosterOpen() override;
  void ShowLocalizationTips(const std::string& key, float seconds) override;

 private:
  std::vector<std::pair<std::string, WindowHooks>> m_windows;
};

// The board screen's parts and the board's windows, bar, strip and hints around it.
std::unique_ptr<ProviderSet> ProvideBoardScreenNeighbours();

}  // namespace app
