#include "engine/launch.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/draw_list.h"
#include "engine/frame_notes.h"
#include "engine/host.h"
#include "engine/image_decode.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/web.h"

namespace engine {

namespace {
bool g_quit = false;

struct FrameRecord {
  float ms;
  uint64_t decodes;
  std::string notes;
};
}  // namespace

// Kept out of line and never folded away: instruction profilers split a run into frames at its
// calls (scripts/frame-report --callgrind).
[[gnu::noinline]] void FrameBoundary(int frame) { asm volatile("" : : "r"(frame) : "memory"); }

void RequestQuit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
void CancelQuitRequest() { g_quit = false; }

void DrawFrame(Renderer& renderer) {
  // Kept across frames: its capacity is reused, so steady frames do not allocate.
  static FrameDrawList frame;
  BuildFrameDrawList(Scene::Main(), frame);
  renderer.BeginFrame(frame.clearColor);
  RenderFrame(renderer, frame);
  renderer.EndFrame();
}

int Launch(Platform& platform, const LaunchOptions& options, const std::function<void()>& boot) {
  g_quit = false;
  ScriptedInput script;
  if (!options.gestures.empty()) {
    std::string error;
    if (!ScriptedInput::Load(options.gestures, script, error)) {
      Log::Error("gesture file " + error);
      return 1;
    }
  }
  Clock& clock = Clock::Get();
  clock.UseReal();
  clock.SetFixedDelta(options.fixedDt > 0 ? options.fixedDt : 0);
  Input::Get().SetUISink(&MainSceneUI());
  if (boot) boot();
  int frame = 0;
  bool frameLimit = false;
  const bool sampling = options.sampleEvery > 0 && !options.sampleDir.empty();
  bool sampleFailed = false;
  if (sampling) {
    std::error_code ec;
    std::filesystem::create_directories(options.sampleDir, ec);
    if (ec) Log::Error("frame sample folder " + options.sampleDir + " could not be made: " + ec.message());
  }
  // Each frame's work in milliseconds, the images it decoded and what it loaded.
  std::vector<FrameRecord> frameMs;
  FrameNotes::SetEnabled(!options.frameTimes.empty());
  while (true) {
    if (options.frames > 0 && frame >= options.frames) {
      frameLimit = true;
      break;
    }
    // A headless run on fixed frames has no display to pace it and spins through its frames far
    // faster than a server answers: while a request is in flight a frame first gives it up to a
    // millisecond, so an answer takes about as many frames as its real time allows rather than a
    // number that depends on how fast the machine runs frames. A window or the real clock never waits.
    if (platform.IsHeadless() && options.fixedDt > 0) web::WaitForActivity(1);
    FrameBoundary(frame);
    const auto workStart = std::chrono::steady_clock::now();
    const uint64_t decodesBefore = ImageDecodesOnThisThread();
    clock.BeginFrame();
    platform.PumpEvents();
    if (platform.QuitRequested()) break;
    // Taps reach the game's handlers from here: one that throws loses its tap, not the game.
    GuardFramePart("input", [&] {
      script.Feed(Input::Get(), clock.UnscaledTime());
      Input::Get().Update(clock.UnscaledTime());
    });
    Host::Get().StepLogic();
    // Without a window nobody sees a frame but the screenshot's, and software rasterising every
    // frame would cost ten times the game's own work; the draw list is still built each frame so
    // headless runs walk the same scene code as the window.
    const bool lastFrame = g_quit || (options.frames > 0 && frame + 1 >= options.frames);
    const bool sample = sampling && frame % options.sampleEvery == 0;
    GuardFramePart("drawing", [&] {
      if (!platform.IsHeadless() || sample || (lastFrame && !options.screenshot.empty())) {
        DrawFrame(platform.renderer());
      } else {
        static FrameDrawList list;
        BuildFrameDrawList(Scene::Main(), list);
      }
      if (sample) {
        // Written at once on the frame: a slow frame, for tests only.
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        const std::string path = (std::filesystem::path(options.sampleDir) / name).string();
        if (!platform.SaveScreenshot(path, DrawFrame) && !sampleFailed) {
          Log::Error("frame sample " + path + " could not be written");
          sampleFailed = true;
        }
      }
    });
    // The frame's own work: presenting waits for the display's pace and is not counted.
    if (!options.frameTimes.empty())
      frameMs.push_back({std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - workStart).count(),
                         ImageDecodesOnThisThread() - decodesBefore, FrameNotes::Take()});
    platform.Present();
    ++frame;
    if (g_quit) {
      Host::Get().Quit();
      break;
    }
  }
  if (frameLimit) Host::Get().Quit();
  int code = 0;
  if (!options.frameTimes.empty()) {
    std::ofstream out(options.frameTimes);
    for (const auto& f : frameMs) {
      out << f.ms << ' ' << f.decodes;
      if (!f.notes.empty()) out << ' ' << f.notes;
      out << '\n';
    }
    if (!out) Log::Error("frame times not written to " + options.frameTimes);
  }
  if (!options.screenshot.empty()) {
    if (platform.SaveScreenshot(options.screenshot, DrawFrame))
      Log::Info("screenshot written to " + options.screenshot);
    else
      code = 1;
  }
  return code;
}

}  // namespace engine
