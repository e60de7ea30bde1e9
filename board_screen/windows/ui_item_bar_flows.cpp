/*
 * Plays the sequences that carry collected points from the board to the item bar, and refreshes
 * the panel or tab they end in. Battle-pass, race, ranking and daily-challenge sequences are built
 * as steps of the bar's FlowManager; a step that has started must reach GoToNextFlow, even when
 * the object it animates is gone, or the steps behind it keep waiting. The dance flight is just
 * two chained animations. Flyers come from the current state's object pool and go back to it on
 * landing.
 */
#include "board_screen/windows/ui_item_bar_flows.h"

#include <algorithm>
#include <cctype>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "engine/camera.h"
#include "engine/legacy_animation.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "shell/global_vars.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

using Banner = UIMergeItemBar::BannerType;
using Action = ItemBarEvents::Action;

IItemBarBattlePass* Bp() { return Seam<IItemBarBattlePass>::Find(); }
IItemBarRanking* Ranking() { return Seam<IItemBarRanking>::Find(); }
IItemBarDanceParty* Dance() { return Seam<IItemBarDanceParty>::Find(); }
IItemBarMergeRace* Race() { return Seam<IItemBarMergeRace>::Find(); }
IItemBarWeekChallenge* Week() { return Seam<IItemBarWeekChallenge>::Find(); }

// A missing transform gives the world origin.
engine::Vector3 WorldPos(const engine::Transform* t) { return t ? t->position() : engine::Vector3{0, 0, 0}; }

State::StateObjectPool* Pool() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? &state->Pool() : nullptr;
}
// Without a current state there is no pool to return to, so the object is only hidden.
void BackToPool(engine::GameObject* obj) {
  if (!obj) return;
  if (State::StateObjectPool* pool = Pool())
    pool->BackToPool(obj, SceneObjectPool::BackPoolMode::Hide);
  else
    AppExtensions::SetActive(obj, false);
}

void PlayParticle(const std::string& name, engine::GameObject* on) {
  if (!EffectManager::Instance || !on) return;
  auto fx = EffectManager::Instance->CreateEffect<ParticleEffect>(name);
  fx->SetTarget(on, true, false);
  fx->SetLocalPosition({0, 0, 0}).SetScale({100, 100, 1});
  fx->Play();
}

// The component is enabled before playing because it may have been left switched off; an object
// without one is skipped.
void PlayLegacy(engine::Transform* t, const std::string& clip) {
  engine::LegacyAnimation* anim = t ? t->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
  if (!anim) return;
  anim->enabled = true;
  if (auto item = AnimationExtensions::CustomPlay(anim, clip)) item->Start();
}

}  // namespace

ItemBarEvents::ItemBarEvents(UIMergeItemBar* bar) : m_bar(bar) {
  if (!m_bar) return;
  m_bpItem = dynamic_cast<UIBattlePassItem*>(m_bar->Panel(Banner::BP));
  m_weeklyItem = dynamic_cast<UIWeeklyItem*>(m_bar->Panel(Banner::WeekChallenge));
  m_raceItem = dynamic_cast<UIMergeRaceItem*>(m_bar->Panel(Banner::Race));
  m_danceItem = dynamic_cast<UIDancePartyItem*>(m_bar->Panel(Banner::Dance));
  m_rankingItem = dynamic_cast<UIRankingItem*>(m_bar->Panel(Banner::Ranking));
  // A tab without a button counts as missing, since the flights aim at the button's transform.
  auto tabOf = [this](Banner b) -> engine::Transform* {
    UIMergeItemBar::TabObject* tab = m_bar->Tab(b);
    return tab && tab->btn ? tab->btn->transform() : nullptr;
  };
  danceTab = tabOf(Banner::Dance);
  rankTab = tabOf(Banner::Ranking);
}
ItemBarEvents::~ItemBarEvents() = default;

