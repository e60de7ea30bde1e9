// The racing name and head picture a player picks before the first race board shows: a name
// field, the 44 race heads and an OK button that checks the name.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Transform;
}  // namespace engine

#include "ui/ui_window_manager.h"

namespace lk {

class ChangeNamePanel {
 public:
  static constexpr int32_t kHeads = 44;

  // The text key of the refusal of `name` (UTF-8; its length counts UTF-16 code units), or ""
  // for a name that may be used.
  static std::string CheckName(std::string_view name);
  // The head picture of a choice 0 to 43.
  static std::string HeadOf(int32_t index) { return "portrait" + std::to_string(index + 1); }

  // Binds the panel under `root` ("InputName", "ButtonOK", "HeadListView" with its cells).
  // `onChosen` gets a valid name and the chosen head.
  void Bind(UIWindow& owner, engine::Transform* root,
            std::function<void(const std::string& name, const std::string& head)> onChosen);
  void Show(const std::string& nickName);
  void Hide();
  bool IsShown() const;
  void SetSelectIndex(int32_t index);
  int32_t SelectIndex() const { return m_selectIndex; }
  // The OK button: a refused name shows its toast for 2 s and leaves the panel up.
  void OnClickOK();
  engine::InputField* Input() const { return m_inputName; }

 private:
  struct HeadCell {
    engine::GameObject* selectBG = nullptr;
    engine::GameObject* select = nullptr;
    engine::Image* icon = nullptr;
  };
  void RefreshCells();
  engine::GameObject* m_root = nullptr;
  engine::InputField* m_inputName = nullptr;
  engine::Button* m_buttonOK = nullptr;
  std::vector<HeadCell> m_cells;
  int32_t m_selectIndex = 0;
  std::function<void(const std::string&, const std::string&)> m_onChosen;
};

}  // namespace lk
