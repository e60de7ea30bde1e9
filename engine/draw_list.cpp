#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/camera_component.h"
#include "engine/material.h"
#include "engine/object.h"
#include "engine/particle.h"
#include "engine/scene_renderers.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

namespace engine {

namespace {

// What a component is to the walk. Found once per component (its type never changes), so a frame
// walks the scene without probing every component's type.
enum Role : uint8_t {
  kUnknown = 0,
  kNone,
  kCanvas,
  kSortingGroup,
  kCanvasGroup,
  kRectMask,
  kImage,
  kText,
  kRawImage,
  kOtherGraphic,  // hit by the pointer, draws nothing itself
  kSpriteRenderer,
  kParticles,
  kTrail,
};

bool g_referenceWalk = false;

uint8_t RoleOf(Component* c) {
  if (c->drawRole != kUnknown && !g_referenceWalk) return c->drawRole;
  uint8_t r = kNone;
  if (dynamic_cast<Canvas*>(c))
    r = kCanvas;
  else if (dynamic_cast<SortingGroup*>(c))
    r = kSortingGroup;
  else if (dynamic_cast<CanvasGroup*>(c))
    r = kCanvasGroup;
  else if (dynamic_cast<RectMask2D*>(c))
    r = kRectMask;
  else if (dynamic_cast<Image*>(c))
    r = kImage;
  else if (dynamic_cast<Text*>(c))
    r = kText;
  else if (dynamic_cast<RawImage*>(c))
    r = kRawImage;
  else if (dynamic_cast<Graphic*>(c))
    r = kOtherGraphic;
  else if (dynamic_cast<SpriteRenderer*>(c))
    r = kSpriteRenderer;
  else if (dynamic_cast<ParticleSystem*>(c))
    r = kParticles;
  else if (dynamic_cast<TrailRenderer*>(c))
    r = kTrail;
  c->drawRole = r;
  return r;
}

bool IsGraphic(uint8_t role) { return role >= kImage && role <= kOtherGraphic; }

// One thing to draw or hit, with the keys that put it in order.
struct Entry {
  Component* comp;
  uint8_t role;
  int unitOrder;     // sorting order of its unit
  uint32_t unitSeq;  // hierarchy position of the unit
  int inner;         // order inside a sorting group (0 inside a canvas)
  uint32_t seq;      // hierarchy position of the entry
  float alpha;       // canvas groups
  bool inCanvas;
  bool blocks;  // canvas groups let raycasts through or not
  bool clipped;
  Rect clip;
  bool underCanvas;            // anything below a root canvas, graphics or not
  const Camera* canvasCamera;  // the camera the root canvas above is drawn through
  bool bounded = false;        // world renderers: `bounds` holds all they draw
  Rect bounds{};
};

struct WalkState {
  int unitOrder = 0;
  uint32_t unitSeq = 0;
  bool inCanvas = false;
  bool inGroup = false;  // inside a sorting group
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  Rect clip{};
  const Camera* canvasCamera = nullptr;
};

struct Walker {
  const Camera& camera;
  std::vector<Entry>& out;
  uint32_t seq = 0;

  static Rect WorldAabb(const Transform* t) {
    Vector3 c[4];
    t->GetWorldCorners(c);
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& p : c) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
  }
  static Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }

  void Add(Component* c, uint8_t role, const WalkState& st, int ownOrder, bool canvasContent) {
    Entry e;
    e.comp = c;
    e.role = role;
    e.seq = seq++;
    e.alpha = st.alpha;
    e.blocks = st.blocks;
    e.clipped = st.clipped;
    e.clip = st.clip;
    e.inCanvas = canvasContent;
    e.underCanvas = st.inCanvas;
    e.canvasCamera = st.canvasCamera;
    if (canvasContent) {
      e.unitOrder = st.unitOrder;
      e.unitSeq = st.unitSeq;
      e.inner = 0;
    } else if (st.inGroup) {
      e.unitOrder = st.unitOrder;
      e.unitSeq = st.unitSeq;
      e.inner = ownOrder;
    } else {
      // A lone 2D renderer is a unit of its own.
      e.unitOrder = ownOrder;
      e.unitSeq = e.seq;
      e.inner = 0;
    }
    out.push_back(e);
  }