// Returns null, after logging, when there is no pool or no template; the callers then skip the
// flight.
engine::GameObject* ItemBarEvents::MakeFlyer(const std::string& sprite, engine::Vector3 worldPos) {
  State::StateObjectPool* pool = Pool();
  engine::GameObject* fly =
      pool ? pool->CreatePrefab("Effect_CollectFly1", nullptr, SceneObjectPool::CacheLevel::NoRelease) : nullptr;
  if (!fly) {
    GameDebug::LogError(UIMergeItemBar::kTag, "No Effect_CollectFly1 template: the flight is skipped");
    return nullptr;
  }
  if (auto* elem = AppExtensions::FindComponent<engine::SpriteRenderer>(fly->transform(), "Ani/GameElem"))
    AppExtensions::SetSprite(elem, sprite);
  // The parent is set first with local values kept, so the world position assigned below is the
  // one that holds. Activating comes last, so a reused flyer does not appear at its previous
  // place.
  if (m_bar && m_bar->transform()) fly->transform()->SetParent(m_bar->transform(), false);
  fly->transform()->SetLocalScale({1, 1, 1});
  fly->transform()->SetPosition(worldPos);
  AppExtensions::SetActive(fly, true);
  return fly;
}

// ---- battle pass ----

bool ItemBarEvents::AllBpTransFinishBefore() const {
  // An empty round does not count as finished. With three tokens waiting, two finished openings
  // give false and the third gives true.
  return !waittingBpTrans.empty() && finishedBeforeCount >= static_cast<int32_t>(waittingBpTrans.size());
}

// Starts one token: it plays its opening animation where the item was collected and joins the
// current round. The flight to the panel is made by FlyBp, for the whole round together.
void ItemBarEvents::OnCollectBP(engine::Transform* fromTrans, Position logicPos) {
  MergeLogic* logic = MergeLogic::Instance;
  std::string icon;
  // The icon stays empty when the cell holds no item or the configuration is not loaded; the
  // flight still takes place.
  if (logic && MergeDataManager::Instance)
    if (auto item = logic->GetAreaItem(logicPos.x, logicPos.y))
      icon = MergeDataManager::Instance->GetItemIcon(item->groupId, item->mergeLevel);
  engine::Vector3 from = fromTrans ? WorldPos(fromTrans) : engine::Vector3{0, 0, 0};
  if (!fromTrans && logic) from = logic->GetGridPos(logicPos.x, logicPos.y);
  engine::GameObject* fly = MakeFlyer(icon, from);
  if (!fly) return;
  if (m_bar) m_bar->ChangeType(Banner::BP, false, false);
  engine::Transform* flyTrans = fly->transform();
  // Added before its animation starts, so a token collected while others are still opening raises
  // the number the round waits for.
  waittingBpTrans.push_back(flyTrans);
  if (m_bar) m_bar->SetSelectPos(Position::UnAvailablePos, false);

  StripAnim a;
  a.kind = StripAnim::Kind::OnObject;
  a.agile = "CollectElement_Before";
  a.object = fly;
  a.timeScale = 0.5f;
  // Each token that finishes opening begins a flow, but the flight step depends on the whole round
  // being finished. Once FlyBp has emptied the list the condition is false again, so the flows of
  // the other tokens do not start a second flight.
  a.onComplete = [this] {
    ++finishedBeforeCount;
    if (!m_bar) return;
    FlowManager& flows = m_bar->flowManager;
    flows.Begin("CollectBp");
    flows.Charge("FlyBp").If([this] { return AllBpTransFinishBefore(); }).Then([this] { FlyBp(); });
    flows.End();
  };
  ITaskStripPlayer::Get().Play(std::move(a));
}

