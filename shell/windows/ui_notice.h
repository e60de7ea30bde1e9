// Notices about things outside the game: the operators' notice published through a remote flag
// (UINotice, described by UINoticeData) and the request to install a newer build (UIUpgradeNotice).
// Both hold their button and back key for three seconds after they have shown, so the player reads
// them before tapping on.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/datetime.h"
#include "engine/json_record.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "ui/ui_window_manager.h"

namespace lk {

struct UINoticeData {
  std::string id;
  int32_t room = 0;  // carried, not read
  int32_t minVersion = 0;
  int32_t maxVersion = 0;
  std::string startTime;
  std::string endTime;
  std::string title;
  std::string content;
  std::string buttonContent;
  bool popOnce = false;
  std::string url;
  bool closeApp = false;
  App::InstallState userType = App::InstallState::Normal;
  LK_JSON_FIELDS(UINoticeData, id, room, minVersion, maxVersion, startTime, endTime, title, content, buttonContent,
                 popOnce, url, closeApp, userType)

  // Every rule of the record holds for this build, this launch and this local time.
  bool IsAvailable() const;
  bool IsAvailable(int32_t buildNumber, App::InstallState launch, engine::DateTime now) const;
  // The record of a notice text; none (logged) when the text is not one.
  static std::optional<UINoticeData> Read(std::string_view json);
};

// The three-second hold both notices share.
class UINoticeLock {
 public:
  static constexpr float kLockSeconds = 3.0f;
  void Bind(UIWindow* window, engine::Text* caption, engine::GameObject* countDown, engine::Text* countDownText);
  void OnPreShow();
  void OnShowOver();
  void OnUpdate(float dt);
  bool Locked() const { return locked || m_preLocked; }

  float lockTime = 0;
  bool locked = false;

 private:
  UIWindow* m_window = nullptr;
  engine::Text* m_caption = nullptr;
  engine::GameObject* m_countDown = nullptr;
  engine::Text* m_countDownText = nullptr;
  bool m_preLocked = false;
};

class UINotice : public UIWindow {
 public:
  static constexpr const char* kFlagPrefix = "CloudNotice_";
  static constexpr const char* kShownPrefix = "Notice_";

  std::string GetUIName() override { return "UINotice"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnUpdate() override;
  void OnBackKey() override;

  // Opens the notice of the current language when one is due; true when it opened.
  static bool ShowNotice();

  const UINoticeData& Data() const { return m_data; }
  const UINoticeLock& Lock() const { return m_lock; }
  void OnClick();

 private:
  UINoticeData m_data;
  UINoticeLock m_lock;
  engine::Text* m_title = nullptr;
  engine::Text* m_tips = nullptr;
  engine::Text* m_caption = nullptr;
  engine::Button* m_button = nullptr;
};

class UIUpgradeNotice : public UIWindow {
 public:
  static constexpr const char* kNewestVersionFlag = "NewestVersion";
  static constexpr const char* kDayFlag = "PopedUpgradeNotice";

  std::string GetUIName() override { return "UIUpgradeNotice"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnUpdate() override;
  void OnBackKey() override;

  // Opens the request when this build is older than the newest one, at most once a day.
  static bool ShowNotice();

  const UINoticeLock& Lock() const { return m_lock; }
  void OnClick();

 private:
  UINoticeLock m_lock;
  engine::Button* m_button = nullptr;
};

// What the map shows at its first load: the upgrade request, or else the operators' notice.
void ShowStartNotices();

}  // namespace lk
