/*
 * Shows a translator item and the material it needs as a popup over the current state's window.
 * PopOver fetches the window from the current state's UI, has SetData fill its pictures and pushes
 * it as a sub-popup. OnBackKey closes the popup, and the window's buttons end there too.
 */
#include "board_screen/windows/ui_translator_help.h"

#include "board/config/merge_data_manager.h"
#include "board_screen/windows/template_parts.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "framework/app_extensions.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace tp = template_parts;

void UITranslatorHelp::OnCreate() {
  engine::Transform* root = transform();
  m_buttonMask = tp::ChildComponent<engine::Button>(root, "m_buttonMask");
  m_buttonClose = tp::ChildComponent<engine::Button>(root, "m_buttonClose");
  m_buttonOK = tp::ChildComponent<engine::Button>(root, "m_buttonOK");
  m_imageIcon = tp::ChildComponent<engine::Image>(root, "m_imageIcon");
  m_imageTranslator = tp::ChildComponent<engine::Image>(root, "m_imageTranslator");
  m_imageMaterialIcon = tp::ChildComponent<engine::Image>(root, "m_imageMaterialIcon");
  m_imageMaterial = tp::ChildComponent<engine::Image>(root, "m_imageMaterial");
  // Mask, close and OK all go through OnBackKey, so there is one way out of the window.
  for (engine::Button* b : {m_buttonMask, m_buttonClose, m_buttonOK}) AddClickEvent(b, [this] { OnBackKey(); });
}

UITranslatorHelp* UITranslatorHelp::SetData(int32_t groupId, int32_t level, const MergeData::TranslatorItem& config) {
  const MergeDataManager* data = MergeDataManager::Instance;
  // Without the data manager the pictures stay as they were, and the window is still returned so
  // that PopOver can show it.
  if (!data) return this;
  const std::string translator = data->GetItemIcon(groupId, level);
  for (engine::Image* i : {m_imageIcon, m_imageTranslator})
    if (i) AppExtensions::SetSprite(i, translator);
  // A translator without a material passes an empty sprite name to both material images.
  const std::string material = config.material ? data->GetItemIcon(config.material->mergeId) : std::string();
  for (engine::Image* i : {m_imageMaterialIcon, m_imageMaterial})
    if (i) AppExtensions::SetSprite(i, material);
  return this;
}

void UITranslatorHelp::PopOver(int32_t groupId, int32_t level, const MergeData::TranslatorItem& config) {
  State::StateUI& ui = CurrentStateUI();
  if (UITranslatorHelp* w = ui.Get<UITranslatorHelp>()) ui.PopSub(w->SetData(groupId, level, config));
}

void UITranslatorHelp::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
