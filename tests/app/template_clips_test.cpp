// The key-frame clips of every shipped template, as the built bundles hold them. A clip without
// curves "plays" for its length and moves nothing; a curve whose child path is not in its
// template is skipped by the clip player without a word; and a clip that stops away from where
// it started leaves its object there, tapped and drawn off its place, when nothing puts it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "engine/legacy_animation.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Template {
  std::string name, bundle;
  json root;
};

std::vector<Template> ShippedTemplates() {
  std::vector<Template> out;
  const fs::path dir = fs::path(LK_BUILD_DIR) / "content";
  if (!fs::is_directory(dir)) return out;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".bundle") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    auto b = engine::AssetBundle::LoadFromFile(f.string());
    if (!b) continue;
    for (const std::string& path : b->GetAllAssetNames()) {
      if (b->KindOf(path) != engine::AssetKind::Prefab) continue;
      auto text = b->LoadText(path);
      if (!text) continue;
      out.push_back({b->DisplayName(path).value_or(path), b->name(), json::parse(*text, nullptr, false)});
    }
  }
  return out;
}

// The child at `path` below `node`, as Transform::Find walks it: one name per step, the first
// child of that name.
const json* FindChild(const json& node, const std::string& path) {
  const json* cur = &node;
  std::istringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    const json* next = nullptr;
    if (cur->contains("children"))
      for (const json& c : (*cur)["children"])
        if (c.value("name", "") == part) {
          next = &c;
          break;
        }
    if (!next) return nullptr;
    cur = next;
  }
  return cur;
}

float Axis(const json& node, const char* block, const char* key, char axis, float def) {
  if (!node.contains(block) || !node[block].contains(key)) return def;
  const json& v = node[block][key];
  const size_t i = static_cast<size_t>(axis - 'x');
  return v.is_array() && i < v.size() && v[i].is_number() ? v[i].get<float>() : def;
}

float ColourAlpha(const json& node, bool canvasGroupFirst) {
  if (!node.contains("components")) return 1;
  if (canvasGroupFirst)
    for (const json& c : node["components"])
      if (c.value("type", "") == "CanvasGroup") return c.value("alpha", 1.0f);
  for (const json& c : node["components"])
    if (c.contains("color") && c["color"].is_array() && c["color"].size() == 4) return c["color"][3].get<float>();
  return 1;
}

// The value the template gives the property of `node`; false for a property the clip player
// does not know.
bool RestValue(const json& node, const std::string& property, float* value) {
  const std::string base = property.size() > 2 ? property.substr(0, property.size() - 2) : "";
  const char axis = property.back();
  const bool xyz = property.size() > 2 && property[property.size() - 2] == '.' && axis >= 'x' && axis <= 'z';
  if (xyz && base == "localScale") {
    *value = Axis(node, "transform", "scale", axis, 1);
  } else if (xyz && base == "localEulerAngles") {
    *value = Axis(node, "transform", "rot", axis, 0);
  } else if (xyz && base == "localPosition") {
    *value = axis != 'z' && node.contains("rect") ? Axis(node, "rect", "pos", axis, 0)
                                                  : Axis(node, "transform", "pos", axis, 0);
  } else if (property == "alpha" || property == "color.a") {
    *value = ColourAlpha(node, property == "alpha");
  } else if (property == "active") {
    *value = node.value("active", true) ? 1.0f : 0.0f;
  } else {
    return false;
  }
  return true;
}

// A clip whose name says it takes its object away (closes a box, hides a board) may end
// elsewhere: the code that plays it hides or resets the object after it.
bool NamedToLeave(const std::string& name) {
  std::vector<std::string> words;
  std::string w;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool upperAfterLower =
        i > 0 && std::isupper(static_cast<unsigned char>(c)) && std::islower(static_cast<unsigned char>(name[i - 1]));
    if (c == '_' || upperAfterLower) {
      if (!w.empty()) words.push_back(w);
      w.clear();
    }
    if (c != '_') w += c;
  }
  if (!w.empty()) words.push_back(w);
  for (const std::string& word : words)
    if (word == "Hide" || word == "Close" || word == "Open" || word == "Out") return true;
  return false;
}

struct Finding {
  std::vector<std::string> lines;
  int clips = 0;
  void Add(const std::string& where, const std::string& what) { lines.push_back(where + ": " + what); }
};

