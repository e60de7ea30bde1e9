/*
 * Builds components from JSON objects. The registry maps a type name to a reader function, and a
 * reader fills a new component field by field, with a default for what is missing. The field
 * readers note the keys they are asked for in the current PrefabKeyLog, which can later tell which
 * keys were looked at. References to other objects go to PrefabContext::Link with a callback that
 * sets the field once the object is known. A null field counts as missing, while one of the wrong
 * type throws.
 */
#include "engine/component_registry.h"

#include <stdexcept>

#include "engine/audio_items.h"
#include "engine/camera_component.h"
#include "engine/collider2d.h"
#include "engine/layout.h"
#include "engine/legacy_animation.h"
#include "engine/log.h"
#include "engine/material.h"
#include "engine/particle.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/render_target.h"
#include "engine/scene_renderers.h"
#include "engine/text_mesh.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_input_field.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "engine/video_player.h"

namespace engine {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Field readers

namespace {
// The innermost log on this thread, or null when nobody is logging. Being per thread, it keeps
// loads on different threads from mixing their records.
thread_local PrefabKeyLog* g_keyLog = nullptr;
}  // namespace

// Logs nest like a stack: the new one remembers the log it covers and its destructor puts that one
// back. They must therefore be destroyed on the same thread and in reverse order of creation.
PrefabKeyLog::PrefabKeyLog() : outer_(g_keyLog) { g_keyLog = this; }
PrefabKeyLog::~PrefabKeyLog() { g_keyLog = outer_; }

// The object is recorded by address and the key by copy, so the JSON must stay in place while the
// log is in use. Only the innermost log gets the entry; an outer one does not hear of it.
void PrefabKeyLog::Note(const json& j, std::string_view key) {
  if (g_keyLog) g_keyLog->reads_.emplace_back(&j, std::string(key));
}

// Compares addresses rather than contents, so two equal objects in one document are told apart. A
// copy of the object would match nothing.
bool PrefabKeyLog::WasRead(const json& j, std::string_view key) const {
  for (const auto& [obj, k] : reads_)
    if (obj == &j && k == key) return true;
  return false;
}

// True as soon as one key of the object was asked for, even a key it does not have.
bool PrefabKeyLog::Touched(const json& j) const {
  for (const auto& r : reads_)
    if (r.first == &j) return true;
  return false;
}

namespace PrefabField {

// The key is noted before any test, so an optional field counts as known whether or not it is
// there. An explicit null gives false, in line with the value readers, which return their default
// for it.
bool Has(const json& j, const char* key) {
  PrefabKeyLog::Note(j, key);
  if (!j.is_object()) return false;
  auto it = j.find(key);
  return it != j.end() && !it->is_null();
}

// For keys that other code takes from the object directly; without this they would look unread.
void Read(const json& j, std::initializer_list<const char*> keys) {
  for (const char* k : keys) PrefabKeyLog::Note(j, k);
}

namespace {
// Never returning lets the readers below end with a call to it instead of a made-up return value.
[[noreturn]] void Bad(const char* key, const char* what) {
  throw std::runtime_error(std::string("field \"") + key + "\" is not " + what);
}
float Num(const json& v, const char* key) {
  if (!v.is_number()) Bad(key, "a number");
  float f = v.get<float>();
  // Checked after narrowing to float: 1e300 is a valid JSON number but does not fit a float.
  if (!std::isfinite(f)) Bad(key, "a finite number");
  return f;
}
}  // namespace

bool Bool(const json& j, const char* key, bool def) {
  PrefabKeyLog::Note(j, key);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  if (it->is_boolean()) return it->get<bool>();
  // Whole numbers work as flags too: 0 is false and any other value true. A float such as 1.0 or
  // the string "true" is turned down.
  if (it->is_number_integer()) return it->get<int>() != 0;
  Bad(key, "a boolean");
}

int Int(const json& j, const char* key, int def) {
  PrefabKeyLog::Note(j, key);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_number_float()) {
    double d = it->get<double>();
    // A float is accepted when it has no fraction, so 36.0 reads as 36 while 36.5 throws.
    if (d == static_cast<double>(static_cast<int>(d))) return static_cast<int>(d);
  }
  Bad(key, "an integer");
}

float Float(const json& j, const char* key, float def) {
  PrefabKeyLog::Note(j, key);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  return Num(*it, key);
}

std::string String(const json& j, const char* key, const std::string& def) {
  PrefabKeyLog::Note(j, key);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  if (!it->is_string()) Bad(key, "a string");
  return it->get<std::string>();
}

Vector2 Vec2(const json& j, const char* key, Vector2 def) {
  PrefabKeyLog::Note(j, key);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  // A third number is allowed and dropped, so [10, 20, 5] gives (10, 20).
  if (!it->is_array() || it->size() < 2 || it->size() > 3) Bad(key, "a list of 2 numbers");
  return {Num((*it)[0], key), Num((*it)[1], key)};
}

Vector3 Vec3(const json& j, const char* key, Vector3 def) {
  PrefabKeyLog::Note(j, key);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  if (!it->is_array() || it->size() < 2 || it->size() > 3) Bad(key, "a list of 2 or 3 numbers");
  // With two numbers z comes from the default, not from zero: [5, 6] with a default of (0, 0, -10)
  // gives (5, 6, -10).
  return {Num((*it)[0], key), Num((*it)[1], key), it->size() == 3 ? Num((*it)[2], key) : def.z};
}

Color ColorValue(const json& j, const char* key, Color def) {
  PrefabKeyLog::Note(j, key);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  // A colour is either a string for ParseHtmlColor or a list of numbers. A list of three is
  // opaque, and its values are not clamped here.
  if (it->is_string()) {
    Color c;
    if (!ParseHtmlColor(it->get<std::string>(), c)) Bad(key, "a colour");
    return c;
  }
  if (!it->is_array() || it->size() < 3 || it->size() > 4) Bad(key, "a colour [r, g, b, a]");
  return {Num((*it)[0], key), Num((*it)[1], key), Num((*it)[2], key), it->size() == 4 ? Num((*it)[3], key) : 1.0f};
}

// Accepts a position in `names` or one of the names, spelled exactly, and returns the position.
// Callers cast it straight to their enum, so the list must keep the order of the enum's values:
// "Sliced" in {"Simple", "Sliced", "Tiled"} gives 1. The default is returned without a range
// check.
int Enum(const json& j, const char* key, int def, std::initializer_list<const char*> names) {
  PrefabKeyLog::Note(j, key);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  if (it->is_number_integer()) {
    int v = it->get<int>();
    if (v < 0 || v >= static_cast<int>(names.size())) Bad(key, "a known value");
    return v;
  }
  if (it->is_string()) {
    std::string s = it->get<std::string>();
    int i = 0;
    for (const char* n : names) {
      if (s == n) return i;
      ++i;
    }
  }
  Bad(key, "a known value");
}

}  // namespace PrefabField

