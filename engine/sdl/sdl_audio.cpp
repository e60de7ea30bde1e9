/*
 * Plays sound effects and music through SDL_mixer from clips held in memory. AddClip only stores
 * the bytes; the first PlaySound or PlayMusic decodes them and keeps the result, or a failure
 * flag, in the clip's entry. PlaySound returns a voice that joins a channel with that channel's
 * generation, and later calls on the voice go through Channel, which rejects it once the channel
 * has been reused.
 */
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log.h"

namespace engine::sdl {

namespace {

// Must stay at 256 or below, since a voice keeps its channel in the low 8 bits.
constexpr int kChannels = 32;

// Clamps to 0..1 before scaling, so 0.5 becomes 64 of SDL_mixer's 128 and 1.7 becomes 128.
int MixVolume(float v) {
  if (v < 0) v = 0;
  if (v > 1) v = 1;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
 public:
  ~MixerBackend() override {
    // When Open fails it has already undone its own steps, so there is nothing left to close here.
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // The decoded clips must be freed while the mixer is still open, hence before Mix_CloseAudio.
    for (auto& [name, e] : clips_) Free(e);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("no audio (") + SDL_GetError() + "): sound is off");
      return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      Log::Warning(std::string("no audio device (") + Mix_GetError() + "): sound is off");
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
  }

  bool AddClip(const std::string& name, ClipBytes bytes) override {
    auto it = clips_.find(name);
    // Stops and frees what was decoded from the old bytes before the assignment drops them. The
    // fresh entry also clears the failure flags, so replaced bytes get a new decoding attempt.
    if (it != clips_.end()) Free(it->second);
    clips_[name] = Entry{std::move(bytes)};
    return true;
  }

  Voice PlaySound(const std::string& name, float volume) override {
    Entry* e = Find(name);
    if (!e) return -1;
    if (!e->chunk && !e->chunkFailed) {
      SDL_RWops* rw = SDL_RWFromConstMem(e->bytes->data(), static_cast<int>(e->bytes->size()));
      e->chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      if (!e->chunk) {
        // Remembered so that a broken clip is decoded and logged once, not at every play.
        e->chunkFailed = true;
        Log::Error("audio clip \"" + name + "\" could not be decoded: " + Mix_GetError());
      }
    }
    if (!e->chunk) return -1;
    int ch = Mix_PlayChannel(-1, e->chunk, 0);
    if (ch < 0 || ch >= kChannels) return -1;  // every channel busy: the sound is dropped
    Mix_Volume(ch, MixVolume(volume));
    ++generation_[ch];
    // Generation 3 on channel 5 gives 3 * 256 + 5 = 773. The next sound on that channel raises the
    // generation to 4, and 773 then matches nothing.
    return (static_cast<Voice>(generation_[ch]) << 8) | ch;
  }

  void SetVolume(Voice v, float volume) override {
    if (int ch = Channel(v); ch >= 0) Mix_Volume(ch, MixVolume(volume));
  }
  void Stop(Voice v) override {
    if (int ch = Channel(v); ch >= 0) Mix_HaltChannel(ch);
  }
  bool IsPlaying(Voice v) const override {
    int ch = Channel(v);
    // A paused channel still counts as playing.
    return ch >= 0 && Mix_Playing(ch);
  }

  bool PlayMusic(const std::string& name, float volume) override {
    Entry* e = Find(name);
    if (!e) return false;
    if (!e->music && !e->musicFailed) {
      SDL_RWops* rw = SDL_RWFromConstMem(e->bytes->data(), static_cast<int>(e->bytes->size()));
      e->music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
      if (!e->music) {
        e->musicFailed = true;
        Log::Error("music \"" + name + "\" could not be decoded: " + Mix_GetError());
      }
    }
    if (!e->music) return false;
    Mix_VolumeMusic(MixVolume(volume));
    // The -1 loops the track until it is stopped or replaced.
    return Mix_PlayMusic(e->music, -1) == 0;
  }
  void SetMusicVolume(float volume) override { Mix_VolumeMusic(MixVolume(volume)); }
  void StopMusic() override { Mix_HaltMusic(); }
  void PauseAll() override {
    Mix_Pause(-1);
    Mix_PauseMusic();
  }
  void ResumeAll() override {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }

 private:
  struct Entry {
    ClipBytes bytes;  // kept alive: the decoded music streams from it
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    bool chunkFailed = false, musicFailed = false;
  };
  Entry* Find(const std::string& name) {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
  }
  void Free(Entry& e) {
    if (e.chunk) {
      // Mix_GetChunk also reports the last chunk of a channel that has finished; halting such a
      // channel changes nothing.
      for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == e.chunk) Mix_HaltChannel(ch);
      Mix_FreeChunk(e.chunk);
    }
    if (e.music) Mix_FreeMusic(e.music);  // halts it first when it is the one playing
    e.chunk = nullptr;
    e.music = nullptr;
  }
  // The channel of a voice that is still the sound it was started as, else -1.
  int Channel(Voice v) const {
    if (v < 0) return -1;
    int ch = static_cast<int>(v & 0xFF);
    // The range check comes first because the low 8 bits can hold up to 255, beyond the end of
    // generation_.
    if (ch >= kChannels || (v >> 8) != static_cast<Voice>(generation_[ch])) return -1;
    return ch;
  }
  std::unordered_map<std::string, Entry> clips_;
  uint32_t generation_[kChannels] = {};
  bool open_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateMixerBackend() {
  auto b = std::make_unique<MixerBackend>();
  if (!b->Open()) return nullptr;
  return b;
}

}  // namespace engine::sdl
