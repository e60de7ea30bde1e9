/*
 * Draws one board item and plays its motion and effects, all from the mergeItem bound to the view.
 * A redraw runs Reset, then the floor colour and idle state, then the icon and its overlays;
 * Update afterwards only turns the dials and writes the countdowns. Flights hide the body, let a
 * configured animation carry it to the target, and settle layer and sorting order on landing.
 * Completions can arrive after the item has been taken off, so those that redraw check mergeItem
 * first. Parts are looked up once by name and may be missing, hence the null checks throughout.
 */
#include "board_screen/view/block_view.h"

#include <algorithm>
#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/game_utils.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/board_view_queries.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "shell/setting_records.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/grey_image_group.h"
#include "ui/ui_agile_object.h"

namespace lk {

namespace {
using CacheLevel = SceneObjectPool::CacheLevel;
using BackPoolMode = SceneObjectPool::BackPoolMode;

// Null when there is no app or no current state, so callers test the result before they take from
// the pool or give back to it.
State::StateObjectPool* Pool() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? &state->Pool() : nullptr;
}

void Show(engine::Transform* t, bool active) { AppExtensions::SetActive(t, active); }
void Show(engine::Component* c, bool active) { AppExtensions::SetActive(c, active); }

template <typename T>
T* Part(engine::Transform* root, std::string_view name) {
  return AppExtensions::FindComponent<T>(root, name);
}

const MergeDataManager* Config() { return MergeDataManager::Instance; }

// Calls a completion at most once.
}  // namespace

// With no pool or template the view is a bare object: position, parent and activity still work,
// while the parts looked up below can stay null and their drawing is skipped.
BlockView::BlockView(engine::Transform* parent, const std::string& name) {
  engine::GameObject* obj = nullptr;
  if (auto* pool = Pool()) obj = pool->CreatePrefab(name, parent, CacheLevel::NoRelease);
  if (!obj) obj = engine::Scene::Main().Create(name, parent);  // keeps the view usable without its template
  m_root = obj;
  transform = obj->transform();
  transform->SetParent(parent, false);
  transform->SetLocalScale(MergeLogic::BLOCK_SCALE);
  auto* root = transform;
  if (auto* t = AppExtensions::FindTransform(root, "G-PIC"))
    imgSortingGroup = t->gameObject()->GetComponent<engine::SortingGroup>();
  if (auto* t = AppExtensions::FindTransform(root, "G-VFX")) {
    effectSortingGroup = t->gameObject()->GetComponent<engine::SortingGroup>();
    effectParent = t;
  }
  // Flights and nudges move this body while the root keeps the position of the cell, so setting
  // the body back to zero puts the item back in its place.
  m_body = AppExtensions::FindTransform(root, "Ani");
  if (m_body) {
    animation = m_body->gameObject()->GetComponent<engine::LegacyAnimation>();
    agileObj = m_body->gameObject()->GetComponent<UIAgileObject>();
    // The body's resting values, taken while it still has them: a production flight starts from a
    // body scaled to zero and its pop grows it back relative to these (with the template's
    // fixed originals they are kept from here on).
    if (agileObj) agileObj->Prepare();
  }
  bg = Part<engine::SpriteRenderer>(root, "Bg");
  icon = Part<engine::SpriteRenderer>(root, "Icon");
  if (icon) iconGrey = icon->gameObject()->GetComponent<GreySpriteGroup>();
  fg = Part<engine::SpriteRenderer>(root, "Fg");
  energy = Part<engine::SpriteRenderer>(root, "Energy");
  cdBg = Part<engine::SpriteRenderer>(root, "CdBg");
  cdIcon = Part<engine::SpriteRenderer>(root, "CdIcon");
  cdArrow = AppExtensions::FindTransform(root, "CdArrow");
  lockIcon = AppExtensions::FindTransform(root, "LockIcon");
  countdown = Part<engine::TextMeshWorld>(root, "Countdown");
  autoCdBg = Part<engine::SpriteRenderer>(root, "AutoCdBg");
  autoCdIcon = Part<engine::SpriteRenderer>(root, "AutoCdIcon");
  autoCdArrow = AppExtensions::FindTransform(root, "AutoCdArrow");
  bubble = Part<engine::SpriteRenderer>(root, "Bubble");
  finishIcon = Part<engine::SpriteRenderer>(root, "FinishIcon");
  progressBg = AppExtensions::FindTransform(root, "ProgressBar");
  progress = Part<engine::SpriteRenderer>(root, "Progress");
  maxIcon = AppExtensions::FindTransform(root, "MaxIcon");
  hatProgress = AppExtensions::FindTransform(root, "HatProgress");
  for (size_t i = 0; i < hatProgressItems.size(); ++i)
    hatProgressItems[i] = AppExtensions::FindTransform(root, "HatProgress_" + std::to_string(i));
  hatTimeBg = AppExtensions::FindTransform(root, "HatTimeBg");
  hatCountDown = Part<engine::TextMeshWorld>(root, "Countdown_1");
  basketFront = Part<engine::SpriteRenderer>(root, "BasketFront");
  basketInside = Part<engine::SpriteRenderer>(root, "BasketInside");
  if (basketInside) basketInsideGrey = basketInside->gameObject()->GetComponent<GreySpriteGroup>();
  basketArrow = Part<engine::SpriteRenderer>(root, "BasketArrow");
  basketInsideAlpha = Part<engine::SpriteRenderer>(root, "BasketInsideAlpha");
  basketInsideSmall = Part<engine::SpriteRenderer>(root, "BasketInsideSmall");
  basketIcon = Part<engine::SpriteRenderer>(root, "BasketIcon");
  material = AppExtensions::FindTransform(root, "Material");
  if (material) materialIcon = Part<engine::SpriteRenderer>(material, "MaterialIcon");
  // With -1 here SetLayer leaves the Game layer as it is; with another value it would turn Game
  // into Activity.
  currentLayer = -1;
}

BlockView::~BlockView() {
  // A clone already gone (the scene cleared, or torn down at exit) leaves nothing to end.
  engine::GameObject* root = m_root.get();
  if (!root) return;
  // Agile plays end as they end when a view is put away, while the view is still whole; then the
  // clone goes, and with it every tween and effect completion tied to its objects.
  root->SetActive(false);
  engine::Scene::Main().DestroyImmediate(root);
}

