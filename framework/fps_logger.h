// The frame-rate read-out a developer scene can carry: counts frames over a short window of real
// time and shows "<rate> / <target>" on a text while ShowFPS is on.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui_text.h"

namespace lk {

class FPSLogger : public engine::Component {
 public:
  // On for the whole process once any logger with m_showFPS has started.
  static inline bool ShowFPS = false;

  // Configured on the component.
  engine::Ref<engine::Text> m_text;
  bool m_showFPS = false;

  const char* TypeName() const override { return "FPSLogger"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void OnDestroy() override;

  // The component's start: begins measuring and updates the text once per frame.
  void Start();
  float FPS() const { return m_FPS; }

  float m_UpdateShowDeltaTime = 0.1f;
  float m_LastUpdateShowTime = 0;
  int32_t m_FrameUpdate = 0;
  float m_FPS = 0;

 private:
  static engine::Task Run(engine::Ref<FPSLogger> self);
  void Tick();
  engine::TaskHandle task_;
};

}  // namespace lk
