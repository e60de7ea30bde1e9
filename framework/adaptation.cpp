/*
 * Works out sizes, anchors and scales from the values of the one ScreenAdaption instance and
 * writes them to the components of the object it sits on. The base class drives it: waking lets
 * the subclass look up its target, subscribes to screen changes and adapts once, and destruction
 * ends the subscription. Where a target that was looked up or linked is missing, the adaptation
 * returns and changes nothing. Camera, canvas and sprite all compare Aspect with DefaultAspect, so
 * a change to that split in one of them has to be matched in the others.
 */
#include "framework/adaptation.h"

#include <algorithm>

#include "engine/component_registry.h"

namespace lk {

namespace {
ScreenAdaption& SA() { return ScreenAdaption::Instance(); }
}  // namespace

// ---- Base ----------------------------------------------------------------------------------

void AdaptationBase::Awake() {
  // This has to come first, because OnScreenChange below works on what DoAwake looks up or
  // records, such as the starting scale.
  DoAwake();
  m_listener = SA().AddListener([this] { OnScreenChange(); });
  m_listening = true;
  OnScreenChange();
}

void AdaptationBase::OnDestroy() {
  DoDestroy();
  // The flag tells whether a subscription exists, so an object destroyed before it woke removes
  // nothing. The listener captures this and must not outlive the component.
  if (m_listening) SA().RemoveListener(m_listener);
  m_listening = false;
}

// ---- Camera --------------------------------------------------------------------------------

std::unique_ptr<engine::Component> AdaptationCamera::Clone() const {
  // Only settings are copied. The camera reference stays empty, and the copy finds the camera of
  // its own object in DoAwake.
  auto c = std::make_unique<AdaptationCamera>();
  c->enabled = enabled;
  return c;
}

void AdaptationCamera::DoAwake() { camera = gameObject()->GetComponent<engine::SceneCamera>(); }

void AdaptationCamera::OnEnable() {
  // Before the first wake the camera is not looked up yet; Awake adapts then.
  if (camera) OnScreenChange();
}

void AdaptationCamera::OnScreenChange() {
  engine::SceneCamera* cam = camera.get();
  if (!cam) return;
  const ScreenAdaption& sa = SA();
  // The size is half the visible height. From the design aspect upwards the whole GameHeight stays
  // in view, on narrower screens the whole GameWidth: a width of 1920 at aspect 1.6 gives 1920 /
  // 1.6 * 0.5 = 600, a view 1200 high and 1920 wide.
  cam->SetOrthographicSize(sa.Aspect >= sa.DefaultAspect ? sa.GameHeight * 0.5f : sa.GameWidth / sa.Aspect * 0.5f);
}

// ---- Canvas --------------------------------------------------------------------------------

std::unique_ptr<engine::Component> AdaptationCanvas::Clone() const {
  auto c = std::make_unique<AdaptationCanvas>();
  c->enabled = enabled;
  return c;
}

void AdaptationCanvas::DoAwake() {
  canvas = gameObject()->GetComponent<engine::CanvasScaler>();
  if (engine::CanvasScaler* s = canvas.get()) {
    s->referenceResolution = {SA().GameWidth, SA().GameHeight};
    s->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  }
}

void AdaptationCanvas::OnScreenChange() {
  // The camera's split again: 0 follows the width on screens narrower than the design, 1 follows
  // the height on the rest.
  if (engine::CanvasScaler* s = canvas.get()) s->matchWidthOrHeight = SA().Aspect < SA().DefaultAspect ? 0.0f : 1.0f;
}

// ---- Notch panel ---------------------------------------------------------------------------

std::unique_ptr<engine::Component> AdaptationFringe::Clone() const {
  auto c = std::make_unique<AdaptationFringe>();
  c->platform = platform;
  c->side = side;
  c->offset = offset;
  c->enabled = enabled;
  return c;
}

void AdaptationFringe::DoAwake() { rectTransform = transform(); }

void AdaptationFringe::DoDestroy() {
  if (m_fix) engine::TaskRunner::Main().Stop(m_fix);
}

void AdaptationFringe::OnScreenChange() {
  ScreenAdaption& sa = SA();
  const float s = sa.FringeSize();
  // A notch size outside this range leaves the anchors as they are; it does not reset them to the
  // full screen.
  if (s <= 0 || s >= 200 || !rectTransform) return;
  // An offset at least as large as the notch keeps the whole notch as margin.
  const float f = offset < s ? s - offset : s;
  ScreenAdaption::PlatformScreen* screen = sa.GameScreen();
  const float w = float(screen->GetWidth()), h = float(screen->GetHeight());
  if (sa.IsLandscapeDesign()) {
    if (side == Side::Both) {
      // Anchors are fractions of the screen: a margin of 50 on a width of 2000 runs from 0.025 to
      // 0.975.
      rectTransform->SetAnchorMin({f / w, 0});
      rectTransform->SetAnchorMax({1 - f / w, 1});
    } else if (engine::Screen::orientation() == engine::ScreenOrientation::LandscapeLeft) {
      rectTransform->SetAnchorMin({f / w, 0});
      rectTransform->SetAnchorMax({1, 1});
    } else {
      rectTransform->SetAnchorMin({0, 0});
      rectTransform->SetAnchorMax({1 - f / w, 1});
    }
  } else {
    // A portrait design gives way at the top only and does not consult side.
    rectTransform->SetAnchorMin({0, 0});
    rectTransform->SetAnchorMax({1, 1 - f / h});
  }
  needFixedPosition = true;
  // Further changes before the pending fix has run share that one task.
  if (!m_fix.IsRunning()) m_fix = engine::TaskRunner::Main().Start(FixPositionNextFrame(this));
}

engine::Task AdaptationFringe::FixPositionNextFrame(engine::Ref<AdaptationFringe> self) {
  co_await engine::NextFrame{};
  // The object may have gone during the wait, so it is reached through the reference again and not
  // through a pointer kept across the suspension.
  AdaptationFringe* f = self.get();
  if (!f || !f->needFixedPosition) co_return;
  f->rectTransform->SetAnchoredPosition({0, 0});
  f->needFixedPosition = false;
}

// ---- Scale clamp ---------------------------------------------------------------------------

std::unique_ptr<engine::Component> AdaptationScale::Clone() const {
  auto c = std::make_unique<AdaptationScale>();
  c->maxAspect = maxAspect;
  c->minAspect = minAspect;
  c->enabled = enabled;
  return c;
}

void AdaptationScale::DoAwake() { defaultScale = transform()->localScale(); }

void AdaptationScale::OnScreenChange() {
  const float a = SA().Aspect;
  // Starting from the recorded scale and not the current one keeps repeated screen changes from
  // multiplying up. With maxAspect 2 and a screen of 2.5, a scale of 1 becomes 1 / 2 * 2.5 = 1.25;
  // between the two limits it stays 1.
  engine::Vector3 s = defaultScale;
  if (a > maxAspect)
    s = s / maxAspect * a;
  else if (a < minAspect)
    s = s * minAspect / a;
  transform()->SetLocalScale(s);
}

void AdaptationScale::SetDefaultScale(engine::Vector3 scale) {
  // A scale set before the object wakes is lost, since DoAwake records the transform's own scale
  // over it.
  defaultScale = scale;
  OnScreenChange();
}

// ---- Cover the canvas ----------------------------------------------------------------------

std::unique_ptr<engine::Component> AdaptationScaleToFill::Clone() const {
  auto c = std::make_unique<AdaptationScaleToFill>();
  c->canvas = canvas;
  c->enabled = enabled;
  return c;
}

void AdaptationScaleToFill::RemapReferences(const engine::CloneMap& map) {
  // A canvas that was cloned along is swapped for its copy; one without a counterpart in the map
  // stays the shared original.
  if (engine::GameObject* g = canvas.get())
    if (engine::GameObject* m = map.Map(g)) canvas = m;
}

void AdaptationScaleToFill::OnEnable() {
  if (transform()) OnScreenChange();
}

void AdaptationScaleToFill::OnScreenChange() {
  engine::GameObject* target = canvas.get();
  if (!target) return;
  const engine::Vector2 own = transform()->rectSize();
  const engine::Vector2 cover = target->transform()->rectSize();
  // A rectangle without area has no scale that covers anything.
  if (own.x <= 0 || own.y <= 0 || cover.x <= 0 || cover.y <= 0) return;
  // Takes the larger of the two side ratios, so neither side falls short: 1000 x 1000 over 1920 x
  // 1080 gives 1.92, which fills the width and overhangs the height.
  const float k = own.x / own.y < cover.x / cover.y ? cover.x / own.x : cover.y / own.y;
  transform()->SetLocalScale({k, k, k});
}

// ---- Background sprite ---------------------------------------------------------------------

std::unique_ptr<engine::Component> AdaptationSpriteBG::Clone() const {
  auto c = std::make_unique<AdaptationSpriteBG>();
  c->enabled = enabled;
  return c;
}

void AdaptationSpriteBG::DoAwake() { spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>(); }

void AdaptationSpriteBG::OnScreenChange() {
  engine::SpriteRenderer* r = spriteRenderer.get();
  // Without a sprite the scale is left alone; RefreshAdaptation can be called once one has been
  // assigned.
  if (!r || !r->sprite) return;
  float w = 0, h = 0;
  if (r->drawMode == engine::SpriteRenderer::DrawMode::Simple) {
    w = r->sprite->rect.width;
    h = r->sprite->rect.height;
  } else if (r->drawMode == engine::SpriteRenderer::DrawMode::Sliced) {
    w = r->size.x * 100;
    h = r->size.y * 100;
  }
  // Tiled sprites count as 0 x 0: no usable scale, the object is left as it is.
  if (w <= 0 || h <= 0) return;
  const ScreenAdaption& sa = SA();
  const float ratio = w / h, d = sa.DefaultAspect, a = sa.Aspect;
  // The factor that covers the design area: a sprite wider than the design is fitted by height,
  // any other by width, and the other side overhangs.
  const float c = ratio > d ? sa.GameHeight / h : sa.GameWidth / w;
  const float hi = std::max(ratio, d), lo = std::min(ratio, d);
  // Between lo and hi the design fit already covers the view. Beyond them it grows with the
  // aspect: for a 1920 x 1080 design and a 2400 x 1080 sprite, c is 1 and hi is 2.22, so a screen
  // of 2.5 gives k = 112.5, and 2400 * 1.125 is the 2700 the camera shows.
  float k;
  if (a > hi)
    k = c / hi * a * 100;
  else if (lo > a)
    k = lo * c / a * 100;
  else
    k = c * 100;
  transform()->SetLocalScale({k, k, k});
}

// ---- Template readers ----------------------------------------------------------------------

void AdaptationBase::RegisterComponents() {
  using engine::PrefabContext;
  using json = nlohmann::json;
  auto& reg = engine::ComponentRegistry::Get();
  reg.Register("AdaptationCamera", [](const json&, PrefabContext&) -> std::unique_ptr<engine::Component> {
    return std::make_unique<AdaptationCamera>();
  });
  reg.Register("AdaptationCanvas", [](const json&, PrefabContext&) -> std::unique_ptr<engine::Component> {
    return std::make_unique<AdaptationCanvas>();
  });
  reg.Register("AdaptationFringe", [](const json& j, PrefabContext&) -> std::unique_ptr<engine::Component> {
    auto c = std::make_unique<AdaptationFringe>();
    c->platform = static_cast<AdaptationFringe::Platform>(engine::PrefabField::Int(j, "platform", 0));
    c->side = static_cast<AdaptationFringe::Side>(engine::PrefabField::Enum(j, "side", 0, {"Both", "OnlyFringe"}));
    c->offset = engine::PrefabField::Float(j, "offset", 0);
    return c;
  });
  reg.Register("AdaptationScale", [](const json& j, PrefabContext&) -> std::unique_ptr<engine::Component> {
    auto c = std::make_unique<AdaptationScale>();
    c->maxAspect = engine::PrefabField::Float(j, "maxAspect", 100);
    c->minAspect = engine::PrefabField::Float(j, "minAspect", 0);
    return c;
  });
  reg.Register("AdaptationScaleToFill", [](const json& j, PrefabContext& ctx) -> std::unique_ptr<engine::Component> {
    auto c = std::make_unique<AdaptationScaleToFill>();
    // The link callback keeps a plain pointer because ownership leaves with the return value; the
    // component must still exist when the link is resolved.
    auto* raw = c.get();
    if (engine::PrefabField::Has(j, "canvas")) ctx.Link(j["canvas"], [raw](engine::GameObject* g) { raw->canvas = g; });
    return c;
  });
  reg.Register("AdaptationSpriteBG", [](const json&, PrefabContext&) -> std::unique_ptr<engine::Component> {
    return std::make_unique<AdaptationSpriteBG>();
  });
}

}  // namespace lk