  // Whether anything at or below `g` could draw or take the pointer (a component with a draw
  // role, enabled or not: `enabled` may be flipped without the scene shape noticing).
  bool Walk(GameObject* g, WalkState st) {
    if (!g->activeInHierarchy()) return false;
    const uint64_t shape = SceneShapeVersion();
    if (!g_referenceWalk && g->drawNothingShape == shape) return false;
    Transform* t = g->transform();
    uint32_t here = seq++;
    // Units and groups that start at this object, and the object's mask.
    RectMask2D* mask = nullptr;
    bool draws = false, any = false;
    for (auto& cp : g->components()) {
      Component* c = cp.get();
      const uint8_t role = RoleOf(c);
      if (role != kNone) any = true;
      if (!c->enabled) continue;
      switch (role) {
        case kCanvas: {
          auto* cv = static_cast<Canvas*>(c);
          if (!st.inCanvas) {
            st.canvasCamera = cv->worldCamera ? cv->worldCamera : &camera;
            cv->UpdateRootLayout(*st.canvasCamera);
            st.inCanvas = true;
            st.inGroup = false;
            st.unitOrder = cv->sortingOrder;
            st.unitSeq = here;
            st.clipped = false;
          } else if (cv->overrideSorting) {
            st.unitOrder = cv->sortingOrder;
            st.unitSeq = here;
          }
          break;
        }
        case kSortingGroup:
          if (!st.inGroup) {
            st.inGroup = true;
            st.unitOrder = static_cast<SortingGroup*>(c)->sortingOrder;
            st.unitSeq = here;
          }
          break;
        case kCanvasGroup: {
          auto* grp = static_cast<CanvasGroup*>(c);
          st.alpha = grp->ignoreParentGroups ? grp->alpha : st.alpha * grp->alpha;
          if (grp->ignoreParentGroups)
            st.blocks = grp->blocksRaycasts;
          else
            st.blocks = st.blocks && grp->blocksRaycasts;
          break;
        }
        case kRectMask:
          mask = static_cast<RectMask2D*>(c);
          break;
        case kNone:
          break;
        default:
          draws = true;
      }
    }
    // What this object draws, in component order; a mask clips its own graphic only when asked
    // to show it, and always clips the children.
    for (auto& cp : g->components()) {
      if (!draws) break;
      Component* c = cp.get();
      if (!c->enabled) continue;
      const uint8_t role = c->drawRole;
      if (IsGraphic(role)) {
        if (st.inCanvas && t->isRect() && !(mask && !mask->showMaskGraphic))
          Add(c, role, st, 0, true);
        else if (st.inCanvas && t->isRect() && mask && static_cast<Graphic*>(c)->raycastTarget) {
          // Hidden mask graphics still take the pointer.
          Add(c, role, st, 0, true);
          out.back().alpha = -1;
        }
      } else if (role == kSpriteRenderer) {
        Add(c, role, st, static_cast<SpriteRenderer*>(c)->sortingOrder, false);
      } else if (role == kParticles) {
        Add(c, role, st, static_cast<ParticleSystem*>(c)->sortingOrder, false);
      } else if (role == kTrail) {
        Add(c, role, st, static_cast<TrailRenderer*>(c)->sortingOrder, false);
      }
    }
    if (mask && t->isRect()) {
      Rect r = WorldAabb(t);
      st.clip = st.clipped ? Intersect(st.clip, r) : r;
      st.clipped = true;
    }
    for (Transform* ch : t->children()) any = Walk(ch->gameObject(), st) || any;
    g->drawNothingShape = any ? 0 : shape;
    return any;
  }
};

// The order keys of the entries as the walk found them, and the drawing order they sorted into:
// while a walk finds the same keys, the same order holds and nothing is sorted again.
struct SortKey {
  int unitOrder;
  uint32_t unitSeq;
  int inner;
  uint32_t seq;
  bool operator==(const SortKey&) const = default;
};
struct SortMemo {
  std::vector<SortKey> keys;
  std::vector<uint32_t> order;
  std::vector<Entry> scratch;
};
SortMemo& Memo() {
  static SortMemo m;
  return m;
}

void Collect(Scene& scene, const Camera& camera, std::vector<Entry>& entries) {
  entries.clear();
  Walker w{camera, entries};
  for (GameObject* r : scene.roots()) w.Walk(r, WalkState{});
  SortMemo& memo = Memo();
  bool same = !g_referenceWalk && memo.keys.size() == entries.size();
  for (size_t i = 0; same && i < entries.size(); ++i) {
    const Entry& e = entries[i];
    same = memo.keys[i] == SortKey{e.unitOrder, e.unitSeq, e.inner, e.seq};
  }
  if (!same) {
    memo.keys.resize(entries.size());
    memo.order.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      memo.keys[i] = {e.unitOrder, e.unitSeq, e.inner, e.seq};
      memo.order[i] = static_cast<uint32_t>(i);
    }
    std::stable_sort(memo.order.begin(), memo.order.end(), [&](uint32_t ia, uint32_t ib) {
      const SortKey& a = memo.keys[ia];
      const SortKey& b = memo.keys[ib];
      if (a.unitOrder != b.unitOrder) return a.unitOrder < b.unitOrder;
      if (a.unitSeq != b.unitSeq) return a.unitSeq < b.unitSeq;
      if (a.inner != b.inner) return a.inner < b.inner;
      return a.seq < b.seq;
    });
  }
  memo.scratch.clear();
  for (uint32_t i : memo.order) memo.scratch.push_back(entries[i]);
  entries.swap(memo.scratch);
}

