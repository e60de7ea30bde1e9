// The start-up loading bar: a logo and a progress bar that sit in the scene from the first frame
// until the first map has loaded. Drives the scene object "UIMainLoading" under "UI" directly.
#pragma once
#include <string>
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
  // built from nothing but the engine (the content may be what is damaged). `what` (the failure
  // and the damage noted before it) goes to the log; the player reads, in their language, which
  // part of the game is damaged and what they can do, and a button (or the back key) quits.
  // Shown once; later calls only log.
  static void ShowError(std::string_view what);
  // The part of the game a failure report names, as the player knows it.
  enum class Damaged { Files, Rooms, Screens, Texts, Sounds, Data, Download };
  // `remote` tells a bundle that had to come from the content server (a failed download).
  static Damaged DamagedPart(std::string_view what, bool (*remote)(const std::string&));
  struct DialogText {
    std::string title, what, todo, quit;
  };
  static DialogText TextOf(Damaged part);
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