void BlockView::Enable(engine::Transform* parent) {
  transform->SetParent(parent, false);
  transform->gameObject()->SetActive(true);
}

// Puts the view away for reuse. The item goes first, so a completion that arrives later and checks
// mergeItem does not redraw a view that stands for nothing.
void BlockView::Disable() {
  mergeItem = nullptr;
  if (animation) animation->Stop();
  if (m_body) {
    m_body->SetLocalPosition({0, 0, 0});
    // A flight starts with the body scaled to zero; if it was cut short, the next item shown by
    // this view would be invisible without this.
    m_body->SetLocalScale({1, 1, 1});
    m_body->SetLocalEulerAngles({0, 0, 0});
  }
  // The special clone hangs under this view's icon, so it goes back to the pool here or it would
  // still be there for the next item.
  if (SpecialIcon) {
    if (auto* pool = Pool()) pool->BackToPool(SpecialIcon, BackPoolMode::Hide);
    SpecialIcon = nullptr;
  }
  StopEffect();
  HideWeakLockEffect();
  StopIdleEffect();
  transform->gameObject()->SetActive(false);
}

// The order matters: Reset clears the idle name and stops the effects that RefreshBg then sets
// anew, and RefreshItem hides the overlays before it shows those the item needs. With
// beforeBooster the icon is drawn one level lower.
void BlockView::Refresh(bool beforeBooster) {
  Reset();
  RefreshBg();
  RefreshItem(beforeBooster);
}

// The same as Refresh(false); the effect and animation completions use it to bring the view back
// in line with the item once they are done.
void BlockView::Redraw() {
  Reset();
  RefreshBg();
  RefreshItem(false);
}

// Brings body, icon, energy mark and floor back to rest, since animations and drags may leave them
// moved, scaled or faded. It does not touch the sprites or what is shown.
void BlockView::ResetBaseObject() {
  if (m_body) {
    m_body->SetLocalScale({1, 1, 1});
    m_body->SetLocalPosition({0, 0, 0});
  }
  if (icon) {
    icon->transform()->SetLocalScale({1, 1, 1});
    icon->transform()->SetLocalPosition({0, 0, 0});
    icon->SetAlpha(1);
  }
  if (energy) {
    energy->transform()->SetLocalScale({1, 1, 1});
    energy->transform()->SetLocalPosition({0.45f, 0.3f, 0});
  }
  if (bg) {
    bg->transform()->SetLocalScale({1, 1, 1});
    bg->SetAlpha(1);
  }
}

void BlockView::Reset() {
  ResetBaseObject();
  // RefreshBg only raises this flag and only sets the idle name, so both must be cleared first or
  // an item would inherit the idle state of the one drawn before it.
  needPlayContainerIdle = false;
  idleAnimName.clear();
  if (animation) animation->Stop();
  if (SpecialIcon) {
    if (auto* pool = Pool()) pool->BackToPool(SpecialIcon, BackPoolMode::Hide);
    SpecialIcon = nullptr;
  }
  if (m_effect) {
    // Moved out before the stop: the completion set in PlayEffect compares m_effect with its own
    // effect, so if the stop runs it, it finds no match and does not stop the effect a second
    // time.
    auto effect = std::move(m_effect);
    m_effect = nullptr;
    effect->Stop(true);
  }
  StopIdleEffect();
  HideWeakLockEffect();
  ResetLayer();
  SetSortingOrder(BlockOrder::Normal, false);
  // A view raised to the FTUE order keeps it through a redraw, for pictures as for effects; it
  // comes down only through a setter called with endFtue true.
  if (GetEffectOrder() != BlockOrder::FTUE + 2) SetEffectOrderRaw(BlockOrder::Normal + 2);
}

// Writes the order as given, without the offset of 2 and the FTUE check that SetEffectOrder has;
// the callers here test GetEffectOrder themselves.
void BlockView::SetEffectOrderRaw(int32_t value) {
  if (effectSortingGroup) effectSortingGroup->sortingOrder = value;
}

std::string BlockView::GetBgImgString(BgColor color) {
  switch (color) {
    case BgColor::Orange:
      return "grid_floor_orange";
    case BgColor::Green:
      return "grid_floor_green";
    case BgColor::Pink:
      return "grid_floor_pink";
    case BgColor::Blue:
      return "grid_floor_blue";
    default:
      return {};
  }
}

// The colour is remembered even when it is None, for which the floor is hidden and no sprite is
// looked up.
void BlockView::SetBgColor(BgColor color) {
  currentColor = color;
  if (color == BgColor::None) {
    Show(bg, false);
    return;
  }
  Show(bg, true);
  if (bg) AppExtensions::SetSprite(bg, GetBgImgString(color));
}

// These four answer false for a view without an item. The first three ask by merge id, which is
// group * 100 + level, so group 12 at level 3 asks for 1203; the basket question asks by group
// alone, whatever the level.
bool BlockView::CanCollect() const { return mergeItem && BoardViewQueries::CanCollect(mergeItem->MergeId()); }
bool BlockView::CanFinishTask() const { return mergeItem && BoardViewQueries::CanFinishTask(mergeItem->MergeId()); }
bool BlockView::CanUnlockGrid() const { return mergeItem && BoardViewQueries::CanUnlockGrid(mergeItem->MergeId()); }
bool BlockView::HasContainerBag() const { return mergeItem && BoardViewQueries::HasContainerBag(mergeItem->groupId); }