void CheckNode(const Template& t, const json& node, const std::string& nodePath, Finding& f) {
  if (!node.is_object()) return;
  if (node.contains("components") && node["components"].is_array())
    for (const json& comp : node["components"]) {
      const std::string type = comp.value("type", "");
      if ((type != "LegacyAnimation" && type != "Animation") || !comp.contains("clips")) continue;
      // The default clip is its object's showing (played on enable, or by the effect that plays
      // the object): it starts over from its first key every time the object shows.
      const std::string defaultClip = comp.value("clip", "");
      for (const json& cj : comp["clips"]) {
        if (!cj.is_object()) continue;  // a clip asset named by the template, checked with the assets
        ++f.clips;
        const std::string where =
            "template " + t.name + " (" + t.bundle + "), \"" + nodePath + "\", clip \"" + cj.value("name", "") + "\"";
        std::string error;
        auto clip = engine::AnimationClip::FromJson(cj, error);
        if (!clip) {
          f.Add(where, "does not read: " + error);
          continue;
        }
        if (clip->curves.empty()) {
          f.Add(where, "has no curves: it moves nothing for its " + std::to_string(clip->length) + " s");
          continue;
        }
        const bool mayLeave = NamedToLeave(clip->name) || clip->name == defaultClip;
        for (const engine::ClipCurve& c : clip->curves) {
          const std::string curve = " curve \"" + c.path + "\" " + c.property;
          const json* target = FindChild(node, c.path);
          if (!target) {
            f.Add(where, curve + ": no such child in the template");
            continue;
          }
          float rest = 0;
          if (!RestValue(*target, c.property, &rest)) {
            f.Add(where, curve + ": a property the clip player does not animate");
            continue;
          }
          const float start = c.curve.Evaluate(0), end = c.curve.Evaluate(clip->length);
          constexpr float kEps = 1e-3f;
          if (mayLeave || std::fabs(end - start) < kEps || std::fabs(end - rest) < kEps) continue;
          std::ostringstream s;
          s << curve << ": ends at " << end << ", neither where it starts (" << start << ") nor at rest (" << rest
            << ")";
          f.Add(where, s.str());
        }
      }
    }
  if (node.contains("children") && node["children"].is_array())
    for (const json& child : node["children"]) CheckNode(t, child, nodePath + "/" + child.value("name", ""), f);
}

TEST(TemplateClips, EveryClipMovesChildrenOfItsTemplateAndEndsWhereItsObjectRests) {
  const std::vector<Template> templates = ShippedTemplates();
  ASSERT_GT(templates.size(), 100u) << "the content is not built under " << LK_BUILD_DIR;
  Finding f;
  for (const Template& t : templates) {
    ASSERT_FALSE(t.root.is_discarded()) << t.name << " is not JSON";
    CheckNode(t, t.root, t.root.value("name", ""), f);
  }
  EXPECT_GT(f.clips, 100) << "the walk finds the templates' clips";
  std::ostringstream all;
  for (const std::string& l : f.lines) all << "  " << l << "\n";
  EXPECT_TRUE(f.lines.empty()) << f.lines.size() << " faults in the shipped clips:\n" << all.str();
}

// The rule's own cases: what a clip may leave behind.
TEST(TemplateClips, OnlyClipsNamedToTakeTheirObjectAwayMayEndElsewhere) {
  const json tmpl = json::parse(R"({"name": "Root", "children": [
      {"name": "Box", "rect": {"pos": [40, 0]}, "transform": {"scale": [0.5, 0.5, 1]},
       "components": [{"type": "Image", "color": [1, 1, 1, 0.8]}]}],
    "components": [{"type": "LegacyAnimation", "clips": [
      {"name": "Pop", "length": 0.3, "curves": [{"path": "Box", "property": "localScale.x", "keys": [[0, 0.5], [0.1, 0.7], [0.3, 0.5]]}]},
      {"name": "Grow", "length": 0.3, "curves": [{"path": "Box", "property": "localScale.x", "keys": [[0, 0], [0.3, 0.5]]}]},
      {"name": "Drift", "length": 0.3, "curves": [{"path": "Box", "property": "localPosition.x", "keys": [[0, 40], [0.3, 60]]}]},
      {"name": "Fade", "length": 0.3, "curves": [{"path": "Box", "property": "color.a", "keys": [[0, 0.8], [0.3, 0]]}]},
      {"name": "Ani_BoxHide", "length": 0.3, "curves": [{"path": "Box", "property": "color.a", "keys": [[0, 0.8], [0.3, 0]]}]},
      {"name": "Box_Open_1", "length": 0.3, "curves": [{"path": "Box", "property": "localScale.x", "keys": [[0, 0.5], [0.3, 2]]}]},
      {"name": "Missing", "length": 0.3, "curves": [{"path": "Lid", "property": "localScale.x", "keys": [[0, 1], [0.3, 1]]}]},
      {"name": "Odd", "length": 0.3, "curves": [{"path": "Box", "property": "size.x", "keys": [[0, 1], [0.3, 1]]}]},
      {"name": "Empty", "length": 0.3, "curves": []}]}]})");
  Finding f;
  CheckNode({"Root", "test", tmpl}, tmpl, "Root", f);
  std::set<std::string> faulty;
  for (const std::string& l : f.lines) {
    const size_t a = l.find("clip \"") + 6;
    faulty.insert(l.substr(a, l.find('"', a) - a));
  }
  EXPECT_EQ(faulty, (std::set<std::string>{"Drift", "Fade", "Missing", "Odd", "Empty"}));
  EXPECT_EQ(f.clips, 9);
}

}  // namespace
