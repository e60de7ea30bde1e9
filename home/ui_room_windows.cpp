/*
 * Gets the two bundles of a room onto the device and shows the way on once both are there. The
 * base window checks, requests and counts them through the bundle manager's events, and switches
 * between progress, the next button and a failure look with a connection test. The two derived
 * windows supply the room id and what follows: one unlocks the next room, the other enters a given
 * room. Subscriptions last from showing to hiding.
 */
#include "home/ui_room_windows.h"

#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/user_room_manager.h"
#include "hud/map_pop_manager.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/shell_seams.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
using window_parts::SetActive;

constexpr const char* kTag = "RoomDownload";
constexpr const char* kGroup = "NextRoom";

// Gives the result a readable name for the analytics event. The switch has no default, so a
// compiler can warn about a new enum value; a value outside the list yields "Unknown".
const char* ResultName(engine::WebResult r) {
  switch (r) {
    case engine::WebResult::InProgress:
      return "InProgress";
    case engine::WebResult::Success:
      return "Success";
    case engine::WebResult::ConnectionError:
      return "ConnectionError";
    case engine::WebResult::ProtocolError:
      return "ProtocolError";
    case engine::WebResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "Unknown";
}

}  // namespace

void RoomDownloadWindow::OnCreate() {
  engine::Transform* root = transform();
  buttonClose = Part<engine::Button>(root, "ButtonClose");
  btnNext = Part<engine::Button>(root, "NextBtn");
  btnPing = Part<engine::Button>(root, "PingBtn");
  roomImg = Part<engine::Image>(root, "RoomImg");
  progressBg = root ? Find("ProgressBg", root) : nullptr;
  progress = Part<engine::Image>(root, "Progress");
  tip = root ? Find("Tip", root) : nullptr;
  tip_1 = root ? Find("Tip_1", root) : nullptr;
  if (buttonClose) AddClickEvent(buttonClose, [this] { OnBackKey(); });
  if (btnNext) AddClickEvent(btnNext, [this] { OnNext(); });
  if (btnPing) AddClickEvent(btnPing, [this] { Ping(); });
}

// Starts from zero at each showing, because the same window object can be shown for another room.
// Bundles already on the device are skipped; with both present nothing is pending and the next
// button appears at once.
void RoomDownloadWindow::OnPreShow() {
  const int32_t id = TargetRoomId();
  if (roomImg) AppExtensions::SetSprite(roomImg, "m_room" + std::to_string(id));
  m_targetRoomBundle = RoomManager::MainBundle(id);
  m_targetRoomInitialBundle = RoomManager::InitialBundle(id);
  m_downloadingBundleCount = 0;
  m_pending.clear();
  m_unstartable = false;
  // Handlers go in before the first request, so a download that ends quickly is still counted.
  Subscribe();
  for (const std::string& bundle : {m_targetRoomBundle, m_targetRoomInitialBundle}) {
    if (GameBundleManager::ExistInLocal(bundle)) continue;
    GameBundleManager::DownloadBundle(bundle).SetGroup(kGroup).Start();
    // A bundle the content list does not know, or one that cannot be downloaded, gets no request:
    // waiting for its completion would show the progress for ever. One already on its way (a
    // pre-download) is awaited like a new one.
    if (!GameBundleManager::IsDownloadingBundle(bundle)) {
      GameDebug::LogError(kTag, "the room bundle " + bundle + " is missing and cannot be downloaded");
      m_unstartable = true;
      continue;
    }
    m_pending.insert(bundle);
  }
  // The count comes from the set, so only bundles really on their way are awaited. If one of two
  // missing bundles cannot be started, the count is 1 and m_unstartable is true.
  m_downloadingBundleCount = static_cast<int32_t>(m_pending.size());
  RefreshBtn();
  // Must follow RefreshBtn, which would show the progress again when the other bundle is still
  // loading.
  if (m_unstartable) ShowFailure();
  if (m_downloadingBundleCount > 0) OnDownloadsStarted();
}

