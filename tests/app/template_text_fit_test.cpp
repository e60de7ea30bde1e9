// Every text of the shipped templates fits its box at the design size (1080 x 2400), in English and
// in French, as the drawing lays it out (the renderers' font and line breaking): no line is wider
// than the box and the lines are not taller than it. A caption that is a text key is measured in
// each language's text, a count or a mark as it stands; what the code writes later is seen by the
// play tests, whose sampled frames list every text shown with the size it lays out at. Every text
// also says how it sits in its box, and a caption that covers its button, or a dot's count, sits in
// the middle of it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board_screen/widgets/ui_reward_item_module.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/sprite.h"
#include "engine/text_layout.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "home/room_scene.h"
#include "hud/page_view.h"
#include "shell/larkespire_app.h"
#include "tests/app/content_names.h"
#include "tests/app/shipped_templates.h"

namespace {

namespace fs = std::filesystem;
using contentcheck::Content;
using json = nlohmann::json;

// How far a line may run past its box before it shows: less than a pixel of the shown screen.
constexpr float kSlack = 1.0f;

std::string PathOf(engine::Transform* t, engine::Transform* root) {
  std::string path;
  for (; t && t != root; t = t->parent()) path = "/" + t->gameObject()->name() + path;
  return path;
}

// One template laid out under a design-sized rectangle, in the template scene (nothing in it
// wakes): its rectangles are the ones the game's layers give it.
class LaidOutTemplate {
 public:
  LaidOutTemplate(const std::string& name, const std::string& text) {
    std::string error;
    tmpl_ = engine::Prefab::Load(name, text, &error);
    if (!tmpl_) {
      error_ = error;
      return;
    }
    design_ = engine::Prefab::AssetScene().Create("Design");
    design_->SetActive(false);
    design_->transform()->SetIsRect(true);
    design_->transform()->SetSizeDelta({1080, 2400});
    tmpl_->transform()->SetParent(design_->transform(), false);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(tmpl_->transform());
  }
  ~LaidOutTemplate() {
    if (tmpl_) engine::Prefab::Unload(tmpl_);
    if (design_) engine::Prefab::AssetScene().DestroyImmediate(design_);
  }
  engine::GameObject* root() const { return tmpl_; }
  const std::string& error() const { return error_; }

