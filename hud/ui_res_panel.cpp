/*
 * Keeps the currency bar in step with the player's data. Currency and experience listeners live
 * from OnPreShow to OnHideOver, the heart listener from OnCreate to OnDestroy. The handlers ignore
 * the message values and read the current state again, then animate towards it. Experience changes
 * become queued bar movements, which OnUpdate plays one after another while it also polls the
 * heart state each frame. ShowPanel can move the panel under another parent, and HidePanel brings
 * it back.
 */
#include "hud/ui_res_panel.h"

#include <cmath>
#include <cstdlib>

#include "engine/clock.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/message_name.h"
#include "framework/state.h"
#include "hud/hud_feature_seams.h"
#include "hud/hud_seams.h"
#include "hud/ui_merge_level.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "ui/number_effect.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Child;
using window_parts::ChildComponent;
constexpr const char* kInfiniteLoop = "Ani_InfinitePowerFlashloop";

// Passes null on, so lookups can be chained from a part that may be missing.
engine::Transform* TransOf(engine::Component* c) { return c ? c->transform() : nullptr; }

// Counts `text` from the number it shows now to `value`. The panel keeps the number it last set
// (`shown`) instead of reading its text back, so no text form can break the next count.
void AnimateCounter(engine::Text* text, int64_t& shown, int32_t value) {
  if (!text) return;
  double from = static_cast<double>(shown);
  NumberEffect::CurrentValue(text, from);  // mid-count: from where the count stands
  // A change of less than 2 has no whole numbers in between to show, so it is almost instant: 100
  // to 101 takes 0.01, 100 to 350 takes 0.5.
  const float duration = std::fabs(static_cast<double>(value) - from) < 2 ? 0.01f : 0.5f;
  NumberEffect::DONumberFrom(text, from, static_cast<double>(value), duration);
  // Holds the target as soon as the count starts. If a count from 100 to 350 stands at 200 when
  // 300 arrives, shown says 350, and it is CurrentValue that lets the new count begin at 200.
  shown = value;
}

// Asks the window manager first and has IHudWindows make the window only when the manager has
// none. Without a current state nothing is popped.
void PopByName(const char* name) {
  lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  UIWindowManager::UIWindow* w = UIWindowManager::Instance ? UIWindowManager::Instance->TryGetWindow(name) : nullptr;
  if (!w && state)
    if (IHudWindows* maker = Seam<IHudWindows>::Find()) w = maker->MakeWindow(name);
  if (!w && UIWindowManager::Instance && state) {
    // A window nobody makes (a build without the home): the tap does nothing. Not an error
    // line: error lines are written in every build and are read as faults.
    GameDebug::Log(UIResPanel::kTag, std::string("Window ") + name + " is not registered");
    return;
  }
  if (w && state) state->UI().Pop(w);
}
}  // namespace

// RefreshHeartTime calls this for many parts in each frame; the test leaves alone those that are
// already as wanted.
void UIResPanel::SetActiveIfChanged(engine::Transform* t, bool active) {
  if (t && t->gameObject()->activeSelf() != active) t->gameObject()->SetActive(active);
}

