#include "engine/host.h"

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/layout.h"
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
      if (cb_.fixedUpdate) cb_.fixedUpdate();
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  }
  if (cb_.update) cb_.update();
  // Script components of the scene run after the game's own frame work.
  BehaviourSystem::Update();
  // Particles, legacy clips, trails and scroll inertia move on game time.
  AnimationSystem::Tick(Clock::Get().DeltaTime());
  // Tweens read the clock's scaled and unscaled deltas themselves.
  TweenManager::Main().Update();
  TaskRunner::Main().Tick();
  if (cb_.lateUpdate) cb_.lateUpdate();
  BehaviourSystem::LateUpdate();
  // Layouts asked for during the frame settle before anything is captured or drawn.
  LayoutRebuilder::RebuildMarked();
  // Captures into textures render once the frame's logic is done.
  RenderTargets::RenderAll(Scene::Main());
  Audio::Get().Tick(Clock::Get().UnscaledDeltaTime());
  Scene::Main().FlushDestroyed();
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
