/*
 * Runs the intro scene as a short sequence. Start checks the saved flag, hooks the player's events
 * and asks it to prepare; OnPrepared begins playback and lets Update count down to the skip
 * button's fade. The video's end, the skip click, a missing scene object and an already set flag
 * all lead to LoadStart, which leaves the scene.
 */
#include "framework/video_loader.h"

#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/scene_manager.h"
#include "engine/ui_button.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/game_debug.h"

namespace lk {

// Copies the timing values but not the running state, so a clone has its own player, handles and
// leaving flag to set up.
std::unique_ptr<engine::Component> VideoLoader::Clone() const {
  auto c = std::make_unique<VideoLoader>();
  c->showSkipTime = showSkipTime;
  c->alphaDuration = alphaDuration;
  c->alphaPlayTime = alphaPlayTime;
  c->enabled = enabled;
  return c;
}

void VideoLoader::Start() {
  // The intro runs before the application opens the save store, so it opens it itself.
  DB::Init();
  if (DB::GetInt(kWatchedKey, 0) != 0) {
    // The player has not been looked up yet, so LoadStart has nothing to stop and only loads the
    // scene.
    LoadStart();
    return;
  }
  // On disk before the first frame of video: an interrupted first viewing is not repeated.
  DB::SetInt(kWatchedKey, 1);
  DB::Save();

  engine::GameObject* prefab = engine::Scene::Main().Find("VideoPrefab");
  engine::GameObject* playerObject = engine::Scene::Main().Find("VideoPlayer");
  videoPlayer = playerObject ? playerObject->GetComponent<engine::VideoPlayer>() : nullptr;
  if (!prefab || !videoPlayer) {
    GameDebug::LogError("VideoLoader",
                        "the intro scene lacks \"VideoPrefab\" or \"VideoPlayer\"; going on to the game");
    LoadStart();
    return;
  }
  // The callbacks capture a Ref instead of a raw this and do nothing when it yields null.
  engine::Ref<VideoLoader> self(this);
  m_onEnd = videoPlayer->loopPointReached.Add([self](engine::VideoPlayer&) {
    if (VideoLoader* v = self.get()) v->LoadStart();
  });
  m_onPrepared = videoPlayer->prepareCompleted.Add([self](engine::VideoPlayer&) {
    if (VideoLoader* v = self.get()) v->OnPrepared();
  });
  // Called after both handlers are added, so a completion raised during the call itself is not
  // missed.
  videoPlayer->Prepare();

  engine::Button* button = AppExtensions::FindComponent<engine::Button>(prefab->transform(), "SkipBtn");
  skipImg = AppExtensions::FindComponent<engine::Image>(prefab->transform(), "SkipBtn");
  // A missing button costs only the ability to skip; the video still plays and its end leads on.
  if (button)
    AppExtensions::AddListener(button, [self] {
      if (VideoLoader* v = self.get()) v->LoadStart();
    });
  AppExtensions::SetAlpha(skipImg.get(), 0);
}

void VideoLoader::OnPrepared() {
  // Starts the countdown in Update, so time spent preparing the video does not count towards the
  // button's delay.
  showSkip = true;
  if (engine::VideoPlayer* p = videoPlayer.get()) p->Play();
}

// With a delay of 5, a fade of 1 and frames of 0.5 seconds, the tenth call brings the delay to 0
// and already adds 0.5 to the fade, giving alpha 0.5. The eleventh reaches 1.0 and ends the fade.
// A fade duration of 0 goes straight to full alpha without dividing.
void VideoLoader::Update() {
  if (!showSkip) return;
  const float dt = engine::Clock::Get().DeltaTime();
  showSkipTime -= dt;
  if (showSkipTime > 0) return;
  alphaPlayTime += dt;
  if (alphaPlayTime < alphaDuration) {
    AppExtensions::SetAlpha(skipImg.get(), alphaPlayTime / alphaDuration);
    return;
  }
  // The fade ends fully visible, not at the last partial step.
  AppExtensions::SetAlpha(skipImg.get(), 1);
  showSkip = false;
}

void VideoLoader::LoadStart() {
  // The click and the video's end may come in one frame: the start scene loads once.
  if (m_leaving) return;
  // Set before the player is stopped, so an event raised by Stop cannot enter the load again.
  m_leaving = true;
  showSkip = false;
  if (engine::VideoPlayer* p = videoPlayer.get()) p->Stop();
  engine::SceneManager::LoadScene(kStartScene, engine::LoadSceneMode::Single);
}

void VideoLoader::OnDestroy() {
  // When Start went straight on to the game no player was stored, and there are no handlers to
  // remove.
  if (engine::VideoPlayer* p = videoPlayer.get()) {
    p->loopPointReached.Remove(m_onEnd);
    p->prepareCompleted.Remove(m_onPrepared);
  }
  Behaviour::OnDestroy();
}

void VideoLoader::Register() {
  engine::ComponentRegistry::Get().Register(
      "VideoLoader", [](const nlohmann::json& j, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        auto c = std::make_unique<VideoLoader>();
        c->showSkipTime = engine::PrefabField::Float(j, "showSkipTime", 5);
        c->alphaDuration = engine::PrefabField::Float(j, "alphaDuration", 1);
        return c;
      });
}

}  // namespace lk