void UIResPanel::OnCreate() {
  engine::Transform* root = transform();
  buttonLevel = ChildComponent<engine::Button>(root, "ButtonLevel");
  engine::Transform* lv = TransOf(buttonLevel);
  levelProgress = ChildComponent<engine::Image>(lv, "LevelProgress");
  levelText = ChildComponent<engine::Text>(lv, "TextLevel");
  levelTrans = Child(lv, "ImageLevelIcon");
  buttonHeart = ChildComponent<engine::Button>(root, "ButtonHeart");
  engine::Transform* ht = TransOf(buttonHeart);
  heartAnim = ht ? ht->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
  addHeartTrans = Child(ht, "ImageAddHeart");
  heartText = ChildComponent<engine::Text>(ht, "TextHeartCount");
  heartCountDown = ChildComponent<engine::Text>(ht, "TextHeartTime");
  unfullHeartTrans = Child(ht, "BgCountDown");
  infiniteEnergyTrans = Child(ht, "BgInfinite");
  infiniteCountDown = ChildComponent<engine::Text>(ht, "TextInfiniteTime");
  heartImg = ChildComponent<engine::Image>(ht, "ImageHeartIcon");
  infiniteHeartImg = ChildComponent<engine::Image>(ht, "ImageHeartInfiniteIcon");
  infiniteIcon = Child(ht, "InfiniteImg");
  infiniteEffect = Child(root, "UIEffect_power_flash");
  buttonCoin = ChildComponent<engine::Button>(root, "ButtonCoin");
  engine::Transform* ct = TransOf(buttonCoin);
  addCoinTrans = Child(ct, "ImageAddCoin");
  coinText = ChildComponent<engine::Text>(ct, "TextCoinCount");
  coinTrans = Child(ct, "ImageCoinIcon");
  buttonDiamond = ChildComponent<engine::Button>(root, "ButtonDiamond");
  engine::Transform* dt = TransOf(buttonDiamond);
  addDiamondTrans = Child(dt, "ImageAddDiamond");
  diamondText = ChildComponent<engine::Text>(dt, "TextDiamondCount");
  diamondTrans = Child(dt, "ImageDiamondIcon");
  buttonStar = ChildComponent<engine::Button>(root, "ButtonStar");
  engine::Transform* st = TransOf(buttonStar);
  starText = ChildComponent<engine::Text>(st, "TextStarCount");
  starTrans = Child(st, "ImageStarIcon");
  aimPos = Child(root, "AimPos");
  aimPos2 = Child(root, "AimPos2");
  effectParent = Child(root, "ResFlyParent");

  AddClickEvent(buttonLevel, [this] { OnTap(static_cast<int>(IHudScreen::TraceBtnType::Level)); });
  AddClickEvent(buttonHeart, [this] { OnTap(static_cast<int>(IHudScreen::TraceBtnType::Heart)); });
  AddClickEvent(buttonCoin, [this] { OnTap(static_cast<int>(IHudScreen::TraceBtnType::Coin)); });
  AddClickEvent(buttonDiamond, [this] { OnTap(static_cast<int>(IHudScreen::TraceBtnType::Diamond)); });
  AddClickEvent(buttonStar, [this] { OnTap(static_cast<int>(IHudScreen::TraceBtnType::Star)); });

  // OnExpChange measures level-ups from this value. Starting at the present level keeps the first
  // message from playing levels gained earlier. LocalUser::Current must be set by now.
  m_lastLevel = LocalUser::Current->MergeLevel;
  if (infiniteEffect) infiniteEffect->gameObject()->SetActive(false);
  // Hearts are followed while the panel is hidden too, so this listener is kept apart from the set
  // in OnPreShow.
  MessageCenter::AddListener(MessageName::ON_HEART_CHANGE,
                             MessageCenter::MessageNoParam(this, &UIResPanel::OnHeartMessage));
  m_heartHandlerOn = true;
  RefreshHeart();
}

void UIResPanel::OnDestroy() {
  // Removal names the same object and method as the registration, and the flag skips it for a
  // panel that never got through OnCreate.
  if (m_heartHandlerOn)
    MessageCenter::RemoveListener(MessageName::ON_HEART_CHANGE,
                                  MessageCenter::MessageNoParam(this, &UIResPanel::OnHeartMessage));
  m_heartHandlerOn = false;
  // A panel destroyed while shown still has its other listeners, which would go on calling a dead
  // object.
  if (m_handlersOn) OnHideOver();
}

void UIResPanel::OnPreShow() {
  // ShowPanel calls Show without asking whether the panel is up already; the flag keeps a repeated
  // show from adding the listeners twice.
  if (!m_handlersOn) {
    MessageCenter::AddListener(MessageName::ON_DIAMOND_ADD, MessageCenter::Message(this, &UIResPanel::OnDiamondChange));
    MessageCenter::AddListener(MessageName::ON_DIAMOND_USE, MessageCenter::Message(this, &UIResPanel::OnDiamondChange));
    MessageCenter::AddListener(MessageName::ON_COIN_ADD, MessageCenter::Message(this, &UIResPanel::OnCoinChange));
    MessageCenter::AddListener(MessageName::ON_COIN_USE, MessageCenter::Message(this, &UIResPanel::OnCoinChange));
    MessageCenter::AddListener(MessageName::ON_STAR_ADD, MessageCenter::Message(this, &UIResPanel::OnStarChange));
    MessageCenter::AddListener(MessageName::ON_STAR_USE, MessageCenter::Message(this, &UIResPanel::OnStarChange));
    MessageCenter::AddListener(MessageName::ON_EXP_CHANGE, MessageCenter::Message(this, &UIResPanel::OnExpChange));
    m_handlersOn = true;
  }
  // Currency messages sent while the panel was hidden did not reach it, so the values are read
  // afresh.
  SetTexts();
}

