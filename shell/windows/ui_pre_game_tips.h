// A message box that works before the window manager exists: a plain object cloned from the
// built-in template "Prefab/UIPreGameTips" under the scene object "PopUp". It shows and hides at
// once, without animation; otherwise it behaves as the message box.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "shell/windows/ui_message_box.h"

namespace lk {

class UIPreGameTips {
 public:
  static constexpr const char* kTemplate = "Prefab/UIPreGameTips";

  // Made on first access.
  static UIPreGameTips* Instance();
  static bool HasInstance() { return s_instance != nullptr; }
  static inline bool Unloaded = false;

  UIPreGameTips* SetTitle(std::string_view title);
  UIPreGameTips* SetTips(std::string_view tips);
  UIPreGameTips* SetLeftButton(std::function<void()> action, std::string_view text = {});
  UIPreGameTips* SetRightButton(std::function<void()> action, std::string_view text = {});
  UIPreGameTips* SetCenterButton(std::function<void()> action, std::string_view text = {});
  UIPreGameTips* SetNoButton();
  UIPreGameTips* AddCallback(std::string_view key, std::function<void()> callback);
  void ShowMessage() { Show(); }
  void Show();
  void Hide();
  // Destroys the box and clears the instance.
  void Unload();

  bool IsShowing = false;
  std::function<void()> onLeftClick, onRightClick, onCenterClick;
  std::vector<std::pair<std::string, std::function<void()>>> callbackMap;

  engine::GameObject* gameObject() const { return m_obj.get(); }

 private:
  UIPreGameTips();
  void Press(std::function<void()>& action, bool runCallbacks);

  static inline std::unique_ptr<UIPreGameTips> s_instance;
  engine::Ref<engine::GameObject> m_obj;
  engine::Ref<engine::GameObject> m_template;
  engine::Transform* m_parent = nullptr;
  engine::Text* m_title = nullptr;
  engine::Text* m_tips = nullptr;
  DialogButtons m_buttons;
};

}  // namespace lk
