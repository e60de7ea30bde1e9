// What one frame draws, as plain data: the scene is walked once into an ordered list of quads and
// texts that a renderer (SDL window or headless software target) draws front to back in list
// order. Pointers and views in an item point into scene components and stay valid until the scene
// is next changed, so a renderer consumes the list right after building it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"

namespace engine {

class Scene;
class Camera;
class GameObject;
class Component;

enum class TextAnchor : uint8_t {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

enum class FontStyle : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A stretch of the plain text (byte offsets into DrawItem::text) drawn in one colour (the text's
// own colour or a tag's); the renderer multiplies it by the item's `color`.
struct TextRun {
  uint32_t begin = 0;
  uint32_t length = 0;
  Color color;
};

enum class DrawKind : uint8_t {
  Sprite,  // textured quad
  Rect,    // untextured filled quad (an Image without sprite)
  Text,    // a text laid out inside the quad's rectangle
};

struct DrawItem {
  DrawKind kind = DrawKind::Rect;
  // World corners (design pixels, y up) in the order bottom-left, bottom-right, top-right,
  // top-left. Draw as triangles (0,1,2) and (0,2,3); a triangle repeats a corner (radial fills).
  Vector2 corners[4];
  // Tint, alpha of enclosing canvas groups included. For text, the multiplier of the run colours
  // (white with the canvas groups' alpha).
  Color color;

  // Sprite: normalised texture coordinates (0..1, origin top-left like TextureData rows), one per
  // corner; flips and partial fills are already applied.
  const TextureData* texture = nullptr;
  Vector2 uv[4];

  // Text: plain text without tags, laid out in the axis-aligned box of the corners.
  std::string_view text;
  const TextRun* runs = nullptr;  // runCount runs covering the text in order
  uint32_t runCount = 0;
  float fontSize = 0;  // in world units (the component's size times its world scale)
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  bool wrap = true;       // break lines at the box width
  std::string_view font;  // font name; empty for the default font

  // Items under a clipping mask are cut to this world rectangle.
  bool clipped = false;
  Rect clipRect;

  // The object the item belongs to (for debugging and screenshot tools).
  uint32_t objectId = 0;
};

struct DrawList {
  std::vector<DrawItem> items;
  void Clear() { items.clear(); }
};

// Walks the scene and fills `out` (cleared first; its capacity is reused, so steady frames do not
// allocate). Order: every sort unit (a root canvas, a canvas that overrides sorting, a sorting
// group, a lone 2D renderer) by sorting order, ties in hierarchy order; inside a canvas, hierarchy
// order; inside a sorting group, the renderers' own order then hierarchy order. Inactive objects,
// disabled components and fully transparent items are skipped.
void BuildDrawList(Scene& scene, const Camera& camera, DrawList& out);

// One camera's share of a frame: items [begin, end) of the list, drawn through `camera`.
struct CameraPass {
  const Camera* camera = nullptr;
  uint32_t begin = 0;
  uint32_t end = 0;
};

struct FrameDrawList {
  DrawList list;
  std::vector<CameraPass> passes;
  Color clearColor;  // the background of the first camera
  void Clear() {
    list.Clear();
    passes.clear();
  }
};

// The frame as the screen shows it. Every camera that sees the world draws, lowest depth first:
// the enabled scene cameras, the main camera once for all the components driving it (alone when
// the scene has no camera object); each draws the renderers outside canvases that lie in its view,
// in the order BuildDrawList gives. Then the root canvases draw over all of that, in that same
// order, each through its own camera (Canvas::worldCamera, else the main camera), as window layers
// stay above the board and the map whichever camera shows them. Capacities are reused.
void BuildFrameDrawList(Scene& scene, FrameDrawList& out);

// The walk as it was before components kept their draw role and world renderers were culled
// before emitting: every component's type probed on every walk, every world renderer emitted for
// every camera, every hit test walking the scene again. Only for a benchmark's before/after figure.
void SetReferenceWalk(bool on);

struct RaycastHit {
  GameObject* gameObject = nullptr;  // object of the graphic that was hit
  Component* graphic = nullptr;      // the Image or Text hit
  explicit operator bool() const { return gameObject != nullptr; }
};

// The top-most UI graphic with raycastTarget under `screenPoint` (pixels, origin bottom-left),
// each canvas seen through its own camera (Canvas::worldCamera, else `camera`): the reverse of
// draw order, skipping inactive objects, disabled graphics and graphics inside a
// CanvasGroup that does not block raycasts; clipping masks cut the hit area too. While no object or
// component came, went, was switched on or off or moved to another parent since the last frame was
// built through the same camera, the entries of that frame are tested again instead of a new walk.
RaycastHit UIRaycast(Scene& scene, const Camera& camera, Vector2 screenPoint);

}  // namespace engine
