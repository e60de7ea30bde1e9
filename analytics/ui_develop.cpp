/*
 * Drives the developer panel: it finds the controls of a window template by name and ties each one
 * to an action on the game's managers. Controls are bound when the window is created, and the
 * names found and missing are collected for the log; the displayed values are refreshed before
 * each showing. Input text is read only at the moment of a press, then turned into a number or an
 * id. Managers are looked up at that moment too, since many exist only in some game states. Many
 * actions finish by closing the panel, while those that change a start-up choice end in a quit
 * request.
 */
#include "analytics/ui_develop.h"

#include <algorithm>
#include <charconv>
#include <regex>

#include "account/cloud_login_manager.h"
#include "account/merge_sync_adapter.h"
#include "account/reissue_setting_data.h"
#include "analytics/ab_test_manager.h"
#include "analytics/debug_switch.h"
#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "board/game_utils.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "competition/merge_race_manager.h"
#include "competition/ranking_manager.h"
#include "economy/battle_pass_manager.h"
#include "economy/heart_manager.h"
#include "economy/piggy_bank_manager.h"
#include "engine/launch.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_input_field.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "events/reward_calender_manager.h"
#include "events/task_daily_reward_manager.h"
#include "events/ui_reward_calender.h"
#include "events/week_challenge_manager.h"
#include "framework/app.h"
#include "framework/count_down_manager.h"
#include "framework/country_setting_data.h"
#include "framework/db.h"
#include "framework/fps_logger.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/ks_project.h"
#include "home/user_room_manager.h"
#include "hud/game_reward_manager.h"
#include "services/ads_adapter.h"
#include "services/analytics.h"
#include "services/kestrova_plugin.h"
#include "services/purchase_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "side_boards/dance_party_manager.h"
#include "timed_merge/time_merge_manager.h"
#include "ui/clipboard_helper.h"
#include "ui/notification_tool.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

// Serves two purposes in ApplyCurrency: the most that one press adds, and the balance above which
// a press adds only 1.
constexpr int32_t kCurrencyCap = 100000;

LocalUser* User() { return LocalUser::Current; }

void Toast(std::string_view text) {
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips(text, 2);
}

// Text made only of blanks gives an empty string. Past that check a non-blank character exists, so
// the search from the end must succeed.
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// Server operations reach other players' data; the panel may have been left open when developer
// mode went off, so each one asks again when pressed.
bool StillDeveloper(std::string_view operation) {
  if (App::DevelopMode()) return true;
  GameDebug::LogError(UIDevelop::kTag, std::string(operation) + " refused: developer mode is off");
  return false;
}

}  // namespace

// ---- Drop-down ------------------------------------------------------------------------------

using window_parts::SetActive;

// Selects the first option, or none when the list is empty, without calling onValueChanged.
// Refilling the options therefore never triggers the action tied to a choice.
void UIDevelop::Dropdown::SetOptions(std::vector<std::string> o) {
  options = std::move(o);
  SetValueWithoutNotify(options.empty() ? -1 : 0);
}

// An index outside the options becomes -1 and blanks the label: with three options, both 3 and -5
// end as -1. Code that uses value as an index has to check for -1 first.
void UIDevelop::Dropdown::SetValueWithoutNotify(int v) {
  value = (v >= 0 && v < static_cast<int>(options.size())) ? v : -1;
  if (label) label->SetText(value >= 0 ? options[value] : std::string());
}

// The click handlers keep pointers to this object and to the panel, so both must stay at their
// address while the controls live. Without a button nothing is wired and the list can't open.
void UIDevelop::Dropdown::Bind(UIDevelop& panel, engine::Button* dropdownButton) {
  panel_ = &panel;
  button = dropdownButton;
  if (!button) return;
  engine::Transform* t = button->gameObject()->transform();
  label = panel.GetChildComponent<engine::Text>("Label", t);
  if (engine::Transform* tmpl = t->Find("Template")) {
    list = tmpl->gameObject();
    if (engine::Transform* it = tmpl->Find("Item")) item = it->gameObject();
  }
  // A missing template is logged and the binding goes on; Show later returns early, because it
  // needs both the list and the row template.
  if (!list || !item)
    GameDebug::LogError(kTag, "the drop-down " + button->gameObject()->name() + " has no list template");
  SetActive(item, false);
  SetActive(list, false);
  panel.AddClickEvent(button, [this] { Shown() ? Hide() : Show(); });
}

bool UIDevelop::Dropdown::Shown() const { return list && list->activeSelf(); }

