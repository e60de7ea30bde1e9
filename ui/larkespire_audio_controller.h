// The game's audio controller: plays the named audio items of the audio package (the template
// "AudioController", made once on the shared pool), runs the one music channel, and queues the
// repeats of PlayMultipleSound. The background music of a state is chosen by asking which state is
// current and which music the player's map has; the game shell answers those two questions.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "ui/game_audio_manager.h"

namespace lk {

struct LarkespireAudioObject {
  std::string name;
  float startTime = 0;
};

class LarkespireAudioController : public GameAudioManager::IAudioController {
 public:
  static inline const std::string DefaultClickSound = "sound_button1";
  // The audio package's template asset.
  static inline const std::string PackageName = "AudioController";

  enum class StateKind { Other, Start, Map };
  struct Queries {
    // Which of the game's two states the application's current state is.
    std::function<StateKind()> currentState;
    // The player's map music item (LocalUser.MapMusic).
    std::function<std::string()> mapMusic;
  };

  explicit LarkespireAudioController(Queries queries);
  ~LarkespireAudioController() override;

  void PlaySound(const std::string& sound) override;
  void PlayMusic(const std::string& music) override;
  void OpenMusic() override;
  void CloseMusic() override;
  void Pause(float fadeOut) override;
  void StopMusic(float fadeOut) override;
  void StopSound(const std::string& soundName, float fadeOut) override;
  void UnPause(float fadeOut) override;
  void AutoPlayMusic() override;
  void OpenSound() override;
  void CloseSound() override;
  void PlayMultipleSound(const std::string& sound, int32_t times, float interval, float delay) override;
  void Update() override;

  const std::vector<LarkespireAudioObject>& AudioObjects() const { return m_audioObjects; }
  engine::GameObject* Package() const { return m_package.get(); }

 private:
  Queries m_queries;
  std::vector<LarkespireAudioObject> m_audioObjects;
  engine::Ref<engine::GameObject> m_package;
};

}  // namespace lk
