// The help page of a translator item, opened over the chain information window by a translator
// level's help button: the translator and the material it needs. Closing it returns to the chain
// window beneath.
#pragma once
#include <cstdint>
#include <string>

#include "board/config/merge_data.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace lk {

class UITranslatorHelp : public UIWindow {
 public:
  std::string GetUIName() override { return "UITranslatorHelp"; }
  // Fills the page for the translator (group, level); the caller pops it as a sub-popup.
  UITranslatorHelp* SetData(int32_t groupId, int32_t level, const MergeData::TranslatorItem& config);
  // The chain window's help button: the current state's page, filled and popped over it.
  static void PopOver(int32_t groupId, int32_t level, const MergeData::TranslatorItem& config);

 protected:
  void OnCreate() override;
  void OnBackKey() override;

 private:
  engine::Button* m_buttonMask = nullptr;
  engine::Button* m_buttonClose = nullptr;
  engine::Button* m_buttonOK = nullptr;
  engine::Image* m_imageIcon = nullptr;
  engine::Image* m_imageTranslator = nullptr;
  engine::Image* m_imageMaterialIcon = nullptr;
  engine::Image* m_imageMaterial = nullptr;
};

}  // namespace lk
