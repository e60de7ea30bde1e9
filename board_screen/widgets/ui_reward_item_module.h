// A small widget that shows one reward as its icon and its amount ("x" and the count), set up in
// a template on the object that holds the icon and the text (the task strip's daily-reward tip
// lists its pool with four of them). Either part may be left unset in the template.
#pragma once
#include <memory>

#include "board/config/merge_reward.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

namespace lk {

class UIRewardItemModule : public engine::Component {
 public:
  engine::Ref<engine::Image> imageIcon;
  engine::Ref<engine::Text> textCount;

  const char* TypeName() const override { return "UIRewardItemModule"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  // Nothing happens on waking: the module shows what it is given, when it is given it.
  void Awake() override {}

  // Shows the widget and keeps `reward`; the icon and the count follow it.
  void Refresh(const MergeReward& reward);
  void SetActive(bool active);
  const std::shared_ptr<MergeReward>& GetReward() const { return m_reward; }

  // The template form: {"type": "UIRewardItemModule", "imageIcon": path, "textCount": path}.
  static void Register();

 private:
  std::shared_ptr<MergeReward> m_reward;
};

}  // namespace lk
