/*
 * Keeps pop-up entries in two static collections: m_allPopItems owns them, and m_needPopItems
 * holds raw pointers to them in opening order. Add fills the first, CheckPopWindow copies its
 * pointers into the second, and NeedPopWindow then tries the pending ones on a quiet screen. A
 * chosen entry leaves both collections before its action runs, so to open again it must be added
 * and listed again. The shop chain further down keeps no state and asks the offers seam at each
 * call, while the end-of-board table is a plain array of window pointers.
 */
#include "hud/map_pop_manager.h"

#include <algorithm>

#include "board/board_seams.h"
#include "engine/clock.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/flow_manager.h"
#include "framework/game_debug.h"
#include "hud/hud_manager.h"
#include "hud/hud_seams.h"
#include "hud/pop_seams.h"
#include "hud/ui_new_item.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_main_loading.h"
#include "shell/windows/ui_upgrade_windows.h"

namespace lk {

// Each entry has its own heap allocation, so the reference Add returns and the raw pending
// pointers stay valid while this vector grows.
std::vector<std::unique_ptr<MapPopManager::PopItem>> MapPopManager::m_allPopItems;
std::vector<MapPopManager::PopItem*> MapPopManager::m_needPopItems;
MapPopManager::PopItem MapPopManager::m_emptyItem("Null");
// The earliest game time of the next attempt; 0 lets the first one through.
double MapPopManager::m_time = 0;

namespace {

double GameClock() { return engine::Clock::Get().Time(); }

void PopByName(std::string_view window) {
  UIWindowManager* m = UIWindowManager::Instance;
  UIWindow* w = m ? m->Get(std::string(window)) : nullptr;
  if (w)
    m->Pop(w);
  else
    GameDebug::Log(MapPopManager::kTag, "no window " + std::string(window) + " in this build");
}

// The window class's own popup, made from its template on first use; a build whose bundles lack
// the template shows nothing (the pop is refused and logged).
template <typename T>
void PopOwnWindow() {
  CurrentStateUI().Pop<T>();
}

// One true answer is enough to hold the queue back. Each singleton is tested for null first, so
// one that does not exist yet simply does not count as busy.
bool ScreenBusy() {
  if (CurrentStateUI().CurrentPop()) return true;
  if (UIMainLoading::Instance && UIMainLoading::Instance->IsShow()) return true;
  if (UIWindowManager* m = UIWindowManager::Instance) {
    if (UIWindow* loading = m->Get("UILoading"); loading && loading->Activite()) return true;
    if (m->IsActive<UINewItem>()) return true;
  }
  if (LocalUser::Current && LocalUser::Current->WaittingShowLevelUp) return true;
  if (App::Instance && App::Instance->GlobalFlowManager && App::Instance->GlobalFlowManager->IsRunning()) return true;
  // A side board covers the map: an offer opened now would sit hidden behind it and take its touches.
  if (IBoardSideBoards* side = Seam<IBoardSideBoards>::Find();
      side && (side->SubGamePlaying() || side->MiniGamePlaying()))
    return true;
  return false;
}

}  // namespace

// The ad test comes last because it has a side effect: it uses up the entry's one look per second.
// Asked earlier, it would spend that look on an entry that another limit still holds back.
bool MapPopManager::PopItem::Condition() {
  if (!m_condition) {
    GameDebug::LogError(kTag, m_name + ":弹出项没有设置弹出条件，调用SetCondition设置弹出条件");
    return false;
  }
  // AnyWhere matches neither place test. An entry that never calls SetPlace keeps OnlyMap and so
  // needs the HUD to be active.
  if (m_place == PopPlace::OnlyMap && !HudManager::IsAcitve()) return false;
  if (m_place == PopPlace::OnlyMerge && !HudBoardIsPlaying()) return false;
  if (!m_condition()) return false;
  if (!TimeUp()) return false;
  return AdsReady();
}

// The limit is in minutes of real time since start-up: 5 means 300 seconds, or 15 in develop mode,
// where a minute counts as 3 seconds. 0 means no limit.
bool MapPopManager::PopItem::TimeUp() const {
  if (m_timeUp == 0) return true;
  const double factor = App::DevelopMode() ? 3.0 : 60.0;
  return engine::Clock::Get().RealtimeSinceStartup() >= m_timeUp * factor;
}

// An entry without an ad point needs no ad. Otherwise the provider is asked at most once a second,
// and a call in between answers false whatever the last answer was. With no provider the entry
// stays pending.
bool MapPopManager::PopItem::AdsReady() {
  if (m_adsPoint.empty()) return true;
  const double now = GameClock();
  if (now < m_checkAdsTime) return false;
  m_checkAdsTime = now + 1.0;
  IPopAds* ads = Seam<IPopAds>::Find();
  return ads && ads->IsActive(m_adsPoint);
}

void MapPopManager::PopItem::Pop() {
  if (m_pop)
    m_pop();
  else
    GameDebug::LogError(kTag, m_name + ":弹出项没有具体的弹出逻辑，调用SetPop设置具体的弹出逻辑");
}

// The first registration of a name wins until that entry opens. The returned reference to a new
// entry is good only until it opens or Reset runs, so set it up at once rather than keep it.
MapPopManager::PopItem& MapPopManager::Add(std::string_view name) {
  if (IsRegistered(name)) {
    // A fresh dummy each time, so nothing set on an earlier one carries over.
    m_emptyItem = PopItem("Null");
    return m_emptyItem;
  }
  m_allPopItems.push_back(std::make_unique<PopItem>(std::string(name)));
  return *m_allPopItems.back();
}

// Looks only at the owning list, so a name is free again as soon as its entry has been taken out
// to open.
bool MapPopManager::IsRegistered(std::string_view name) {
  for (const auto& item : m_allPopItems)
    if (item->m_name == name) return true;
  return false;
}

// An entry added after this call is not tried until the next call. With the map's own entries the
// order is the High ones at 1000, 200 and 102, then the Normal ones at 1000, 1, 0 and -1.
void MapPopManager::CheckPopWindow() {
  m_needPopItems.clear();
  if (m_allPopItems.empty()) return;
  for (const auto& item : m_allPopItems) m_needPopItems.push_back(item.get());
  // The sort is stable, so entries equal in priority and order keep their registration order:
  // PopUIHatLottery is tried before PopStarterGift, both Normal with order 0.
  std::stable_sort(m_needPopItems.begin(), m_needPopItems.end(), [](const PopItem* a, const PopItem* b) {
    if (a->m_priority != b->m_priority) return a->m_priority == PopPriority::High;
    return a->m_order > b->m_order;
  });
}

// The busy test precedes the timer, so a busy frame does not use up the attempt; it is made on the
// first quiet frame after m_time.
bool MapPopManager::NeedPopWindow() {
  if (ScreenBusy()) return false;
  const double now = GameClock();
  if (now < m_time) return false;
  // Set before the attempt, so a round in which nothing opens also waits. A try at 10.2 seconds
  // allows the next at 11.2, which keeps the conditions from running every frame.
  m_time = now + 1.0;
  return PopWindow();
}

// The search stops at the first entry whose Condition holds, so those behind it are not evaluated.
// This call tests neither the screen nor the timer; NeedPopWindow does that.
bool MapPopManager::PopWindow() {
  if (m_needPopItems.empty()) return false;
  auto found =
      std::find_if(m_needPopItems.begin(), m_needPopItems.end(), [](PopItem* item) { return item->Condition(); });
  if (found == m_needPopItems.end()) return false;
  // Copied out before the erase, which invalidates the iterator.
  PopItem* chosen = *found;
  m_needPopItems.erase(found);
  // Leaves both collections before its window opens, so the opening code may register the same
  // name again (or rebuild the pending list) without losing that new entry.
  std::unique_ptr<PopItem> owned;
  for (auto it = m_allPopItems.begin(); it != m_allPopItems.end(); ++it)
    if (it->get() == chosen) {
      // Keeps the entry alive until this function returns. Its action is stored inside the entry
      // and runs in Pop below, so destroying the entry with its slot would free the closure before
      // it runs.
      owned = std::move(*it);
      m_allPopItems.erase(it);
      break;
    }
  GameDebug::Log(kTag, "pop " + chosen->m_name);
  chosen->Pop();
  return true;
}

// The first call of a day stores the day and returns false; later calls that day return true. The
// default -1 matches no day of the year, so a window never marked counts as new. A null window
// returns false and stores nothing.
bool MapPopManager::LogEventToday(UIWindow* window) {
  if (!window) return false;
  const std::string key = window->Name + "LogEventToday";
  const int32_t today = GlobalVars::TimeNow().DayOfYear();
  if (DB::GetInt(key, -1) == today) return true;
  DB::SetInt(key, today);
  return false;
}

// The conditions and actions look their provider up when they run instead of capturing it now, so
// a provider may come or go after registration. The actions repeat the null test for the same
// reason.
void MapPopManager::AddPopInMapState() {
  using P = PopPriority;
  // Captured by value below, because the entries outlive this function and a reference to this
  // local would dangle.
  auto offers = [] { return Seam<IPopOffers>::Find(); };
  Add("PopUIHatLottery")
      .SetTimeUp(5)
      .SetAdsPoint("HatLottery")
      .SetCondition([] {
        IPopHatLottery* h = Seam<IPopHatLottery>::Find();
        return h && h->IsActive() && !h->PopedToday();
      })
      .SetPop([] {
        if (IPopHatLottery* h = Seam<IPopHatLottery>::Find()) h->PopEntry();
      });
  Add("PopStarterGift")
      .SetCondition(
          [offers] { return offers() && offers()->StarterGiftCanBuy() && !offers()->StarterGiftPopedToday(); })
      .SetPop([offers] {
        if (offers()) offers()->PopOffer("UIStarterGift", false);
      });
  Add("PopNoviceGift")
      .SetCondition([offers] { return offers() && offers()->NoviceGiftActive() && !offers()->NoviceGiftPoped(); })
      .SetPop([offers] {
        if (offers()) offers()->PopOffer("UINoviceGift", false);
      });
  Add("PopWeeklyGift").SetCondition([offers] { return offers() && offers()->WeeklyGiftNeedPop(); }).SetPop([offers] {
    if (offers()) offers()->WeeklyGiftPop(false);
  });
  // The window name is chosen when the entry opens, so it follows the bank's level at that moment
  // and not at registration.
  Add("PopPiggyBank").SetCondition([offers] { return offers() && offers()->PiggyBankNeedPopTip(); }).SetPop([offers] {
    if (offers()) offers()->PopOffer(offers()->PiggyBankMaxLevel() ? "UIPiggyBank" : "UIPiggyBankBuy", false);
  });
  // Order -1 places it behind the other Normal entries here, whose orders are 0 or more.
  Add("PopEnergyBooster")
      .SetOrder(-1)
      .SetCondition([offers] { return offers() && offers()->EnergyBoosterNeedPop(); })
      .SetPop([offers] {
        if (offers()) offers()->PopOffer("UIEnergyBooster", false);
      });
  Add("PopUIDiscountTip")
      .SetPriority(P::High)
      .SetOrder(200)
      .SetCondition([] { return GlobalVars::isDiscountUser && !GlobalVars::popedDiscount; })
      .SetPop([offers] {
        if (offers()) offers()->PopOffer("UIDiscountTip", false);
      });
  // The entry exists only if the flag is already set when this function runs. The condition reads
  // the flag again, so clearing it meanwhile keeps the window shut.
  if (GlobalVars::WaittingPopUpgradeRewardWindow)
    Add("PopUIUpgradeGift")
        .SetPriority(P::High)
        .SetOrder(1000)
        .SetCondition([] { return GlobalVars::WaittingPopUpgradeRewardWindow; })
        .SetPop([] { PopOwnWindow<UIUpgradeGift>(); });
  // Equal in priority and order to the upgrade gift; registered after it, it is tried after it.
  if (GlobalVars::WaittingLineChangeNotice())
    Add("PopUILineChangeNotice")
        .SetPriority(P::High)
        .SetOrder(1000)
        .SetCondition([] { return GlobalVars::WaittingLineChangeNotice(); })
        .SetPop([] { PopOwnWindow<UILineChangeNotice>(); });
  if (MergeProjectSetting::CurrentCode() == 305 && App::installState == App::InstallState::Upgrade &&
      App::LastVersionNum <= 31300)
    if (IPopLoginPrompt* login = Seam<IPopLoginPrompt>::Find()) login->TryAddLoginPop();
  // Order 1000 leads only the Normal entries: priority is compared first, so the High reward
  // calender with order 102 still goes ahead.
  Add("PopUIStarExchange")
      .SetOrder(1000)
      .SetCondition([] {
        IPopStarExchange* s = Seam<IPopStarExchange>::Find();
        return s && s->IsActive() && !s->PopedToday();
      })
      .SetPop([] {
        if (IPopStarExchange* s = Seam<IPopStarExchange>::Find()) s->Pop();
      });
  // Ahead of the offers: it opens only once, the first time the challenge is open.
  Add("PopUIWeekChallenge")
      .SetOrder(1)
      .SetCondition([] {
        IPopWeekChallenge* w = Seam<IPopWeekChallenge>::Find();
        return w && w->NeedPopWindow();
      })
      .SetPop([] {
        if (IPopWeekChallenge* w = Seam<IPopWeekChallenge>::Find()) w->Pop();
      });
  Add("PopUIRewardCalender")
      .SetPriority(P::High)
      .SetOrder(102)
      .SetCondition([] {
        IPopRewardCalender* r = Seam<IPopRewardCalender>::Find();
        return r && r->NeedPopWindow();
      })
      .SetPop([] {
        if (IPopRewardCalender* r = Seam<IPopRewardCalender>::Find()) r->Pop();
      });
}

// Destroys the entries, so references from Add and pointers read from Pending must not be used
// afterwards.
void MapPopManager::Reset() {
  m_allPopItems.clear();
  m_needPopItems.clear();
  m_emptyItem = PopItem("Null");
  m_time = 0;
}

// The array order is the order of preference. If the starter gift cannot be bought and the novice
// gift is inactive, a purchasable energy gift opens and nothing after it is asked. The shop's
// result is dropped, so false covers both an opened and a skipped shop.
bool ShopPopManager::PopWindow(bool popSub, bool skipShop) {
  for (PopPriority p : {PopPriority::StarterGift, PopPriority::NoviceGift, PopPriority::EnergyGift,
                        PopPriority::BattlePass, PopPriority::WeeklyGift, PopPriority::PiggyBank})
    if (CheckPop(p, popSub)) return true;
  if (!skipShop) CheckPop(PopPriority::Shop, popSub);
  return false;
}

// Tests and opens in one step, so it cannot be used as a mere query. Without an offers provider
// nothing opens, the shop included.
bool ShopPopManager::CheckPop(PopPriority priority, bool popSub) {
  IPopOffers* o = Seam<IPopOffers>::Find();
  if (!o) return false;
  switch (priority) {
    case PopPriority::StarterGift:
      if (!o->StarterGiftCanBuy()) return false;
      o->PopOffer("UIStarterGift", popSub);
      return true;
    case PopPriority::NoviceGift:
      if (!o->NoviceGiftActive()) return false;
      o->PopOffer("UINoviceGift", popSub);
      return true;
    case PopPriority::EnergyGift:
      if (!o->EnergyGiftCanBuy()) return false;
      o->PopOffer("UIEnergyGift", false);
      return true;
    case PopPriority::BattlePass:
      if (!o->BattlePassActive() || o->BattlePassPaid()) return false;
      o->PopOffer("UIBattlePassTicket", popSub);
      return true;
    case PopPriority::WeeklyGift:
      if (!o->WeeklyGiftActive() || o->WeeklyGiftBoughtToday()) return false;
      o->WeeklyGiftPop(popSub);
      return true;
    case PopPriority::PiggyBank:
      // A bank exactly half full qualifies; 0.49 does not.
      if (!o->PiggyBankActive() || o->PiggyBankProgress() < 0.5f) return false;
      o->PopOffer(o->PiggyBankMaxLevel() ? "UIPiggyBank" : "UIPiggyBankBuy", popSub);
      return true;
    case PopPriority::Shop:
      o->PopOffer("UIShop", popSub);
      // The shop is the fallback and not an offer, hence false even after asking for it to open.
      return false;
    default:
      return false;
  }
}

bool GamePopManager::HasWindow(UIWindow* window) {
  // Free slots hold null, so a search for null would find one and report a window.
  if (!window) return false;
  return std::find(m_onGameEndNeedPopWindow.begin(), m_onGameEndNeedPopWindow.end(), window) !=
         m_onGameEndNeedPopWindow.end();
}

// Empties the first matching slot in place, so the other windows keep their positions.
bool GamePopManager::RemoveWindow(UIWindow* window) {
  if (!window) return false;
  for (UIWindow*& slot : m_onGameEndNeedPopWindow)
    if (slot == window) {
      slot = nullptr;
      return true;
    }
  return false;
}

// Only forgets the pointers; the windows themselves are neither closed nor destroyed.
void GamePopManager::ClearWindow() { m_onGameEndNeedPopWindow.fill(nullptr); }

}  // namespace lk
