#include "engine/host.h"

#include <cstdint>
#include <map>
#include <string>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/render_target.h"
#include "engine/scene_animation.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/web.h"

namespace engine {

namespace {
// A slow frame runs at most this many fixed steps; the rest of the backlog is dropped so one
// long stall cannot snowball into ever slower frames.
constexpr int kMaxFixedStepsPerFrame = 5;
// Frame deltas are floats; without a little slack a 0.02 s frame would run its step a frame late.
constexpr double kFixedStepSlack = 1e-6;
}  // namespace

void ReportFrameException(std::string_view part, std::string_view what) {
  static std::map<std::string, uint64_t> seen;
  std::string key(part);
  key += '\n';
  key += what;
  const uint64_t n = ++seen[key];
  bool power = true;
  for (uint64_t k = n; k > 1; k /= 10)
    if (k % 10 != 0) {
      power = false;
      break;
    }
  if (!power) return;
  std::string line =
      "Frame: the " + std::string(part) + " part of the frame ended by an exception: " + std::string(what);
  if (n > 1) line += " (" + std::to_string(n) + " times so far)";
  Log::Error(line);
}

Host& Host::Get() {
  static Host host;
  return host;
}

void Host::StepLogic() {
  // Requests that ended since the last frame report first, so this frame's logic sees them.
  web::Poll();
  // So do the saves the writer finished.
  DurableFile::RunFinished();
  if (fixedDeltaTime > 0) {
    fixedAccumulator_ += Clock::Get().DeltaTime();
    int steps = 0;
    while (fixedAccumulator_ + kFixedStepSlack >= fixedDeltaTime) {
      if (steps == kMaxFixedStepsPerFrame) {
        fixedAccumulator_ = 0;
        break;
      }
      fixedAccumulator_ -= fixedDeltaTime;
      ++steps;
      if (cb_.fixedUpdate) GuardFramePart("fixed update", cb_.fixedUpdate);
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  }
  if (cb_.update) GuardFramePart("update", cb_.update);
  // Script components of the scene run after the game's own frame work.
  GuardFramePart("scene components", [] { BehaviourSystem::Update(); });
  // Particles, legacy clips, trails and scroll inertia move on game time.
  GuardFramePart("animations", [] { AnimationSystem::Tick(Clock::Get().DeltaTime()); });
  // Tweens read the clock's scaled and unscaled deltas themselves.
  GuardFramePart("tweens", [] { TweenManager::Main().Update(); });
  GuardFramePart("tasks", [] { TaskRunner::Main().Tick(); });
  if (cb_.lateUpdate) GuardFramePart("late update", cb_.lateUpdate);
  GuardFramePart("scene components' late update", [] { BehaviourSystem::LateUpdate(); });
  // Layouts asked for during the frame settle before anything is captured or drawn.
  GuardFramePart("layouts", [] { LayoutRebuilder::RebuildMarked(); });
  // Captures into textures render once the frame's logic is done.
  GuardFramePart("captures", [] { RenderTargets::RenderAll(Scene::Main()); });
  GuardFramePart("audio", [] { Audio::Get().Tick(Clock::Get().UnscaledDeltaTime()); });
  GuardFramePart("destroys", [] { Scene::Main().FlushDestroyed(); });
}

void Host::Pause(bool paused) {
  if (cb_.pause) cb_.pause(paused);
  onFocusChanged.Invoke(!paused);
  // A paused app may be killed without another word: what the game saved must be on disk.
  if (paused) DurableFile::FlushWrites();
}

void Host::Quit() {
  if (cb_.quit) cb_.quit();
  Prefs::SaveIfOpen();  // preferences reach the disk at quit even if the game never saved them
  DurableFile::FlushWrites();
}

}  // namespace engine