void UIResPanel::OnHideOver() {
  // OnDestroy may call this as well, and the flag makes a repeat do nothing. The list mirrors
  // OnPreShow: a listener added there needs its removal here.
  if (!m_handlersOn) return;
  MessageCenter::RemoveListener(MessageName::ON_DIAMOND_ADD,
                                MessageCenter::Message(this, &UIResPanel::OnDiamondChange));
  MessageCenter::RemoveListener(MessageName::ON_DIAMOND_USE,
                                MessageCenter::Message(this, &UIResPanel::OnDiamondChange));
  MessageCenter::RemoveListener(MessageName::ON_COIN_ADD, MessageCenter::Message(this, &UIResPanel::OnCoinChange));
  MessageCenter::RemoveListener(MessageName::ON_COIN_USE, MessageCenter::Message(this, &UIResPanel::OnCoinChange));
  MessageCenter::RemoveListener(MessageName::ON_STAR_ADD, MessageCenter::Message(this, &UIResPanel::OnStarChange));
  MessageCenter::RemoveListener(MessageName::ON_STAR_USE, MessageCenter::Message(this, &UIResPanel::OnStarChange));
  MessageCenter::RemoveListener(MessageName::ON_EXP_CHANGE, MessageCenter::Message(this, &UIResPanel::OnExpChange));
  m_handlersOn = false;
}

float UIResPanel::ExpFill() const {
  const int32_t need =
      Seam<IHudBoard>::Find() ? Seam<IHudBoard>::Find()->GetLevelExp(LocalUser::Current->MergeLevel) : 0;
  // MergeExp 30 with 120 needed gives 0.25; the casts keep integer division from turning that into
  // 0. Without a board, or when the level needs nothing, the bar is empty. The result is not
  // clamped.
  return need > 0 ? static_cast<float>(LocalUser::Current->MergeExp) / static_cast<float>(need) : 0.0f;
}

void UIResPanel::SetTexts() {
  const LocalUser& user = *LocalUser::Current;
  // At once: a count still running on a text would overwrite it on its next tick.
  if (diamondText) GameExtensions::DONumber(diamondText, user.Diamond, 0);
  if (coinText) GameExtensions::DONumber(coinText, user.Coins, 0);
  if (levelText) levelText->SetText(std::to_string(user.MergeLevel));
  if (starText) GameExtensions::DONumber(starText, user.Star, 0);
  // AnimateCounter starts its next count from these fields, so they have to match the texts just
  // written.
  m_shownDiamonds = user.Diamond;
  m_shownCoins = user.Coins;
  m_shownStars = user.Star;
  if (levelProgress) levelProgress->SetFillAmount(ExpFill());
}

void UIResPanel::RefreshAll() {
  SetTexts();
  // SetTexts leaves the hearts out, so a full refresh adds them here.
  if (heartText && Seam<IHudHearts>::Find()) heartText->SetText(std::to_string(Seam<IHudHearts>::Find()->HeartCount()));
}

void UIResPanel::ShowPanel(engine::Transform* parent, bool showHeart, bool showCoin, bool showDiamond, bool showStar) {
  // The level button has no switch of its own here and keeps its state. A null parent leaves the
  // panel where it is.
  AppExtensions::SetActive(buttonHeart, showHeart);
  AppExtensions::SetActive(buttonDiamond, showDiamond);
  AppExtensions::SetActive(buttonCoin, showCoin);
  AppExtensions::SetActive(buttonStar, showStar);
  if (parent && transform() && transform()->parent() != parent) transform()->SetParent(parent, false);
  Show();
}

void UIResPanel::HidePanel() {
  // The panel returns to the Normal layer before it hides, so it is not left under a parent given
  // to ShowPanel, to be hidden or destroyed along with it.
  if (UIWindowManager::Instance && transform()) {
    if (engine::Transform* normal = UIWindowManager::Instance->LayerRoot(IWindowAnimation::LayerType::Normal))
      if (transform()->parent() != normal) transform()->SetParent(normal, false);
  }
  Hide();
}

void UIResPanel::SetLockEvent(bool lockEvent) {
  if (lockEvent)
    LockEvent();
  else
    UnLockEvent();
}

// A type without an icon in the bar, such as a merge item, gives null, which GetRewardPos turns
// into the origin. Heart answers with the ordinary heart icon, even while infinite energy keeps
// that icon hidden.
engine::GameObject* UIResPanel::IconOf(MergeReward::RewardType type) const {
  engine::Transform* t = nullptr;
  switch (type) {
    case MergeReward::RewardType::Star:
      t = starTrans;
      break;
    case MergeReward::RewardType::Diamond:
      t = diamondTrans;
      break;
    case MergeReward::RewardType::Heart:
      t = TransOf(heartImg);
      break;
    case MergeReward::RewardType::Exp:
      t = levelTrans;
      break;
    case MergeReward::RewardType::Coin:
      t = coinTrans;
      break;
    default:
      break;
  }
  return t ? t->gameObject() : nullptr;
}