// Scratch reused between frames.
std::vector<Entry>& Scratch() {
  static std::vector<Entry> v;
  return v;
}

// What the scratch holds: the walk of `scene` through `camera` while the scene had this shape. The
// pointer hit test reuses it instead of walking again while the shape holds, so it tests what the
// last frame showed.
struct ScratchOf {
  const Scene* scene = nullptr;
  const Camera* camera = nullptr;
  uint64_t shape = 0;
};
ScratchOf& ScratchState() {
  static ScratchOf s;
  return s;
}
void CollectScratch(Scene& scene, const Camera& camera) {
  Collect(scene, camera, Scratch());
  ScratchState() = {&scene, &camera, SceneShapeVersion()};
}

Color Tint(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
Color Tint(Color c, Color m, float alpha) { return {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a * alpha}; }

void SetUvFromTexRect(DrawItem& d, const TextureData* tex, Rect r, bool flipX = false, bool flipY = false) {
  float tw = tex && tex->width > 0 ? float(tex->width) : 1, th = tex && tex->height > 0 ? float(tex->height) : 1;
  float u0 = r.x / tw, u1 = (r.x + r.width) / tw;
  float v0 = r.y / th, v1 = (r.y + r.height) / th;  // v0 is the top row
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  d.uv[0] = {u0, v1};
  d.uv[1] = {u1, v1};
  d.uv[2] = {u1, v0};
  d.uv[3] = {u0, v0};
}

// An emitter lays out the items of a grey rectangle copy in the source texture's coordinates, as
// for the source itself; leaving the emitter, this moves those items' coordinates into the copy.
class GreyUvScope {
 public:
  GreyUvScope(DrawList& out, const TextureData* source, const GreyCopy& copy)
      : out_(out), from_(out.items.size()), source_(source), copy_(copy) {}
  GreyUvScope(const GreyUvScope&) = delete;
  GreyUvScope& operator=(const GreyUvScope&) = delete;
  ~GreyUvScope() {
    const TextureData* c = copy_.texture.get();
    if (!c || !source_ || c->width <= 0 || c->height <= 0 || source_->width <= 0 || source_->height <= 0) return;
    if (c->width == source_->width && c->height == source_->height) return;
    const float sx = float(source_->width) / float(c->width), sy = float(source_->height) / float(c->height);
    const float ox = float(copy_.x) / float(c->width), oy = float(copy_.y) / float(c->height);
    for (size_t i = from_; i < out_.items.size(); ++i) {
      DrawItem& d = out_.items[i];
      if (d.texture != c) continue;
      for (auto& uv : d.uv) uv = {uv.x * sx - ox, uv.y * sy - oy};
    }
  }

 private:
  DrawList& out_;
  const size_t from_;
  const TextureData* source_;
  const GreyCopy& copy_;
};

DrawItem Base(DrawKind kind, const Entry& e, const GameObject* g) {
  DrawItem d;
  d.kind = kind;
  d.clipped = e.clipped;
  d.clipRect = e.clip;
  d.objectId = g->GetInstanceID();
  return d;
}

// A local-space axis-aligned quad through the transform.
void Corners(DrawItem& d, const Transform::Matrix& m, float x0, float y0, float x1, float y1) {
  d.corners[0] = m.Apply({x0, y0, 0}).xy();
  d.corners[1] = m.Apply({x1, y0, 0}).xy();
  d.corners[2] = m.Apply({x1, y1, 0}).xy();
  d.corners[3] = m.Apply({x0, y1, 0}).xy();
}

// Nine quads; borders shrink evenly when the rectangle is smaller than they are.
void EmitSliced(DrawList& out, const DrawItem& proto, const Transform::Matrix& m, Rect r, const Sprite& sp) {
  float bl = sp.border.left, br = sp.border.right, bb = sp.border.bottom, bt = sp.border.top;
  float sx = (bl + br) > r.width && bl + br > 0 ? r.width / (bl + br) : 1;
  float sy = (bb + bt) > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1;
  float xs[4] = {r.x, r.x + bl * sx, r.x + r.width - br * sx, r.x + r.width};
  float ys[4] = {r.y, r.y + bb * sy, r.y + r.height - bt * sy, r.y + r.height};
  Rect tr = sp.rect;
  // Texture rows run top to bottom: the bottom slice is at the rect's bottom rows.
  float us[4] = {tr.x, tr.x + bl, tr.x + tr.width - br, tr.x + tr.width};
  float vs[4] = {tr.y + tr.height, tr.y + tr.height - bb, tr.y + bt, tr.y};
  const TextureData* tex = sp.texture.get();
  float tw = tex && tex->width > 0 ? float(tex->width) : 1, th = tex && tex->height > 0 ? float(tex->height) : 1;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      DrawItem d = proto;
      Corners(d, m, xs[i], ys[j], xs[i + 1], ys[j + 1]);
      d.uv[0] = {us[i] / tw, vs[j] / th};
      d.uv[1] = {us[i + 1] / tw, vs[j] / th};
      d.uv[2] = {us[i + 1] / tw, vs[j + 1] / th};
      d.uv[3] = {us[i] / tw, vs[j + 1] / th};
      out.items.push_back(d);
    }
}

