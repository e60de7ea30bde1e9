// Sound for the game's audio controller: named clips (wav or ogg bytes), sound effects played and
// stopped by name with a fade-out, one music channel (play by name at a volume, stop at once or
// with a fade, enable and disable), and pause and resume of all audio with fades. Fades run on
// unscaled time, so a game paused with a zero time scale still fades its music.
//
// The backend is SDL_mixer in the window and silent in headless runs and tests; what played can
// be recorded for tests either way.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

using ClipBytes = std::shared_ptr<const std::vector<uint8_t>>;

class AudioBackend {
 public:
  using Voice = int64_t;  // -1: none
  virtual ~AudioBackend() = default;
  // Makes `bytes` known under `name`; decoding may wait until first use. False when unusable.
  virtual bool AddClip(const std::string& name, ClipBytes bytes) = 0;
  virtual Voice PlaySound(const std::string& name, float volume) = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual bool IsPlaying(Voice voice) const = 0;
  // The one music stream, looping.
  virtual bool PlayMusic(const std::string& name, float volume) = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void StopMusic() = 0;
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
};

// No device: sounds end at once, music "plays" until stopped. Knows which names were added.
std::unique_ptr<AudioBackend> CreateSilentAudioBackend();

struct AudioRecord {
  enum class Kind { PlaySound, StopSound, PlayMusic, StopMusic, PauseAll, ResumeAll, Unknown };
  Kind kind;
  std::string name;
  float value = 0;  // volume for plays, fade seconds for stops, pause and resume
};

class Audio {
 public:
  static Audio& Get();

  // Takes the backend in use (nullptr: silent); clips added so far are handed to the new one.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  // `volume` scales every play of the clip. Replaces a clip of the same name.
  void AddClip(const std::string& name, std::vector<uint8_t> bytes, float volume = 1);
  bool HasClip(std::string_view name) const;

  // Sound effects; an unknown name plays nothing (one log line per name).
  void PlaySound(const std::string& name);
  void StopSound(const std::string& name, float fadeOut = 0);

  // Stops the current music at once and plays `name` looping; nothing while music is disabled.
  void PlayMusic(const std::string& name, float volume = 1);
  void StopMusic(float fadeOut = 0);
  const std::string& CurrentMusic() const { return music_.name; }
  bool IsMusicPlaying() const { return !music_.name.empty(); }
  bool IsMusicPlaying(std::string_view name) const { return !music_.name.empty() && music_.name == name; }
  // Disabling stops the music and keeps it off until enabled again.
  void EnableMusic(bool enabled);
  bool IsMusicEnabled() const { return musicEnabled_; }

  // Everything fades out and pauses; sounds asked for while paused are not played.
  void PauseAll(float fadeOut = 0);
  void ResumeAll(float fadeIn = 0);
  bool IsPaused() const { return paused_; }

  // Moves fades on by `unscaledDt` seconds; the host calls it once per frame.
  void Tick(float unscaledDt);

  // Tests: what was asked of the audio, in order (off by default, so nothing piles up).
  void SetRecording(bool on) { recording_ = on; }
  const std::vector<AudioRecord>& History() const { return history_; }
  void ClearHistory() { history_.clear(); }
  size_t PlayingSounds() const { return voices_.size(); }

  // Silent backend, no clips, nothing playing (tests).
  void Reset();

 private:
  Audio();
  struct Clip {
    ClipBytes bytes;
    float volume = 1;
  };
  struct Fade {
    float from = 1, to = 1, time = 0, duration = 0;
    bool active = false;
    float Level() const { return active && duration > 0 ? from + (to - from) * (time / duration) : to; }
  };
  struct VoiceState {
    std::string name;
    AudioBackend::Voice voice;
    float volume;
    Fade fade;
    bool stopAtEnd = false;
  };
  struct Music {
    std::string name;
    float volume = 1;
    Fade fade;
    bool stopAtEnd = false;
  };
  void Record(AudioRecord::Kind k, std::string_view name, float value);
  float PauseLevel() const { return pauseFade_.Level(); }
  void ApplyVolumes();
  static void StartFade(Fade& f, float from, float to, float duration);

  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<std::string, Clip> clips_;
  std::vector<VoiceState> voices_;
  Music music_;
  bool musicEnabled_ = true;
  bool paused_ = false;
  bool pausing_ = false;  // fading out towards the pause
  Fade pauseFade_;
  bool recording_ = false;
  std::vector<AudioRecord> history_;
  std::vector<std::string> warnedNames_;
};

}  // namespace engine
