/*
 * Covers a load with photos of the player's rooms and a progress text, and offers help and a way
 * out when progress stalls. It hides on request or when a given condition holds, in both cases
 * once EndShow agrees. The progress subscription is made in OnPreShow and dropped in OnHideOver or
 * OnDestroy. m_showTime serves both the minimum duration and the stall timer, and fresh progress
 * moves it forward.
 */
#include "shell/windows/ui_loading.h"

#include <algorithm>
#include <cstdio>

#include "engine/clock.h"
#include "engine/launch.h"
#include "framework/game_bundle_manager.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "shell/game_services.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "shell/windows/shared_dialogs.h"

namespace lk {

namespace {
float GameTime() { return static_cast<float>(engine::Clock::Get().Time()); }

// The "P2" percentage of the invariant culture: two decimals, a space, the sign.
std::string Percent(float value) {
  char buf[32];
  // For example, 0.256 becomes "25.60 %".
  std::snprintf(buf, sizeof buf, "%.2f %%", static_cast<double>(value) * 100.0);
  return buf;
}

// A missing group, child or component gives null, which SetPhoto skips.
engine::Image* ImageAt(engine::Transform* group, const char* name) {
  engine::Transform* t = group ? UIWindow::Find(name, group) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
}

void SetActive(engine::Transform* t, bool active) {
  if (t) t->gameObject()->SetActive(active);
}
}  // namespace

void UILoading::OnCreate() {
  m_loadingTip = Find<engine::Text>("LoadingText");
  m_helpBtn = Find<engine::Button>("HelpBtn");
  m_skipDownloadBtn = Find<engine::Button>("SkipDownloadBtn");
  if (m_helpBtn) AddClickEvent(m_helpBtn, [this] { OnHelp(); });
  if (m_skipDownloadBtn) AddClickEvent(m_skipDownloadBtn, [this] { OnSkip(); });
  baseTrans = Find<engine::Transform>("BaseTrans");
  onePhotoTrans = Find<engine::Transform>("OnePhotoTrans");
  twoPhotoTrans = Find<engine::Transform>("TwoPhotoTrans");
  threePhotoTrans = Find<engine::Transform>("ThreePhotoTrans");
  onePhoto = ImageAt(onePhotoTrans, "RoomImg");
  twoPhotos = {ImageAt(twoPhotoTrans, "RoomImg1"), ImageAt(twoPhotoTrans, "RoomImg2")};
  threePhotos = {ImageAt(threePhotoTrans, "RoomImg1"), ImageAt(threePhotoTrans, "RoomImg2"),
                 ImageAt(threePhotoTrans, "RoomImg3")};
}

void UILoading::SetPhoto(engine::Image* image, int orderIndex) {
  if (!image) return;
  const int32_t roomId = GameServices::Get<IRoomLoading>().GetRoomId(orderIndex);
  // The order index is not the room id: if index 0 maps to id 12, the sprite is "m_room12".
  image->SetSprite(GameBundleManager::GetSprite("m_room" + std::to_string(roomId)));
}

void UILoading::RefreshPhotos() {
  const int32_t available = LocalUser::Current->AvailableRoomIndex;
  // The four conditions exclude each other and cover every value, so exactly one layout is chosen.
  SetActive(baseTrans, available <= 0);
  SetActive(onePhotoTrans, available == 1);
  SetActive(twoPhotoTrans, available == 2);
  SetActive(threePhotoTrans, available >= 3);
  if (available == 1) {
    SetPhoto(onePhoto, 0);
  } else if (available == 2) {
    SetPhoto(twoPhotos[0], 0);
    SetPhoto(twoPhotos[1], 1);
  } else if (available >= 3) {
    // Shows the three highest order indices, highest first: with 5 available they are 4, 3 and 2.
    // The two-photo layout runs the other way, 0 then 1.
    for (int i = 0; i < 3; ++i) SetPhoto(threePhotos[i], available - 1 - i);
  }
}

void UILoading::OnPreShow() {
  RefreshPhotos();
  m_showTime = GameTime();
  m_helpSent = false;
  // A value outside the progress range, so that the first report counts as a change.
  m_totalProgress = -1;
  if (m_loadingTip) m_loadingTip->SetText(LocalizationManager::GetLocalizationStr("UILoading_Loading"));
  if (m_helpBtn) {
    m_helpBtn->interactable = true;
    m_helpBtn->gameObject()->SetActive(false);
    if (auto* img = m_helpBtn->gameObject()->GetComponent<engine::Image>()) img->SetColor(engine::Color::white());
  }
  if (m_skipDownloadBtn) m_skipDownloadBtn->gameObject()->SetActive(false);
  // Drops a subscription left from an earlier show; adding a second one would overwrite its handle
  // and leave it impossible to remove.
  Unsubscribe();
  m_progressHandle = GameBundleManager::OnBundleProgressChange.Add(
      [this](IBundleRequestState& r, float total) { OnProgress(r, total); });
}

void UILoading::OnShowOver() {
  // The callback is moved out and the slot cleared before the call, so it runs once and may
  // register a successor that is not wiped afterwards.
  auto cb = std::move(m_onShowOver);
  m_onShowOver = nullptr;
  if (cb) cb();
}

void UILoading::OnHideOver() {
  // Zero switches off the stall timer in OnUpdate. The duration is cleared as well, so it must be
  // set again for the next show.
  m_showTime = 0;
  m_duration = 0;
  m_needHide = false;
  m_showProgress = false;
  Unsubscribe();
  auto cb = std::move(m_onHideOver);
  m_onHideOver = nullptr;
  if (cb) cb();
}

void UILoading::OnDestroy() { Unsubscribe(); }

void UILoading::Unsubscribe() {
  if (m_progressHandle) GameBundleManager::OnBundleProgressChange.Remove(m_progressHandle);
  // Zero stands for "not subscribed", which makes repeated calls harmless.
  m_progressHandle = 0;
}

void UILoading::OnProgress(IBundleRequestState& request, float total) {
  const BundleState state = request.GetState();
  // Reports in these two states change neither the text nor the stall timer nor the remembered
  // total.
  if (state == BundleState::Download || state == BundleState::HotUpgrade) return;
  if (m_showProgress && total != m_totalProgress) {
    // Progress restarts the clock, so the help and skip buttons appear after kHelpAfter seconds
    // without a change, not after that long in total. It also extends the wait in EndShow.
    m_showTime = GameTime();
    if (m_loadingTip)
      m_loadingTip->SetText("Loading...[" + request.GetBundleName() + "-" + Percent(request.GetProgress()) + "] " +
                            Percent(total));
  }
  m_totalProgress = total;
}

void UILoading::OnUpdate() {
  const bool remote = GameBundleManager::IsRemoteLoading();
  // The text is rewritten just when the remote state flips, as writing it every frame would erase
  // what OnProgress puts there.
  if (remote && !m_showProgress) {
    m_showProgress = true;
    if (m_loadingTip) m_loadingTip->SetText("");
  } else if (!remote && m_showProgress) {
    m_showProgress = false;
    if (m_loadingTip) m_loadingTip->SetText("Loading...");
  }
  if (m_showTime > 0 && GameTime() - m_showTime > kHelpAfter) {
    if (m_helpBtn && !m_helpBtn->gameObject()->activeSelf()) m_helpBtn->gameObject()->SetActive(true);
    if (m_skipDownloadBtn && !m_skipDownloadBtn->gameObject()->activeSelf())
      m_skipDownloadBtn->gameObject()->SetActive(true);
  }
  if (m_needHide && EndShow()) {
    m_needHide = false;
    HideSelf();
    return;
  }
  // EndShow is tested first, so the condition is not called while the window is still appearing or
  // its duration is running. It is dropped before the hide and so triggers one hide.
  if (m_autoHideCondition && EndShow() && m_autoHideCondition()) {
    m_autoHideCondition = nullptr;
    HideSelf();
  }
}

bool UILoading::EndShow() const {
  if (State != UIWindowState::Show) return false;
  // Without a duration a fully shown window may go at once. With a duration of 3 and m_showTime at
  // 10, it may go once the time passes 13.
  return m_duration <= 0 || GameTime() - m_showTime > m_duration;
}

UILoading* UILoading::ShowLoading() {
  if (State != UIWindowState::Show && State != UIWindowState::Showing) {
    if (UIWindowManager::Instance)
      UIWindowManager::Instance->Show<UILoading>(this);
    else
      Show();
  } else {
    // The window is already up or on its way, so showing it again just withdraws a hide that is
    // still pending.
    m_needHide = false;
  }
  return this;
}

// Shown as a panel, so hidden as one: the window base refuses a hide whose mode differs from
// the show's.
void UILoading::HideSelf() {
  if (UIWindowManager::Instance)
    UIWindowManager::Instance->Hide<UILoading>(this);
  else
    Hide();
}

UILoading* UILoading::HideLoading() {
  if (EndShow())
    HideSelf();
  else
    m_needHide = true;
  return this;
}

UILoading* UILoading::OnShowOver(std::function<void()> callback) {
  if (EndShow()) {
    if (callback) callback();
  } else {
    m_onShowOver = std::move(callback);
  }
  return this;
}

UILoading* UILoading::OnHideOver(std::function<void()> callback) {
  auto previous = std::move(m_onHideOver);
  m_onHideOver = nullptr;
  // A callback still waiting is run now, before the new one takes its place, so it is not lost.
  if (previous) previous();
  m_onHideOver = std::move(callback);
  return this;
}

UILoading* UILoading::AutoHideCondition(std::function<bool()> condition) {
  m_autoHideCondition = std::move(condition);
  return this;
}

UILoading* UILoading::SetDuration(float seconds) {
  // Anything below a second is raised to one: 0.3 becomes 1. A duration set here therefore cannot
  // be the 0 that means "no minimum".
  m_duration = std::max(seconds, 1.0f);
  return this;
}

void UILoading::OnHelp() {
  // One report per show: OnPreShow clears the flag and makes the button usable again.
  if (m_helpSent) return;
  m_helpSent = true;
  GameServices::Get<IPluginHub>().ReportException(
      GameBundleManager::DumpInfo("Country Code:" + GameServices::Get<IPluginHub>().CountryCode()));
  ShowLocalizationTips("UILoading_DownloadRoomIssue", 20.0f);
  if (m_helpBtn) {
    m_helpBtn->interactable = false;
    if (auto* img = m_helpBtn->gameObject()->GetComponent<engine::Image>())
      img->SetColor(engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
  }
}

void UILoading::OnSkip() {
  ShowMessageBox("UI_Btn_SkipDownload", "SkipDownload_Tip", "UIBuild_Back", "UI_Btn_Confirm",
                 [this] { ConfirmSkip(); });
}

void UILoading::ConfirmSkip() {
  // Walks down from the highest available index to 0 and takes the first room whose two bundles
  // are both on the device. For room id 7 these are "room/room7" and "room/room7_initial". If no
  // room qualifies, nothing is stored and the game keeps running.
  for (int32_t index = LocalUser::Current->AvailableRoomIndex; index >= 0; --index) {
    const std::string room = "room/room" + std::to_string(GameServices::Get<IRoomLoading>().GetRoomId(index));
    if (GameBundleManager::ExistInLocal(room) && GameBundleManager::ExistInLocal(room + "_initial")) {
      LocalUser::Current->SetFixedViewRoomIndex(index);
      // The quit follows half a second after the room index is set, and its callback does not
      // refer to the window.
      Timer::AddDelayFunc(0.5f, [] { engine::RequestQuit(); });
      return;
    }
  }
}

}  // namespace lk
