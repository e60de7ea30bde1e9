// The real screen the game is shown on: its pixel size and the safe area that notches and rounded
// corners leave usable. The platform layer sets it when the window opens or resizes; tests set it
// directly.
#pragma once
#include "engine/math.h"

namespace engine {

// LandscapeLeft: the device turned so that its top is on the left (the home side on the right).
enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // In pixels, origin bottom-left, like the platforms report it.
  static Rect safeArea() { return safeAreaSet_ ? safeArea_ : Rect{0, 0, float(width_), float(height_)}; }
  // Resets the safe area to the whole screen.
  static void SetSize(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
    safeAreaSet_ = false;
  }
  static void SetSafeArea(Rect r) {
    safeArea_ = r;
    safeAreaSet_ = true;
  }
  // What the platform reports; until it says, portrait when the screen is taller than wide and
  // landscape-left otherwise.
  static ScreenOrientation orientation() {
    if (orientationSet_) return orientation_;
    return height_ >= width_ ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
  }
  static void SetOrientation(ScreenOrientation o) {
    orientation_ = o;
    orientationSet_ = true;
  }
  static void ClearOrientation() { orientationSet_ = false; }
  // Design size by default, so headless runs and tests see one pixel per design unit.
  static void Reset() {
    SetSize(1080, 2400);
    orientationSet_ = false;
  }

 private:
  static inline int width_ = 1080;
  static inline int height_ = 2400;
  static inline Rect safeArea_{};
  static inline bool safeAreaSet_ = false;
  static inline ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  static inline bool orientationSet_ = false;
};

}  // namespace engine
