/*
 * Decides whether a merge releases a bubble and which kind it is. NeedGenBubble follows either the
 * configured rules or the older level-based chance, depending on a module switch. The configured
 * path narrows in steps: purchase class to group, merge level to config, item value to entry, and
 * last a random draw on that entry. GetBubbleType takes the same path without looking at the
 * module switch. With the repeat-test switch on, both methods first sample themselves and log the
 * rates, then give their normal answer.
 */
#include "board/config/new_bubble_setting_data.h"

#include <array>
#include <string>

#include "board/board_seams.h"
#include "board/config/merge_settings.h"
#include "board/game_random.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "shell/module_switch.h"

namespace lk {

namespace {

// Percent relies on this being 10000, where one run is exactly 0.01%.
constexpr int32_t kTestRuns = 10000;
constexpr const char* kTestTag = "GenBubbleTest";

bool TestRepeat() { return Seam<IBubblePlayer>::Find() && Seam<IBubblePlayer>::Find()->TestRepeatBubble(); }

std::string Percent(int32_t count) {
  // count / 100 is the share of 10000 runs in percent.
  const int32_t whole = count / 100, frac = count % 100;
  // The padding keeps two decimals: 1205 runs give whole 12 and frac 5, printed as "12.05%".
  return std::to_string(whole) + "." + (frac < 10 ? "0" : "") + std::to_string(frac) + "%";
}

// Picks the first entry whose maxValue reaches the value, so lists must be sorted by rising
// maxValue. With limits 10 and 50, value 10 takes the first entry, 11 the second, and 80 also the
// second, because the last entry covers everything above it. The pointer refers into the list and
// must not outlive it.
template <typename Entry>
const Entry* ByValue(const std::vector<Entry>& list, int32_t itemValue) {
  if (list.empty()) return nullptr;
  for (const Entry& e : list)
    if (e.maxValue >= itemValue) return &e;
  return &list.back();
}

}  // namespace

// The fallback is built once and lives for the whole run, so a reference to it stays valid. A
// reference to the loaded record does not keep that record alive.
const NewBubbleSettingData& NewBubbleSettingData::Current() {
  static const NewBubbleSettingData defaults;
  return Instance ? *Instance : defaults;
}

// The draw is 0 to 99, so a probability of 0 never passes and 100 always does.
bool NewBubbleSettingData::GenProbability::NeedGenBubble() const { return GameRandom::Range(0, 100) < probability; }

// Lays the weights end to end and finds the stretch holding r. With item 50, add40 20, camera 10,
// infinite heart 5 and heart 15, draws 0-49 give MergeObject, 50-69 Add40Item, 70-79 CameraItem,
// 80-84 InfiniteHeart, and 85-99 fall through to Enengy. The heart weight is therefore never added
// here; it is whatever remains of the total.
NewBubbleSettingData::BubbleType NewBubbleSettingData::TypeProbability::ProbabilityItem::TypeOfDraw(int64_t r) const {
  int64_t sum = itemProbability;
  if (r < sum) return BubbleType::MergeObject;
  sum += add40Probability;
  if (r < sum) return BubbleType::Add40Item;
  sum += cameraProbability;
  if (r < sum) return BubbleType::CameraItem;
  sum += infiniteHeartProbability;
  if (r < sum) return BubbleType::InfiniteHeart;
  return BubbleType::Enengy;
}

NewBubbleSettingData::BubbleType NewBubbleSettingData::TypeProbability::ProbabilityItem::GetBubbleType() const {
  // Summed in 64 bits because five int32 weights can overflow 32; the cap below fits the sum to
  // Range's int32 bound.
  const int64_t total = static_cast<int64_t>(itemProbability) + add40Probability + heartProbability +
                        cameraProbability + infiniteHeartProbability;
  // Without any weight there is nothing to draw from, so the result matches the fallback for a
  // missing entry or config.
  if (total <= 0) return BubbleType::MergeObject;
  const int32_t capped = total > 2147483647 ? 2147483647 : static_cast<int32_t>(total);
  return TypeOfDraw(GameRandom::Range(0, capped));
}

const NewBubbleSettingData::GenProbability* NewBubbleSettingData::BubbleConfig::GenEntry(int32_t itemValue) const {
  return ByValue(genProbability, itemValue);
}

const NewBubbleSettingData::TypeProbability* NewBubbleSettingData::BubbleConfig::TypeEntry(int32_t itemValue) const {
  return ByValue(typeProbability, itemValue);
}

bool NewBubbleSettingData::BubbleConfig::NeedGenBubble(int32_t itemValue) const {
  const GenProbability* e = GenEntry(itemValue);
  return e && e->NeedGenBubble();
}

NewBubbleSettingData::BubbleType NewBubbleSettingData::BubbleConfig::GetBubbleType(int32_t itemValue) const {
  const TypeProbability* e = TypeEntry(itemValue);
  return e ? e->probability.GetBubbleType() : BubbleType::MergeObject;
}

const NewBubbleSettingData::BubbleConfig* NewBubbleSettingData::BubbleConfigGroup::GetConfig() const {
  if (configs.empty()) return nullptr;
  const int32_t level = BoardShell::MergeLevel();
  // Same selection as ByValue, by level: configs must rise by levelRange, and the last one serves
  // levels beyond every range.
  for (const BubbleConfig& c : configs)
    if (c.levelRange >= level) return &c;
  return &configs.back();
}

bool NewBubbleSettingData::BubbleConfigGroup::NeedGenBubble(int32_t itemValue) const {
  const BubbleConfig* c = GetConfig();
  return c && c->NeedGenBubble(itemValue);
}

NewBubbleSettingData::BubbleType NewBubbleSettingData::BubbleConfigGroup::GetBubbleType(int32_t itemValue) const {
  const BubbleConfig* c = GetConfig();
  return c ? c->GetBubbleType(itemValue) : BubbleType::MergeObject;
}

bool NewBubbleSettingData::CanGenBubbleGroup::CanGen(int32_t groupId) const {
  for (int32_t g : groups)
    if (g == groupId) return true;
  return false;
}

const NewBubbleSettingData::BubbleConfigGroup& NewBubbleSettingData::PurchaseGroup() const {
  IBubblePlayer* p = Seam<IBubblePlayer>::Find();
  // A missing player service counts as no purchases, so the early or late question is put only to
  // a payer.
  if (!p || p->PurchaseCount() < 1) return normalUser;
  return p->IsEarlyPurchaseUser() ? earlyPurchaseUser : latePurchaseUser;
}

bool NewBubbleSettingData::NeedGenBubble(int32_t itemValue, int32_t level, bool test) const {
  // The sampling calls pass test as true, which stops them from sampling again. They draw from the
  // shared random stream, so turning the switch on changes the draws that follow.
  if (TestRepeat() && !test) {
    int32_t yes = 0;
    for (int32_t i = 0; i < kTestRuns; ++i) yes += NeedGenBubble(itemValue, level, true) ? 1 : 0;
    GameDebug::Log(kTestTag, "value:" + std::to_string(itemValue) + " gen:" + std::to_string(yes) +
                                 " noGen:" + std::to_string(kTestRuns - yes) + " rate:" + Percent(yes));
  }
  // Comes before the level and value limits, so the developer switch forces a bubble under either
  // rule set.
  if (App::DevelopMode() && Seam<IBubblePlayer>::Find() && Seam<IBubblePlayer>::Find()->OpenBubbleTest()) return true;
  if (ModuleSwitch::IsOn(&ModuleSwitch::NewBubbleGenerate)) {
    // Both limits are inclusive: a level equal to openLevel and a value equal to generateValueLine
    // go on to the draw. This rule reads the shell's merge level; the level argument matters only
    // to the older rule below.
    if (BoardShell::MergeLevel() < openLevel || itemValue < generateValueLine) return false;
    const BubbleConfig* c = PurchaseGroup().GetConfig();
    if (c && c->NeedGenBubble(itemValue)) return true;
    BoardShell::LogEvent("Bubble:Gen:RandomFail");
    return false;
  }
  if (level < 4) return false;
  const MergeBaseSettingData& base = MergeBaseSettingData::Current();
  // Level 4 gets the initial probability and each further level adds one step: with 5 and 2, level
  // 7 gives 5 + 3 * 2 = 11. The 64-bit arithmetic keeps large settings from overflowing.
  const int64_t chance = static_cast<int64_t>(base.bubbleInitialProbability) +
                         static_cast<int64_t>(level - 4) * base.bubbleProbabilityStep;
  return GameRandom::Range(0, 100) <= chance;
}

NewBubbleSettingData::BubbleType NewBubbleSettingData::GetBubbleType(int32_t itemValue, bool test) const {
  if (TestRepeat() && !test) {
    // Indexed by the enum's numeric value, so the size must cover the highest BubbleType, now 4.
    std::array<int32_t, 5> counts{};
    for (int32_t i = 0; i < kTestRuns; ++i) ++counts[static_cast<size_t>(GetBubbleType(itemValue, true))];
    auto part = [&](const char* name, BubbleType t) {
      const int32_t c = counts[static_cast<size_t>(t)];
      return std::string(" ") + name + ":" + std::to_string(c) + "(" + Percent(c) + ")";
    };
    GameDebug::Log(kTestTag, "value:" + std::to_string(itemValue) + part("item", BubbleType::MergeObject) +
                                 part("add40", BubbleType::Add40Item) + part("energy", BubbleType::Enengy) +
                                 part("camera", BubbleType::CameraItem) +
                                 part("infiniteEnergy", BubbleType::InfiniteHeart));
  }
  return PurchaseGroup().GetBubbleType(itemValue);
}

}  // namespace lk