// A radial fill as triangles from the centre, split at the rectangle's corners so each triangle
// lies against one edge.
void EmitRadial(DrawList& out, const DrawItem& proto, const Transform::Matrix& m, Rect r, float amount, int origin,
                bool clockwise, const Vector2 uvQuad[4]) {
  if (amount <= 0) return;
  float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
  // Start direction by origin: bottom, right, top, left (angles in degrees, counter-clockwise from +x).
  static const float kStart[4] = {270, 0, 90, 180};
  float start = kStart[std::clamp(origin, 0, 3)];
  float sweep = amount * 360.0f * (clockwise ? -1.0f : 1.0f);
  auto boundary = [&](float deg) {
    float a = deg * kDeg2Rad, dx = std::cos(a), dy = std::sin(a);
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
    float k = std::min(tx, ty);
    return Vector2{cx + dx * k, cy + dy * k};
  };
  auto uvAt = [&](Vector2 p) {
    float u = r.width != 0 ? (p.x - r.x) / r.width : 0, v = r.height != 0 ? (p.y - r.y) / r.height : 0;
    // Bilinear over the quad's uvs (BL, BR, TR, TL).
    Vector2 bottom = uvQuad[0] + (uvQuad[1] - uvQuad[0]) * u;
    Vector2 top = uvQuad[3] + (uvQuad[2] - uvQuad[3]) * u;
    return bottom + (top - bottom) * v;
  };
  float cornerDeg[4];
  for (int i = 0; i < 4; ++i) {
    float px = i == 0 || i == 3 ? r.x + r.width : r.x, py = i < 2 ? r.y + r.height : r.y;
    cornerDeg[i] = std::atan2(py - cy, px - cx) * kRad2Deg;
  }
  float angles[16];
  int n = 0;
  angles[n++] = start;
  float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  float cuts[12];
  int nc = 0;
  for (int rep = -1; rep <= 1; ++rep)
    for (float c : cornerDeg) {
      float a = c + rep * 360.0f;
      if (a > lo && a < hi && nc < 12) cuts[nc++] = a;
    }
  // Few values: insertion sort, in sweep direction.
  for (int i = 1; i < nc; ++i)
    for (int j = i; j > 0 && (sweep < 0 ? cuts[j - 1] < cuts[j] : cuts[j - 1] > cuts[j]); --j)
      std::swap(cuts[j - 1], cuts[j]);
  for (int i = 0; i < nc && n < 15; ++i) angles[n++] = cuts[i];
  angles[n++] = start + sweep;
  Vector2 centre{cx, cy};
  for (int i = 0; i + 1 < n; ++i) {
    Vector2 a = boundary(angles[i]), b = boundary(angles[i + 1]);
    DrawItem d = proto;
    d.corners[0] = m.Apply(Vector3(centre)).xy();
    d.corners[1] = m.Apply(Vector3(a)).xy();
    d.corners[2] = m.Apply(Vector3(b)).xy();
    d.corners[3] = d.corners[2];
    d.uv[0] = uvAt(centre);
    d.uv[1] = uvAt(a);
    d.uv[2] = uvAt(b);
    d.uv[3] = d.uv[2];
    out.items.push_back(d);
  }
}

