/*
 * Runs a panel where a player types a name, picks one head picture from a numbered list and
 * confirms. Bind looks up the widgets and hooks their clicks to this object; Show fills the field
 * and resets the choice; the OK click either toasts a refusal or hides the panel and passes name
 * and head to the callback. A widget that is not found stays null, and the methods check for that
 * before they use it.
 */
#include "competition/change_name_panel.h"

#include "competition/ranking_name_panel.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_input_field.h"
#include "framework/app_extensions.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "ui/ui_window_manager.h"

namespace lk {

std::string ChangeNamePanel::CheckName(std::string_view name) {
  // The race and the ranking hold player names to one rule.
  return std::string(PlayerNameTipKey(CheckPlayerName(name)));
}

void ChangeNamePanel::Bind(UIWindow& owner, engine::Transform* root,
                           std::function<void(const std::string&, const std::string&)> onChosen) {
  m_onChosen = std::move(onChosen);
  if (!root) return;
  m_root = root->gameObject();
  auto find = [root](std::string_view name) { return UIWindow::Find(name, root); };
  if (auto* t = find("InputName")) m_inputName = t->gameObject()->GetComponent<engine::InputField>();
  if (auto* t = find("ButtonOK")) m_buttonOK = t->gameObject()->GetComponent<engine::Button>();
  // The click handlers keep a pointer to this panel, so it must outlive the owner's click events.
  if (m_buttonOK) owner.AddClickEvent(m_buttonOK, [this] { OnClickOK(); });
  engine::Transform* list = find("HeadListView");
  // Sized before the lookup: a missing list or cell leaves null pointers at its index, and cell i
  // still stands for head i.
  m_cells.assign(kHeads, {});
  for (int32_t i = 0; list && i < kHeads; ++i) {
    engine::Transform* cell = UIWindow::Find("Head_" + std::to_string(i + 1), list);
    if (!cell) continue;
    HeadCell& c = m_cells[static_cast<size_t>(i)];
    if (auto* t = UIWindow::Find("SelectBG", cell)) c.selectBG = t->gameObject();
    if (auto* t = UIWindow::Find("Select", cell)) c.select = t->gameObject();
    if (auto* t = UIWindow::Find("HeadIcon", cell)) {
      c.icon = t->gameObject()->GetComponent<engine::Image>();
      if (auto* b = t->gameObject()->GetComponent<engine::Button>())
        owner.AddClickEvent(b, [this, i] { SetSelectIndex(i); });
    }
    if (c.icon) AppExtensions::SetSprite(c.icon, HeadOf(i));
  }
  Hide();
}

void ChangeNamePanel::Show(const std::string& nickName) {
  if (m_root) m_root->SetActive(true);
  if (m_inputName) m_inputName->SetText(nickName);
  // Set directly, because SetSelectIndex returns early when the index is already 0 and would not
  // refresh the cells.
  m_selectIndex = 0;
  RefreshCells();
}

void ChangeNamePanel::Hide() {
  if (m_root) m_root->SetActive(false);
}

bool ChangeNamePanel::IsShown() const { return m_root && m_root->activeSelf(); }

void ChangeNamePanel::SetSelectIndex(int32_t index) {
  if (index < 0 || index >= kHeads || index == m_selectIndex) return;
  m_selectIndex = index;
  RefreshCells();
}

void ChangeNamePanel::RefreshCells() {
  for (size_t i = 0; i < m_cells.size(); ++i) {
    const bool on = static_cast<int32_t>(i) == m_selectIndex;
    if (m_cells[i].selectBG) m_cells[i].selectBG->SetActive(on);
    if (m_cells[i].select) m_cells[i].select->SetActive(on);
  }
}

void ChangeNamePanel::OnClickOK() {
  const std::string name = m_inputName ? m_inputName->text() : std::string();
  const std::string refusal = CheckName(name);
  if (!refusal.empty()) {
    if (auto* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowLocalizationTips(refusal, 2);
    return;
  }
  // Hidden before the callback runs, so a callback that shows the panel again is not undone here.
  Hide();
  if (m_onChosen) m_onChosen(name, HeadOf(m_selectIndex));
}

}  // namespace lk