engine::Vector3 UIResPanel::GetRewardPos(MergeReward::RewardType type) const {
  engine::GameObject* g = IconOf(type);
  return g ? g->transform()->position() : engine::Vector3{0, 0, 0};
}

engine::GameObject* UIResPanel::GetRewardObj(MergeReward::RewardType type) const { return IconOf(type); }

// Gains and spending share one handler, as they do for coins and stars. The message is just a
// signal: the target is the balance in LocalUser, which must be updated before the message goes
// out. Two messages in quick succession therefore still end on the right number.
void UIResPanel::OnDiamondChange(const MessageCenter::Values&) {
  AnimateCounter(diamondText, m_shownDiamonds, LocalUser::Current->Diamond);
}
void UIResPanel::OnCoinChange(const MessageCenter::Values&) {
  AnimateCounter(coinText, m_shownCoins, LocalUser::Current->Coins);
}
void UIResPanel::OnStarChange(const MessageCenter::Values&) {
  AnimateCounter(starText, m_shownStars, LocalUser::Current->Star);
}

void UIResPanel::RefreshHeart() {
  if (!Seam<IHudHearts>::Find()) return;
  const int32_t count = Seam<IHudHearts>::Find()->HeartCount();
  if (heartText) {
    // Measured from the count seen by the previous call: 5 to 6 is set at once, 5 to 20 counts for
    // 0.5. The widening to int64_t keeps the subtraction from overflowing.
    if (std::abs(static_cast<int64_t>(count) - tmp_heartCount) < 2)
      GameExtensions::DONumber(heartText, count, 0);
    else
      GameExtensions::DONumber(heartText, count, 0.5f);
  }
  tmp_heartCount = count;
}

// Polled in each frame. The infinite and the ordinary look exclude each other, and each branch
// sets all the parts that the other one switches. A part added to one branch needs its opposite in
// the other, or it stays behind after the change.
void UIResPanel::RefreshHeartTime() {
  if (!Seam<IHudHearts>::Find()) return;
  IHudHearts& hearts = *Seam<IHudHearts>::Find();
  if (hearts.HasInfiniteEnergy()) {
    SetActiveIfChanged(infiniteEnergyTrans, true);
    if (infiniteCountDown) infiniteCountDown->SetText(hearts.GetInfiniteEnergyStr());
    SetActiveIfChanged(TransOf(infiniteHeartImg), true);
    SetActiveIfChanged(infiniteIcon, true);
    SetActiveIfChanged(infiniteEffect, true);
    SetActiveIfChanged(TransOf(heartImg), false);
    SetActiveIfChanged(unfullHeartTrans, false);
    SetActiveIfChanged(TransOf(heartText), false);
    SetActiveIfChanged(addHeartTrans, false);
    // Started only when it is not running yet, not afresh in each frame.
    if (heartAnim && !heartAnim->IsPlaying(kInfiniteLoop)) heartAnim->Play(kInfiniteLoop);
    return;
  }
  SetActiveIfChanged(infiniteEnergyTrans, false);
  SetActiveIfChanged(infiniteIcon, false);
  SetActiveIfChanged(TransOf(infiniteHeartImg), false);
  SetActiveIfChanged(infiniteEffect, false);
  SetActiveIfChanged(TransOf(heartText), true);
  SetActiveIfChanged(TransOf(heartImg), true);
  // Stops whatever clip is running on the heart, not just the infinite loop, so another clip
  // played on this component ends at the next update while energy is not infinite.
  if (heartAnim && heartAnim->isPlaying()) heartAnim->Stop();
  // The countdown and the add icon belong together: both show below a full store and vanish when
  // it is full.
  const bool unfull = !hearts.IsFullHeart();
  if (unfull && heartCountDown) heartCountDown->SetText(hearts.GetHeartTimeStr());
  SetActiveIfChanged(unfullHeartTrans, unfull);
  SetActiveIfChanged(addHeartTrans, unfull);
}