void EmitImage(DrawList& out, const Entry& e, Image& img) {
  float alpha = e.alpha;
  if (alpha < 0) return;  // hidden mask graphic
  Color col = Tint(img.color, img.materialColor, alpha);
  if (col.a <= 0) return;
  GameObject* g = img.gameObject();
  Transform* t = g->transform();
  const Transform::Matrix& m = t->localToWorldMatrix();
  Rect r = t->GetLocalRect();
  const Sprite* sp = img.sprite.get();
  DrawItem proto = Base(sp ? DrawKind::Sprite : DrawKind::Rect, e, g);
  proto.color = col;
  if (sp) proto.texture = sp->texture.get();
  GreyCopy grey;
  if (sp && img.material && img.material->shader == Material::Shader::GreyImage) {
    grey = GreyCopyOf(sp->texture, sp->rect);
    proto.texture = grey.texture.get();
  }
  const GreyUvScope greyUv(out, sp ? sp->texture.get() : nullptr, grey);
  if (sp && img.preserveAspect && (img.type == Image::Type::Simple || img.type == Image::Type::Filled) &&
      sp->rect.width > 0 && sp->rect.height > 0 && r.width > 0 && r.height > 0) {
    float sa = sp->rect.width / sp->rect.height, ra = r.width / r.height;
    if (sa > ra) {
      float h = r.width / sa;
      r.y += (r.height - h) * t->rect().pivot.y;
      r.height = h;
    } else {
      float w = r.height * sa;
      r.x += (r.width - w) * t->rect().pivot.x;
      r.width = w;
    }
  }
  if (sp && img.type == Image::Type::Sliced) {
    EmitSliced(out, proto, m, r, *sp);
    return;
  }
  if (sp)
    SetUvFromTexRect(proto, sp->texture.get(), sp->rect);
  else
    for (auto& uv : proto.uv) uv = {0, 0};
  if (img.type == Image::Type::Filled) {
    float a = img.fillAmount();
    if (a <= 0) return;
    if (img.fillMethod == Image::FillMethod::Horizontal || img.fillMethod == Image::FillMethod::Vertical) {
      bool hor = img.fillMethod == Image::FillMethod::Horizontal;
      bool fromEnd = img.fillOrigin == 1;
      float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
      Vector2 uv[4] = {proto.uv[0], proto.uv[1], proto.uv[2], proto.uv[3]};
      auto lerp2 = [](Vector2 p, Vector2 q, float k) { return p + (q - p) * k; };
      // The two edges running along the fill direction, each as (corner at its start, corner at its end).
      const int edges[2][2] = {{0, hor ? 1 : 3}, {hor ? 3 : 1, 2}};
      const float start = hor ? r.x : r.y, length = hor ? r.width : r.height;
      if (!fromEnd) {
        (hor ? x1 : y1) = start + length * a;
        for (const auto& e : edges) proto.uv[e[1]] = lerp2(uv[e[0]], uv[e[1]], a);
      } else {
        (hor ? x0 : y0) = start + length * (1 - a);
        for (const auto& e : edges) proto.uv[e[0]] = lerp2(uv[e[0]], uv[e[1]], 1 - a);
      }
      Corners(proto, m, x0, y0, x1, y1);
      out.items.push_back(proto);
      return;
    }
    if (a < 1) {
      // Radial fills of any kind are drawn as the full-circle sweep from their origin.
      Vector2 uvq[4] = {proto.uv[0], proto.uv[1], proto.uv[2], proto.uv[3]};
      EmitRadial(out, proto, m, r, img.fillAmount(), img.fillOrigin, img.fillClockwise, uvq);
      return;
    }
  }
  Corners(proto, m, r.x, r.y, r.x + r.width, r.y + r.height);
  out.items.push_back(proto);
}

void EmitRawImage(DrawList& out, const Entry& e, RawImage& img) {
  if (e.alpha < 0) return;
  Color col = Tint(img.color, img.materialColor, e.alpha);
  if (col.a <= 0) return;
  GameObject* g = img.gameObject();
  Transform* t = g->transform();
  Rect r = t->GetLocalRect();
  DrawItem d = Base(img.texture ? DrawKind::Sprite : DrawKind::Rect, e, g);
  d.color = col;
  d.texture = img.texture.get();
  Corners(d, t->localToWorldMatrix(), r.x, r.y, r.x + r.width, r.y + r.height);
  Rect u = img.uvRect;  // origin bottom-left; texture rows run top down
  d.uv[0] = {u.x, 1 - u.y};
  d.uv[1] = {u.x + u.width, 1 - u.y};
  d.uv[2] = {u.x + u.width, 1 - (u.y + u.height)};
  d.uv[3] = {u.x, 1 - (u.y + u.height)};
  out.items.push_back(d);
}

// A text whose geometry a hook may move: generated, handed over, then drawn one character per
// moved quad, each in the colour of the run it belongs to.
void EmitHookedText(DrawList& out, const DrawItem& proto, Text& txt, const std::string& plain,
                    const std::vector<TextRun>& runs) {
  TextMeshInfo& info = txt.meshScratch;
  txt.GenerateMesh(info);
  txt.onPreRender.Invoke(info);
  const size_t n = std::min(info.characterCount(), info.vertices.size() / 4);
  auto& charRuns = txt.meshRunScratch;
  charRuns.resize(n);
  const Transform::Matrix& m = txt.transform()->localToWorldMatrix();
  const float size = float(txt.fontSize) * std::fabs(txt.transform()->lossyScale().y);
  size_t run = 0;
  for (size_t c = 0; c < n; ++c) {
    const uint32_t begin = info.charBegin[c], len = info.charLength[c];
    if (begin >= plain.size() || plain[begin] == ' ') continue;
    while (run + 1 < runs.size() && runs[run].begin + runs[run].length <= begin) ++run;
    charRuns[c] = {0, len, runs.empty() ? txt.color : runs[run].color};
    DrawItem d = proto;
    for (int k = 0; k < 4; ++k) d.corners[k] = m.Apply(info.vertices[c * 4 + k]).xy();
    d.text = std::string_view(plain).substr(begin, len);
    d.runs = &charRuns[c];
    d.runCount = 1;
    d.fontSize = size;
    d.lineSpacing = txt.lineSpacing;
    d.alignment = TextAnchor::MiddleCenter;
    d.fontStyle = txt.fontStyle;
    d.wrap = false;
    d.font = txt.font;
    out.items.push_back(d);
  }
}

