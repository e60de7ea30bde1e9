// Texts that count toward a new number instead of jumping (currency counts, scores, progress).
// One running animation per text, keyed by the text's instance id; records are pooled, so
// retargeting a text that is already counting allocates nothing. The game's frame hook calls
// OnUpdate once per frame after the game clocks' pass.
//
// Completion callbacks run inside OnUpdate and may start or retarget animations, their own text
// included: a text retargeted by its own callback keeps counting toward the new target. A new text
// started from a callback counts from the next tick.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/ui_text.h"

namespace lk {

class NumberEffect {
 public:
  class NumberItem {
   public:
    engine::Ref<engine::Text> text;
    // Double precision: every 32-bit count is exact, so a counter lands on its number at any size.
    double oldValue = 0;
    double targetValue = 0;
    double currentValue = 0;
    float duration = 0;
    float t = 0;
    std::function<void()> onComplete;

    void SetData(engine::Text* text, double targetValue, float duration, std::function<void()> onComplete);
    void SetData(engine::Text* text, double from, double targetValue, float duration, std::function<void()> onComplete);
    void OnUpdate();

   private:
    friend class NumberEffect;
    uint32_t id_ = 0;
    // Finished or cut short and waiting to leave the running set at the end of the tick.
    bool ended_ = false;
  };

  // Starts or retargets the animation of `text`, counting from the number its text shows. A
  // duration of 0 or less writes the target at once, ends any animation running on the text (its
  // callback dropped) and never runs onComplete. A whole target ends as its digits ("10000000"),
  // any other in the general float format.
  static void DONumber(engine::Text* text, double target, float duration, std::function<void()> onComplete = nullptr);
  // The same, counting from `from` rather than from the text: for owners that keep the number
  // they show and never read it back from the text.
  static void DONumberFrom(engine::Text* text, double from, double target, float duration,
                           std::function<void()> onComplete = nullptr);
  // The number a running animation of `text` shows now; false when none runs.
  static bool CurrentValue(const engine::Text* text, double& out);
  // The text a counter ends on: the digits of a whole number, else the general float format.
  static std::string FinalText(double value);
  static void OnUpdate();
  static void FinishItem(uint32_t id);

  // What is running (tests, tools).
  static size_t RunningCount();
  static size_t PooledCount() { return numberItemsPool.size(); }
  static bool IsRunning(const engine::Text* text);
  // Drops every animation and record (tests).
  static void Reset();

  // The general float format: up to 7 significant digits, exponent form beyond, no decimal point
  // for a whole number ("200", "12.5", "1E+07").
  static std::string FormatGeneral(float value);
  // The invariant float form with optional sign, point, exponent and "," group separators in the
  // integer part; false when the text is not a number.
  static bool TryParse(std::string_view text, float& out);
  static bool TryParse(std::string_view text, double& out);

 private:
  static NumberItem* Find(uint32_t id);
  static void Start(engine::Text* text, const double* from, double target, float duration,
                    std::function<void()> onComplete);
  static inline std::deque<NumberItem*> numberItemsPool;
  // Insertion order is the tick order.
  static inline std::vector<std::pair<uint32_t, NumberItem*>> showingItems;
  static inline std::vector<uint32_t> finishedIds;
  static inline std::vector<std::unique_ptr<NumberItem>> storage_;
};

// The text extension game code calls; forwards unchanged.
class GameExtensions {
 public:
  static void DONumber(engine::Text* target, double number, float duration,
                       std::function<void()> onComplete = nullptr) {
    NumberEffect::DONumber(target, number, duration, std::move(onComplete));
  }
};

}  // namespace lk
