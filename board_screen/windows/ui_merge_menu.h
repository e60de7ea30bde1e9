// The side panel of the main board screen: the way back to the home map and the bag button with
// its fill count and animations. The back button closes an open bag first; the bag button opens
// and closes the bag page once the bag is available (merge level above 3) and toasts otherwise.
// Items dropped on the bag button go into the bag; the button answers each push, and its picture
// shakes while the board is full.
//
// The shop, infinite-reward, side-board and container-store buttons, the advert tips and the
// balloon's flight belong to later features: the template holds them and the panel leaves them
// alone.
#pragma once
#include <string>

#include "engine/math.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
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

  engine::Button* buttonBack = nullptr;
  engine::Button* buttonBag = nullptr;
  engine::LegacyAnimation* m_bagAnim = nullptr;
  engine::Image* imgBag = nullptr;
  engine::LegacyAnimation* m_imgBagAnim = nullptr;
  engine::Text* bagProgress = nullptr;

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  void OnBackKey() override;
};

}  // namespace lk
