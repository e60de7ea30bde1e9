/*
 * Runs the HUD's side-game page, which has four entries: the timed merge, its challenge, and two
 * sub-games that share one entry type. OnCreate finds each entry's parts by child name and wires
 * its buttons; Refresh then picks what each entry shows from the play counts, levels and days it
 * reads through seams, and OnUpdate rewrites the countdown texts. A play button starts its game
 * through the same seams, and the timed entries then count the play and refresh themselves.
 * OnCreate has to come first, since Refresh returns at once while the board is null.
 */
#include "hud/hud_sub_game_board.h"

#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "hud/activity_manager.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Child;
using window_parts::ChildComponent;
using window_parts::SetActive;
using window_parts::SetText;

using AE = AppExtensions;
using B = SubGameBoard;
constexpr int32_t TimeMerge = SubGameBoard::TimeMerge;
constexpr int32_t TimeMergeChallenge = SubGameBoard::TimeMergeChallenge;

// Tests the whole parent chain, so an entry counts as inactive while the page above it is hidden,
// even if its own flag is on.
bool Active(engine::Transform* t) { return t && t->gameObject()->activeInHierarchy(); }

// A localised text with its one argument in place of "{0}".
std::string Format(std::string_view key, const std::string& arg) {
  std::string text = LocalizationManager::GetLocalizationStr(key);
  const size_t at = text.find("{0}");
  // 3 is the length of "{0}". Only the first occurrence is replaced: "Level {0}" with "5" gives
  // "Level 5", and a text without the mark comes back unchanged.
  if (at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

ITimeMerge* Timed() { return Seam<ITimeMerge>::Find(); }
ISubGames* Games() { return Seam<ISubGames>::Find(); }
bool TimedActive(int32_t mode) { return Timed() && Timed()->IsActive(mode); }
// Without a provider this gives 0, which also means "no play used yet", so Refresh tests
// TimedActive before it reads a 0 as a free play.
int32_t PlayTime(int32_t mode) { return Timed() ? Timed()->GetPlayTime(mode) : 0; }
std::string TimedTimeStr(int32_t mode) { return Timed() ? Timed()->GetTimeStr(mode) : std::string(); }
int32_t OpenLevel() { return Timed() ? Timed()->OpenLevel() : 0; }

void Wire(engine::Button* b, std::function<void()> action) {
  if (b) HudManager::AddClickEvent(b, std::move(action), true);
}

void Toast(const std::string& text, float seconds) {
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips(text, seconds);
}

void PlayBoardClip(const char* clip) {
  engine::LegacyAnimation* anim = B::trans ? B::trans->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
  if (!anim) return;
  // CustomPlay hands back an item that still has to be started; an empty one means there is
  // nothing to play.
  if (auto item = AnimationExtensions::CustomPlay(anim, clip)) item->Start();
}

// Its address identifies the owner and its value is never read. Adding and removing a listener
// must pass the same address.
int g_owner = 0;  // the message listeners' owner
void OnRefreshMessage() { SubGameBoard::Refresh(); }
// The page's locks and tips are texts its code writes: a new language writes them again.
void OnLanguageChange() { SubGameBoard::Refresh(); }

}  // namespace

// The challenge opens on the state of the ordinary timed merge, not on its own mode, and needs a
// score above 0: with 0 it stays locked, with 1 it can open. Without an activity manager, E002
// counts as active.
bool SubGameBoard::ChallengeOpen() {
  const bool e002 = ActivityManager::Instance ? ActivityManager::Instance->IsActive("E002") : true;
  return TimedActive(TimeMerge) && e002 && LocalUser::Current && LocalUser::Current->TimeMergeScore > 0;
}

void SubGameBoard::OnCreate(engine::Transform* hud, engine::Transform* board) {
  // Stored before the null check, so a missing board leaves the page null and later refreshes do
  // nothing.
  trans = board;
  if (!board) {
    GameDebug::LogError(kTag, "the HUD has no SubGameBoard");
    return;
  }
  MessageCenter::AddListener(MessageName::ON_SUBGAMEBOARD_REFRESH,
                             MessageCenter::MessageNoParam(&g_owner, &OnRefreshMessage));
  MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE,
                             MessageCenter::MessageNoParam(&g_owner, &OnLanguageChange));
  // The two timed entries refresh themselves at the end of Create. The two sub-game entries below
  // do not, and keep the template's look until the first SubGameBoard::Refresh.
  timeMergeItem.Create(Child(board, "TimeMergeBoard"));
  timeMergeChallengeItem.Create(Child(board, "TimeMergeChallengeBoard"));
  subGameDot = Child(hud, "SubGameDot");
  // The sub-game tab's dot keeps the text child's name it was drawn with.
  textSubGameDot = ChildComponent<engine::Text>(subGameDot, "TextShopDot");
  jewelMinerItem.Create(Child(board, "JewelMergeBoard"), JewelMiner);
  masterBuilderBoard.Create(Child(board, "MasterBuilderBoard"), MasterBuilder);
}