void EmitText(DrawList& out, const Entry& e, Text& txt) {
  if (e.alpha < 0) return;
  const std::string& plain = txt.plainText();
  if (plain.empty() || e.alpha <= 0 || txt.color.a <= 0 || txt.materialColor.a <= 0) return;
  const auto& runs = txt.runs();
  GameObject* g = txt.gameObject();
  Transform* t = g->transform();
  Rect r = t->GetLocalRect();
  DrawItem d = Base(DrawKind::Text, e, g);
  d.color = Tint(Color::white(), txt.materialColor, e.alpha);
  Corners(d, t->localToWorldMatrix(), r.x, r.y, r.x + r.width, r.y + r.height);
  if (!txt.onPreRender.Empty()) {
    EmitHookedText(out, d, txt, plain, runs);
    return;
  }
  d.text = plain;
  d.runs = runs.data();
  d.runCount = static_cast<uint32_t>(runs.size());
  d.fontSize = txt.shownFontSize() * std::fabs(t->lossyScale().y);
  d.lineSpacing = txt.lineSpacing;
  d.alignment = txt.alignment;
  d.fontStyle = txt.fontStyle;
  d.wrap = txt.wrap;
  d.font = txt.font;
  out.items.push_back(d);
}

void EmitSpriteRenderer(DrawList& out, const Entry& e, SpriteRenderer& sr) {
  const Sprite* sp = sr.sprite.get();
  Color srColor = Tint(sr.color, sr.materialColor, 1);
  const bool greyMat = sr.material && sr.material->shader == Material::Shader::GreySprite;
  if (!sp || (srColor.a <= 0 && !greyMat)) return;
  GameObject* g = sr.gameObject();
  const Transform::Matrix& m = g->transform()->localToWorldMatrix();
  float ppu = sp->pixelsPerUnit > 0 ? sp->pixelsPerUnit : 1;
  DrawItem d = Base(DrawKind::Sprite, e, g);
  d.color = srColor;
  d.texture = sp->texture.get();
  GreyCopy grey;
  const GreyUvScope greyUv(out, sp->texture.get(), grey);
  if (sr.drawMode == SpriteRenderer::DrawMode::Simple) {
    float w = sp->rect.width / ppu, h = sp->rect.height / ppu;
    float x0 = -sp->pivot.x * w, y0 = -sp->pivot.y * h;
    if (sr.flipX) x0 = -(w + x0);
    if (sr.flipY) y0 = -(h + y0);
    Corners(d, m, x0, y0, x0 + w, y0 + h);
    SetUvFromTexRect(d, d.texture, sp->rect, sr.flipX, sr.flipY);
    if (sr.HasFloat("_Angle")) {
      // A dial: the part of the sprite swept clockwise from the top by the angle.
      const float amount = std::clamp(sr.GetFloat("_Angle") / 360.0f, 0.0f, 1.0f);
      if (amount < 1) {
        Vector2 uvq[4] = {d.uv[0], d.uv[1], d.uv[2], d.uv[3]};
        EmitRadial(out, d, m, Rect{x0, y0, w, h}, amount, 2, true, uvq);
        return;
      }
    }
    if (greyMat) {
      // The grey copy underneath at full opacity, the own colours over it by the tint's alpha.
      const float own = sr.color.a;
      if (own < 1) {
        grey = GreyCopyOf(sp->texture, sp->rect);
        DrawItem under = d;
        under.texture = grey.texture.get();
        under.color.a = sr.materialColor.a;
        out.items.push_back(under);
      }
      if (own > 0) {
        d.color.a = own * sr.materialColor.a;
        out.items.push_back(d);
      }
      return;
    }
    out.items.push_back(d);
    return;
  }
  if (greyMat) {
    // Nine slices drawn once: grey while the own-colour share is below one half.
    if (sr.color.a < 0.5f) {
      grey = GreyCopyOf(sp->texture, sp->rect);
      d.texture = grey.texture.get();
    }
    d.color.a = sr.materialColor.a;
  }
  // Sliced and tiled renderers are drawn over `size`, nine-sliced; borders in world units.
  Rect r{-sp->pivot.x * sr.size.x, -sp->pivot.y * sr.size.y, sr.size.x, sr.size.y};
  Sprite scaled = *sp;
  scaled.border = {sp->border.left, sp->border.bottom, sp->border.right, sp->border.top};
  Transform::Matrix mm = m;
  if (ppu != 1) {
    // Slice in pixel units, then scale down to world units.
    r = {r.x * ppu, r.y * ppu, r.width * ppu, r.height * ppu};
    Transform::Matrix s;
    s.m00 = s.m11 = 1 / ppu;
    mm = m * s;
  }
  EmitSliced(out, d, mm, r, scaled);
}

