// The name-and-head panel of the ranking window ("UIChangeName"): the player types a name and
// picks one of the heads before taking part in a leaderboard.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/recycling_scroll_rect.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_input_field.h"
#include "ui/scroll_cell_pool.h"
#include "ui/ui_window_manager.h"

namespace lk {

// The verdict on a typed name, lengths counted in UTF-16 units as players' names are stored.
enum class PlayerNameCheck : int32_t { Ok = 0, Illegal = 1, TooShort = 2, TooLong = 3 };
PlayerNameCheck CheckPlayerName(std::string_view utf8);
// The text key of the toast for a refused name; empty for an accepted one.
std::string_view PlayerNameTipKey(PlayerNameCheck check);
size_t Utf16Length(std::string_view utf8);

class RankingNamePanel {
 public:
  static constexpr int32_t kHeadCount = 44;
  static constexpr int32_t kMinLength = 3;
  static constexpr int32_t kMaxLength = 20;

  struct UIHeadCell {
    engine::Transform* selectBg = nullptr;
    engine::Transform* select = nullptr;
    engine::Image* headIcon = nullptr;
    int32_t index = 0;
  };

  // `onOk` gets an accepted name and the chosen head number (index + 1); `onTip` shows a toast
  // text key for two seconds; `onHide` runs after every hide.
  void Bind(UIWindowManager::UIWindow& window, engine::Transform* root,
            std::function<void(const std::string&, int32_t)> onOk, std::function<void(std::string_view)> onTip,
            std::function<void()> onHide);
  void Show();
  void Hide();
  void OnClickOK();
  void SetSelectIndex(int32_t index);
  void OnScrollHeadCell(engine::GameObject* cell, int32_t index);
  int32_t SelectIndex() const { return m_selectIndex; }
  bool IsShown() const;
  engine::InputField* Input() const { return m_input; }

 private:
  UIWindowManager::UIWindow* m_window = nullptr;
  engine::Transform* m_root = nullptr;
  engine::InputField* m_input = nullptr;
  engine::Button* m_ok = nullptr;
  engine::RecyclingScrollRect* m_heads = nullptr;
  std::unique_ptr<ScrollCellPool> m_pool;
  std::map<engine::GameObject*, UIHeadCell> m_cells;
  int32_t m_selectIndex = 0;
  std::function<void(const std::string&, int32_t)> m_onOk;
  std::function<void(std::string_view)> m_onTip;
  std::function<void()> m_onHide;
};

}  // namespace lk
