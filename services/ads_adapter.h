// The ad facade (KestrovaPlugin::Ads): decision rules over the logic units of AdsPlaySetting,
// shows through an AdsProvider, pacing by countdowns and daily counts.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

enum class AdType : int32_t { Insert = 0, Banner = 1, Video = 2, Native = 3 };

// The ad play settings: one logic unit per point of the game that may show an ad. A remote flag
// named after the point replaces that point's unit (its JSON).
class AdsPlaySetting : public KsSetting {
 public:
  struct LogicUnit {
    std::string logicPoint;
    AdType adsType = AdType::Video;
    int32_t openLevel = 0;  // merge level needed
    int32_t cd = 0;         // seconds between two shows of this point
    int32_t dayCount = 0;   // shows a day; 0 = no limit
    int32_t space = 0;      // interstitials: seconds since the last interstitial
    LK_JSON_FIELDS(LogicUnit, logicPoint, adsType, openLevel, cd, dayCount, space)
  };
  static inline std::shared_ptr<AdsPlaySetting> Instance;

  std::vector<LogicUnit> logicUnits;
  // Pop-up ads are removed once the purchase total reaches this (US dollars); 0 = never.
  float removePopAdsPurchase = 0;
  LK_JSON_FIELDS(AdsPlaySetting, logicUnits, removePopAdsPurchase)

  // The point's unit, the remote flag's when it holds a readable unit; none for an unknown point.
  std::optional<LogicUnit> GetUnit(std::string_view point) const;

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BuiltinTextAsset(assetName); }
};

// How one show ended.
enum class AdShowOutcome : int32_t { Completed = 0, Skipped = 1, Failed = 2 };

// The ad network. A platform provider wraps a mediation SDK; the local one below simulates it.
class AdsProvider {
 public:
  virtual ~AdsProvider() = default;
  virtual void Init() = 0;
  // An ad of the type is loaded and can be shown now.
  virtual bool IsReady(AdType type) = 0;
  // Shows one ad; `done` runs exactly once, on the main thread, from Update.
  virtual void Show(AdType type, std::string_view point,
                    std::function<void(AdShowOutcome, double revenue, const std::string& media)> done) = 0;
  virtual void SetBannerVisible(bool visible) = 0;
  virtual void Update() = 0;
};

// Plays every ad at once: the show ends in the next Update with the configured revenue and media.
// Mode is the test switch for no fill, a skip or a failure.
class LocalAdsProvider : public AdsProvider {
 public:
  enum class Mode { Fill, NoFill, Skip, Fail };
  LocalAdsProvider(double revenue, std::string media) : revenue_(revenue), media_(std::move(media)) {}
  void Init() override { inited_ = true; }
  bool IsReady(AdType) override { return inited_ && mode != Mode::NoFill; }
  void Show(AdType type, std::string_view point,
            std::function<void(AdShowOutcome, double, const std::string&)> done) override;
  void SetBannerVisible(bool visible) override { bannerVisible = visible; }
  void Update() override;

  Mode mode = Mode::Fill;
  bool bannerVisible = true;
  int shows = 0;

 private:
  bool inited_ = false;
  double revenue_;
  std::string media_;
  std::vector<std::function<void()>> due_;
};

class AdsAdapter {
 public:
  enum Result : int32_t {
    Success = 0,
    LevelErr = 1,
    CDErr = 2,
    CountErr = 3,
    SpaceErr = 4,
    AdsNotFill = 5,
    LogicPointNotFound = 6
  };
  // Preference keys: today's shows per point (a JSON object) and the last interstitial (UTC ticks).
  static constexpr const char* kDayCountKey = "AdsDayCount";
  static constexpr const char* kLastInsertKey = "AdsLastInsertTime";
  // Countdown of a point's cooldown: kCdPrefix + point (countdown keys hold no '_').
  static constexpr const char* kCdPrefix = "AdsCD";
  // The ad-offer design event: kShowEvent + point.
  static constexpr const char* kShowEvent = "Ads:Show:";

  AdsAdapter(std::shared_ptr<AdsPlaySetting> setting, std::unique_ptr<AdsProvider> provider);

  void Init();
  bool IsInited() const { return inited_; }
  int32_t GetResult(std::string_view point);
  bool IsActive(std::string_view point) { return GetResult(point) == Success; }
  bool ShowAds(std::function<void()> onComplete, const std::vector<std::string>& logicPoints);
  bool ShowAds(std::string_view point, std::function<void()> onComplete);
  bool TrackLogicPoint(const std::vector<std::string>& logicPoints);
  void ExtendInsertAdPlayTime();
  // Consent for personalised adverts: this build passes nothing on.
  void SendAcceptGdpr() {}
  void TagPurchase();
  void UnTagPurchase();
  bool RemovedPopAds() const;
  // Called after every day gap of the hub: today's counts start again.
  void ClearDayCounts();
  int32_t DayCount(std::string_view point) const;
  void Update();

  std::shared_ptr<AdsPlaySetting> Setting;
  AdsProvider& Provider() { return *provider_; }
  // Runs in UnTagPurchase when set.
  std::function<void()> unTagHook;
  // Writes the game's save (the profile with what an advert paid); the game sets it. It runs after
  // a paying show's callbacks, once the show is counted in the preference store, so the save's
  // write of the store carries the count and the reward together.
  static inline std::function<void()> SaveRewards;

  engine::Event<void(AdType, const std::string&, double, const std::string&)> OnCompleteShowAds;
  // A show that failed (no callback ran).
  engine::Event<void(AdType, const std::string&)> OnShowAdsFailed;

 private:
  void OnShown(const AdsPlaySetting::LogicUnit& unit, bool paid);
  std::unique_ptr<AdsProvider> provider_;
  bool inited_ = false;
  bool tagged_ = false;
  std::set<std::string, std::less<>> trackedPoints_;
};

}  // namespace lk