// Lays the list out afresh at each opening from the current options and value, so a change made
// while it was closed shows up. The blocker and the rows are created when first needed and then
// reused.
void UIDevelop::Dropdown::Show() {
  if (!panel_ || !list || !item || options.empty()) return;
  engine::Transform* root = panel_->transform();
  engine::Transform* self = button->gameObject()->transform();
  // The list opens over the controls after the drop-down: the drop-down is drawn last, and a
  // blocker over the rest of the panel, just under it, closes the list when tapped.
  if (!blocker) {
    blocker = engine::Scene::Main().Create("Blocker", root);
    engine::Transform* b = blocker->transform();
    b->SetIsRect(true);
    // Anchors at opposite corners with a zero size delta stretch the blocker over the whole panel,
    // whatever its size.
    b->SetAnchorMin({0, 0});
    b->SetAnchorMax({1, 1});
    b->SetSizeDelta({0, 0});
    b->SetAnchoredPosition({0, 0});
    blocker->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
    panel_->AddClickEvent(blocker->AddComponent<engine::Button>(), [this] { Hide(); });
  }
  // The order of these two calls matters: each moves its object to the end, so the drop-down must
  // go second. Swapped, the blocker would cover the list and take the taps meant for its rows.
  blocker->transform()->SetAsLastSibling();
  self->SetAsLastSibling();
  blocker->SetActive(true);
  const engine::Transform* tmpl = item->transform();
  const float height = tmpl->sizeDelta().y;
  for (size_t i = 0; i < options.size(); ++i) {
    // Only rows beyond those already made are copied. Row i keeps its place for good, so its
    // handler can hold a fixed index even when the options change.
    if (i >= items.size()) {
      engine::GameObject* copy = engine::Scene::Main().Instantiate(item, list->transform());
      const int index = static_cast<int>(i);
      if (auto* b = copy->GetComponent<engine::Button>()) panel_->AddClickEvent(b, [this, index] { Select(index); });
      items.push_back(copy);
    }
    engine::GameObject* row = items[i];
    // Rows stack downwards from the template's position: with a height of 40 and a template y of
    // -20, row 2 sits at -100.
    row->transform()->SetAnchoredPosition({tmpl->anchoredPosition().x, tmpl->anchoredPosition().y - height * i});
    if (auto* text = panel_->GetChildComponent<engine::Text>("Label", row->transform())) text->SetText(options[i]);
    SetActive(panel_->GetChildComponent<engine::Image>("Checkmark", row->transform()), static_cast<int>(i) == value);
    row->SetActive(true);
  }
  // Rows left from a longer list are hidden, not destroyed: after five options, a list of three
  // hides rows 3 and 4.
  for (size_t i = options.size(); i < items.size(); ++i) items[i]->SetActive(false);
  engine::Transform* l = list->transform();
  l->SetSizeDelta({l->sizeDelta().x, height * static_cast<float>(options.size())});
  list->SetActive(true);
}

void UIDevelop::Dropdown::Hide() {
  SetActive(list, false);
  SetActive(blocker, false);
}

// Picking the row that is already selected only closes the list. This matters for drop-downs whose
// callback quits the game, as the bundle server's does. The value and label are updated before the
// callback runs.
void UIDevelop::Dropdown::Select(int index) {
  Hide();
  if (index < 0 || index >= static_cast<int>(options.size()) || index == value) return;
  SetValueWithoutNotify(index);
  if (onValueChanged) onValueChanged(value);
}

// ---- Rules ----------------------------------------------------------------------------------

int32_t UIDevelop::ParseNumber(std::string_view text, bool* ok) {
  // The whole trimmed text must be one decimal int32. " 12 " gives 12, while "12a", an empty text
  // and "3000000000" give 0 with ok set to false. A caller that passes no ok can't tell such text
  // from a typed 0.
  const std::string t = Trim(text);
  int32_t v = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // std::from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  const bool good = !t.empty() && ec == std::errc() && ptr == last;
  if (ok) *ok = good;
  return good ? v : 0;
}

// One signed number covers both directions: 1 or more adds to the balance, anything lower spends
// the opposite amount. Typing -50 spends 50. The matching refresh follows a spend only when the
// user object reports that it went through.
void UIDevelop::ApplyCurrency(Currency currency, int32_t n) {
  LocalUser* u = User();
  if (!u) return;
  if (n < 1) {
    // Negating INT32_MIN would overflow, so the largest int32 stands in for it.
    const int32_t spend = n == INT32_MIN ? INT32_MAX : -n;
    switch (currency) {
      case Currency::Diamond:
        if (u->UseDiamond(spend, "Dev")) LocalUser::RefreshUseDiamond(spend);
        break;
      case Currency::Coin:
        if (u->UseCoin(spend, "Dev")) LocalUser::RefreshUseCoin(spend);
        break;
      case Currency::Star:
        if (u->UseStar(spend, "Dev")) LocalUser::RefreshUseStar(spend);
        break;
    }
    return;
  }
  const int32_t held = currency == Currency::Diamond ? u->Diamond : currency == Currency::Coin ? u->Coins : u->Star;
  // With 100000 held, typing 250000 adds 100000; with 100001 held, the same input adds 1. A
  // balance can thus pass the cap by one large step and then grows by single units.
  const int32_t add = held > kCurrencyCap ? 1 : std::min(n, kCurrencyCap);
  switch (currency) {
    case Currency::Diamond:
      u->AddMoney(add, "Dev");
      LocalUser::RefreshAddDiamond(add);
      break;
    case Currency::Coin:
      u->AddCoin(add, "Dev", true);
      break;
    case Currency::Star:
      u->AddStar(add, "Dev", true);
      break;
  }
}