// Picks the floor colour from the first state that matches, so the order of the branches is the
// priority. Weak-locked items go through the same chain, because the blue result decides about
// their unlock effect below.
void BlockView::RefreshBg() {
  Show(finishIcon, false);
  if (!mergeItem) return;
  const auto& item = *mergeItem;
  const auto* cfg = Config();
  using LockType = UserMergeData::LockType;
  // Lock levels from 2 up all count as Lock here: level 5 gets no floor, while RefreshItem still
  // picks its cover by the exact level.
  const LockType lock = item.GetLockType();
  BgColor color = BgColor::None;
  const auto* container = cfg ? cfg->GetContainerConfig(item.groupId, item.mergeLevel) : nullptr;
  const auto* gift = cfg ? cfg->GetGiftConfig(item.groupId, item.mergeLevel) : nullptr;
  // Bubbles, fully locked items and empty-grid locks stop here, so none of the generator or task
  // questions is asked for them.
  if (item.rewardFromId > 0 || lock == LockType::Lock || lock == LockType::EmptyGrid) {
    color = BgColor::None;
  } else if (item.GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
    if (auto bag = BoardViewQueries::GetContainerBag(item.containerBagGroupId)) {
      auto current = bag->GetItem();
      // A basket counts as ready when its selected generator still has products of either kind,
      // and also when nothing is selected.
      if (!current || !current->products.empty() || !current->refillProducts.empty()) needPlayContainerIdle = true;
    }
    color = BoardViewQueries::BoardHoldsGroup(item.containerBagGroupId) ? BgColor::Orange : BgColor::None;
  } else if (container && container->times > 0) {
    if (!item.products.empty() || !item.refillProducts.empty()) needPlayContainerIdle = true;
    // Blue wins over orange: a generator that can unlock a grid shows that even when it also has a
    // basket.
    color = CanUnlockGrid() ? BgColor::Blue : HasContainerBag() ? BgColor::Orange : BgColor::None;
  } else if (item.autoContainerTimes >= 1 || item.autoContainerCd > 0) {
    // Pink and the idle loop need at least one charge ready; while the item is only cooling down
    // it has no floor.
    if (item.autoContainerTimes >= 1) {
      color = BgColor::Pink;
      // Kept by name as well as played, so that PlayIdleAnimation can start the loop again after a
      // move, a landing or an effect.
      idleAnimName = "ContainerIdleLoop";
      PlayAnimation(idleAnimName);
    }
  } else if (gift && !item.products.empty()) {
    color = BgColor::None;
    // A gift box that is unlocked and has no time left to wait gets the emphasis effect; a locked
    // or waiting one does not.
    if (!item.giftLock && item.giftCd == 0) {
      if (GetEffectOrder() != BlockOrder::FTUE + 2) SetEffectOrderRaw(3);
      PlayIdleEffect("Effect_Emphasis_1");
    }
  } else if (item.rewardCd > 0) {
    color = BgColor::None;
  } else {
    const auto* translator = cfg ? cfg->GetTranslatorConfig(item.groupId, item.mergeLevel) : nullptr;
    const auto* grow = cfg ? cfg->GetGrowConfig(item.groupId, item.mergeLevel) : nullptr;
    if ((translator && !item.products.empty()) || grow) needPlayContainerIdle = true;
    // An unlocked item that can be collected gets the finish icon, and green comes before blue.
    // Orange is not considered for it, so a basket for its group does not show on the floor.
    if (lock == LockType::Normal && CanCollect()) {
      Show(finishIcon, true);
      color = CanFinishTask() ? BgColor::Green : CanUnlockGrid() ? BgColor::Blue : BgColor::None;
    } else {
      color = CanUnlockGrid() ? BgColor::Blue : HasContainerBag() ? BgColor::Orange : BgColor::None;
    }
  }
  SetBgColor(color);
  // Blue on a weak-locked item means it can unlock its grid, and that starts the weak lock effect;
  // with another colour a running one is stopped.
  if (lock == LockType::WeakLock) {
    if (color != BgColor::Blue) {
      Show(fg, true);
      HideWeakLockEffect();
    } else {
      Show(fg, false);
      PlayWeakLockEffect();
      if (GetEffectOrder() != BlockOrder::FTUE + 2) SetEffectOrderRaw(102);
    }
  }
  // Reset has stopped the animation, so the idle loop chosen above has to be started again here.
  PlayIdleAnimation();
}

// Group 50 has a special template at level 3 only, group 31 at every level. PlayClickAnimation
// repeats these conditions to choose the click animation, so the two must be changed together.
std::string BlockView::SpecialTemplate(int32_t groupId, int32_t level) const {
  if (groupId == 50 && level == 3) return "InfiniteEnergyPrefab";
  if (groupId == 31) return "ScissorsPrefab";
  return {};
}

void BlockView::SetIconGrey(GreySpriteGroup* group, bool grey) {
  if (!group) return;
  if (grey)
    group->ChangeToGrey();
  else
    group->ChangeToWhite();
}

// Clears the overlays that depend on the item's state, so RefreshItem only has to show what
// applies. Icon, bubble, material and maxIcon are not in the list because RefreshItem sets those
// itself on each draw.
void BlockView::HideAll() {
  Show(fg, false);
  Show(energy, false);
  Show(cdBg, false);
  Show(lockIcon, false);
  Show(countdown, false);
  Show(autoCdBg, false);
  Show(progressBg, false);
  Show(progress, false);
  Show(hatProgress, false);
  for (auto* t : hatProgressItems) Show(t, false);
  Show(hatTimeBg, false);
  Show(basketFront, false);
}

// Shared by a generator on the board and the one selected in a basket. Products of either kind
// show the energy mark, none shows the cooldown dial. Purple for booster mode comes before green
// for refilled products, and green before the plain mark.
void BlockView::DrawGeneratorState(const UserMergeData::MergeItem& item, bool) {
  const bool has = !item.products.empty() || !item.refillProducts.empty();
  Show(energy, has);
  if (has && energy) {
    const bool booster = BoardViewQueries::IsBoosterModeOn() && ChainSettingData::Instance &&
                         ChainSettingData::Instance->IsBaseContainer(item.groupId);
    AppExtensions::SetSprite(energy, booster                        ? "icon_energy_chargedpurple"
                                     : !item.refillProducts.empty() ? "icon_energy_chargedgreen"
                                                                    : "icon_energy_charged");
  }
  Show(cdBg, !has);
}

