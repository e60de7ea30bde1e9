/*
 * Draws the contents of a container bag as a row of entries, and passes selecting or taking out an
 * item on to MergeLogic. PopWindow stores the bag before the window pops, and RefreshMidBoard
 * rebuilds the entries from it on showing and after each action. Entries are cloned from a hidden
 * template object, kept in containerObjects and reused by position. Two smaller windows follow: an
 * information popup closed by its mask, and an unlock window that runs an effect while it is fully
 * shown.
 */
#include "board_screen/windows/ui_container_bag.h"

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/windows/template_parts.h"
#include "engine/material.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/localization_manager.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace {

namespace tp = template_parts;

void SetActive(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
void SetActive(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
engine::GameObject* Obj(engine::Transform* root, const char* name) {
  engine::Transform* t = tp::Child(root, name);
  return t ? t->gameObject() : nullptr;
}

}  // namespace

// The bag is set before Pop because OnPreShow reads m_curBag for the title and the entries.
void UIContainerBag::PopWindow(std::shared_ptr<UserMergeData::ContainerBag> bag) {
  State::StateUI& ui = CurrentStateUI();
  UIContainerBag* w = ui.Get<UIContainerBag>();
  if (!w) return;
  w->SetBag(std::move(bag));
  ui.Pop(w);
}

// Needs a non-null transform, while missing child parts just leave their fields null. The result
// must be appended to containerObjects at once: the click handlers find the entry by the slot it
// is about to take. With two entries present, slot is 2 and push_back puts this one at 2.
UIContainerBag::ContainerObject UIContainerBag::Wrap(engine::Transform* t) {
  ContainerObject o;
  o.trans = t;
  o.bg = t->gameObject()->GetComponent<engine::Image>();
  engine::Transform* icon = tp::Child(t, "ContainerIcon");
  o.icon = icon ? icon->gameObject()->GetComponent<engine::Image>() : nullptr;
  o.selectBtn = icon ? icon->gameObject()->GetComponent<engine::Button>() : nullptr;
  o.cdTrans = tp::Child(t, "Clock");
  o.cdIcon = tp::ChildComponent<engine::Image>(o.cdTrans, "CdIcon");
  o.cdArrow = tp::ChildComponent<engine::Image>(o.cdTrans, "CdArrow");
  o.addTrans = tp::Child(t, "AddItemBg");
  o.addText = tp::ChildComponent<engine::Text>(o.addTrans, "Text");
  o.outBtn = tp::ChildComponent<engine::Button>(t, "OutBtn");
  // The entry's position is read when pressed: entries are reused for other positions.
  const size_t slot = containerObjects.size();
  // Captures the slot number rather than the entry's address, since growing the vector can move
  // its elements.
  AddClickEvent(o.selectBtn, [this, slot] { SelectBasketItem(containerObjects[slot].index); });
  AddClickEvent(o.outBtn, [this, slot] { PopOutBasketItem(containerObjects[slot].index); });
  return o;
}

void UIContainerBag::OnCreate() {
  engine::Transform* root = transform();
  underBtn = tp::ChildComponent<engine::Button>(root, "UnderBtn");
  btnClose = tp::ChildComponent<engine::Button>(root, "CloseBtn");
  infoBtn = tp::ChildComponent<engine::Button>(root, "InfoBtn");
  title = tp::ChildComponent<engine::Text>(root, "Title");
  tip = tp::ChildComponent<engine::Text>(root, "Description");
  // The template stays hidden; RefreshMidBoard clones it under the same parent and switches each
  // clone on.
  defaultObj = Obj(root, "ContainerObject");
  SetActive(defaultObj, false);
  AddClickEvent(underBtn, [this] { OnBackKey(); });
  AddClickEvent(btnClose, [this] { OnBackKey(); });
  AddClickEvent(infoBtn, [] { CurrentStateUI().PopSub<UIContainerBagInfo>(); });
}

void UIContainerBag::OnPreShow() {
  const MergeDataManager* data = MergeDataManager::Instance;
  const MergeData::MergeGroup* group = m_curBag && data ? data->GetMergeGroup(m_curBag->bagGroupId) : nullptr;
  if (title && group) title->SetText(LocalizationManager::GetLocalizationStr(group->name));
  RefreshMidBoard();
}

// Hides every entry, then shows one per item, creating entries only when the list outgrows them.
// With five entries and three items, entries 0 to 2 are shown and 3 and 4 stay hidden for later
// use.
void UIContainerBag::RefreshMidBoard() {
  if (!m_curBag) return;
  for (ContainerObject& o : containerObjects) SetActive(o.trans, false);
  const auto& items = m_curBag->mergeItemList;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i >= containerObjects.size()) {
      if (!defaultObj) return;
      engine::Transform* parent = defaultObj->transform()->parent();
      engine::GameObject* made = engine::Scene::Main().Instantiate(defaultObj, parent, false);
      containerObjects.push_back(Wrap(made->transform()));
    }
    // Taken after the push_back above, which could invalidate an earlier reference.
    ContainerObject& o = containerObjects[i];
    SetActive(o.trans, true);
    if (o.bg) AppExtensions::SetSprite(o.bg, static_cast<int32_t>(i) == m_curBag->curSelectIndex ? kSelectedBg : kBg);
    if (items[i]) o.Refresh(*items[i], static_cast<int32_t>(i));
  }
}