// Sets the heart count to an absolute number by applying the difference through the normal use and
// add calls. With 30 hearts, 12 uses 18, 50 adds 20, and 30 calls neither. A local infinite-energy
// countdown is removed first, even when the count stays the same.
void UIDevelop::WriteHeart(int32_t count) {
  if (CountDownManager* cd = CountDownManager::Instance)
    if (cd->HasCountDown(HeartManager::kInfiniteEnergy, CountDownManager::CountDownType::Local))
      cd->RemoveCountDown(HeartManager::kInfiniteEnergy, CountDownManager::CountDownType::Local);
  const int32_t d = count - HeartManager::heartCount;
  if (d < 0)
    HeartManager::UseHeart("dev", -d, true);
  else if (d > 0)
    HeartManager::AddHeart(d, "", true);
}

// Each check that fails logs its reason and returns false with nothing sent. True means only that
// the request was handed to the cloud account; the server's answer comes later through the two
// callbacks.
bool UIDevelop::ReissueReward(const std::string& text) {
  if (!StillDeveloper("ButtonReissueReward")) return false;
  // A first check on shape: one pair of braces or brackets around everything except outer blanks.
  // The dot doesn't match a line break, so the text between the brackets must be on a single line.
  // The pattern is compiled once and kept.
  static const std::regex kJson(R"(^\s*(\{.*\}|\[.*\])\s*$)");
  if (!std::regex_match(text, kJson)) {
    GameDebug::LogError(kTag, kNotJson);
    return false;
  }
  std::shared_ptr<ReissueSettingData::ReissueItem> item;
  try {
    // Text such as {abc} passes the pattern, so the conversion can still throw; the catch turns
    // that into a logged refusal.
    item = KsJson::FromEngineJson<ReissueSettingData::ReissueItem>(text);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("the reward code is not a reward-code record, nothing sent: ") + e.what());
    return false;
  }
  if (!item || KsJson::IsBlank(item->code)) {
    GameDebug::LogError(kTag, "the reward code has no code, nothing sent");
    return false;
  }
  CloudLoginManager* cloud = CloudLoginManager::Instance;
  if (!cloud) {
    GameDebug::LogError(kTag, "no cloud account: the reward code was not sent");
    return false;
  }
  // The callbacks hold their own copy of the code and no pointer to the panel, so an answer may
  // arrive after the window has closed.
  const std::string code = item->code;
  cloud->AddRewardCode(
      code, KsJson::ToEngineJson(item->contents),
      [code](const std::string& reply) {
        GameDebug::LogError(kTag, "添加奖励码：" + code + "成功了，返回信息是：" + reply);
      },
      [code](const std::string& error) {
        GameDebug::LogError(kTag, "添加奖励码：" + code + "失败了了，返回信息是：" + error);
      });
  return true;
}

// Returns true once the sync has been asked for, not when the data has arrived. The id is trimmed,
// so a field holding only blanks counts as empty; if the cloud save is missing as well, the log
// names the empty id.
bool UIDevelop::LoadUserData(const std::string& userId) {
  if (!StillDeveloper("ButtonLoadUserData")) return false;
  const std::string id = Trim(userId);
  MergeSyncAdapter* sync = MergeSyncAdapter::Instance;
  if (id.empty() || !sync) {
    GameDebug::LogError(kTag,
                        id.empty() ? "ButtonLoadUserData: no user id typed" : "ButtonLoadUserData: no cloud save");
    return false;
  }
  sync->SyncDataToClient(id);
  return true;
}

// When the test hook is set it replaces the quit request, so the process lives on. Callers should
// store their changes before calling this and not count on later lines being skipped.
void UIDevelop::Quit() {
  if (QuitForTests) {
    QuitForTests();
    return;
  }
  engine::RequestQuit();
}

// ---- Window ---------------------------------------------------------------------------------

