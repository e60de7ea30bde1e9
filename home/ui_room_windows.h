// The two windows that make sure a room's two bundles (the main one and its "_initial" one) are on
// the device before the room is shown: the next-room window, which opens the next room of the
// order once the building room is finished, and the room download window, which shows a room whose
// bundles are missing. Both show the room's picture and a progress bar while their downloads run,
// and on a failure a button that checks the content servers and closes the window.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "engine/event.h"
#include "engine/web.h"
#include "ui/ui_window.h"

namespace engine {
class Button;
class Image;
class Transform;
}  // namespace engine

namespace lk {

class IBundleRequestState;
class BundleRequest;

class RoomDownloadWindow : public UIWindow {
 public:
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  void OnBackKey() override;

  void RefreshBtn();
  void Ping();

  // Handlers of the bundle manager's events while the window shows.
  void OnDownloadProgressChange(IBundleRequestState& request, float totalProgress);
  void OnBundleComplete(IBundleRequestState& request);
  void OnDownloadFailed();

  engine::Button* buttonClose = nullptr;
  engine::Button* btnNext = nullptr;
  engine::Button* btnPing = nullptr;
  engine::Image* roomImg = nullptr;
  engine::Transform* progressBg = nullptr;
  engine::Image* progress = nullptr;
  engine::Transform* tip = nullptr;
  engine::Transform* tip_1 = nullptr;
  std::string m_targetRoomBundle;
  std::string m_targetRoomInitialBundle;
  int32_t m_downloadingBundleCount = 0;
  // Set by the first failure the window object sees; kept for the window's life.
  bool m_ping = false;

 protected:
  virtual int32_t TargetRoomId() = 0;
  // The next-room window hears the list of finally failed requests, the download window each
  // failed download.
  virtual bool HearsFailureList() = 0;
  virtual void OnNext() = 0;
  // Downloads were started by this showing (called at the end of OnPreShow).
  virtual void OnDownloadsStarted() {}

 private:
  void Subscribe();
  void Unsubscribe();
  void ShowFailure();
  void OnPingReply(int index, engine::WebResult result, float seconds);

  // The target bundles still awaited: only their completions lower the counter.
  std::set<std::string> m_pending;
  // A missing bundle whose download could not be started: the room cannot be shown.
  bool m_unstartable = false;
  engine::Event<void(IBundleRequestState&, float)>::Handle m_progressHandle = 0;
  engine::Event<void(IBundleRequestState&)>::Handle m_completeHandle = 0;
  engine::Event<void(IBundleRequestState&)>::Handle m_errorHandle = 0;
  uint64_t m_errorListHandle = 0;
  bool m_subscribed = false;
};

class UINextRoom : public RoomDownloadWindow {
 public:
  static constexpr const char* kPopEntry = "PopNextRoom";
  std::string GetUIName() override { return "UINextRoom"; }
  void UnlockNewRoom();

 protected:
  int32_t TargetRoomId() override;
  bool HearsFailureList() override { return true; }
  void OnNext() override { UnlockNewRoom(); }
  void OnDownloadsStarted() override;
};

class UIDownloadingRoom : public RoomDownloadWindow {
 public:
  std::string GetUIName() override { return "UIDownloadingRoom"; }
  // Stores the room (an order index) and pops the window.
  static void OpenRoomIndex(int32_t roomIndex);
  void EnterRoom();
  int32_t m_roomIndex = 0;

 protected:
  int32_t TargetRoomId() override;
  bool HearsFailureList() override { return false; }
  void OnNext() override { EnterRoom(); }
};

}  // namespace lk
