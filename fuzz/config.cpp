// Configuration records, each through the loader the game reads it with: the settings records
// through KsSetting::RuntimeLoad (as the asset text, and as the remote flag that may replace it),
// the board tables through MergeDataManager, the task table through MergeTaskManager, the board
// template through UserMergeData::LoadAreaData and the tween tables through the agile database.
// Input: the record's name on the first line, its text after it.
//
// After any input: a record that does not read is refused the way its loader promises (an
// exception a start-up step reports, or a logged empty table), never a crash; and a remote text
// that does not read leaves the shipped record in force.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/config/new_bubble_setting_data.h"
#include "board/merge_task_manager.h"
#include "board/user_merge_data.h"
#include "competition/race_setting_data.h"
#include "competition/ranking_settings.h"
#include "economy/economy_settings.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "events/hat_lottery_setting_data.h"
#include "events/week_challenge_setting_data.h"
#include "framework/cloud_flag.h"
#include "framework/country_setting_data.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"
#include "framework/text_asset_source.h"
#include "fuzz/support.h"
#include "home/room_data.h"
#include "services/ads_adapter.h"
#include "services/kestrova_plugin_setting.h"
#include "services/purchase_manager.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"
#include "timed_merge/time_merge_setting_data.h"
#include "ui/agile_db.h"

namespace {
using lk::fuzz::Check;

// What the asset lookup and the remote flag answer for the record under test.
std::string g_name, g_asset, g_remote;

class FixedFlags : public lk::CloudFlagInterface {
 public:
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view) override { return 0; }
  int32_t GetIntFlag(std::string_view, int32_t d) override { return d; }
  std::string GetStringFlag(std::string_view key) override { return key == g_name ? g_remote : std::string(); }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  void ClearCache() override {}
  void OnComplete(std::function<void()> f) override {
    if (f) f();
  }
};

std::optional<lk::TextAsset> AssetText(std::string_view name) {
  if (name != g_name) return std::nullopt;
  return lk::TextAsset{g_name, g_asset};
}

// The shipped text of a record, the good copy a remote text must not displace.
std::string Shipped(const std::string& name) {
  std::string t = lk::fuzz::SourceFile("content/datas/gamedatas/" + name + ".json");
  if (t.empty()) t = lk::fuzz::SourceFile("content/builtin/" + name + ".json");
  return t;
}

// Both sources a settings record may read from answer the text under test: the bundles' text
// assets, and the built-in resources in a scratch content folder.
void ServeAsset(const lk::fuzz::ScratchDir& dir, const std::string& text) {
  g_asset = text;
  std::filesystem::create_directories(dir.File("builtin"));
  dir.Put("builtin/" + g_name + ".json", text);
}

template <typename T>
std::string Text(const std::shared_ptr<T>& r) {
  return r ? lk::KsJson::ToEngineJson(*r) : std::string("<none>");
}

template <typename T>
std::shared_ptr<T> ParseOrNone(const std::string& text) {
  try {
    return lk::KsJson::FromEngineJson<T>(text);
  } catch (const std::exception&) {
    return nullptr;
  }
}

template <typename T>
void Setting(const lk::fuzz::ScratchDir& dir, const std::string& text) {
  // The text as the record's asset.
  ServeAsset(dir, text);
  g_remote.clear();
  try {
    auto r = lk::KsSetting::RuntimeLoad<T>();
    Check(r != nullptr, "RuntimeLoad answered no record without throwing");
  } catch (const std::exception&) {
    // Refused: the start-up step that loads it reports the error.
  }
  // The text as the remote flag over the shipped asset.
  const std::string shipped = Shipped(g_name);
  T probe;
  if (shipped.empty() || static_cast<lk::KsSetting&>(probe).GetMode() != lk::KsSetting::DataMode::Engine) return;
  auto good = ParseOrNone<T>(shipped);
  if (!good) return;
  ServeAsset(dir, shipped);
  g_remote = text;
  std::shared_ptr<T> loaded;
  try {
    loaded = lk::KsSetting::RuntimeLoad<T>();
  } catch (const std::exception& e) {
    lk::fuzz::Fail(g_name + ": a remote text broke the load of a readable shipped record: " + e.what());
  }
  auto expected = text.empty() ? nullptr : ParseOrNone<T>(text);
  if (!expected) expected = good;
  static_cast<lk::KsSetting&>(*expected).OnRuntimeLoadComplete();
  Check(Text(loaded) == Text(expected), g_name + ": the record in force is neither the remote one nor the shipped one");
}

void BoardTables(const std::string& text) {
  lk::MergeDataManager manager([&](std::string_view name) -> std::optional<std::string> {
    if (name == g_name) return text;
    return std::nullopt;
  });
  for (int32_t group : manager.GetMergeGroupList()) {
    const int32_t top = manager.GetGroupMaxLevel(group);
    for (int32_t level = -1; level <= std::min(top, 40) + 1; ++level) (void)manager.IsAvailableItem(group, level);
  }
  (void)manager.GetCreateGroupId();
}