// Draws the icon and the overlays for the item's state. Reset is not called here, so
// PlayChangeContainerBagItem can use it in the middle of an animation without disturbing the body.
void BlockView::RefreshItem(bool beforeBooster) {
  Show(material, false);
  if (!mergeItem) return;
  const auto& item = *mergeItem;
  const auto* cfg = Config();
  std::string iconName;
  int32_t shownLevel = item.mergeLevel;
  const bool isBubble = item.rewardFromId > 0;
  if (isBubble) {
    iconName = cfg ? cfg->GetItemIcon(item.rewardFromId) : std::string();
    Show(bubble, true);
  } else {
    // Only the picture goes one level down: a level 4 item drawn before the booster shows the
    // level 3 icon, while the configs below are still read for level 4.
    shownLevel = beforeBooster ? item.mergeLevel - 1 : item.mergeLevel;
    iconName = cfg ? cfg->GetItemIcon(item.groupId, shownLevel) : std::string();
    Show(bubble, false);
  }
  // Special template by the level shown.
  const std::string special = isBubble ? std::string() : SpecialTemplate(item.groupId, shownLevel);
  // The template follows the level shown, not the real one: a group 50 item at level 3 drawn
  // before the booster shows level 2 and so gets no special clone.
  if (special.empty()) {
    if (SpecialIcon) {
      if (auto* pool = Pool()) pool->BackToPool(SpecialIcon, BackPoolMode::Hide);
      SpecialIcon = nullptr;
    }
  } else if (!SpecialIcon && icon) {
    // Made only when none is held, so a change from one special template to another relies on
    // Reset having given the old one back. The clone stays inactive until a click plays it.
    if (auto* pool = Pool()) SpecialIcon = pool->CreatePrefab(special, icon->transform(), CacheLevel::NoRelease);
    if (SpecialIcon) SpecialIcon->SetActive(false);
  }
  if (icon) {
    AppExtensions::SetSprite(icon, iconName);
    // PlayClickAnimation turns this renderer off while the special clone plays, and this turns it
    // on again.
    icon->SetEnabled(true);
  }
  HideAll();
  using LockType = UserMergeData::LockType;
  const LockType lock = item.GetLockType();
  const auto* container = cfg ? cfg->GetContainerConfig(item.groupId, item.mergeLevel) : nullptr;
  // A lock of any kind comes before all other states, so a locked generator or gift box shows its
  // cover and none of its marks or dials.
  if (lock != LockType::Normal) {
    Show(fg, true);
    if (fg) {
      AppExtensions::SetSprite(fg, cfg ? cfg->GetLockIcon(item.lockLevel) : std::string());
      // The waiting reward below uses the same cover at half alpha, so full alpha has to be set
      // again here.
      fg->SetAlpha(1);
    }
    SetIconGrey(iconGrey, false);
  } else if (isBubble) {
    Show(countdown, true);
  } else if (container && container->times > 0) {
    DrawGeneratorState(item, beforeBooster);
    using Over = MergeData::ContainerItem::OverType;
    // Only these two over types get the bar. It shows the products left over the configured times:
    // 3 left of 12 gives 0.25. Refilled products are not counted, and times is above zero in this
    // branch.
    if (container->overType == Over::BecomeNew || container->overType == Over::Destory)
      SetProgress(static_cast<float>(item.products.size()) / static_cast<float>(container->times));
    SetIconGrey(iconGrey, item.products.empty() && item.refillProducts.empty());
  } else if (item.autoContainerTimes >= 1 || item.autoContainerCd > 0) {
    SetIconGrey(iconGrey, false);
    // The dial is for an item with no charge ready; Update turns it only while this background is
    // active.
    Show(autoCdBg, item.autoContainerTimes == 0);
  } else if (item.products.empty()) {
    if (item.rewardCd > 0) {
      if (icon) AppExtensions::SetSprite(icon, cfg ? cfg->GetItemIcon(item.rewardFromId) : std::string());
      SetIconGrey(iconGrey, false);
      Show(fg, true);
      if (fg) {
        AppExtensions::SetSprite(fg, "fg_reward_wait");
        fg->SetAlpha(0.5f);
      }
      Show(countdown, true);
    } else if (item.boosterItemTime > 0) {
      Show(hatProgress, true);
      Show(hatTimeBg, true);
      // A progress of 2 shows marks 0 and 1 and hides the rest.
      for (size_t i = 0; i < hatProgressItems.size(); ++i)
        Show(hatProgressItems[i], static_cast<int32_t>(i) < item.boosterProgress);
      SetIconGrey(iconGrey, false);
    } else if (item.GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
      Show(basketFront, true);
      if (auto bag = BoardViewQueries::GetContainerBag(item.containerBagGroupId)) {
        // An empty basket shows the picture of its group, half transparent and once more in small,
        // with the arrow; the level of that picture comes from GetMaxInfoLevel, not from an item.
        if (bag->mergeItemList.empty()) {
          const std::string picture =
              cfg ? cfg->GetItemIcon(item.containerBagGroupId,
                                     BoardViewQueries::GetMaxInfoLevel(item.containerBagGroupId))
                  : std::string();
          Show(basketInside, false);
          Show(basketInsideAlpha, true);
          if (basketInsideAlpha) {
            AppExtensions::SetSprite(basketInsideAlpha, picture);
            basketInsideAlpha->SetAlpha(0.5f);
          }
          Show(basketInsideSmall, true);
          if (basketInsideSmall) AppExtensions::SetSprite(basketInsideSmall, picture);
          Show(basketArrow, true);
          Show(basketIcon, false);
        } else if (auto current = bag->GetItem()) {
          Show(basketInside, true);
          if (basketInside && cfg) AppExtensions::SetSprite(basketInside, cfg->GetItemIcon(current->MergeId()));
          Show(basketArrow, false);
          Show(basketInsideAlpha, false);
          Show(basketInsideSmall, false);
          Show(basketIcon, true);
          if (basketIcon)
            AppExtensions::SetSprite(
                basketIcon, BoardViewQueries::IsDisusedItem(item.containerBagGroupId) ? "basket_max" : "basket_tag");
          const auto* cc = cfg ? cfg->GetContainerConfig(current->groupId, current->mergeLevel) : nullptr;
          // The basket borrows the marks of its selected generator, and the grey goes to the
          // picture inside it, not to the basket's own icon.
          if (cc && cc->times > 0) {
            DrawGeneratorState(*current, false);
            SetIconGrey(basketInsideGrey, current->products.empty() && current->refillProducts.empty());
          }
        }
      }
    } else if (item.translateTimes >= 1) {
      const auto* translator = cfg ? cfg->GetTranslatorConfig(item.groupId, item.mergeLevel) : nullptr;
      if (translator) {
        Show(material, true);
        if (materialIcon && translator->material)
          AppExtensions::SetSprite(materialIcon, cfg->GetItemIcon(translator->material->mergeId));
      }
      SetIconGrey(iconGrey, false);
    } else if (cfg && cfg->GetGrowConfig(item.groupId, item.mergeLevel)) {
      Show(energy, true);
      if (energy) AppExtensions::SetSprite(energy, "icon_energy_charged");
    } else {
      SetIconGrey(iconGrey, false);
    }
  } else {
    // A gift box.
    SetIconGrey(iconGrey, false);
    Show(cdBg, item.giftCd > 0);
    const auto* gift = cfg ? cfg->GetGiftConfig(item.groupId, item.mergeLevel) : nullptr;
    // The lock is tested first because a locked box can have giftCd 0 as well; otherwise it would
    // be drawn open. The open picture also needs a lockTime above zero, so a box without a waiting
    // time keeps its normal icon.
    if (item.giftLock) {
      Show(lockIcon, true);
      // Only the name is set; the animation starts at the next PlayIdleAnimation, for example at
      // the end of a move.
      idleAnimName = "Ani_PromptUnlock";
    } else if (item.giftCd == 0 && gift && gift->lockTime > 0 && icon && cfg) {
      AppExtensions::SetSprite(icon, cfg->GetItemIcon(item.groupId, item.mergeLevel) + "_open");
    }
  }
  // A fully locked item shows just its cover, while a weak-locked one still shows its icon.
  Show(icon, lock != LockType::Lock);
  // The mark needs both the highest level of the group and a collect config. It goes by the real
  // level, also when the icon is drawn one level lower.
  const bool top = cfg && item.mergeLevel == cfg->GetGroupMaxLevel(item.groupId) &&
                   cfg->GetCollectConfig(item.groupId, item.mergeLevel) != nullptr;
  Show(maxIcon, top);
}