// Sets the look from the pending count: progress and tips while it is above zero, the next button
// at zero. A bundle that could not start keeps the next button hidden even at zero.
void RoomDownloadWindow::RefreshBtn() {
  SetActive(btnNext, m_downloadingBundleCount == 0 && !m_unstartable);
  SetActive(progressBg, m_downloadingBundleCount > 0);
  SetActive(tip, m_downloadingBundleCount > 0);
  SetActive(tip_1, m_downloadingBundleCount > 0);
  // The failure look of a download that never started stays until the window shows again.
  if (m_unstartable) return;
  SetActive(btnPing, false);
  if (btnPing)
    if (auto* img = btnPing->gameObject()->GetComponent<engine::Image>()) img->color = {1, 1, 1, 1};
}

void RoomDownloadWindow::OnDownloadProgressChange(IBundleRequestState& request, float totalProgress) {
  if (request.GetState() != BundleState::Download) return;
  if (progress) progress->SetFillAmount(totalProgress);
}

void RoomDownloadWindow::OnBundleComplete(IBundleRequestState& request) {
  if (request.GetState() != BundleState::Download) return;
  // Other downloads (the map's pre-download of the next room) complete here too: only this
  // window's two bundles count, each once.
  if (m_pending.erase(request.GetBundleName()) == 0) return;
  m_downloadingBundleCount = static_cast<int32_t>(m_pending.size());
  // The look changes at the last bundle only: going from 2 to 1 leaves the progress standing.
  if (m_downloadingBundleCount == 0) RefreshBtn();
}

// One broken connection can report several errors. The first one sets m_ping, and the later ones
// return here without making the ping button clickable again during a running test.
void RoomDownloadWindow::OnDownloadFailed() {
  if (m_ping) return;
  ShowFailure();
}

void RoomDownloadWindow::ShowFailure() {
  m_ping = true;
  SetActive(btnNext, false);
  SetActive(progressBg, false);
  SetActive(tip, false);
  SetActive(tip_1, false);
  SetActive(btnPing, true);
  if (btnPing) btnPing->interactable = true;
}

// Grays and disables the button first, so one test runs at a time. The callback captures nothing
// of the window and looks up the state's UI when the result arrives, which may be after the window
// is gone.
void RoomDownloadWindow::Ping() {
  if (btnPing) {
    if (auto* img = btnPing->gameObject()->GetComponent<engine::Image>()) img->color = {0.5f, 0.5f, 0.5f, 1};
    btnPing->interactable = false;
  }
  GameBundleManager::Ping([](int index, engine::WebResult result, float seconds) {
    if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>())
      tips->ShowLocalizationTips(result == engine::WebResult::Success ? "UI_PingSuccess" : "UI_PingFail", 2);
    CurrentStateUI().ClosePop();
    if (IShellAnalytics* a = Seam<IShellAnalytics>::Find())
      a->GALogEvent("PingCDN:CDN_" + std::to_string(index) + ":" + ResultName(result), seconds);
  });
}

// The flag keeps a second showing without a hide between from adding the handlers twice, which
// would run each of them double. HearsFailureList picks one of two failure events, so one of the
// two error handles stays 0.
void RoomDownloadWindow::Subscribe() {
  if (m_subscribed) return;
  m_subscribed = true;
  m_progressHandle = GameBundleManager::OnBundleProgressChange.Add(
      [this](IBundleRequestState& r, float p) { OnDownloadProgressChange(r, p); });
  m_completeHandle = GameBundleManager::OnBundleComplete.Add([this](IBundleRequestState& r) { OnBundleComplete(r); });
  if (HearsFailureList()) {
    m_errorListHandle =
        GameBundleManager::OnErrorHappen.Add([this](const GameBundleManager::RequestList&) { OnDownloadFailed(); });
  } else {
    m_errorHandle = GameBundleManager::OnBundleErrorHappen.Add([this](IBundleRequestState& r) {
      if (r.GetState() == BundleState::Download) OnDownloadFailed();
    });
  }
}

