/*
 * Keeps the state of sounds, music and the pause in front of an exchangeable backend. The volumes
 * it sends are products of a base volume, the fade of that voice or of the music, and the pause
 * level. A stop or pause with a fade only sets the fade up; Tick moves it on, sends the new
 * volumes and makes the backend call when it ends. Clips are kept here as well as handed over, so
 * that a new backend can be filled from them. backend_ is never null: the silent one stands in
 * when there is no other.
 */
#include "engine/audio.h"

#include <algorithm>
#include <unordered_set>

#include "engine/log.h"

namespace engine {

namespace {

class SilentBackend final : public AudioBackend {
 public:
  bool AddClip(const std::string& name, ClipBytes) override {
    names_.insert(name);
    return true;
  }
  // Handles count up from 1. Since IsPlaying is false for them, the next Audio::Tick drops the
  // voice again.
  Voice PlaySound(const std::string& name, float) override { return names_.count(name) ? ++next_ : -1; }
  void SetVolume(Voice, float) override {}
  void Stop(Voice) override {}
  bool IsPlaying(Voice) const override { return false; }
  bool PlayMusic(const std::string& name, float) override { return names_.count(name) > 0; }
  void SetMusicVolume(float) override {}
  void StopMusic() override {}
  void PauseAll() override {}
  void ResumeAll() override {}