void SubGameBoard::Refresh() {
  if (!trans) return;
  timeMergeChallengeItem.Refresh();
  timeMergeItem.Refresh();
  // The dot marks an unused free play. There is one at most, hence the fixed "1".
  const bool dot = TimedActive(TimeMerge) && PlayTime(TimeMerge) == 0;
  SetActive(subGameDot, dot);
  if (dot) SetText(textSubGameDot, "1");
  if (ISubGames* g = Games()) g->InitCountDown();
  jewelMinerItem.Refresh();
  masterBuilderBoard.Refresh();
}

// The challenge entry is left out because it shows no countdown; its texts change only on a
// refresh.
void SubGameBoard::OnUpdate() {
  timeMergeItem.Update();
  jewelMinerItem.Update();
  masterBuilderBoard.Update();
}

void SubGameBoard::Show() { PlayBoardClip("Ani_ShowSubGameBoard"); }
void SubGameBoard::Hide() { PlayBoardClip("Ani_HideSubGameBoard"); }

void SubGameTimeMergeItem::Create(engine::Transform* entry) {
  trans = entry;
  if (!entry) return;
  btnFree = ChildComponent<engine::Button>(entry, "PlayButton");
  btnDisable = ChildComponent<engine::Button>(entry, "CDButton");
  timeBoard = Child(entry, "TimeBoard");
  freeTip = ChildComponent<engine::Text>(entry, "TimeText");
  unlockTip = ChildComponent<engine::Text>(entry, "NotUnlockTip");
  // The handler keeps this item's address, so the item must stay where it is for as long as the
  // button can be clicked.
  Wire(btnFree, [this] { OnPlay(); });
  Wire(btnDisable, [this] { OnWaiting(); });
  if (ITimeMerge* t = Timed()) t->InitCountDown(TimeMerge);
  Refresh();
}

void SubGameTimeMergeItem::Refresh() {
  // A refresh made while the entry is hidden changes nothing, so its look is brought up to date
  // only by a refresh made while it shows.
  if (!Active(trans)) return;
  if (TimedActive(TimeMerge)) {
    SetActive(timeBoard, true);
    SetActive(unlockTip, false);
    const bool free = PlayTime(TimeMerge) == 0;
    SetActive(btnFree, free);
    SetActive(btnDisable, !free);
  } else {
    SetActive(btnFree, false);
    SetActive(btnDisable, false);
    SetActive(timeBoard, false);
    SetActive(unlockTip, true);
    SetText(unlockTip, Format("UI_UnlockAtLevel", std::to_string(OpenLevel())));
  }
}

void SubGameTimeMergeItem::Update() {
  // The time board is on only while the mode is active, so a locked entry gets no countdown text.
  if (!Active(trans) || !Active(timeBoard)) return;
  SetText(freeTip, PlayTime(TimeMerge) == 0 ? LocalizationManager::GetLocalizationStr("UI_FreePlayAvailable")
                                            : Format("UI_FreePlayCountdown", TimedTimeStr(TimeMerge)));
}

