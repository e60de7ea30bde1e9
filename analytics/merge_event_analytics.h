// The game's own analytics vocabulary over the event-analytics SDK: the start gates (feature
// switch, developer devices, project and language, a sticky sampling draw), the player properties
// (batched: everything queued in a frame goes out in one user-set call), the super properties of
// every event, one operation per event, the purchase and advert hooks and the debug log.
//
// The service is static, as its callers are all over the game; the one object made at start-up
// is the SDK's super-property provider and the provider of the analytics seams of the lower
// folders (see analytics_bridge.h).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ads_adapter.h"
#include "services/event_analytics_sdk.h"
#include "services/purchase_manager.h"

namespace lk {

class AnalyticsSeams;

class MergeEventAnalytics {
 public:
  using Properties = nlohmann::ordered_json;

  static constexpr const char* kDevKey = "MergeThinkingAnalyticsDEV";
  static constexpr const char* kSamplingKey = "UseMergeThinkingAnalytics";
  static constexpr int32_t kAutoTrackFlags =
      EventAnalyticsSdk::AppStart | EventAnalyticsSdk::AppEnd | EventAnalyticsSdk::AppInstall;  // 35
  static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss.fff";

  // What the analytics reads of the rest of the game. The default reads the real game; tests
  // hand in their own.
  class Facts {
   public:
    virtual ~Facts() = default;
    virtual bool DevelopMode() = 0;
    virtual int32_t FirstVersionNum() = 0;
    virtual bool FreshInstall() = 0;
    virtual std::string ClientVersion() = 0;
    virtual int64_t ProjectCode() = 0;
    virtual int32_t Language() = 0;  // English 0
    virtual bool EventAnalyticsOn() = 0;
    virtual bool EventAnalyticsOptimizeOn() = 0;
    virtual bool ShowLog() = 0;
    virtual float TotalPay() = 0;
    virtual int32_t PurchaseCount() = 0;
    virtual int32_t MergeLevel() = 0;
    virtual int32_t Hearts() = 0;
    virtual int32_t Coins() = 0;
    virtual int32_t Stars() = 0;
    virtual int32_t Diamonds() = 0;
    virtual int32_t RoomIndex() = 0;
    // The energy state super property; none when its source does not exist.
    virtual std::optional<bool> EnergyState() = 0;
    virtual std::string DeviceId() = 0;
    virtual std::string NickName() = 0;
    struct HeartTotals {
      int32_t get = 0, spend = 0, buy = 0, ads = 0;
    };
    virtual HeartTotals HeartTotal() = 0;
    virtual int32_t TotalGetFreeDiamond() = 0;
    virtual int32_t TotalSpendDiamond() = 0;
    virtual int32_t TotalAdsCount() = 0;
    virtual void SetTotalAdsCount(int32_t count) = 0;
    // A uniform integer from 0 to n - 1.
    virtual int32_t RandomBelow(int32_t n) = 0;
    virtual bool IsNormalGroup(int32_t groupId) = 0;
    virtual bool IsContainerGroup(int32_t groupId) = 0;
    virtual std::string TraceUID() = 0;
    virtual void Trace(std::string_view key, const std::map<std::string, std::string>& values) = 0;
    virtual int32_t TimeZoneMinutes() = 0;
    // Subscribes the purchase-analytics and advert-completed hooks.
    virtual void SubscribeHooks() = 0;
  };

  // The object that serves as the SDK's super-property provider.
  MergeEventAnalytics();
  ~MergeEventAnalytics();
  MergeEventAnalytics(const MergeEventAnalytics&) = delete;
  MergeEventAnalytics& operator=(const MergeEventAnalytics&) = delete;
  static MergeEventAnalytics* instance;

  // The SDK facade and the facts; both default to the real ones on first use.
  static void SetSdk(std::unique_ptr<EventAnalyticsSdk> sdk);
  static EventAnalyticsSdk& Sdk();
  static void SetFacts(std::unique_ptr<Facts> facts);
  static Facts& GetFacts();
  // Back to a process start: no SDK, no facts, nothing pending (tests).
  static void Reset();

  static void InitSDK();
  static bool HasOpenDev();
  static void OnOpenDev();
  static bool CheckSampling();

  static void UserSet(const Properties& properties);
  static void UserSetOnce(const Properties& properties);
  static void UserSetCommit();
  static void Update() { UserSetCommit(); }
  static size_t PendingUserSet() { return m_userSetDic.size(); }
  static void Track(std::string_view eventName, const Properties& properties = Properties::object());
  static std::string ParseStr(const Properties& properties);
  Properties GetDynamicSuperProperties() const;

