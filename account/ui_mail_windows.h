// The mail box (a popup from the HUD's mail button) and one mail's detail (a sub-popup over it),
// which shows the mail's texts, rewards and age, claims its rewards and deletes it; and the notice
// popup, which shows queued notice messages with optional rewards.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/mail_manager.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "shell/windows/ui_notice.h"
#include "ui/scroll_cell_pool.h"
#include "ui/ui_window_manager.h"

namespace lk {

// The age of a mail as the windows show it: whole days since it first arrived on the device.
std::string MailAgeText(const MailCloudData::GameMailCloudObject& mail);

class UIMailList : public UIWindowManager::UIWindow {
 public:
  static constexpr float kShortBg = 1000, kLongBg = 1470;
  std::string GetUIName() override { return "UIMailList"; }

  struct MailItem {
    engine::GameObject* cell = nullptr;
    engine::Image* cellBg = nullptr;
    engine::Transform *iconMail = nullptr, *iconMailOpen = nullptr, *iconNew = nullptr;
    engine::Text *title = nullptr, *leftTime = nullptr;
    engine::Transform *rewardRoot = nullptr, *rewardItem = nullptr;
    GameMailPtr mail;
  };
  void OnScrollMailCell(engine::GameObject* cell, int index);
  void OnClickMail(const GameMailPtr& mail);
  void OnClickDelele();
  void OnBackKey() override;

 protected:
  void OnCreate() override;
  void OnPreShow() override;

 private:
  engine::Transform* m_bg = nullptr;
  engine::Button *m_close = nullptr, *m_delete = nullptr;
  engine::Text *m_tip = nullptr, *m_tip2 = nullptr;
  engine::RecyclingScrollRect* m_list = nullptr;
  std::unique_ptr<ScrollCellPool> m_pool;
  std::map<engine::GameObject*, MailItem> m_mailCells;
};

class UIMailDetail : public UIWindowManager::UIWindow {
 public:
  std::string GetUIName() override { return "UIMailDetail"; }
  static constexpr float kBoxTipSeconds = 3;

  GameMailPtr mail;
  std::optional<MergeRewards> rewards;
  bool m_isAccept = false;
  bool m_isLoading = false;
  double m_time = 0, m_boxTime = 0;

  void SetMail(GameMailPtr value);
  void RefreshMail();
  void OnClaim();
  void OnDelete();
  void OnBackKey() override;
  void ShowBoxTip();
  void HideBoxTip();
  bool BoxTipShown() const;
  void SetLoading(bool loading);
  // The reward entries shown (one box entry for five rewards or more).
  const std::vector<engine::GameObject*>& RewardEntries() const { return m_entries; }

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void SetReward();
  void InitBoxReward();
  engine::Image* m_iconMail = nullptr;
  engine::Text *m_title = nullptr, *m_detail = nullptr, *m_loading = nullptr, *m_leftTime = nullptr;
  engine::Transform *m_rewardRoot = nullptr, *m_rewardItem = nullptr;
  engine::Button *m_claim = nullptr, *m_delete = nullptr, *m_close = nullptr;
  engine::Transform *m_boxTip = nullptr, *m_boxItem = nullptr;
  std::vector<engine::GameObject*> m_entries;
  std::vector<engine::GameObject*> m_boxEntries;
};

// A notice message, with rewards or without, shown once per queued notice. A pop-once notice is
// remembered in the save ("Mail_" + id) and never queued again.
class UIMail : public UIWindowManager::UIWindow {
 public:
  struct UIMailData : UINoticeData {
    std::optional<MergeRewards> rewards;  // none: a plain notice
  };
  std::string GetUIName() override { return "UIMail"; }
  static std::string ShownKey(const std::string& id) { return "Mail_" + id; }

  // Makes `config` the current notice and queues it when it is available and not a pop-once
  // notice already shown.
  UIMail& SetConfig(UIMailData config);
  bool WaitingPop() const { return !m_configs.empty(); }
  // From now on every show shows the notice last given to SetConfig, queued or not.
  void PopImmediately();
  void OnBackKey() override;

  const UIMailData& Current() const { return m_currentConfig; }
  // The reward icons shown.
  const std::vector<engine::GameObject*>& RewardIcons() const { return m_icons; }

 protected:
  void OnCreate() override;
  void OnPreShow() override;

 private:
  void ShowNotice();
  std::deque<UIMailData> m_configs;
  UIMailData m_currentConfig;
  bool popImmediately = false;
  engine::Button *m_under = nullptr, *m_close = nullptr;
  engine::Text *m_normalTitle = nullptr, *m_normalTip = nullptr, *m_rewardTitle = nullptr, *m_rewardTip = nullptr;
  engine::Transform *m_normalBoard = nullptr, *m_rewardBoard = nullptr, *m_rewardObj = nullptr;
  std::vector<engine::GameObject*> m_icons;
};

}  // namespace lk