void EmitParticles(DrawList& out, const Entry& e, ParticleSystem& ps) {
  const Sprite* sp = ps.sprite.get();
  float a = ps.VisibleAlpha() * ps.startColor.a;
  if (!sp || a <= 0) return;
  GameObject* g = ps.gameObject();
  DrawItem d = Base(DrawKind::Sprite, e, g);
  d.color = {ps.startColor.r, ps.startColor.g, ps.startColor.b, a};
  d.texture = sp->texture.get();
  float h = ps.startSize * 0.5f;
  Corners(d, g->transform()->localToWorldMatrix(), -h, -h, h, h);
  SetUvFromTexRect(d, d.texture, sp->rect);
  out.items.push_back(d);
}

void EmitTrail(DrawList& out, const Entry& e, TrailRenderer& tr) {
  int n = tr.positionCount();
  if (n < 2 || tr.color.a <= 0) return;
  GameObject* g = tr.gameObject();
  float hw = tr.width * 0.5f;
  for (int i = 0; i + 1 < n; ++i) {
    Vector2 a = tr.GetPosition(i).xy(), b = tr.GetPosition(i + 1).xy();
    Vector2 dir = b - a;
    float len = dir.Magnitude();
    if (len < 1e-4f) continue;
    Vector2 nrm{-dir.y / len * hw, dir.x / len * hw};
    DrawItem d = Base(DrawKind::Rect, e, g);
    // Older segments fade out.
    d.color = Tint(tr.color, float(i + 1) / float(n));
    d.corners[0] = a - nrm;
    d.corners[1] = b - nrm;
    d.corners[2] = b + nrm;
    d.corners[3] = a + nrm;
    out.items.push_back(d);
  }
}

}  // namespace

void Emit(DrawList& out, const Entry& e) {
  Component* c = e.comp;
  switch (e.role) {
    case kImage:
      EmitImage(out, e, *static_cast<Image*>(c));
      break;
    case kText:
      EmitText(out, e, *static_cast<Text*>(c));
      break;
    case kRawImage:
      EmitRawImage(out, e, *static_cast<RawImage*>(c));
      break;
    case kSpriteRenderer:
      EmitSpriteRenderer(out, e, *static_cast<SpriteRenderer*>(c));
      break;
    case kParticles:
      EmitParticles(out, e, *static_cast<ParticleSystem*>(c));
      break;
    case kTrail:
      EmitTrail(out, e, *static_cast<TrailRenderer*>(c));
      break;
    default:
      break;
  }
}