void UIResPanel::OnExpChange(const MessageCenter::Values&) {
  // Splits a gain into one movement for each level gained and a last one to the present fill. From
  // level 3 at 0.4 to level 5 at 0.25 the queue gets 0.4 to 1 ending in level 4, 0 to 1 ending in
  // level 5, and 0 to 0.25 staying at 5.
  const int32_t L0 = m_lastLevel;
  const int32_t L = LocalUser::Current->MergeLevel;
  const float F = levelProgress ? levelProgress->fillAmount() : 0.0f;
  for (int32_t i = 0; i < L - L0; ++i) {
    const float S = i == 0 ? F : 0.0f;
    // The duration equals the distance to fill, so the bar moves at the same speed in each step:
    // 0.4 to 1 lasts 0.6.
    m_animQueue.emplace_back(1 - S, S, 1.0f, L0 + i + 1);
  }
  const float E = ExpFill();
  // On the same level the bar goes on from where it stands; after a level change it starts empty.
  // If the target is not ahead of the start, the duration is zero or less and ProcessProgress
  // jumps to the end.
  const float S = L == L0 ? F : 0.0f;
  m_animQueue.emplace_back(E - S, S, E, L);
  m_lastLevel = L;
}

void UIResPanel::ProcessProgress() {
  auto& clock = engine::Clock::Get();
  if (m_playingProgress) {
    // A negative start time marks a movement that has not begun. Taking one frame off lets the bar
    // move in its first frame: with a frame of 0.02, t is 0.02 and not 0.
    if (m_curAnim.startTime < 0) m_curAnim.startTime = static_cast<float>(clock.Time()) - clock.DeltaTime();
    const float t = static_cast<float>(clock.Time()) - m_curAnim.startTime;
    // Halfway through a movement from 0.4 to 1 lasting 0.6, t is 0.3 and the fill is 0.4 + 0.5 *
    // 0.6 = 0.7. The duration test also keeps the division below away from zero.
    if (t <= m_curAnim.duration && m_curAnim.duration > 0) {
      if (levelProgress)
        levelProgress->SetFillAmount(m_curAnim.startFill +
                                     t / m_curAnim.duration * (m_curAnim.endFill - m_curAnim.startFill));
    } else {
      // The level number changes when its bar is full, not when the message arrives. The exact end
      // fill is set because the last frame usually overshoots the duration.
      if (levelText) levelText->SetText(std::to_string(m_curAnim.endLevel));
      if (levelProgress) levelProgress->SetFillAmount(m_curAnim.endFill);
      m_playingProgress = false;
    }
  }
  // The next movement is taken in the same call but first drawn in the next update, so a full bar
  // is seen before it starts again from empty.
  if (!m_playingProgress && !m_animQueue.empty()) {
    m_curAnim = m_animQueue.front();
    m_animQueue.pop_front();
    m_playingProgress = true;
  }
}

void UIResPanel::OnUpdate() {
  RefreshHeartTime();
  ProcessProgress();
}

void UIResPanel::OnTap(int traceKind) {
  const auto kind = static_cast<IHudScreen::TraceBtnType>(traceKind);
  // Traced before the action, so a tap is recorded even when nothing is there to answer it.
  if (Seam<IHudScreen>::Find()) Seam<IHudScreen>::Find()->TraceClick(kind);
  switch (kind) {
    case IHudScreen::TraceBtnType::Level:
      if (lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr) state->UI().Pop<UIMergeLevel>();
      break;
    case IHudScreen::TraceBtnType::Heart:
      if (Seam<IHudOffers>::Find()) Seam<IHudOffers>::Find()->PopGetMoreHeart();
      break;
    case IHudScreen::TraceBtnType::Coin:
    case IHudScreen::TraceBtnType::Diamond:
      // Coins and diamonds lead to the same place: a page of the HUD screen while that is active,
      // otherwise the shop popup. PurchaseSource is set before either opens, so whatever reads it
      // from then on finds the right origin.
      if (Seam<IHudScreen>::Find() && Seam<IHudScreen>::Find()->IsAcitve()) {
        GlobalVars::PurchaseSource = "HUD";
        Seam<IHudScreen>::Find()->PageTo(0);
      } else {
        GlobalVars::PurchaseSource = "InGame";
        if (Seam<IHudOffers>::Find()) Seam<IHudOffers>::Find()->PopShop();
      }
      break;
    case IHudScreen::TraceBtnType::Star:
      // An active extra-star feature takes the tap. Otherwise the window is popped by name, which
      // does nothing more than log when nobody can make it.
      if (IHudExtraStar* extraStar = Seam<IHudExtraStar>::Find(); extraStar && extraStar->IsActive())
        extraStar->Pop();
      else
        PopByName("UINoStar");
      break;
  }
}

}  // namespace lk