template <typename T>
T* UIDevelop::Bind(std::string_view name) {
  // Gives null both when the name isn't found and when the object lacks the wanted component, and
  // lists the name as missing in either case. Callers then leave that control unwired, so a
  // template may lack controls without breaking the rest.
  engine::Transform* root = transform();
  engine::Transform* t = root ? UIWindow::Find(name, root) : nullptr;
  T* c = t ? t->gameObject()->template GetComponent<T>() : nullptr;
  if (c)
    boundControls.emplace_back(name);
  else
    missingControls.emplace_back(name);
  return c;
}

void UIDevelop::OnButton(std::string_view name, std::function<void()> action) {
  if (engine::Button* b = Bind<engine::Button>(name)) AddClickEvent(b, std::move(action));
}

void UIDevelop::OnToggle(std::string_view name, std::function<void(bool)> action) {
  if (engine::Toggle* t = Bind<engine::Toggle>(name)) AddToggleEvent(t, std::move(action));
}

// A missing field reads as empty text, which ParseNumber turns into 0. Handlers can therefore run
// without their input control.
std::string UIDevelop::TextOf(engine::InputField* field) { return field ? field->text() : std::string(); }

void UIDevelop::Close() { CurrentStateUI().ClosePop(); }

// Handlers capture the field pointers found here by value and read the text when pressed. The two
// name lists are emptied first, so the totals logged at the end cover this binding alone.
void UIDevelop::OnCreate() {
  boundControls.clear();
  missingControls.clear();
  using C = Currency;

  bubbleText = Bind<engine::Text>("BubbleTestText");
  OnButton("ButtonOpenTestBubble", [this] {
    if (DebugSwitch::Instance) DebugSwitch::Instance->OpenBubbleTest = !DebugSwitch::Instance->OpenBubbleTest;
    RefreshBubble();
  });
  OnButton("ButtonVibrationSuccess", [] { NotificationTool::SendTestNotification(); });
  if (engine::Text* holder = Bind<engine::Text>("CurrentPurchaseCount")) {
    (void)holder;
    purchaseCountText = GetChildComponent<engine::Text>("Count", holder->gameObject()->transform());
  }
  engine::InputField* purchase = Input("InputPurchaseCount");
  OnButton("ButtonChangePurchase", [purchase] {
    // Any number other than 0 sets the purchase count to 1: typing 25 gives a total of 25 and one
    // purchase, while 0 or unreadable text clears both. The stored total is written even when no
    // purchase manager exists.
    const int32_t x = ParseNumber(TextOf(purchase));
    if (PurchaseManager* p = KestrovaPlugin::purchase.get()) {
      p->SetTotalPurchase(static_cast<float>(x));
      p->SetPurchaseCount(x != 0 ? 1 : 0);
    }
    DB::SetFloat(PurchaseManager::kTotalPurchaseKey, static_cast<float>(x));
  });
  engine::InputField* rewardId = Input("InputAddRewardId");
  OnButton("ButtonAddReward", [rewardId] {
    GameRewardManager* r = GameRewardManager::Instance;
    if (!r) return;
    MergeReward reward;
    reward.type = MergeReward::RewardType::MergeItem;
    reward.mergeId = ParseNumber(TextOf(rewardId));
    reward.count = 1;
    r->Append(reward, "Dev");
    r->Finished();
  });
  engine::InputField* task = Input("InputAddTask");
  OnButton("ButtonAddTask", [task] {
    if (!MergeTaskManager::Instance || !User()) return;
    const auto type = User()->FinishMainChapter() ? MergeTask::TaskType::Infinite : MergeTask::TaskType::Main;
    MergeTaskManager::Instance->AddCurrentTasks(ParseNumber(TextOf(task)), type);
  });
  engine::InputField* exp = Input("InputAddExp");
  OnButton("ButtonAddExp", [this, exp] {
    if (User()) User()->AddMergeExp(ParseNumber(TextOf(exp)), "Dev", true);
    Close();
  });
  engine::InputField* bpExp = Input("InputAddBPExp");
  OnButton("ButtonAddBPExp", [bpExp] {
    if (BattlePassManager::Instance) BattlePassManager::Instance->OnGetExp(ParseNumber(TextOf(bpExp)));
  });
  // Wires one input and button pair per currency. The inner handler copies the field pointer and
  // the currency, because this helper's parameters are gone by the time of a press. The upload
  // request follows each press, even if the balance didn't change.
  auto currency = [this](std::string_view input, std::string_view button, C c) {
    engine::InputField* field = Input(input);
    OnButton(button, [this, field, c] {
      ApplyCurrency(c, ParseNumber(TextOf(field)));
      if (CloudLoginManager::Instance) CloudLoginManager::Instance->UploadUserData();
      Close();
    });
  };
  currency("InputMoneyNum", "ButtonAddMoney", C::Diamond);
  engine::InputField* cdn = Input("InputChangeCDN");
  OnButton("ButtonCDN", [this, cdn] {
    const std::string code = Trim(TextOf(cdn));
    const auto& countries = CountrySettingData::Instance;
    if (!countries) return;
    // The code must equal a listed country code exactly, including case. For an unknown one
    // nothing happens and the panel stays open.
    const bool known = std::any_of(countries->countrys.begin(), countries->countrys.end(),
                                   [&code](const auto& c) { return c.country_code == code; });
    const auto project = MergeProjectSetting::GetCurrent();
    if (!known || !project) return;
    const auto best = project->GetBestCDN(code);
    App::StartTaskWork(GameBundleManager::Init(App::BundleServerType(), best.bestCdnUrl, best.backupCdnUrls));
    Hide();
  });
  currency("InputCoinNum", "ButtonAddCoin", C::Coin);
  currency("InputStarNum", "ButtonAddStar", C::Star);
  engine::InputField* room = Input("InputRoomNum");
  OnButton("ButtonChangeRoom", [this, room] {
    const int32_t index = ParseNumber(TextOf(room));
    UserRoomManager* rooms = UserRoomManager::Instance;
    // The room change is announced only after the jump has succeeded. A refused index shows a tip
    // and leaves the panel open for another try.
    if (!rooms || !rooms->JumpToNewRoom(index)) {
      Toast("Error Room Index !");
      return;
    }
    Close();
    rooms->OnRoomChange(index);
  });
  toggleAds = Bind<engine::Toggle>("ToggleAds");
  if (toggleAds)
    AddToggleEvent(toggleAds, [](bool on) {
      if (AdsAdapter* ads = KestrovaPlugin::Ads.get()) on ? ads->TagPurchase() : ads->UnTagPurchase();
    });
  OnButton("ButtonClearItem", [this] {
    if (MergeLogic::Instance) MergeLogic::Instance->GetRewardItems().clear();
    Close();
  });
  OnButton("ButtonClearGold", [this] {
    // The balance is cleared both in the live user and in the stored value, so the two agree after
    // a restart. The star and diamond buttons below follow the same steps.
    if (User()) User()->Coins = 0;
    DB::SetInt(LocalUser::kUserCoin, 0);
    LocalUser::RefreshUseCoin(0);
    Close();
  });
  OnButton("ButtonClearStar", [this] {
    if (User()) User()->Star = 0;
    DB::SetInt(LocalUser::kUserStar, 0);
    LocalUser::RefreshUseStar(0);
    Close();
  });
  OnButton("ButtonClearMoney", [this] {
    if (User()) User()->Diamond = 0;
    DB::SetInt(LocalUser::kUserDiamond, 0);
    LocalUser::RefreshUseDiamond(0);
    Close();
  });
  OnButton("ButtonClearData", [] { GameUtils::ClearUserData(); });
  OnButton("ButtonClearLocal", [] { GameUtils::ClearLocalData(); });
  OnButton("ButtonAdsVideo", [] {
    if (KestrovaPlugin::Ads) KestrovaPlugin::Ads->ShowAds("VideoTest", nullptr);
  });
  OnButton("ButtonAdsInsert", [] {
    if (KestrovaPlugin::Ads) KestrovaPlugin::Ads->ShowAds("InsertTest", nullptr);
  });
  OnButton("ButtonFullHeart", [this] {
    HeartManager::AddHeart(HeartManager::MaxCount, "", true);
    Close();
  });
  OnButton("ButtonClose", [this] { Close(); });
  OnButton("ButtonShowFPS", [this] {
    FPSLogger::ShowFPS = !FPSLogger::ShowFPS;
    Close();
  });
  OnButton("ButtonAdsLog", [] {
    const auto& setting = AdsPlaySetting::Instance;
    if (!setting) return;
    for (const auto& unit : setting->logicUnits) {
      // The search returns the first unit with this logic point, so a point listed twice logs its
      // first unit both times. It can't run off the end, since the unit being looked up is itself
      // in the list.
      const auto found = std::find_if(setting->logicUnits.begin(), setting->logicUnits.end(),
                                      [&unit](const auto& u) { return u.logicPoint == unit.logicPoint; });
      GameDebug::Log(kTag, KsJson::ToEngineJson(*found));
    }
  });
  toggleHighANR = Bind<engine::Toggle>("ToggleHighANR");
  if (toggleHighANR) AddToggleEvent(toggleHighANR, [](bool on) { DB::SetInt("TestHighANR", on ? 1 : 0); });
  textIDFA = Bind<engine::Text>("TextIDFA");
  textIDFAState = Bind<engine::Text>("TextIDFAState");
  OnButton("ButtonCopyIDFA", [this] { ClipboardHelper::Copy(textIDFA ? textIDFA->text() : std::string()); });
  {
    engine::InputField* seven = Input("SevenSignDaysInput");
    engine::InputField* month = Input("MonthSignDaysInput");
    engine::Button* add = Bind<engine::Button>("AddMonthSignBtn");
    // Wired only when both fields and the button exist. Both texts must be readable numbers, so an
    // empty field stops the action while a typed 0 is accepted. The panel closes before the
    // calendar opens, so that ClosePop can't act on the new window.
    if (seven && month && add)
      AddClickEvent(add, [this, seven, month] {
        bool okSeven = false, okMonth = false;
        const int32_t s = ParseNumber(TextOf(seven), &okSeven);
        const int32_t m = ParseNumber(TextOf(month), &okMonth);
        if (!okSeven || !okMonth || !RewardCalenderManager::Instance) return;
        RewardCalenderManager::Instance->DevAddSign(s, m);
        Close();
        if (RewardCalenderManager::IsActive()) CurrentStateUI().Pop<UIRewardCalender>();
      });
  }
  OnButton("ButtonCopyMessagingToken", [] {
    const std::string token = KestrovaPlugin::AppAnalytics ? KestrovaPlugin::AppAnalytics->MessagingToken() : "";
    ClipboardHelper::Copy(token.empty() ? "Token is null!" : token);
  });
  struct UserTypeToggle {
    const char* name;
    App::UserType type;
  };
  static constexpr UserTypeToggle kUserTypes[] = {
      {"Purchased", App::UserType::Purchased},
      {"HighProbabilityPurchase", App::UserType::AdvertisePurchase},
      {"HighValueRoas", App::UserType::AdvertiseHighValueRoas},
      {"HighValueAction", App::UserType::AdvertiseHighValueAction},
      {"GoodPlay", App::UserType::GoodPlay},
      {"HighValue", App::UserType::HighValue},
  };
  // Each handler keeps its own copy of the type. Control names and types don't match one to one:
  // HighProbabilityPurchase switches AdvertisePurchase.
  for (const auto& t : kUserTypes)
    OnToggle(t.name, [type = t.type](bool on) { on ? App::SetUserType(type) : App::ClearUserType(type); });
  buttonCloseDevelopMode = Bind<engine::Button>("ButtonCloseDevelopMode");
  if (buttonCloseDevelopMode)
    AddClickEvent(buttonCloseDevelopMode, [] {
      App::SetDevelopMode(false);
      DB::DeleteKey("BundleServerType");
      Quit();
    });
  if (engine::Button* drop = Bind<engine::Button>("DropdownBundleServer")) {
    bundleServer.Bind(*this, drop);
    // The order of these names must follow the numeric values of RemoteServerType: the chosen
    // index is cast straight to it, and OnPreShow casts the other way to select the current one.
    bundleServer.SetOptions({"Local", "Test", "Release"});
    bundleServer.onValueChanged = [](int v) {
      App::SetBundleServerType(static_cast<RemoteServerType>(v));
      Quit();
    };
  }
  if (engine::Button* ab = Bind<engine::Button>("ButtonSwitchABUser")) {
    abUserText = GetChildComponent<engine::Text>("Text", ab->gameObject()->transform());
    AddClickEvent(ab, [] {
      App::ABUser = App::ABUser ? 0 : 1;
      DB::SetInt("UserAB", App::ABUser);
      Quit();
    });
  }
  OnButton("ButtonPassMainTask", [] {
    if (User()) User()->SetFinishMainChapter(true);
  });
  OnButton("ButtonResetTimeMerge", [] { TimeMergeManager::SetPlayTime(0, 0); });
  engine::InputField* userId = Input("InputUserId");
  OnButton("ButtonLoadUserData", [userId] { LoadUserData(TextOf(userId)); });
  engine::InputField* piggy = Input("InputAddPiggy");
  OnButton("ButtonAddPiggy", [this, piggy] {
    if (PiggyBankManager::Instance) PiggyBankManager::Instance->OnDev(ParseNumber(TextOf(piggy)));
    Close();
  });
  OnButton("ButtonResetPiggy", [this] {
    if (PiggyBankManager::Instance) PiggyBankManager::Instance->ResetData();
    Close();
  });
  OnButton("ButtonOpenDiscount", [this] {
    GlobalVars::isDiscountUser = true;
    Close();
  });
  engine::InputField* raceScore = Input("InputAddRaceScore");
  OnButton("ButtonAddRaceScore", [this, raceScore] {
    if (MergeRaceManager::Instance) MergeRaceManager::Instance->AddPlayerScoreByDev(ParseNumber(TextOf(raceScore)));
    Close();
  });
  OnButton("ButtonFinishRobot", [this] {
    if (MergeRaceManager::Instance) MergeRaceManager::Instance->FinishRobotScoreByDev();
    Close();
  });
  // The challenge of the current map load; none before the map has made it.
  OnButton("ButtonTestWeekChallenge", [this] {
    if (WeekChallengeManager::Instance) WeekChallengeManager::Instance->OnDev();
    Close();
  });
  OnButton("ButtonResetWeekChallenge", [this] {
    if (WeekChallengeManager::Instance) WeekChallengeManager::Instance->DevReset();
    Close();
  });
  engine::InputField* reissue = Input("InputReissueContent");
  // The panel closes only when the request went out; after a refusal it stays open so the text can
  // be corrected.
  OnButton("ButtonReissueReward", [this, reissue] {
    if (ReissueReward(TextOf(reissue))) Close();
  });
  {
    engine::InputField* hearts = Input("InputHeartNum");
    engine::Button* write = Bind<engine::Button>("WriteHeart");
    if (hearts && write)
      AddClickEvent(write, [this, hearts] {
        bool ok = false;
        const int32_t n = ParseNumber(TextOf(hearts), &ok);
        // Unreadable text is ignored here instead of counting as 0, which would make WriteHeart
        // spend every heart.
        if (!ok) return;
        WriteHeart(n);
        Close();
      });
  }
  engine::InputField* danceItem = Input("InputAddDanceRewardId");
  OnButton("ButtonAddDanceReward", [this, danceItem] {
    bool ok = false;
    const int32_t mergeId = ParseNumber(TextOf(danceItem), &ok);
    if (!ok) return;
    if (auto* dance = sideboards::DancePartyManager::Instance) dance->DevAddMergeItem(mergeId);
    Close();
  });
  skipTimeText = Bind<engine::Text>("Text_SkipTime");
  inputSkipMinutes = Input("InputSkipMinutes");
  OnButton("ButtonSkipMinutes", [this] { SkipMinutes(); });
  inputRankingExp = Input("InputRankingAddExp");
  OnButton("ButtonRankingAddExp", [this] { RankingAddExp(); });
  OnButton("ButtonResetRanking", [this] { ResetRanking(); });
  inputRankingUser = Input("InputRankingAddUserName");
  inputRankingScore = Input("InputRankingAddUserScore");
  OnButton("ButtonRankingAddUser", [this] { RankingRankingAddUser(); });
  OnButton("ButtonClearRankingCloud", [this] { ClearRankingCloud(); });
  OnButton("ButtonRankingUpload", [this] { RankingUpload(); });
  OnButton("m_buttonTaskDailyReward", [this] {
    if (TaskDailyRewardManager::Instance) TaskDailyRewardManager::Instance->ResetDataByDev();
    Close();
  });
  // Wires one A/B test block: choosing a test shows its group, and the button applies the typed
  // one. The drop-down and the test list are captured by reference, so the arguments must live as
  // long as the panel, as its members do. The field is assigned first because both handlers copy
  // its pointer.
  auto section = [this](Dropdown& d, std::string_view drop, std::string_view input, std::string_view button,
                        engine::InputField*& field, std::vector<std::string>& tests) {
    field = Input(input);
    if (engine::Button* b = Bind<engine::Button>(drop)) {
      d.Bind(*this, b);
      d.onValueChanged = [field, &tests](int v) {
        if (field && v >= 0 && v < static_cast<int>(tests.size()))
          field->SetText(std::to_string(ABTestManager::GetABTestGroup(tests[v])));
      };
    }
    OnButton(button, [this, &d, field, &tests] { SetAB(d, field, tests); });
  };
  section(userAB, "DropdownABTest_User", "InputABTest_User", "ButtonABTest_User", inputUserAB, userTests);
  section(eventAB, "DropdownABTest_Event", "InputABTest_Event", "ButtonABTest_Event", inputEventAB, eventTests);
  for (const auto& name : missingControls) GameDebug::Log(kTag, "no control " + name + " in the template");
  GameDebug::Log(kTag, "panel bound: " + std::to_string(boundControls.size()) + " controls, " +
                           std::to_string(missingControls.size()) + " missing");
}

