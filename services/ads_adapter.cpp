/*
 * Decides whether a point of the game may show an ad, hands the show to the provider and books how
 * it ended. ShowAds takes the first point that GetResult passes; the outcome comes back later,
 * through Update, and then runs the caller's callback, the events and OnShown. Init must run
 * first, since until then no show starts. Day counts and the last interstitial's time live in the
 * preference store and cool-downs in CountDownManager, so GetResult reads there what OnShown
 * wrote.
 */
#include "services/ads_adapter.h"

#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/cloud_flag.h"
#include "framework/count_down_manager.h"
#include "framework/ks_json.h"
#include "services/kestrova_plugin.h"

namespace lk {

// ---- Settings -------------------------------------------------------------------------------------

std::optional<AdsPlaySetting::LogicUnit> AdsPlaySetting::GetUnit(std::string_view point) const {
  // The remote flag is read only for a point the settings list, so it can change a unit but not
  // add one.
  const LogicUnit* own = nullptr;
  for (const auto& u : logicUnits)
    if (u.logicPoint == point) {
      own = &u;
      break;
    }
  if (!own) return std::nullopt;
  const std::string remote = CloudFlag::GetString(point);
  if (KsJson::IsBlank(remote)) return *own;
  try {
    auto unit = KsJson::FromEngineJson<LogicUnit>(remote);
    if (unit) {
      // The name is put back because OnShown keys the day count and the cool-down by it; another
      // name in the flag would book the show under a point GetResult does not check.
      unit->logicPoint = own->logicPoint;
      return *unit;
    }
  } catch (const std::exception& e) {
    engine::Log::Error("Ad unit override of " + std::string(point) +
                       " unreadable, the settings' unit is used: " + e.what());
  }
  return *own;
}

// ---- Local provider -------------------------------------------------------------------------------

void LocalAdsProvider::Show(AdType, std::string_view,
                            std::function<void(AdShowOutcome, double, const std::string&)> done) {
  ++shows;
  // The outcome is fixed when the show starts; changing mode before the next Update does not alter
  // it.
  const AdShowOutcome outcome = mode == Mode::Skip   ? AdShowOutcome::Skipped
                                : mode == Mode::Fail ? AdShowOutcome::Failed
                                                     : AdShowOutcome::Completed;
  due_.push_back([this, outcome, done = std::move(done)] { done(outcome, revenue_, media_); });
}

void LocalAdsProvider::Update() {
  if (due_.empty()) return;
  // The queue is emptied before the callbacks run, because a callback may start another show and
  // append to due_. That show then ends in the following Update.
  auto due = std::move(due_);
  due_.clear();
  for (auto& fn : due) fn();
}

// ---- Adapter --------------------------------------------------------------------------------------

namespace {

int64_t UtcTicks() { return engine::Clock::Get().UtcNow().Ticks(); }

nlohmann::json DayCounts() {
  // Parsing runs without exceptions: broken text yields a value that is not an object, and the
  // counts start empty.
  auto j = nlohmann::json::parse(engine::Prefs::Get().GetString(AdsAdapter::kDayCountKey, "{}"), nullptr, false);
  return j.is_object() ? j : nlohmann::json::object();
}

int64_t LastInsertTicks() {
  const std::string text = engine::Prefs::Get().GetString(AdsAdapter::kLastInsertKey, "");
  // 0 stands for no recorded interstitial, and GetResult then skips the spacing rule.
  if (text.empty()) return 0;
  try {
    return std::stoll(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// A null setting becomes an empty one, in which no point is found. The provider is used without a
// check and must not be null.
AdsAdapter::AdsAdapter(std::shared_ptr<AdsPlaySetting> setting, std::unique_ptr<AdsProvider> provider)
    : Setting(setting ? std::move(setting) : std::make_shared<AdsPlaySetting>()), provider_(std::move(provider)) {}

void AdsAdapter::Init() {
  if (inited_) return;
  inited_ = true;
  provider_->Init();
}

int32_t AdsAdapter::DayCount(std::string_view point) const {
  auto counts = DayCounts();
  auto it = counts.find(std::string(point));
  return it != counts.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

// The rules run in a fixed order and the first that fails is the answer, so a point that is both
// cooling down and over its daily count reports CDErr.
int32_t AdsAdapter::GetResult(std::string_view point) {
  auto unit = Setting->GetUnit(point);
  if (!unit) return LogicPointNotFound;
  if (KestrovaPlugin::MergeLevel() < unit->openLevel) return LevelErr;
  if (auto* cd = CountDownManager::Instance) {
    const std::string key = kCdPrefix + std::string(point);
    if (cd->HasCountDown(key, CountDownManager::CountDownType::LocalUTC) &&
        cd->GetCountDownTimeSpan(key, CountDownManager::CountDownType::LocalUTC).ticks > 0)
      return CDErr;
  }
  // With a dayCount of 3, counts 0 to 2 pass and a count of 3 is refused.
  if (unit->dayCount > 0 && DayCount(point) >= unit->dayCount) return CountErr;
  if (unit->adsType == AdType::Insert && unit->space > 0) {
    const int64_t last = LastInsertTicks();
    // With a space of 60, an interstitial 45 seconds after the last is refused and one after
    // exactly 60 seconds passes. The time is shared by all interstitial points.
    if (last > 0 && UtcTicks() - last < static_cast<int64_t>(unit->space) * engine::TimeSpan::kTicksPerSecond)
      return SpaceErr;
  }
  // Asked last, so AdsNotFill means that every pacing rule has passed.
  if (!inited_ || !provider_->IsReady(unit->adsType)) return AdsNotFill;
  return Success;
}

// Runs for completed and skipped shows. A skipped video pays nothing but still uses up one of the
// day's shows and starts the cool-down.
void AdsAdapter::OnShown(const AdsPlaySetting::LogicUnit& unit, bool paid) {
  auto& prefs = engine::Prefs::Get();
  auto counts = DayCounts();
  // An entry that is missing or not an integer counts as 0, so this show makes it 1.
  counts[unit.logicPoint] = (counts.contains(unit.logicPoint) && counts[unit.logicPoint].is_number_integer()
                                 ? counts[unit.logicPoint].get<int32_t>()
                                 : 0) +
                            1;
  prefs.SetString(kDayCountKey, counts.dump());
  if (unit.adsType == AdType::Insert) prefs.SetString(kLastInsertKey, std::to_string(UtcTicks()));
  if (unit.cd > 0 && CountDownManager::Instance)
    CountDownManager::Instance->StartCountDown(kCdPrefix + unit.logicPoint, unit.cd,
                                               CountDownManager::CountDownType::LocalUTC);
  // The count is in the preference store before the reward's save runs: that save writes the store
  // first, with the backup copy of the save that holds the reward, and a start takes that copy when
  // it is newer than the file. The reward and the count reach the disk in one write, so a kill
  // leaves both or neither (a count alone would spend the day's advert, a reward alone would pay it
  // twice).
  if (paid && SaveRewards) SaveRewards();
  prefs.SaveLater();
}

// True means that a show was started, not that it paid. On false nothing was started and
// onComplete will not run.
bool AdsAdapter::ShowAds(std::function<void()> onComplete, const std::vector<std::string>& logicPoints) {
  if (!inited_) return false;
  for (const auto& point : logicPoints) {
    if (GetResult(point) != Success) continue;
    // Success implies that the point has a unit, so the dereferences below hold.
    auto unit = Setting->GetUnit(point);
    const AdType type = unit->adsType;
    // The callback runs after this call has returned, so it keeps its own copy of the unit and the
    // adapter must still exist then. Moving onComplete inside the loop is fine because the return
    // follows at once.
    provider_->Show(type, point,
                    [this, unit = *unit, type, onComplete = std::move(onComplete)](
                        AdShowOutcome outcome, double revenue, const std::string& media) {
                      if (outcome == AdShowOutcome::Failed) {
                        // A failed show is not counted and starts no cool-down, so the point can
                        // be tried again straight away.
                        OnShowAdsFailed.Invoke(type, unit.logicPoint);
                        return;
                      }
                      // A rewarded ad pays only when watched to the end; an interstitial's
                      // callback runs when it closes.
                      const bool paid = type != AdType::Video || outcome == AdShowOutcome::Completed;
                      if (paid) {
                        // The reward and the event come before OnShown, so what they change is
                        // already in place when SaveRewards writes.
                        if (onComplete) onComplete();
                        OnCompleteShowAds.Invoke(type, unit.logicPoint, revenue, media);
                      }
                      OnShown(unit, paid);
                    });
    return true;
  }
  return false;
}

bool AdsAdapter::ShowAds(std::string_view point, std::function<void()> onComplete) {
  return ShowAds(std::move(onComplete), std::vector<std::string>{std::string(point)});
}

// Logs the offer event for each active point on every call. The answer is true when at least one
// of them was logged before: the first call for a point gives false, a later one true. The memory
// lasts as long as the adapter.
bool AdsAdapter::TrackLogicPoint(const std::vector<std::string>& logicPoints) {
  bool tracked = false;
  for (const auto& point : logicPoints) {
    if (!IsActive(point)) continue;
    const std::string event = kShowEvent + point;
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(event);
    if (KestrovaPlugin::AppAnalytics) KestrovaPlugin::AppAnalytics->LogEvent(event, {});
    if (trackedPoints_.count(point))
      tracked = true;
    else
      trackedPoints_.insert(point);
  }
  return tracked;
}

void AdsAdapter::ExtendInsertAdPlayTime() {
  // Sets the last interstitial's time to now without a show, so the full spacing has to pass
  // again.
  engine::Prefs::Get().SetString(kLastInsertKey, std::to_string(UtcTicks()));
}

void AdsAdapter::TagPurchase() {
  tagged_ = true;
  provider_->SetBannerVisible(false);
}

// The banner that TagPurchase hid is not shown again here; this only clears the mark and runs the
// hook.
void AdsAdapter::UnTagPurchase() {
  tagged_ = false;
  if (unTagHook) unTagHook();
}

bool AdsAdapter::RemovedPopAds() const {
  const float threshold = Setting->removePopAdsPurchase;
  if (threshold <= 0 || !KestrovaPlugin::purchase) return false;
  // With a threshold of 9.5, a total of 9.49 keeps the pop-ups and 9.5 removes them.
  return KestrovaPlugin::purchase->TotalPurchase() >= threshold;
}

// Only the counts go; running cool-downs and the last interstitial's time carry over into the new
// day.
void AdsAdapter::ClearDayCounts() { engine::Prefs::Get().DeleteKey(kDayCountKey); }

// Outcomes are delivered from here, so without regular calls no started show pays or is counted.
void AdsAdapter::Update() { provider_->Update(); }

}  // namespace lk
