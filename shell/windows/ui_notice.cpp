/*
 * Decides whether a notice opens at the start, fills it and holds it until the player has had time
 * to read it. For the operators' notice, the text of a remote flag is parsed into a record,
 * checked against the stored mark and the record's own rules, and moved into the window before
 * that is popped. The upgrade request depends only on the build number and a daily check. Both
 * windows pass their show and update events to a UINoticeLock, and taps and the back key do
 * nothing while it reports itself locked.
 */
#include "shell/windows/ui_notice.h"

#include "engine/clock.h"
#include "engine/launch.h"
#include "engine/url_opener.h"
#include "framework/app_extensions.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "shell/global_vars.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"
#include "shell/windows/state_ui_access.h"
#include "ui/number_effect.h"

namespace lk {

namespace {
constexpr const char* kTag = "UINotice";

// An empty string counts as blank too, because the search finds no character and returns npos. A
// field of the record holding only spaces is therefore treated as not given.
bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// A date the record gives; none (logged) when the text is no date.
std::optional<engine::DateTime> DateOf(const std::string& text, std::string_view field) {
  try {
    return AppExtensions::ToDate(text);
  } catch (const std::exception&) {
    GameDebug::LogError(kTag, "the notice's " + std::string(field) + " is no date: " + text.substr(0, 64));
    return std::nullopt;
  }
}

// Links come from a remote flag: only web links open.
void OpenWebLink(const std::string& url) {
  if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
    engine::Url::Open(url);
    return;
  }
  GameDebug::LogError(kTag, "a notice link that is not http or https is ignored: " + url.substr(0, 64));
}

void QuitGame() {
  // The loop's end runs the game's own quit (its saves) once.
  GameDebug::Log(kTag, "the notice quits the game");
  engine::RequestQuit();
}

void ClosePop() {
  if (UIWindowManager::Instance) UIWindowManager::Instance->ClosePop();
}
}  // namespace

// ---- UINoticeData ---------------------------------------------------------------------------

bool UINoticeData::IsAvailable() const {
  return IsAvailable(App::BuildVersionNum(), App::installState, GlobalVars::TimeNow());
}

// Each rule can only refuse, and a field left at its default sets no limit. Both version bounds
// are inclusive: with minVersion 120 and maxVersion 0, build 119 is refused while 120 and later
// builds pass. InstallState::Normal as userType admits every kind of launch; another value must
// equal the current one.
bool UINoticeData::IsAvailable(int32_t buildNumber, App::InstallState launch, engine::DateTime now) const {
  if (id.empty() || IsBlank(content)) return false;
  if (minVersion > 0 && buildNumber < minVersion) return false;
  if (maxVersion > 0 && buildNumber > maxVersion) return false;
  if (userType != App::InstallState::Normal && userType != launch) return false;
  if (!IsBlank(startTime)) {
    const auto start = DateOf(startTime, "startTime");
    // A start date that cannot be read refuses the notice instead of lifting the limit, and the
    // end date is handled alike. The exact start and end moments still count as inside the period.
    if (!start || now < *start) return false;
  }
  if (!IsBlank(endTime)) {
    const auto end = DateOf(endTime, "endTime");
    if (!end || now > *end) return false;
  }
  return true;
}

// The record is filled in a local variable, so one that was only partly read when parsing threw
// never reaches the caller.
std::optional<UINoticeData> UINoticeData::Read(std::string_view json) {
  UINoticeData data;
  try {
    engine::FromJsonText(json, data);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("the notice is unreadable: ") + e.what());
    return std::nullopt;
  }
  return data;
}

// ---- The three-second hold ------------------------------------------------------------------

void UINoticeLock::Bind(UIWindow* window, engine::Text* caption, engine::GameObject* countDown,
                        engine::Text* countDownText) {
  // Each pointer may be null, since a template can lack the object; the methods below test them
  // before use. The timing works even without a caption or a counter.
  m_window = window;
  m_caption = caption;
  m_countDown = countDown;
  m_countDownText = countDownText;
}

// Covers the time from before the window appears until OnShowOver. `locked` is still false then,
// so without m_preLocked a tap during the show animation would get through Locked().
void UINoticeLock::OnPreShow() {
  m_preLocked = true;
  if (m_window) m_window->LockEvent();
  if (m_countDown) m_countDown->SetActive(true);
  if (m_countDownText) m_countDownText->SetText("3");
  if (m_caption) m_caption->color = engine::Color{0.5f, 0.5f, 0.5f, 1};
}

// The three seconds start here and not in OnPreShow, so a long show animation takes nothing from
// the reading time. The hold passes from m_preLocked to `locked` within this one call, so no
// update falls between the two.
void UINoticeLock::OnShowOver() {
  m_preLocked = false;
  if (m_window) m_window->LockEvent();
  lockTime = kLockSeconds;
  locked = true;
  if (m_countDownText) GameExtensions::DONumber(m_countDownText, 0, kLockSeconds);
}

// The release comes one update after the time has run out. With steps of 0.5 s, six updates bring
// lockTime from 3 to 0, and the seventh unlocks the window, turns the caption white and hides the
// counter. After that `locked` is false and the method returns at once.
void UINoticeLock::OnUpdate(float dt) {
  if (!locked) return;
  if (lockTime > 0) {
    if (m_window) m_window->LockEvent();
    lockTime -= dt;
    return;
  }
  if (m_window) m_window->UnLockEvent();
  if (m_caption) m_caption->color = engine::Color{1, 1, 1, 1};
  locked = false;
  if (m_countDown) m_countDown->SetActive(false);
}

