/*
 * Shows an integer as digit sprites or as label text and moves the shown value toward a target
 * over time. All drawing of numbers goes through SetNumberRapid, which keeps the shown value in
 * m_curNumber and skips repeats. SetNumber and SetSpaceNumber record a target, a duration and a
 * start time, and Update does the stepping from there. A start time of 0 means that nothing is
 * counting.
 */
#include "ui/number_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/clock.h"
#include "engine/component_registry.h"
#include "ui/widget_assets.h"

namespace lk {

namespace {
float RealNow() { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }

void SetLocalX(engine::Transform* t, float x) {
  engine::Vector3 p = t->localPosition();
  if (p.x == x) return;
  p.x = x;
  t->SetLocalPosition(p);
}

void Show(engine::SpriteRenderer* r, bool on) {
  if (r && r->gameObject()->activeSelf() != on) r->gameObject()->SetActive(on);
}
}  // namespace

// Only the layout settings and references are copied. The clone starts with no number shown, no
// count in progress and no finish callback.
std::unique_ptr<engine::Component> NumberDrawer::Clone() const {
  auto c = std::make_unique<NumberDrawer>();
  c->AttachLabel = AttachLabel;
  c->maxIntLenth = maxIntLenth;
  c->m_numbers = m_numbers;
  c->FilledWithZero = FilledWithZero;
  c->SurName = SurName;
  c->NumberInterval = NumberInterval;
  c->Align = Align;
  c->enabled = enabled;
  return c;
}

void NumberDrawer::RemapReferences(const engine::CloneMap& map) {
  if (AttachLabel) AttachLabel = engine::Ref<engine::Text>(map.MapAs(AttachLabel.get()));
  for (auto& n : m_numbers)
    if (n) n = engine::Ref<engine::SpriteRenderer>(map.MapAs(n.get()));
}

// Forgets the shown value, so the next number is drawn even if it equals the previous one.
void NumberDrawer::Start() { m_curNumber = -1; }

void NumberDrawer::SetNumberRapid(int32_t number) {
  if (number == m_curNumber) return;
  m_curNumber = number;
  // With a label attached the digit sprites are not touched.
  if (engine::Text* label = AttachLabel.get()) {
    label->SetText(std::to_string(number));
    return;
  }
  const int slots = std::min<int>(maxIntLenth, static_cast<int>(m_numbers.size()));
  if (number == 0 && !FilledWithZero) {
    for (int i = 0; i < slots; ++i) {
      engine::SpriteRenderer* r = m_numbers[i].get();
      if (!r) continue;
      if (i == 0) {
        widget::SetSpriteByName(r, SurName + "0");
        Show(r, true);
        SetLocalX(r->transform(), 0);
      } else {
        Show(r, false);
      }
    }
    return;
  }
  // Leading empty slots: everything above the highest non-zero digit that fits.
  int leading = 0;
  if (!FilledWithZero) {
    int highest = -1;
    int64_t pow = 1;
    // For 42 in three places the digits are 2, 4 and 0, so highest is 1 and leading is 3 - 1 - 1 =
    // 1. The bound of 18 keeps the power of ten within 64 bits.
    for (int i = 0; i < maxIntLenth && i < 18; ++i) {
      int64_t digit = (static_cast<int64_t>(number) % (pow * 10)) / pow;
      if (digit != 0) highest = i;
      pow *= 10;
    }
    leading = highest >= 0 ? maxIntLenth - 1 - highest : 0;
  }
  const int shown = maxIntLenth - leading;
  int64_t pow = 1;
  for (int i = 0; i < slots; ++i) {
    engine::SpriteRenderer* r = m_numbers[i].get();
    if (i < leading) {
      Show(r, false);
      continue;
    }
    // j is the decimal place, counted from the units. The units sit in the first visible slot and
    // the highest digit in the last: 42 in three slots hides slot 0, puts 2 in slot 1 and 4 in
    // slot 2.
    const int j = i - leading;
    int64_t digit = j < 18 ? (static_cast<int64_t>(number) / pow) % 10 : 0;
    if (j < 18) pow *= 10;
    if (!r) continue;
    Show(r, true);
    widget::SetSpriteByName(r, SurName + std::to_string(digit));
    // For 42 with interval 20 in three slots, Left puts the 4 at 0 and the 2 at 20, Right puts the
    // 2 at 0 and the 4 at -20, and Center puts them at -10 and 10.
    switch (Align) {
      case NumberAlign::Left:
        SetLocalX(r->transform(), float(NumberInterval * (maxIntLenth - 1 - i)));
        break;
      case NumberAlign::Right:
        SetLocalX(r->transform(), float(-NumberInterval * j));
        break;
      case NumberAlign::Center:
        SetLocalX(r->transform(), float((NumberInterval * (shown - 1)) / 2 - NumberInterval * j));
        break;
      default:
        break;
    }
  }
}

void NumberDrawer::SetNumber(int32_t number, float duration) {
  // Asking again for the same target leaves a running count and its time base alone.
  if (number == m_targetNumber) return;
  if (duration == 0) {
    SetNumberRapid(number);
    return;
  }
  m_duration = duration;
  m_targetNumber = number;
  m_curMotionStartTime = m_lastChangeTime = RealNow();
}

void NumberDrawer::SetSpaceNumber(int32_t numberFrom, int32_t numberTo, float duration) {
  if (numberFrom == numberTo) return;
  // Draws the start value at once; Update then counts from it, whatever was shown before.
  SetNumberRapid(numberFrom);
  m_duration = duration;
  m_targetNumber = numberTo;
  m_curNumber = numberFrom;
  m_curMotionStartTime = m_lastChangeTime = RealNow();
}

// Adds a power of ten one place above the number to make room for the X: 42 becomes 142, and the
// 1, which lands in the last slot, is then replaced by the X sprite. m_curNumber, and so
// GetNumber, holds 142 afterwards.
void NumberDrawer::SetNumberX(int32_t number) {
  int digits = 1;
  for (int64_t v = std::llabs(static_cast<int64_t>(number)); v >= 10; v /= 10) ++digits;
  int64_t withSign = static_cast<int64_t>(number);
  int64_t pow = 1;
  for (int i = 0; i < digits; ++i) pow *= 10;
  withSign += pow;
  // Numbers of ten digits, and large nine-digit ones, can push the sum past 32 bits, so it is cut
  // to the maximum.
  if (withSign > std::numeric_limits<int32_t>::max()) withSign = std::numeric_limits<int32_t>::max();
  SetNumberRapid(static_cast<int32_t>(withSign));
  if (!m_numbers.empty())
    if (engine::SpriteRenderer* last = m_numbers.back().get()) widget::SetSpriteByName(last, SurName + "X");
}

void NumberDrawer::SetAlpha(float alpha) {
  for (auto& n : m_numbers)
    if (engine::SpriteRenderer* r = n.get()) r->SetAlpha(alpha);
}

void NumberDrawer::SetEnable(bool enable) {
  if (!enable)
    if (engine::Text* label = AttachLabel.get()) label->SetText("");
  for (auto& n : m_numbers)
    if (engine::SpriteRenderer* r = n.get()) r->gameObject()->SetActive(enable);
}

void NumberDrawer::Update() {
  if (!(m_curMotionStartTime > 0)) return;
  const float now = RealNow();
  int32_t v = m_targetNumber;
  if (m_duration > 0) {
    // From 0 to 10 over 2 seconds, 0.1 s gives 0.5, which truncates to 0 and leaves the time base
    // alone; 0.25 s gives 1.25, so 1 is shown and the base restarts with 9 to go. The difference
    // is taken in 64 bits because two distant 32-bit values could overflow.
    double step = double(now - m_lastChangeTime) * double(int64_t(m_targetNumber) - m_curNumber) / m_duration;
    double raw = step + m_curNumber;
    // A long frame must not carry the count past its target (it would then crawl back).
    const double lo = std::min<double>(m_curNumber, m_targetNumber), hi = std::max<double>(m_curNumber, m_targetNumber);
    raw = std::clamp(raw, lo, hi);
    v = static_cast<int32_t>(std::trunc(static_cast<float>(raw)));
  }
  if (v != m_curNumber) {
    m_lastChangeTime = now;
    SetNumberRapid(v);
  }
  if (v == m_targetNumber) {
    // The count is marked finished and the callback moved out before it is called, so the callback
    // can start a new count and set a new callback without either being wiped.
    m_curMotionStartTime = 0;
    SetNumberRapid(v);
    if (OnNumberChangeFinished) {
      auto done = std::move(OnNumberChangeFinished);
      OnNumberChangeFinished = nullptr;
      done();
    }
  }
}

void NumberDrawer::Register() {
  using namespace engine::PrefabField;
  engine::ComponentRegistry::Get().Register("NumberDrawer", [](const nlohmann::json& j, engine::PrefabContext& ctx) {
    auto c = std::make_unique<NumberDrawer>();
    NumberDrawer* raw = c.get();
    raw->maxIntLenth = Int(j, "maxIntLenth", 3);
    raw->FilledWithZero = Bool(j, "FilledWithZero", false);
    raw->SurName = String(j, "SurName", "");
    raw->NumberInterval = Int(j, "NumberInterval", 20);
    // The names must stay in the order of the NumberAlign values, since the index is cast
    // directly.
    raw->Align = static_cast<NumberAlign>(Enum(j, "Align", 2, {"Left", "Right", "Center"}));
    if (engine::PrefabField::Has(j, "AttachLabel"))
      ctx.Link(j["AttachLabel"], [raw](engine::GameObject* g) {
        auto* t = g->GetComponent<engine::Text>();
        if (!t) throw std::runtime_error("\"AttachLabel\" has no Text");
        raw->AttachLabel = engine::Ref<engine::Text>(t);
      });
    if (engine::PrefabField::Has(j, "m_numbers")) {
      if (!j["m_numbers"].is_array()) throw std::runtime_error("\"m_numbers\" must be a list of paths");
      // Sized before linking, so each callback writes its own slot and the list order is kept
      // whatever order the links resolve in.
      raw->m_numbers.resize(j["m_numbers"].size());
      for (size_t i = 0; i < j["m_numbers"].size(); ++i)
        ctx.Link(j["m_numbers"][i], [raw, i](engine::GameObject* g) {
          auto* r = g->GetComponent<engine::SpriteRenderer>();
          if (!r) throw std::runtime_error("\"m_numbers\" names an object without SpriteRenderer");
          raw->m_numbers[i] = engine::Ref<engine::SpriteRenderer>(r);
        });
    }
    return c;
  });
}

}  // namespace lk
