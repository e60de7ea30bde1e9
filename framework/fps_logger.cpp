/*
 * Measures the frame rate from a task that ticks once per frame and shows it on a text. Start()
 * opens the measuring window and launches Run(), which calls Tick() until the component is gone or
 * OnDestroy() stops the task.
 */
#include "framework/fps_logger.h"

#include <string>

#include "engine/clock.h"
#include "engine/host.h"

namespace lk {

// Only the settings are copied; the counters and the task start fresh in the copy.
std::unique_ptr<engine::Component> FPSLogger::Clone() const {
  auto c = std::make_unique<FPSLogger>();
  c->enabled = enabled;
  c->m_text = m_text;
  c->m_showFPS = m_showFPS;
  c->m_UpdateShowDeltaTime = m_UpdateShowDeltaTime;
  return c;
}

void FPSLogger::RemapReferences(const engine::CloneMap& map) {
  if (engine::Text* t = m_text.get())
    if (auto* mapped = map.MapAs<engine::Text>(t)) m_text = mapped;
}

void FPSLogger::OnDestroy() { engine::TaskRunner::Main().Stop(task_); }

void FPSLogger::Start() {
  m_LastUpdateShowTime = static_cast<float>(engine::Clock::Get().RealtimeSinceStartup());
  if (m_showFPS) ShowFPS = true;
  // A second Start() replaces the running task, since two tasks would count each frame twice.
  engine::TaskRunner::Main().Stop(task_);
  task_ = engine::TaskRunner::Main().Start(Run(engine::Ref<FPSLogger>(this)));
}

engine::Task FPSLogger::Run(engine::Ref<FPSLogger> self) {
  // Ends by itself once the component is gone.
  while (FPSLogger* logger = self.get()) {
    logger->Tick();
    co_await engine::NextFrame{};
  }
}

void FPSLogger::Tick() {
  engine::Text* text = m_text.get();
  if (!ShowFPS) {
    if (text && text->gameObject()->activeSelf()) text->gameObject()->SetActive(false);
    return;
  }
  ++m_FrameUpdate;
  float now = static_cast<float>(engine::Clock::Get().RealtimeSinceStartup());
  float elapsed = now - m_LastUpdateShowTime;
  if (elapsed >= m_UpdateShowDeltaTime) {
    // Divides by the time that really passed, not by the nominal window: 6 frames in 0.12 s give
    // 50. The text drops the fraction, so 59.9 shows as 59.
    m_FPS = static_cast<float>(m_FrameUpdate) / elapsed;
    m_FrameUpdate = 0;
    m_LastUpdateShowTime = now;
    // The text changes only with the rate, so it is rebuilt only here, not every frame.
    if (text)
      text->SetText(std::to_string(static_cast<int>(m_FPS)) + " / " +
                    std::to_string(engine::Host::Get().targetFrameRate));
  }
  if (text && !text->gameObject()->activeSelf()) text->gameObject()->SetActive(true);
}

}  // namespace lk
