/*
 * Turns a JSON tree into objects under an inactive holder, in two passes. BuildNode creates the
 * objects parent first and runs the component readers, which queue their references through
 * PrefabContext::Link. LoadJson resolves that queue once the whole tree stands, so a reference may
 * name an object that comes later in the JSON. Failures travel as exceptions that pick up the
 * object's path on the way, and LoadJson turns them into a logged message and a null result after
 * destroying the partial tree. Unknown keys are logged and do not stop the load.
 */
#include "engine/prefab.h"

#include <stdexcept>

#include "engine/component_registry.h"
#include "engine/json_depth.h"
#include "engine/legacy_animation.h"
#include "engine/log.h"

namespace engine {

namespace {

// A type of its own, so that BuildNode can tell a message already worded for the loader from a
// foreign exception that still needs the component's type in front.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Climbs from `g` and puts each name in front until it meets the holder, which is left out: Icon
// inside Button inside Shop gives "Shop/Button/Icon".
std::string NodePath(const GameObject* g, const GameObject* holder) {
  std::string p;
  for (const Transform* t = g->transform(); t && t->gameObject() != holder; t = t->parent())
    p = p.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + p;
  return p;
}

// A key of the template that nothing reads: named, and the template still loads (the field keeps
// its default, which is what the template showed before the key was noticed).
void Unknown(const PrefabContext& ctx, const GameObject* g, const GameObject* holder, const std::string& what) {
  Log::Error("Prefab " + ctx.templateName() + ": unknown key " + what + " (at " + NodePath(g, holder) + ")");
}

// `where` is the prefix for the report, so a stray key "foo" of the rectangle is named "rect.foo".
// It is empty for the object's own keys.
void CheckKeys(const nlohmann::json& j, std::initializer_list<std::string_view> known, const PrefabContext& ctx,
               const GameObject* g, const GameObject* holder, const std::string& where) {
  for (const auto& [key, value] : j.items()) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || k == key;
    if (!ok) Unknown(ctx, g, holder, "\"" + where + key + "\"");
  }
}

// The keys of a component entry its reader did not look at; nested objects and list entries the
// reader looked into are held to the same.
void CheckComponentKeys(const nlohmann::json& cj, const std::string& type, const PrefabKeyLog& log,
                        const PrefabContext& ctx, const GameObject* g, const GameObject* holder) {
  // The lambda takes itself as `self` because a lambda has no name of its own to recurse by.
  auto check = [&](const nlohmann::json& obj, const std::string& where, auto& self) -> void {
    for (const auto& [key, value] : obj.items()) {
      // BuildNode reads these two itself, outside the reader, so the log would report them as
      // unread. Only the top level is exempt: a nested "type" is checked like other keys.
      if (where.empty() && (key == "type" || key == "enabled")) continue;
      if (!log.WasRead(obj, key)) {
        Unknown(ctx, g, holder, "\"" + where + key + "\" of component \"" + type + "\"");
        continue;
      }
      // A value the reader fetched but never looked into is not entered, as nothing tells which of
      // its keys matter. An unread "foo" in the second entry of a list "items" is reported as
      // "items[1].foo".
      if (value.is_object() && log.Touched(value)) self(value, where + key + ".", self);
      if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i)
          if (value[i].is_object() && log.Touched(value[i]))
            self(value[i], where + key + "[" + std::to_string(i) + "].", self);
    }
  };
  check(cj, "", check);
}

// "rect" is applied before "transform" because the second part asks isRect to decide what "pos"
// may change.
void ReadTransform(const nlohmann::json& j, GameObject* g) {
  Transform* t = g->transform();
  if (j.contains("rect")) {
    const auto& r = j["rect"];
    if (!r.is_object()) throw LoadError("\"rect\" is not an object");
    // Keys missing from "rect" keep the values of a default RectData.
    RectData d;
    d.anchorMin = PrefabField::Vec2(r, "anchorMin", d.anchorMin);
    d.anchorMax = PrefabField::Vec2(r, "anchorMax", d.anchorMax);
    d.pivot = PrefabField::Vec2(r, "pivot", d.pivot);
    d.sizeDelta = PrefabField::Vec2(r, "size", d.sizeDelta);
    d.anchoredPosition = PrefabField::Vec2(r, "pos", d.anchoredPosition);
    t->SetRect(d);
  }
  if (j.contains("transform")) {
    const auto& tr = j["transform"];
    if (!tr.is_object()) throw LoadError("\"transform\" is not an object");
    Vector3 pos = PrefabField::Vec3(tr, "pos", {});
    if (t->isRect()) {
      // A rectangle's x and y come from "rect"; only the depth is taken from "pos".
      if (tr.contains("pos")) t->SetLocalPosition({t->localPosition().x, t->localPosition().y, pos.z});
    } else {
      // Without "pos" a plain transform goes to the origin, whereas a rectangle keeps the depth it
      // has.
      t->SetLocalPosition(pos);
    }
    t->SetLocalEulerAngles(PrefabField::Vec3(tr, "rot", {}));
    t->SetLocalScale(PrefabField::Vec3(tr, "scale", {1, 1, 1}));
  }
}