// Brings the controls in line with the current game state before each showing, so changes made
// elsewhere since the last opening become visible. The purchase total is cut to a whole number:
// 4.99 shows as 4.
void UIDevelop::OnPreShow() {
  if (purchaseCountText)
    purchaseCountText->SetText(
        std::to_string(KestrovaPlugin::purchase ? static_cast<int64_t>(KestrovaPlugin::purchase->TotalPurchase()) : 0));
  // The toggles and the server choice are set without notifying. A notifying call would run their
  // handlers, which tag purchases, write settings or quit the game.
  if (toggleAds) toggleAds->SetIsOnWithoutNotify(KestrovaPlugin::Ads && KestrovaPlugin::Ads->RemovedPopAds());
  if (toggleHighANR) toggleHighANR->SetIsOnWithoutNotify(DB::GetInt("TestHighANR", 0) == 1);
  bundleServer.SetValueWithoutNotify(static_cast<int>(App::BundleServerType()));
  if (abUserText) abUserText->SetText(App::ABUser ? kToA : kToB);
  if (buttonCloseDevelopMode) buttonCloseDevelopMode->gameObject()->SetActive(!App::IsDevelopPackage());
  RefreshBubble();
  // The field is preset to 240 minutes, four hours, at each showing, replacing whatever was typed
  // before.
  if (inputSkipMinutes) inputSkipMinutes->SetTextWithoutNotify("240");
  if (skipTimeText) {
    const int32_t offset = DebugSwitch::Instance ? DebugSwitch::Instance->DevSkipMinutes() : 0;
    if (offset != 0)
      skipTimeText->SetText("JumpMins: " + std::to_string(offset) + "\n LocalTime: " +
                            GlobalVars::TimeNow().ToString() + "\n ServerTime: " + GlobalVars::ServerTime().ToString());
    else
      skipTimeText->SetText(kNoOffset);
  }
  InitUserAB();
  InitEventAB();
}

