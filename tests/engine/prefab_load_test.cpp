/*
 * Loads prefab templates from JSON text and checks the object trees, the links between components
 * and the messages that come out. The fixture registers a script component, answers sprite lookups
 * and collects log lines, so a test can follow one template from its text through Prefab::Load to
 * a live copy in a scene. Templates live in Prefab::AssetScene, apart from the fixture's own
 * scene, and are unloaded after each test. Bad structure makes a load fail with an error, while a
 * missing sprite or an unknown key is only logged.
 */
#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/layout.h"
#include "engine/legacy_animation.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"

using namespace engine;

namespace {

// A game-side script component, registered the way game layers do it.
struct WindowScript : Component {
  std::string id;
  int awakes = 0;
  const char* TypeName() const override { return "WindowScript"; }
  // Copies id but leaves awakes at 0, so a copy counts its own Awake calls and not those of its
  // source.
  std::unique_ptr<Component> Clone() const override {
    auto c = std::make_unique<WindowScript>();
    c->id = id;
    return c;
  }
  void Awake() override { ++awakes; }
};

class PrefabTest : public ::testing::Test {
 protected:
  // The log sink and the sprite lookup capture this and are global, so TearDown has to take both
  // away before the fixture dies. The component factory captures nothing and may stay registered.
  void SetUp() override {
    Log::SetSink([this](LogLevel, std::string_view l) { logs.emplace_back(l); });
    ComponentRegistry::Get().Register("WindowScript", [](const nlohmann::json& j, PrefabContext&) {
      auto c = std::make_unique<WindowScript>();
      c->id = PrefabField::String(j, "id", "");
      return c;
    });
    sprite = std::make_shared<Sprite>();
    sprite->name = "btn_green";
    Prefab::SetSpriteLookup([this](const std::string& n) { return n == "btn_green" ? sprite : nullptr; });
  }
  // Templates are unloaded while the sink still works, so a line logged on the way lands in logs,
  // which is still alive.
  void TearDown() override {
    for (GameObject* t : loaded) Prefab::Unload(t);
    main.Clear();
    Prefab::SetSpriteLookup({});
    Log::SetSink({});
  }
  // Keeps each loaded template for TearDown to unload. A failed load returns null and is not kept;
  // err, when given, receives the reason.
  GameObject* Load(const char* name, const char* text, std::string* err = nullptr) {
    GameObject* g = Prefab::Load(name, text, err);
    if (g) loaded.push_back(g);
    return g;
  }
  Scene main;
  std::vector<GameObject*> loaded;
  std::vector<std::string> logs;
  std::shared_ptr<Sprite> sprite;
};

// One template with each kind of link. An empty targetGraphic means the button's own object, whose
// Image is the graphic; the ScrollRect's content is a path that starts below Scroll. The root is
// saved inactive, so a copy does not wake until it is switched on.
constexpr const char* kWindow = R"({
  "name": "UIShop", "active": false, "layer": 5,
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
  "components": [{"type": "WindowScript", "id": "shop"}, {"type": "CanvasGroup", "alpha": 0.5}],
  "children": [
    {"name": "BtnBuy", "rect": {"size": [200, 80], "pos": [0, -300]},
     "components": [{"type": "Image", "sprite": "btn_green", "color": "#FF000080"},
                    {"type": "Button", "targetGraphic": ""}],
     "children": [{"name": "Label", "rect": {},
                   "components": [{"type": "Text", "text": "Buy", "fontSize": 40, "alignment": "MiddleCenter"}]}]},
    {"name": "Scroll", "components": [{"type": "ScrollRect", "content": "Viewport/Content", "vertical": true, "horizontal": false}],
     "rect": {}, "children": [{"name": "Viewport", "rect": {}, "children": [{"name": "Content", "rect": {}}]}]},
    {"name": "Fx", "transform": {"pos": [1, 2, 3], "rot": [0, 0, 45], "scale": [2, 2, 1]}}
  ]
})";

