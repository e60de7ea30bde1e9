/*
 * Converts points between world, screen and viewport space for a camera that looks along z without
 * rotation. WorldToScreenPoint and ScreenToWorldPoint undo each other through the shared
 * PixelsPerUnit scale, and the viewport and top-left forms are chained onto them. The screen size
 * is asked for on each call, so nothing here needs refreshing after a resize.
 */
#include "engine/camera.h"

namespace engine {

Camera& Camera::Main() {
  static Camera cam;
  return cam;
}

float Camera::PixelsPerUnit() const {
  // The floor keeps the division finite for a zero or negative size. On a screen 2400 pixels high,
  // size 1200 gives 1 pixel per unit and size 600 gives 2.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return float(Screen::height()) / (2.0f * size);
}

Vector2 Camera::ViewSize() const {
  float h = 2.0f * orthographicSize;
  return {h * aspect(), h};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  float ppu = PixelsPerUnit();
  return {(world.x - position.x) * ppu + Screen::width() * 0.5f, (world.y - position.y) * ppu + Screen::height() * 0.5f,
          world.z - position.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float ppu = PixelsPerUnit();
  return {(screen.x - Screen::width() * 0.5f) / ppu + position.x,
          (screen.y - Screen::height() * 0.5f) / ppu + position.y, screen.z + position.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) {
  const float w = float(Screen::width()), h = float(Screen::height());
  return {w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) {
  return {viewport.x * float(Screen::width()), viewport.y * float(Screen::height()), viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Vector2 Camera::WorldToPixelTopLeft(Vector2 world) const {
  Vector3 s = WorldToScreenPoint(Vector3(world));
  // Only y is flipped.
  return {s.x, float(Screen::height()) - s.y};
}

Rect Camera::WorldViewRect() const {
  Vector2 v = ViewSize();
  return {position.x - v.x * 0.5f, position.y - v.y * 0.5f, v.x, v.y};
}

}  // namespace engine