// The handlers capture this window and must be removed before it goes away. A handle of 0 marks
// the failure event that was not used; both are reset so that the next Subscribe starts clean.
void RoomDownloadWindow::Unsubscribe() {
  if (!m_subscribed) return;
  m_subscribed = false;
  GameBundleManager::OnBundleProgressChange.Remove(m_progressHandle);
  GameBundleManager::OnBundleComplete.Remove(m_completeHandle);
  if (m_errorListHandle) GameBundleManager::OnErrorHappen.Remove(m_errorListHandle);
  if (m_errorHandle) GameBundleManager::OnBundleErrorHappen.Remove(m_errorHandle);
  m_errorListHandle = m_errorHandle = 0;
}

void RoomDownloadWindow::OnHideOver() { Unsubscribe(); }

void RoomDownloadWindow::OnBackKey() { CurrentStateUI().ClosePop(); }

// The next-room window.

int32_t UINextRoom::TargetRoomId() {
  const int32_t building = LocalUser::Current ? LocalUser::Current->AvailableRoomIndex : 0;
  return RoomOrderManager::GetRoomId(building + 1);
}

void UINextRoom::OnDownloadsStarted() {
  // The queue opens the window again from the map once its downloads are in; the entry may outlive
  // this window object (a room change reloads the state), so it asks only while the window exists.
  std::weak_ptr<const void> alive = AliveToken();
  MapPopManager::Add(kPopEntry)
      .SetPriority(MapPopManager::PopPriority::Normal)
      .SetCondition([this, alive] {
        // Tested first, since m_downloadingBundleCount belongs to the window and must not be read
        // after it is destroyed.
        if (!UIWindow::StillAlive(alive, this)) return false;
        return m_downloadingBundleCount == 0 && UserRoomManager::Instance &&
               UserRoomManager::Instance->CheckNewRoomUnlock();
      })
      .SetPop([] { CurrentStateUI().Pop<UINextRoom>(); });
  MapPopManager::CheckPopWindow();
}

// The room index is read after the unlock, so it names the room now open for building. The map
// changes rooms only when it is the current state and shows a different one.
void UINextRoom::UnlockNewRoom() {
  if (UserRoomManager::Instance) UserRoomManager::Instance->UnlockNewRoom();
  CurrentStateUI().ClosePop();
  const int32_t building = LocalUser::Current ? LocalUser::Current->AvailableRoomIndex : 0;
  auto* map = App::Instance ? dynamic_cast<MapState*>(App::Instance->CurentState()) : nullptr;
  if (map && map->GetCurrentRoomIndex() != building && UserRoomManager::Instance)
    UserRoomManager::Instance->OnRoomChange(building);
}

// The room download window.

void UIDownloadingRoom::OpenRoomIndex(int32_t roomIndex) {
  UIDownloadingRoom* w = CurrentStateUI().Get<UIDownloadingRoom>();
  if (!w) {
    GameDebug::LogError(kTag, "the room download window is missing");
    return;
  }
  // Set before Pop, because OnPreShow asks TargetRoomId for the bundles to fetch and would
  // otherwise use the room of the last call.
  w->m_roomIndex = roomIndex;
  CurrentStateUI().Pop(w);
}

int32_t UIDownloadingRoom::TargetRoomId() { return RoomOrderManager::GetRoomId(m_roomIndex); }

// OnRoomChange takes the position in the room order, not the room id that TargetRoomId returns.
// The popup is closed before the change starts.
void UIDownloadingRoom::EnterRoom() {
  CurrentStateUI().ClosePop();
  if (UserRoomManager::Instance) UserRoomManager::Instance->OnRoomChange(m_roomIndex);
}

}  // namespace lk