void SubGameTimeMergeItem::OnPlay() {
  ITimeMerge* t = Timed();
  // A run that is already open blocks another start, so a repeated tap neither loads nor counts a
  // second play.
  if (!t || t->RunOpen()) return;
  t->LoadSubMergeGame(false, 0);
  t->AddPlayTime(TimeMerge);
  // Comes after the play is counted, so that the buttons are chosen from the new count.
  Refresh();
}

void SubGameTimeMergeItem::OnWaiting() { Toast(Format("UI_FreePlayCountdown", TimedTimeStr(TimeMerge)), 2); }

void SubGameTimeMergeChallengeItem::Create(engine::Transform* entry) {
  trans = entry;
  if (!entry) return;
  btnDiamond = ChildComponent<engine::Button>(entry, "PlayButton");
  icon = ChildComponent<engine::Image>(entry, "Icon");
  unlockTip = ChildComponent<engine::Text>(entry, "NotUnlockTip");
  cost = ChildComponent<engine::Text>(entry, "Cost");
  score = ChildComponent<engine::Text>(entry, "Score");
  btnFree = ChildComponent<engine::Button>(entry, "FreeBtn");
  Wire(btnDiamond, [this] { OnPay(); });
  Wire(btnFree, [this] { OnFree(); });
  if (ITimeMerge* t = Timed()) t->InitCountDown(TimeMergeChallenge);
  Refresh();
}

void SubGameTimeMergeChallengeItem::Refresh() {
  if (!trans) return;
  SetText(score, std::to_string(LocalUser::Current ? LocalUser::Current->TimeMergeScore : 0));
  if (SubGameBoard::ChallengeOpen()) {
    SetActive(unlockTip, false);
    const int32_t t = PlayTime(TimeMergeChallenge);
    ITimeMerge* timed = Timed();
    // The price depends on how many challenges were already played; 0 selects the free button. A
    // price other than 0 also proves that `timed` is set, which the icon line below relies on.
    const int32_t c = timed ? timed->GetChallengePlayCost(t) : 0;
    SetActive(btnDiamond, c != 0);
    SetActive(btnFree, c == 0);
    if (c != 0) {
      AE::SetSprite(icon, timed->IsMoneyRound(t) ? "c_diamond_1" : "c_coin_1");
      SetText(cost, std::to_string(c));
    }
  } else {
    SetActive(unlockTip, true);
    SetText(unlockTip, Format("UI_UnlockAfterPlay", LocalizationManager::GetLocalizationStr("SubGame_Title1")));
    SetActive(btnDiamond, false);
    SetActive(btnFree, false);
  }
}

void SubGameTimeMergeChallengeItem::OnPay() {
  ITimeMerge* timed = Timed();
  LocalUser* user = LocalUser::Current;
  if (!timed || !user || timed->RunOpen()) return;
  // Count, price and currency are read again at the tap, before AddPlayTime, so the charge belongs
  // to the round about to start.
  const int32_t t = timed->GetPlayTime(TimeMergeChallenge);
  const int32_t c = timed->GetChallengePlayCost(t);
  const bool diamonds = timed->IsMoneyRound(t);
  const bool paid = diamonds ? user->UseDiamond(c, "TimeMergeChallenge") : user->UseCoin(c, "TimeMergeChallenge");
  // A failed payment starts and counts nothing. It records what the purchase is for and turns the
  // pager to page 0, the shop.
  if (!paid) {
    GlobalVars::PurchaseSource = "TimeMergeChallenge";
    if (HudManager::pageView) HudManager::pageView->pageTo(0);
    return;
  }
  // Only a diamond price is passed on: a round costing 20 diamonds passes 20, one costing 20 coins
  // passes 0.
  timed->LoadSubMergeGame(true, diamonds ? c : 0);
  timed->AddPlayTime(TimeMergeChallenge);
  Refresh();
}

