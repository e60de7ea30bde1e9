/*
 * Runs the text widgets frame by frame and checks what they show. The typewriter takes the text of
 * its label, empties it and puts it back in steps, so those tests advance frames until the label
 * changes and count the finish callbacks. The discount group asks a seam for the user's state when
 * enabled and again on each message, and the curve is checked both in the draw list and on raw
 * vertices. The last test builds the widgets from a template to see that fields and references
 * survive cloning.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/ui_canvas.h"
#include "engine/ui_text.h"
#include "framework/message_center.h"
#include "tests/ui/widget_test_util.h"
#include "ui/discount_group.h"
#include "ui/font_curve.h"
#include "ui/text_mesh_writer_effect.h"
#include "ui/widget_registry.h"

namespace lk {
namespace {

class TextWidgetTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    MessageCenter::ClearMessage();
    // The fake user reads the fixture's flag through a pointer, so a test changes the answer by
    // assigning `discount`, with no new registration.
    Seam<IDiscountUser>::Replace(&user);
  }
  void TearDown() override {
    Seam<IDiscountUser>::Replace(nullptr);
    MessageCenter::ClearMessage();
    WidgetTest::TearDown();
  }
  TextMeshWriterEffect* Writer(const std::string& content, float interval = 0.2f) {
    engine::GameObject* g = Obj("Line");
    text = g->AddComponent<engine::Text>();
    text->SetText(content);
    auto* w = g->AddComponent<TextMeshWriterEffect>();
    w->charsPerSecond = interval;
    // Counts calls instead of setting a flag, so that a second finish would show up.
    w->onFinished = [this] { ++finished; };
    // The label must hold its text before this call, because starting takes the content from the
    // label and leaves it empty.
    w->StartEffect();
    return w;
  }
  // Frames of 0.05 s until the shown text changes (or a limit); returns it.
  std::string NextStep() {
    const std::string before = text->text();
    // The limit of 100 frames is 5 s, far longer than a step. If typing has stopped, the old text
    // comes back and the caller's comparison fails instead of the loop running forever.
    for (int i = 0; i < 100 && text->text() == before; ++i) Frame(0.05);
    return text->text();
  }
  engine::Text* text = nullptr;
  int finished = 0;
  bool discount = false;
  struct User : IDiscountUser {
    bool* flag;
    explicit User(bool* f) : flag(f) {}
    bool IsDiscountUser() override { return *flag; }
  } user{&discount};
};

TEST_F(TextWidgetTest, TypesRichTextInStepsThatKeepTagsClosed) {
  Writer("ab<b>cd</b>e");
  EXPECT_EQ(text->text(), "");
  // The first step shows two characters and later ones add one each. Tags take no step of their
  // own, and a half-typed bold run gets its closing tag at once, so the label never holds broken
  // markup.
  EXPECT_EQ(NextStep(), "ab");
  EXPECT_EQ(NextStep(), "ab<b>c</b>");
  EXPECT_EQ(NextStep(), "ab<b>cd</b>");
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(NextStep(), "ab<b>cd</b>e");
  EXPECT_EQ(finished, 1);
  // One more second of frames would be enough for five further steps, so a repeated callback would
  // be caught.
  for (int i = 0; i < 20; ++i) Frame(0.05);
  EXPECT_EQ(finished, 1);
}

TEST_F(TextWidgetTest, StepTimingDelayAndInstantTyping) {
  TextMeshWriterEffect* w = Writer("abcd", 0.2f);
  w->delay = 0.1f;
  // The first step is due at 0.1 + 0.2 = 0.3 s: 0.25 falls short and the next 0.06 passes it. The
  // delay still counts although it was set after the start.
  Frame(0.25);
  EXPECT_EQ(text->text(), "");  // the first step needs delay + interval
  Frame(0.06);
  EXPECT_EQ(text->text(), "ab");
  // A full second spans five intervals of 0.2, but one character is added, so a long frame does
  // not make the text leap.
  Frame(1.0);  // at most one step per frame
  EXPECT_EQ(text->text(), "abc");

  // Removes the first line, whose writer would otherwise go on typing and add to the same finish
  // count.
  engine::Scene::Main().Clear();
  finished = 0;
  Writer("<color=red>hello</color> world", 0);
  Frame(0.016);
  EXPECT_EQ(text->text(), "<color=red>hello</color> world");
  EXPECT_EQ(finished, 1);
}

TEST_F(TextWidgetTest, FadingTextPausesTyping) {
  Writer("abcdef");
  EXPECT_EQ(NextStep(), "ab");
  text->color.a = 0.5f;
  // Two seconds pass, time for ten steps at full alpha, so a writer that merely slowed down would
  // be noticed.
  for (int i = 0; i < 40; ++i) Frame(0.05);
  EXPECT_EQ(text->text(), "ab");
  text->color.a = 1;
  EXPECT_EQ(NextStep(), "abc");
}

TEST_F(TextWidgetTest, ResetEmptiesAndFinishShowsEverything) {
  TextMeshWriterEffect* w = Writer("hello");
  NextStep();
  // Stops the typing for good and empties the label without calling the finish callback, as the
  // two seconds of frames below confirm.
  w->Reset();
  EXPECT_EQ(text->text(), "");
  EXPECT_FALSE(w->isActive);
  for (int i = 0; i < 40; ++i) Frame(0.05);
  EXPECT_EQ(text->text(), "");
  EXPECT_EQ(finished, 0);

  w->StartEffect();  // the text is empty now: nothing to type, finishes on the first step
  NextStep();
  // The label has to be given its text again, since a start takes whatever the label holds at that
  // moment.
  text->SetText("again");
  w->StartEffect();
  NextStep();
  // Called with part of the word typed; the rest must appear at once and the effect must switch
  // itself off.
  w->Finish();
  EXPECT_EQ(text->text(), "again");
  EXPECT_FALSE(w->isActive);
}

TEST_F(TextWidgetTest, UnmatchedAngleIsPlainTextAndUnsupportedTagsEndWhole) {
  struct Case {
    const char* full;
    std::vector<std::string> steps;
  };
  // The last step in each list equals the source text exactly, tags included, even where the steps
  // before it left some markup out. This is why the second case goes from "ab" straight to
  // "a<b></b>bc".
  const Case cases[] = {
      // A lone "<" is a character like any other (and logged).
      {"1<2", {"1<", "1<2"}},
      // An empty pair is left out while typing; the end shows the text as written.
      {"a<b></b>bc", {"ab", "a<b></b>bc"}},
      // Nested tags are dropped while typing.
      {"<b><i>xy</i></b>z", {"xy", "<b><i>xy</i></b>z"}},
      // Multi-byte characters are typed whole.
      {"你好世界", {"你好", "你好世", "你好世界"}},
  };
  for (const Case& c : cases) {
    engine::Scene::Main().Clear();
    finished = 0;
    Writer(c.full);
    for (const std::string& s : c.steps) EXPECT_EQ(NextStep(), s) << c.full;
    EXPECT_EQ(finished, 1) << c.full;
  }
  EXPECT_TRUE(Logged("without"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(TextWidgetTest, DiscountGroupFollowsTheMessageAndCatchesUpWhenEnabled) {
  auto make = [&](const char* name) {
    engine::GameObject* g = Obj(name);
    // Inactive while the references are filled in, because enabling is when the group picks the
    // object to show and starts listening.
    g->SetActive(false);
    auto* d = g->AddComponent<DiscountGroup>();
    d->NormalObj = engine::Ref<engine::GameObject>(Obj("Normal", g));
    d->DiscountObj = engine::Ref<engine::GameObject>(Obj("Discount", g));
    d->textNormal = engine::Ref<engine::Text>(d->NormalObj->AddComponent<engine::Text>());
    d->textDiscount = engine::Ref<engine::Text>(d->DiscountObj->AddComponent<engine::Text>());
    return d;
  };
  discount = true;
  DiscountGroup* shown = make("Shown");
  DiscountGroup* hidden = make("Hidden");
  shown->gameObject()->SetActive(true);
  hidden->gameObject()->SetActive(true);
  EXPECT_TRUE(shown->DiscountObj->activeSelf());
  EXPECT_FALSE(shown->NormalObj->activeSelf());
  hidden->gameObject()->SetActive(false);

  discount = false;
  MessageCenter::SendMessage("ON_DISCOUNT_CHANGE");
  EXPECT_TRUE(shown->NormalObj->activeSelf());
  EXPECT_FALSE(shown->DiscountObj->activeSelf());
  EXPECT_TRUE(hidden->DiscountObj->activeSelf());  // disabled: not listening
  // Enabling reads the user's state afresh, which makes up for the message missed while the group
  // was off.
  hidden->gameObject()->SetActive(true);
  EXPECT_TRUE(hidden->NormalObj->activeSelf());
  EXPECT_FALSE(hidden->DiscountObj->activeSelf());
  // One listener per enabled group: the group that was switched off and on again must not have
  // left a second one behind.
  EXPECT_EQ(MessageCenter::ListenerCount("ON_DISCOUNT_CHANGE"), 2u);

  shown->SetData("$4.99", "$1.99");
  EXPECT_EQ(shown->textNormal->text(), "$4.99");
  EXPECT_EQ(shown->textDiscount->text(), "$1.99");
  shown->textDiscount = nullptr;
  shown->SetData("$5", "$2");  // an absent label is skipped
  EXPECT_EQ(shown->textNormal->text(), "$5");

  Seam<IDiscountUser>::Replace(nullptr);  // before the shell registers: normal prices
  MessageCenter::SendMessage("ON_DISCOUNT_CHANGE");
  EXPECT_TRUE(shown->NormalObj->activeSelf());
}

TEST_F(TextWidgetTest, FontCurveBendsTheDrawnCharactersAlongAnArc) {
  engine::Camera camera;
  engine::GameObject* canvas = Obj("Canvas");
  canvas->transform()->SetIsRect(true);
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* g = Obj("Title", canvas);
  g->transform()->SetIsRect(true);
  g->transform()->SetSizeDelta({600, 100});
  auto* t = g->AddComponent<engine::Text>();
  // Centred text spreads evenly to both sides of the arc's top, which the comparison of the first
  // and last character relies on.
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->SetText("ABCDE");
  engine::DrawList flat;
  engine::BuildDrawList(engine::Scene::Main(), camera, flat);
  ASSERT_EQ(flat.items.size(), 1u);  // no hook: drawn whole

  auto* curve = g->AddComponent<FontCurve>();
  curve->radius = 200;
  engine::DrawList bent;
  engine::BuildDrawList(engine::Scene::Main(), camera, bent);
  // With the curve attached each character becomes its own item, since each needs its own tilt;
  // five letters give five items.
  ASSERT_EQ(bent.items.size(), 5u);
  EXPECT_EQ(bent.items[0].text, "A");
  // The middle character stays upright on top of the arc; the outer ones drop and lean outward.
  auto mid = [](const engine::DrawItem& d) { return (d.corners[0] + d.corners[2]) * 0.5f; };
  const engine::Vector2 a = mid(bent.items[0]), c = mid(bent.items[2]), e = mid(bent.items[4]);
  EXPECT_LT(a.y, c.y);
  EXPECT_LT(e.y, c.y);
  EXPECT_NEAR(a.y, e.y, 0.5f);
  // The edge between these corners runs up the side of the character, so its x would be 0 if the
  // character stood upright.
  const engine::Vector2 up = bent.items[0].corners[3] - bent.items[0].corners[0];
  EXPECT_LT(up.x, 0);  // the left character leans left

  // The arc keeps the distance of each vertex from the circle's centre.
  engine::TextMeshInfo info;
  t->GenerateMesh(info);
  // The bend is applied to a copy in place, so the flat vertices remain as the reference for the
  // distances below.
  engine::TextMeshInfo ringed = info;
  curve->RingText(ringed);
  // The average of all vertices is the middle of the text, and the circle's centre lies one
  // radius, 200, below it. A vertex 10 above the middle is therefore expected at distance 210,
  // wherever along the arc it ends up.
  engine::Vector3 cen{};
  for (auto& v : info.vertices) cen += v;
  cen = cen / float(info.vertices.size());
  for (size_t i = 0; i < info.vertices.size(); ++i) {
    const float r = info.vertices[i].y - (cen.y - 200);
    const engine::Vector3 d = ringed.vertices[i] - engine::Vector3(cen.x, cen.y - 200, cen.z);
    EXPECT_NEAR(d.Magnitude(), r, 1e-3f) << i;
  }
}

TEST_F(TextWidgetTest, TemplatesCarryTheTextWidgets) {
  // The template names its components by type, so the types have to be registered before it is
  // loaded.
  RegisterWidgetComponents();
  const char* json = R"({"name": "Price", "components": [
      {"type": "DiscountGroup", "NormalObj": "N", "DiscountObj": "D", "textNormal": "N", "textDiscount": "D"}],
    "children": [{"name": "N", "components": [{"type": "Text"}, {"type": "FontCurve", "radius": 900}]},
                 {"name": "D", "components": [{"type": "Text"}, {"type": "TextMeshWriterEffect", "charsPerSecond": 0.05}]}]})";
  std::string error;
  engine::GameObject* tmpl = engine::Prefab::Load("Price", json, &error);
  ASSERT_NE(tmpl, nullptr) << error;
  engine::GameObject* live = engine::Scene::Main().Instantiate(tmpl);
  auto* d = live->GetComponent<DiscountGroup>();
  // References written as child names must point into the clone; one still pointing at the
  // template's own child would change the wrong object.
  EXPECT_EQ(d->NormalObj.get(), live->FindDeep("N"));
  EXPECT_EQ(d->textDiscount.get(), live->FindDeep("D")->GetComponent<engine::Text>());
  EXPECT_FLOAT_EQ(live->FindDeep("N")->GetComponent<FontCurve>()->radius, 900);
  EXPECT_FLOAT_EQ(live->FindDeep("D")->GetComponent<TextMeshWriterEffect>()->charsPerSecond, 0.05f);
  engine::Prefab::Unload(tmpl);
}

}  // namespace
}  // namespace lk
