// Decoding of image files (PNG) from bundle bytes into RGBA textures.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/sprite.h"

namespace engine {

// nullptr (and an error line naming `name`) when the bytes are not a readable image.
std::shared_ptr<TextureData> DecodeImage(std::span<const uint8_t> bytes, const std::string& name);
// Images decoded since the process started (a decode is the costly step of loading an atlas).
uint64_t ImageDecodeCount();

}  // namespace engine
