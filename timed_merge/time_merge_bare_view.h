// The timed board's view while the game has no screen for it: it draws nothing, hands each merge
// result to the rules for collection as the real view does, and ends every flight at once, so a
// run plays to its end by its rules alone.
#pragma once
#include "board/board_view.h"

namespace lk {

class TimeMergeBareView : public MergeView {
 public:
  void OnInit() override {}
  void OnInitGame() override {}
  void OnClearView() override {}
  void ShowView(Callback action) override {
    if (action) action();
  }
  void HideView(bool, Callback onComplete) override {
    if (onComplete) onComplete();
  }
  void RefreshArea() override {}
  void RefreshBag() override {}
  void RefreshBag(int32_t, int32_t) override {}
  void RefreshItem(int32_t, int32_t) override {}
  void RefreshBg() override {}
  void RefreshSelectFrame(Position, bool) override {}
  void SetMergeMaskActive(bool) override {}
  void ResetHelpPos() override {}
  void ResetHelpTime() override {}
  void ProcessHelp() override {}
  void PlayContainerHelp(int32_t, int32_t, bool) override {}
  void StopBlockAgile(int32_t, int32_t) override {}
  engine::Vector3 GetGridPos(int32_t, int32_t) override { return {}; }
  BlockView* GetMergeTransform(Position) override { return nullptr; }
  void OnItemCountChange() override {}
  void ShowBlockTips(const std::string&, Position, const std::string&, const std::string&) override {}
  void ShowTranslatorTip(Position, int32_t) override {}
  void PlayContainerIdleEffect() override {}
  void PlayContainerCdEnd(int32_t, int32_t) override {}
  void UpdateBlockCd(int32_t, int32_t, engine::TimeSpan, engine::TimeSpan) override {}
  void UpdateBagBlockCd(int32_t, int32_t, engine::TimeSpan) override {}
  void PlayBlockEffect(int32_t, int32_t, const std::string&, bool, bool, Callback) override {}
  void HideBlockEffect(int32_t, int32_t) override {}
  void PlayEffect(const std::string&, Position, engine::Vector3, float) override {}
  void RefreshProduce(Position, Position, Callback onFlyComplete) override {
    if (onFlyComplete) onFlyComplete();
  }
  void PlayGiftOpenEnd(int32_t, int32_t) override {}
  void MergeItem(Position position, const UserMergeData::MergeItem&) override;
  void PlayCollect(int32_t, const MergeTask::TaskItem&, Position, Callback onComplete, bool) override {
    if (onComplete) onComplete();
  }
};

}  // namespace lk