// ---------------------------------------------------------------------------------------------
// Registry

ComponentRegistry& ComponentRegistry::Get() {
  // Made on first use, when the constructor adds the engine's types; a Register from outside comes
  // after them and can replace them.
  static ComponentRegistry reg;
  return reg;
}

// A known type keeps its place in the list, but both functions are replaced. Registering again
// with an empty writer thus also drops the earlier writer.
void ComponentRegistry::Register(std::string type, ComponentReader read, ComponentWriter write) {
  for (auto& e : entries_)
    if (e.type == type) {
      e.read = std::move(read);
      e.write = std::move(write);
      return;
    }
  entries_.push_back({std::move(type), std::move(read), std::move(write)});
}

bool ComponentRegistry::Has(std::string_view type) const { return Reader(type) != nullptr; }

// The pointer leads into entries_, so use it at once rather than keep it across a Register, which
// can replace the function or add to the list.
const ComponentReader* ComponentRegistry::Reader(std::string_view type) const {
  for (auto& e : entries_)
    if (e.type == type) return &e.read;
  return nullptr;
}

const ComponentWriter* ComponentRegistry::Writer(std::string_view type) const {
  // An entry with an empty writer is passed over, so a type can be known to Has() and still have
  // no writer.
  for (auto& e : entries_)
    if (e.type == type && e.write) return &e.write;
  return nullptr;
}