void UIDevelop::RefreshBubble() {
  if (bubbleText)
    bubbleText->SetText(DebugSwitch::Instance && DebugSwitch::Instance->OpenBubbleTest ? kBubbleOn : kBubbleOff);
}

// A key that was never stored shows as state:null, which keeps it apart from a stored 0, shown as
// state:0.
void UIDevelop::RefreshIDFA() {
  if (textIDFA) textIDFA->SetText(GlobalVars::GetIDFA());
  if (textIDFAState)
    textIDFAState->SetText(DB::HasKey("IDFAState") ? "state:" + std::to_string(DB::GetInt("IDFAState", 0))
                                                   : "state:null");
}

// The test list and the drop-down options are filled from the same names, so an index into one
// fits the other. The selection goes back to the first test at each showing, with its current
// group in the field.
void UIDevelop::InitAB(Dropdown& dropdown, engine::InputField* input, std::vector<std::string>& tests, bool user) {
  tests = user ? ABTestManager::GetUserTestList() : ABTestManager::GetFuncTestList();
  dropdown.SetOptions(tests);
  if (input) input->SetTextWithoutNotify(tests.empty() ? "" : std::to_string(ABTestManager::GetABTestGroup(tests[0])));
}

void UIDevelop::InitUserAB() { InitAB(userAB, inputUserAB, userTests, true); }
void UIDevelop::InitEventAB() { InitAB(eventAB, inputEventAB, eventTests, false); }