void BlockView::SetProgress(float percent) {
  if (!progress) return;
  // The full size is read once, before the first write. Read on each call it would be the already
  // shortened bar, and 50 percent set twice would leave a quarter.
  if (progressWidth == 0 && progressHeight == 0) {
    progressWidth = progress->size.x;
    progressHeight = progress->size.y;
  }
  Show(progressBg, true);
  Show(progress, true);
  progress->size = {progressWidth * percent, progressHeight};
}

// Holds one idle effect at a time and keeps a running one. An effect without an object is not
// stored, so the next call tries again.
void BlockView::PlayIdleEffect(const std::string& effectName) {
  if (m_idleEffect || !EffectManager::Instance || !effectParent) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(effectName);
  if (!effect->EffectObj()) return;
  effect->SetTarget(effectParent->gameObject(), true, false);
  effect->SetScale({1, 1, 1}).SetLocalPosition({0, 0, 0});
  effect->Play();
  m_idleEffect = effect;
}

void BlockView::StopIdleEffect() {
  if (!m_idleEffect) return;
  auto effect = std::move(m_idleEffect);
  m_idleEffect = nullptr;
  effect->Stop(true);
}

// RefreshBg calls this on each redraw of a blue weak-locked item; the first test keeps a running
// effect from being stacked with a second one.
void BlockView::PlayWeakLockEffect() {
  if (m_weakLockEffect || !EffectManager::Instance || !effectParent) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("Effect_GridLockBlue");
  if (!effect->EffectObj()) return;
  effect->SetTarget(effectParent->gameObject(), true, false);
  effect->SetScale({1, 1, 1}).SetLocalPosition({0, 0, 0});
  effect->Play();
  m_weakLockEffect = effect;
}

void BlockView::HideWeakLockEffect() {
  if (!m_weakLockEffect) return;
  auto effect = std::move(m_weakLockEffect);
  m_weakLockEffect = nullptr;
  effect->Stop(true);
}

// Units that are zero are left out: 3725 seconds give 1h2m5s and 3605 give 1h5s. Fractions are
// dropped, so less than one second gives an empty text, as does zero or a negative span.
std::string BlockView::CountdownText(engine::TimeSpan span) {
  if (span.ticks <= 0) return {};
  const int64_t total = span.ticks / engine::TimeSpan::kTicksPerSecond;
  const int64_t hours = total / 3600, minutes = (total / 60) % 60, seconds = total % 60;
  std::string text;
  if (hours != 0) text += std::to_string(hours) + "h";
  if (minutes != 0) text += std::to_string(minutes) + "m";
  if (seconds != 0) text += std::to_string(seconds) + "s";
  return text;
}

// Fill and hand get the same angle in degrees, 360 for a full round, so they stay together; either
// may be missing.
void BlockView::SetDial(engine::SpriteRenderer* fill, engine::Transform* hand, float angle) {
  if (fill) fill->SetFloat("_Angle", angle);
  if (hand) hand->SetEulerAngles({0, 0, angle});
}

void BlockView::SetText(engine::TextMeshWorld* text, engine::TimeSpan span) {
  if (!text) return;
  // Spans of zero or less share second 0 with spans below one second; all of them give the empty
  // text, so the cached second still describes what is shown.
  const int64_t second = span.ticks <= 0 ? 0 : span.ticks / engine::TimeSpan::kTicksPerSecond;
  // Written only when the shown second changes: the text is rebuilt on every write.
  if (text == m_lastText && second == m_lastTextSecond) return;
  m_lastText = text;
  m_lastTextSecond = second;
  text->SetText(CountdownText(span));
}

