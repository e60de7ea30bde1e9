// The story dialog window: one entry of a room's dialog group as a chat, one line per tap, with
// the lines of the group's earlier entries above as history; speakers left or right with their
// heads and frames, task cards and pictures; the newest line voiced. A fresh start of a group
// may open with a picture screen, and closing in a finished room may first show the group's
// closing picture with its texts. The window hides the HUD while open and reports its end once
// through its completion.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/flow_manager.h"
#include "tutorial/dialog_setting_data.h"
#include "ui/scroll_cell_pool.h"
#include "ui/ui_window.h"

namespace engine {
class Button;
class Image;
class LayoutElement;
class LayoutGroup;
class LegacyAnimation;
class RecyclingScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIDialog : public UIWindow {
 public:
  static constexpr const char* kTag = "UIDialog";
  using DialogGroup = DialogSettingData::DialogGroup;
  using DialogItem = DialogSettingData::DialogItem;

  struct UIItemCell {
    struct UIDialogCell {
      engine::Transform* trans = nullptr;
      engine::Image* imageHeadBG = nullptr;
      engine::Image* imageHead = nullptr;
      engine::Image* imageNameBG = nullptr;
      engine::Text* textName = nullptr;
      // The speech bubble: its layout group's padding frames the text, which asks for its height.
      engine::Transform* contentBG = nullptr;
      engine::LayoutGroup* contentGroup = nullptr;
      engine::Text* textContent = nullptr;
      engine::LayoutElement* textLayout = nullptr;
    };
    int32_t index = -1;
    // The height the cell asks of the list for its line.
    engine::LayoutElement* layout = nullptr;
    UIDialogCell left, right;
    engine::Transform* taskCell = nullptr;
    engine::Transform* pictureCell = nullptr;
    engine::Image* imagePicture = nullptr;
    engine::LegacyAnimation* showAnim = nullptr;
  };

  std::string GetUIName() override { return "UIDialog"; }
  UIDialog& SetOnComplete(std::function<void()> onComplete) {
    m_onComplete = std::move(onComplete);
    return *this;
  }
  // Prepares and opens the window; false (logged) when the group or the entry is missing, and the
  // window then does not open.
  bool ShowDialog(const DialogGroup* group, int32_t index, UIWindowManager::WindowMode mode, bool showAll);
  void GoToNext();
  void OnClickSkip(bool scrollAtOnce);
  void OnClickCloseBtn();

  // What the window shows (tests).
  const std::vector<const DialogItem*>& Items() const { return m_items; }
  int32_t Offset() const { return m_offset; }
  int32_t Index() const { return m_index; }
  bool IsShowBegin() const { return m_isShowBegin; }
  bool HasShownFinishImage() const { return m_hasShowFinishImage; }
  // The line list's speeds: a new line glides into view, the skip and the top button move faster.
  static constexpr float kNextLineSpeed = 2000;
  static constexpr float kFastSpeed = 5000;

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnUpdate() override;
  void OnHideOver() override;
  void OnBackKey() override;

 private:
  int32_t LineCount() const;
  void RefreshTitleAndButtons();
  // Shows every line, from row max(previousCount - 1, 0) at the top, and moves to the last one at
  // `speed` (0 or less: at once).
  void RefillFrom(int32_t previousCount, float speed);
  void OnScrollItemCell(engine::GameObject* cell, int32_t index);
  void FillSpeaker(UIItemCell::UIDialogCell& half, const DialogItem& line, int32_t index);
  // The larger of the half's own height and its text's height inside the bubble's padding; the
  // bubble is laid out around the text.
  static float SpeakerHeight(UIItemCell::UIDialogCell& half);
  void StartBegin();
  void OnClickBegin();
  void StartFinish();
  void OnClickContinue();
  void Close();

  engine::Button* m_buttonMask = nullptr;
  engine::Button* m_viewport = nullptr;
  engine::Text* m_textTitle = nullptr;
  engine::Button* m_buttonClose = nullptr;
  engine::Button* m_buttonExit = nullptr;
  engine::Transform* m_textContinue = nullptr;
  engine::Button* m_buttonTop = nullptr;
  engine::Button* m_buttonSkip = nullptr;
  engine::RecyclingScrollRect* m_list = nullptr;
  std::unique_ptr<ScrollCellPool> m_pool;
  engine::Transform* m_finishImageRoot = nullptr;
  engine::Image* m_finishImage = nullptr;
  engine::Transform* m_effectRoot = nullptr;
  engine::LegacyAnimation* m_textFinishAnim = nullptr;
  engine::Transform* m_textFinishBg = nullptr;
  engine::Text* m_textFinish = nullptr;
  engine::Button* m_buttonContinue = nullptr;
  engine::Transform* m_textButtonContinue = nullptr;
  engine::Transform* m_beginRoot = nullptr;
  engine::Button* m_buttonBegin = nullptr;
  engine::Transform* m_textButtonBegin = nullptr;
  engine::Image* m_images[3] = {nullptr, nullptr, nullptr};

  const DialogGroup* m_dialogGroup = nullptr;
  const DialogSettingData::DialogData* m_dialogData = nullptr;
  std::vector<const DialogItem*> m_items;
  int32_t m_offset = 0;
  int32_t m_index = 0;
  bool m_finishAudio = false;
  std::function<void()> m_onComplete;
  bool m_needShowHud = false;
  UIWindowManager::WindowMode m_showMode = UIWindowManager::WindowMode::Pop;
  bool m_isShowAll = false;
  float m_lastPosition = -1;
  bool m_hasShowFinishImage = false;
  std::unique_ptr<FlowManager> m_flow;
  bool m_canNextFlow = false;
  bool m_isFinishFlow = false;
  bool m_isShowBegin = false;
  bool m_isWaitHideBegin = false;
  std::unordered_map<uint32_t, UIItemCell> m_cells;
};

}  // namespace lk
