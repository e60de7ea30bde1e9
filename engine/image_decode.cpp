#include "engine/image_decode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/log.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_decodes{0};
thread_local uint64_t t_decodes = 0;

void Report(std::string* error, std::string why) {
  if (error)
    *error = std::move(why);
  else
    Log::Error(why);
}

// SDL keeps its error text in storage of the calling thread, freed only when a thread SDL did not
// start says it is done with it. A worker that decoded hands it back as it ends; the first thread
// leaves its storage to SDL's own shutdown.
const std::thread::id g_firstThread = std::this_thread::get_id();
struct SdlThreadStorage {
  ~SdlThreadStorage() { SDL_TLSCleanup(); }
};
void ReleaseSdlStorageAtThreadEnd() {
  if (std::this_thread::get_id() == g_firstThread) return;
  static thread_local SdlThreadStorage storage;
  (void)storage;
}

// SDL_image sets its PNG support up at first use; done once under a lock so decodes on several
// threads do not race for it.
void EnsureImageLib() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}
}  // namespace

uint64_t ImageDecodeCount() { return g_decodes.load(std::memory_order_relaxed); }
uint64_t ImageDecodesOnThisThread() { return t_decodes; }

std::shared_ptr<TextureData> DecodeImage(std::span<const uint8_t> bytes, const std::string& name, std::string* error) {
  g_decodes.fetch_add(1, std::memory_order_relaxed);
  ++t_decodes;
  if (bytes.empty()) {
    Report(error, "Image " + name + ": no data");
    return nullptr;
  }
  EnsureImageLib();
  ReleaseSdlStorageAtThreadEnd();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    Report(error, "Image " + name + " cannot be decoded: " + IMG_GetError());
    return nullptr;
  }
  // Atlases are written as RGBA already; converting them anyway costs a second copy of a
  // multi-megabyte image.
  SDL_Surface* rgba = loaded;
  if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  if (!rgba) {
    Report(error, "Image " + name + " cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  auto tex = std::make_shared<TextureData>();
  tex->name = name;
  tex->width = rgba->w;
  tex->height = rgba->h;
  tex->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(tex->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  bool opaque = true;
  for (size_t i = 3; i < tex->rgba.size() && opaque; i += 4) opaque = tex->rgba[i] == 255;
  tex->opaque = opaque;
  return tex;
}

}  // namespace engine