// What timeSpan measures depends on the item's state, and the first state that matches takes it:
// generator, basket, automatic generator, gift box, then the countdown texts. The caller has to
// pass the time that belongs to that state.
void BlockView::Update(engine::TimeSpan timeSpan, engine::TimeSpan autoTimeSpan) {
  if (!mergeItem) return;
  const auto& item = *mergeItem;
  const auto* cfg = Config();
  if (!cfg) return;
  const double seconds = static_cast<double>(timeSpan.ticks) / engine::TimeSpan::kTicksPerSecond;
  const auto* container = cfg->GetContainerConfig(item.groupId, item.mergeLevel);
  // A generator turns its dial only with no products of either kind. The angle is the share of one
  // cooldown part: 30 seconds with a part of 120 give 90 degrees.
  if (!item.containerCdPart.empty() && item.products.empty() && item.refillProducts.empty()) {
    if (container && container->OnePartCD() > 0)
      SetDial(cdIcon, cdArrow, static_cast<float>(seconds / container->OnePartCD() * 360.0));
    return;
  }
  if (item.GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
    auto bag = BoardViewQueries::GetContainerBag(item.containerBagGroupId);
    if (!bag) return;
    auto current = bag->GetItem();
    if (!current) return;
    // The share is taken of the selected generator's cooldown part, not of a time of the basket,
    // so timeSpan must be that generator's.
    const auto* cc = cfg->GetContainerConfig(current->groupId, current->mergeLevel);
    if (cc && cc->OnePartCD() > 0) SetDial(cdIcon, cdArrow, static_cast<float>(seconds / cc->OnePartCD() * 360.0));
    return;
  }
  if (item.autoContainerCd > 0) {
    if (autoCdBg && autoCdBg->gameObject()->activeSelf() && container && container->autoCd > 0) {
      const double autoSeconds = static_cast<double>(autoTimeSpan.ticks) / engine::TimeSpan::kTicksPerSecond;
      // The time can span several rounds, and the remainder gives the current one: 150 seconds
      // with a round of 60 leave 30, which is 180 degrees.
      SetDial(autoCdIcon, autoCdArrow,
              static_cast<float>(std::fmod(autoSeconds, container->autoCd) / container->autoCd * 360.0));
    }
    return;
  }
  if (item.giftCd > 0) {
    const auto* gift = cfg->GetGiftConfig(item.groupId, item.mergeLevel);
    if (gift && gift->lockTime > 0) SetDial(cdIcon, cdArrow, static_cast<float>(seconds / gift->lockTime * 360.0));
    return;
  }
  if (item.rewardCd > 0)
    SetText(countdown, timeSpan);
  else if (item.boosterItemTime > 0)
    SetText(hatCountDown, timeSpan);
}

void BlockView::SetPosition(engine::Vector3 position) { transform->SetLocalPosition(position); }

void BlockView::SetLayer(int32_t layer) {
  // Callers ask for Game without knowing the board; a view with a currentLayer of its own lands on
  // Activity instead. Other layers pass unchanged.
  if (layer == BlockLayer::Game && currentLayer != -1) layer = BlockLayer::Activity;
  AppExtensions::SetLayer(transform->gameObject(), layer);
}

void BlockView::ResetLayer() { SetLayer(BlockLayer::Game); }

// Once at the FTUE order a view ignores further changes, so redraws and landings cannot lower it,
// until a caller passes endFtue true. The energy mark is kept one above the pictures.
void BlockView::SetSortingOrder(int32_t order, bool endFtue) {
  if (!imgSortingGroup) return;
  if (imgSortingGroup->sortingOrder == BlockOrder::FTUE && !endFtue) return;
  imgSortingGroup->sortingOrder = order;
  if (energy) energy->sortingOrder = order + 1;
}

int32_t BlockView::GetSortingOrder() const { return imgSortingGroup ? imgSortingGroup->sortingOrder : 0; }

// Effects stand 2 above the order passed in, so FTUE + 2 is the value that marks a raised view
// here and in the checks on GetEffectOrder.
void BlockView::SetEffectOrder(int32_t order, bool endFtue) {
  if (!effectSortingGroup) return;
  if (effectSortingGroup->sortingOrder == BlockOrder::FTUE + 2 && !endFtue) return;
  effectSortingGroup->sortingOrder = order + 2;
}

int32_t BlockView::GetEffectOrder() const { return effectSortingGroup ? effectSortingGroup->sortingOrder : 0; }

// False while a special click animation plays, as the icon's renderer is off for that time.
bool BlockView::IsVisible() const { return icon && icon->enabled && icon->gameObject()->activeInHierarchy(); }

// ---- motion and effects ----

void BlockView::StopBodyAgile() {
  if (agileObj) agileObj->Stop(false);
  // A stopped animation reports nothing, but a flight cut short has ended all the same: what waits
  // for its landing (a translator waiting for its material) must not wait for ever.
  if (m_flightFinish) {
    // Taken out and cleared before the call, because the callback may start a new flight on this
    // view, and clearing afterwards would wipe that flight's callback. It is a run-once callback,
    // so a late animation end does not repeat it.
    Callback finish = std::move(m_flightFinish);
    m_flightFinish = nullptr;
    finish();
  }
}

void BlockView::MoveByTouch(engine::Vector3 position) {
  // First, as the end of a flight the finger cut short may take the item off this view.
  const bool bound = mergeItem != nullptr;
  StopBodyAgile();
  // Ends the drag only when the item was lost during the call above; that item now belongs
  // elsewhere and must not follow the finger.
  if (bound && !mergeItem) return;
  ResetBaseObject();
  Show(bg, false);
  SetSortingOrder(BlockOrder::High, false);
  AppExtensions::SetLayer(transform->gameObject(), BlockLayer::Drag);
  transform->SetLocalPosition(position);
  isMoving = true;
  StopEffect();
  // Has to come after StopEffect, which starts the idle animation again; otherwise the item would
  // keep playing it under the finger.
  if (animation) animation->Stop();
}

// Cell rows count downwards while the scene's y grows upwards, hence the minus sign.
void BlockView::MoveTo(Position position, Callback onFinish) {
  MoveTo(engine::Vector3{GameUtils::GetXPos(position.x), -GameUtils::GetYPos(position.y), 0}, std::move(onFinish));
}

void BlockView::MoveTo(engine::Vector3 target, Callback onFinish) {
  auto done = SafeCall::Once(std::move(onFinish));
  engine::TweenManager::Main()
      .LocalMove(transform, target, 0.15f)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([this, done] {
        // Until the slide ends the view keeps the moving flag and the layer set by the drag, so it
        // is not treated as resting halfway.
        isMoving = false;
        ResetLayer();
        PlayIdleAnimation();
        if (done) done();
      });
}

