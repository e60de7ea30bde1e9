/*
 * Shows the item selected on the board, in the bag or in the task strip, and offers the actions
 * that fit it, next to tabs for the running events. SetSelectPos loads m_item and chooses a
 * half-panel; SetNormalBoardType then sets the text, buttons and countdown for the item's kind,
 * and OnUpdate repeats RefreshTime to keep price and time current. The cur... fields remember what
 * is drawn so that equal requests are skipped, m_price is -1 until a price is known, and m_curType
 * tells the shared handlers which button set is up. Ads and confirmations answer later, so their
 * callbacks first check that the bar still lives.
 */
#include "board_screen/windows/ui_merge_item_bar.h"

#include <cmath>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_container_bag.h"
#include "board_screen/windows/ui_item_bar_flows.h"
#include "board_screen/windows/ui_item_help.h"
#include "board_screen/windows/ui_merge_task.h"
#include "engine/clock.h"
#include "engine/legacy_animation.h"
#include "engine/material.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/state.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_second_confirmation.h"
#include "ui/agile_manager.h"

namespace lk {

namespace {

std::string L(std::string_view key) { return LocalizationManager::GetLocalizationStr(key); }

// A localised format with its one argument in "{0}".
std::string Format(std::string_view key, const std::string& arg) {
  std::string text = L(key);
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

MergeLogic* Logic() { return MergeLogic::Instance; }
const MergeDataManager* Data() { return MergeDataManager::Instance; }
MergeBaseSettingData* Base() { return MergeBaseSettingData::Instance.get(); }
IItemBarAds* Ads() { return Seam<IItemBarAds>::Find(); }
// Without an ad provider no ad point is active, so the ad buttons are not offered.
bool AdActive(const char* point) { return Ads() && Ads()->IsActive(point); }

void ShowPart(engine::Button* b, bool on) {
  if (b) AppExtensions::SetActive(b->gameObject(), on);
}
void ShowPart(engine::Transform* t, bool on) {
  if (t) AppExtensions::SetActive(t->gameObject(), on);
}
void Write(engine::Text* text, const std::string& s) {
  if (text) text->SetText(s);
}
bool BagOpen() { return Logic() && Logic()->IsBagOpen(); }
IItemBarEvents* Events() { return Seam<IItemBarEvents>::Find(); }

namespace tp = template_parts;

// A static inside the function is built on first use, so a factory can be registered even while
// other globals are still being initialised.
std::array<ItemBarPanelFactory, kItemBarBannerCount>& PanelFactories() {
  static std::array<ItemBarPanelFactory, kItemBarBannerCount> factories;
  return factories;
}

void Toast(const std::string& text, float seconds) {
  // When the current state has no tips window the message is dropped.
  if (auto* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips(text, seconds);
}

// A localised format with its arguments in "{0}" and "{1}".
std::string Format2(std::string_view key, const std::string& a, const std::string& b) {
  std::string text = L(key);
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
  if (size_t at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
  return text;
}

}  // namespace

UIMergeItemBar::UIMergeItemBar() = default;
// Defined here because destroying the unique_ptr to ItemBarEvents needs its complete type.
UIMergeItemBar::~UIMergeItemBar() = default;

// Units that are zero are left out: 5400 gives "1h30m", 3600 gives "1h". Zero and negative input
// both give an empty text.
std::string UIMergeItemBar::LockTimeStr(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const int64_t h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
  std::string out;
  if (h) out += std::to_string(h) + "h";
  if (m) out += std::to_string(m) + "m";
  if (s) out += std::to_string(s) + "s";
  return out;
}

// Unlike LockTimeStr, the units below the largest one stay even at zero, so the running text keeps
// its parts: 3600 seconds give "1h0m0s", 125 give "2m5s". Less than one whole second, or a time
// already past, gives an empty text.
std::string UIMergeItemBar::CountdownStr(engine::TimeSpan remaining) {
  const int64_t total = remaining.ticks / engine::TimeSpan::kTicksPerSecond;
  if (total < 1) return "";
  const int64_t h = total / 3600, m = total % 3600 / 60, s = total % 60;
  if (h >= 1) return std::to_string(h) + "h" + std::to_string(m) + "m" + std::to_string(s) + "s";
  if (m >= 1) return std::to_string(m) + "m" + std::to_string(s) + "s";
  return std::to_string(s) + "s";
}

// Negative once the moment has passed; CountdownStr turns that into an empty text.
engine::TimeSpan UIMergeItemBar::Remaining(int64_t ticks) { return engine::TimeSpan(ticks - BoardShell::NowTicks()); }
double UIMergeItemBar::MinutesTo(int64_t ticks) { return Remaining(ticks).TotalMinutes(); }

// ---- creation and frame ----

void UIMergeItemBar::SetPanelFactory(BannerType type, ItemBarPanelFactory factory) {
  // CreatePanels reads the table once, in OnCreate, so a factory has to be registered before the
  // bar is created.
  PanelFactories()[static_cast<size_t>(type)] = std::move(factory);
}

void UIMergeItemBar::OnCreate() {
  CreateTabs();
  CreateItemBoard();
  CreatePanels();
  events = std::make_unique<ItemBarEvents>(this);
  // Comes last because it switches tabs, the item board and the panels, which have to exist by
  // then.
  ChangeType(BannerType::MergeItem, true, false);
}

void UIMergeItemBar::StartRaceFlow() {
  if (events) events->StartRaceFlow();
}

void UIMergeItemBar::CreateTabs() {
  // Builds the tab for one banner and ties its click to the given method. When the template lacks
  // the tab the entry stays null, and the refresh methods skip it.
  auto make = [this](BannerType type, const char* name, void (UIMergeItemBar::*click)()) -> TabObject* {
    engine::Transform* t = Find<engine::Transform>(name);
    if (!t) return nullptr;
    auto& tab = tabs[static_cast<size_t>(type)];
    tab = std::make_unique<TabObject>(t);
    AddClickEvent(tab->btn, [this, click] { (this->*click)(); });
    return tab.get();
  };
  make(BannerType::MergeItem, "ItemTab", &UIMergeItemBar::OnClickItemTab);
  make(BannerType::BP, "BpTab", &UIMergeItemBar::OnClickBpTab);
  // A feature that is switched off still gets its tab object; just the button is hidden.
  if (TabObject* race = make(BannerType::Race, "RaceTab", &UIMergeItemBar::OnClickRaceTab))
    if (!ModuleSwitch::IsOn(&ModuleSwitch::MergeRace)) ShowPart(race->btn, false);
  if (TabObject* weekly = make(BannerType::WeekChallenge, "WeeklyTab", &UIMergeItemBar::OnClickWeeklyTab))
    if (!ModuleSwitch::IsOn(&ModuleSwitch::WeekChallenge)) ShowPart(weekly->btn, false);
  if (ModuleSwitch::IsOn(&ModuleSwitch::DanceParty)) {
    make(BannerType::Dance, "DanceTab", &UIMergeItemBar::OnClickDanceTab);
  } else if (auto* t = Find<engine::Transform>("DanceTab")) {
    ShowPart(t, false);
  }
  engine::Transform* rankRoot = Find<engine::Transform>("RankingTab");
  // The ranking tab is built for project code 319 alone; for any other code its template part is
  // hidden. Even then the button stays hidden unless the switch is on and a ranking is running.
  if (MergeProjectSetting::CurrentCode() == 319) {
    if (TabObject* rank = make(BannerType::Ranking, "RankingTab", &UIMergeItemBar::OnClickRankTab)) {
      IItemBarEvents* ev = Events();
      if (!ModuleSwitch::IsOn(&ModuleSwitch::Ranking) || !ev || !ev->RankingActive()) ShowPart(rank->btn, false);
    }
  } else if (rankRoot) {
    ShowPart(rankRoot, false);
  }
  if (auto* row = Find<engine::Transform>("Tabs")) ShowPart(row, true);
}

void UIMergeItemBar::CreatePanels() {
  struct Root {
    BannerType type;
    const char* name;
  };
  static constexpr Root kRoots[] = {{BannerType::BP, "BpBoard"},
                                    {BannerType::WeekChallenge, "WeekBoard"},
                                    {BannerType::Race, "RaceBoard"},
                                    {BannerType::Dance, "DanceBoard"},
                                    {BannerType::Ranking, "RankingBoard"}};
  for (const Root& r : kRoots) {
    engine::Transform* root = Find<engine::Transform>(r.name);
    // Hidden before the switches are checked, so the board of a feature that is off does not stay
    // visible from the template.
    ShowPart(root, false);
    if (r.type == BannerType::Dance && !ModuleSwitch::IsOn(&ModuleSwitch::DanceParty)) continue;
    if (r.type == BannerType::Ranking && !ModuleSwitch::IsOn(&ModuleSwitch::Ranking)) continue;
    const ItemBarPanelFactory& make = PanelFactories()[static_cast<size_t>(r.type)];
    // Without a registered factory the panel stays null; its tab can still be selected but has no
    // panel to show or refresh.
    if (root && make) panels[static_cast<size_t>(r.type)] = make(root, *this);
  }
}

// ---- banner tabs ----

UIMergeItemBar::TabObject::TabObject(engine::Transform* tab) {
  btn = tab->gameObject()->GetComponent<engine::Button>();
  select = tp::Child(tab, "Select");
  dot = tp::Child(tab, "Dot");
  dotCount = dot ? AppExtensions::FindComponent<engine::Text>(dot) : nullptr;
  icon = tp::ChildComponent<engine::Image>(tab, "Icon");
  // No dot until a refresh finds something to report.
  SetDotActive(false);
}

void UIMergeItemBar::TabObject::SetSelectActive(bool active, bool isUIShow) {
  // -1 means no selection mark is pending. Resetting it first means that leaving a tab within the
  // delay cancels the mark, which Tick would otherwise show on a tab no longer selected.
  selectDelay = -1;
  // While the window is shown the tab plays its animation and the mark follows 0.1 seconds later,
  // through Tick. Without the window, the button or the animation the mark changes at once.
  if (active && isUIShow && btn && BoardViewQueries::HasAgile("UIMergeItemBar_Tab")) {
    AgileManager::Mode2("UIMergeItemBar_Tab", btn->gameObject()).Play();
    ShowPart(select, false);
    selectDelay = 0.1f;
    return;
  }
  ShowPart(select, active);
}

void UIMergeItemBar::TabObject::Tick(float dt) {
  if (selectDelay < 0) return;
  selectDelay -= dt;
  if (selectDelay <= 0) {
    selectDelay = -1;
    ShowPart(select, true);
  }
}

void UIMergeItemBar::TabObject::SetDotActive(bool active) { ShowPart(dot, active); }
void UIMergeItemBar::TabObject::SetDotCount(int32_t count) { Write(dotCount, std::to_string(count)); }
void UIMergeItemBar::TabObject::SetIconSprite(const std::string& sprite) { AppExtensions::SetSprite(icon, sprite); }

void UIMergeItemBar::ChangeType(BannerType type, bool refresh, bool forceChange) {
  // A click on the current tab, or one while switching is locked, does nothing. Forcing skips both
  // checks, which OnPreShow needs to redraw the tab it is already on.
  if (!forceChange && (LockChangeType() || type == curType)) return;
  const bool shown = State == UIWindowState::Show;
  for (int32_t i = 0; i < kItemBarBannerCount; ++i) {
    const auto t = static_cast<BannerType>(i);
    if (t == type) continue;
    if (TabObject* tab = Tab(t)) tab->SetSelectActive(false, shown);
    // The item board is a plain part of this window and not a panel, so it is hidden and shown
    // separately from the others.
    if (t == BannerType::MergeItem)
      ShowPart(m_itemBoardTrans, false);
    else if (IItemBarPanel* panel = Panel(t))
      panel->SetActive(false);
  }
  // Set after the others are deselected and before the new tab and its panel are shown.
  curType = type;
  if (TabObject* tab = Tab(type)) tab->SetSelectActive(true, shown);
  if (type == BannerType::MergeItem) {
    ShowPart(m_itemBoardTrans, true);
    return;
  }
  if (IItemBarPanel* panel = Panel(type)) {
    panel->SetActive(true);
    if (refresh) panel->Refresh();
  }
  // Opening the weekly banner may settle what its dot announced, so the dot is worked out again.
  if (type == BannerType::WeekChallenge) RefreshWeeklyTab();
}

void UIMergeItemBar::ToastUnlockAtLevel(const char* titleKey, int32_t level) {
  Toast(Format2("UnlockAtLevel", L(titleKey), std::to_string(level)), 2);
}

// The click handlers do not force the change, so a locked bar stays on its banner.
void UIMergeItemBar::OnClickItemTab() { ChangeType(BannerType::MergeItem, true, false); }

void UIMergeItemBar::OnClickBpTab() {
  IItemBarEvents* ev = Events();
  // An inactive feature answers with the level that opens it; without the events seam that level
  // reads 0.
  if (ev && ev->BattlePassActive())
    ChangeType(BannerType::BP, true, false);
  else
    ToastUnlockAtLevel("UIBattlePass_Title", ev ? ev->BattlePassOpenLevel() : 0);
}

void UIMergeItemBar::OnClickWeeklyTab() {
  IItemBarEvents* ev = Events();
  if (ev && ev->WeekChallengeActive())
    ChangeType(BannerType::WeekChallenge, true, false);
  else
    ToastUnlockAtLevel("UIWeekChallenge_Title", ev ? ev->WeekChallengeOpenLevel() : 0);
}

void UIMergeItemBar::OnClickRaceTab() {
  IItemBarEvents* ev = Events();
  if (ev && ev->RaceActive()) {
    // An active race that the player has not entered opens the race tip and leaves the banner as
    // it is.
    if (ev->RaceRacing())
      ChangeType(BannerType::Race, true, false);
    else
      ev->PopRaceTip();
    return;
  }
  const int32_t openLevel = ev ? ev->RaceOpenLevel() : 0;
  const int32_t level = LocalUser::Current ? LocalUser::Current->MergeLevel : 0;
  // With the level already reached, it is the calendar that keeps the race closed, so the message
  // names the next opening day. With an opening level of 8, a player at 10 reads the weekday and
  // one at 5 reads the level.
  if (ev && level >= openLevel) {
    Toast(Format2("UnlockAtCustomDay", L("UI_MergeRace"), L(ev->RaceNextOpenWeekday())), 2);
    return;
  }
  ToastUnlockAtLevel("UI_MergeRace", openLevel);
}

void UIMergeItemBar::OnClickDanceTab() {
  IItemBarEvents* ev = Events();
  if (ev && ev->DanceActive())
    ChangeType(BannerType::Dance, true, false);
  else
    ToastUnlockAtLevel("UIDanceParty_Title", ev ? ev->DanceOpenLevel() : 0);
}

void UIMergeItemBar::OnClickRankTab() {
  IItemBarEvents* ev = Events();
  if (ev && ev->RankingActive())
    ChangeType(BannerType::Ranking, true, false);
  else
    ToastUnlockAtLevel("UIRanking_Title", ev ? ev->RankingOpenLevel() : 0);
}

void UIMergeItemBar::RefreshBpTab() {
  IItemBarEvents* ev = Events();
  TabObject* tab = Tab(BannerType::BP);
  // While the pass is not active the dot is left as it was.
  if (!tab || !ev || !ev->BattlePassActive()) return;
  const int32_t waiting = ev->BattlePassWaitingRewards();
  tab->SetDotActive(waiting >= 1);
  // The number is written only when the dot shows it; a hidden dot keeps its old text.
  if (waiting >= 1) tab->SetDotCount(waiting);
  if (IItemBarPanel* panel = Panel(BannerType::BP)) panel->RefreshDot();
}

void UIMergeItemBar::RefreshWeeklyTab() {
  IItemBarEvents* ev = Events();
  if (TabObject* tab = Tab(BannerType::WeekChallenge)) tab->SetDotActive(ev && ev->WeekChallengeDotDue());
}

void UIMergeItemBar::RefreshRaceTab() {
  IItemBarEvents* ev = Events();
  // The dot invites to a race that is open but not yet entered, so it goes out once the player is
  // racing.
  if (TabObject* tab = Tab(BannerType::Race)) tab->SetDotActive(ev && ev->RaceActive() && !ev->RaceRacing());
}

void UIMergeItemBar::RefreshDanceTab() {
  IItemBarEvents* ev = Events();
  TabObject* tab = Tab(BannerType::Dance);
  if (!tab || !ev || !ev->DanceActive()) return;
  const int32_t stored = ev->DanceStoreCount();
  tab->SetDotActive(stored >= 1);
  if (stored >= 1) tab->SetDotCount(stored);
}

void UIMergeItemBar::RefreshRankTab() {
  TabObject* tab = Tab(BannerType::Ranking);
  if (!tab) return;
  IItemBarEvents* ev = Events();
  // Unlike the other tabs, this one disappears with its event, and a finished ranking counts as
  // gone.
  if (!ev || !ev->RankingActive() || ev->RankingFinished()) {
    ShowPart(tab->btn, false);
    return;
  }
  ShowPart(tab->btn, true);
  std::string id = ev->RankingIdentifier();
  // Sprite names are in lower case: an identifier "Abc" gives "ranking_baricon_abc". The cast to
  // unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  tab->SetIconSprite("ranking_baricon_" + id);
  const int32_t claim = ev->RankingProgressRewards();
  tab->SetDotActive(claim >= 1);
  if (claim >= 1) tab->SetDotCount(claim);
}

void UIMergeItemBar::CreateItemBoard() {
  m_itemBoardTrans = Find<engine::Transform>("MergeItemBoard");
  midText = Find<engine::Text>("TextItemInfo");
  timeText = Find<engine::Text>("TwoRowTextTime");
  m_timeTrans = Find<engine::Transform>("TimeTransform");
  textLevel = Find<engine::Text>("TextItemInfoLevel");
  imageFrontItem = Find<engine::Image>("FrontImage");
  frontItemBtn = Find<engine::Button>("FrontImageBg");
  buttonInfo = Find<engine::Button>("ButtonInfo");
  buttonRemove = Find<engine::Button>("ButtonRemove");
  buttonCell = Find<engine::Button>("ButtonCell");
  textCellPrice = Find<engine::Text>("TextCellPrice");
  buttonUnlock = Find<engine::Button>("ButtonUnlock");
  textUnlockTime = Find<engine::Text>("TextUnlockTime");
  buttonOpenNow = Find<engine::Button>("ButtonOpenNow");
  textOpenPrice = Find<engine::Text>("TextOpenPrice");
  buttonSkipCd = Find<engine::Button>("ButtonSkipCd");
  textSkipPrice = Find<engine::Text>("TextSkipPrice");
  imageSkipDiamond = Find<engine::Image>("ImageSkipDiamond");
  imageOpenDiamond = Find<engine::Image>("ImageOpenDiamond");
  buttonSell = Find<engine::Button>("ButtonSell");
  textSellPrice = Find<engine::Text>("TextSellPrice");
  buttonWatchAd = Find<engine::Button>("ButtonWatchAD");
  if (buttonWatchAd) textWatchAd = AppExtensions::FindComponent<engine::Text>(buttonWatchAd->transform());
  buttonUndo = Find<engine::Button>("ButtonUndo");
  buttonInfoBig = Find<engine::Button>("ButtonInfoBig");
  buttonGroup = Find<engine::Transform>("ButtonGroup");
  // Looked up inside the button group, so without the group this button stays null as well.
  if (buttonGroup) buttonBreakBubble = GetChildComponent<engine::Button>("ButtonBreakBubble", buttonGroup);
  buttonUnlockBag = Find<engine::Button>("ButtonUnlockBag");
  imageUnlockBag = Find<engine::Image>("ImageUnlockBag");
  textUnlockBag = Find<engine::Text>("TextUnlockBagPrice");
  buttonBooster = Find<engine::Button>("ButtonBooster");
  addItemTrans = Find<engine::Transform>("AddItemTag");
  addItemCount = Find<engine::Text>("AddItemCount");
  normalBoard = Find<engine::Transform>("Bg");
  boosterBoard = Find<engine::Transform>("BoosterBg");
  containerBagBoard = Find<engine::Transform>("BasketBg");
  basketButtonGroup = Find<engine::Transform>("ButtonGroupBasket");
  defaultBasketObj = Find<engine::Transform>("ContainerObject");
  m_blockTipBoard = Find<engine::Transform>("BlockTipBoard");
  m_panelTranslatorTip = Find<engine::Transform>("m_panelTranslatorTip");
  // These parts are hidden until something asks for them.
  ShowPart(defaultBasketObj, false);
  ShowPart(m_panelTranslatorTip, false);
  ShowPart(m_blockTipBoard, false);
  if (m_panelTranslatorTip)
    m_imageMaterialIcon = tp::ChildComponent<engine::Image>(m_panelTranslatorTip, "m_imageMaterialIcon");
  InitBasketAndBooster();
  InitBlockTipBoard();
  // The board reports its first selection before this window exists: until the next one the
  // panel tells how to choose an item, without the template's empty picture.
  SetMidBoardType(MidBoardType::Empty);

  AddClickEvent(buttonInfo, [this] { OpenItemInfo(); });
  AddClickEvent(frontItemBtn, [this] { OpenItemInfo(); });
  AddClickEvent(buttonRemove, [this] { RemoveSelectItem(); });
  AddClickEvent(buttonSell, [this] { RemoveSelectItem(); });
  AddClickEvent(buttonCell, [this] { OnClickCell(); });
  AddClickEvent(buttonUnlock, [this] { UnlockGift(); });
  AddClickEvent(buttonOpenNow, [this] { OpenGiftNow(); });
  AddClickEvent(buttonSkipCd, [this] { SkipCd(); });
  AddClickEvent(buttonUndo, [this] { GetRemovedItemBack(); });
  AddClickEvent(buttonUnlockBag, [this] { UnlockBag(); });
  AddClickEvent(buttonWatchAd, [this] { OnClickWatchAd(); });
  AddClickEvent(buttonInfoBig, [this] { OnClickInfoBig(); });
  AddClickEvent(buttonBreakBubble, [this] { OnClickBreakBubble(); });
}

void UIMergeItemBar::OnPreShow() {
  // Runs before the refreshes so that the reload is done when the tabs and panels are drawn.
  if (reloaded) {
    reloaded = false;
    Reload();
  }
  RefreshBpTab();
  RefreshWeeklyTab();
  RefreshRaceTab();
  RefreshDanceTab();
  RefreshRankTab();
  for (BannerType t : {BannerType::BP, BannerType::WeekChallenge, BannerType::Race, BannerType::Dance})
    if (IItemBarPanel* panel = Panel(t)) panel->Refresh();
  // The ranking panel has something to draw only while its switch is on and a ranking runs.
  if (IItemBarPanel* panel = Panel(BannerType::Ranking)) {
    IItemBarEvents* ev = Events();
    if (ModuleSwitch::IsOn(&ModuleSwitch::Ranking) && ev && ev->RankingActive()) panel->Refresh();
  }
  // Forced because the type equals curType, which would otherwise end the call before the current
  // panel is shown and refreshed.
  ChangeType(curType, true, true);
}

void UIMergeItemBar::Reload() { GameDebug::Log(kTag, "ReloadAtlasSprites"); }

void UIMergeItemBar::OnUpdate() {
  flowManager.Update();
  if (m_timeShow) {
    // Price and countdown are worked out once every refreshCd seconds instead of every frame. Real
    // time is used, so a changed time scale does not slow the clock.
    const float now = static_cast<float>(engine::Clock::Get().RealtimeSinceStartup());
    if (now >= time) {
      time = now + refreshCd;
      RefreshTime();
    }
  }
  const float dt = engine::Clock::Get().DeltaTime();
  for (auto& tab : tabs)
    if (tab) tab->Tick(dt);
  ProcessTranslatorTip();
  // m_curBag is cleared when another cell is selected, which ends these updates.
  if (m_curBag) UpdateBasket();
  for (auto& panel : panels)
    if (panel) panel->Update();
}

// ---- selection ----

void UIMergeItemBar::SetSelectPos(Position selectPos, bool hideBoard) {
  if (!(selectPos == m_selectPos)) {
    // A new cell forgets what was drawn. The setters below return early when asked for the value
    // they already hold, so without these resets a second generator would keep the text, price and
    // countdown of the first. Selecting the same cell again keeps them and skips needless redraws.
    m_curBag = nullptr;
    m_price = -1;
    m_selectPos = selectPos;
    curMidBoardType = MidBoardType::None;
    curNormalBoardType = NormalBoardType::None;
    curTimeType = TimeType::None;
    m_curType = BtnType::Empty;
  }
  MergeLogic* logic = Logic();
  if (selectPos.IsAvailable() && logic) {
    // The same coordinates mean a bag slot while the bag is open and a board cell otherwise.
    m_item = BagOpen() ? logic->GetBagItem(selectPos.x, selectPos.y) : logic->GetAreaItem(selectPos.x, selectPos.y);
    if (!m_item) {
      // An empty slot offers to be unlocked only when its lock level is exactly 1; other empty
      // slots and cells show the hint to choose an item.
      if (BagOpen() && logic->GetBagLockLevel(selectPos) == 1) {
        SetMidBoardType(MidBoardType::Normal);
        SetNormalBoardType(NormalBoardType::BagUnlock);
      } else {
        SetMidBoardType(MidBoardType::Empty);
      }
    } else if (m_item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
      SetMidBoardType(MidBoardType::Basket);
    } else {
      SetMidBoardType(MidBoardType::Normal);
      const auto* data = Data();
      const auto& it = *m_item;
      NormalBoardType kind = NormalBoardType::Normal;
      // The order decides when several conditions hold. A locked gift comes before a running one,
      // and a generator that still holds products counts as ready even with a cooldown running.
      // Special and collectable items come last, so a timer or stored products win over them.
      if (it.giftLock)
        kind = NormalBoardType::Gift;
      else if (it.giftCd > 0)
        kind = NormalBoardType::UnlockGift;
      else if (it.rewardCd > 0)
        kind = NormalBoardType::Bubble;
      else if (!it.products.empty() || !it.refillProducts.empty())
        kind = NormalBoardType::ContainerNormal;
      else if (it.autoContainerCd > 0 && it.autoProducts.empty())
        kind = NormalBoardType::AutoContainerCD;
      else if (!it.containerCdPart.empty())
        kind = NormalBoardType::ContainerCD;
      else if (data && data->GetSpecialConfig(it.groupId, it.mergeLevel))
        kind = NormalBoardType::SpecialItem;
      else if (data && data->GetCollectConfig(it.groupId, it.mergeLevel))
        kind = NormalBoardType::CollectItem;
      SetNormalBoardType(kind);
    }
  } else {
    m_item = nullptr;
    // With no cell selected, the booster view stays up if that is the position the booster was
    // used from.
    SetMidBoardType(m_selectPos == boosterUsePos ? MidBoardType::Booster : MidBoardType::Empty);
  }
  // Selecting a cell ends the selection of a task item, and the strip redraws its marks to match.
  if (m_itemId >= 0) {
    m_itemId = -1;
    // The cast gives null when another class provides the strip, and then there is nothing to
    // redraw.
    if (auto* strip = dynamic_cast<UIMergeTask*>(Seam<IMergeTaskStrip>::Find())) strip->RefreshAllUsingTaskItem();
  }
  if (!hideBoard && !(logic && logic->Draged))
    ShowBlockTipBoard(m_curType);
  else
    HideBlockTipBoard();
}

void UIMergeItemBar::SetSelectItem(int32_t mergeId) {
  const auto* data = Data();
  if (!data || !data->IsAvailableItem(mergeId)) return;
  // Called before m_itemId is set, because SetSelectPos resets it to -1 along with the old
  // selection.
  SetSelectPos(Position::UnAvailablePos, false);
  if (MergeLogic* logic = Logic()) logic->ShowSelectFrame(Position::UnAvailablePos);
  m_itemId = mergeId;
  m_item = nullptr;
  // A merge id is the group times 100 plus the level: 1203 is level 3 of group 12. Levels count
  // from 0 inside and from 1 on screen, so with a top level of 8 it reads "4/9".
  const int32_t group = mergeId / 100, level = mergeId % 100;
  const int32_t top = data->GetGroupMaxLevel(group);
  const bool max = level == top;
  const std::string levelText =
      max ? L("UIMergeItemBar_MaxLevel")
          : Format("UIMergeItemBar_Level", std::to_string(level + 1) + "/" + std::to_string(top + 1));
  // Passing false keeps SetMidText from choosing a picture: with m_item null it would take the one
  // of a bag lock. The picture is shown and set right after, from the merge id.
  SetMidText(levelText, L(max ? "UIMergeItemBar_ItemTipMax" : "UIMergeItemBar_ItemTip"), false);
  ShowPart(frontItemBtn, true);
  AppExtensions::SetSprite(imageFrontItem, data->GetItemIcon(mergeId));
  SetButton(BtnType::Empty, "", "");
}

void UIMergeItemBar::OpenItemInfo() {
  auto* windows = Seam<IItemBarWindows>::Find();
  if (!windows) return;
  // The sources are tried in order: the selected item, then the item that unlocks the selected bag
  // slot, then the item chosen in the task strip. A slot unlocked by other means has no item to
  // explain.
  if (m_item) {
    windows->PopItemInfo(m_item->groupId, m_item->mergeLevel);
  } else if (m_selectPos.IsAvailable()) {
    const auto* lock = Data() ? Data()->GetBagLockItem(m_selectPos.x, m_selectPos.y) : nullptr;
    if (lock && lock->unlockType == MergeBagConfig::UnlockType::ByItem)
      windows->PopItemInfo(lock->mergeId / 100, lock->mergeId % 100);
  } else if (m_itemId >= 0) {
    windows->PopItemInfo(m_itemId / 100, m_itemId % 100);
  }
}

// ---- half-panels and kinds ----

void UIMergeItemBar::SetMidBoardType(MidBoardType type) {
  if (type == curMidBoardType) return;
  curMidBoardType = type;
  // Leaving the normal panel forgets its kind, so coming back redraws it even for the same kind.
  if (type != MidBoardType::Normal) curNormalBoardType = NormalBoardType::None;
  ShowPart(frontItemBtn, type != MidBoardType::Empty);
  ShowPart(boosterBoard, type == MidBoardType::Booster);
  ShowPart(normalBoard, type == MidBoardType::Normal || type == MidBoardType::Empty);
  ShowPart(buttonGroup, type == MidBoardType::Empty || type == MidBoardType::Booster || type == MidBoardType::Normal);
  ShowPart(containerBagBoard, type == MidBoardType::Basket);
  ShowPart(basketButtonGroup, type == MidBoardType::Basket);
  switch (type) {
    case MidBoardType::Basket:
      RefreshBasketBoard();
      break;
    case MidBoardType::Booster:
      RefreshBoosterBoard(false);
      SetButton(BtnType::Booster, "", "");
      break;
    case MidBoardType::Empty:
      SetMidText("", L("UIMergeItemBar_Empty"), false);
      SetButton(BtnType::Empty, "", "");
      break;
    default:
      // The normal panel leaves the countdown alone, because SetNormalBoardType chooses it next.
      return;
  }
  // Reached by the basket, booster and empty panels, none of which uses this countdown.
  SetTimeType(TimeType::Hide);
}

std::string UIMergeItemBar::GetFrontStr(bool& max) const {
  max = false;
  const auto* data = Data();
  if (!m_item || !data) return "";
  const int32_t top = data->GetGroupMaxLevel(m_item->groupId);
  // At the top level, or above it, the text for the highest level replaces the count. Otherwise
  // both numbers are raised by one: level 3 with top 8 reads "4/9".
  if (m_item->mergeLevel >= top) {
    max = true;
    return L("UIMergeItemBar_MaxLevel");
  }
  return Format("UIMergeItemBar_Level", std::to_string(m_item->mergeLevel + 1) + "/" + std::to_string(top + 1));
}

void UIMergeItemBar::SetNormalBoardType(NormalBoardType type) {
  if (m_item) {
    // Done before the early return below, so the number of refilled products stays current while
    // the kind remains the same.
    const size_t refilled = m_item->refillProducts.size();
    ShowPart(addItemTrans, refilled > 0);
    if (refilled > 0) Write(addItemCount, std::to_string(refilled));
  }
  if (type == curNormalBoardType) return;
  // Stored before the drawing starts, so a repeated call with the same kind ends at the check
  // above.
  curNormalBoardType = type;
  MergeLogic* logic = Logic();
  const auto* data = Data();
  bool max = false;
  const std::string level = GetFrontStr(max);
  auto desc = [&](std::string_view key) { SetMidText(level, L(key), true); };
  const bool sellable = m_item && logic && logic->CanRemove(*m_item);
  // Only what can be sold has a price: the value tables know no gifts or bubbles.
  const int32_t sellPrice = sellable && data ? data->GetSellPrice(m_item->groupId, m_item->mergeLevel) : 0;
  MergeBaseSettingData* base = Base();
  switch (type) {
    case NormalBoardType::BagUnlock: {
      const auto* lock = data ? data->GetBagLockItem(m_selectPos.x, m_selectPos.y) : nullptr;
      const int32_t delta = logic ? logic->GetBagUnlockDelta(m_selectPos) : 0;
      const std::string amount = std::to_string(delta);
      // Every unlock type except ads, and a missing lock entry too, gets the plain unlock button
      // with the amount.
      if (!lock || lock->unlockType != MergeBagConfig::UnlockType::ByAds) {
        SetMidText("", L("UIMergeItemBar_UnlockBy"), true);
        SetButton(BtnType::UnlockBag, amount, "");
      } else if (AdActive("UnlockBag")) {
        SetMidText("", Format("UIMergeItemBar_UnlockByAds", amount), true);
        // Reported only when the ad button was not up yet. The check has to come before SetButton,
        // which overwrites m_curType.
        if (m_curType != BtnType::UnlockBagAds) ReportAdShown("UnlockBag");
        SetButton(BtnType::UnlockBagAds, amount, "");
      } else {
        SetMidText("", L("UIMergeItemBar_NoAds"), true);
        SetButton(BtnType::Empty, "", "");
      }
      if (lock && data) AppExtensions::SetSprite(imageUnlockBag, data->GetBagLockIcon(*lock));
      SetTimeType(TimeType::Hide);
      break;
    }
    case NormalBoardType::Gift: {
      desc("UIMergeItemBar_RewardBox_CloseMax");
      const auto* gift = data && m_item ? data->GetGiftConfig(m_item->groupId, m_item->mergeLevel) : nullptr;
      // Shows how long the gift will take once started; without a gift entry the time is an empty
      // text.
      SetButton(BtnType::Unlock, LockTimeStr(gift ? gift->lockTime : 0), "");
      SetTimeType(TimeType::Hide);
      break;
    }
    case NormalBoardType::UnlockGift:
      desc("UIMergeItemBar_RewardBox_Waitting");
      // For timed kinds the buttons come from RefreshTime, which SetTimeType calls at once.
      SetTimeType(TimeType::Gift);
      break;
    case NormalBoardType::Bubble:
      SetMidText("", L("UIMergeItemBar_Bubble"), false);
      SetTimeType(TimeType::Bubble);
      break;
    case NormalBoardType::SpecialItem: {
      SetTimeType(TimeType::Hide);
      const auto* special = data && m_item ? data->GetSpecialConfig(m_item->groupId, m_item->mergeLevel) : nullptr;
      const int32_t lv = m_item ? m_item->mergeLevel : 0;
      // A level outside the list reads as 0.
      auto at = [](const std::vector<int32_t>& list, int32_t i) {
        return i >= 0 && i < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(i)] : 0;
      };
      if (special) {
        switch (special->item) {
          case MergeData::SpecialGameItem::Refill:
            SetMidText(level,
                       Format("UIMergeItemBar_Additional", std::to_string(base ? at(base->refillItemConfig, lv) : 0)),
                       true);
            break;
          case MergeData::SpecialGameItem::Scissor:
            desc("UIMergeItemBar_Scissors_Short");
            break;
          case MergeData::SpecialGameItem::CopyCam:
            SetMidText(level,
                       Format(max ? "UIMergeItemBar_CopyCamMax" : "UIMergeItemBar_CopyCam",
                              std::to_string(UITutorial::CopyCamShownLevel(lv))),
                       true);
            break;
          case MergeData::SpecialGameItem::InfiniteHeart:
            // Only the top level has the effect, so lower levels are described as items to merge.
            // The duration is rounded up to minutes: 90 seconds read as 2.
            if (max)
              SetMidText(level,
                         Format("UIMergeItemBar_InfiniteHeart",
                                std::to_string(base ? (base->infiniteEnergyDuration + 59) / 60 : 0)),
                         true);
            else
              desc("UIMergeItemBar_ItemTip");
            break;
          case MergeData::SpecialGameItem::MagicHat:
            // The hat has no description of its own; the previous selection's text must not stay.
            SetMidText(level, "", true);
            break;
        }
      }
      // The help button is offered in either case; the sell button joins it when the item may go.
      if (sellable)
        SetButton(BtnType::SellAndTutorial, "+" + std::to_string(sellPrice), "");
      else
        SetButton(BtnType::Tutorial, "", "");
      break;
    }
    case NormalBoardType::CollectItem: {
      const auto* collect = data && m_item ? data->GetCollectConfig(m_item->groupId, m_item->mergeLevel) : nullptr;
      static const char* kNames[] = {"Coin", "Diamond", "Exp", "Energy", "BP", "Star"};
      // The type is used as an index into kNames, so the order of the names has to follow the
      // numeric values of the type. A value outside 0 to 5 falls back to "Coin".
      const int32_t t = collect ? static_cast<int32_t>(collect->type) : 0;
      const std::string name = L(std::string("UIMergeItemBar_") + (t >= 0 && t < 6 ? kNames[t] : "Coin"));
      std::string text = L(max ? "UIMergeItemBar_SpItemMax" : "UIMergeItemBar_SpItem");
      const size_t a = text.find("{0}");
      if (a != std::string::npos) text.replace(a, 3, std::to_string(collect ? collect->count : 0));
      const size_t b = text.find("{1}");
      if (b != std::string::npos) text.replace(b, 3, name);
      SetMidText(level, text, true);
      SetButton(BtnType::Tutorial, "", "");
      SetTimeType(TimeType::Hide);
      break;
    }
    case NormalBoardType::Normal:
      desc(max ? "UIMergeItemBar_ItemTipMax" : "UIMergeItemBar_ItemTip");
      // An ordinary item has no refill tag, whatever was decided at the top of the method.
      ShowPart(addItemTrans, false);
      SetTimeType(TimeType::Hide);
      // Ordinary items are not sold while the bag is open. On the board a price of at least 1
      // gives the sell button, and an item worth 0 can be removed without a price.
      if (!BagOpen() && sellable) {
        if (sellPrice >= 1)
          SetButton(BtnType::Sell, "+" + std::to_string(sellPrice), "");
        else
          SetButton(BtnType::Remove, "", "");
      } else {
        SetButton(BtnType::Empty, "", "");
      }
      break;
    case NormalBoardType::AutoContainerCD:
      desc(max ? "UIMergeItemBar_ContainerCDMax" : "UIMergeItemBar_ContainerCD");
      SetTimeType(TimeType::AutoContainer);
      break;
    case NormalBoardType::ContainerCD:
      desc(max ? "UIMergeItemBar_ContainerCDMax" : "UIMergeItemBar_ContainerCD");
      SetTimeType(TimeType::Container);
      break;
    case NormalBoardType::ContainerNormal: {
      desc(max ? "UIMergeItemBar_ContainerMax" : "UIMergeItemBar_Container");
      // Only base generators can be boosted, and the button also needs a booster that is available
      // now.
      const bool baseContainer = m_item && BoardShell::IsBaseContainer(m_item->groupId);
      const bool booster = logic && logic->IsBoosterAvaliable();
      if (sellable) {
        if (baseContainer && booster)
          SetButton(BtnType::SellAndBooster, std::to_string(sellPrice), "");
        else
          SetButton(BtnType::Sell, std::to_string(sellPrice), "");
      } else if (baseContainer && m_item->GetLockType() == UserMergeData::LockType::Normal) {
        // A base generator that cannot be sold still offers the booster, provided it is not under
        // some other lock.
        SetButton(booster ? BtnType::Booster : BtnType::Empty, "", "");
      } else {
        SetButton(BtnType::Empty, "", "");
      }
      SetTimeType(TimeType::Hide);
      break;
    }
    case NormalBoardType::None:
      break;
  }
}

void UIMergeItemBar::SetMidText(const std::string& levelText, const std::string& content, bool showItem) {
  // Shown first because the bag locks below may hide it; otherwise it would stay hidden for the
  // next selection.
  ShowPart(buttonInfo, true);
  Write(midText, content);
  if (textLevel) {
    ShowPart(textLevel->transform(), !levelText.empty());
    textLevel->SetText(levelText);
  }
  // Callers that pass false either want no picture or set their own afterwards, as RemoveItem
  // does.
  if (!showItem) {
    ShowPart(frontItemBtn, false);
    return;
  }
  ShowPart(frontItemBtn, true);
  const auto* data = Data();
  if (!data) return;
  if (m_item) {
    AppExtensions::SetSprite(imageFrontItem, data->GetItemIcon(m_item->groupId, m_item->mergeLevel));
    return;
  }
  // With no item selected the picture shows what unlocks the bag slot. Money, coins and ads have
  // no item page, so the info button goes; an unlocking item keeps it, and OpenItemInfo opens its
  // page.
  const auto* lock = data->GetBagLockItem(m_selectPos.x, m_selectPos.y);
  if (!lock) return;
  switch (lock->unlockType) {
    case MergeBagConfig::UnlockType::ByMoney:
      AppExtensions::SetSprite(imageFrontItem, "c_diamond_1");
      ShowPart(buttonInfo, false);
      break;
    case MergeBagConfig::UnlockType::ByCoin:
      AppExtensions::SetSprite(imageFrontItem, "c_coin_1");
      ShowPart(buttonInfo, false);
      break;
    case MergeBagConfig::UnlockType::ByAds:
      AppExtensions::SetSprite(imageFrontItem, "c_ads");
      ShowPart(buttonInfo, false);
      break;
    case MergeBagConfig::UnlockType::ByItem:
      AppExtensions::SetSprite(imageFrontItem, data->GetItemIcon(lock->mergeId));
      break;
    default:
      break;
  }
}

void UIMergeItemBar::SetButton(BtnType t, const std::string& btnContent, const std::string& subBtnContent) {
  // The handlers of the ad, bag and undo buttons read this to learn what a press means, so it has
  // to match the buttons shown.
  m_curType = t;
  using B = BtnType;
  // Each button lists the sets it belongs to, and one call switches all of them, so nothing is
  // left over from the previous set. A new set has to be added to every list it needs.
  auto in = [t](std::initializer_list<B> set) {
    for (B b : set)
      if (b == t) return true;
    return false;
  };
  ShowPart(buttonRemove, in({B::Remove}));
  ShowPart(buttonSell, in({B::Sell, B::SellAndSkipCd, B::SellAndBooster, B::SellAndTutorial}));
  ShowPart(buttonCell, in({B::Cell, B::CellAndWatchAD}));
  ShowPart(buttonBreakBubble, in({B::Cell, B::CellAndWatchAD}));
  ShowPart(buttonUnlock, in({B::Unlock}));
  ShowPart(buttonOpenNow, in({B::OpenNow, B::OpenNowAndWatchAd}));
  ShowPart(buttonWatchAd, in({B::WatchAd, B::SkipCdAndWatchAd, B::OpenNowAndWatchAd}));
  ShowPart(buttonSkipCd, in({B::SkipCd, B::SellAndSkipCd, B::SkipCdAndWatchAd}));
  ShowPart(buttonUndo, in({B::Undo}));
  ShowPart(buttonUnlockBag, in({B::UnlockBag, B::UnlockBagAds}));
  ShowPart(buttonInfoBig, in({B::Tutorial, B::SellAndTutorial}));
  ShowPart(buttonBooster, in({B::Booster, B::SellAndBooster}));
  // The booster panel is refreshed whenever its button comes up, also beside the sell button.
  if (in({B::Booster, B::SellAndBooster})) RefreshBoosterBoard(false);
  // A price of 0 is written as the word "free": only a paid skip or opening shows its diamond.
  ShowPart(imageSkipDiamond ? imageSkipDiamond->transform() : nullptr, m_price > 0);
  ShowPart(imageOpenDiamond ? imageOpenDiamond->transform() : nullptr, m_price > 0);
  // Empty content leaves the labels as they are; such sets have no price to write.
  if (btnContent.empty()) return;
  switch (t) {
    case B::OpenNow:
      Write(textOpenPrice, btnContent);
      break;
    case B::OpenNowAndWatchAd:
      Write(textOpenPrice, btnContent);
      Write(textWatchAd, subBtnContent);
      break;
    case B::Unlock:
      Write(textUnlockTime, btnContent);
      break;
    case B::Cell:
      Write(textCellPrice, btnContent);
      break;
    case B::UnlockBag:
    case B::UnlockBagAds:
      Write(textUnlockBag, btnContent);
      break;
    case B::CellAndWatchAD:
      Write(textCellPrice, btnContent);
      Write(textWatchAd, subBtnContent);
      break;
    // The first text goes to the sell button and the second to the skip button, so callers pass
    // the sell price first.
    case B::SellAndSkipCd:
      Write(textSellPrice, btnContent);
      Write(textSkipPrice, subBtnContent);
      break;
    case B::SkipCd:
      Write(textSkipPrice, btnContent);
      break;
    case B::SkipCdAndWatchAd:
      Write(textSkipPrice, btnContent);
      Write(textWatchAd, subBtnContent);
      break;
    case B::Sell:
    case B::SellAndTutorial:
    case B::SellAndBooster:
      Write(textSellPrice, btnContent);
      break;
    default:
      break;
  }
}

// ---- countdowns and prices ----

void UIMergeItemBar::SetTimeType(TimeType type) {
  // The same type keeps the running countdown. SetSelectPos sets the type to None for a new cell,
  // so that cell gets its own end time.
  if (type == curTimeType) return;
  curTimeType = type;
  const bool timed = type == TimeType::Gift || type == TimeType::Bubble || type == TimeType::AutoContainer ||
                     type == TimeType::Container;
  // A timed kind without an item has no end time and takes the hiding path below.
  if (timed && m_item) {
    m_timeShow = true;
    switch (type) {
      case TimeType::Gift:
        // The end time is copied here and RefreshTime counts down to the copy, whereas prices are
        // worked out from the item each time.
        timeTick = m_item->giftCd;
        break;
      case TimeType::Bubble:
        timeTick = m_item->rewardCd;
        break;
      case TimeType::AutoContainer:
        timeTick = m_item->autoContainerCd;
        break;
      default:
        // A generator may have several cooldown parts; the first one is counted. With none the
        // time is 0, which RefreshTime does not write.
        timeTick = m_item->containerCdPart.empty() ? 0 : m_item->containerCdPart.front();
        break;
    }
    ShowPart(m_timeTrans, true);
    // The next refresh is put off by a full interval because one runs right here, so the price and
    // time do not wait for OnUpdate.
    time = static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()) + refreshCd;
    RefreshTime();
    return;
  }
  ShowPart(m_timeTrans, false);
  m_timeShow = false;
}

void UIMergeItemBar::ReportAdShown(const std::string& point) {
  // Both reports go together. Callers check beforehand that the ad button was not already up, so
  // price changes do not count as new showings.
  if (auto* ads = Ads()) {
    ads->TrackLogicPoint(point);
    ads->TraceAdsShow(point);
  }
}

std::string UIMergeItemBar::AdText() const {
  const int32_t reduce = Base() ? Base()->AdsReduceCD : 0;
  // m_time is in minutes. With a reduction of 30, a wait of 25 is covered by one ad and reads as
  // opening now, while a wait of 45 offers to skip 30.
  if (m_time <= reduce) return L("UIMergeItemBar_OpenNow");
  return Format("UIMergeItemBar_Skip30", std::to_string(reduce));
}

void UIMergeItemBar::RefreshTime() {
  MergeLogic* logic = Logic();
  const auto* data = Data();
  if (!m_item || !logic) return;
  // The price and its button set, or nothing when the price has not changed.
  auto apply = [this](int32_t price, const std::function<void()>& set) {
    // Runs on each refresh but rebuilds the buttons only when the price changes. m_price is stored
    // before the buttons are set because SetButton reads it to show or hide the diamonds. The
    // initial -1 differs even from a free price of 0, so the first pass goes through.
    if (price == m_price) return;
    m_price = price;
    set();
    ShowCellAgain();
  };
  switch (curTimeType) {
    case TimeType::Gift: {
      // Gifts of group 22 cost nothing to open. A price of 0 takes the free branch below, where no
      // ad is offered.
      const int32_t price = m_item->groupId == 22 ? 0 : logic->GetGiftTimePrice(m_item->giftCd);
      apply(price, [&] {
        if (price >= 1 && AdActive("OpenGift")) {
          if (m_curType != BtnType::OpenNowAndWatchAd) ReportAdShown("OpenGift");
          // Set before SetButton, because AdText compares this time with the reduction of one ad.
          m_time = MinutesTo(m_item->giftCd);
          SetButton(BtnType::OpenNowAndWatchAd, std::to_string(price), AdText());
        } else {
          SetButton(BtnType::OpenNow, price == 0 ? L("UI_Btn_Free") : std::to_string(price), "");
        }
      });
      break;
    }
    case TimeType::Bubble: {
      // rewardFromId is the merge id of the item inside the bubble: 1502 is level 2 of group 15,
      // and the price is that item's.
      const int32_t content = m_item->rewardFromId, group = content / 100;
      const int32_t price = logic->GetBuyBubblePrice(group, content % 100);
      apply(price, [&] {
        // Above the cost limit a bubble can only be bought, not opened by an ad. Groups 24 and 32
        // are exempt from the limit and may offer an ad at any price.
        if (group != 24 && group != 32 && price > logic->GetCanWatchBubbleAdsCost()) {
          SetButton(BtnType::Cell, std::to_string(price), "");
        } else if (AdActive("OpenBubble")) {
          if (m_curType != BtnType::CellAndWatchAD) ReportAdShown("OpenBubble");
          SetButton(BtnType::CellAndWatchAD, std::to_string(price), L("UIMergeItemBar_OpenNow"));
        } else {
          SetButton(BtnType::Cell, std::to_string(price), "");
        }
      });
      break;
    }
    case TimeType::AutoContainer:
    case TimeType::Container: {
      if (BagOpen()) {
        // In the bag a generator's cooldown runs on, but it cannot be skipped from there.
        if (m_price == -1) {
          m_price = 0;
          SetButton(BtnType::Empty, "", "");
        }
        break;
      }
      const bool sellable = logic->CanRemove(*m_item);
      // The sell price is made once for both generator kinds below and is used only when the item
      // can be sold.
      const std::string sell =
          sellable && data ? std::to_string(data->GetSellPrice(m_item->groupId, m_item->mergeLevel)) : "0";
      if (curTimeType == TimeType::AutoContainer) {
        // The price covers the rounds still to come. The division is a whole one and comes first:
        // a price of 10 over 3 rounds with autoContainerTimes at 1 gives 10 / 3 * 2 = 6. A missing
        // entry or no rounds gives 0 and avoids dividing by zero.
        const auto* cfg = data ? data->GetContainerConfig(m_item->groupId, m_item->mergeLevel) : nullptr;
        const int32_t price = cfg && cfg->autoTimes > 0
                                  ? cfg->autoCdPrice / cfg->autoTimes * (cfg->autoTimes - m_item->autoContainerTimes)
                                  : 0;
        apply(price, [&] {
          if (sellable)
            SetButton(BtnType::SellAndSkipCd, sell, std::to_string(price));
          else
            SetButton(BtnType::SkipCd, std::to_string(price), "");
        });
        break;
      }
      const int32_t price =
          m_item->containerCdPart.empty() ? 0 : logic->GetContainerTimePrice(m_item->containerCdPart.front());
      apply(price, [&] {
        if (price > 0) m_time = MinutesTo(m_item->containerCdPart.front());
        const std::string priceText = price == 0 ? L("UI_Btn_Free") : std::to_string(price);
        // The ad comes before the sell button: while a paid skip has an active ad, selling is not
        // offered beside it.
        if (price > 0 && AdActive("SkipCD")) {
          if (m_curType != BtnType::SkipCdAndWatchAd) ReportAdShown("SkipCD");
          SetButton(BtnType::SkipCdAndWatchAd, priceText, AdText());
        } else if (sellable) {
          SetButton(BtnType::SellAndSkipCd, sell, priceText);
        } else {
          SetButton(BtnType::SkipCd, priceText, "");
        }
      });
      break;
    }
    default:
      return;
  }
  // Written on every refresh, also when the price stayed the same, since the seconds go on. An end
  // time of 0 means there is nothing to count.
  if (timeTick != 0) {
    ShowPart(m_timeTrans, true);
    Write(timeText, CountdownStr(Remaining(timeTick)));
  }
}

// ---- actions ----

void UIMergeItemBar::RemoveSelectItem() {
  if (!m_item) return;
  const auto* data = Data();
  const int32_t value = data ? data->GetItemSellValue(m_item->MergeId()) : 0;
  const int32_t confirmAbove = Base() ? Base()->secondConfirmValue : 0;
  // A base generator asks every time, any other item only above the limit: with a limit of 50, a
  // value of 50 goes at once and 51 asks. Without settings the limit is 0, so anything of value
  // asks.
  if (!BoardShell::IsBaseContainer(m_item->groupId) && value <= confirmAbove) {
    RemoveItem();
    return;
  }
  auto* confirm = CurrentStateUI().Get<UISecondConfirmation>();
  // Without the confirmation window the item is kept; it is not sold unasked.
  if (!confirm) return;
  const std::string icon = data ? data->GetItemIcon(m_item->groupId, m_item->mergeLevel) : "";
  // The confirmation comes back later: it sells what is selected then, and only when the bar lives.
  confirm->PopConfirm(icon, [this, alive = AliveToken()] {
    if (alive.expired()) return;
    RemoveItem();
  });
}

void UIMergeItemBar::RemoveItem() {
  MergeLogic* logic = Logic();
  if (!logic || !m_item) return;
  const auto* data = Data();
  // Read before the removal, while m_item still describes the item; the undo view shows this
  // picture.
  const std::string icon = data ? data->GetItemIcon(m_item->groupId, m_item->mergeLevel) : "";
  logic->RemoveSelectItem();
  ShowPart(frontItemBtn, true);
  SetMidText("", L("UIMergeItemBar_Undo"), false);
  // SetMidText was told to show no item and has hidden the picture, so it is brought back for the
  // removed one.
  ShowPart(frontItemBtn, true);
  AppExtensions::SetSprite(imageFrontItem, icon);
  // This also sets m_curType to Undo, which GetRemovedItemBack requires.
  SetButton(BtnType::Undo, "", "");
}

void UIMergeItemBar::GetRemovedItemBack() {
  // The item can be taken back only while the undo button set is up; any other selection replaces
  // the set and ends the offer.
  if (m_curType != BtnType::Undo) return;
  if (MergeLogic* logic = Logic()) logic->GetRemovedItemBack();
  SetButton(BtnType::Empty, "", "");
}

void UIMergeItemBar::UnlockGift() {
  // The cell is redrawn only when the gift really started.
  if (MergeLogic* logic = Logic(); logic && logic->StartUnlockGift()) ShowCellAgain();
}

void UIMergeItemBar::OpenGiftNow() {
  // Passes the price last worked out by RefreshTime, the one the player sees on the button.
  if (MergeLogic* logic = Logic()) logic->OpenGiftNow(m_price);
  ShowCellAgain();
}

void UIMergeItemBar::SkipCd() {
  if (MergeLogic* logic = Logic()) logic->SkipCd(m_price);
  ShowCellAgain();
}

void UIMergeItemBar::OnClickCell() {
  MergeLogic* logic = Logic();
  if (!logic || !m_item) return;
  // The content is recorded before the purchase, while m_item is still the bubble that holds it.
  logic->KeepBubbleData(m_item->rewardFromId);
  logic->BuyBubble(m_price);
  ShowCellAgain();
}

void UIMergeItemBar::OnClickBreakBubble() {
  if (MergeLogic* logic = Logic()) logic->BreakBubble(m_selectPos);
  ShowCellAgain();
}

void UIMergeItemBar::OnClickWatchAd() {
  auto* ads = Ads();
  MergeLogic* logic = Logic();
  if (!ads || !logic) return;
  const int32_t reduce = Base() ? Base()->AdsReduceCD : 0;
  auto alive = AliveToken();
  // Reports the click and shows the ad. The reward runs from the ad's callback, which can come
  // after this method has returned, so the token and the reward are captured by value and a
  // destroyed bar is not touched.
  auto watch = [&](const char* point, std::function<void()> reward) {
    ads->TraceAdsClick(point);
    ads->ShowAds(point, [alive, reward = std::move(reward)] {
      if (!alive.expired()) reward();
    });
  };
  switch (m_curType) {
    case BtnType::OpenNowAndWatchAd:
      watch("OpenGift", [this, reduce] {
        // The logic is looked up again, because the board may have ended while the ad was playing.
        if (MergeLogic* l = Logic()) l->ReduceGiftTime(reduce);
        ShowCellAgain();
        // Marks the ad offer as used. RefreshTime reports an ad only when m_curType is not already
        // the ad set, so the next offer counts as a new showing.
        m_curType = BtnType::OpenNow;
      });
      break;
    case BtnType::SkipCdAndWatchAd:
      watch("SkipCD", [this, reduce] {
        if (MergeLogic* l = Logic()) l->ReduceCd(reduce);
        ShowCellAgain();
        m_curType = BtnType::SkipCd;
      });
      break;
    case BtnType::CellAndWatchAD:
      // Recorded before the ad starts, as the selection may be another one when it ends.
      if (m_item) logic->KeepBubbleData(m_item->rewardFromId);
      watch("OpenBubble", [this] {
        // The ad pays for the bubble, so it is bought at a price of 0.
        if (MergeLogic* l = Logic()) l->BuyBubble(0);
        ShowCellAgain();
        m_curType = BtnType::Cell;
      });
      break;
    default:
      break;
  }
}

void UIMergeItemBar::UnlockBag() {
  MergeLogic* logic = Logic();
  if (!logic) return;
  // One button serves both ways of unlocking; m_curType tells whether an ad has to be watched
  // first.
  if (m_curType == BtnType::UnlockBagAds) {
    auto* ads = Ads();
    if (!ads) return;
    ads->TraceAdsClick("UnlockBag");
    ads->ShowAds("UnlockBag", [this, alive = AliveToken()] {
      if (alive.expired()) return;
      if (MergeLogic* l = Logic()) l->UnlockBag();
      ShowCellAgain();
      // Cleared so that the next slot unlocked by an ad reports its offer again.
      m_curType = BtnType::Empty;
    });
    return;
  }
  logic->UnlockBag();
  ShowCellAgain();
}

void UIMergeItemBar::OnClickInfoBig() {
  auto* windows = Seam<IItemBarWindows>::Find();
  if (!windows || !m_item) return;
  // Group 53 is the magic hat, which has a help window of its own; the other items share the
  // tutorial window.
  if (m_item->groupId == 53)
    windows->PopMagicHatInfo();
  else
    windows->PopItemTutorial(m_item->groupId, m_item->mergeLevel);
}

void UIMergeItemBar::OnCollectReward() {
  if (MergeLogic* logic = Logic()) logic->CollectItem(m_selectPos);
  ShowCellAgain();
}

void UIMergeItemBar::OnUseInfiniteHeart() {
  if (MergeLogic* logic = Logic()) logic->ProcessInfiniteHeart(m_selectPos);
  ShowCellAgain();
}

void UIMergeItemBar::OnClickUseItem() {
  if (auto* ads = Ads()) {
    ads->GALogEvent("ClickUseItem");
    ads->AppLogEvent("ClickUseItem");
  }
  MergeLogic* logic = Logic();
  if (!logic) return;
  // A refill item on the board is used before one in the bag. With none in either place nothing is
  // changed or redrawn.
  const auto onBoard = logic->GetMergeItemPos(kRefillItemId, false);
  if (!onBoard.empty()) {
    ProcessRefill(onBoard.front(), m_selectPos, 2, false);
  } else {
    const auto inBag = logic->GetMergeItemPos(kRefillItemId, true);
    if (inBag.empty()) return;
    ProcessRefill(inBag.front(), m_selectPos, 2, true);
  }
  ShowCellAgain();
}

void UIMergeItemBar::ProcessRefill(Position itemPos, Position targetPos, int32_t level, bool itemFromBag) {
  MergeLogic* logic = Logic();
  const auto* data = Data();
  MergeBaseSettingData* base = Base();
  if (!logic || !data || !base) return;
  auto target = logic->GetAreaItem(targetPos.x, targetPos.y);
  // A container bag is unwrapped to the item it holds, so the refill reaches the generator inside.
  if (target && target->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag && logic->userMergeData)
    if (auto bag = logic->userMergeData->GetContainerBag(target->containerBagGroupId)) target = bag->GetItem();
  if (!target) return;
  const auto* cfg = data->GetContainerConfig(target->groupId, target->mergeLevel);
  // Only a generator that goes into a cooldown after its products run out can be refilled. All
  // these checks come before the refill item is taken, so a refused target costs nothing.
  if (!cfg || cfg->times < 1 || cfg->overType != MergeData::ContainerItem::OverType::CD) return;
  // The level is an index into the settings: with {5, 10, 20}, level 2 adds 20. A level outside
  // the list adds 0.
  const int32_t count = level >= 0 && level < static_cast<int32_t>(base->refillItemConfig.size())
                            ? base->refillItemConfig[static_cast<size_t>(level)]
                            : 0;
  target->FillContainerByItem(count);
  auto* parts = Seam<IBoardScreenParts>::Find();
  engine::Vector3 start;
  // The start of the flight depends on where the item was: the bag button for a bagged one, its
  // own cell for one on the board.
  if (itemFromBag) {
    logic->RemoveBagItem(itemPos);
    logic->RefreshBag(itemPos);
    if (parts) {
      start = parts->MenuGetBagBtnPos();
      parts->MenuOnPushToBag(true);
    }
  } else {
    start = logic->GetGridPos(itemPos.x, itemPos.y);
    logic->RemoveAreaItem(itemPos);
    if (logic->mergeView) logic->mergeView->RefreshItem(itemPos);
  }
  // The refill item flies from where it was to the generator; its glow plays above the
  // generator on arrival and the cell is redrawn after it.
  auto arrive = [targetPos] {
    // Runs when the flight ends, perhaps after the bar is gone, so it captures just the position
    // and looks up the logic and its view again.
    MergeLogic* l = MergeLogic::Instance;
    if (!l || !l->mergeView) return;
    l->mergeView->PlayBlockEffect(targetPos.x, targetPos.y, "Effect_AddMergeAfter", true, false, [targetPos] {
      if (MergeLogic::Instance && MergeLogic::Instance->mergeView)
        MergeLogic::Instance->mergeView->RefreshItem(targetPos);
    });
  };
  // The namespace is needed because the window has a member named State, which hides the class
  // here.
  lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  engine::GameObject* fly =
      state ? state->Pool().CreatePrefab("Effect_CollectFly", nullptr, SceneObjectPool::CacheLevel::NoRelease)
            : nullptr;
  // Without the flying object or its animation the arrival is played at once, so the generator is
  // still redrawn with its new products.
  if (!fly || !BoardViewQueries::HasAgile("CollectElement")) {
    arrive();
    return;
  }
  if (auto* elem = AppExtensions::FindComponent<engine::SpriteRenderer>(fly->transform(), "Ani/GameElem"))
    AppExtensions::SetSprite(elem, data->GetItemIcon(kRefillItemId));
  fly->SetActive(false);
  auto& mode = AgileManager::Mode1("CollectElement");
  mode.Object(fly).SetTimeScale(0.5f).MoveFromTo(start, logic->GetGridPos(targetPos.x, targetPos.y));
  // Set before Play, so the glow and the redraw are in place when the flight ends.
  mode.OnAllComplete(arrive);
  mode.Play();
}

}  // namespace lk
