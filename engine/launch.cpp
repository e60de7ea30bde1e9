#include "engine/launch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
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
#include "engine/text_layout.h"
#include "engine/web.h"
#include "engine/worker.h"

namespace engine {

namespace {
bool g_quit = false;

// A sampled frame's file: frame_NNNNNN with the extension.
std::string SamplePath(const std::string& dir, int frame, const char* extension) {
  char name[40];
  std::snprintf(name, sizeof name, "frame_%06d%s", frame, extension);
  return (std::filesystem::path(dir) / name).string();
}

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

namespace {

// Draws through another renderer and notes every text that shows, one a line: its box on the
// screen (left, bottom, width, height in screen points), its font size, the size it lays out at
// (width, height) and the text with its line breaks as "\n". What a test reads beside a sampled
// picture to find a text by its words, or one that runs out of its box. A text cut away by a mask
// or outside the screen does not show.
class TextNotingRenderer final : public Renderer {
 public:
  TextNotingRenderer(Renderer& inner, std::ostream& out) : inner_(inner), out_(out) {}
  void BeginFrame(Color clear) override { inner_.BeginFrame(clear); }
  void DrawTexture(const TextureData& texture, const Vector2 uv[4], const Quad& quad, Color tint) override {
    inner_.DrawTexture(texture, uv, quad, tint);
  }
  void FillQuad(const Quad& quad, Color color) override { inner_.FillQuad(quad, color); }
  void DrawText(const TextDraw& t) override {
    inner_.DrawText(t);
    if (t.text.empty() || t.tint.a <= 0) return;
    float x0 = t.quad[0].x, x1 = x0, y0 = t.quad[0].y, y1 = y0;
    for (const Vector2& p : t.quad) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const Vector2 screen = inner_.ScreenSize();
    Rect shown{0, 0, screen.x, screen.y};
    if (clipped_) shown = clip_;
    if (x1 <= shown.x || x0 >= shown.x + shown.width || y1 <= shown.y || y0 >= shown.y + shown.height) return;
    const float boxW = (t.quad[1] - t.quad[0]).Magnitude(), boxH = (t.quad[3] - t.quad[0]).Magnitude();
    const TextExtent laid = MeasureText(t.text, t.fontSize, t.lineSpacing, t.fontStyle, t.wrap, boxW);
    std::string text(t.text);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.replace(at, 1, "\\n");
    char head[160];
    std::snprintf(head, sizeof head, "%.0f %.0f %.0f %.0f %.0f %.0f %.0f ", x0, y0, boxW, boxH, t.fontSize, laid.width,
                  laid.height);
    out_ << head << text << '\n';
  }
  void SetClip(const Rect* screenRect) override {
    inner_.SetClip(screenRect);
    clipped_ = screenRect != nullptr;
    if (screenRect) clip_ = *screenRect;
  }
  void EndFrame() override { inner_.EndFrame(); }
  Vector2 ScreenSize() const override { return inner_.ScreenSize(); }
  RenderStats Stats() const override { return inner_.Stats(); }

 private:
  Renderer& inner_;
  std::ostream& out_;
  bool clipped_ = false;
  Rect clip_;
};

}  // namespace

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
  // A run on fixed frames must repeat itself, so it waits for a late worker at the frame its
  // answer is due; on the real clock such a wait is a hitch the player sees, and the answer is
  // taken on a later frame instead.
  Worker::SetLateAnswersWait(options.fixedDt > 0);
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
  auto nextDisplayFrame = std::chrono::steady_clock::now();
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
      if (sample) {
        std::ofstream texts(SamplePath(options.sampleDir, frame, ".txt"));
        TextNotingRenderer noting(platform.renderer(), texts);
        DrawFrame(noting);
      } else if (!platform.IsHeadless() || (lastFrame && !options.screenshot.empty())) {
        DrawFrame(platform.renderer());
      } else {
        static FrameDrawList list;
        BuildFrameDrawList(Scene::Main(), list);
      }
      if (sample) {
        // Written at once on the frame: a slow frame, for tests only.
        const std::string path = SamplePath(options.sampleDir, frame, ".png");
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
    // Without a display to pace it, a headless run on the real clock keeps a 60 Hz display's
    // pace, so its game time, scripts and loads move as a player's would (and the workers get
    // the time between frames a display leaves them).
    if (platform.IsHeadless() && options.fixedDt <= 0) {
      constexpr auto kDisplayFrame = std::chrono::nanoseconds(16'666'667);
      // A frame that ran past its slot starts the pace afresh, as a missed vsync would.
      nextDisplayFrame = std::max(nextDisplayFrame + kDisplayFrame, std::chrono::steady_clock::now());
      std::this_thread::sleep_until(nextDisplayFrame);
    }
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