bool Overlaps(const DrawItem& d, const Rect& view) {
  float minX = d.corners[0].x, maxX = minX, minY = d.corners[0].y, maxY = minY;
  for (const Vector2& p : d.corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return maxX >= view.x && minX <= view.x + view.width && maxY >= view.y && minY <= view.y + view.height;
}

// A world box holding everything a world renderer draws (the corners its Emit produces); false
// when that is not cheap to tell, and the renderer is emitted and its items tested instead.
bool WorldBounds(const Entry& e, Rect& out) {
  auto box = [&](const Transform::Matrix& m, float x0, float y0, float x1, float y1) {
    const Vector3 c[4] = {m.Apply({x0, y0, 0}), m.Apply({x1, y0, 0}), m.Apply({x1, y1, 0}), m.Apply({x0, y1, 0})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vector3& p : c) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    out = {minX, minY, maxX - minX, maxY - minY};
    return true;
  };
  switch (e.role) {
    case kSpriteRenderer: {
      const auto& sr = *static_cast<const SpriteRenderer*>(e.comp);
      const Sprite* sp = sr.sprite.get();
      if (!sp) return false;
      const Transform::Matrix& m = sr.transform()->localToWorldMatrix();
      if (sr.drawMode != SpriteRenderer::DrawMode::Simple)
        return box(m, -sp->pivot.x * sr.size.x, -sp->pivot.y * sr.size.y, (1 - sp->pivot.x) * sr.size.x,
                   (1 - sp->pivot.y) * sr.size.y);
      const float ppu = sp->pixelsPerUnit > 0 ? sp->pixelsPerUnit : 1;
      const float w = sp->rect.width / ppu, h = sp->rect.height / ppu;
      float x0 = -sp->pivot.x * w, y0 = -sp->pivot.y * h;
      if (sr.flipX) x0 = -(w + x0);
      if (sr.flipY) y0 = -(h + y0);
      return box(m, x0, y0, x0 + w, y0 + h);
    }
    case kParticles: {
      const auto& ps = *static_cast<const ParticleSystem*>(e.comp);
      const float h = ps.startSize * 0.5f;
      return box(ps.transform()->localToWorldMatrix(), -h, -h, h, h);
    }
    default:
      return false;
  }
}

bool Overlaps(const Rect& a, const Rect& view) {
  return a.x + a.width >= view.x && a.x <= view.x + view.width && a.y + a.height >= view.y &&
         a.y <= view.y + view.height;
}

// The cameras that draw the world, by depth (ties in the order they were enabled); the main camera
// once for all the components driving it.
void WorldCameras(std::vector<std::pair<float, const Camera*>>& out) {
  out.clear();
  const Camera* mainCam = &Camera::Main();
  for (const SceneCamera* sc : SceneCamera::allCameras()) {
    const GameObject* g = sc->gameObject();
    if (!sc->enabled || (g && !g->activeInHierarchy())) continue;
    const Camera* cam = &sc->camera();
    bool seen = false;
    for (auto& [depth, c] : out)
      if (c == cam) {
        depth = std::min(depth, sc->depth);
        seen = true;
      }
    if (!seen) out.emplace_back(sc->depth, cam);
  }
  // A scene without camera objects is seen through the main camera alone.
  if (out.empty()) out.emplace_back(0.0f, mainCam);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void SetReferenceWalk(bool on) { g_referenceWalk = on; }

void BuildDrawList(Scene& scene, const Camera& camera, DrawList& out) {
  out.Clear();
  auto& entries = Scratch();
  CollectScratch(scene, camera);
  for (const Entry& e : entries) Emit(out, e);
}

void BuildFrameDrawList(Scene& scene, FrameDrawList& out) {
  out.Clear();
  auto& entries = Scratch();
  const Camera& mainCam = Camera::Main();
  CollectScratch(scene, mainCam);
  static std::vector<std::pair<float, const Camera*>> cameras;
  WorldCameras(cameras);
  out.clearColor = cameras.front().second->backgroundColor;
  auto& items = out.list.items;
  for (Entry& e : entries)
    if (!e.underCanvas) e.bounded = !g_referenceWalk && WorldBounds(e, e.bounds);
  for (const auto& [depth, cam] : cameras) {
    const Rect view = cam->WorldViewRect();
    const auto begin = static_cast<uint32_t>(items.size());
    for (const Entry& e : entries) {
      if (e.underCanvas) continue;
      // Each camera sees its own part of the world: what lies wholly outside is not emitted.
      if (e.bounded && !Overlaps(e.bounds, view)) continue;
      const size_t from = items.size();
      Emit(out.list, e);
      // What lies outside this camera's view is dropped here rather than handed to the renderer.
      size_t keep = from;
      for (size_t i = from; i < items.size(); ++i)
        if (Overlaps(items[i], view)) items[keep++] = items[i];
      items.resize(keep);
    }
    const auto end = static_cast<uint32_t>(items.size());
    if (end > begin) out.passes.push_back({cam, begin, end});
  }
  // Canvases draw over every camera's world, each through the camera it is laid out for.
  for (const Entry& e : entries) {
    if (!e.underCanvas) continue;
    const auto begin = static_cast<uint32_t>(items.size());
    Emit(out.list, e);
    const auto end = static_cast<uint32_t>(items.size());
    if (end == begin) continue;
    const Camera* cam = e.canvasCamera ? e.canvasCamera : &mainCam;
    if (!out.passes.empty() && out.passes.back().camera == cam && out.passes.back().end == begin)
      out.passes.back().end = end;
    else
      out.passes.push_back({cam, begin, end});
  }
}

RaycastHit UIRaycast(Scene& scene, const Camera& camera, Vector2 screenPoint) {
  auto& entries = Scratch();
  const ScratchOf& held = ScratchState();
  if (g_referenceWalk || held.scene != &scene || held.camera != &camera || held.shape != SceneShapeVersion())
    CollectScratch(scene, camera);
  const Camera* worldOf = &camera;
  Vector3 world = camera.ScreenToWorldPoint(Vector3(screenPoint));
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Entry& e = *it;
    if (!e.inCanvas || !e.blocks) continue;
    if (!IsGraphic(e.role)) continue;
    auto* gr = static_cast<Graphic*>(e.comp);
    if (!gr->raycastTarget || !gr->enabled) continue;
    // Each canvas is hit through the camera it is drawn through.
    if (const Camera* cam = e.canvasCamera ? e.canvasCamera : &camera; cam != worldOf) {
      worldOf = cam;
      world = cam->ScreenToWorldPoint(Vector3(screenPoint));
    }
    if (e.clipped && !e.clip.Contains(world.xy())) continue;
    Transform* t = gr->transform();
    // A graphic scaled to nothing (a part shrunk away by its hide animation) covers no point; the
    // inverse of its collapsed matrix would put every point on its pivot.
    const Transform::Matrix& m = t->localToWorldMatrix();
    if (std::fabs(m.m00 * m.m11 - m.m01 * m.m10) < 1e-12f) continue;
    Vector3 local = t->InverseTransformPoint({world.x, world.y, 0});
    if (!gr->HitTestLocal(local.xy())) continue;
    return {gr->gameObject(), gr};
  }
  return {};
}

}  // namespace engine
