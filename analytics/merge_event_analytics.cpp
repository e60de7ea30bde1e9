/*
 * Turns game moments into analytics events and player properties. InitSDK checks the settings, the
 * module switch, the developer state, project and language, and sampling before it starts the SDK
 * and hooks purchases and ads. Events go out at once through Track, while player properties other
 * than first_pay_time wait in m_userSetDic until UserSetCommit sends them in one call. Values come
 * from Facts, by default the live game; Facts and the SDK sit in replaceable slots filled on first
 * use. Marks in DB carry the sampling result, the developer state and the one-time events from run
 * to run.
 */
#include "analytics/merge_event_analytics.h"

#include <cmath>
#include <sstream>

#include "analytics/analytics_seams.h"
#include "analytics/analytics_settings.h"
#include "analytics/debug_switch.h"
#include "analytics/ta_accumulate.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "economy/heart_manager.h"
#include "economy/offer_managers.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"

namespace lk {

MergeEventAnalytics* MergeEventAnalytics::instance = nullptr;
// Waiting player properties in the order they were first set, each name once. The list belongs to
// the class, not to an object, so it outlives instance; UserSetCommit and Reset empty it.
std::vector<std::pair<std::string, MergeEventAnalytics::Properties>> MergeEventAnalytics::m_userSetDic;

namespace {

constexpr const char* kTag = "MergeEventAnalytics";

// The real game behind the analytics.
class GameFacts : public MergeEventAnalytics::Facts {
 public:
  bool DevelopMode() override { return App::DevelopMode(); }
  int32_t FirstVersionNum() override { return App::FirstVersionNum; }
  bool FreshInstall() override { return App::installState == App::InstallState::Install; }
  std::string ClientVersion() override { return App::Version(); }
  int64_t ProjectCode() override { return MergeProjectSetting::CurrentCode(); }
  int32_t Language() override { return static_cast<int32_t>(LocalizationManager::CurLanguage()); }
  bool EventAnalyticsOn() override { return ModuleSwitch::IsOn(&ModuleSwitch::EventAnalytics); }
  bool EventAnalyticsOptimizeOn() override { return ModuleSwitch::IsOn(&ModuleSwitch::EventAnalyticsOptimize); }
  bool ShowLog() override { return DebugSwitch::ShowAnalyticsLog(); }
  // Without the purchase plugin the player counts as one who has not paid: total 0 here and count
  // 0 below.
  float TotalPay() override { return KestrovaPlugin::purchase ? KestrovaPlugin::purchase->TotalPayByConfigPrice() : 0; }
  int32_t PurchaseCount() override { return KestrovaPlugin::purchase ? KestrovaPlugin::purchase->PurchaseCount() : 0; }
  // LocalUser::Current is read without a check here and in the other profile readings, so the
  // profile must exist before OnLogin, Track_LevelUp or the SDK's request for dynamic properties
  // gets to them.
  int32_t MergeLevel() override { return LocalUser::Current->MergeLevel; }
  int32_t Hearts() override { return HeartManager::heartCount; }
  int32_t Coins() override { return LocalUser::Current->Coins; }
  int32_t Stars() override { return LocalUser::Current->Star; }
  int32_t Diamonds() override { return LocalUser::Current->Diamond; }
  int32_t RoomIndex() override { return LocalUser::Current->AvailableRoomIndex; }
  // No value means the state cannot be told yet, which is not the same as off;
  // GetDynamicSuperProperties then leaves the property out. The EnergyBooster switch picks who
  // answers: the booster manager when it is on, the board when it is off.
  std::optional<bool> EnergyState() override {
    if (!ModuleSwitch::Instance) return std::nullopt;
    if (ModuleSwitch::IsOn(&ModuleSwitch::EnergyBooster)) {
      if (!EnergyBoosterManager::Instance) return std::nullopt;
      return EnergyBoosterManager::Instance->IsBoosterOpen();
    }
    if (!MergeLogic::Instance) return std::nullopt;
    return MergeLogic::Instance->IsBoosterMode();
  }
  std::string DeviceId() override { return GlobalVars::GetDeviceId(); }
  std::string NickName() override { return LocalUser::Current->NickName; }
  HeartTotals HeartTotal() override {
    return {HeartManager::totalGetHeart, HeartManager::totalUseHeart, HeartManager::totalBuyHeart,
            HeartManager::totalAdsHeart};
  }
  int32_t TotalGetFreeDiamond() override { return LocalUser::Current->TotalGetFreeDiamond(); }
  int32_t TotalSpendDiamond() override { return LocalUser::Current->TotalSpendDiamond(); }
  int32_t TotalAdsCount() override { return LocalUser::Current->TotalAdsCount(); }
  void SetTotalAdsCount(int32_t count) override { LocalUser::Current->SetTotalAdsCount(count); }
  // One outcome or none leaves only 0, so the generator is not asked.
  int32_t RandomBelow(int32_t n) override { return n <= 1 ? 0 : engine::Random::Range(0, n); }
  bool IsNormalGroup(int32_t groupId) override {
    // Until the board data exists no group counts as normal. CheckUnlockChain then returns before
    // it lists the id, so a later sight of the same chain can still be reported.
    if (!MergeDataManager::Instance) return false;
    for (int32_t g : MergeDataManager::Instance->GetNormalGroups())
      if (g == groupId) return true;
    return false;
  }
  bool IsContainerGroup(int32_t groupId) override {
    if (!MergeDataManager::Instance) return false;
    for (int32_t g : MergeDataManager::Instance->GetContainerGroups())
      if (g == groupId) return true;
    return false;
  }
  std::string TraceUID() override { return KestrovaPlugin::TAAnalytics ? KestrovaPlugin::TAAnalytics->GetUID() : ""; }
  void Trace(std::string_view key, const std::map<std::string, std::string>& values) override {
    if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceDictionary(key, values);
  }
  int32_t TimeZoneMinutes() override {
    const auto& clock = engine::Clock::Get();
    // The two clock readings are taken a moment apart, so their difference can miss the whole
    // minute by a hair. Rounding turns 119.9999 into 120, where a plain cast would give 119.
    return static_cast<int32_t>(std::lround((clock.Now() - clock.UtcNow()).TotalMinutes()));
  }
  void SubscribeHooks() override {
    // A plugin that is absent now is passed over and is not hooked later by this call. Each call
    // adds the listeners anew, so it should run once for a given set of plugins; otherwise one
    // video ad would be counted twice.
    if (KestrovaPlugin::purchase)
      KestrovaPlugin::purchase->OnBuyAnalytics.Add(
          [](PurchaseManager::PurchaseOrder& order, const std::string& receipt) {
            MergeEventAnalytics::OnBuyAnalytics(order, receipt);
          });
    if (KestrovaPlugin::Ads)
      KestrovaPlugin::Ads->OnCompleteShowAds.Add(
          [](AdType type, const std::string& point, double revenue, const std::string& media) {
            MergeEventAnalytics::OnCompleteShowAds(type, point, revenue, media);
          });
  }
};

// A function static is built at its first use, so an SDK can be installed during start-up whatever
// the order in which other static objects are made. FactsSlot works the same way.
std::unique_ptr<EventAnalyticsSdk>& SdkSlot() {
  static std::unique_ptr<EventAnalyticsSdk> sdk;
  return sdk;
}

std::unique_ptr<MergeEventAnalytics::Facts>& FactsSlot() {
  static std::unique_ptr<MergeEventAnalytics::Facts> facts;
  return facts;
}

bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// A string is shown without quotes; other values, such as the group lists, are written as JSON.
// The replace handler puts a substitute character where the text is not valid UTF-8, since the
// default would throw over a mere log line.
std::string ValueText(const nlohmann::ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The newest object takes over as instance. The destructor clears the pointer only if it still
// names the dying object, so a replacement made before the old object goes away stays in place.
MergeEventAnalytics::MergeEventAnalytics() : m_seams(std::make_unique<AnalyticsSeams>()) { instance = this; }

MergeEventAnalytics::~MergeEventAnalytics() {
  if (instance == this) instance = nullptr;
}

// Installing an SDK destroys the one before it, so a reference from Sdk() must not be kept across
// this call or Reset. The same holds for SetFacts and GetFacts.
void MergeEventAnalytics::SetSdk(std::unique_ptr<EventAnalyticsSdk> sdk) { SdkSlot() = std::move(sdk); }

EventAnalyticsSdk& MergeEventAnalytics::Sdk() {
  if (!SdkSlot()) SdkSlot() = std::make_unique<CollectorEventAnalyticsSdk>();
  return *SdkSlot();
}

void MergeEventAnalytics::SetFacts(std::unique_ptr<Facts> facts) { FactsSlot() = std::move(facts); }

MergeEventAnalytics::Facts& MergeEventAnalytics::GetFacts() {
  if (!FactsSlot()) FactsSlot() = std::make_unique<GameFacts>();
  return *FactsSlot();
}

// The next Sdk() or GetFacts() builds the default again. Properties still waiting are lost, not
// sent.
void MergeEventAnalytics::Reset() {
  SdkSlot().reset();
  FactsSlot().reset();
  m_userSetDic.clear();
}

// ---- Start

void MergeEventAnalytics::InitSDK() {
  Facts& facts = GetFacts();
  auto settings = EventAnalyticsSettingData::Instance;
  // A missing settings object, an app id of nothing but white space or a module that is off ends
  // the start before anything is stored, so a later start can still decide.
  if (!settings || IsBlank(settings->APPID_Android) || !facts.EventAnalyticsOn()) return;
  // A developer's device is marked and turned away before Start and SubscribeHooks.
  if (HasOpenDev()) {
    OnOpenDev();
    return;
  }
  // Both conditions must hold to turn a device away: project 351 goes on in every language,
  // another project only when the language value is 0.
  if (facts.ProjectCode() != 351 && facts.Language() != 0) return;
  // Comes last among the gates because its answer is stored for good; a device turned away earlier
  // has not used up its draw.
  if (!CheckSampling()) return;
  EventAnalyticsSdk& sdk = Sdk();
  sdk.Start(settings->APPID_Android, settings->SERVER, facts.TimeZoneMinutes());
  sdk.EnableLog(facts.ShowLog());
  // Looks instance up at each request instead of capturing an object, so the callback follows a
  // replaced object and gives an empty record once there is none.
  sdk.SetDynamicSuperProperties([] { return instance ? instance->GetDynamicSuperProperties() : Properties::object(); });
  sdk.EnableAutoTrack(kAutoTrackFlags);
  // Only a device that passed the gates gets here, so on the others this method adds no purchase
  // or ad listeners.
  facts.SubscribeHooks();
}

// The stored key outlasts developer mode: a device once marked by OnOpenDev is still turned away
// by InitSDK after the mode is switched off. OnOpenDev itself acts only while the key is absent.
bool MergeEventAnalytics::HasOpenDev() { return GetFacts().DevelopMode() || DB::HasKey(kDevKey); }

void MergeEventAnalytics::OnOpenDev() {
  if (DB::HasKey(kDevKey)) return;
  DB::SetInt(kDevKey, 1);
  UserSet({{"IsDev", true}});
  Sdk().Flush();
  Sdk().SetTrackStatus(EventAnalyticsSdk::TrackStatus::Stop);
}

bool MergeEventAnalytics::CheckSampling() {
  // -1 means not yet decided. A stored 1 or 0 is final, so a later change of percent or
  // samplingVersion does not move a device in or out.
  const int32_t stored = DB::GetInt(kSamplingKey, -1);
  if (stored == 1) return true;
  if (stored == 0) return false;
  bool tracked = true;
  auto settings = EventAnalyticsSettingData::Instance;
  // With no settings the version limit lies far above ordinary version numbers and the percentage
  // is full, so the device is tracked.
  const int32_t samplingVersion = settings ? settings->samplingVersion : 99999999;
  const int32_t percent = settings ? settings->percent : 100;
  // A device whose first version is below samplingVersion is tracked without a draw. From that
  // version on the draw decides: with percent 30, a draw of 29 is tracked and a draw of 30 is not.
  if (GetFacts().FirstVersionNum() >= samplingVersion) tracked = GetFacts().RandomBelow(100) < percent;
  DB::SetInt(kSamplingKey, tracked ? 1 : 0);
  return tracked;
}

// ---- Properties and events

void MergeEventAnalytics::UserSet(const Properties& properties) {
  if (!properties.is_object() || properties.empty()) return;
  // Only the first property of the record is queued, so callers pass one property per call, as Set
  // does. A name already waiting gets the new value in its old place: coins 50 followed by coins
  // 80 leaves a single entry, coins 80.
  auto first = properties.begin();
  for (auto& [name, value] : m_userSetDic)
    if (name == first.key()) {
      value = first.value();
      return;
    }
  m_userSetDic.emplace_back(first.key(), first.value());
}

void MergeEventAnalytics::UserSetOnce(const Properties& properties) {
  // Bypasses the queue: the property reaches the SDK at once, ahead of those still waiting for
  // UserSetCommit.
  Sdk().UserSetOnce(properties);
  if (GetFacts().ShowLog()) GameDebug::Log(kTag, "UserSetOnce ## " + ParseStr(properties));
}

void MergeEventAnalytics::UserSetCommit() {
  if (m_userSetDic.empty()) return;
  Properties all = Properties::object();
  // The values are moved out, so the list must be cleared afterwards. Clearing it before the SDK
  // call also means that a UserSet made during that call would join the next batch instead of
  // being wiped.
  for (auto& [name, value] : m_userSetDic) all[name] = std::move(value);
  m_userSetDic.clear();
  Sdk().UserSet(all);
  if (GetFacts().ShowLog()) GameDebug::Log(kTag, "UserSet ## " + ParseStr(all));
}

void MergeEventAnalytics::Track(std::string_view eventName, const Properties& properties) {
  Sdk().Track(eventName, properties);
  if (GetFacts().ShowLog()) GameDebug::Log(kTag, std::string(eventName) + " ## " + ParseStr(properties));
}

std::string MergeEventAnalytics::ParseStr(const Properties& properties) {
  std::string out;
  // Anything but a record gives an empty text. Each pair ends with a comma and a space, the last
  // one too: level 3 and coins 50 give "level: 3, coins: 50, ".
  if (!properties.is_object()) return out;
  for (auto it = properties.begin(); it != properties.end(); ++it)
    out += it.key() + ": " + ValueText(it.value()) + ", ";
  return out;
}

MergeEventAnalytics::Properties MergeEventAnalytics::GetDynamicSuperProperties() const {
  // The figures are read anew at each request, so they show the balances of that moment and not
  // those of login.
  Facts& f = GetFacts();
  Properties p = Properties::object();
  p["curr_pay"] = f.TotalPay();
  p["pay_times"] = f.PurchaseCount();
  p["curr_level"] = f.MergeLevel();
  p["curr_energy"] = f.Hearts();
  p["curr_coin"] = f.Coins();
  p["curr_stars"] = f.Stars();
  p["curr_diamond"] = f.Diamonds();
  p["curr_roomIndex"] = f.RoomIndex();
  if (std::optional<bool> state = f.EnergyState()) p["curr_energy_state"] = *state;
  return p;
}

std::string MergeEventAnalytics::NowText() { return GlobalVars::TimeNow().ToString(kTimeFormat); }

// The middle and last parts take two decimal digits each and lose leading zeros: 11205 splits into
// 1, 12 and 5 and gives "1.12.5".
std::string MergeEventAnalytics::ConvertToVersionString(int32_t v) {
  return std::to_string(v / 10000) + "." + std::to_string((v / 100) % 100) + "." + std::to_string(v % 100);
}

// Wraps one value into the single-property record that UserSet expects. The C++ type decides the
// JSON type: a vector of groups becomes an array and a number stays a number.
void MergeEventAnalytics::Set(const char* name, Properties value) {
  Properties p = Properties::object();
  p[name] = std::move(value);
  UserSet(p);
}

// ---- Hooks

void MergeEventAnalytics::OnLogin() {
  Facts& f = GetFacts();
  // Taken once, so the last_login property and the login event carry the same text.
  const std::string now = NowText();
  SetUser_device_id(f.DeviceId());
  SetUser_client_version(f.ClientVersion());
  SetUser_player_name(f.NickName());
  SetUser_register_time();
  SetUser_last_login(now);
  SetUser_series_login();
  SetUser_total_login();
  const bool fresh = f.FreshInstall();
  // On a fresh install register goes out before login, and the same flag becomes is_first, so the
  // two events agree.
  if (fresh) Track_register();
  Track_login(now, fresh);
  // A first version of 0 would read as "0.0.0", so the property is left out unless the number is
  // positive.
  if (f.FirstVersionNum() > 0) SetUser_register_version(ConvertToVersionString(f.FirstVersionNum()));
  SetUser_total_pay(f.TotalPay());
  SetUser_curr_level(f.MergeLevel());
  SetUser_power();
  SetUser_coins();
  SetUser_diamond();
  // The room index counts from 0, so index 0 is reported as 1 room.
  SetUser_total_room(f.RoomIndex() + 1);
  // These running totals are taken from the save as they stand, and a counter not yet written
  // counts as 0. Like the properties above they only join the queue; UserSetCommit must follow for
  // them to be sent.
  SetUser_total_cost_diamond(DB::GetInt("TotalCostDiamond", 0));
  SetUser_total_get_diamond(DB::GetInt("TotalGetDiamond", 0));
  SetUser_total_cost_coins(DB::GetInt("TotalCostCoins", 0));
  SetUser_total_get_coins(DB::GetInt("TotalGetCoins", 0));
  SetUser_total_cost_stars(DB::GetInt("TotalCostStars", 0));
  SetUser_total_get_stars(DB::GetInt("TotalGetStars", 0));
  SetUser_total_complete_tasks(DB::GetInt("TotalFinishTask", 0));
  SetUser_total_race_count(DB::GetInt("TotalRaceJoin", 0));
  SetUser_total_complete_race(DB::GetInt("TotalRaceReward", 0));
  SetUser_bug_flash_sale_times(DB::GetInt("TotalFlashSales", 0));
  SetUser_get_air_ballen_times(DB::GetInt("TotalHotAirBalloon", 0));
  SetUser_open_bubble_times(DB::GetInt("TotalOpenBubbles", 0));
}

void MergeEventAnalytics::OnBuyAnalytics(const PurchaseManager::PurchaseOrder& order, const std::string&) {
  // An order in any other state returns before a pay time is set or an event is sent.
  if (order.state != PurchaseManager::OrderState::Complete) return;
  Facts& f = GetFacts();
  const std::string now = NowText();
  // Goes out with each completed order by way of UserSetOnce, which leaves it to the SDK to keep
  // the earliest value. last_pay_time takes the queue instead, where a newer value replaces the
  // older.
  SetUser_first_pay_time(now);
  SetUser_last_pay_time(now);
  SetUser_total_pay(f.TotalPay());
  // A purchase count of 0 or 1 is reported as the first purchase, a count of 2 or more is not.
  Track_Purchase(order.title, f.PurchaseCount() < 2, order.price, "USD");
}

void MergeEventAnalytics::OnCompleteShowAds(AdType type, const std::string& logicPoint, double revenue,
                                            const std::string&) {
  if (type != AdType::Video) return;
  Facts& f = GetFacts();
  // Raised once per video ad, before the event. Track_LevelUp later sends the same counter as
  // total_ads_count.
  f.SetTotalAdsCount(f.TotalAdsCount() + 1);
  Track_ads_reward(logicPoint, revenue);
}

void MergeEventAnalytics::OnLoadAFInstallData(const std::string& mediaSource, const std::string& campaign,
                                              const std::string&, const std::string&) {
  // Both values only join the queue, so install data that arrives after a UserSetCommit waits for
  // the next one.
  SetUser_User_source(mediaSource);
  SetUser_User_source_campaign(campaign);
}

void MergeEventAnalytics::AddOnLoadAFInstallDataListener() {
  // Does not depend on InitSDK, since the listener only queues properties. A second call would add
  // a second listener, which queues the same two values again and so changes nothing in the batch.
  KestrovaPlugin::OnLoadAFInstallData.Add(
      [](const std::string& media, const std::string& campaign, const std::string& id, const std::string& state) {
        OnLoadAFInstallData(media, campaign, id, state);
      });
}

// ---- Player properties

void MergeEventAnalytics::SetUser_ab_user(const std::vector<std::string>& groups) { Set("ab_user", groups); }
void MergeEventAnalytics::SetUser_ab_func(const std::vector<std::string>& groups) { Set("ab_func", groups); }
void MergeEventAnalytics::SetUser_first_pay_time(const std::string& time) { UserSetOnce({{"first_pay_time", time}}); }
void MergeEventAnalytics::SetUser_last_pay_time(const std::string& time) { Set("last_pay_time", time); }
void MergeEventAnalytics::SetUser_total_pay(float total) { Set("total_pay", total); }
void MergeEventAnalytics::SetUser_User_source(const std::string& media) { Set("User_source_media", media); }
void MergeEventAnalytics::SetUser_User_source_campaign(const std::string& c) { Set("User_source_campaign", c); }
void MergeEventAnalytics::SetUser_device_id(const std::string& id) { Set("device_id", id); }
void MergeEventAnalytics::SetUser_client_version(const std::string& v) { Set("client_version", v); }
void MergeEventAnalytics::SetUser_player_name(const std::string& name) { Set("player_name", name); }
void MergeEventAnalytics::SetUser_register_time() {
  // With no stored day nothing is queued, so a missing entry is not reported as a registration
  // made now.
  if (!DB::HasKey("RegDay")) return;
  const int64_t ticks = DB::GetLong("RegDay", 0);
  // Ticks outside 1 to kMaxTicks cannot be taken as a registration date, so the current time
  // stands in for them; 0 and negative values end up there too.
  const engine::DateTime reg =
      ticks > 0 && ticks <= engine::DateTime::kMaxTicks ? engine::DateTime(ticks) : GlobalVars::TimeNow();
  Set("register_time", reg.ToString(kTimeFormat));
}
void MergeEventAnalytics::SetUser_last_login(const std::string& time) { Set("last_login", time); }
void MergeEventAnalytics::SetUser_series_login() { Set("series_login", DB::GetInt("ContinuousLoginDay", 0)); }
void MergeEventAnalytics::SetUser_total_login() { Set("total_login", DB::GetInt("TotalLoginDay", 0)); }
void MergeEventAnalytics::SetUser_register_version(const std::string& v) { Set("register_version", v); }
void MergeEventAnalytics::SetUser_curr_level(int32_t level) { Set("curr_level", level); }
// Power, coins and diamond are read from Facts at the moment of the call; the setters around them
// send what the caller hands over.
void MergeEventAnalytics::SetUser_power() { Set("power", GetFacts().Hearts()); }
void MergeEventAnalytics::SetUser_coins() { Set("coins", GetFacts().Coins()); }
void MergeEventAnalytics::SetUser_diamond() { Set("diamond", GetFacts().Diamonds()); }
void MergeEventAnalytics::SetUser_total_room(int32_t count) { Set("total_room", count); }
void MergeEventAnalytics::SetUser_total_cost_diamond(int32_t v) { Set("total_cost_diamond", v); }
void MergeEventAnalytics::SetUser_total_get_diamond(int32_t v) { Set("total_get_diamond", v); }
void MergeEventAnalytics::SetUser_total_cost_coins(int32_t v) { Set("total_cost_coins", v); }
void MergeEventAnalytics::SetUser_total_get_coins(int32_t v) { Set("total_get_coins", v); }
void MergeEventAnalytics::SetUser_total_cost_stars(int32_t v) { Set("total_cost_stars", v); }
void MergeEventAnalytics::SetUser_total_get_stars(int32_t v) { Set("total_get_stars", v); }
void MergeEventAnalytics::SetUser_total_complete_tasks(int32_t v) { Set("total_complete_tasks", v); }
void MergeEventAnalytics::SetUser_total_race_count(int32_t v) { Set("total_race_count", v); }
void MergeEventAnalytics::SetUser_total_complete_race(int32_t v) { Set("total_complete_race", v); }
void MergeEventAnalytics::SetUser_bug_flash_sale_times(int32_t v) { Set("bug_flash_sale_times", v); }
void MergeEventAnalytics::SetUser_get_air_ballen_times(int32_t v) { Set("get_air_ballen_times", v); }
void MergeEventAnalytics::SetUser_open_bubble_times(int32_t v) { Set("open_bubble_times", v); }
void MergeEventAnalytics::SetUser_player_id(const std::string& id) { Set("player_id", id); }
void MergeEventAnalytics::SetUser_player_uid(const std::string& id) { Set("player_uid", id); }
void MergeEventAnalytics::SetUser_cur_space(int32_t cells) { Set("cur_space", cells); }
void MergeEventAnalytics::SetUser_cur_storage_space(int32_t cells) { Set("cur_storage_space", cells); }

// ---- Events

void MergeEventAnalytics::Track_register() { Track("register"); }
void MergeEventAnalytics::Track_login(const std::string& timeStr, bool isFirst) {
  Track("login", {{"last_login_time", timeStr}, {"is_first", isFirst}});
}
void MergeEventAnalytics::Track_logout(int32_t second) { Track("logout", {{"#duration", second}}); }
void MergeEventAnalytics::Track_app_start() { Track("ta_app_start"); }
void MergeEventAnalytics::Track_app_end(int32_t) { Track("ta_app_end"); }
void MergeEventAnalytics::Track_Purchase(const std::string& goods_id, bool if_first, float pay_amount,
                                         const std::string& pay_currency) {
  Track("Purchase",
        {{"goods_id", goods_id}, {"if_first", if_first}, {"pay_amount", pay_amount}, {"pay_currency", pay_currency}});
}
void MergeEventAnalytics::Track_ads_reward(const std::string& ads_type, double revenue) {
  Track("ads_reward", {{"ads_type", ads_type}, {"revenue", revenue}});
}
void MergeEventAnalytics::Track_decor_room(int32_t n) { Track("decor_room", {{"use_stars_num", n}}); }
void MergeEventAnalytics::Track_Unlock_room(int32_t n) { Track("Unlock_room", {{"room_num", n}}); }
void MergeEventAnalytics::Track_bp_progress(std::string_view type, int32_t n) {
  Track("bp_progress", {{"bp_progress_type", std::string(type)}, {"progress_num", n}});
}
void MergeEventAnalytics::Track_LevelUp(int32_t level) {
  Facts& f = GetFacts();
  const Facts::HeartTotals hearts = f.HeartTotal();
  Properties p = Properties::object();
  // The level comes from the caller, while curr_level in the dynamic properties comes from the
  // profile. The two can differ if the profile has not been raised yet when this runs.
  p["level"] = level;
  p["total_get_energy"] = hearts.get;
  p["total_spend_enery"] = hearts.spend;
  p["total_buy_energy"] = hearts.buy;
  p["total_get_ads_energy"] = hearts.ads;
  p["total_get_free_diamond"] = f.TotalGetFreeDiamond();
  p["total_spend_diamond"] = f.TotalSpendDiamond();
  p["total_ads_count"] = f.TotalAdsCount();
  Track("level_up", p);
}
// The chain id goes out as text, whereas container and item ids go out as numbers. Keep each type
// as it is, or the same property would arrive in two types.
void MergeEventAnalytics::Track_Unlock_chain(const std::string& id) { Track("Unlock_chain", {{"chain_id", id}}); }
void MergeEventAnalytics::Track_Unlock_storage_space(int32_t n, std::string_view id) {
  Track("Unlock_storage_space", {{"storage_space_num", n}, {"storage_space_id", std::string(id)}});
}
void MergeEventAnalytics::Track_Unlock_container(int32_t id, int32_t level) {
  // Receives the two halves of a merge id as CheckUnlockContainer splits it: 10203 arrives as
  // container 102, level 3.
  Track("Unlock_container", {{"container_id", id}, {"container_level", level}});
}
void MergeEventAnalytics::Track_Unlock_space(int32_t n, std::string_view id) {
  Track("Unlock_space", {{"space_num_after", n}, {"space_id", std::string(id)}});
}
void MergeEventAnalytics::Track_Unlock_book(int32_t id) { Track("Unlock_book", {{"item_id", id}}); }
void MergeEventAnalytics::Track_task_finish(int32_t id) { Track("task_finish", {{"task_id", id}}); }

void MergeEventAnalytics::Track_resource_change(std::string_view resource_type, std::string_view change_reason,
                                                std::string_view change_type, int32_t change_num,
                                                int32_t change_after) {
  if (!GetFacts().EventAnalyticsOptimizeOn()) return;
  // Changes are gathered per kind instead of being sent one by one. The change is added up while
  // the balance is overwritten, so +5 to a balance of 105 and then +3 to 108 under one key leave a
  // change of 8 and a balance of 108.
  const std::string key =
      std::string(resource_type) + "&" + std::string(change_reason) + "&" + std::string(change_type);
  TAAccumulate& sums = TAAccumulate::Load("resource_change");
  sums.AddCount(key, change_num);
  TAAccumulate& after = TAAccumulate::Load("resource_change_after");
  after.SetCount(key, change_after);
  // Until the sums ask for a commit the call ends here, and the figures stay gathered under both
  // names.
  if (!sums.IsNeedToCommit()) return;
  for (size_t i = 0; i < sums.Keys().size(); ++i) {
    const std::string& k = sums.Keys()[i];
    std::vector<std::string> pieces;
    size_t start = 0;
    // Cuts the key at its separators: "coin&task&get" gives "coin" from position 0, "task" from 5
    // and "get" from 10, where no further separator is found and the loop ends. It stops at three
    // pieces, so text after a third separator would be left out.
    while (pieces.size() < 3) {
      const size_t amp = k.find('&', start);
      pieces.push_back(k.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
    // A key with fewer than two separators gives fewer pieces. Padding with empty text keeps the
    // reads of pieces[1] and pieces[2] below within the vector.
    pieces.resize(3);
    int32_t balance = 0;
    // Each call writes both stores under the same key, so a balance is expected for each sum. If
    // one is missing, the change is still sent, with a balance of 0, and an error is logged.
    if (!after.TryGetData(k, balance)) {
      balance = 0;
      GameDebug::LogError("Track_resource_change", "数据异常");
    }
    Track("resource_change", {{"resource_type", pieces[0]},
                              {"change_reason", pieces[1]},
                              {"change_type", pieces[2]},
                              {"change_num", sums.Values()[i]},
                              {"change_after", balance}});
  }
  // The loop reads the keys and values of the sums in place, so the commit has to wait until the
  // last event is sent.
  sums.Commit();
}

void MergeEventAnalytics::TrackOnce(const char* eventName) {
  // The event name is also part of the save key, "first_build" becoming "Track_first_build".
  // Renaming an event therefore makes it go out once more for players who already sent it.
  const std::string key = std::string("Track_") + eventName;
  if (DB::HasKey(key)) return;
  // Marked before the event is sent, so the event goes out at most once per save, even if the
  // sending fails.
  DB::SetInt(key, 1);
  Track(eventName);
}

void MergeEventAnalytics::Track_first_enter_map() { TrackOnce("first_enter_map"); }
void MergeEventAnalytics::Track_first_build() { TrackOnce("first_build"); }
void MergeEventAnalytics::Track_first_click_enter() { TrackOnce("first_click_enter"); }
void MergeEventAnalytics::Track_first_click_deco() { TrackOnce("first_click_deco"); }
// Reports the first four merges: stored counts 0 to 3 send times 1 to 4, and a count of 4 returns.
// The key has the form TrackOnce uses but holds a counter, so this event must not go through
// TrackOnce as well.
void MergeEventAnalytics::Track_first_merge() {
  const int32_t count = DB::GetInt("Track_first_merge", 0);
  if (count > 3) return;
  DB::SetInt("Track_first_merge", count + 1);
  Track("first_merge", {{"times", count + 1}});
}
// The three ranking events carry the same tag property, which is what ties a start, its progress
// and its finish together; callers must pass the same text to each.
void MergeEventAnalytics::Track_ranking_start(const std::string& tag) { Track("ranking_start", {{"tag", tag}}); }
void MergeEventAnalytics::Track_ranking_progress(const std::string& tag, int32_t index) {
  Track("ranking_progress", {{"tag", tag}, {"index", index}});
}
void MergeEventAnalytics::Track_ranking_finish(const std::string& tag, int32_t exp, int32_t rank) {
  Track("ranking_finish", {{"tag", tag}, {"exp", exp}, {"rank", rank}});
}
void MergeEventAnalytics::Track_disuse_tree(int32_t groupId, std::string_view state, std::string_view type) {
  Track("disuse_tree", {{"groupId", groupId}, {"state", std::string(state)}, {"type", std::string(type)}});
}
void MergeEventAnalytics::Track_container_lost(int32_t groupId, int32_t level, int32_t itemCount, int32_t needCount) {
  Track("container_lost", {{"groupId", groupId}, {"level", level}, {"itemCount", itemCount}, {"needCount", needCount}});
}
// No mark is kept in the save for this event or the two after it, so how often they are sent rests
// with the caller.
void MergeEventAnalytics::Track_SignDay(int32_t day) { Track("sign_day", {{"day", day}}); }
void MergeEventAnalytics::Track_SignWeek(int32_t week) { Track("sign_week", {{"week", week}}); }
void MergeEventAnalytics::Track_TaskDailyReward(int32_t index) { Track("TaskDailyReward", {{"index", index}}); }

}  // namespace lk