 private:
  engine::GameObject* tmpl_ = nullptr;
  engine::GameObject* design_ = nullptr;
  std::string error_;
};

class ShippedTextFit : public contentcheck::ShippedTemplatesTest {};

TEST_F(ShippedTextFit, EveryTextFitsItsBoxInEnglishAndInFrench) {
  ASSERT_TRUE(content_->Loaded()) << "the content is not built under " << LK_BUILD_DIR;
  const auto names = UiTemplates();
  ASSERT_GT(names.size(), 80u);
  std::ostringstream overflows;
  int measured = 0, over = 0;
  for (const std::string& name : names) {
    LaidOutTemplate laid(name, content_->TemplateTexts().at(name));
    ASSERT_NE(laid.root(), nullptr) << name << ": " << laid.error();
    for (engine::Text* text : laid.root()->GetComponentsInChildren<engine::Text>(true)) {
      engine::Transform* t = text->transform();
      if (!t->isRect()) continue;  // the board's world texts are counts the code writes
      const std::string shipped = text->text();
      std::vector<std::pair<std::string, std::string>> shown;  // language, text
      if (content_->HasText("English", shipped)) {
        for (const char* language : {"English", "French"})
          shown.push_back({language, content_->TextOf(language, shipped)});
      } else {
        shown.push_back({"as shipped", shipped});
      }
      const engine::Rect box = t->GetLocalRect();
      for (const auto& [language, value] : shown) {
        text->SetText(value);
        const std::string& plain = text->plainText();
        if (plain.empty()) continue;
        const float size = text->shownFontSize();
        const engine::TextExtent extent =
            engine::MeasureText(plain, size, text->lineSpacing, text->fontStyle, text->wrap, box.width);
        ++measured;
        if (extent.width <= box.width + kSlack && extent.height <= box.height + kSlack) continue;
        ++over;
        overflows << "  " << name << PathOf(t, laid.root()->transform()) << " \"" << plain << "\" (" << language
                  << ", size " << size << "): " << std::lround(extent.width) << " x " << std::lround(extent.height)
                  << " in a " << std::lround(box.width) << " x " << std::lround(box.height) << " box\n";
      }
    }
  }
  EXPECT_GT(measured, 500);
  EXPECT_EQ(over, 0) << over << " texts run out of their boxes:\n" << overflows.str();
}

// The alignment of every text component of a template, by its object's path.
void CollectAlignments(const json& node, const std::string& path, std::vector<std::pair<std::string, json>>& out) {
  if (!node.is_object()) return;
  const std::string here = path + "/" + node.value("name", std::string("?"));
  for (const auto& c : node.value("components", json::array())) {
    const std::string type = c.value("type", "");
    if (type == "Text" || type == "TextMeshUI" || type == "TextMeshWorld")
      out.push_back({here, c.contains("alignment") ? c["alignment"] : json()});
  }
  for (const auto& child : node.value("children", json::array())) CollectAlignments(child, here, out);
}

TEST_F(ShippedTextFit, EveryTextSaysHowItSitsInItsBox) {
  ASSERT_TRUE(content_->Loaded());
  std::ostringstream unset;
  int n = 0;
  for (const std::string& name : UiTemplates()) {
    std::vector<std::pair<std::string, json>> found;
    CollectAlignments(json::parse(content_->TemplateTexts().at(name), nullptr, false), "", found);
    for (const auto& [path, alignment] : found)
      if (!alignment.is_string()) {
        ++n;
        unset << "  " << name << ": " << path << "\n";
      }
  }
  EXPECT_EQ(n, 0) << n << " texts take the upper-left default:\n" << unset.str();
}

// A caption whose box covers its button's middle, and a count on a dot, sit in the middle of it.
TEST_F(ShippedTextFit, ButtonCaptionsAndDotCountsAreCentredOnThem) {
  ASSERT_TRUE(content_->Loaded());
  std::ostringstream off;
  int n = 0, checked = 0;
  for (const std::string& name : UiTemplates()) {
    LaidOutTemplate laid(name, content_->TemplateTexts().at(name));
    ASSERT_NE(laid.root(), nullptr) << name << ": " << laid.error();
    for (engine::Text* text : laid.root()->GetComponentsInChildren<engine::Text>(true)) {
      engine::Transform* t = text->transform();
      engine::Transform* parent = t->parent();
      if (!t->isRect() || !parent) continue;
      const bool onDot = parent->gameObject()->name().find("Dot") != std::string::npos;
      engine::Transform* button = t->gameObject()->GetComponent<engine::Button>()        ? t
                                  : parent->gameObject()->GetComponent<engine::Button>() ? parent
                                                                                         : nullptr;
      bool coversButton = false;
      if (button && button != t) {
        engine::Vector3 tc[4], bc[4];
        t->GetWorldCorners(tc);
        button->GetWorldCorners(bc);
        const float tw = tc[3].x - tc[0].x, bw = bc[3].x - bc[0].x;
        const float tMid = (tc[0].x + tc[3].x) / 2, bMid = (bc[0].x + bc[3].x) / 2;
        coversButton = bw > 0 && tw >= 0.8f * bw && std::fabs(tMid - bMid) <= 0.05f * bw;
      }
      if (!onDot && !coversButton) continue;
      ++checked;
      if (text->alignment == engine::TextAnchor::MiddleCenter) continue;
      ++n;
      off << "  " << name << PathOf(t, laid.root()->transform()) << " is aligned " << static_cast<int>(text->alignment)
          << "\n";
    }
  }
  EXPECT_GT(checked, 150);
  EXPECT_EQ(n, 0) << n << " captions and counts are not in the middle of their button or dot:\n" << off.str();
}

}  // namespace
