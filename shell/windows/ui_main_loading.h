// The start-up loading bar: a logo and a progress bar that sit in the scene from the first frame
// until the first map has loaded. Drives the scene object "UIMainLoading" under "UI" directly.
#pragma once
#include <string_view>

#include "engine/object.h"
#include "engine/ui_image.h"

namespace lk {

class UIMainLoading {
 public:
  static inline UIMainLoading* Instance = nullptr;

  // Created with new by the application; Destory frees it, Release frees what is left at the end
  // of a run.
  UIMainLoading();
  static void Release();
  ~UIMainLoading();
  UIMainLoading(const UIMainLoading&) = delete;
  UIMainLoading& operator=(const UIMainLoading&) = delete;

  void Init();
  void ShowLoading() { Show(); }
  void Show();
  void SetProcess(float value);
  UIMainLoading& SetDuration(float seconds);
  bool IsShow() const { return isShow; }
  void OnLoadComplete();
  // Removes the bar for good and frees this object (it owns itself once created).
  void Destory();
  void OnUpdate() {}

  // The error dialog of a start-up or loading that cannot go on: over everything on the screen,
  // built from nothing but the engine (the content may be what is damaged), with `what` (what is
  // damaged) and a button that quits. Shown once; later calls only log.
  static void ShowError(std::string_view what);
  // The dialog's scene object ("UI/LoadError"), or none before ShowError.
  static engine::GameObject* ErrorDialog();

  float Progress() const;
  float EndTime() const { return m_endTime; }
  engine::GameObject* gameObject() const { return transform.get(); }
  engine::GameObject* Logo() const { return m_logo.get(); }

 private:
  engine::Ref<engine::GameObject> transform;
  engine::Ref<engine::Image> m_progress;
  engine::Ref<engine::GameObject> m_progressBg;
  engine::Ref<engine::GameObject> m_logo;
  bool isShow = true;
  float m_endTime = 0;
};

}  // namespace lk