  static void OnLogin();
  static void OnBuyAnalytics(const PurchaseManager::PurchaseOrder& order, const std::string& receipt);
  static void OnCompleteShowAds(AdType type, const std::string& logicPoint, double revenue,
                                const std::string& adsMedia);
  static void OnLoadAFInstallData(const std::string& mediaSource, const std::string& campaign,
                                  const std::string& campaignId, const std::string& afState);
  // Nothing subscribes it, so the two source properties stay unset.
  static void AddOnLoadAFInstallDataListener();
  static std::string ConvertToVersionString(int32_t versionNumber);
  static std::string NowText();

  // Player properties.
  static void SetUser_ab_user(const std::vector<std::string>& groups);
  static void SetUser_ab_func(const std::vector<std::string>& groups);
  static void SetUser_first_pay_time(const std::string& time);
  static void SetUser_last_pay_time(const std::string& time);
  static void SetUser_total_pay(float total);
  static void SetUser_User_source(const std::string& media);
  static void SetUser_User_source_campaign(const std::string& campaign);
  static void SetUser_device_id(const std::string& id);
  static void SetUser_client_version(const std::string& version);
  static void SetUser_player_name(const std::string& name);
  static void SetUser_register_time();
  static void SetUser_last_login(const std::string& time);
  static void SetUser_series_login();
  static void SetUser_total_login();
  static void SetUser_register_version(const std::string& version);
  static void SetUser_curr_level(int32_t level);
  static void SetUser_power();
  static void SetUser_coins();
  static void SetUser_diamond();
  static void SetUser_total_room(int32_t count);
  static void SetUser_total_cost_diamond(int32_t v);
  static void SetUser_total_get_diamond(int32_t v);
  static void SetUser_total_cost_coins(int32_t v);
  static void SetUser_total_get_coins(int32_t v);
  static void SetUser_total_cost_stars(int32_t v);
  static void SetUser_total_get_stars(int32_t v);
  static void SetUser_total_complete_tasks(int32_t v);
  static void SetUser_total_race_count(int32_t v);
  static void SetUser_total_complete_race(int32_t v);
  static void SetUser_bug_flash_sale_times(int32_t v);
  static void SetUser_get_air_ballen_times(int32_t v);
  static void SetUser_open_bubble_times(int32_t v);
  static void SetUser_player_id(const std::string& id);
  static void SetUser_player_uid(const std::string& id);
  static void SetUser_cur_space(int32_t cells);
  static void SetUser_cur_storage_space(int32_t cells);

  // Events.
  static void Track_register();
  static void Track_login(const std::string& timeStr, bool isFirst);
  static void Track_logout(int32_t second);
  static void Track_app_start();
  static void Track_app_end(int32_t duration);
  static void Track_Purchase(const std::string& goods_id, bool if_first, float pay_amount,
                             const std::string& pay_currency);
  static void Track_ads_reward(const std::string& ads_type, double revenue);
  static void Track_decor_room(int32_t use_stars_num);
  static void Track_Unlock_room(int32_t room_num);
  static void Track_bp_progress(std::string_view bp_progress_type, int32_t progress_num);
  static void Track_LevelUp(int32_t level);
  static void Track_Unlock_chain(const std::string& chain_id);
  static void Track_Unlock_storage_space(int32_t storage_space_num, std::string_view storage_space_id);
  static void Track_Unlock_container(int32_t container_id, int32_t container_level);
  static void Track_Unlock_space(int32_t space_num_after, std::string_view space_id);
  static void Track_Unlock_book(int32_t item_id);
  static void Track_task_finish(int32_t task_id);
  static void Track_resource_change(std::string_view resource_type, std::string_view change_reason,
                                    std::string_view change_type, int32_t change_num, int32_t change_after);
  static void Track_first_enter_map();
  static void Track_first_build();
  static void Track_first_merge();
  static void Track_first_click_enter();
  static void Track_first_click_deco();
  static void Track_ranking_start(const std::string& tag);
  static void Track_ranking_progress(const std::string& tag, int32_t index);
  static void Track_ranking_finish(const std::string& tag, int32_t exp, int32_t rank);
  static void Track_disuse_tree(int32_t groupId, std::string_view state, std::string_view type);
  static void Track_container_lost(int32_t groupId, int32_t level, int32_t itemCount, int32_t needCount);
  static void Track_SignDay(int32_t day);
  static void Track_SignWeek(int32_t week);
  static void Track_TaskDailyReward(int32_t index);

 private:
  // The seams of the lower folders, provided while this object lives.
  std::unique_ptr<AnalyticsSeams> m_seams;
  static void Set(const char* name, Properties value);
  static void TrackOnce(const char* eventName);
  static std::vector<std::pair<std::string, Properties>> m_userSetDic;
};

}  // namespace lk