// Templates nest a handful of levels; a deeper one is damaged and would overflow the stack here.
constexpr int kMaxTemplateDepth = kMaxJsonDepth;

// Builds one object and, recursively, its children; the root counts as depth 1. A throw leaves
// what was already created in the scene, and LoadJson removes it.
GameObject* BuildNode(const nlohmann::json& j, Transform* parent, PrefabContext& ctx, Scene& scene,
                      const GameObject* holder, int depth = 1) {
  if (depth > kMaxTemplateDepth)
    throw LoadError("objects nested deeper than " + std::to_string(kMaxTemplateDepth) + " levels");
  if (!j.is_object()) throw LoadError("an object entry is not a JSON object");
  std::string name = PrefabField::String(j, "name", "GameObject");
  // Attached to its parent before the rest is read, so that an error can name its path and
  // destroying the root takes the half-built branches along.
  GameObject* g = scene.Create(name, parent);
  g->SetActive(PrefabField::Bool(j, "active", true));
  g->layer = PrefabField::Int(j, "layer", 0);
  g->tag = PrefabField::String(j, "tag", "");
  try {
    // Goes before the key checks: it throws when "rect" or "transform" is not an object, so the
    // checks can walk their keys.
    ReadTransform(j, g);
    CheckKeys(j, {"name", "active", "layer", "tag", "transform", "rect", "components", "children"}, ctx, g, holder, "");
    if (j.contains("rect"))
      CheckKeys(j["rect"], {"anchorMin", "anchorMax", "pivot", "size", "pos"}, ctx, g, holder, "rect.");
    if (j.contains("transform")) CheckKeys(j["transform"], {"pos", "rot", "scale"}, ctx, g, holder, "transform.");
    if (j.contains("components")) {
      const auto& comps = j["components"];
      if (!comps.is_array()) throw LoadError("\"components\" is not a list");
      for (const auto& cj : comps) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          throw LoadError("a component has no \"type\"");
        std::string type = cj["type"].get<std::string>();
        const ComponentReader* reader = ComponentRegistry::Get().Reader(type);
        if (!reader) throw LoadError("unknown component type \"" + type + "\"");
        // Link records the context's current object as the start of a relative path, so the reader
        // has to run with `g` set. A throw skips the restore, but it also ends the load this
        // context belongs to.
        GameObject* prev = ctx.object();
        ctx.SetObject(g);
        std::unique_ptr<Component> c;
        // A fresh log for each component entry, created ahead of the reader so that the keys it
        // reads can be recorded.
        PrefabKeyLog read;
        try {
          c = (*reader)(cj, ctx);
        } catch (const LoadError&) {
          // Passed on unchanged, since Fail and Link throw this type; the handler below puts the
          // component's type before other errors.
          throw;
        } catch (const std::exception& e) {
          throw LoadError("component \"" + type + "\": " + e.what());
        }
        CheckComponentKeys(cj, type, read, ctx, g, holder);
        ctx.SetObject(prev);
        if (!c) throw LoadError("component \"" + type + "\" could not be read");
        bool enabled = PrefabField::Bool(cj, "enabled", true);
        Component* raw = g->AttachComponent(std::move(c));
        raw->enabled = enabled;
      }
    }
    if (j.contains("children")) {
      const auto& kids = j["children"];
      if (!kids.is_array()) throw LoadError("\"children\" is not a list");
      for (const auto& kj : kids) BuildNode(kj, g->transform(), ctx, scene, holder, depth + 1);
    }
  } catch (const LoadError& e) {
    // The innermost object adds its path and the levels above see the mark and rethrow. A failure
    // in Shop/Button thus ends in "(at Shop/Button)" without a second "(at Shop)" behind it.
    if (std::string_view(e.what()).find(" (at ") != std::string_view::npos) throw;
    throw LoadError(std::string(e.what()) + " (at " + NodePath(g, holder) + ")");
  } catch (const std::exception& e) {
    // Becoming a LoadError with the mark, a foreign exception also passes the outer levels
    // unchanged.
    throw LoadError(std::string(e.what()) + " (at " + NodePath(g, holder) + ")");
  }
  return g;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PrefabContext