std::vector<std::string> ComponentRegistry::Types() const {
  std::vector<std::string> out;
  for (auto& e : entries_) out.push_back(e.type);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Engine types

namespace {

using namespace PrefabField;

// Row by row from the top left, and the position is cast to TextAnchor: "MiddleCenter" is 4.
// Reordering the names would change the alignment of loaded text and layout groups.
const std::initializer_list<const char*> kAnchors = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};

// The default for raycastTarget is the caller's: both image readers pass true and the text reader
// false, so a label takes no touches unless its template asks for it.
void ReadGraphic(const json& j, Graphic& g, bool defaultRaycast) {
  g.color = ColorValue(j, "color", Color::white());
  g.raycastTarget = Bool(j, "raycastTarget", defaultRaycast);
}

template <typename T>
void LinkRef(PrefabContext& ctx, const json& j, const char* key, T* owner, Ref<GameObject> T::*field) {
  if (!Has(j, key)) return;
  // The callback holds the bare owner pointer. Handing the unique_ptr on does not move the
  // component, but the component must still exist when the callback runs.
  ctx.Link(j[key], [owner, field](GameObject* g) { owner->*field = Ref<GameObject>(g); });
}

// A reference to a component of type C on the object at a path; missing component fails.
template <typename C, typename Set>
void LinkComponent(PrefabContext& ctx, const json& j, const char* key, Set set) {
  if (!Has(j, key)) return;
  // Kept only for the error text. The path is copied into the callback because the JSON may be
  // gone by then; `key` is captured as a pointer, so callers must pass a string literal or
  // something that lives as long.
  std::string path = j[key].is_string() ? j[key].get<std::string>() : std::string();
  std::string tmpl = ctx.templateName();
  ctx.Link(j[key], [set, path, key, tmpl](GameObject* g) {
    // The link needs a component of type C, not just an object, so a path to the wrong object
    // throws here instead of leaving the field empty.
    C* c = g->GetComponent<C>();
    if (!c) throw std::runtime_error(std::string("\"") + key + "\" at \"" + path + "\" has no matching component");
    set(c);
  });
}

// A built-in material by name; a name that is not built in fails the load.
MaterialPtr ReadMaterial(const json& j, PrefabContext& ctx) {
  std::string name = String(j, "material", "");
  // A missing or empty name means no material and is not an error.
  if (name.empty()) return nullptr;
  MaterialPtr m = Material::Find(name);
  if (!m) ctx.Fail("unknown material \"" + name + "\"");
  return m;
}

std::unique_ptr<Component> ReadPolygonCollider(const json& j, PrefabContext&) {
  auto c = std::make_unique<PolygonCollider2D>();
  c->offset = Vec2(j, "offset", {0, 0});
  c->enabled = Bool(j, "enabled", true);
  // The list may be absent or short. With fewer than three points the collider loads, but
  // OverlapPoint answers false for it.
  if (Has(j, "points")) {
    if (!j["points"].is_array()) throw std::runtime_error("\"points\" must be a list of [x, y]");
    for (const auto& p : j["points"]) {
      // Stricter than Vec2: exactly two numbers, so a stray z is an error here.
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        throw std::runtime_error("\"points\" must be a list of [x, y]");
      c->points.push_back({p[0].get<float>(), p[1].get<float>()});
    }
  }
  return c;
}

std::unique_ptr<Component> ReadImage(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<Image>();
  ReadGraphic(j, *c, true);
  c->sprite = ctx.Sprite(String(j, "sprite", ""));
  // "drawType" is the fallback for "imageType": its result becomes the default of the outer call.
  // With "drawType" as "Tiled" alone the type is 2, and adding "imageType" as 1 makes it 1. The
  // inner call runs in either case, so both keys are noted and a bad "drawType" throws even when
  // it would not be used.
  c->type =
      static_cast<Image::Type>(Enum(j, "imageType", Enum(j, "drawType", 0, {"Simple", "Sliced", "Tiled", "Filled"}),
                                    {"Simple", "Sliced", "Tiled", "Filled"}));
  c->preserveAspect = Bool(j, "preserveAspect", false);
  c->fillMethod = static_cast<Image::FillMethod>(
      Enum(j, "fillMethod", 0, {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}));
  c->fillOrigin = Int(j, "fillOrigin", 0);
  c->fillClockwise = Bool(j, "fillClockwise", true);
  c->SetFillAmount(Float(j, "fillAmount", 1));
  c->material = ReadMaterial(j, ctx);
  return c;
}

std::unique_ptr<Component> ReadRawImage(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<RawImage>();
  ReadGraphic(j, *c, true);
  // The name is looked up as a sprite and only its texture is kept. When the lookup gives null,
  // the component's texture stays as it was constructed.
  if (SpritePtr s = ctx.Sprite(String(j, "texture", ""))) c->texture = s->texture;
  if (Has(j, "uvRect")) {
    const json& u = j["uvRect"];
    if (!u.is_array() || u.size() != 4) ctx.Fail("field \"uvRect\" is not [x, y, w, h]");
    c->uvRect = {u[0].get<float>(), u[1].get<float>(), u[2].get<float>(), u[3].get<float>()};
  }
  return c;
}

// Shared by Text and both text mesh types, so a changed default here reaches all three.
void ReadTextFields(const json& j, Text* c) {
  ReadGraphic(j, *c, false);
  c->SetText(String(j, "text", ""));
  c->fontSize = Int(j, "fontSize", 36);
  c->alignment = static_cast<TextAnchor>(Enum(j, "alignment", 0, kAnchors));
  c->fontStyle = static_cast<FontStyle>(Enum(j, "fontStyle", 0, {"Normal", "Bold", "Italic", "BoldAndItalic"}));
  c->richText = Bool(j, "richText", true);
  c->lineSpacing = Float(j, "lineSpacing", 1);
  c->wrap = Bool(j, "wrap", true);
  c->font = String(j, "font", "");
}

std::unique_ptr<Component> ReadText(const json& j, PrefabContext&) {
  auto c = std::make_unique<Text>();
  ReadTextFields(j, c.get());
  return c;
}

// "fontAsset" and "fontMaterial" are names in the font library; absent ones leave none.
template <typename T>
std::unique_ptr<Component> ReadTextMesh(const json& j, PrefabContext&) {
  auto c = std::make_unique<T>();
  ReadTextFields(j, c.get());
  const std::string fontName = String(j, "fontAsset", "");
  if (!fontName.empty()) c->SetFontAsset(FontLibrary::Get().Find(fontName));
  const std::string material = String(j, "fontMaterial", "");
  if (!material.empty()) c->fontSharedMaterial = FontLibrary::Get().FindMaterial(material);
  // The size limits are read even when auto sizing is off, so they keep their values for code that
  // turns it on later, and their keys still count as known.
  c->enableAutoSizing = Bool(j, "autoSize", false);
  c->fontSizeMin = Float(j, "fontSizeMin", 18);
  c->fontSizeMax = Float(j, "fontSizeMax", 72);
  return c;
}

std::unique_ptr<Component> ReadSpriteRenderer(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<SpriteRenderer>();
  c->sprite = ctx.Sprite(String(j, "sprite", ""));
  c->color = ColorValue(j, "color", Color::white());
  c->sortingOrder = Int(j, "sortingOrder", 0);
  c->flipX = Bool(j, "flipX", false);
  c->flipY = Bool(j, "flipY", false);
  c->drawMode = static_cast<SpriteRenderer::DrawMode>(Enum(j, "drawMode", 0, {"Simple", "Sliced", "Tiled"}));
  // Read for every draw mode, so a size given with "Simple" is neither lost nor reported as an
  // unknown key.
  c->size = Vec2(j, "size", {1, 1});
  c->material = ReadMaterial(j, ctx);
  return c;
}

// "decoration": a control that is only a picture, so no code binding it is right. Only the
// content check needs the mark; it is read here so the template reader knows the key.
void ReadDecorationMark(const json& j) { (void)Bool(j, "decoration", false); }

std::unique_ptr<Component> ReadButton(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<Button>();
  c->interactable = Bool(j, "interactable", true);
  ReadDecorationMark(j);
  // The link callback outlives this function's unique_ptr, so it takes the bare pointer, which
  // stays good while the component lives.
  Button* raw = c.get();
  LinkComponent<Graphic>(ctx, j, "targetGraphic", [raw](Graphic* g) { raw->targetGraphic = Ref<Graphic>(g); });
  return c;
}

std::unique_ptr<Component> ReadToggle(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<Toggle>();
  c->interactable = Bool(j, "interactable", true);
  ReadDecorationMark(j);
  // Set before the group link below is requested, so SetGroup meets a toggle that already has its
  // loaded state.
  c->SetIsOnWithoutNotify(Bool(j, "isOn", false));
  Toggle* raw = c.get();
  LinkComponent<Graphic>(ctx, j, "targetGraphic", [raw](Graphic* g) { raw->targetGraphic = Ref<Graphic>(g); });
  LinkComponent<Graphic>(ctx, j, "graphic", [raw](Graphic* g) { raw->graphic = Ref<Graphic>(g); });
  LinkComponent<ToggleGroup>(ctx, j, "group", [raw](ToggleGroup* g) { raw->SetGroup(g); });
  return c;
}

std::unique_ptr<Component> ReadToggleGroup(const json& j, PrefabContext&) {
  auto c = std::make_unique<ToggleGroup>();
  c->allowSwitchOff = Bool(j, "allowSwitchOff", false);
  return c;
}

std::unique_ptr<Component> ReadInputField(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<InputField>();
  c->interactable = Bool(j, "interactable", true);
  ReadDecorationMark(j);
  c->characterLimit = Int(j, "characterLimit", 0);
  c->SetTextWithoutNotify(String(j, "text", ""));
  InputField* raw = c.get();
  // The text component must be a Text or a type derived from it, while the placeholder may be any
  // Graphic, an image included.
  LinkComponent<Text>(ctx, j, "textComponent", [raw](Text* t) { raw->textComponent = Ref<Text>(t); });
  LinkComponent<Graphic>(ctx, j, "placeholder", [raw](Graphic* g) { raw->placeholder = Ref<Graphic>(g); });
  return c;
}

std::unique_ptr<Component> ReadScrollRect(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<ScrollRect>();
  c->horizontal = Bool(j, "horizontal", true);
  c->vertical = Bool(j, "vertical", true);
  // The default of 1 is "Elastic", the second name, not the first as in most other lists here.
  c->movementType =
      static_cast<ScrollRect::MovementType>(Enum(j, "movementType", 1, {"Unrestricted", "Elastic", "Clamped"}));
  c->elasticity = Float(j, "elasticity", 0.1f);
  c->inertia = Bool(j, "inertia", true);
  c->decelerationRate = Float(j, "decelerationRate", 0.135f);
  c->scrollSensitivity = Float(j, "scrollSensitivity", 1);
  LinkRef(ctx, j, "content", c.get(), &ScrollRect::content);
  LinkRef(ctx, j, "viewport", c.get(), &ScrollRect::viewport);
  return c;
}

std::unique_ptr<Component> ReadRecyclingScrollRect(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<RecyclingScrollRect>();
  // Unlike the plain scroll rect, which scrolls both ways by default, this one scrolls only
  // vertically unless told otherwise.
  c->horizontal = Bool(j, "horizontal", false);
  c->vertical = Bool(j, "vertical", true);
  c->movementType =
      static_cast<ScrollRect::MovementType>(Enum(j, "movementType", 1, {"Unrestricted", "Elastic", "Clamped"}));
  c->elasticity = Float(j, "elasticity", 0.1f);
  c->inertia = Bool(j, "inertia", true);
  c->decelerationRate = Float(j, "decelerationRate", 0.135f);
  c->scrollSensitivity = Float(j, "scrollSensitivity", 1);
  c->cellSize = Vec2(j, "cellSize", {100, 100});
  c->spacing = Float(j, "spacing", 0);
  // The type is spelled out because the owner is a RecyclingScrollRect while the field is a member
  // of ScrollRect; left to deduction, the two would disagree and not compile.
  LinkRef<ScrollRect>(ctx, j, "content", c.get(), &ScrollRect::content);
  LinkRef<ScrollRect>(ctx, j, "viewport", c.get(), &ScrollRect::viewport);
  return c;
}

std::unique_ptr<Component> ReadRenderCamera(const json& j, PrefabContext&) {
  auto c = std::make_unique<RenderCamera>();
  c->camera.orthographicSize = Float(j, "orthographicSize", 1200);
  // A position of two numbers keeps the z of -10.
  c->camera.position = Vec3(j, "position", {0, 0, -10});
  c->camera.backgroundColor = ColorValue(j, "backgroundColor", Color(0, 0, 0, 1));
  return c;
}

std::unique_ptr<Component> ReadCanvasGroup(const json& j, PrefabContext&) {
  auto c = std::make_unique<CanvasGroup>();
  c->alpha = Float(j, "alpha", 1);
  c->interactable = Bool(j, "interactable", true);
  c->blocksRaycasts = Bool(j, "blocksRaycasts", true);
  c->ignoreParentGroups = Bool(j, "ignoreParentGroups", false);
  return c;
}

std::unique_ptr<Component> ReadCanvas(const json& j, PrefabContext&) {
  auto c = std::make_unique<Canvas>();
  c->sortingOrder = Int(j, "sortingOrder", 0);
  c->overrideSorting = Bool(j, "overrideSorting", false);
  return c;
}

std::unique_ptr<Component> ReadCanvasScaler(const json& j, PrefabContext&) {
  auto c = std::make_unique<CanvasScaler>();
  c->referenceResolution = Vec2(j, "referenceResolution", {1080, 2400});
  c->screenMatchMode = static_cast<CanvasScaler::ScreenMatchMode>(
      Enum(j, "screenMatchMode", 0, {"MatchWidthOrHeight", "Expand", "Shrink"}));
  c->matchWidthOrHeight = Float(j, "matchWidthOrHeight", 0);
  return c;
}

std::unique_ptr<Component> ReadVideoPlayer(const json& j, PrefabContext&) {
  auto c = std::make_unique<VideoPlayer>();
  c->clip.name = String(j, "clip", "");
  c->clip.length = Float(j, "length", 0);
  c->isLooping = Bool(j, "isLooping", false);
  return c;
}

std::unique_ptr<Component> ReadSceneCamera(const json& j, PrefabContext&) {
  auto c = std::make_unique<SceneCamera>();
  // Set only when the template names it. A new SceneCamera has no camera of its own, so the setter
  // writes to Camera::Main(); applying a default here would reset the main camera's zoom whenever
  // such a template is loaded.
  if (Has(j, "orthographicSize")) c->SetOrthographicSize(Float(j, "orthographicSize", 1200));
  c->depth = Float(j, "depth", 0);
  return c;
}

std::unique_ptr<Component> ReadMask(const json& j, PrefabContext&) {
  auto c = std::make_unique<RectMask2D>();
  c->showMaskGraphic = Bool(j, "showMaskGraphic", true);
  return c;
}

std::unique_ptr<Component> ReadSortingGroup(const json& j, PrefabContext&) {
  auto c = std::make_unique<SortingGroup>();
  c->sortingOrder = Int(j, "sortingOrder", 0);
  return c;
}

std::unique_ptr<Component> ReadLayoutElement(const json& j, PrefabContext&) {
  auto c = std::make_unique<LayoutElement>();
  // A missing size is stored as -1, which keeps it apart from an explicit 0. The same goes for the
  // five sizes below.
  c->minWidth = Float(j, "minWidth", -1);
  c->minHeight = Float(j, "minHeight", -1);
  c->preferredWidth = Float(j, "preferredWidth", -1);
  c->preferredHeight = Float(j, "preferredHeight", -1);
  c->flexibleWidth = Float(j, "flexibleWidth", -1);
  c->flexibleHeight = Float(j, "flexibleHeight", -1);
  c->ignoreLayout = Bool(j, "ignoreLayout", false);
  return c;
}

// A layout group's "padding": [left, right, top, bottom] or an object with those fields.
void ReadPadding(const json& j, PrefabContext& ctx, RectOffset& padding) {
  // Without the key the group keeps the padding it was constructed with.
  if (!Has(j, "padding")) return;
  const json& p = j["padding"];
  // The list must hold all four sides, while the object form may leave some out: {"left": 10}
  // gives 10, 0, 0, 0. Fields of the object form are noted against the inner object, not the
  // component's.
  if (p.is_array() && p.size() == 4)
    padding = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>(), p[3].get<float>()};
  else if (p.is_object())
    padding = {Float(p, "left", 0), Float(p, "right", 0), Float(p, "top", 0), Float(p, "bottom", 0)};
  else
    ctx.Fail("field \"padding\" is not [left, right, top, bottom]");
}