// The range check covers the value -1 of an empty list. An accepted group ends in a quit, while a
// refused one shows a tip and keeps the panel open. Unreadable text asks for group 0.
void UIDevelop::SetAB(Dropdown& dropdown, engine::InputField* input, const std::vector<std::string>& tests) {
  if (dropdown.value < 0 || dropdown.value >= static_cast<int>(tests.size())) return;
  if (ABTestManager::SetABTestGroup(tests[dropdown.value], ParseNumber(TextOf(input))))
    Quit();
  else
    Toast("Error Set Group!");
}

// Unreadable text sets an offset of 0, and the quit follows even when there is no debug switch to
// store it.
void UIDevelop::SkipMinutes() {
  if (DebugSwitch::Instance) DebugSwitch::Instance->SetDevSkipMinutes(ParseNumber(TextOf(inputSkipMinutes)));
  Quit();
}

namespace {
// The ranking while its season machinery runs; none (the button only closes) otherwise.
RankingManager* ActiveRanking() {
  RankingManager* r = RankingManager::Instance;
  return r && r->IsActive() ? r : nullptr;
}
}  // namespace

// The experience is added only while the ranking is active and accepts it; the panel closes either
// way, so a press without effect looks the same as one that worked.
void UIDevelop::RankingAddExp() {
  RankingManager* r = ActiveRanking();
  if (r && r->CanAddExp()) r->AddExp(ParseNumber(TextOf(inputRankingExp)));
  Close();
}

void UIDevelop::ResetRanking() {
  if (RankingManager* r = ActiveRanking()) r->Reset();
  Close();
}

// The name is trimmed but may be empty, and an unreadable score counts as 0.
void UIDevelop::RankingRankingAddUser() {
  if (RankingManager* r = ActiveRanking())
    r->DebugAddTestUser(Trim(TextOf(inputRankingUser)), ParseNumber(TextOf(inputRankingScore)));
  Close();
}

void UIDevelop::ClearRankingCloud() {
  if (RankingManager* r = ActiveRanking()) r->DebugClearRankingTable();
  Close();
}

void UIDevelop::RankingUpload() {
  if (RankingManager* r = ActiveRanking()) r->RefreshRankingData();
  Close();
}

}  // namespace lk
