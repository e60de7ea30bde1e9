// Components that fit their object to the screen, once when created and again whenever
// ScreenAdaption raises its change event: the orthographic camera size, the canvas scaler's match
// rule, the anchors of a panel that must keep clear of the notch, a scale clamp by aspect, a scale
// that makes a panel cover its canvas and one that makes a background sprite cover the screen.
// Nothing of theirs runs per frame (the notch panel fixes its position once, a frame later).
#pragma once
#include <cstdint>

#include "engine/camera_component.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "engine/task.h"
#include "engine/ui_canvas.h"
#include "framework/screen_adaption.h"

namespace lk {

class AdaptationBase : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  virtual void DoAwake() {}
  virtual void DoDestroy() {}
  virtual void OnScreenChange() = 0;
  // Template readers of the six components.
  static void RegisterComponents();

 private:
  ScreenAdaption::Listener m_listener = 0;
  bool m_listening = false;
};

class AdaptationCamera : public AdaptationBase {
 public:
  engine::Ref<engine::SceneCamera> camera;
  const char* TypeName() const override { return "AdaptationCamera"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void DoAwake() override;
  void OnEnable() override;
  void OnScreenChange() override;
};

class AdaptationCanvas : public AdaptationBase {
 public:
  engine::Ref<engine::CanvasScaler> canvas;
  const char* TypeName() const override { return "AdaptationCanvas"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void DoAwake() override;
  void OnScreenChange() override;
};

class AdaptationFringe : public AdaptationBase {
 public:
  // For templates only; the adaptation does not consult it.
  enum class Platform : int32_t { All = 0, Android = 1, IOS = 2, WebGL = 4 };
  enum class Side : int32_t { Both = 0, OnlyFringe = 1 };
  Platform platform = Platform::All;
  Side side = Side::Both;
  // Pixels of the notch the panel may overlap.
  float offset = 0;
  engine::Transform* rectTransform = nullptr;
  bool needFixedPosition = false;

  const char* TypeName() const override { return "AdaptationFringe"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void DoAwake() override;
  void DoDestroy() override;
  void OnScreenChange() override;

 private:
  static engine::Task FixPositionNextFrame(engine::Ref<AdaptationFringe> self);
  engine::TaskHandle m_fix;
};

class AdaptationScale : public AdaptationBase {
 public:
  float maxAspect = 100;
  float minAspect = 0;
  engine::Vector3 defaultScale{1, 1, 1};
  const char* TypeName() const override { return "AdaptationScale"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void DoAwake() override;
  void OnScreenChange() override;
  void SetDefaultScale(engine::Vector3 scale);
};

class AdaptationScaleToFill : public AdaptationBase {
 public:
  // The object whose rectangle is to be covered.
  engine::Ref<engine::GameObject> canvas;
  const char* TypeName() const override { return "AdaptationScaleToFill"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void OnEnable() override;
  void OnScreenChange() override;
};

class AdaptationSpriteBG : public AdaptationBase {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  const char* TypeName() const override { return "AdaptationSpriteBG"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void DoAwake() override;
  void OnScreenChange() override;
  void RefreshAdaptation() { OnScreenChange(); }
};

}  // namespace lk
