/*
 * Fills two help popups that explain board items. UITutorial keeps a type and an item; PopForItem
 * sets both before it pops the window, and OnPreShow reads them to choose at most one page. The
 * wording and numbers of a page come from the merge settings, looked up by item level.
 * UIMagicHatInfo has a single fixed page and only has to start its looping hint once. Template
 * parts are looked up in OnCreate, and a part that was not found stays null and is skipped later.
 */
#include "board_screen/windows/ui_item_help.h"

#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board_screen/windows/template_parts.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "shell/windows/state_ui_access.h"
#include "ui/agile_manager.h"

namespace lk {

namespace {

namespace tp = template_parts;

engine::GameObject* Obj(engine::Transform* root, const char* name) {
  engine::Transform* t = tp::Child(root, name);
  return t ? t->gameObject() : nullptr;
}
void SetActive(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
// A localised format with its one argument in "{0}".
std::string Format1(const char* key, const std::string& arg) {
  // Only the first "{0}" is replaced; a text without the placeholder comes back unchanged.
  std::string text = LocalizationManager::GetLocalizationStr(key);
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, arg);
  return text;
}
// A level outside the table reads as 0, so a short settings list shows a 0 instead of reading past
// its end.
int32_t At(const std::vector<int32_t>& table, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(table.size()) ? table[static_cast<size_t>(index)] : 0;
}

}  // namespace

void UITutorial::PopForItem(int32_t groupId, int32_t mergeLevel) {
  State::StateUI& ui = CurrentStateUI();
  UITutorial* w = ui.Get<UITutorial>();
  if (!w) return;
  // The bar always explains the item: a treasure page a tutorial step asked for earlier must not
  // come back on every later press.
  w->SetType(kItem);
  UserMergeData::MergeItem item;
  item.groupId = groupId;
  item.mergeLevel = mergeLevel;
  w->SetItem(item);
  // Popped last, because OnPreShow picks the page from the type and item set above.
  ui.Pop(w);
}

// The table holds levels counted from 0. With a table of {3, 5}, camera level 1 gives 5 + 1 = 6
// and camera level 2 gives 0.
int32_t UITutorial::CopyCamShownLevel(int32_t cameraLevel) {
  const std::vector<int32_t>& table = MergeBaseSettingData::Current().copyCamConfig;
  if (cameraLevel < 0 || cameraLevel >= static_cast<int32_t>(table.size())) return 0;
  return table[static_cast<size_t>(cameraLevel)] + 1;
}

// Minutes are not split into hours, so 3600 gives "60m". An exact minute leaves out the seconds,
// and 0 gives an empty text.
std::string UITutorial::InfiniteTimeText(int32_t seconds) {
  std::string text;
  if (seconds >= 60) text += std::to_string(seconds / 60) + "m";
  if (seconds % 60 > 0) text += std::to_string(seconds % 60) + "s";
  return text;
}

void UITutorial::OnCreate() {
  GameBundleManager::LoadBundleSpriteAtlas(kAtlasBundle);
  engine::Transform* root = transform();
  AddClickEvent(Find<engine::Button>("UnderBtn"), [this] { OnBackKey(); });
  AddClickEvent(Find<engine::Button>("CloseBtn"), [this] { OnBackKey(); });
  engine::Transform* add = tp::Child(root, "AddBoard");
  addBoard = add ? add->gameObject() : nullptr;
  addItemImg = tp::ChildComponent<engine::Image>(add, "AddItemImg");
  addCountImg = tp::ChildComponent<engine::Image>(add, "AddCountImg");
  addText = tp::ChildComponent<engine::Text>(add, "Text");
  scissorBoard = Obj(root, "ScissorBoard");
  resBoard = Obj(root, "ResBoard");
  treasureBoard = Obj(root, "TreasureBoard");
  engine::Transform* inf = tp::Child(root, "InfiniteEnergy");
  infiniteBoard = inf ? inf->gameObject() : nullptr;
  infiniteText = tp::ChildComponent<engine::Text>(inf, "InfiniteText");
  infiniteTimeText = tp::ChildComponent<engine::Text>(inf, "InfiniteTimeText");
  engine::Transform* cam = tp::Child(root, "CopyCamera");
  copyCamera = cam ? cam->gameObject() : nullptr;
  copyCameraText = tp::ChildComponent<engine::Text>(cam, "CopyCameraText");
}

void UITutorial::OnPreShow() {
  // The window object is reused, so the page of the previous showing has to go before a new one is
  // chosen.
  for (engine::GameObject* board : {addBoard, scissorBoard, resBoard, treasureBoard, infiniteBoard, copyCamera})
    SetActive(board, false);
  if (m_type == kTreasure) {
    SetActive(treasureBoard, true);
    return;
  }
  if (m_type != kItem || !MergeDataManager::Instance) return;
  const MergeDataManager& data = *MergeDataManager::Instance;
  const int32_t level = m_item.mergeLevel;
  const MergeData::SpecialItem* special = data.GetSpecialConfig(m_item.groupId, level);
  if (!special) {
    // An item that is neither special nor collectable shows no page at all.
    SetActive(resBoard, data.GetCollectConfig(m_item.groupId, level) != nullptr);
    return;
  }
  const MergeBaseSettingData& setting = MergeBaseSettingData::Current();
  using K = MergeData::SpecialGameItem;
  switch (special->item) {
    case K::Refill:
      SetActive(addBoard, true);
      // The item level is part of the sprite name: level 2 asks for "t_add_2" and "t_add_num_2".
      if (addItemImg) AppExtensions::SetSprite(addItemImg, "t_add_" + std::to_string(level));
      if (addCountImg) AppExtensions::SetSprite(addCountImg, "t_add_num_" + std::to_string(level));
      if (addText)
        addText->SetText(Format1("UIMergeItemBar_Additional", std::to_string(At(setting.refillItemConfig, level))));
      break;
    case K::Scissor:
      SetActive(scissorBoard, true);
      break;
    case K::CopyCam:
      SetActive(copyCamera, true);
      if (copyCameraText)
        copyCameraText->SetText(Format1("UIMergeItemBar_CopyCamMax", std::to_string(CopyCamShownLevel(level))));
      break;
    case K::InfiniteHeart: {
      SetActive(infiniteBoard, true);
      // The sentence rounds up to whole minutes while the time text stays exact: 90 seconds give
      // (90 + 59) / 60 = 2 in the sentence and "1m30s" beside it.
      const int32_t seconds = setting.infiniteEnergyDuration;
      if (infiniteText)
        infiniteText->SetText(Format1("UIMergeItemBar_InfiniteHeart", std::to_string((seconds + 59) / 60)));
      if (infiniteTimeText) infiniteTimeText->SetText(InfiniteTimeText(seconds));
      break;
    }
    // Other special items have no page here, so the boards stay hidden.
    default:
      break;
  }
}

void UITutorial::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIMagicHatInfo::OnCreate() {
  AddClickEvent(Find<engine::Button>("UnderBtn"), [this] { OnBackKey(); });
  m_continue = Obj(transform(), "Continue");
}

void UIMagicHatInfo::OnPreShow() {
  // Without the "Continue" object nothing is marked as started, so a later showing tries again.
  if (m_started || !m_continue) return;
  // Started once; the animation keeps running with the cached window.
  AgileManager::Mode2(kContinueAnim, m_continue).Play();
  m_started = true;
}

void UIMagicHatInfo::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