// One reader for the horizontal and vertical groups; a field added here must exist in both types
// or it will not compile. Spacing is a single number, unlike the pair a grid takes.
template <typename G>
std::unique_ptr<Component> ReadLayoutGroup(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<G>();
  ReadPadding(j, ctx, c->padding);
  c->spacing = Float(j, "spacing", 0);
  c->childAlignment = static_cast<TextAnchor>(Enum(j, "childAlignment", 0, kAnchors));
  c->childControlWidth = Bool(j, "childControlWidth", false);
  c->childControlHeight = Bool(j, "childControlHeight", false);
  c->childForceExpandWidth = Bool(j, "childForceExpandWidth", false);
  c->childForceExpandHeight = Bool(j, "childForceExpandHeight", false);
  c->reverseArrangement = Bool(j, "reverseArrangement", false);
  return c;
}

// A grid's "spacing" is [x, y]; its cells are "cellSize" [w, h].
std::unique_ptr<Component> ReadGridLayoutGroup(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<GridLayoutGroup>();
  ReadPadding(j, ctx, c->padding);
  c->cellSize = Vec2(j, "cellSize", {100, 100});
  c->cellSpacing = Vec2(j, "spacing", {0, 0});
  c->startCorner = static_cast<GridLayoutGroup::Corner>(
      Enum(j, "startCorner", 0, {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}));
  c->startAxis = static_cast<GridLayoutGroup::Axis>(Enum(j, "startAxis", 0, {"Horizontal", "Vertical"}));
  c->childAlignment = static_cast<TextAnchor>(Enum(j, "childAlignment", 0, kAnchors));
  c->constraint = static_cast<GridLayoutGroup::Constraint>(
      Enum(j, "constraint", 0, {"Flexible", "FixedColumnCount", "FixedRowCount"}));
  // Read whatever the constraint is, so a count given with "Flexible" is kept and its key still
  // counts as known.
  c->constraintCount = Int(j, "constraintCount", 2);
  c->reverseArrangement = Bool(j, "reverseArrangement", false);
  return c;
}