// Flies the item between two cells: the animation carries the body, its sub-item 1 marks the
// landing, and its full end runs onFinish. onFirstFinish comes earlier, 0.55 seconds into the
// flight.
void BlockView::MoveFromTo(Position from, Position to, Callback onFinish, Callback onFirstFinish,
                           const std::string& trilName) {
  const engine::Vector3 offset = GameUtils::AreaOffset();
  const engine::Vector3 start{GameUtils::GetXPos(from.x) + offset.x, offset.y - GameUtils::GetYPos(from.y), offset.z};
  const engine::Vector3 end{GameUtils::GetXPos(to.x) + offset.x, offset.y - GameUtils::GetYPos(to.y), offset.z};
  if (m_body) {
    m_body->gameObject()->SetActive(false);
    // The animation's pop grows the body from zero; LandAtOnce undoes this when there is no
    // animation to do so.
    m_body->SetLocalScale({0, 0, 0});
  }
  SetSortingOrder(BlockOrder::High, false);
  std::string landing = "Effect_TouchdownPar";
  // Only these two names get a trail, and only the violet one has a landing effect of its own;
  // other names fly without a trail and land with the default effect.
  if ((trilName == "Effect_TailViolet" || trilName == "Effect_TailMagichat") && EffectManager::Instance && m_body) {
    auto trail = EffectManager::Instance->CreateEffect<ParticleEffect>(trilName);
    trail->SetTarget(m_body->gameObject(), true, false);
    trail->SetScale({1, 1, 1});
    trail->Play();
    if (trilName == "Effect_TailViolet") landing = "Effect_TouchdownParViolet";
  }
  auto first = SafeCall::Once(std::move(onFirstFinish));
  auto finish = SafeCall::Once(std::move(onFinish));
  if (!m_body) return;
  // Without the animation both callbacks still run, in their usual order, so the caller's flow
  // does not depend on the flight being configured.
  if (!BoardViewQueries::HasAgile("ContainerBlockFlyNew")) {
    LandAtOnce();
    if (first) first();
    if (finish) finish();
    return;
  }
  auto& mode = AgileManager::Mode2("ContainerBlockFlyNew", m_body->gameObject());
  mode.MoveFromTo(start, end);
  mode.TimeAction(0.55f, [first](engine::GameObject*) {
    if (first) first();
  });
  mode.OnSubItemComplete([this, landing](int index) {
    if (index == 1) Land(landing);
  });
  // Kept so that StopBodyAgile can deliver the landing if the flight is cut short. It is the same
  // run-once callback as the one used at the full end, so it runs one time whichever comes first.
  m_flightFinish = finish;
  mode.OnAllComplete([this, finish] {
    m_flightFinish = nullptr;
    PlayIdleAnimation();
    if (finish) finish();
  });
  mode.Play();
}

// The same flight between two points used as given, with no area offset added, no trail and no
// early callback.
void BlockView::MoveFromTo(engine::Vector3 from, engine::Vector3 to, Callback onFinish) {
  if (m_body) {
    m_body->gameObject()->SetActive(false);
    m_body->SetLocalScale({0, 0, 0});
  }
  SetSortingOrder(BlockOrder::High, false);
  auto finish = SafeCall::Once(std::move(onFinish));
  if (!m_body) return;
  if (!BoardViewQueries::HasAgile("ContainerBlockFlyNew")) {
    LandAtOnce();
    if (finish) finish();
    return;
  }
  auto& mode = AgileManager::Mode2("ContainerBlockFlyNew", m_body->gameObject());
  mode.MoveFromTo(from, to);
  mode.OnSubItemComplete([this](int index) {
    if (index == 1) Land("Effect_TouchdownPar");
  });
  m_flightFinish = finish;
  mode.OnAllComplete([this, finish] {
    m_flightFinish = nullptr;
    PlayIdleAnimation();
    if (finish) finish();
  });
  mode.Play();
}

// A flight's landing: the item stops moving and settles back to Normal once its landing effect
// has played (at once without one).
void BlockView::Land(const std::string& landingEffect) {
  isMoving = false;
  if (!EffectManager::Instance || !effectParent) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(landingEffect);
  // With no effect there is no completion to wait for, so order and layer go back now.
  if (!effect->EffectObj()) {
    SetSortingOrder(BlockOrder::Normal, false);
    ResetLayer();
    return;
  }
  effect->SetTarget(effectParent->gameObject(), true, false);
  effect->SetScale({1, 1, 1}).SetLocalPosition({0, 0, 0});
  // The item stays above its neighbours until the landing effect has played.
  effect->OnComplete([this] {
    SetSortingOrder(BlockOrder::Normal, false);
    ResetLayer();
  });
  effect->Play();
}

// Brings back the body that MoveFromTo has just hidden. It uses m_body unchecked; both callers
// have tested it.
void BlockView::LandAtOnce() {
  // Without the flight animation the item simply stands in its cell.
  m_body->gameObject()->SetActive(true);
  m_body->SetLocalScale({1, 1, 1});
  isMoving = false;
  SetSortingOrder(BlockOrder::Normal, false);
  ResetLayer();
  PlayIdleAnimation();
}

// An animation that is not configured is skipped silently, so this suits plays that nothing waits
// for.
void BlockView::PlayAgileOn(const std::string& name, engine::GameObject* target) {
  if (target && BoardViewQueries::HasAgile(name)) AgileManager::Mode2(name, target).Play();
}

void BlockView::StopEffect() {
  if (m_effect) {
    auto effect = std::move(m_effect);
    m_effect = nullptr;
    effect->Stop(true);
  }
  // Runs even when no effect was held, so a caller that wants the item still must stop the
  // animation after this call.
  PlayIdleAnimation();
}

// Replaces the effect held in m_effect. onComplete belongs to effects that end: it is not attached
// to a looping particle, which plays until StopEffect or Reset, nor called when the effect could
// not be made.
void BlockView::PlayEffect(const std::string& effectName, bool isParticle, Callback onComplete) {
  StopEffect();
  if (!EffectManager::Instance || !effectParent) return;
  std::shared_ptr<EffectBase> effect;
  bool loop = false;
  if (isParticle) {
    auto particle = EffectManager::Instance->CreateEffect<ParticleEffect>(effectName);
    if (particle->Particle()) loop = particle->Particle()->loop;
    effect = particle;
  } else {
    effect = EffectManager::Instance->CreateEffect<AnimationEffect>(effectName);
  }
  if (!effect->EffectObj()) return;
  m_effect = effect;
  if (!loop) {
    auto done = SafeCall::Once(std::move(onComplete));
    // The completion is stored in the effect itself; a shared pointer in it would keep the effect
    // alive through its own callback.
    std::weak_ptr<EffectBase> weak = effect;
    effect->OnComplete([this, weak, done] {
      auto held = weak.lock();
      // Only the effect still held is cleared and stopped; if another has taken its place, that
      // one plays on. The caller's completion runs in both cases.
      if (held && m_effect == held) {
        m_effect = nullptr;
        held->Stop(true);
        PlayIdleAnimation();
      }
      if (done) done();
    });
  }
  effect->SetTarget(effectParent->gameObject(), true, false);
  effect->SetScale({1, 1, 1}).SetLocalPosition({0, 0, 0});
  effect->Play();
}

