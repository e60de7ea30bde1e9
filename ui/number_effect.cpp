/*
 * Animates the number in a text from a start value to a target, with at most one record per text,
 * found by the text's instance ID. DONumber and DONumberFrom go through Start, which retargets the
 * text's record or takes one from the pool, and OnUpdate advances the records. A finished record
 * is only marked and its ID listed; the end of OnUpdate moves it to the pool, so the walk over
 * showingItems is not disturbed. storage_ owns the records, and the other containers hold plain
 * pointers to them.
 */
#include "ui/number_effect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/clock.h"
#include "engine/log.h"
#include "framework/game_debug.h"

namespace lk {

namespace {

constexpr const char* kTag = "NumberEffect";
// Beyond this a double no longer holds every whole number, and its digits would claim a precision
// it does not have.
constexpr double kWholeLimit = 9007199254740992.0;  // 2^53

// Converting NaN or an out-of-range double to an integer is undefined in C++, so NaN becomes 0 and
// large values stop at the limit.
int64_t TruncateToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= kWholeLimit) return static_cast<int64_t>(kWholeLimit);
  if (v <= -kWholeLimit) return -static_cast<int64_t>(kWholeLimit);
  return static_cast<int64_t>(v);
}

// Copies the text into a form std::from_chars accepts, dropping outer blanks and group commas: "
// 1,250.5 " becomes 1250.5. A comma before the first digit or after the point fails, as in
// "1.2,5". On failure out keeps its old value.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  std::string clean;
  clean.reserve(text.size());
  size_t i = 0;
  if (text[0] == '+' || text[0] == '-') clean.push_back(text[i++]);
  bool digits = false, intPart = true;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      clean.push_back(c);
    } else if (c == ',' && intPart && digits) {
      // Group separators only between the integer digits.
    } else if (c == '.' && intPart) {
      intPart = false;
      clean.push_back(c);
    } else if ((c == 'e' || c == 'E') && (digits || !intPart)) {
      intPart = false;
      // The exponent is copied unchecked; a bad one such as "1e5x" stops std::from_chars early and
      // fails the end test below.
      clean.append(text.substr(i));
      break;
    } else {
      return false;
    }
  }
  if (clean.empty() || clean == "+" || clean == "-") return false;
  const char* b = clean.data();
  const char* e = b + clean.size();
  // std::from_chars accepts a leading minus but not a plus.
  if (*b == '+') ++b;
  T v = 0;
  auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) return false;
  out = v;
  return true;
}

}  // namespace

std::string NumberEffect::FormatGeneral(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // Seven significant digits, with an exponent when the whole part needs more: 1234567 stays as it
  // is, 12345678 becomes 1.234568E+07.
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  std::string s(buf);
  if (s == "-0") s = "0";
  return s;
}

bool NumberEffect::TryParse(std::string_view text, float& out) { return ParseNumber(text, out); }
bool NumberEffect::TryParse(std::string_view text, double& out) { return ParseNumber(text, out); }

std::string NumberEffect::FinalText(double value) {
  // Whole values print every digit, so 12345678 does not fall into the exponent form; 2.5 goes on
  // to the general format.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < kWholeLimit)
    return std::to_string(static_cast<int64_t>(value));
  return FormatGeneral(static_cast<float>(value));
}

void NumberEffect::NumberItem::SetData(engine::Text* t, double target, float dur, std::function<void()> complete) {
  double parsed = 0;
  if (t && !TryParse(t->text(), parsed)) {
    // Not a number to count from (a blank template, a label): the count starts at 0.
    if (!t->text().empty()) GameDebug::Log(kTag, "text \"" + t->text() + "\" is not a number; counting from 0");
    parsed = 0;
  }
  // The start is the number the text shows, so retargeting a text that has reached 120 counts on
  // from 120.
  SetData(t, parsed, target, dur, std::move(complete));
}

void NumberEffect::NumberItem::SetData(engine::Text* t, double from, double target, float dur,
                                       std::function<void()> complete) {
  text = engine::Ref<engine::Text>(t);
  targetValue = target;
  duration = dur;
  onComplete = std::move(complete);
  oldValue = from;
  currentValue = oldValue;
  // The parameter t hides the member of the same name.
  this->t = 0;
  ended_ = false;
}

void NumberEffect::NumberItem::OnUpdate() {
  // The last step and the finish fall on separate ticks. From 0 to 2.5 over one second, halfway
  // shows 1, the full second shows 2, and the next tick writes 2.5 and completes. A start within
  // 0.01 of the target finishes on its first tick.
  if (std::fabs(currentValue - targetValue) > 0.01) {
    t += engine::Clock::Get().DeltaTime();
    const double p = duration > 0 ? std::clamp(static_cast<double>(t) / duration, 0.0, 1.0) : 1.0;
    currentValue = p >= 1.0 ? targetValue : oldValue + (targetValue - oldValue) * p;
    if (engine::Text* tx = text.get()) tx->SetText(std::to_string(TruncateToInt64(currentValue)));
    return;
  }
  if (engine::Text* tx = text.get()) tx->SetText(FinalText(targetValue));
  t = 0;
  // Marked first: a callback that retargets this text clears the mark and keeps the record.
  ended_ = true;
  const uint32_t id = id_;
  FinishItem(id);
  SafeCall::Call(onComplete);
}

