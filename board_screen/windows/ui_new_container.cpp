/*
 * Fills and drives the popups that present a generator and the change to a new chain. The caller
 * stores the ids first; OnCreate looks up the template parts, and OnPreShow fills them from the
 * config. The share arithmetic runs in free functions, and its result goes product by product into
 * the virtual RefreshItem, which the counting variant extends. That variant shows a start value,
 * keeps the end value in the entry, and uses its one button first to count from one to the other
 * and then to close.
 */
#include "board_screen/windows/ui_new_container.h"

#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "board_screen/windows/template_parts.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "shell/windows/state_ui_access.h"
#include "ui/number_effect.h"

namespace lk {

namespace {

namespace tp = template_parts;
constexpr const char* kTag = "UINewContainer";

// Both overloads skip null, so a template that lacks a part loses only that part and callers need
// no checks of their own.
void SetActive(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
void SetActive(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
// Reads the object's own flag, not its parents': an entry inside a hidden row still counts as
// shown while its own flag is on.
bool Shown(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
engine::GameObject* Obj(engine::Transform* root, const char* name) {
  engine::Transform* t = tp::Child(root, name);
  return t ? t->gameObject() : nullptr;
}
void ShowItem(engine::Image* image, int32_t groupId, int32_t level) {
  if (image && MergeDataManager::Instance)
    AppExtensions::SetSprite(image, MergeDataManager::Instance->GetItemIcon(groupId, level));
}
// Null stands both for a manager that is not there and for a level without a config; callers treat
// the two alike.
const MergeData::ContainerItem* Generator(int32_t groupId, int32_t level) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetContainerConfig(groupId, level) : nullptr;
}

}  // namespace

namespace generator_shares {

// Adding sum - 1 before the division lifts any remainder to the next percent. Weights 1, 1, 1 give
// (100 + 2) / 3 = 34 each, 102 in all, hence FixToHundred. A positive weight gets at least 1 (1 of
// 1000 gives 1099 / 1000 = 1), so a rare product is not taken for one without a share.
std::vector<int32_t> RoundedUp(const MergeData::ProductList& products) {
  int64_t sum = 0;
  for (const auto& p : products)
    if (p) sum += std::max(p->value, 0);
  std::vector<int32_t> shares;
  shares.reserve(products.size());
  for (const auto& p : products) {
    // Null entries and negative values weigh nothing but keep their place, so the result matches
    // the product list index for index. The 64-bit type keeps w * 100 from overflowing for large
    // weights.
    const int64_t w = p ? std::max(p->value, 0) : 0;
    // Whole numbers: a float quotient may land a hair above an exact percent and round up once more.
    shares.push_back(sum > 0 ? static_cast<int32_t>((w * 100 + sum - 1) / sum) : 0);
  }
  return shares;
}

// `counted` must be at least as long as `shares`. For 34, 34, 34 the total is 102 and the first
// entry drops to 32. The difference can also be positive: if only one of two products with 50 each
// is counted, it rises to 100.
void FixToHundred(std::vector<int32_t>& shares, const std::vector<bool>& counted) {
  int32_t total = 0;
  int32_t first = -1;
  for (size_t i = 0; i < shares.size(); ++i) {
    if (!counted[i]) continue;
    total += shares[i];
    // The strict comparison keeps the earliest of several equal shares.
    if (first < 0 || shares[i] > shares[static_cast<size_t>(first)]) first = static_cast<int32_t>(i);
  }
  if (first >= 0) shares[static_cast<size_t>(first)] += 100 - total;
}

// Products are matched by mergeId, not by position, so the two levels may list them in a different
// order. Both results have one entry per product of this level.
Shares Compute(const MergeData::ProductList& products, const MergeData::ProductList* below, bool fix) {
  Shares out;
  out.current = RoundedUp(products);
  if (fix) FixToHundred(out.current, std::vector<bool>(products.size(), true));
  // Entries that find no match below keep this 0, which RefreshItem reads as a new product.
  out.earlier.assign(products.size(), 0);
  if (!below) return out;
  const std::vector<int32_t> belowShares = RoundedUp(*below);
  // Marks the products also made below, so the fix for `earlier` cannot hand a share to a new one.
  std::vector<bool> listed(products.size(), false);
  for (size_t i = 0; i < products.size(); ++i) {
    if (!products[i]) continue;
    for (size_t j = 0; j < below->size(); ++j)
      if ((*below)[j] && (*below)[j]->mergeId == products[i]->mergeId) {
        out.earlier[i] = belowShares[j];
        listed[i] = true;
        // The first match counts if the lower level lists a product twice.
        break;
      }
  }
  if (fix) FixToHundred(out.earlier, listed);
  return out;
}

// Up to four products share one row; from five on the first row takes the odd one, so 5 gives 3
// and 2, and 8 gives 4 and 4. A count of 2 * m_perRow gives m_perRow in each row, so after the
// clamp in OnPreShow no index runs past a row's entries.
std::pair<int32_t, int32_t> Rows(int32_t n) {
  if (n < 5) return {std::max(n, 0), 0};
  return {n - n / 2, n / 2};
}

}  // namespace generator_shares

// `row` must be 0 or 1; it indexes the array unchecked.
bool UINewContainerBase::RowShown(int32_t row) const { return Shown(itemHor[static_cast<size_t>(row)]); }

void UINewContainerBase::OnCreate() {
  engine::Transform* root = transform();
  mainIcon = tp::ChildComponent<engine::Image>(root, "ItemIcon");
  levelText = tp::ChildComponent<engine::Text>(root, "LevelText");
  closeBtn = tp::ChildComponent<engine::Button>(root, "UpBtn");
  effectMidIdle = Obj(root, "UIEffect_container_Idle");
  for (int32_t row = 0; row < 2; ++row) {
    engine::Transform* hor = tp::Child(root, "Hor_" + std::to_string(row));
    itemHor[static_cast<size_t>(row)] = hor;
    std::vector<GenerateItem>& items = row == 0 ? itemGroup1 : itemGroup2;
    // Both rows get m_perRow entries even where the template lacks a child. OnClick relies on this
    // when it walks the two rows with one index.
    items.assign(static_cast<size_t>(m_perRow), GenerateItem{});
    for (int32_t i = 0; i < m_perRow; ++i) {
      GenerateItem& g = items[static_cast<size_t>(i)];
      g.trans = tp::Child(hor, "Item_" + std::to_string(i));
      if (!g.trans) continue;
      g.bg = g.trans->gameObject()->GetComponent<engine::Image>();
      g.icon = tp::ChildComponent<engine::Image>(g.trans, "Icon");
      g.upTrans = tp::Child(g.trans, "UpPart");
      g.downTrans = tp::Child(g.trans, "DownPart");
      g.normalTrans = tp::Child(g.trans, "NormalPart");
      g.newTrans = tp::Child(g.trans, "New");
      g.upText = tp::ChildComponent<engine::Text>(g.upTrans, "Percent");
      g.downText = tp::ChildComponent<engine::Text>(g.downTrans, "Percent");
      g.normalText = tp::ChildComponent<engine::Text>(g.normalTrans, "Percent");
      g.effect = Obj(g.trans, "UIEffect_new_idle");
    }
  }
}

void UINewContainerBase::OnPreShow() {
  const MergeData::ContainerItem* config = Generator(groupId, mergeLevel);
  // Without a config nothing is touched, so the popup keeps whatever it held before.
  if (!config) return;
  SetActive(effectMidIdle, false);
  ShowItem(mainIcon, groupId, mergeLevel);
  if (levelText) {
    std::string text = LocalizationManager::GetLocalizationStr("UINewContainer_Level");
    const size_t at = text.find("{0}");
    // mergeLevel counts from 0 while the player's count starts at 1: level 0 reads as 1.
    if (at != std::string::npos) text.replace(at, 3, std::to_string(mergeLevel + 1));
    levelText->SetText(text);
  }
  // Clears entries left from an earlier showing, which may have had more products.
  for (auto* items : {&itemGroup1, &itemGroup2})
    for (GenerateItem& g : *items) SetActive(g.trans, false);

  const MergeData::ContainerItem* lower = Generator(groupId, mergeLevel - 1);
  const generator_shares::Shares shares =
      generator_shares::Compute(config->products, lower ? &lower->products : nullptr, m_fixShares);
  int32_t n = static_cast<int32_t>(config->products.size());
  if (n > 2 * m_perRow) {
    // The template has no place for more; the first ones still show.
    GameDebug::LogError(kTag, GetUIName() + ": generator " + std::to_string(groupId * 100 + mergeLevel) + " has " +
                                  std::to_string(n) + " products, only the first " + std::to_string(2 * m_perRow) +
                                  " show");
    n = 2 * m_perRow;
  }
  const auto [first, second] = generator_shares::Rows(n);
  SetActive(itemHor[1], second > 0);
  SetActive(itemHor[0], true);
  for (int32_t k = 0; k < n; ++k) {
    const bool top = k < first;
    // With n = 5 `first` is 3, so k = 3 lands in the second row's entry 0.
    GenerateItem& g = (top ? itemGroup1 : itemGroup2)[static_cast<size_t>(top ? k : k - first)];
    const auto& product = config->products[static_cast<size_t>(k)];
    RefreshItem(g, product ? product->mergeId : 0, shares.earlier[static_cast<size_t>(k)],
                shares.current[static_cast<size_t>(k)]);
    SetActive(g.trans, true);
  }
}

// Hides all three percent parts, so UINewContainerFirst shows no percentages; UINewContainer calls
// this first and then turns one part on. The id packs group and level: 1203 splits into group 12,
// level 3.
void UINewContainerBase::RefreshItem(GenerateItem& g, int32_t id, int32_t start, int32_t end) {
  SetActive(g.effect, false);
  ShowItem(g.icon, id / 100, id % 100);
  g.end = end;
  g.isNew = start == 0;
  SetActive(g.newTrans, g.isNew);
  if (g.bg) AppExtensions::SetSprite(g.bg, g.isNew ? kNewBg : kKeptBg);
  SetActive(g.upTrans, false);
  SetActive(g.downTrans, false);
  SetActive(g.normalTrans, false);
}

// The idle effect runs only between the end of the show and the start of the hide.
void UINewContainerBase::OnShowOver() { SetActive(effectMidIdle, true); }

void UINewContainerBase::OnPreHide() {
  SetActive(effectMidIdle, false);
  for (auto* items : {&itemGroup1, &itemGroup2})
    for (GenerateItem& g : *items) SetActive(g.effect, false);
}

void UINewContainer::OnCreate() {
  UINewContainerBase::OnCreate();
  // The first tap counts the shares, the next one closes.
  AddClickEvent(closeBtn, [this] {
    if (Clicked)
      CurrentStateUI().ClosePop();
    else
      OnClick();
  });
}

void UINewContainer::OnPreShow() {
  // Reset ahead of the base call, which can return early, so each showing starts with the counting
  // tap.
  Clicked = false;
  UINewContainerBase::OnPreShow();
}

// With start 20 and end 35 the up part appears reading 20, and OnClick later counts it to 35.
// Equal shares use the normal part, whose number stays.
void UINewContainer::RefreshItem(GenerateItem& g, int32_t id, int32_t start, int32_t end) {
  UINewContainerBase::RefreshItem(g, id, start, end);
  g.type = start < end ? Type::Up : end < start ? Type::Down : Type::Normal;
  engine::Transform* part = g.type == Type::Up ? g.upTrans : g.type == Type::Down ? g.downTrans : g.normalTrans;
  engine::Text* text = g.type == Type::Up ? g.upText : g.type == Type::Down ? g.downText : g.normalText;
  SetActive(part, true);
  if (text) text->SetText(std::to_string(start));
}

// Input is locked while the numbers run, so a second tap cannot close the popup halfway through
// the count.
void UINewContainer::OnClick() {
  LockEvent();
  bool counting = false;
  // The count can outlast the window; the token lets the callback check that before it touches
  // `this`.
  const auto alive = AliveToken();
  for (size_t i = 0; i < itemGroup1.size(); ++i)
    for (GenerateItem* g : {&itemGroup1[i], &itemGroup2[i]}) {
      if (!Shown(g->trans)) continue;
      if (g->type == Type::Normal) {
        if (g->isNew) SetActive(g->effect, true);
        continue;
      }
      engine::Text* text = g->type == Type::Up ? g->upText : g->downText;
      if (!text) continue;
      counting = true;
      GameExtensions::DONumber(text, static_cast<float>(g->end), kCountSeconds, [this, alive] {
        if (StillAlive(alive, this)) UnLockEvent();
      });
    }
  Clicked = true;
  // With no count started no callback will release the lock, so it is released here and this
  // single tap also closes the popup.
  if (!counting) {
    UnLockEvent();
    CurrentStateUI().ClosePop();
  }
}

void UINewContainerFirst::OnCreate() {
  UINewContainerBase::OnCreate();
  AddClickEvent(closeBtn, [] { CurrentStateUI().ClosePop(); });
}

void UIMaxContainer::OnCreate() {
  engine::Transform* root = transform();
  mainIcon = tp::ChildComponent<engine::Image>(root, "ItemIcon");
  closeBtn = tp::ChildComponent<engine::Button>(root, "UpBtn");
  effectMidIdle = Obj(root, "UIEffect_container_Idle");
  AddClickEvent(closeBtn, [this] { OnBackKey(); });
}

void UIMaxContainer::OnPreShow() {
  if (!Generator(groupId, mergeLevel)) return;
  SetActive(effectMidIdle, false);
  ShowItem(mainIcon, groupId, mergeLevel);
}

void UIMaxContainer::OnShowOver() { SetActive(effectMidIdle, true); }
void UIMaxContainer::OnPreHide() { SetActive(effectMidIdle, false); }
// UINewChain reads its icon ids in its own OnPreShow, so SetIcon must have been called on it
// before this pop.
void UIMaxContainer::OnBackKey() { CurrentStateUI().Pop<UINewChain>(); }

void UINewChain::OnCreate() {
  engine::Transform* root = transform();
  m_closeBtn = tp::ChildComponent<engine::Button>(root, "ButtonClose");
  m_claimBtn = tp::ChildComponent<engine::Button>(root, "ClaimBtn");
  m_underBtn = tp::ChildComponent<engine::Button>(root, "UnderBtn");
  m_image = tp::ChildComponent<engine::Image>(root, "ItemImg");
  m_oldImg = tp::ChildComponent<engine::Image>(root, "OldContainer");
  for (engine::Button* b : {m_closeBtn, m_claimBtn, m_underBtn}) AddClickEvent(b, [this] { OnBackKey(); });
}

void UINewChain::OnPreShow() {
  ShowItem(m_image, newGroupId, newMergeLevel);
  ShowItem(m_oldImg, oldGroupId, oldMergeLevel);
}

// ShowPop replaces the current popup itself, so ClosePop belongs only to the branch without
// rewards.
void UINewChain::OnBackKey() {
  INewChainRewards* rewards = Seam<INewChainRewards>::Find();
  if (rewards && rewards->HasReward())
    rewards->ShowPop();
  else
    CurrentStateUI().ClosePop();
}

}  // namespace lk
