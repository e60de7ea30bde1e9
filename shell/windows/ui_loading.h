// The map loading window: covers the screen while the map state loads its room bundles, shows
// photos of the player's rooms and the download progress, and after 15 s without progress offers
// help and a way to skip the download.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/event.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "ui/ui_window_manager.h"

namespace lk {

class IBundleRequestState;

class UILoading : public UIWindow {
 public:
  static constexpr float kHelpAfter = 15.0f;

  std::string GetUIName() override { return "UILoading"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnHideOver() override;
  void OnUpdate() override;
  void OnDestroy() override;

  bool EndShow() const;
  UILoading* ShowLoading();
  UILoading* HideLoading();
  UILoading* OnShowOver(std::function<void()> callback);
  UILoading* OnHideOver(std::function<void()> callback);
  UILoading* AutoHideCondition(std::function<bool()> condition);
  UILoading* SetDuration(float seconds);

  // Read by tests and by the photo refresh.
  float Duration() const { return m_duration; }
  float ShowTime() const { return m_showTime; }
  bool NeedHide() const { return m_needHide; }
  bool ShowProgress() const { return m_showProgress; }
  engine::Button* HelpButton() const { return m_helpBtn; }
  engine::Button* SkipButton() const { return m_skipDownloadBtn; }
  engine::Text* LoadingTip() const { return m_loadingTip; }
  void OnProgress(IBundleRequestState& request, float total);
  void OnHelp();
  void OnSkip();
  // The skip confirmation: fixes the view on the newest room that is on the device and quits.
  void ConfirmSkip();

 private:
  void RefreshPhotos();
  void HideSelf();
  void SetPhoto(engine::Image* image, int orderIndex);
  void Unsubscribe();

  engine::Text* m_loadingTip = nullptr;
  engine::Button* m_helpBtn = nullptr;
  engine::Button* m_skipDownloadBtn = nullptr;
  engine::Transform* baseTrans = nullptr;
  engine::Transform* onePhotoTrans = nullptr;
  engine::Transform* twoPhotoTrans = nullptr;
  engine::Transform* threePhotoTrans = nullptr;
  engine::Image* onePhoto = nullptr;
  std::array<engine::Image*, 2> twoPhotos{};
  std::array<engine::Image*, 3> threePhotos{};

  float m_showTime = 0;
  float m_duration = 0;
  bool m_needHide = false;
  bool m_showProgress = false;
  bool m_helpSent = false;
  float m_totalProgress = -1;
  std::function<void()> m_onShowOver;
  std::function<void()> m_onHideOver;
  std::function<bool()> m_autoHideCondition;
  engine::Event<void(IBundleRequestState&, float)>::Handle m_progressHandle = 0;
};

}  // namespace lk