// Checks no price itself: it relies on Refresh showing this button only when the price is 0. The
// play still counts, so the next price is looked up for a higher count.
void SubGameTimeMergeChallengeItem::OnFree() {
  ITimeMerge* timed = Timed();
  if (!timed || timed->RunOpen()) return;
  timed->LoadSubMergeGame(true, 0);
  timed->AddPlayTime(TimeMergeChallenge);
  Refresh();
}

void SubGameEntryItem::Create(engine::Transform* entry, int32_t subGame) {
  game = subGame;
  trans = entry;
  if (!entry) return;
  btnPlay = ChildComponent<engine::Button>(entry, "PlayButton");
  time = ChildComponent<engine::Text>(entry, "TimeText");
  timeBoard = Child(entry, "TimeBoard");
  tip = ChildComponent<engine::Text>(entry, "NotUnlockTip");
  Wire(btnPlay, [this] { OnPlay(); });
}

void SubGameEntryItem::Refresh() {
  // Tests only for null, not with Active: the entry switches itself off outside its days, and an
  // activity test would then keep it from ever switching back on.
  if (!trans) return;
  ISubGames* g = Games();
  const bool inDay = g && g->InDay(game);
  SetActive(trans, inDay);
  // Past this point `g` is set, because `inDay` is true only with a provider.
  if (!inDay) return;
  if (g->IsLevelEnough(game)) {
    const bool finished = g->IsFinished(game);
    SetActive(btnPlay, !finished);
    SetActive(timeBoard, !finished);
    SetActive(tip, finished);
    if (finished)
      SetText(tip, LocalizationManager::GetLocalizationStr("SubGame_Finished_1") +
                       LocalizationManager::GetLocalizationStr("SubGame_Finished_2"));
  } else {
    SetActive(btnPlay, false);
    SetActive(timeBoard, false);
    SetActive(tip, true);
    const SubGameSettingData* s = SubGameSettingData::Instance.get();
    // Any game other than JewelMiner takes the MasterBuilder level, and 0 is shown while the
    // settings are not loaded.
    const int32_t level =
        s ? (game == SubGameBoard::JewelMiner ? s->JewelMinerOpenLevel : s->MasterBuilderOpenLevel) : 0;
    SetText(tip, Format("UI_UnlockAtLevel", std::to_string(level)));
  }
}

void SubGameEntryItem::Update() {
  // Refresh hides the time board for a locked or finished game, which also stops its countdown
  // here.
  if (!Active(trans) || !Active(timeBoard)) return;
  ISubGames* g = Games();
  SetText(time, Format("UI_SubGame_CloseAfter", g ? g->GetTimeStr(game) : std::string()));
}

void SubGameEntryItem::OnPlay() {
  const char* name = game == SubGameBoard::JewelMiner ? "JewelMiner" : "MasterBuilder";
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) {
    // Both events go out before the game is asked to play, and are sent even when no provider is
    // there to start it. For JewelMiner they are "SubGameEnter:JewelMiner" and
    // "SubGameEnter_JewelMiner".
    a->GALogEvent(std::string("SubGameEnter:") + name);
    a->AppLogEvent(std::string("SubGameEnter_") + name, {});
  }
  if (ISubGames* g = Games()) g->Play(game);
}

void SubGameBoard::ResetForTests() {
  // Removal names the same owner and handler pairs that OnCreate registered, so a later OnCreate
  // does not add them twice.
  MessageCenter::RemoveListener(MessageName::ON_SUBGAMEBOARD_REFRESH,
                                MessageCenter::MessageNoParam(&g_owner, &OnRefreshMessage));
  MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE,
                                MessageCenter::MessageNoParam(&g_owner, &OnLanguageChange));
  trans = nullptr;
  timeMergeItem = {};
  timeMergeChallengeItem = {};
  subGameDot = nullptr;
  textSubGameDot = nullptr;
  jewelMinerItem = {};
  masterBuilderBoard = {};
}

}  // namespace lk