std::unique_ptr<Component> ReadFitter(const json& j, PrefabContext&) {
  auto c = std::make_unique<ContentSizeFitter>();
  c->horizontalFit = static_cast<ContentSizeFitter::FitMode>(
      Enum(j, "horizontalFit", 0, {"Unconstrained", "MinSize", "PreferredSize"}));
  c->verticalFit =
      static_cast<ContentSizeFitter::FitMode>(Enum(j, "verticalFit", 0, {"Unconstrained", "MinSize", "PreferredSize"}));
  return c;
}

std::unique_ptr<Component> ReadParticles(const json& j, PrefabContext& ctx) {
  auto c = std::make_unique<ParticleSystem>();
  c->duration = Float(j, "duration", 1);
  c->startLifetime = Float(j, "startLifetime", 1);
  c->startDelay = Float(j, "startDelay", 0);
  c->loop = Bool(j, "loop", false);
  c->playOnAwake = Bool(j, "playOnAwake", true);
  c->simulationSpeed = Float(j, "simulationSpeed", 1);
  c->sprite = ctx.Sprite(String(j, "sprite", ""));
  c->startColor = ColorValue(j, "startColor", Color::white());
  c->startSize = Float(j, "startSize", 64);
  c->sortingOrder = Int(j, "sortingOrder", 0);
  // Without "shape" the component keeps its constructed shape. With it, the shape is enabled
  // unless it says otherwise, and a scale of two numbers such as [2, 3] gets a z of 1.
  if (Has(j, "shape")) {
    const json& shape = j.at("shape");
    if (!shape.is_object()) ctx.Fail("shape is not an object");
    c->shape.enabled = Bool(shape, "enabled", true);
    c->shape.scale = Vec3(shape, "scale", {1, 1, 1});
  }
  // Zero is allowed for both; only negative values fail the load.
  if (c->duration < 0 || c->startLifetime < 0) ctx.Fail("negative duration or lifetime");
  return c;
}

