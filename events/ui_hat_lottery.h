// The hat lottery's play window: the head with the round numbers of the current block of five,
// the middle panel with the rewards kept so far and the quit button, the table with four hats,
// and the overlays that ask to quit, to buy a retry, to confirm giving up, or that end a finished
// play. Its creation starts the play; it is destroyed after it hides once the play has ended.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIHatLottery : public UIWindow {
 public:
  enum class BoardType { None, Hide, Quit, Retry, SecondConfirm, Win };
  static constexpr float kRevealSeconds = 0.6f;

  struct Hat {
    engine::GameObject* obj = nullptr;
    engine::Button* button = nullptr;
    engine::Image* picture = nullptr;  // "Hat"
    engine::Image* icon = nullptr;     // "HideItem"
    engine::Text* count = nullptr;     // "Count"
    bool nullItem = true;
    void RefreshReward(const MergeReward* reward);
    void Reveal();
  };
  struct Item {
    engine::GameObject* obj = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
  };

  std::string GetUIName() override { return "UIHatLottery"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  // The play runs until it is claimed or given up: the back key does nothing.
  void OnBackKey() override {}

  void OnClickHat(int k);
  void ChangeOtherBoardType(BoardType type);
  void OnRetry();
  void OnAdsRetry();
  void QuitConfirm();
  void QuitAndFail();

  BoardType currentType = BoardType::None;
  bool isRetry = false;
  bool inited = false;
  bool needDestory = false;
  std::array<Hat, 4> hats{};
  // The rewards under the four hats this round; an empty slot is an empty hat.
  std::array<std::shared_ptr<MergeReward>, 4> tmp_rewards{};

 private:
  void Prepare();
  void RefreshHead();
  void RefreshKept(const MergeRewardList& rewards, engine::Transform* layout, std::vector<Item>& items);
  void RefreshNormal();
  void RefreshRetryBoard();
  void AfterWin();
  void End(bool success);

  std::array<engine::Text*, 5> nums{};
  std::array<engine::Text*, 5> numsAni{};
  engine::Text* roundText = nullptr;
  engine::Button* quitBtn = nullptr;
  engine::Image* quitImage = nullptr;
  engine::Transform* layout = nullptr;
  engine::Transform* getLayout = nullptr;
  engine::Transform* lossLayout = nullptr;
  std::vector<Item> keptItems, getItems, lossItems;
  engine::GameObject* pickTip = nullptr;
  engine::GameObject* quitBoard = nullptr;
  engine::GameObject* retryBoard = nullptr;
  engine::GameObject* confirmBoard = nullptr;
  engine::GameObject* winBoard = nullptr;
  engine::GameObject* bottom = nullptr;
  engine::Button* retryBtn = nullptr;
  engine::Button* adsRetryBtn = nullptr;
  engine::Text* costText = nullptr;
};

}  // namespace lk