void BlockView::PlayMergeSuccess(const std::string& effectName) {
  // Ends a flight still under way first, so whoever waits for its landing is told before the merge
  // animation starts.
  StopBodyAgile();
  PlayAgileOn("MergeAnim", transform->gameObject());
  SetSortingOrder(BlockOrder::Normal, false);
  PlayEffect(effectName, true, [this] { SetSortingOrder(BlockOrder::Normal, false); });
}

// The dial is hidden while the effect plays, and the redraw at its end shows it again if the
// generator is cooling down.
void BlockView::PlayContainerCdStart() {
  Show(cdBg, false);
  PlayEffect("Effect_ContainerCdStart", false, [this] {
    if (mergeItem) Redraw();
  });
}

void BlockView::PlayContainerCdEnd(int32_t, int32_t) {
  Show(cdBg, false);
  PlayEffect("Effect_ContainerCdEnd", false, [this] {
    if (mergeItem) Redraw();
    // After the redraw, because Reset stops the running animation and would cut this one off.
    PlayAnimation("ContainerToGenerate");
  });
}

// Two effects in a row: the first ends the waiting, then the box is redrawn and pops with the
// second, and a last redraw settles it. Each step gives up if the item has gone meanwhile.
void BlockView::PlayGiftOpenEnd() {
  Show(cdBg, false);
  PlayEffect("Effect_ContainerCdEnd", false, [this] {
    if (!mergeItem) return;
    // Must come before the two plays below, since Reset inside it would stop the new effect.
    Redraw();
    StopBodyAgile();
    PlayAgileOn("MergeAnim", transform->gameObject());
    PlayEffect("Effect_ContainerToGenerate", true, [this] {
      if (mergeItem) Redraw();
    });
  });
}

void BlockView::PlayHelp(engine::Vector3 from, engine::Vector3 to, Callback onComplete) {
  auto done = SafeCall::Once(std::move(onComplete));
  // A moving item skips the nudge; its hint still ends, or the board would hint no more.
  if (isMoving || !m_body) {
    if (done) done();
    return;
  }
  // With no nudge configured the hint completes at once, for the same reason as above.
  if (!BoardViewQueries::HasAgile("Help")) {
    if (done) done();
    PlayIdleAnimation();
    return;
  }
  auto& mode = AgileManager::Mode2("Help", m_body->gameObject());
  mode.MoveFromTo(from, to);
  mode.OnAllComplete([this, done] {
    if (done) done();
    PlayIdleAnimation();
  });
  mode.Play();
}

// The looping form has no completion and runs until the body's animation is stopped; the single
// form redraws the item at its end.
void BlockView::PlayHelpContainer(bool loop) {
  if (isMoving || !m_body) return;
  if (loop) {
    PlayAgileOn("HelpContainerLoop", m_body->gameObject());
    return;
  }
  // Stopped before the check for the single animation, so a running loop ends even when there is
  // nothing to play after it.
  StopBodyAgile();
  if (!BoardViewQueries::HasAgile("HelpContainer")) return;
  auto& mode = AgileManager::Mode2("HelpContainer", m_body->gameObject());
  mode.OnAllComplete([this] {
    if (mergeItem) Redraw();
    PlayIdleAnimation();
  });
  mode.Play();
}

void BlockView::PlayChangeContainerBagItem() {
  if (!m_body) return;
  if (!BoardViewQueries::HasAgile("Container_gather")) {
    if (mergeItem) RefreshItem(false);
    return;
  }
  auto& mode = AgileManager::Mode2("Container_gather", m_body->gameObject());
  // The generator shown is swapped 0.3 seconds into the animation. RefreshItem is used and not
  // Redraw, whose Reset would put the body back to rest in the middle of the movement.
  mode.TimeAction(0.3f, [this](engine::GameObject*) {
    if (mergeItem) RefreshItem(false);
  });
  mode.Play();
}

void BlockView::PlayAnimation(const std::string& animName) {
  if (!animation || animName.empty()) return;
  if (!animation->enabled) animation->SetEnabled(true);
  // Stopped first so that the animation starts from its beginning, even when the same one is
  // already playing.
  if (animation->isPlaying()) animation->Stop();
  animation->Play(animName);
}

void BlockView::PlayIdleAnimation() {
  if (!idleAnimName.empty()) PlayAnimation(idleAnimName);
}

bool BlockView::IsPlayingAnimation() const { return animation && animation->isPlaying(); }

// Ends a flight, delivering its callback, and clears effects and idle state. Nothing is drawn
// again, so the idle loop comes back only with the next refresh.
void BlockView::StopAgile() {
  StopBodyAgile();
  Reset();
}

void BlockView::PlayClickAnimation() {
  std::string clickAgile;
  if (SpecialIcon && mergeItem) {
    if (mergeItem->groupId == 50 && mergeItem->mergeLevel == 3)
      clickAgile = "InfiniteEnergy_Click";
    else if (mergeItem->groupId == 31)
      clickAgile = "Scissors_Click";
  }
  // Ordinary items and special ones without a configured click animation share the plain click.
  if (clickAgile.empty() || !BoardViewQueries::HasAgile(clickAgile)) {
    PlayAnimation("Ani_ItemClick");
    return;
  }
  // SpecialIcon is set whenever a special name was chosen above. It takes the place of the plain
  // icon during the click, and the redraw at the end swaps them back.
  SpecialIcon->SetActive(true);
  if (icon) icon->SetEnabled(false);
  auto& mode = AgileManager::Mode2(clickAgile, SpecialIcon);
  mode.OnAllComplete([this] {
    if (mergeItem) Redraw();
  });
  mode.Play();
}

}  // namespace lk
