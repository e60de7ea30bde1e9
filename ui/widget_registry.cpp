#include "ui/widget_registry.h"

#include <stdexcept>
#include <string>

#include "engine/component_registry.h"
#include "engine/material.h"
#include "ui/cut_alpha_image.h"
#include "ui/discount_group.h"
#include "ui/font_curve.h"
#include "ui/framed_image.h"
#include "ui/grey_image_group.h"
#include "ui/image_for_collider.h"
#include "ui/number_drawer.h"
#include "ui/raw_image_color.h"
#include "ui/text_mesh_writer_effect.h"

namespace lk {

namespace {

using engine::PrefabContext;
using nlohmann::json;
using namespace engine::PrefabField;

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
  if (!j.contains(key) || j[key].is_null()) return;
  if (!j[key].is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list of paths");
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
  if (!j.contains(key) || j[key].is_null()) return;
  ctx.Link(j[key], [&field](engine::GameObject* g) { field = engine::Ref<engine::GameObject>(g); });
}
template <typename C>
void LinkComponent(const json& j, const char* key, PrefabContext& ctx, engine::Ref<C>& field) {
  if (!j.contains(key) || j[key].is_null()) return;
  ctx.Link(j[key], [&field, key](engine::GameObject* g) {
    C* c = g->GetComponent<C>();
    if (!c) throw std::runtime_error(std::string("\"") + key + "\" names an object without the component");
    field = engine::Ref<C>(c);
  });
}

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
    const engine::ComponentReader* image = engine::ComponentRegistry::Get().Reader("Image");
    if (!image) ctx.Fail("ImageForCollider needs the Image reader");
    std::unique_ptr<engine::Component> plain = (*image)(j, ctx);
    auto c = std::make_unique<ImageForCollider>();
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
  reg.Register("CutAlphaImage", [](const json& j, PrefabContext&) {
    auto c = std::make_unique<CutAlphaImage>();
    c->defaultSize = Vec2(j, "defaultSize", {0, 0});
    c->defaultNoAttributeSize = Vec2(j, "defaultNoAttributeSize", {0, 0});
    c->defaultPivot = Vec2(j, "defaultPivot", {0, 0});
    return c;
  });
}

}  // namespace lk