// Draws one of three states: plain, refilling or empty. A negative position keeps the index
// already stored, which the click handlers use.
void UIContainerBag::ContainerObject::Refresh(const UserMergeData::MergeItem& item, int32_t at) {
  if (at >= 0) index = at;
  const MergeDataManager* data = MergeDataManager::Instance;
  if (icon && data) AppExtensions::SetSprite(icon, data->GetItemIcon(item.groupId, item.mergeLevel));
  const bool generator = data && data->GetContainerConfig(item.groupId, item.mergeLevel) != nullptr;
  const bool refill = generator && !item.refillProducts.empty();
  // Refill wins over empty: a generator with no products but three refill products shows the add
  // mark with "3" and a normal icon. With both lists empty it shows the clock and a grey icon; an
  // item without a container config shows neither.
  const bool empty = generator && !refill && item.products.empty();
  SetActive(addTrans, refill);
  if (refill && addText) addText->SetText(std::to_string(item.refillProducts.size()));
  // Drawn shown or hidden only: the basket does not animate the cooldown.
  SetActive(cdTrans, empty);
  // The null matters for reused entries, as it clears the grey left by an earlier empty item.
  if (icon) icon->material = empty ? engine::Material::GreyImage() : nullptr;
}

// The index is a position in the bag's mergeItemList. The redraw afterwards moves the selected
// background to whatever curSelectIndex now holds.
void UIContainerBag::SelectBasketItem(int32_t index) {
  if (!m_curBag) return;
  if (MergeLogic::Instance) MergeLogic::Instance->SelectBasketItem(m_curBag->bagGroupId, index);
  RefreshMidBoard();
}

// Redraws from the bag whatever the call did, so entries past the end of a shortened list are
// hidden.
void UIContainerBag::PopOutBasketItem(int32_t index) {
  if (!m_curBag) return;
  if (MergeLogic::Instance) MergeLogic::Instance->PopOutBasketItem(m_curBag->bagGroupId, index);
  RefreshMidBoard();
}

void UIContainerBag::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIContainerBagInfo::OnCreate() {
  underBtn = tp::ChildComponent<engine::Button>(transform(), "UIContainerBagInfo_Mask");
  midTrans = Obj(transform(), "Booster_1");
  AddClickEvent(underBtn, [this] { OnBackKey(); });
}

void UIContainerBagInfo::OnPreShow() { SetActive(midTrans, true); }
void UIContainerBagInfo::OnBackKey() { CurrentStateUI().ClosePop(); }

// The effect starts hidden, is switched on only once the show has finished, and goes off before
// hiding begins. OnPreShow hides it again so that a reopened window starts the same way.
void UIUnlockContainerStore::OnCreate() {
  m_effect = Obj(transform(), "UIEffect_container_Idle");
  SetActive(m_effect, false);
}
void UIUnlockContainerStore::OnPreShow() { SetActive(m_effect, false); }
void UIUnlockContainerStore::OnShowOver() { SetActive(m_effect, true); }
void UIUnlockContainerStore::OnPreHide() { SetActive(m_effect, false); }

}  // namespace lk