std::unique_ptr<Component> ReadTrail(const json& j, PrefabContext&) {
  auto c = std::make_unique<TrailRenderer>();
  c->time = Float(j, "time", 0.5f);
  c->width = Float(j, "width", 10);
  c->color = ColorValue(j, "color", Color::white());
  c->emitting = Bool(j, "emitting", true);
  c->sortingOrder = Int(j, "sortingOrder", 0);
  return c;
}

// "clips": names resolved through the clip lookup, or inline clip objects; "clip": the default
// clip's name (one of "clips", or looked up).
std::unique_ptr<Component> ReadLegacyAnimation(const json& j, PrefabContext& ctx) {
  // Loads the clip list first and picks the default clip afterwards, because the default is
  // searched for among the clips just added.
  auto c = std::make_unique<LegacyAnimation>();
  c->playAutomatically = Bool(j, "playAutomatically", true);
  if (Has(j, "clips")) {
    if (!j["clips"].is_array()) ctx.Fail("field \"clips\" is not a list");
    for (const json& cj : j["clips"]) {
      if (cj.is_string()) {
        // Stored under the name the template used, whatever the clip calls itself. A name that
        // resolves to null is left out of the list.
        if (auto clip = ctx.Clip(cj.get<std::string>())) c->AddClip(clip, cj.get<std::string>());
      } else {
        std::string err;
        auto clip = AnimationClip::FromJson(cj, err);
        if (!clip) ctx.Fail("clip: " + err);
        // The clip reader's keys, so that any other key of an inline clip is named.
        Read(cj, {"name", "wrap", "wrapMode", "length", "curves"});
        // The curves are objects of their own, so their keys have to be noted one curve at a time;
        // noting "curves" on the clip does not cover them.
        if (cj.contains("curves"))
          for (const json& curve : cj["curves"]) Read(curve, {"path", "property", "keys"});
        // An inline clip has no outside name, so it goes in under its own.
        c->AddClip(clip, clip->name);
      }
    }
  }
  std::string def = String(j, "clip", "");
  if (!def.empty()) {
    AnimationClipPtr clip = c->GetClip(def);
    // The component's own clips win over the lookup, so an inline clip named "open" is chosen even
    // if the lookup knows another "open". The lookup's result is passed on even when it is null.
    if (!clip) clip = ctx.Clip(def);
    c->SetClip(clip);
  }
  return c;
}

}  // namespace

