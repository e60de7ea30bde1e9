/*
 * Fills the component registry with one reader per widget type: each takes the widget's JSON and
 * returns a new component with its plain fields set. A reference to another object can't be filled
 * while the reader runs, so the link helpers hand the context a callback that writes the field
 * once the tree is built. Those callbacks hold raw references into the component, so it must stay
 * alive at the same address until they have run; returning the unique_ptr moves only the pointer,
 * not the component. A badly formed list is reported while reading, a missing component only when
 * its link runs.
 */
#include "ui/widget_registry.h"

#include <stdexcept>
#include <string>

#include "engine/component_registry.h"
#include "engine/material.h"
#include "ui/animation_speed.h"
#include "ui/cut_alpha_image.h"
#include "ui/discount_group.h"
#include "ui/font_curve.h"
#include "ui/framed_image.h"
#include "ui/grey_image_group.h"
#include "ui/image_for_collider.h"
#include "ui/mutual_exclusion_object.h"
#include "ui/number_drawer.h"
#include "ui/raw_image_color.h"
#include "ui/render_tex.h"
#include "ui/scroll_view_page_dragger.h"
#include "ui/story_condition.h"
#include "ui/text_mesh_writer_effect.h"
#include "ui/ui_button_tool.h"
#include "ui/ui_use_child_height.h"

