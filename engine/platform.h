// The machine the game runs on: a window with a renderer and input, or headless (no window, no
// sound, the same frame loop, drawing into an offscreen target so screenshots still work).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render.h"

namespace engine {

struct PlatformConfig {
  bool headless = false;
  // The screen the game sees; the window shows it scaled and letterboxed.
  int designWidth = 1080, designHeight = 2400;
  int windowWidth = 540, windowHeight = 1200;
  int maxFps = 60;  // window only; headless frames run back to back
  bool vsync = true;
  std::string title = "Larkespire";
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // For the characters the text font lacks (Chinese, Japanese, Korean): Debian's fonts-wqy-microhei.
  std::string fallbackFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
};

class Platform {
 public:
  // A window, or headless when asked or when no display can be opened (said in the log).
  static std::unique_ptr<Platform> Create(const PlatformConfig& config);
  virtual ~Platform() = default;

  virtual bool IsHeadless() const = 0;
  // The input phase's platform part: window events (focus -> Host::Pause, close -> Host::Quit),
  // pointers and keys queued on Input.
  virtual void PumpEvents() = 0;
  virtual Renderer& renderer() = 0;
  // Shows the frame; the window then waits out the rest of the frame for the frame cap.
  virtual void Present() = 0;
  // Writes the last frame as PNG. The window draws it again with `draw` into an offscreen target
  // of the window's size; headless saves its target as it is.
  virtual bool SaveScreenshot(const std::string& path, const std::function<void(Renderer&)>& draw) = 0;

  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  const PlatformConfig& config() const { return config_; }

 protected:
  explicit Platform(const PlatformConfig& c) : config_(c) {}
  PlatformConfig config_;
  bool quitRequested_ = false;
};

}  // namespace engine