TEST_F(PrefabTest, LoadsTemplateAndInstantiatesLiveCopy) {
  GameObject* t = Load("UIShop", kWindow);
  ASSERT_NE(t, nullptr) << (logs.empty() ? "" : logs.back());
  EXPECT_FALSE(t->activeSelf());
  EXPECT_EQ(t->GetComponent<WindowScript>()->awakes, 0) << "templates never wake";
  GameObject* parent = main.Create("PopUp");
  // The copy is as inactive as its template, so its Awake has to wait for SetActive(true) below;
  // the count of 1 shows that it ran once.
  GameObject* w = main.Instantiate(t, parent->transform());
  EXPECT_EQ(w->name(), "UIShop(Clone)");
  EXPECT_EQ(w->layer, 5);
  EXPECT_FALSE(w->activeSelf());
  w->SetActive(true);
  EXPECT_EQ(w->GetComponent<WindowScript>()->awakes, 1);
  EXPECT_EQ(w->GetComponent<WindowScript>()->id, "shop");
  GameObject* buy = w->FindDeep("BtnBuy");
  ASSERT_NE(buy, nullptr);
  auto* img = buy->GetComponent<Image>();
  EXPECT_EQ(img->sprite, sprite);
  // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(img->color.a, 128 / 255.0f, 1e-6);
  // img was found in the copy, so a targetGraphic still pointing at the template's Image would
  // fail here.
  EXPECT_EQ(buy->GetComponent<Button>()->targetGraphic.get(), img) << "links point into the copy";
  EXPECT_EQ(buy->transform()->anchoredPosition(), Vector2(0, -300));
  auto* label = w->FindDeep("Label")->GetComponent<Text>();
  EXPECT_EQ(label->text(), "Buy");
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  auto* scroll = w->FindDeep("Scroll")->GetComponent<ScrollRect>();
  EXPECT_EQ(scroll->content.get(), w->FindDeep("Content"));
  EXPECT_FALSE(scroll->horizontal);
  Transform* fx = w->FindDeep("Fx")->transform();
  EXPECT_EQ(fx->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(fx->localEulerAngles(), Vector3(0, 0, 45));
  EXPECT_EQ(fx->localScale(), Vector3(2, 2, 1));
}

// Each case breaks one thing: a component type, a field's type, a link, a container's shape or the
// JSON itself. The error must carry the name passed to Load, "Broken", not the "A" inside the
// JSON, plus a text that points at the fault.
TEST_F(PrefabTest, FailuresNameTheTemplateAndKeepNothing) {
  struct Case {
    const char* json;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"name": "A", "components": [{"type": "NoSuchThing"}]})", "unknown component type \"NoSuchThing\""},
      {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Mystery"}]}]})", "(at A/B)"},
      {R"({"name": "A", "components": [{"type": "Image", "fillAmount": "lots"}]})", "fillAmount"},
      {R"({"name": "A", "components": [{"type": "ScrollRect", "content": "Nope"}]})", "Nope"},
      {R"({"name": "A", "components": [{"type": "Button", "targetGraphic": ""}]})", "targetGraphic"},
      {R"({"name": "A", "rect": [1, 2]})", "rect"},
      {R"({"name": "A", "children": {"x": 1}})", "children"},
      {R"({"name": "A", "components": [{"kind": "Image"}]})", "type"},
      {R"({"name": "A", )", "malformed JSON"},
      {R"([1, 2])", "not a JSON object"},
  };
  // The first load may add a holder object to the asset scene. Loading a good template first keeps
  // that object out of the comparison with before.
  ASSERT_NE(Load("Prime", R"({"name": "Prime"})"), nullptr);  // the template holder exists now
  size_t before = Prefab::AssetScene().ObjectCount();
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Load("Broken", c.json, &err), nullptr) << c.json;
    EXPECT_NE(err.find("Prefab Broken"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    // In the second case A is a valid parent and the failure comes from its child B, so the count
    // shows that a half-built tree is removed as a whole.
    EXPECT_EQ(Prefab::AssetScene().ObjectCount(), before) << c.json;
  }
}

