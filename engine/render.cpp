/*
 * Turns world-space draw items into renderer calls, with RenderDrawList and RenderFrame both
 * ending in RenderDrawItems. That loop maps clip and corners through the camera, then picks the
 * call by the item's kind. It starts by assuming no clip is set and removes its own at the end, so
 * passes do not cut each other.
 */
#include "engine/render.h"

#include "engine/camera.h"

namespace engine {

namespace {
Vector2 ToScreen(const Camera& camera, Vector2 world) {
  Vector3 s = camera.WorldToScreenPoint(Vector3(world));
  return {s.x, s.y};
}
}  // namespace

void RenderDrawList(Renderer& renderer, const DrawList& list, const Camera& camera) {
  RenderDrawItems(renderer, list.items.data(), list.items.size(), camera);
}

void RenderFrame(Renderer& renderer, const FrameDrawList& frame) {
  for (const CameraPass& pass : frame.passes) {
    // Passing these checks means begin < end <= size, so the pointer and count below stay inside
    // the list.
    if (!pass.camera || pass.end > frame.list.items.size() || pass.begin >= pass.end) continue;
    RenderDrawItems(renderer, frame.list.items.data() + pass.begin, pass.end - pass.begin, *pass.camera);
  }
}

void RenderDrawItems(Renderer& renderer, const DrawItem* items, size_t count, const Camera& camera) {
  float ppu = camera.PixelsPerUnit();
  bool clipped = false;
  Rect clip{};
  for (size_t i = 0; i < count; ++i) {
    const DrawItem& item = items[i];
    if (item.clipped) {
      Vector2 a = ToScreen(camera, {item.clipRect.x, item.clipRect.y});
      Vector2 b = ToScreen(camera, {item.clipRect.x + item.clipRect.width, item.clipRect.y + item.clipRect.height});
      Rect r{a.x, a.y, b.x - a.x, b.y - a.y};
      // Neighbouring items with the same clip share one SetClip call.
      if (!clipped || !(r == clip)) renderer.SetClip(&r);
      clip = r;
      clipped = true;
    } else if (clipped) {
      renderer.SetClip(nullptr);
      clipped = false;
    }
    Quad q{ToScreen(camera, item.corners[0]), ToScreen(camera, item.corners[1]), ToScreen(camera, item.corners[2]),
           ToScreen(camera, item.corners[3])};
    switch (item.kind) {
      case DrawKind::Sprite:
        if (item.texture) renderer.DrawTexture(*item.texture, item.uv, q, item.color);
        break;
      case DrawKind::Rect:
        renderer.FillQuad(q, item.color);
        break;
      case DrawKind::Text: {
        TextDraw t;
        t.text = item.text;
        t.runs = item.runs;
        t.runCount = item.runCount;
        t.tint = item.color;
        // Font sizes come in world units: 0.3 at 100 pixels per unit becomes 30 screen points.
        // Line spacing is a multiple and stays unscaled.
        t.fontSize = item.fontSize * ppu;
        t.lineSpacing = item.lineSpacing;
        t.alignment = item.alignment;
        t.fontStyle = item.fontStyle;
        t.wrap = item.wrap;
        t.quad = q;
        renderer.DrawText(t);
        break;
      }
    }
  }
  if (clipped) renderer.SetClip(nullptr);
}

}  // namespace engine