// ---- UINotice -------------------------------------------------------------------------------

void UINotice::OnCreate() {
  m_title = Find<engine::Text>("TextTitle");
  m_tips = Find<engine::Text>("TextTips");
  m_button = Find<engine::Button>("ImageBG");
  engine::Transform* bg = m_button ? m_button->transform() : nullptr;
  engine::Transform* caption = bg ? Find("Text", bg) : nullptr;
  m_caption = caption ? caption->gameObject()->GetComponent<engine::Text>() : nullptr;
  m_lock.Bind(this, m_caption, Find<engine::GameObject>("CountDown"), Find<engine::Text>("CountDownText"));
  if (m_button) AddClickEvent(m_button, [this] { OnClick(); });
}

// A blank title or button text falls back to a localised default. The content has no default:
// ShowNotice has already refused a record whose content is blank.
void UINotice::OnPreShow() {
  m_lock.OnPreShow();
  if (m_title)
    m_title->SetText(IsBlank(m_data.title) ? LocalizationManager::GetLocalizationStr("UINotice_Title") : m_data.title);
  if (m_caption)
    m_caption->SetText(IsBlank(m_data.buttonContent) ? LocalizationManager::GetLocalizationStr("UI_TapToContinue")
                                                     : m_data.buttonContent);
  if (m_tips && !IsBlank(m_data.content)) m_tips->SetText(m_data.content);
}

void UINotice::OnShowOver() { m_lock.OnShowOver(); }
void UINotice::OnUpdate() { m_lock.OnUpdate(engine::Clock::Get().DeltaTime()); }

void UINotice::OnBackKey() {
  // The window's own event lock is tested as well as the hold, because the back key does not come
  // through the button. After that it takes the same path as a tap.
  if (IsEventLocked() || m_lock.Locked()) return;
  OnClick();
}

void UINotice::OnClick() {
  if (m_lock.Locked()) return;
  // The link is opened before quitting is requested. The window is closed in every case, also when
  // the link was refused or quitting was requested.
  if (!m_data.url.empty()) OpenWebLink(m_data.url);
  if (m_data.closeApp) QuitGame();
  ClosePop();
}

bool UINotice::ShowNotice() {
  // The flag name ends in the name of the current language, so each language has its own notice,
  // and one without text shows none.
  const std::string flag = std::string(kFlagPrefix) + std::string(GameLanguageName(LocalizationManager::CurLanguage()));
  const std::string json = CloudFlag::GetString(flag);
  if (IsBlank(json)) return false;
  std::optional<UINoticeData> data = UINoticeData::Read(json);
  if (!data) return false;
  const std::string shownKey = kShownPrefix + data->id;
  // The mark is written for every notice that gets this far but is read only when popOnce is set.
  // Switching popOnce on later therefore also holds back players who have already seen that id. A
  // new id has a new key and shows again.
  if (data->popOnce && DB::GetInt(shownKey, 0) == 1) return false;
  if (!data->IsAvailable()) return false;
  // Marked only after IsAvailable has passed, so a notice that is not due yet does not use up its
  // single showing.
  DB::SetInt(shownKey, 1);
  UINotice* window = CurrentStateUI().Get<UINotice>();
  if (!window) return false;
  // The record must be in the window before Pop, because OnPreShow takes its texts from m_data.
  window->m_data = std::move(*data);
  CurrentStateUI().Pop<UINotice>(window);
  return true;
}

// ---- UIUpgradeNotice ------------------------------------------------------------------------

void UIUpgradeNotice::OnCreate() {
  m_button = Find<engine::Button>("ImageBG");
  engine::Transform* bg = m_button ? m_button->transform() : nullptr;
  engine::Transform* caption = bg ? Find("Text", bg) : nullptr;
  m_lock.Bind(this, caption ? caption->gameObject()->GetComponent<engine::Text>() : nullptr,
              Find<engine::GameObject>("CountDown"), Find<engine::Text>("CountDownText"));
  if (m_button) AddClickEvent(m_button, [this] { OnClick(); });
}

void UIUpgradeNotice::OnPreShow() {
  m_lock.OnPreShow();
  if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find()) analytics->GALogEvent("PopUpgradeNotice");
}

void UIUpgradeNotice::OnShowOver() { m_lock.OnShowOver(); }
void UIUpgradeNotice::OnUpdate() { m_lock.OnUpdate(engine::Clock::Get().DeltaTime()); }

void UIUpgradeNotice::OnBackKey() {
  if (IsEventLocked() || m_lock.Locked()) return;
  OnClick();
}

void UIUpgradeNotice::OnClick() {
  if (m_lock.Locked()) return;
  const auto project = MergeProjectSetting::GetCurrent();
  if (project && !project->rateUs_Url.empty()) engine::Url::Open(project->rateUs_Url);
  ClosePop();
}

bool UIUpgradeNotice::ShowNotice() {
  // A missing flag reads as 0, which no ordinary build number is below, so nothing is shown. With
  // 57 published, build 56 goes on to the daily check and build 57 stops here.
  if (App::BuildVersionNum() >= CloudFlag::GetInt(kNewestVersionFlag, 0)) return false;
  if (!App::StartPerDayLogic(kDayFlag)) return false;
  CurrentStateUI().Pop<UIUpgradeNotice>();
  return true;
}

void ShowStartNotices() {
  // The operators' notice is tried only when the upgrade request did not open, so one call never
  // opens both.
  if (!UIUpgradeNotice::ShowNotice()) UINotice::ShowNotice();
}

}  // namespace lk