// Sends the tokens of the round to the panel at once and moves the flow on after the last of them
// has played its progress.
void ItemBarEvents::FlyBp() {
  if (m_bar) m_bar->ChangeType(Banner::BP, false, true);
  auto goOn = [this] {
    if (m_bar) m_bar->flowManager.GoToNextFlow();
  };
  // With no panel to fly to, the tokens go back to the pool and the round is reset; the flow must
  // still go on.
  if (waittingBpTrans.empty() || !m_bpItem) {
    for (engine::Transform* t : waittingBpTrans) BackToPool(t->gameObject());
    waittingBpTrans.clear();
    finishedBeforeCount = 0;
    goOn();
    return;
  }
  // The count is taken now because the list is cleared below, long before the landings. The
  // landing counter is shared, as the callbacks outlive this call.
  const int32_t k = static_cast<int32_t>(waittingBpTrans.size());
  auto landed = std::make_shared<int32_t>(0);
  engine::Transform* aim = m_bpItem->aim;
  // Without an Aim child the tokens fly to the panel's root.
  const engine::Vector3 to = WorldPos(aim ? aim : m_bpItem->transform);
  for (engine::Transform* t : waittingBpTrans) {
    engine::GameObject* fly = t->gameObject();
    StripAnim a;
    a.kind = StripAnim::Kind::Carrier;
    a.agile = "CollectElement_Fly";
    a.object = fly;
    a.move = true;
    a.from = WorldPos(t);
    a.to = to;
    a.timeScale = 0.5f;
    a.sound = "sound_bpcollect";
    if (aim) {
      a.endTrigger = "BpCollect";
      a.triggerObj = aim->gameObject();
    }
    // Guarded to run once, since a second call would return the flyer twice and count its token
    // twice.
    a.onComplete = SafeCall::Once([this, fly, aim, landed, k, goOn] {
      BackToPool(fly);
      if (aim) PlayParticle("Effect_Plane_Collect", aim->gameObject());
      m_bpItem->PlayProgress([landed, k, goOn] {
        // Counted when the panel's progress has played, not on landing. With three tokens the
        // first two calls return here; the third may open the pass window and then releases the
        // flow.
        if (++*landed != k) return;
        IItemBarBattlePass* bp = Bp();
        if (bp && bp->NeedPopTipWindow()) bp->PopBattlePass();
        goOn();
      });
    });
    ITaskStripPlayer::Get().Play(std::move(a));
  }
  // Tokens collected from now on start a round of their own.
  finishedBeforeCount = 0;
  waittingBpTrans.clear();
}

// ---- race ----

void ItemBarEvents::StartRaceFlow() {
  if (!m_bar) return;
  FlowManager& flows = m_bar->flowManager;
  flows.Begin("PlayRace");
  flows.Charge("RefreshRace").Then([this] {
    // Called directly when there is no race panel, because the step would otherwise not end.
    auto goOn = [this] { m_bar->flowManager.GoToNextFlow(); };
    if (m_raceItem)
      m_raceItem->PlayEffect(goOn);
    else
      goOn();
  });
  flows.End();
}

// Outside the racing state, or without a race seam, the bar is sent back to the merge item banner.
void ItemBarEvents::RefreshMergeRaceBoard() {
  if (!m_raceItem) return;
  IItemBarMergeRace* race = Race();
  if (race && race->IsRacingState())
    m_raceItem->Refresh();
  else if (m_bar)
    m_bar->ChangeType(Banner::MergeItem, true, false);
}

// ---- ranking ----

void ItemBarEvents::OnTaskFinish(int32_t taskItemId) {
  // Nothing is played without an active, unfinished ranking, or when the bar lacks the ranking
  // panel or its tab.
  IItemBarRanking* r = Ranking();
  if (r && r->IsActive() && !r->IsFinish() && m_rankingItem && rankTab) StartRankingFlow(taskItemId);
}

