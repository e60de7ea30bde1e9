// The SDL_mixer audio backend; private to engine/.
#pragma once
#include <memory>

#include "engine/audio.h"

namespace engine::sdl {
// nullptr (with a log line) when no audio device can be opened.
std::unique_ptr<AudioBackend> CreateMixerBackend();
}  // namespace engine::sdl
