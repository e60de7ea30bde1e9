// A sound controller for tests: records the sound effects asked for, in order, and does nothing
// else. Derive from it to record more (stops, music).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/game_audio_manager.h"

namespace testsupport {

struct RecordingAudio : lk::GameAudioManager::IAudioController {
  std::vector<std::string>* sounds;
  explicit RecordingAudio(std::vector<std::string>* played) : sounds(played) {}
  void PlaySound(const std::string& sound) override { sounds->push_back(sound); }
  void PlayMusic(const std::string&) override {}
  void OpenMusic() override {}
  void CloseMusic() override {}
  void Pause(float) override {}
  void StopMusic(float) override {}
  void StopSound(const std::string&, float) override {}
  void UnPause(float) override {}
  void AutoPlayMusic() override {}
  void OpenSound() override {}
  void CloseSound() override {}
  void PlayMultipleSound(const std::string&, int32_t, float, float) override {}
  void Update() override {}
};

}  // namespace testsupport
