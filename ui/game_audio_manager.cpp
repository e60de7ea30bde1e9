/*
 * Passes sound and music requests on to m_audio when the matching player setting allows it.
 * Effects follow App::OpenSFX and music follows App::OpenMusic, both read afresh on each call.
 * Without an m_audio the requests do nothing.
 */
#include "ui/game_audio_manager.h"

#include "framework/app.h"

namespace lk {

void GameAudioManager::PlaySound(const std::string& sound) {
  if (m_audio && App::OpenSFX()) m_audio->PlaySound(sound);
}

void GameAudioManager::PlayMultipleSound(const std::string& sound, int32_t times, float interval, float delay) {
  if (m_audio && App::OpenSFX()) m_audio->PlayMultipleSound(sound, times, interval, delay);
}

// Stopping is gated like playing, so with effects switched off the request is dropped.
void GameAudioManager::StopSound(const std::string& soundName, float fadeOut) {
  if (m_audio && App::OpenSFX()) m_audio->StopSound(soundName, fadeOut);
}

// Passed on only while the setting is off, and CloseSound only while it is on, so a repeated
// request has no effect.
void GameAudioManager::OpenSound() {
  if (m_audio && !App::OpenSFX()) m_audio->OpenSound();
}

void GameAudioManager::CloseSound() {
  if (m_audio && App::OpenSFX()) m_audio->CloseSound();
}

// Reports the setting alone, whether or not m_audio is present.
bool GameAudioManager::IsSoundOpen() { return App::OpenSFX(); }

void GameAudioManager::PlayMusic(const std::string& music) {
  if (m_audio && App::OpenMusic()) m_audio->PlayMusic(music);
}

void GameAudioManager::AutoPlayMusic() {
  if (m_audio && App::OpenMusic()) m_audio->AutoPlayMusic();
}

void GameAudioManager::Pause(float fadeOut) {
  if (m_audio && App::OpenMusic()) m_audio->Pause(fadeOut);
}

void GameAudioManager::UnPause(float fadeOut) {
  if (m_audio && App::OpenMusic()) m_audio->UnPause(fadeOut);
}

void GameAudioManager::StopMusic(float fadeOut) {
  if (m_audio && App::OpenMusic()) m_audio->StopMusic(fadeOut);
}

void GameAudioManager::OpenMusic() {
  if (m_audio && !App::OpenMusic()) m_audio->OpenMusic();
}

void GameAudioManager::CloseMusic() {
  if (m_audio && App::OpenMusic()) m_audio->CloseMusic();
}

bool GameAudioManager::IsMusicOpen() { return App::OpenMusic(); }

// Not gated by either setting, so m_audio keeps ticking with both switched off.
void GameAudioManager::Update() {
  if (m_audio) m_audio->Update();
}

}  // namespace lk
