/*
 * Passes the game's audio calls on to the engine's audio singleton and keeps only the package
 * object, the state queries and a queue of delayed sounds itself. The constructor registers the
 * package's clips under their item names, which are the names the play calls use. AutoPlayMusic
 * picks the track for the current state and hands it to PlayMusic. Repeated sounds wait in the
 * queue until Update finds them due, so they are heard only while Update keeps being called.
 */
#include "ui/larkespire_audio_controller.h"

#include "engine/audio.h"
#include "engine/audio_items.h"
#include "engine/clock.h"
#include "framework/app.h"
#include "framework/scene_object_pool.h"

namespace lk {

namespace {
float Now() { return static_cast<float>(engine::Clock::Get().Time()); }
}  // namespace

LarkespireAudioController::LarkespireAudioController(Queries queries) : m_queries(std::move(queries)) {
  m_package =
      SceneObjectPool::Instance()->CreatePrefab(PackageName, nullptr, SceneObjectPool::CacheLevel::NoCache, true);
  if (engine::GameObject* pkg = m_package.get()) {
    // The package's items become playable under their names.
    if (auto* list = pkg->GetComponent<engine::AudioItems>()) {
      for (const auto& item : list->items) {
        std::vector<uint8_t> bytes = BundleAssets::GetAudio(item.clip);
        // An item whose clip yields no bytes is skipped and the rest still load.
        if (!bytes.empty()) engine::Audio::Get().AddClip(item.name, std::move(bytes), item.volume);
      }
    }
  }
}

LarkespireAudioController::~LarkespireAudioController() {
  if (engine::GameObject* pkg = m_package.get()) engine::Scene::Main().Destroy(pkg);
}

void LarkespireAudioController::PlaySound(const std::string& sound) { engine::Audio::Get().PlaySound(sound); }

void LarkespireAudioController::PlayMusic(const std::string& music) {
  auto& audio = engine::Audio::Get();
  // A request made while paused is dropped, not kept for later. A track that already plays goes on
  // from where it is instead of restarting.
  if (audio.IsPaused() || audio.IsMusicPlaying(music)) return;
  // Audio::PlayMusic stops what plays at once and starts the item from its beginning.
  audio.PlayMusic(music, 1.0f);
}

void LarkespireAudioController::OpenMusic() {
  App::SetOpenMusic(true);
  engine::Audio::Get().EnableMusic(true);
  AutoPlayMusic();
}

void LarkespireAudioController::CloseMusic() {
  App::SetOpenMusic(false);
  engine::Audio::Get().EnableMusic(false);
}

void LarkespireAudioController::Pause(float fadeOut) {
  auto& audio = engine::Audio::Get();
  if (!audio.IsPaused()) audio.PauseAll(fadeOut);
}

void LarkespireAudioController::StopMusic(float fadeOut) { engine::Audio::Get().StopMusic(fadeOut); }

void LarkespireAudioController::StopSound(const std::string& soundName, float fadeOut) {
  engine::Audio::Get().StopSound(soundName, fadeOut);
}

void LarkespireAudioController::UnPause(float fadeOut) {
  auto& audio = engine::Audio::Get();
  if (!audio.IsPaused()) return;
  audio.EnableMusic(true);
  audio.ResumeAll(fadeOut);
}

void LarkespireAudioController::AutoPlayMusic() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  // Without an application, a completed state or a query to ask, the current music is left as it
  // is.
  if (!state || !state->IsComplete() || !m_queries.currentState) return;
  switch (m_queries.currentState()) {
    case StateKind::Start:
      PlayMusic("sound_inmap");
      break;
    case StateKind::Map:
      if (m_queries.mapMusic) PlayMusic(m_queries.mapMusic());
      break;
    case StateKind::Other:
      break;
  }
}

void LarkespireAudioController::OpenSound() { App::SetOpenSFX(true); }

void LarkespireAudioController::CloseSound() { App::SetOpenSFX(false); }

void LarkespireAudioController::PlayMultipleSound(const std::string& sound, int32_t times, float interval,
                                                  float delay) {
  const float now = Now();
  // With delay 1, interval 0.5 and three times, the starts are now + 1, now + 1.5 and now + 2. A
  // count of zero or less queues nothing.
  for (int32_t i = 0; i < times; ++i) m_audioObjects.push_back({sound, now + delay + i * interval});
}

void LarkespireAudioController::Update() {
  if (m_audioObjects.empty()) return;
  const float now = Now();
  for (size_t i = 0; i < m_audioObjects.size();) {
    if (m_audioObjects[i].startTime < now) {
      engine::Audio::Get().PlaySound(m_audioObjects[i].name);
      // The next entry slides into slot i, so i advances only when nothing was erased.
      m_audioObjects.erase(m_audioObjects.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace lk
