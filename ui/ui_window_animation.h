// The component on the root of every window template. It says on which layer the window lives,
// and plays the window's show, hide and idle animations from the window's schema record: one
// agile on the root (played through the agile object it is) and any number of agiles on the
// agile objects inside the window, reporting back once everything it started has finished.
//
// UILayerCheck is a marker that window templates may carry; nothing reads it.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/object.h"
#include "ui/agile_db.h"
#include "ui/ui_agile_object.h"
#include "ui/ui_window_manager.h"

namespace lk {

class UIWindowAnimation : public UIAgileObject, public IWindowAnimation {
 public:
  static constexpr const char* DebugTag = "UIWindowAnimation";

  // The schema id of the default window animation; the game sets it at start-up.
  static inline std::string DefaultAnimation;

  LayerType layerType = LayerType::Normal;
  bool IsTestMode = false;
  bool UseDefaultAnimation = false;
  engine::Event<void()> OnWindowPlayOver;

  const char* TypeName() const override { return "UIWindowAnimation"; }
  std::unique_ptr<engine::Component> Clone() const override;
  // Makes "UIWindowAnimation" (fields "id", "fixOriginal", "layerType", "IsTestMode",
  // "UseDefaultAnimation") and "UILayerCheck" known to templates.
  static void RegisterComponent();

  // IWindowAnimation.
  LayerType GetLayerType() const override { return layerType; }
  bool GetIsTestMode() const override { return IsTestMode; }
  void BindWindow() override;
  void Play(UIWindowAnimationType type) override;
  engine::Event<void()>& PlayOverEvent() override { return OnWindowPlayOver; }
  void SetAllComplete(std::function<void()> finishedCallback) override { OnAllComplete(std::move(finishedCallback)); }

  // The root's own agile has finished.
  void OnComplete() override;
  // A sub-animation has finished.
  void CountPlayedAgiles();

  const std::map<std::string, engine::Ref<UIAgileObject>>& Agiles() const { return m_agiles; }
  int PlayingCount() const { return m_playingCount; }
  int PlayedCount() const { return m_playedCount; }

 private:
  void PlayType(const std::string& main, std::vector<UIWindowSchema::SubSchema>& subs);
  void CheckOver();

  std::map<std::string, engine::Ref<UIAgileObject>> m_agiles;
  bool m_bound = false;
  // The shared record in the database: entries naming parts this window lacks are removed from it.
  UIWindowSchema* m_windowData = nullptr;
  int m_playingCount = 0;
  int m_playedCount = 0;
  // Whether the current play gave the root an agile; without one the counted sub-animations
  // alone decide the completion.
  bool m_rootPlays = false;
};

class UILayerCheck : public engine::Component {
 public:
  const char* TypeName() const override { return "UILayerCheck"; }
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<UILayerCheck>(); }
};

}  // namespace lk
