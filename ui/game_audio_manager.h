// Every sound of the game goes through this facade, which applies the player's two switches
// (sound effects and music, kept by the application) before anything reaches the installed audio
// controller. Before a controller is installed every call does nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace lk {

class GameAudioManager {
 public:
  class IAudioController {
   public:
    virtual ~IAudioController() = default;
    virtual void PlaySound(const std::string& sound) = 0;
    virtual void PlayMusic(const std::string& music) = 0;
    virtual void OpenMusic() = 0;
    virtual void CloseMusic() = 0;
    virtual void Pause(float fadeOut) = 0;
    virtual void StopMusic(float fadeOut) = 0;
    virtual void StopSound(const std::string& soundName, float fadeOut) = 0;
    virtual void UnPause(float fadeOut) = 0;
    virtual void AutoPlayMusic() = 0;
    virtual void OpenSound() = 0;
    virtual void CloseSound() = 0;
    virtual void PlayMultipleSound(const std::string& sound, int32_t times, float interval, float delay) = 0;
    virtual void Update() = 0;
  };

  // Installs the controller, which lives for the rest of the run; nullptr uninstalls (tests).
  static void Init(std::unique_ptr<IAudioController> audio) { m_audio = std::move(audio); }
  static IAudioController* Controller() { return m_audio.get(); }

  static void PlaySound(const std::string& sound);
  static void PlayMultipleSound(const std::string& sound, int32_t times, float interval, float delay);
  static void StopSound(const std::string& soundName, float fadeOut);
  static void OpenSound();
  static void CloseSound();
  static bool IsSoundOpen();
  static void PlayMusic(const std::string& music);
  static void AutoPlayMusic();
  static void Pause(float fadeOut);
  static void UnPause(float fadeOut);
  static void StopMusic(float fadeOut);
  static void OpenMusic();
  static void CloseMusic();
  static bool IsMusicOpen();
  // Once per frame, from the game's frame hook.
  static void Update();

 private:
  static inline std::unique_ptr<IAudioController> m_audio;
};

}  // namespace lk
