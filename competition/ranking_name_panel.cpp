/*
 * Checks a typed player name and runs the panel where the player enters it and picks a head. Bind
 * stores the callbacks and finds the widgets, so it has to come before Show. OK passes the text
 * through CheckPlayerName; a refused name yields a tip key and leaves the panel open, an accepted
 * one goes to the owner and the panel hides. Scroll cells are reused for different heads, so the
 * cell map, the fill callback and the click handlers share one selected index.
 */
#include "competition/ranking_name_panel.h"

#include <algorithm>
#include <cctype>

#include "engine/object.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "shell/local_user.h"

namespace lk {

// Steps by lead byte without validating the rest: "é" is two bytes and one unit, an emoji led by
// 0xF0 is four bytes and two units. A stray continuation byte counts as one unit.
size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t len = 1;
    if (c >= 0xF0)
      len = 4;
    else if (c >= 0xE0)
      len = 3;
    else if (c >= 0xC0)
      len = 2;
    // A code point beyond the basic plane takes a surrogate pair.
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

PlayerNameCheck CheckPlayerName(std::string_view name) {
  // An empty name also satisfies all_of, so it comes out Illegal, not TooShort. The unsigned char
  // parameter matters, since isspace is undefined for negative values.
  const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The search runs on the uppercased copy, so "Superuser1" is refused whatever its case.
  if (blank || upper.find("USER") != std::string::npos) return PlayerNameCheck::Illegal;
  const size_t units = Utf16Length(name);
  if (units < static_cast<size_t>(RankingNamePanel::kMinLength)) return PlayerNameCheck::TooShort;
  if (units > static_cast<size_t>(RankingNamePanel::kMaxLength)) return PlayerNameCheck::TooLong;
  return PlayerNameCheck::Ok;
}

std::string_view PlayerNameTipKey(PlayerNameCheck check) {
  switch (check) {
    case PlayerNameCheck::Illegal:
      return "UI_Name_Illegal";
    case PlayerNameCheck::TooShort:
      return "UI_Name_TooShort";
    case PlayerNameCheck::TooLong:
      return "UI_Name_TooLong";
    case PlayerNameCheck::Ok:
      break;
  }
  return {};
}

void RankingNamePanel::Bind(UIWindowManager::UIWindow& window, engine::Transform* root,
                            std::function<void(const std::string&, int32_t)> onOk,
                            std::function<void(std::string_view)> onTip, std::function<void()> onHide) {
  m_window = &window;
  m_root = root;
  m_onOk = std::move(onOk);
  m_onTip = std::move(onTip);
  m_onHide = std::move(onHide);
  // The callbacks are already stored here, so without a root Show does nothing while Hide still
  // runs onHide.
  if (!root) {
    GameDebug::LogError("UIRanking", "the window has no name panel UIChangeName");
    return;
  }
  auto find = [root](std::string_view name) { return UIWindowManager::UIWindow::Find(name, root); };
  if (engine::Transform* t = find("InputName")) m_input = t->gameObject()->GetComponent<engine::InputField>();
  if (engine::Transform* t = find("ButtonOK")) m_ok = t->gameObject()->GetComponent<engine::Button>();
  if (engine::Transform* t = find("HeadListView"))
    m_heads = t->gameObject()->GetComponent<engine::RecyclingScrollRect>();
  if (m_ok) window.AddClickEvent(m_ok, [this] { OnClickOK(); });
  if (m_heads) {
    m_pool = std::make_unique<ScrollCellPool>();
    if (engine::Transform* cell = UIWindowManager::UIWindow::Find("HeadCell", m_heads->transform())) {
      m_pool->Serve(*m_heads, cell->gameObject(), 8);
      cell->gameObject()->SetActive(false);
    }
    m_heads->fillCell = [this](engine::GameObject* c, int i) { OnScrollHeadCell(c, i); };
  }
}

bool RankingNamePanel::IsShown() const { return m_root && m_root->gameObject()->activeSelf(); }

void RankingNamePanel::Show() {
  if (!m_root) return;
  m_root->gameObject()->SetActive(true);
  if (m_input && LocalUser::Current) m_input->SetTextWithoutNotify(LocalUser::Current->NickName);
  // Set directly because SetSelectIndex returns early on an equal index; the refill below draws
  // the marks.
  m_selectIndex = 0;
  if (m_heads) m_heads->RefillCells(kHeadCount);
}

void RankingNamePanel::Hide() {
  if (m_root) m_root->gameObject()->SetActive(false);
  if (m_onHide) m_onHide();
}

void RankingNamePanel::OnClickOK() {
  const std::string text = m_input ? m_input->text() : std::string();
  const PlayerNameCheck check = CheckPlayerName(text);
  if (check != PlayerNameCheck::Ok) {
    if (m_onTip) m_onTip(PlayerNameTipKey(check));
    return;
  }
  // The name is delivered before Hide, so onHide runs after the owner has it. Index 0 is sent as
  // head 1.
  if (m_onOk) m_onOk(text, m_selectIndex + 1);
  Hide();
}

void RankingNamePanel::SetSelectIndex(int32_t index) {
  if (index == m_selectIndex) return;
  m_selectIndex = index;
  for (auto& [cell, view] : m_cells) {
    const bool on = view.index == m_selectIndex;
    AppExtensions::SetActive(view.selectBg, on);
    AppExtensions::SetActive(view.select, on);
  }
}

// Fills a cell for the head at index. Widget lookup and click registration happen only the first
// time a cell object is seen; a second registration would stack handlers.
void RankingNamePanel::OnScrollHeadCell(engine::GameObject* cell, int32_t index) {
  if (!cell || index < 0 || index >= kHeadCount) return;
  auto [it, made] = m_cells.try_emplace(cell);
  UIHeadCell& view = it->second;
  if (made) {
    engine::Transform* t = cell->transform();
    view.selectBg = UIWindowManager::UIWindow::Find("SelectBG", t);
    view.select = UIWindowManager::UIWindow::Find("Select", t);
    if (engine::Transform* icon = UIWindowManager::UIWindow::Find("HeadIcon", t)) {
      view.headIcon = icon->gameObject()->GetComponent<engine::Image>();
      if (auto* button = icon->gameObject()->GetComponent<engine::Button>(); button && m_window)
        m_window->AddClickEvent(button, [this, cell] {
          // Reads the index at click time, because the cell may have been refilled for another
          // head since the handler was added.
          if (auto found = m_cells.find(cell); found != m_cells.end()) SetSelectIndex(found->second.index);
        });
    }
  }
  // Must be updated on every fill, as both the click handler and SetSelectIndex rely on it.
  view.index = index;
  if (view.headIcon) AppExtensions::SetSprite(view.headIcon, "portrait" + std::to_string(index + 1));
  const bool on = index == m_selectIndex;
  AppExtensions::SetActive(view.selectBg, on);
  AppExtensions::SetActive(view.select, on);
}

}  // namespace lk