// Runs once, when Get() is first called. The strings are the type names that templates use, so
// renaming one breaks the templates that hold it. Several names may share a reader.
ComponentRegistry::ComponentRegistry() {
  Register("Image", ReadImage);
  Register("RawImage", ReadRawImage);
  Register("Text", ReadText);
  Register("TextMeshUI", ReadTextMesh<TextMeshUI>);
  Register("TextMeshWorld", ReadTextMesh<TextMeshWorld>);
  Register("SpriteRenderer", ReadSpriteRenderer);
  Register("PolygonCollider2D", ReadPolygonCollider);
  Register("Button", ReadButton);
  Register("Toggle", ReadToggle);
  Register("ToggleGroup", ReadToggleGroup);
  Register("InputField", ReadInputField);
  Register("ScrollRect", ReadScrollRect);
  Register("RecyclingScrollRect", ReadRecyclingScrollRect);
  // This type sets up a camera held by the component itself, whereas "Camera" below works on the
  // main camera.
  Register("RenderCamera", ReadRenderCamera);
  Register("CanvasGroup", ReadCanvasGroup);
  Register("Canvas", ReadCanvas);
  Register("CanvasScaler", ReadCanvasScaler);
  Register("Camera", ReadSceneCamera);
  Register("VideoPlayer", ReadVideoPlayer);
  Register("RectMask2D", ReadMask);
  // Both mask names build a RectMask2D, so code that looks for the component must ask for that
  // type.
  Register("Mask", ReadMask);
  Register("SortingGroup", ReadSortingGroup);
  Register("LayoutElement", ReadLayoutElement);
  Register("HorizontalLayoutGroup", ReadLayoutGroup<HorizontalLayoutGroup>);
  Register("VerticalLayoutGroup", ReadLayoutGroup<VerticalLayoutGroup>);
  Register("GridLayoutGroup", ReadGridLayoutGroup);
  Register("ContentSizeFitter", ReadFitter);
  Register("ParticleSystem", ReadParticles);
  // A second name for the same component; the two behave alike, and so do "LegacyAnimation" and
  // "Animation" below.
  Register("ParticleEffect", ReadParticles);
  Register("TrailRenderer", ReadTrail);
  Register("LegacyAnimation", ReadLegacyAnimation);
  Register("Animation", ReadLegacyAnimation);
  Register("AudioItems", AudioItems::Read);
}

}  // namespace engine