namespace lk {

namespace {

using engine::PrefabContext;
using nlohmann::json;
using namespace engine::PrefabField;

// An absent or empty name means no material and is not an error, while a name that Material::Find
// doesn't know is reported through the context.
engine::MaterialPtr MaterialField(const json& j, const char* key, PrefabContext& ctx) {
  std::string name = String(j, key, "");
  if (name.empty()) return nullptr;
  engine::MaterialPtr m = engine::Material::Find(name);
  if (!m) ctx.Fail("unknown material \"" + name + "\"");
  return m;
}

// A list of paths to objects carrying a component C, resolved into `list`.
template <typename C>
void LinkList(const json& j, const char* key, PrefabContext& ctx, std::vector<engine::Ref<C>>& list) {
  // An absent key leaves the list as it was, so references of this kind are optional in a
  // template.
  if (!engine::PrefabField::Has(j, key)) return;
  if (!j[key].is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list of paths");
  // The list gets its full size before any link is queued, because each callback writes by index.
  // With three paths the size is 3 and the last callback fills slot 2, whatever order they run in.
  // Resizing the list later would break those writes.
  list.resize(j[key].size());
  for (size_t i = 0; i < j[key].size(); ++i)
    ctx.Link(j[key][i], [&list, i, key](engine::GameObject* g) {
      C* c = g->GetComponent<C>();
      if (!c) throw std::runtime_error(std::string("\"") + key + "\" names an object without the component");
      list[i] = engine::Ref<C>(c);
    });
}

// An object reference, or a component C on the referenced object.
void LinkObject(const json& j, const char* key, PrefabContext& ctx, engine::Ref<engine::GameObject>& field) {
  if (!engine::PrefabField::Has(j, key)) return;
  // The captured reference names the component's own field, not this function's parameter, so it
  // is still good after the function returns.
  ctx.Link(j[key], [&field](engine::GameObject* g) { field = engine::Ref<engine::GameObject>(g); });
}
// Works like LinkObject, but stores the component found on the target and throws at link time if
// the target has none, so a wrong path target isn't left as a silent empty field.
template <typename C>
void LinkComponent(const json& j, const char* key, PrefabContext& ctx, engine::Ref<C>& field) {
  if (!engine::PrefabField::Has(j, key)) return;
  ctx.Link(j[key], [&field, key](engine::GameObject* g) {
    C* c = g->GetComponent<C>();
    if (!c) throw std::runtime_error(std::string("\"") + key + "\" names an object without the component");
    field = engine::Ref<C>(c);
  });
}

// Serves both the image and the sprite variant through their shared base. Every field here is
// assigned, so these defaults replace any the class sets: with just a frameCount of 4 given, the
// rate is 0, looping is on and isPlaying is false.
void ReadFramed(const json& j, FramedAnimation& f) {
  f.prefix = String(j, "prefix", "");
  f.frameCount = Int(j, "frameCount", 0);
  f.frameRate = Float(j, "frameRate", 0);
  f.bLoop = Bool(j, "bLoop", true);
  f.isPlaying = Bool(j, "isPlaying", false);
  f.defaultSprite = String(j, "defaultSprite", "");
  f.randFrameStart = Int(j, "randFrameStart", 0);
}

}  // namespace

void RegisterWidgetComponents() {
  auto& reg = engine::ComponentRegistry::Get();
  NumberDrawer::Register();
  reg.Register("FramedImage", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<FramedImage>();
    ReadFramed(j, *c);
    return c;
  });
  reg.Register("FramedSprite", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<FramedSprite>();
    ReadFramed(j, *c);
    return c;
  });
  reg.Register("RawImageColor", [](const json& j, PrefabContext& ctx) {
    auto c = std::make_unique<RawImageColor>();
    c->color = ColorValue(j, "color", engine::Color::white());
    LinkList(j, "rawImage_list", ctx, c->rawImage_list);
    LinkList(j, "image_list", ctx, c->image_list);
    return c;
  });
  reg.Register("ImageForCollider", [](const json& j, PrefabContext& ctx) -> std::unique_ptr<engine::Component> {
    // The Image reader is looked up when a template is read, not at registration, so it may be
    // registered after this one but must exist before the first template that uses this widget.
    const engine::ComponentReader* image = engine::ComponentRegistry::Get().Reader("Image");
    if (!image) ctx.Fail("ImageForCollider needs the Image reader");
    std::unique_ptr<engine::Component> plain = (*image)(j, ctx);
    auto c = std::make_unique<ImageForCollider>();
    // The plain image is only a source of values and is destroyed when the reader returns. The
    // static cast is unchecked, so whatever is registered as "Image" must build an engine::Image.
    c->CopyFromImage(static_cast<const engine::Image&>(*plain));
    return c;
  });
  reg.Register("GreyImageGroup", [](const json& j, PrefabContext& ctx) {
    auto c = std::make_unique<GreyImageGroup>();
    c->greyMaterial = MaterialField(j, "greyMaterial", ctx);
    return c;
  });
  reg.Register("GreySpriteGroup", [](const json& j, PrefabContext& ctx) {
    auto c = std::make_unique<GreySpriteGroup>();
    c->greyMaterial = MaterialField(j, "greyMaterial", ctx);
    c->greyColor = ColorValue(j, "greyColor", engine::Color(1, 1, 1, 0));
    return c;
  });
  reg.Register("TextMeshWriterEffect", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<TextMeshWriterEffect>();
    c->charsPerSecond = Float(j, "charsPerSecond", 0.2f);
    c->delay = Float(j, "delay", 0);
    return c;
  });
  reg.Register("FontCurve", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<FontCurve>();
    c->radius = Float(j, "radius", 2500);
    return c;
  });
  reg.Register("DiscountGroup", [](const json& j, PrefabContext& ctx) {
    auto c = std::make_unique<DiscountGroup>();
    LinkObject(j, "NormalObj", ctx, c->NormalObj);
    LinkObject(j, "DiscountObj", ctx, c->DiscountObj);
    LinkComponent(j, "textNormal", ctx, c->textNormal);
    LinkComponent(j, "textDiscount", ctx, c->textDiscount);
    return c;
  });
  reg.Register("AnimationSpeed", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<AnimationSpeed>();
    // Without a curve key the component keeps the curve it was constructed with.
    if (engine::PrefabField::Has(j, "curve")) c->curve = engine::AnimationCurve::FromJson(j["curve"]);
    return c;
  });
  reg.Register("RenderTex", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<RenderTex>();
    c->screenShot = Bool(j, "screenShot", false);
    c->needHang = Bool(j, "needHang", false);
    return c;
  });
  reg.Register("MutualExclusionObject", [](const json& j, PrefabContext& ctx) {
    auto c = std::make_unique<MutualExclusionObject>();
    LinkObject(j, "ObjectVariable", ctx, c->ObjectVariable);
    LinkObject(j, "ObjectDependentVariable", ctx, c->ObjectDependentVariable);
    return c;
  });
  reg.Register("UIButtonTool", [](const json& j, PrefabContext& ctx) -> std::unique_ptr<engine::Component> {
    const engine::ComponentReader* button = engine::ComponentRegistry::Get().Reader("Button");
    if (!button) ctx.Fail("UIButtonTool needs the Button reader");
    auto c = std::make_unique<UIButtonTool>();
    std::unique_ptr<engine::Component> plain = (*button)(j, ctx);
    // The plain button's links resolve later: copy once the tree is built.
    auto* raw = c.get();
    // Shared ownership keeps the plain button alive until the callback has run, and lets the
    // callback be copied, which a captured unique_ptr would forbid.
    std::shared_ptr<engine::Component> src(std::move(plain));
    // This link is queued after those the Button reader made above, so the copy counts on links
    // running in that order. The object passed in is ignored; the link serves only to delay the
    // copy.
    ctx.Link(json(""),
             [raw, src](engine::GameObject*) { raw->CopyFromButton(static_cast<const engine::Button&>(*src)); });
    return c;
  });
  reg.Register("StoryCondition", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<StoryCondition>();
    // The result is cast to Trigger unchecked, so the names must stay in the order of the enum's
    // values. Counting from 0, "FinishStage" stands at 2; a name inserted before it would shift it
    // and all later ones.
    c->trigger = static_cast<StoryCondition::Trigger>(
        Enum(j, "trigger", 0,
             {"None", "FirstPlay", "FinishStage", "UnlockPoint", "UnlockPointCount", "UnlockItem", "EnterRoom",
              "FinishRoom", "ClickEvent"}));
    c->chapterId = Int(j, "chapterId", 0);
    c->roomId = Int(j, "roomId", 0);
    c->stage = Int(j, "stage", 0);
    c->furnitureId = Int(j, "furnitureId", 0);
    c->furnitureCount = Int(j, "furnitureCount", 0);
    return c;
  });
  reg.Register("ScrollViewPageDragger", [](const json& j, PrefabContext& ctx) {
    auto c = std::make_unique<ScrollViewPageDragger>();
    // Either scroll reference may be left out, and its field then stays unset; one that is given
    // must name an object with the matching component.
    LinkComponent(j, "scrollRect", ctx, c->scrollRect);
    LinkComponent(j, "recyclingScrollRect", ctx, c->recyclingScrollRect);
    return c;
  });
  reg.Register("UIUseChildHeight", [](const json& j, PrefabContext& ctx) {
    auto c = std::make_unique<UIUseChildHeight>();
    c->heightOffset = Float(j, "heightOffset", 0);
    if (engine::PrefabField::Has(j, "child")) {
      // The callback needs a raw pointer because c is moved out on return. The height offset is
      // already set by the time SetChild runs.
      auto* raw = c.get();
      ctx.Link(j["child"], [raw](engine::GameObject* g) { raw->SetChild(g->transform()); });
    }
    return c;
  });
  reg.Register("CutAlphaImage", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<CutAlphaImage>();
    c->defaultSize = Vec2(j, "defaultSize", {0, 0});
    c->defaultNoAttributeSize = Vec2(j, "defaultNoAttributeSize", {0, 0});
    c->defaultPivot = Vec2(j, "defaultPivot", {0, 0});
    return c;
  });
}

}  // namespace lk