NumberEffect::NumberItem* NumberEffect::Find(uint32_t id) {
  for (auto& [key, item] : showingItems)
    if (key == id) return item;
  return nullptr;
}

void NumberEffect::DONumber(engine::Text* text, double target, float duration, std::function<void()> onComplete) {
  Start(text, nullptr, target, duration, std::move(onComplete));
}

void NumberEffect::DONumberFrom(engine::Text* text, double from, double target, float duration,
                                std::function<void()> onComplete) {
  Start(text, &from, target, duration, std::move(onComplete));
}

bool NumberEffect::CurrentValue(const engine::Text* text, double& out) {
  if (!text) return false;
  NumberItem* item = Find(text->GetInstanceID());
  // An ended record can still be listed until the sweep in OnUpdate, but it no longer counts as
  // running.
  if (!item || item->ended_) return false;
  out = item->currentValue;
  return true;
}

void NumberEffect::Start(engine::Text* text, const double* from, double target, float duration,
                         std::function<void()> onComplete) {
  if (!text) {
    engine::Log::Error("NumberEffect.DONumber: no text to animate");
    return;
  }
  const uint32_t id = text->GetInstanceID();
  NumberItem* running = Find(id);
  if (duration <= 0) {
    if (running && !running->ended_) {
      // Cut short: without this the running animation would overwrite the value on its next tick.
      running->ended_ = true;
      // The interrupted animation's callback is dropped without being called.
      running->onComplete = nullptr;
      FinishItem(id);
    }
    text->SetText(FinalText(target));
    return;
  }
  auto set = [&](NumberItem* item) {
    if (from)
      item->SetData(text, *from, target, duration, std::move(onComplete));
    else
      item->SetData(text, target, duration, std::move(onComplete));
  };
  // This also catches a record that has ended but is not yet swept; SetData clears its mark, so
  // the sweep leaves it in place.
  if (running) {
    set(running);
    return;
  }
  NumberItem* item = nullptr;
  if (!numberItemsPool.empty()) {
    item = numberItemsPool.front();
    numberItemsPool.pop_front();
  } else {
    storage_.push_back(std::make_unique<NumberItem>());
    item = storage_.back().get();
  }
  // OnUpdate reports the end under this ID, so it has to match the key in showingItems.
  item->id_ = id;
  set(item);
  showingItems.emplace_back(id, item);
}

void NumberEffect::FinishItem(uint32_t id) { finishedIds.push_back(id); }

void NumberEffect::OnUpdate() {
  if (!showingItems.empty()) {
    // Index walk over the count at the start: callbacks may append new animations.
    const size_t n = showingItems.size();
    for (size_t i = 0; i < n && i < showingItems.size(); ++i) {
      // Fetched by index on each pass, since an append by a callback may invalidate iterators.
      // Animations appended during the walk get their first step on the next tick.
      NumberItem* item = showingItems[i].second;
      if (!item->ended_) item->OnUpdate();
    }
  }
  if (finishedIds.empty()) return;
  for (uint32_t id : finishedIds) {
    // An ID can be listed twice if a callback retargets its text and then cuts that animation
    // short; the first pass removes the record and the second finds nothing.
    auto it = std::find_if(showingItems.begin(), showingItems.end(), [id](const auto& e) { return e.first == id; });
    if (it == showingItems.end() || !it->second->ended_) continue;  // retargeted meanwhile
    NumberItem* item = it->second;
    showingItems.erase(it);
    item->text = nullptr;
    // Frees whatever the callback captured instead of holding it while the record waits in the
    // pool.
    item->onComplete = nullptr;
    item->ended_ = false;
    numberItemsPool.push_back(item);
  }
  finishedIds.clear();
}

size_t NumberEffect::RunningCount() {
  size_t n = 0;
  for (auto& e : showingItems)
    if (!e.second->ended_) ++n;
  return n;
}

bool NumberEffect::IsRunning(const engine::Text* text) {
  if (!text) return false;
  NumberItem* item = Find(text->GetInstanceID());
  return item && !item->ended_;
}

// Drops every animation without calling its callback. The containers of plain pointers are emptied
// before storage_ destroys the records they point to.
void NumberEffect::Reset() {
  numberItemsPool.clear();
  showingItems.clear();
  finishedIds.clear();
  storage_.clear();
}

}  // namespace lk