TEST_F(PrefabTest, MissingSpriteIsAWarningNotAFailure) {
  // The lookup set in SetUp knows just btn_green, so "gone" resolves to null: the Image stays,
  // without a sprite, and the last log line names what was missing.
  GameObject* t = Load("Icon", R"({"name": "Icon", "components": [{"type": "Image", "sprite": "gone"}]})");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetComponent<Image>()->sprite, nullptr);
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.back().find("gone"), std::string::npos);
}

// A key no reader reads is named with its template, object and key, and the rest still loads:
// a misspelt field would otherwise keep its default without a word.
TEST_F(PrefabTest, EveryKeyNoReaderReadsIsNamedAndTheTemplateStillLoads) {
  // Misspelt keys sit at each level: on the object, inside rect and transform, in a component and
  // in its nested padding. The correctly spelt keys beside them, "enabled" included, must not be
  // reported.
  GameObject* t = Load("UIMail", R"({"name": "UIMail", "colour": 1, "rect": {"size": [10, 10], "anchor": [0, 0]},
    "children": [{"name": "Rewards", "transform": {"scale": [1, 1, 1], "skew": 2},
      "components": [{"type": "HorizontalLayoutGroup", "spacing": 8, "spaceing": 9, "padding": {"left": 4, "leftt": 1}},
                     {"type": "Image", "enabled": false, "sprite": "btn_green", "colour": "#FFFFFF"}]}]})");
  ASSERT_NE(t, nullptr);
  auto* group = t->FindDeep("Rewards")->GetComponent<HorizontalLayoutGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->spacing, 8);
  EXPECT_EQ(group->padding.left, 4);
  std::vector<std::string> unknown;
  // Other log lines are passed over, so the comparison below covers just the unknown-key reports.
  for (const std::string& l : logs)
    if (l.find("unknown key") != std::string::npos) unknown.push_back(l);
  // Keys come in the order the JSON object keeps them (by name).
  const std::vector<std::string> expect = {
      "Prefab UIMail: unknown key \"colour\" (at UIMail)",
      "Prefab UIMail: unknown key \"rect.anchor\" (at UIMail)",
      "Prefab UIMail: unknown key \"transform.skew\" (at UIMail/Rewards)",
      "Prefab UIMail: unknown key \"padding.leftt\" of component \"HorizontalLayoutGroup\" (at UIMail/Rewards)",
      "Prefab UIMail: unknown key \"spaceing\" of component \"HorizontalLayoutGroup\" (at UIMail/Rewards)",
      "Prefab UIMail: unknown key \"colour\" of component \"Image\" (at UIMail/Rewards)",
  };
  // Whole lists are compared, so a missing, extra or repeated report fails, and so does a changed
  // order: the parent comes before its child, and an object's own keys before those of its
  // components.
  EXPECT_EQ(unknown, expect);
}

}  // namespace

namespace {

// The templates write a clip's wrap as "wrapMode": it is read (an idle loop loops), not named.
TEST_F(PrefabTest, AnInlineClipsWrapModeIsRead) {
  // The clip is written inside the component instead of being named, and playback is off, so the
  // test looks at what was parsed without the animation starting by itself.
  GameObject* t = Load("UIRateUs", R"({"name": "UIRateUs", "components": [{"type": "LegacyAnimation",
    "playAutomatically": false, "clips": [{"name": "RateUsIdle", "length": 1.0, "wrapMode": "Loop",
      "curves": [{"path": "", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 0]]}]}]}]})");
  ASSERT_NE(t, nullptr);
  auto clip = t->GetComponent<LegacyAnimation>()->GetClip("RateUsIdle");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
  // The value alone would not show a key that is read and still reported, so the log is searched
  // too.
  for (const std::string& l : logs) EXPECT_EQ(l.find("unknown key"), std::string::npos) << l;
}

}  // namespace