// Shows the points a task is worth, waits a quarter of a second and flies them into the ranking
// tab, as three steps of one flow. The flyer is prepared here, before the flow begins.
void ItemBarEvents::StartRankingFlow(int32_t taskItemId) {
  IItemBarRanking* r = Ranking();
  State::StateObjectPool* pool = Pool();
  if (!r || !m_bar) return;
  const int32_t value = r->GetTaskValue(taskItemId);
  engine::GameObject* obj =
      pool ? pool->CreatePrefab("Collect_NormalTarget", nullptr, SceneObjectPool::CacheLevel::NoRelease) : nullptr;
  // The points must show up even without a flyer, so the panel and the tab are refreshed right
  // away and no flow is begun.
  if (!obj) {
    GameDebug::LogError(UIMergeItemBar::kTag, "No Collect_NormalTarget template: the ranking flight is skipped");
    RankingChange();
    return;
  }
  // Sprite names use the identifier in lower case, the same way the ranking panel builds them.
  std::string id = r->GetCurrentIdentifier();
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (auto* item = AppExtensions::FindComponent<engine::SpriteRenderer>(obj->transform(), "Item"))
    AppExtensions::SetSprite(item, "itembar_icon_" + id);
  if (auto* num = AppExtensions::FindComponent<engine::Text>(obj->transform(), "Num"))
    num->SetText(std::to_string(value));
  AppExtensions::SetActive(obj, false);
  if (m_bar->transform()) obj->transform()->SetParent(m_bar->transform(), false);
  obj->transform()->SetLocalScale({100, 100, 1});
  // The middle of the screen in pixels; a screen of 1080 by 1920 gives 540, 960.
  const engine::Vector3 centre{static_cast<float>(engine::Screen::width()) / 2,
                               static_cast<float>(engine::Screen::height()) / 2, 0};
  const engine::Vector3 start =
      GlobalVars::cameraUI ? GlobalVars::cameraUI->ScreenToWorldPoint(centre) : engine::Vector3{0, 0, 0};
  obj->transform()->SetLocalPosition(start);

  // The steps run later and the flyer may be destroyed by then, so each step asks this reference
  // again instead of keeping a raw pointer.
  engine::Ref<engine::GameObject> held(obj);
  FlowManager& flows = m_bar->flowManager;
  auto goOn = [this] { m_bar->flowManager.GoToNextFlow(); };
  flows.Begin("RankingCollectFlow");
  flows.Charge("CollectShow").Then([held, goOn] {
    engine::GameObject* o = held.get();
    if (!o) return goOn();
    PlayLegacy(o->transform(), "AniCollectElementShow");
    StripAnim a;
    a.kind = StripAnim::Kind::OnObject;
    a.agile = "GetTargetShow";
    a.object = o;
    a.onComplete = goOn;  // the flyer holds its pose until the next step moves it on
    ITaskStripPlayer::Get().Play(std::move(a));
  });
  flows.Charge("NormalShowTime").Then([goOn] { Timer::AddDelayFunc(0.25f, goOn); });
  flows.Charge("CollectGoToTarget").Then([this, held, goOn] {
    engine::GameObject* o = held.get();
    // Shared by the landing and by the case where the flyer or the tab is gone, so the points are
    // refreshed and the flow goes on either way.
    auto arrive = [this, held, goOn] {
      RankingChange();
      BackToPool(held.get());
      goOn();
    };
    if (!o || !rankTab) return arrive();
    PlayLegacy(o->transform(), "AniCollectElementGoTo");
    StripAnim a;
    a.kind = StripAnim::Kind::Carrier;
    a.agile = "TargetGoTo";
    a.object = o;
    a.move = true;
    a.from = WorldPos(o->transform());
    a.to = WorldPos(rankTab);
    a.onComplete = SafeCall::Once(arrive);
    ITaskStripPlayer::Get().Play(std::move(a));
  });
  flows.End();
}

void ItemBarEvents::RankingChange() {
  if (m_bar) m_bar->RefreshRankTab();
  if (m_rankingItem) m_rankingItem->Refresh();
}

// ---- weekly challenge ----

