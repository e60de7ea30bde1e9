// The popup that explains the player's merge level: the level, the experience towards the next
// one, what the next level-up pays and, when the container store holds a retired generator group,
// that group's top item. It only shows; it changes nothing. The currency panel's level button
// opens it.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "ui/ui_window.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class MergeReward;

class UIMergeLevel : public UIWindow {
 public:
  struct RewardItem {
    engine::Transform* transform = nullptr;
    engine::Image* imageIcon = nullptr;
    engine::Text* count = nullptr;
    void Show(const MergeReward& reward);
    void Hide();
  };

  std::string GetUIName() override { return "UIMergeLevel"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  void OnBackKey() override;
  void RefreshLevelBtn();

  std::array<RewardItem, 3> rewardItems{};
  engine::Transform* m_containerStoreItem = nullptr;
  engine::Image* m_containerStoreIcon = nullptr;
  engine::Image* imageExp = nullptr;
  engine::Image* imageExpProgress = nullptr;
  engine::Text* textExp = nullptr;
  engine::Text* textLevel = nullptr;
  engine::Text* title = nullptr;
  engine::Transform* expTipBoard = nullptr;
  std::function<void()> m_onCollectEnd;

 private:
  engine::Button* buttonMask = nullptr;
  engine::Button* buttonClose = nullptr;
};

}  // namespace lk