 private:
  std::unordered_set<std::string> names_;
  Voice next_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSilentAudioBackend() { return std::make_unique<SilentBackend>(); }

Audio& Audio::Get() {
  static Audio audio;
  return audio;
}

Audio::Audio() : backend_(CreateSilentAudioBackend()) {}

// Voice handles mean something only to the backend that gave them, so sounds and music end here
// instead of moving over. The pause and the music switch keep their state.
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (backend_) {
    backend_->StopMusic();
    for (auto& v : voices_) backend_->Stop(v.voice);
  }
  voices_.clear();
  music_ = Music{};
  backend_ = backend ? std::move(backend) : CreateSilentAudioBackend();
  for (auto& [name, clip] : clips_) backend_->AddClip(name, clip.bytes);
  if (paused_) backend_->PauseAll();
}

// Whatever plays under this name is stopped first, because its bytes are about to be replaced. The
// clip is stored even when the backend refuses it, so HasClip is true for it and a later backend
// is offered it again.
void Audio::AddClip(const std::string& name, std::vector<uint8_t> bytes, float volume) {
  // The index moves on only when nothing was erased, since erasing brings the next voice to the
  // same index.
  for (size_t i = 0; i < voices_.size();) {
    if (voices_[i].name == name) {
      backend_->Stop(voices_[i].voice);
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (music_.name == name) {
    backend_->StopMusic();
    music_ = Music{};
  }
  Clip c{std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), volume};
  if (!backend_->AddClip(name, c.bytes)) Log::Error("audio clip \"" + name + "\" could not be decoded");
  clips_[name] = std::move(c);
}

bool Audio::HasClip(std::string_view name) const { return clips_.count(std::string(name)) > 0; }

// Callers record before their own checks, so the history also holds requests that had no effect,
// such as a sound asked for while paused.
void Audio::Record(AudioRecord::Kind k, std::string_view name, float value) {
  if (recording_) history_.push_back({k, std::string(name), value});
}

// With a duration of zero or less the fade stays inactive and Level() gives `to` at once. From 1
// to 0 over 2 seconds, Level() at 0.5 seconds is 1 + (0 - 1) * 0.25 = 0.75.
void Audio::StartFade(Fade& f, float from, float to, float duration) {
  f.from = from;
  f.to = to;
  f.time = 0;
  f.duration = duration;
  f.active = duration > 0;
}

void Audio::PlaySound(const std::string& name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Record(AudioRecord::Kind::Unknown, name, 0);
    if (std::find(warnedNames_.begin(), warnedNames_.end(), name) == warnedNames_.end()) {
      warnedNames_.push_back(name);
      Log::Warning("audio clip \"" + name + "\" is not loaded");
    }
    return;
  }
  Record(AudioRecord::Kind::PlaySound, name, it->second.volume);
  if (paused_) return;
  // The pause level is below 1 while a resume still fades in, so a new sound starts as quiet as
  // the rest: a clip at 0.8 with the pause level at 0.5 starts at 0.4.
  AudioBackend::Voice v = backend_->PlaySound(name, it->second.volume * PauseLevel());
  if (v >= 0) voices_.push_back({name, v, it->second.volume, Fade{}, false});
}

void Audio::StopSound(const std::string& name, float fadeOut) {
  Record(AudioRecord::Kind::StopSound, name, fadeOut);
  for (size_t i = 0; i < voices_.size();) {
    VoiceState& v = voices_[i];
    if (v.name != name) {
      ++i;
      continue;
    }
    if (fadeOut <= 0) {
      backend_->Stop(v.voice);
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Starting from the present level keeps a second stop during a fade from jumping back to full
    // volume.
    StartFade(v.fade, v.fade.Level(), 0, fadeOut);
    v.stopAtEnd = true;
    ++i;
  }
}

void Audio::PlayMusic(const std::string& name, float volume) {
  Record(AudioRecord::Kind::PlayMusic, name, volume);
  if (!musicEnabled_) return;
  if (!clips_.count(name)) {
    if (std::find(warnedNames_.begin(), warnedNames_.end(), name) == warnedNames_.end()) {
      warnedNames_.push_back(name);
      Log::Warning("audio clip \"" + name + "\" is not loaded");
    }
    return;
  }
  // An unknown clip has returned by now and left the old music playing. From here on the old music
  // is gone, even when the backend then fails to play the new one.
  backend_->StopMusic();
  music_ = Music{};
  if (!backend_->PlayMusic(name, volume * PauseLevel())) return;
  music_.name = name;
  music_.volume = volume;
  // Music started while everything is paused waits with the rest.
  if (paused_) backend_->PauseAll();
}

void Audio::StopMusic(float fadeOut) {
  Record(AudioRecord::Kind::StopMusic, music_.name, fadeOut);
  if (music_.name.empty()) return;
  if (fadeOut <= 0) {
    backend_->StopMusic();
    music_ = Music{};
    return;
  }
  // The name stays set during the fade, so IsMusicPlaying remains true until Tick ends it.
  StartFade(music_.fade, music_.fade.Level(), 0, fadeOut);
  music_.stopAtEnd = true;
}

void Audio::EnableMusic(bool enabled) {
  musicEnabled_ = enabled;
  if (!enabled) StopMusic(0);
}

// paused_ is set at once, so PlaySound plays nothing from here on, while the backend itself is
// paused only when the fade has ended. A second call while paused is recorded but leaves the
// running fade alone.
void Audio::PauseAll(float fadeOut) {
  Record(AudioRecord::Kind::PauseAll, {}, fadeOut);
  if (paused_) return;
  paused_ = true;
  if (fadeOut <= 0) {
    pauseFade_ = Fade{1, 0, 0, 0, false};
    ApplyVolumes();
    backend_->PauseAll();
    pausing_ = false;
    return;
  }
  StartFade(pauseFade_, pauseFade_.Level(), 0, fadeOut);
  pausing_ = true;
}

void Audio::ResumeAll(float fadeIn) {
  Record(AudioRecord::Kind::ResumeAll, {}, fadeIn);
  if (!paused_) return;
  // Read before the fade is replaced, so a resume in the middle of a fade-out rises from where it
  // was: at 0.75 it goes on from 0.75, after a completed pause from 0.
  float from = pauseFade_.Level();
  paused_ = false;
  if (!pausing_) backend_->ResumeAll();  // still fading out: the backend never paused
  pausing_ = false;
  if (fadeIn <= 0)
    pauseFade_ = Fade{1, 1, 0, 0, false};
  else
    StartFade(pauseFade_, from, 1, fadeIn);
  ApplyVolumes();
}

void Audio::ApplyVolumes() {
  float p = PauseLevel();
  for (auto& v : voices_) backend_->SetVolume(v.voice, v.volume * v.fade.Level() * p);
  if (!music_.name.empty()) backend_->SetMusicVolume(music_.volume * music_.fade.Level() * p);
}

void Audio::Tick(float dt) {
  bool changed = false;
  auto step = [&](Fade& f) {
    if (!f.active) return false;
    f.time += dt;
    // An ended fade turns inactive and Level() then gives `to` exactly, so a long frame cannot
    // overshoot.
    if (f.time >= f.duration) f.active = false;
    changed = true;
    return !f.active;  // just ended
  };
  // The final zero volumes must reach the backend before it pauses, hence the extra ApplyVolumes
  // here.
  if (step(pauseFade_) && pausing_) {
    ApplyVolumes();
    backend_->PauseAll();
    pausing_ = false;
  }
  if (step(music_.fade) && music_.stopAtEnd) {
    backend_->StopMusic();
    music_ = Music{};
  }
  for (size_t i = 0; i < voices_.size();) {
    VoiceState& v = voices_[i];
    // step comes first in the condition so that fades without stopAtEnd advance too.
    bool ended = step(v.fade) && v.stopAtEnd;
    if (ended) backend_->Stop(v.voice);
    if (ended || !backend_->IsPlaying(v.voice)) {
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  if (changed) ApplyVolumes();
}

// Recording goes off as well, and forgotten warnings mean a missing clip is logged anew.
void Audio::Reset() {
  backend_ = CreateSilentAudioBackend();
  clips_.clear();
  voices_.clear();
  music_ = Music{};
  musicEnabled_ = true;
  paused_ = pausing_ = false;
  pauseFade_ = Fade{};
  recording_ = false;
  history_.clear();
  warnedNames_.clear();
}

}  // namespace engine