void ItemBarEvents::OnFinishDayChallenge(const ItemBarChallenge& item, Action onAllComplete) {
  // The caller's callback must run even if there is no bar to play on.
  if (!m_bar) {
    if (onAllComplete) onAllComplete();
    return;
  }
  Action all = SafeCall::Once(std::move(onAllComplete));
  FlowManager& flows = m_bar->flowManager;
  flows.Begin("PlayChallenge");
  // The step may run after this call has returned, so it holds its own copy of the item.
  flows.Charge("ShowChallenge").Then([this, item, all] {
    // Whichever branch below plays last calls this: it releases the flow first and then tells the
    // caller.
    auto end = SafeCall::Once([this, all] {
      m_bar->flowManager.GoToNextFlow();
      if (all) all();
    });
    // Switched before the boards are shown, because the weekly panel's Refresh hides both of them.
    m_bar->ChangeType(Banner::WeekChallenge, true, true);
    if (!m_weeklyItem) return end();
    UIWeeklyItem& weekly = *m_weeklyItem;
    weekly.taskBoard->Refresh(item);
    IItemBarWeekChallenge* w = Week();
    // With all week gifts collected and no gift effect waiting there is no week progress to show,
    // so only the task board plays.
    if (!w || (w->CollectedAllWeekGift() && !w->WaittingPlayWeekGiftEffect())) {
      weekly.taskBoard->ShowTaskBoard(nullptr, end);
      return;
    }
    // The week board is shown before its score icon's position is read, since the task board's
    // score flies there; the week bar fills once that flight has landed.
    weekly.weekBoard->ShowWeekBoard(item);
    const engine::Vector3 scorePos = weekly.weekBoard->GetScoreIconPos();
    weekly.taskBoard->ShowWithWeekBoard(scorePos, [this, end] {
      if (m_weeklyItem)
        m_weeklyItem->weekBoard->PlayEffect(end);
      else
        end();
    });
  });
  flows.End();
}

// ---- dance party ----

void ItemBarEvents::DancingPartyChange() {
  if (m_bar) m_bar->RefreshDanceTab();
  if (m_danceItem) m_danceItem->Refresh();
}

// The item opens in place, flies to the dance tab, and the tab plays its clip and is refreshed on
// landing. Nothing happens without a dance tab or a dance party seam.
void ItemBarEvents::OnCollectDancePartyItem(engine::Transform* fromTrans) {
  IItemBarDanceParty* d = Dance();
  if (!danceTab || !d) return;
  engine::GameObject* fly = MakeFlyer(d->CollectItemIcon(), WorldPos(fromTrans));
  if (!fly) return;
  PlayParticle("Effect_DancingParty", fly);
  engine::Ref<engine::GameObject> held(fly);
  engine::Transform* tab = danceTab;
  StripAnim before;
  before.kind = StripAnim::Kind::OnObject;
  before.agile = "CollectElement_Before_New";
  before.object = fly;
  before.timeScale = 0.75f;
  before.onComplete = [this, held, tab] {
    engine::GameObject* f = held.get();
    // Also runs when the flyer is gone; BackToPool ignores null, and the tab still gets its
    // refresh.
    auto arrive = [this, held, tab] {
      BackToPool(held.get());
      PlayLegacy(tab, "Ani_UIMergeItemBar_Tab_New");
      if (m_bar) m_bar->RefreshDanceTab();
    };
    if (!f) return arrive();
    StripAnim a;
    a.kind = StripAnim::Kind::Carrier;
    a.agile = "CollectElement_Fly";
    a.object = f;
    a.move = true;
    // Read only now, so the flight starts from where the opening animation left the flyer.
    a.from = WorldPos(f->transform());
    a.to = WorldPos(tab);
    a.timeScale = 0.5f;
    a.onComplete = SafeCall::Once(arrive);
    ITaskStripPlayer::Get().Play(std::move(a));
  };
  ITaskStripPlayer::Get().Play(std::move(before));
}

}  // namespace lk
