// Both platforms. The window and the headless one share the SDL renderer; only the window opens
// the video subsystem, so headless runs need no display.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/audio.h"
#include "engine/clipboard.h"
#include "engine/host.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render_target.h"
#include "engine/screen.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/text_layout.h"

namespace engine {

namespace {

// Draws into an offscreen target only, so there are no events to pump and nothing to present.
class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform(const PlatformConfig& c, std::unique_ptr<sdl::SdlRenderer> r)
      : Platform(c), renderer_(std::move(r)) {}
  bool IsHeadless() const override { return true; }
  void PumpEvents() override {}
  Renderer& renderer() override { return *renderer_; }
  void Present() override {}
  // Ignores the draw callback and saves what the target already holds, so the frame must have been
  // drawn before the call.
  bool SaveScreenshot(const std::string& path, const std::function<void(Renderer&)>&) override {
    return renderer_->SavePng(path);
  }

 private:
  std::unique_ptr<sdl::SdlRenderer> renderer_;
};

// Owns the SDL window and renderer it is given, and connects SDL to the engine's audio, clipboard
// and input while it lives.
class WindowPlatform final : public Platform {
 public:
  WindowPlatform(const PlatformConfig& c, SDL_Window* w, SDL_Renderer* r)
      : Platform(c),
        window_(w),
        sdlRenderer_(r),
        renderer_(std::make_unique<sdl::SdlRenderer>(r, c.designWidth, c.designHeight, c.fontPath)) {
    // Starts the frame clock now, so the first Present is paced from the creation of the platform.
    lastPresent_ = SDL_GetPerformanceCounter();
    // Without an audio device this passes nullptr, the same silent setting that headless runs use.
    Audio::Get().SetBackend(sdl::CreateMixerBackend());
    RenderTargets::SetFontPath(c.fontPath);
    Clipboard::SetBackend([](const std::string& t) { SDL_SetClipboardText(t.c_str()); },
                          [] {
                            char* t = SDL_GetClipboardText();
                            // SDL hands over an allocated buffer, so the text is copied out before
                            // the buffer is freed.
                            std::string out = t ? t : "";
                            SDL_free(t);
                            return out;
                          });
  }
  ~WindowPlatform() override {
    // The clipboard callbacks call SDL, which needs the video subsystem, so they are removed
    // before it shuts down.
    Clipboard::SetBackend({}, {});
    Audio::Get().SetBackend(nullptr);
    // Built on sdlRenderer_, so it has to go first; the SDL renderer in turn goes before its
    // window.
    renderer_.reset();
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool IsHeadless() const override { return false; }
  Renderer& renderer() override { return *renderer_; }

  void PumpEvents() override {
    SDL_Event e;
    Input& input = Input::Get();
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          // The flag keeps a second quit event from calling Host::Quit again.
          if (!quitRequested_) {
            quitRequested_ = true;
            Host::Get().Quit();
          }
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Releases may never arrive once the focus is gone, so every press is forgotten and
            // cancelled before the pause. Motion from a button or finger still held is then
            // ignored until a new press.
            mouseDown_ = false;
            std::fill(std::begin(fingers_), std::end(fingers_), 0);
            input.CancelAll();
            Host::Get().Pause(true);
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            Host::Get().Pause(false);
          }
          break;
        case SDL_KEYDOWN:
          // Escape and Tab act once per press, while Backspace accepts key repeats so that holding
          // it keeps deleting.
          if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) input.QueueBackKey();
          if (e.key.keysym.sym == SDLK_TAB && !e.key.repeat) input.QueueTabKey();
          if (e.key.keysym.sym == SDLK_BACKSPACE) input.QueueBackspace();
          break;
        case SDL_TEXTINPUT:
          input.QueueText(e.text.text);
          break;
        // Mouse coordinates arrive in the renderer's logical (screen) space, rows down.
        case SDL_MOUSEBUTTONDOWN:
          // Mouse events that SDL makes up from touches are skipped, because the finger events
          // below already deliver them.
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown_ = true;
          input.QueuePointer({PointerEvent::Kind::Down, 0, MouseToScreen(e.button.x, e.button.y)});
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
          input.QueuePointer({PointerEvent::Kind::Move, 0, MouseToScreen(e.motion.x, e.motion.y)});
          break;
        case SDL_MOUSEBUTTONUP:
          // An Up is queued only after a Down was, so input gets matched pairs even when the press
          // was cancelled by a focus loss.
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
          mouseDown_ = false;
          input.QueuePointer({PointerEvent::Kind::Up, 0, MouseToScreen(e.button.x, e.button.y)});
          break;
        // Finger coordinates arrive normalised to the logical viewport, rows down.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
          // No pointer belongs to this finger: it is an eleventh one, or its press was forgotten
          // at a focus loss.
          if (id < 0) break;
          // Scales to design units and flips the rows: on a 1080 by 2400 design, (0.5, 0.25)
          // becomes (540, 1800).
          Vector2 p{e.tfinger.x * config_.designWidth, (1.0f - e.tfinger.y) * config_.designHeight};
          auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                      : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                               : PointerEvent::Kind::Move;
          input.QueuePointer({kind, id, p});
          // Freed after the event is queued, so the next finger to land can take this pointer id.
          if (e.type == SDL_FINGERUP) fingers_[id - 1] = 0;
          break;
        }
        default:
          break;
      }
    }
  }

  // Shows the frame, then sleeps until the frame interval is over. A positive target rate from the
  // host wins over the configured cap; if neither is positive there is no wait.
  void Present() override {
    SDL_RenderPresent(sdlRenderer_);
    // Vsync may be missing (virtual displays) or faster than the cap: wait out the rest.
    const int fps = Host::Get().targetFrameRate > 0 ? Host::Get().targetFrameRate : config_.maxFps;
    if (fps > 0) {
      Uint64 freq = SDL_GetPerformanceFrequency();
      Uint64 frame = freq / static_cast<Uint64>(fps);
      Uint64 now = SDL_GetPerformanceCounter();
      Uint64 elapsed = now - lastPresent_;
      if (elapsed < frame) {
        // At 60 fps with 1,000,000 ticks a second a frame is 16,666 ticks; after 10,000 of them
        // the remaining 6,666 give a 6 ms delay, rounded down.
        SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000 / freq));
        now = SDL_GetPerformanceCounter();
      }
      // Taken after the wait, so a late frame is not made up for by shortening the following ones.
      lastPresent_ = now;
    }
  }

  // Draws the scene again into a new offscreen target of the configured window size, so resizing
  // the window does not change the size of the picture. Returns false when the target cannot be
  // made.
  bool SaveScreenshot(const std::string& path, const std::function<void(Renderer&)>& draw) override {
    auto off = sdl::SdlRenderer::CreateOffscreen(config_.windowWidth, config_.windowHeight, config_.designWidth,
                                                 config_.designHeight, config_.fontPath);
    if (!off) return false;
    if (draw) draw(*off);
    return off->SavePng(path);
  }

 private:
  Vector2 MouseToScreen(int x, int y) const {
    // Only the rows need turning: y 100 on a 2400 high design becomes 2300.
    return {static_cast<float>(x), static_cast<float>(config_.designHeight - y)};
  }
  // Pointer ids 1..10 for touch fingers (0 is the mouse).
  int FingerPointer(SDL_FingerID finger, bool down) {
    // A known finger keeps its slot for the whole gesture. If fingers 7 and 9 land in turn, the
    // slots hold 8 and 10 and the pointers are 1 and 2.
    for (int i = 0; i < 10; ++i)
      if (fingers_[i] == finger + 1) return i + 1;
    // Only a press may claim a slot, so a stray move or release cannot start a pointer.
    if (!down) return -1;
    for (int i = 0; i < 10; ++i)
      if (fingers_[i] == 0) {
        fingers_[i] = finger + 1;
        return i + 1;
      }
    return -1;
  }

  SDL_Window* window_;
  SDL_Renderer* sdlRenderer_;
  std::unique_ptr<sdl::SdlRenderer> renderer_;
  Uint64 lastPresent_ = 0;
  bool mouseDown_ = false;
  SDL_FingerID fingers_[10] = {};  // id + 1 of the finger in each pointer slot; 0 = free
};

