// The modal message box: a title, a text and up to two side buttons or one centre button. A
// button's action runs once, only after the box has finished hiding; the centre button then runs
// the extra actions added with AddCallback, in the order they were added.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "ui/ui_window.h"

namespace lk {

// The left, right and centre buttons of the message box and the pre-start box, with their captions.
// The two side buttons stand together and the centre one stands alone.
struct DialogButtons {
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
  engine::Button* center = nullptr;
  engine::Text* leftText = nullptr;
  engine::Text* rightText = nullptr;
  engine::Text* centerText = nullptr;

  void ShowLeft(std::string_view caption);
  void ShowRight(std::string_view caption);
  void ShowCenter(std::string_view caption);
  void ShowNone();
};

// Adds an extra action of the centre button unless one with this key is already there.
void AddDialogCallback(std::vector<std::pair<std::string, std::function<void()>>>& callbackMap, std::string_view key,
                       std::function<void()> callback);

class UIMessageBox : public UIWindow {
 public:
  std::string GetUIName() override { return "UIMessageBox"; }

  UIMessageBox* SetTitle(std::string_view title);
  UIMessageBox* SetTips(std::string_view tips);
  UIMessageBox* SetLeftButton(std::function<void()> action, std::string_view text = {});
  UIMessageBox* SetRightButton(std::function<void()> action, std::string_view text = {});
  UIMessageBox* SetCenterButton(std::function<void()> action, std::string_view text = {});
  UIMessageBox* SetNoButton();
  UIMessageBox* AddCallback(std::string_view key, std::function<void()> callback);
  void ShowMessage();

  std::function<void()> onLeftClick, onRightClick, onCenterClick;
  // Text key -> extra action of the centre button, in the order added.
  std::vector<std::pair<std::string, std::function<void()>>> callbackMap;

 protected:
  void OnCreate() override;
  void OnBackKey() override;

 private:
  void Press(std::function<void()>* action, bool runCallbacks);

  engine::Text* m_title = nullptr;
  engine::Text* m_tips = nullptr;
  DialogButtons m_buttons;
};

// Shared by the message box and the pre-start box: a caption, or the localised default key when
// the caption is empty (or, with `blankIsEmpty`, only white space).
std::string DialogCaption(std::string_view text, std::string_view defaultKey, bool blankIsEmpty = false);
// Writes a text only when it differs, so an unchanged text costs no relayout.
void SetTextIfChanged(engine::Text* target, std::string_view text);

}  // namespace lk