void TaskTable(const lk::fuzz::ScratchDir& dir, const std::string& text) {
  lk::DB::Init();
  lk::MergeTaskManager manager([&](std::string_view name) -> std::optional<std::string> {
    if (name == "MergeTask") return text;
    return std::nullopt;
  });
  for (int32_t id = 0; id < 64; ++id) (void)manager.GetTaskItem(id);
  lk::DB::File().Clear();
}

void AreaTemplate(const std::string& text) {
  lk::UserMergeData::AreaTextLoader = [&](std::string_view) -> std::optional<std::string> { return text; };
  try {
    auto area = lk::UserMergeData::LoadAreaData();
    Check(area != nullptr, "LoadAreaData answered no board without throwing");
    (void)area->ToJson();
  } catch (const std::runtime_error&) {
    // Refused with the loader's message; the board start reports it.
  }
  lk::UserMergeData::AreaTextLoader = nullptr;
}

void TweenTables(const std::string& text) {
  lk::AgileDBRuntime::ResetForTests();
  g_asset = text;
  lk::AgileDBRuntime::Load();
  auto* db = lk::AgileDBRuntime::Instance();
  Check(db != nullptr, "the agile database did not load");
  for (const auto& a : db->m_agiles)
    if (a) (void)db->GetAgile(a->Name);
  for (const auto& w : db->m_windows) (void)db->GetWindowSchema(w.objectId);
  for (const auto& c : db->m_complexList)
    if (c) (void)db->GetComplex(c->name);
  lk::AgileDBRuntime::ResetForTests();
}

using Reader = std::function<void(const lk::fuzz::ScratchDir&, const std::string&)>;

const std::map<std::string, Reader, std::less<>>& Table() {
  static const std::map<std::string, Reader, std::less<>> table = [] {
    std::map<std::string, Reader, std::less<>> t;
#define LK_SETTING(T) t[#T] = [](const lk::fuzz::ScratchDir& d, const std::string& s) { Setting<lk::T>(d, s); };
    LK_SETTING(HeartConfig)
    LK_SETTING(ShopSettingData)
    LK_SETTING(BattlePassSettingData)
    LK_SETTING(PiggyBankSettingData)
    LK_SETTING(FlashSalesSettingData)
    LK_SETTING(InfiniteRewardSettingData)
    LK_SETTING(DiscountSettingData)
    LK_SETTING(EnergyBoosterSettingData)
    LK_SETTING(EnergyGiftSettingData)
    LK_SETTING(StartGiftSettingData)
    LK_SETTING(WeeklyGiftSettingData)
    LK_SETTING(SubscriptionConfig)
    LK_SETTING(MergeBaseSettingData)
    LK_SETTING(MergeItemSortSettingData)
    LK_SETTING(NewBubbleSettingData)
    LK_SETTING(HatLotterySettingData)
    LK_SETTING(NewInfiniteTaskSettingData)
    LK_SETTING(SpContainerSettingData)
    LK_SETTING(SubTaskSettingData)
    LK_SETTING(WeekChallengeSettingData)
    LK_SETTING(TimeMergeSettingData)
    LK_SETTING(HotAirBloonSettingData)
    LK_SETTING(MergeRaceSettingData)
    LK_SETTING(RoomProjectSettingData)
    LK_SETTING(SubGameSettingData)
    LK_SETTING(ChainSettingData)
    LK_SETTING(RankingSettingData)
    LK_SETTING(ModuleSwitch)
    LK_SETTING(PurchaseSetting)
    LK_SETTING(CurrencyPriceSetting)
    LK_SETTING(AdsPlaySetting)
    LK_SETTING(KestrovaPluginSetting)
    LK_SETTING(CountrySettingData)
    LK_SETTING(LocalizationSettingData)
#undef LK_SETTING
    for (const char* name : {"MergeData", "MergeBagConfig"})
      t[name] = [](const lk::fuzz::ScratchDir&, const std::string& s) { BoardTables(s); };
    t["MergeTask"] = TaskTable;
    t["MergeAreaData"] = [](const lk::fuzz::ScratchDir&, const std::string& s) { AreaTemplate(s); };
    for (const char* name : {"TweenerPos", "TweenerScale", "TweenerRotate", "TweenerAlpha", "TweenerColor",
                             "WindowSchema", "Agile", "AgileComplex"})
      t[name] = [](const lk::fuzz::ScratchDir&, const std::string& s) { TweenTables(s); };
    return t;
  }();
  return table;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  static const bool installed = [] {
    lk::TextAssetSource::Install(AssetText);
    lk::CloudFlag::m_instance = std::make_unique<FixedFlags>();
    return true;
  }();
  (void)installed;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t eol = input.find('\n');
  if (eol == std::string_view::npos) return 0;
  auto it = Table().find(input.substr(0, eol));
  if (it == Table().end()) return -1;  // not a record name: not worth keeping in the corpus
  g_name = it->first;
  lk::fuzz::ScratchDir dir;
  engine::Paths::SetContentDir(dir.path());
  engine::Prefs::UseFile(dir.File("prefs.json"));
  it->second(dir, std::string(input.substr(eol + 1)));
  g_name.clear();
  g_asset.clear();
  g_remote.clear();
  engine::Prefs::UseFile("");
  return 0;
}
