// The image confirmation: a picture, a question and a confirm button. Confirming runs the stored
// action once and closes the popup; the three other ways out and the back key only close it.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "ui/ui_window.h"

namespace lk {

class UISecondConfirmation : public UIWindow {
 public:
  std::string GetUIName() override { return "UISecondConfirmation"; }

  // The sell confirmation: replaces the current popup.
  void PopConfirm(std::string_view imgName, std::function<void()> action);
  // With a question and a caption from localisation keys; `popSub` keeps the current popup
  // waiting under this one.
  void PopConfirm(std::string_view imgName, std::string_view tipLocalizationKey,
                  std::string_view btnTextLocalizationKey, std::function<void()> action, bool popSub);

  std::function<void()> m_action;

 protected:
  void OnCreate() override;
  void OnBackKey() override;

 private:
  void Close();

  engine::Image* m_itemImg = nullptr;
  engine::Text* m_textFront = nullptr;
  engine::Text* m_sellText = nullptr;
};

}  // namespace lk
