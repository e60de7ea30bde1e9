// The side panel of the main board screen: the way back to the home map and the bag button with
// its fill count and animations. The back button closes an open bag first; the bag button opens
// and closes the bag page once the bag is available (merge level above 3) and toasts otherwise.
// Items dropped on the bag button go into the bag; the button answers each push, and its picture
// shakes while the board is full.
//
// While the bag is open its container-store button shows in the bag button's column; it opens
// the store once the store is active, and a red dot on it (and on the bag button while the bag is
// closed) counts the store's new entries. A template without the store button goes without it.
//
// The shop, infinite-reward and side-board buttons, the advert tips and the balloon's flight
// belong to later features: the template holds them and the panel leaves them alone.
#pragma once
#include <string>

#include "engine/math.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class LegacyAnimation;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIMergeMenu : public UIWindowManager::UIWindow {
 public:
  static constexpr const char* kTag = "UIMergeMenu";
  std::string GetUIName() override { return "UIMergeMenu"; }

  // Redraws the bag button: "c_package" while the bag is closed, "c_back" while it is open (the
  // 351 build shows "m_btn_home"), greyed while the bag is locked.
  void SetBagImg();
  // Items in the bag "/" unlocked slots, or the locked text.
  void RefreshBagCount();
  void OnPushToBag(bool success);
  void OnAreaFull();
  void OnAreaNotFull();
  // World position of the bag button: where items fly into the bag and the middle of its drop zone.
  engine::Vector3 GetBagBtnPos() const;
  void BackHome();
  void OnClickBag();
  // The store icon greyed while the store is inactive; the new-entry dots.
  void RefreshContainerStore();
  // The store button shows only while the bag is open.
  void RefreshButtons();
  void OnClickContainerStore();

  engine::Button* buttonBack = nullptr;
  engine::Button* buttonBag = nullptr;
  engine::LegacyAnimation* m_bagAnim = nullptr;
  engine::Image* imgBag = nullptr;
  engine::LegacyAnimation* m_imgBagAnim = nullptr;
  engine::Text* bagProgress = nullptr;
  engine::GameObject* m_bagDot = nullptr;
  engine::Text* m_textBagDot = nullptr;
  engine::Button* buttonContainerStore = nullptr;
  engine::Image* m_containerStoreIcon = nullptr;
  engine::GameObject* m_containerStoreDot = nullptr;
  engine::Text* m_textContainerStoreDot = nullptr;

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  void OnBackKey() override;
};

}  // namespace lk
