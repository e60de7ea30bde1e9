/*
 * Checks the drawer that shows a number as one sprite per digit slot, or through an attached text
 * label. The tests write a number, at once or as a timed count, and read back the slots' sprites,
 * visibility and x positions. Slots are numbered from the right, so slot 0 is the rightmost digit
 * of a full display; without zero fill a shorter number starts at the highest slot and leaves the
 * low ones hidden. Timed counts need frames to run, and the first frame makes the drawer forget
 * the number it shows, so those tests step one frame before setting a start value.
 */
#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/scene_renderers.h"
#include "engine/ui_text.h"
#include "tests/ui/widget_test_util.h"
#include "ui/number_drawer.h"
#include "ui/widget_registry.h"

namespace lk {
namespace {

class NumberDrawerTest : public test::WidgetTest {
 protected:
  NumberDrawer* MakeDrawer(int slots, bool zeros, NumberAlign align) {
    engine::GameObject* root = Obj("Drawer");
    auto* d = root->AddComponent<NumberDrawer>();
    d->maxIntLenth = slots;
    d->FilledWithZero = zeros;
    d->Align = align;
    d->SurName = "num_";
    // The position in m_numbers is the slot number, so Slot0 is the rightmost digit when all the
    // slots are in use.
    for (int i = 0; i < slots; ++i)
      d->m_numbers.emplace_back(
          Obj(("Slot" + std::to_string(i)).c_str(), root)->AddComponent<engine::SpriteRenderer>());
    return d;
  }
  // What the slots show, highest slot first: a sprite's last character, '.' for a hidden slot.
  static std::string Shown(const NumberDrawer* d) {
    std::string s;
    for (auto it = d->m_numbers.rbegin(); it != d->m_numbers.rend(); ++it) {
      const engine::SpriteRenderer* r = it->get();
      if (!r->gameObject()->activeSelf())
        s += '.';
      else
        s += r->sprite ? r->sprite->name.back() : '?';
    }
    return s;
  }
  static float X(const NumberDrawer* d, int slot) { return d->m_numbers[slot]->transform()->localPosition().x; }
};

TEST_F(NumberDrawerTest, DigitsAndPlacementWithoutZeroFill) {
  for (NumberAlign align : {NumberAlign::Left, NumberAlign::Right, NumberAlign::Center}) {
    engine::Scene::Main().Clear();
    NumberDrawer* d = MakeDrawer(3, false, align);
    d->SetNumberRapid(7);
    EXPECT_EQ(Shown(d), "7..") << int(align);
    EXPECT_EQ(X(d, 2), 0) << int(align);  // slot 2 holds the single digit

    d->SetNumberRapid(0);
    EXPECT_EQ(Shown(d), "..0") << int(align);  // the zero sprite goes in slot 0
    EXPECT_EQ(X(d, 0), 0) << int(align);

    d->SetNumberRapid(1234);
    // Only three slots exist, so the thousands digit is dropped and the low three digits remain.
    EXPECT_EQ(Shown(d), "234") << int(align);
  }
}

TEST_F(NumberDrawerTest, PositionsPerAlignment) {
  struct Case {
    NumberAlign align;
    int number;
    float x0, x1, x2;  // slots 0..2 (hidden slots are not placed)
  };
  // Neighbouring digits are 20 apart. Left puts the first digit at 0, Right puts the last one
  // there, and Center spreads the visible digits evenly around it.
  const Case cases[] = {
      {NumberAlign::Left, 234, 40, 20, 0},
      {NumberAlign::Right, 234, 0, -20, -40},
      {NumberAlign::Center, 234, 20, 0, -20},
  };
  for (const Case& c : cases) {
    engine::Scene::Main().Clear();
    NumberDrawer* d = MakeDrawer(3, false, c.align);
    d->SetNumberRapid(c.number);
    EXPECT_EQ(X(d, 0), c.x0) << int(c.align);
    EXPECT_EQ(X(d, 1), c.x1) << int(c.align);
    EXPECT_EQ(X(d, 2), c.x2) << int(c.align);
  }
  // Two digits centred: the pair straddles x = 0, the tens on the left.
  engine::Scene::Main().Clear();
  NumberDrawer* d = MakeDrawer(3, false, NumberAlign::Center);
  d->SetNumberRapid(42);
  EXPECT_EQ(Shown(d), "42.");
  EXPECT_EQ(X(d, 1), 10);
  EXPECT_EQ(X(d, 2), -10);
}

TEST_F(NumberDrawerTest, ZeroFillAndMultiplier) {
  NumberDrawer* d = MakeDrawer(3, true, NumberAlign::Center);
  d->SetNumberRapid(7);
  EXPECT_EQ(Shown(d), "007");
  d->SetNumberRapid(0);
  EXPECT_EQ(Shown(d), "000");

  NumberDrawer* x = MakeDrawer(3, false, NumberAlign::Left);
  x->SetNumberX(5);
  // The X takes the highest slot and the digits follow it, so three slots leave room for two
  // digits.
  EXPECT_EQ(Shown(x), "X5.");
  EXPECT_EQ(x->m_numbers[2]->sprite->name, "num_X");
  x->SetNumberX(23);
  EXPECT_EQ(Shown(x), "X23");
}

TEST_F(NumberDrawerTest, AttachedLabelTakesTheNumberAndSlotsStayUntouched) {
  NumberDrawer* d = MakeDrawer(3, false, NumberAlign::Center);
  auto* label = Obj("Label")->AddComponent<engine::Text>();
  d->AttachLabel = engine::Ref<engine::Text>(label);
  d->SetNumberRapid(1234);
  // The label gets the whole number; the limit of three digits applies only to the slots.
  EXPECT_EQ(label->text(), "1234");
  EXPECT_EQ(d->m_numbers[0]->sprite, nullptr);
  // Disabling has to cover both outputs: the label is emptied and the slots are hidden, even
  // though they were not in use.
  d->SetEnable(false);
  EXPECT_EQ(label->text(), "");
  EXPECT_FALSE(d->m_numbers[0]->gameObject()->activeSelf());
}

TEST_F(NumberDrawerTest, CountSlowsAsItClosesInAndFinishesOnce) {
  Frame(1.0);  // the engine's real time is past zero when windows show
  NumberDrawer* d = MakeDrawer(3, false, NumberAlign::Center);
  Frame(0.01);  // Start: m_curNumber = -1
  // Gives the count a known start of 0. Before this the drawer holds -1, which would add a step.
  d->SetNumberRapid(0);
  int finished = 0;
  d->OnNumberChangeFinished = [&] { ++finished; };
  d->SetNumber(4, 1.0f);
  EXPECT_TRUE(d->IsCounting());
  // Remaining 4: a step after 0.25 s; then 3 needs 1/3 s, 2 needs 0.5 s, the last one 1 s.
  std::vector<std::pair<double, int>> changes;
  double t = 0;
  int last = d->GetNumber();
  // The four steps take about 2.08 s in all. The limit of 400 frames, 4 s, only stops the loop if
  // the count never ends.
  for (int i = 0; i < 400 && d->IsCounting(); ++i) {
    Frame(0.01);
    t += 0.01;
    if (d->GetNumber() != last) {
      changes.emplace_back(t, d->GetNumber());
      last = d->GetNumber();
    }
  }
  ASSERT_EQ(changes.size(), 4u);
  // Each wait is the duration divided by what remains, so the count slows near the target: 1/4,
  // 1/3, 1/2 and 1/1 of a second, added up here.
  const double expected[] = {0.25, 0.25 + 1.0 / 3, 0.25 + 1.0 / 3 + 0.5, 0.25 + 1.0 / 3 + 0.5 + 1.0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(changes[i].second, i + 1);
    // Changes can only land on a frame, so two frames of 0.01 s are allowed on either side, with a
    // little for rounding.
    EXPECT_NEAR(changes[i].first, expected[i], 0.021) << i;
  }
  EXPECT_EQ(finished, 1);
  // The callback is dropped once it has run, so a later count does not call it again.
  EXPECT_EQ(d->OnNumberChangeFinished, nullptr);
}

TEST_F(NumberDrawerTest, SetNumberRulesAndLongFramesDoNotOvershoot) {
  Frame(1.0);
  NumberDrawer* d = MakeDrawer(3, false, NumberAlign::Center);
  Frame(0.01);  // Start forgets the shown number
  d->SetNumberRapid(10);
  d->SetNumber(20, 1.0f);
  Frame(0.5);
  const int mid = d->GetNumber();
  EXPECT_GT(mid, 10);
  d->SetNumber(20, 5.0f);  // the current target: nothing changes
  EXPECT_EQ(d->m_duration, 1.0f);
  // A zero duration writes the number straight away and leaves the stored target at 20.
  d->SetNumber(99, 0);  // at once; the target stays
  EXPECT_EQ(d->GetNumber(), 99);
  EXPECT_EQ(d->m_targetNumber, 20);

  d->SetSpaceNumber(0, 50, 0.1f);
  // This single long frame has to finish the count exactly on 50 and not step beyond it.
  Frame(5.0);  // a stall ten times the count's time base
  EXPECT_EQ(d->GetNumber(), 50);
  EXPECT_FALSE(d->IsCounting());
  d->SetSpaceNumber(50, 60, 0);  // no time base: straight to the target, no division by zero
  Frame(0.01);
  EXPECT_EQ(d->GetNumber(), 60);
}

TEST_F(NumberDrawerTest, TemplateReaderLinksSlotsAndLabel) {
  RegisterWidgetComponents();
  const char* json = R"({"name": "Score", "components": [{"type": "NumberDrawer", "maxIntLenth": 2,
    "SurName": "d_", "Align": "Right", "FilledWithZero": true, "m_numbers": ["A", "B"]}],
    "children": [{"name": "A", "components": [{"type": "SpriteRenderer"}]},
                 {"name": "B", "components": [{"type": "SpriteRenderer"}]}]})";
  std::string error;
  engine::GameObject* tmpl = engine::Prefab::Load("Score", json, &error);
  ASSERT_NE(tmpl, nullptr) << error;
  engine::GameObject* live = engine::Scene::Main().Instantiate(tmpl);
  auto* d = live->GetComponent<NumberDrawer>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Align, NumberAlign::Right);
  d->SetNumberRapid(5);
  // "A" is slot 0 and "B" is slot 1, so 5 with zero fill puts the 0 in B and the 5 in A.
  EXPECT_EQ(Shown(d), "05");
  // The slots must be children of the live copy; links left pointing at the template would draw
  // into the wrong object and dangle after Unload.
  EXPECT_EQ(d->m_numbers[0]->gameObject()->transform()->parent()->gameObject(), live);
  engine::Prefab::Unload(tmpl);
}

}  // namespace
}  // namespace lk