std::unique_ptr<Platform> CreateHeadless(const PlatformConfig& c) {
  // The offscreen target has the window's size, so screenshots look the same in both modes.
  auto r = sdl::SdlRenderer::CreateOffscreen(c.windowWidth, c.windowHeight, c.designWidth, c.designHeight, c.fontPath);
  if (!r) return nullptr;
  PlatformConfig cfg = c;
  // The caller may have asked for a window and ended up here, so the copy records the mode really
  // in use.
  cfg.headless = true;
  Audio::Get().SetBackend(nullptr);  // silent
  return std::make_unique<HeadlessPlatform>(cfg, std::move(r));
}

}  // namespace

// Tries for a window and falls back to headless at each step that fails, first undoing the SDL
// set-up done so far. The result is nullptr only when the offscreen target cannot be created
// either.
std::unique_ptr<Platform> Platform::Create(const PlatformConfig& config) {
  // Screen and fonts are set up before the branch because both kinds of platform need them.
  Screen::SetSize(config.designWidth, config.designHeight);
  SetMeasureFontPath(config.fontPath);
  SetFallbackFontPath(config.fallbackFontPath);
  if (config.headless) return CreateHeadless(config);
  // Without a Wayland session, probing Wayland only prints noise.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen,dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Warning(std::string("no display (") + SDL_GetError() + "): running headless");
    return CreateHeadless(config);
  }
  // SDL falls back to drivers that show nothing when there is no display.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    Log::Warning("no display: running headless");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return CreateHeadless(config);
  }
  // Both hints are set before the window and renderer exist: the first stops SDL from turning
  // touches into mouse events, the second selects linear filtering for textures created later.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.windowWidth, config.windowHeight, SDL_WINDOW_RESIZABLE);
  if (!w) {
    Log::Warning(std::string("window could not be opened (") + SDL_GetError() + "): running headless");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return CreateHeadless(config);
  }
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  // A second try with the software renderer, without vsync; Present then paces the frames by
  // itself.
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    Log::Warning(std::string("no renderer for the window (") + SDL_GetError() + "): running headless");
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return CreateHeadless(config);
  }
  // From here the platform owns the window and renderer, and its destructor also closes the video
  // subsystem opened above.
  return std::make_unique<WindowPlatform>(config, w, r);
}

}  // namespace engine
