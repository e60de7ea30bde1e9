// The basket windows of the old chain rule and the container store's unlock panel. UIContainerBag
// shows one basket (a retired chain's items gathered in one board item): the player picks the
// generator the basket produces from and throws items out onto the board. UIContainerBagInfo
// explains baskets. UIUnlockContainerStore is shown and hidden by a tutorial around the store's
// first opening.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/user_merge_data.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIContainerBag : public UIWindow {
 public:
  static constexpr const char* kSelectedBg = "c_board_green";
  static constexpr const char* kBg = "c_starexchange_inside";

  struct ContainerObject {
    engine::Transform* trans = nullptr;
    engine::Image* icon = nullptr;
    engine::Transform* cdTrans = nullptr;
    engine::Transform* addTrans = nullptr;
    engine::Text* addText = nullptr;
    engine::Button* outBtn = nullptr;
    engine::Button* selectBtn = nullptr;
    engine::Image* bg = nullptr;
    engine::Image* cdIcon = nullptr;
    engine::Image* cdArrow = nullptr;
    int32_t index = 0;
    void Refresh(const UserMergeData::MergeItem& item, int32_t index);
  };

  std::string GetUIName() override { return "UIContainerBag"; }
  // Shows this basket; the item bar's basket panel opens it.
  static void PopWindow(std::shared_ptr<UserMergeData::ContainerBag> bag);
  void SetBag(std::shared_ptr<UserMergeData::ContainerBag> bag) { m_curBag = std::move(bag); }
  void SelectBasketItem(int32_t index);
  void PopOutBasketItem(int32_t index);
  void RefreshMidBoard();
  const std::vector<ContainerObject>& Entries() const { return containerObjects; }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

 private:
  ContainerObject Wrap(engine::Transform* t);

  std::shared_ptr<UserMergeData::ContainerBag> m_curBag;
  engine::Button* btnClose = nullptr;
  engine::Button* underBtn = nullptr;
  engine::Button* infoBtn = nullptr;
  engine::GameObject* defaultObj = nullptr;
  std::vector<ContainerObject> containerObjects;
  engine::Text* title = nullptr;
  engine::Text* tip = nullptr;
};

class UIContainerBagInfo : public UIWindow {
 public:
  std::string GetUIName() override { return "UIContainerBagInfo"; }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

 private:
  engine::Button* underBtn = nullptr;
  engine::GameObject* midTrans = nullptr;
};

class UIUnlockContainerStore : public UIWindow {
 public:
  std::string GetUIName() override { return "UIUnlockContainerStore"; }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnPreHide() override;

 private:
  engine::GameObject* m_effect = nullptr;
};

}  // namespace lk
