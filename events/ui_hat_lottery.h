// The hat lottery's play window: the head with the round numbers of the current block of five and
// the preview of the lucky round that ends it, the middle panel with the rewards kept so far (or
// the split a give-up would make) and the quit button, the table with four hats,
// and the overlays that ask to quit, to buy a retry, to confirm giving up, or that end a finished
// play. Its creation starts the play; it is destroyed after it hides once the play has ended.
#pragma once
#include <array>
#include <functional>
#include <memory>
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
  static constexpr const char* kMusic = "sound_hatlottery";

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
    static constexpr const char* kCollectEffect = "Effect_CollectItem";
    engine::GameObject* obj = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
    std::shared_ptr<MergeReward> reward;
    // The burst over the icon as a won reward lands in the kept list.
    void PlayEffect();
  };
  // A list of rewards drawn by cloning its hidden "DefaultItem"; the lists only grow in a play.
  struct ItemBoard {
    engine::GameObject* obj = nullptr;
    engine::GameObject* defaultItem = nullptr;
    std::vector<Item> items;
    void Refresh(const MergeRewardList& rewards, bool show);
  };
  // The head's preview of the coming lucky round's four rewards.
  struct RewardBoard {
    engine::GameObject* obj = nullptr;
    engine::GameObject* maskBtn = nullptr;
    std::array<engine::Image*, 4> img{};
    std::array<engine::Text*, 4> count{};
    double showTime = 0;  // real time when shown with a timeout; 0: none
    static constexpr double kShowDuration = 4;
    void Refresh(const MergeRewardList& rewards);
    void Show(bool withTime);
    void ShowWithoutBtn();
    void Hide();
    bool Shown() const;
  };

  std::string GetUIName() override { return "UIHatLottery"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnHideOver() override;
  // The play runs until it is claimed or given up: the back key does nothing.
  void OnBackKey() override {}

  void OnClickHat(int k);
  // The middle panel's quit button: taken only while the hats can be tapped.
  void OnClickQuit();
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
  RewardBoard rewardBoard;
  // The round whose rewards the preview shows: the lucky round that ends the current block of five.
  static int32_t PreviewRound(int32_t round) { return round - round % 5 + 5; }

 private:
  void Prepare();
  void RefreshHead();
  void RefreshNormal();
  void RefreshDoubleLine();
  void SetView(bool isNormal);
  void NormalLayoutSort();
  void OtherBoardSort();
  void RefreshRetryBoard();
  void OnClickHatEnd(bool win, int k);
  engine::GameObject* KeptItemFor(const MergeReward* reward) const;
  void ShowKeptItem();
  void FlyToKept(Hat& hat, std::function<void()> landed);
  void End(bool success);

  // Rows 0 and 1: the current block (plain and framed); 2 and 3: the next one, for the slide.
  std::array<std::array<engine::Text*, 5>, 4> rows{};
  std::array<engine::Transform*, 4> rowTransforms{};
  engine::Text* roundCount = nullptr;
  engine::GameObject* head = nullptr;
  engine::GameObject* frame = nullptr;
  engine::GameObject* midObj = nullptr;
  engine::GameObject* emptyBoard = nullptr;
  engine::GameObject* doubleLineBoard = nullptr;
  engine::GameObject* outSide = nullptr;
  engine::GameObject* otherBoards = nullptr;
  engine::Button* quitBtn = nullptr;
  engine::Image* quitImage = nullptr;
  ItemBoard itemBoard, getItemBoard, lossItemBoard;
  engine::GameObject* pickTip = nullptr;
  engine::GameObject* quitBoard = nullptr;
  engine::GameObject* retryBoard = nullptr;
  engine::GameObject* confirmBoard = nullptr;
  engine::GameObject* winBoard = nullptr;
  engine::GameObject* bottom = nullptr;
  engine::GameObject* flash = nullptr;  // "Effect_HatFlash", moved onto the chosen hat
  engine::Button* retryBtn = nullptr;
  engine::Button* adsRetryBtn = nullptr;
  engine::Text* costText = nullptr;
};

}  // namespace lk