SpritePtr PrefabContext::Sprite(const std::string& name) const {
  // An empty name means no sprite and is silent. A name that is not found only warns, so the
  // template loads without the picture.
  if (name.empty()) return nullptr;
  SpritePtr s = Prefab::LookupSprite(name);
  if (!s) Log::Warning("Prefab " + templateName_ + ": sprite \"" + name + "\" not found");
  return s;
}

std::shared_ptr<const AnimationClip> PrefabContext::Clip(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto c = Prefab::LookupClip(name);
  if (!c) Log::Warning("Prefab " + templateName_ + ": animation clip \"" + name + "\" not found");
  return c;
}

// A null path is a reference left out, and `set` never runs. Otherwise `set` runs after the reader
// has returned, so it must not capture the reader's locals by reference.
void PrefabContext::Link(const nlohmann::json& path, std::function<void(GameObject*)> set) {
  if (path.is_null()) return;
  if (!path.is_string()) throw LoadError("a reference is not a path string");
  links_.push_back({object_, path.get<std::string>(), std::move(set)});
}

void PrefabContext::Fail(const std::string& message) const { throw LoadError(message); }

// ---------------------------------------------------------------------------------------------
// Prefab

Scene& Prefab::AssetScene() {
  static Scene scene;
  return scene;
}

GameObject* Prefab::Holder() {
  static Ref<GameObject> holder;
  // Made at first use, and again if the Ref no longer leads to an object.
  if (!holder) {
    GameObject* h = AssetScene().Create("__templates");
    h->SetActive(false);
    holder = Ref<GameObject>(h);
  }
  return holder.get();
}

SpritePtr Prefab::LookupSprite(const std::string& name) { return spriteLookup_ ? spriteLookup_(name) : nullptr; }

std::shared_ptr<const AnimationClip> Prefab::LookupClip(const std::string& name) {
  return clipLookup_ ? clipLookup_(name) : nullptr;
}

GameObject* Prefab::Load(const std::string& name, std::string_view jsonText, std::string* error) {
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value
  // instead.
  nlohmann::json j = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
  if (j.is_discarded()) {
    std::string msg = "Prefab " + name + ": malformed JSON";
    Log::Error(msg);
    if (error) *error = msg;
    return nullptr;
  }
  return LoadJson(name, j, error);
}

GameObject* Prefab::LoadJson(const std::string& name, const nlohmann::json& j, std::string* error) {
  Scene& scene = AssetScene();
  GameObject* holder = Holder();
  PrefabContext ctx;
  ctx.templateName_ = name;
  GameObject* root = nullptr;
  // Tells the failure path whether a root was created. With 3 templates before, a count of 4 means
  // the child at index 3 is the partial one; a count still at 3 means there is nothing to remove.
  int before = holder->transform()->childCount();
  try {
    root = BuildNode(j, holder->transform(), ctx, scene, holder);
    for (auto& link : ctx.links_) {
      const std::string& p = link.path;
      // A leading slash starts at the template's root, anything else at the object that holds the
      // reference: "/Panel/Icon" is sought from the root and "Icon" below the holder of the link.
      // "/" alone is the root, and an empty path the linking object itself.
      Transform* base = !p.empty() && p[0] == '/' ? root->transform() : link.from->transform();
      std::string_view rel = !p.empty() && p[0] == '/' ? std::string_view(p).substr(1) : std::string_view(p);
      Transform* t = rel.empty() ? base : base->Find(rel);
      if (!t) throw LoadError("reference \"" + p + "\" names no object (from " + NodePath(link.from, holder) + ")");
      link.set(t->gameObject());
    }
  } catch (const std::exception& e) {
    // Whatever was built goes: a half template would make broken copies.
    if (root) {
      scene.DestroyImmediate(root);
    } else if (holder->transform()->childCount() > before) {
      // BuildNode failed before returning the root: it is the newest child of the holder.
      scene.DestroyImmediate(holder->transform()->GetChild(holder->transform()->childCount() - 1)->gameObject());
    }
    std::string msg = "Prefab " + name + ": " + e.what();
    Log::Error(msg);
    if (error) *error = msg;
    return nullptr;
  }
  return root;
}

void Prefab::Unload(GameObject* tmpl) {
  // The scene test leaves live copies alone, as they belong to another scene.
  if (tmpl && tmpl->scene() == &AssetScene()) AssetScene().DestroyImmediate(tmpl);
}

}  // namespace engine
