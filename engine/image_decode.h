// Decoding of image files (PNG) from bundle bytes into RGBA textures.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/sprite.h"

namespace engine {

// nullptr (and an error line naming `name`) when the bytes are not a readable image. With `error`
// nothing is logged and the reason goes there instead (decodes on a worker thread). The texture's
// `opaque` is set when every pixel's alpha is full.
std::shared_ptr<TextureData> DecodeImage(std::span<const uint8_t> bytes, const std::string& name,
                                         std::string* error = nullptr);
// Images decoded since the process started, on any thread (a decode is the costly step of loading
// an atlas).
uint64_t ImageDecodeCount();
// Images decoded by the calling thread since it started; the frame thread's stays 0 once every
// decode runs on a worker.
uint64_t ImageDecodesOnThisThread();

}  // namespace engine
