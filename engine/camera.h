// The orthographic 2D camera. World units are design pixels; the camera centre maps to the screen
// centre and orthographicSize is half the visible height in world units, so on a screen with the
// design's shape (1080 x 2400 at size 1200) one world unit is one design pixel.
#pragma once
#include "engine/math.h"
#include "engine/screen.h"

namespace engine {

class Camera {
 public:
  // The camera the game draws the scene through.
  static Camera& Main();

  Vector3 position{0, 0, -10};
  float orthographicSize = 1200.0f;
  Color backgroundColor{0, 0, 0, 1};

  // Screen pixels per world unit along both axes.
  float PixelsPerUnit() const;
  float aspect() const { return float(Screen::width()) / float(Screen::height()); }
  // World units visible across and up.
  Vector2 ViewSize() const;
  // Screen points are pixels with the origin at the bottom-left; z is carried through as the
  // distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right of the screen.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  static Vector3 ScreenToViewportPoint(Vector3 screen);
  static Vector3 ViewportToScreenPoint(Vector3 viewport);
  // Pixels with the origin at the top-left, the way windows and textures count rows.
  Vector2 WorldToPixelTopLeft(Vector2 world) const;
  // The visible world rectangle.
  Rect WorldViewRect() const;
};

}  // namespace engine
