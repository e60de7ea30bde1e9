// The task strip's side parts: the build, room and energy-booster buttons, the piggy-bank card
// with its diamond collection during a hand-in, and the daily-reward badge of generated tasks
// with its reward tip.
#include <algorithm>
#include <cmath>

#include "board/merge_logic.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_merge_task.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/legacy_animation.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "shell/global_vars.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

using template_parts::Child;
using template_parts::ChildComponent;

// A null pointer counts as not shown, so callers may pass optional parts unchecked. Only the
// object's own active flag is read, so an inactive parent goes unnoticed.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
bool Shown(const engine::Transform* t) { return t && t->gameObject()->activeSelf(); }

// The result can be called without a null check: an empty function becomes one that does nothing,
// and any other goes through SafeCall::Once.
std::function<void()> OnceOrNoop(std::function<void()> fn) {
  return fn ? SafeCall::Once(std::move(fn)) : [] {};
}

// Rounds down, so 0.456 gives "45%" and 0.999 gives "99%"; "100%" is not reached while the bank is
// still short of full.
std::string PercentText(float p) { return std::to_string(static_cast<int32_t>(std::floor(p * 100))) + "%"; }

// Where the collection's particles stand on the card.
constexpr engine::Vector3 kPiggyEffectPos{-300, 82, 0};
constexpr engine::Vector3 kPiggyEffectScale{100, 100, 1};

}  // namespace

// ---- build, room and energy-booster buttons ----

void UIMergeTask::RefreshBuildBtn() {
  // A count below 1 hides the button. The tip sound belongs to the change from hidden to shown, so
  // a refresh that only moves the count from 2 to 3 updates the number silently.
  const int32_t n = ITaskStripNeighbours::Get().CanBuildCount();
  bool shown = false;
  if (buildBtn) {
    if (n < 1) {
      AppExtensions::SetActive(buildBtn, false);
    } else {
      if (buildCount) buildCount->SetText(std::to_string(n));
      if (!Shown(buildBtn)) {
        AppExtensions::SetActive(buildBtn, true);
        GameAudioManager::PlaySound("sound_buildtip");
      }
      shown = true;
    }
  }
  // Told on every refresh, even when the strip has no build button; the value is then false.
  if (disKeeper) disKeeper->SetBuildItemActive(shown);
  buildBtnShowed = shown;
}

void UIMergeTask::OnClickBuild() {
  // The decoration window opened from the board brings the player back to the board.
  if (MergeLogic::Instance) MergeLogic::Instance->HideMergeArea(false, nullptr);
  ITaskStripNeighbours::Get().PopBuildFromBoard();
}

void UIMergeTask::RefreshRoomBtn() {
  // Without a button the neighbour is not asked at all, and both disKeeper and roomBtnShowed
  // receive false.
  const bool shown = roomBtn && ITaskStripNeighbours::Get().NextRoomOpenable();
  AppExtensions::SetActive(roomBtn, shown);
  if (disKeeper) disKeeper->SetRoomItemActive(shown);
  roomBtnShowed = shown;
}

void UIMergeTask::OnClickRoom() {
  if (MergeLogic::Instance) MergeLogic::Instance->HideMergeArea(true, nullptr);
  ITaskStripNeighbours::Get().PopNextRoom();
}

void UIMergeTask::RefreshEnergyBooster() {
  if (!m_buttonEnergyBooster) return;
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  const bool active = n.EnergyBoosterIsActive();
  AppExtensions::SetActive(m_buttonEnergyBooster, active);
  // The sprite is chosen only for an active booster; active decides whether the button is there,
  // on or off decides how it looks.
  if (!active) return;
  AppExtensions::SetSprite(m_buttonEnergyBooster->gameObject()->GetComponent<engine::Image>(),
                           n.EnergyBoosterIsOn() ? "btn_booster_on" : "btn_booster_off");
}

void UIMergeTask::OnClickEnergyBooster() { ITaskStripNeighbours::Get().PopEnergyBooster(); }

// ---- piggy-bank card ----

UIMergeTask::UIPiggyBankItem::UIPiggyBankItem(UIMergeTask* strip, engine::Transform* t) : trans(t) {
  btn = ChildComponent<engine::Button>(t, "ButtonCollect");
  pigImg = ChildComponent<engine::Image>(t, "PigImg");
  // The pig picture is a second click target beside the collect button, and both lead to OnClick.
  pigBtn = pigImg ? pigImg->gameObject()->GetComponent<engine::Button>() : nullptr;
  progress = ChildComponent<engine::Image>(t, "Progress");
  progressText = ChildComponent<engine::Text>(t, "ProgressText");
  p1 = Child(t, "P1");
  for (engine::Button* b : {btn, pigBtn})
    if (b && strip) {
      // Old listeners go first so that a tap runs OnClick once. The handler captures this, so the
      // card must keep its address while the buttons live; the strip holds it through a
      // unique_ptr.
      AppExtensions::ClearListener(b);
      strip->AddClickEvent(b, [this] { OnClick(); });
    }
}

// Sets everything at once, without tweens. At level 3 a progress of 0.45 picks "a_pig_pig_3" and a
// progress of 1 picks "a_pig_pig_full_3".
void UIMergeTask::UIPiggyBankItem::Refresh() {
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  const float p = n.PiggyProgress();
  const std::string level = std::to_string(n.PiggyLevel());
  AppExtensions::SetSprite(pigImg, (p == 1 ? "a_pig_pig_full_" : "a_pig_pig_") + level);
  if (progressText) progressText->SetText(PercentText(p));
  if (progress) progress->SetFillAmount(p);
  AppExtensions::SetActive(btn, p >= 1);
}

// The animated counterpart of Refresh for a collection. It leaves the pig sprite as it is and
// moves only the text, the bar and the collect button, with the text and bar sharing the same
// delay and duration.
void UIMergeTask::UIPiggyBankItem::RefreshWithAnim() {
  const float p = ITaskStripNeighbours::Get().PiggyProgress();
  engine::TweenManager& tweens = engine::TweenManager::Main();
  if (engine::Text* text = progressText) {
    // The text is typed over the old one, without scrambling.
    const std::string from = text->text();
    const std::string to = PercentText(p);
    auto shown = std::make_shared<float>(0);
    tweens
        .To([shown] { return *shown; },
            [text, shown, from, to](float v) {
              *shown = v;
              // The first k characters come from the new text and the rest from the old. Going
              // from "45%" to "100%", v = 0.5 gives k = 2 and shows "10" + "%"; v = 1 gives k = 4
              // and shows "100%".
              const size_t k = static_cast<size_t>(std::ceil(v * static_cast<float>(to.size())));
              text->SetText(to.substr(0, k) + (k < from.size() ? from.substr(k) : std::string()));
            },
            1, 0.2f)
        .SetDelay(0.5f)
        .SetTarget(text->gameObject());
  }
  engine::Button* collect = btn;
  // Captures the button pointer and the progress by value, so the callback does not go through the
  // card. It waits for the bar to finish filling; with no bar it runs immediately.
  auto showButton = [collect, p] { AppExtensions::SetActive(collect, p >= 1); };
  if (engine::Image* fill = progress) {
    tweens.To([fill] { return fill->fillAmount(); }, [fill](float v) { fill->SetFillAmount(v); }, p, 0.2f)
        .SetDelay(0.5f)
        .SetTarget(fill->gameObject())
        .OnComplete(showButton);
  } else {
    showButton();
  }
}

// Tests one point, P1, against the open 0 to 1 viewport range, so a card that is partly on screen
// counts by that point alone: (0.5, 1.2) is off screen. Without P1 the card counts as off screen
// and PlayEffect lifts it.
bool UIMergeTask::UIPiggyBankItem::IsVisiable() const {
  if (!p1) return false;
  const engine::Camera* camera = GlobalVars::cameraUI;
  const engine::Vector3 v = camera ? camera->WorldToViewportPoint(p1->position())
                                   : engine::Camera::Main().WorldToViewportPoint(p1->position());
  return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
}

void UIMergeTask::UIPiggyBankItem::PlayParticle(const std::string& name, Action onComplete) {
  if (!EffectManager::Instance || !trans) {
    // The callback still runs when no effect can be made, so whatever waits on the collection goes
    // on.
    if (onComplete) onComplete();
    return;
  }
  auto fx = EffectManager::Instance->CreateEffect<ParticleEffect>(name);
  fx->SetTarget(trans->gameObject(), true, false);
  fx->SetScale(kPiggyEffectScale).SetLocalPosition(kPiggyEffectPos).SetAudio("sound_piggycollect");
  if (onComplete) fx->OnComplete(std::move(onComplete));
  fx->Play();
}

// Takes one of two paths. A card in view plays the particles in place; a card scrolled out of view
// is lifted out of the row through setParent, animated by the strip player, and returned through
// resetParent. The parent callbacks are used only on the second path.
void UIMergeTask::UIPiggyBankItem::PlayEffect(Action setParent, Action resetParent, Action onComplete) {
  RefreshWithAnim();
  const bool full = ITaskStripNeighbours::Get().PiggyProgress() >= 1;
  const std::string effect = full ? "Effect_Pigg_DiamondCollectFull" : "Effect_Pigg_DiamondCollect";
  Action done = OnceOrNoop(std::move(onComplete));
  if (IsVisiable()) {
    PlayParticle(effect, done);
    return;
  }
  // A second collection during a lift does not move the card again; it has already started the
  // number tweens above and now just reports completion.
  if (playingAgile) {
    done();
    return;
  }
  // While this is set, RefreshPiggyBankBoard leaves the card's parent and order alone. It is
  // cleared only when the animation completes.
  playingAgile = true;
  if (setParent) setParent();
  AppExtensions::SetActive(trans, false);
  StripAnim a;
  a.kind = StripAnim::Kind::OnObject;
  a.agile = full ? "PiggyGameEffect" : "PiggyGameEffectHalf";
  a.object = trans ? trans->gameObject() : nullptr;
  a.delay = 0.01f;
  // The weak pointer tells whether the card still exists when the player calls back; this must not
  // be touched once it has expired.
  a.onStart = OnceOrNoop([this, life = std::weak_ptr<int>(m_life), effect] {
    if (!life.expired()) PlayParticle(effect, nullptr);
  });
  std::weak_ptr<int> life = m_life;
  a.onComplete = OnceOrNoop([this, life, done, resetParent = OnceOrNoop(std::move(resetParent))] {
    // Runs before the life check so that the hand-in continues even if the card is gone. Checking
    // afterwards also covers a card destroyed by this very call.
    done();
    // The strip may have gone with its card while the animation played.
    if (life.expired()) return;
    // Reaches into the strip through its captured pointer, so it must stay behind the life check.
    resetParent();
    playingAgile = false;
    if (engine::Transform* bg = Child(trans, "PigBg")) bg->SetAnchoredPosition({0, -21});
  });
  ITaskStripPlayer::Get().Play(std::move(a));
}

void UIMergeTask::UIPiggyBankItem::OnClick() {
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  // The flag is true only for a full bank that can still gain a level; a bank at 0.45, or a full
  // one at the top level, passes false.
  n.PopPiggyBank(n.PiggyProgress() == 1 && !n.PiggyIsMaxLevel());
}

// Creates the card at most once, and only while the bank is active. RefreshPiggyBankBoard calls it
// too, so a bank that becomes active after the strip was built gets its card on the next refresh.
void UIMergeTask::InitPiggyBoard() {
  if (piggyBankItem || !ITaskStripNeighbours::Get().PiggyBankIsActive()) return;
  lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  // The current state's pool is preferred; the shared pool serves when there is no state.
  engine::GameObject* obj =
      state ? state->Pool().CreatePrefab("PiggyBankTaskItem", SceneObjectPool::CacheLevel::NoRelease, true)
            : SceneObjectPool::Instance()->CreatePrefab("PiggyBankTaskItem", nullptr,
                                                        SceneObjectPool::CacheLevel::NoRelease, true);
  if (!obj) return;
  obj->transform()->SetParent(m_content, false);
  obj->transform()->SetLocalScale({1, 1, 1});
  piggyBankItem = std::make_unique<UIPiggyBankItem>(this, obj->transform());
}

void UIMergeTask::RefreshPiggyBankBoard() {
  InitPiggyBoard();
  if (!piggyBankItem) return;
  if (!ITaskStripNeighbours::Get().PiggyBankIsActive()) {
    // The card is hidden, not destroyed, so a later activation reuses it.
    AppExtensions::SetActive(piggyBankItem->trans, false);
    return;
  }
  // A lifted card comes back to the row when its animation ends.
  if (piggyBankItem->playingAgile) {
    piggyBankItem->Refresh();
    return;
  }
  AppExtensions::SetActive(piggyBankItem->trans, true);
  piggyBankItem->Refresh();
  // Keeps the card at the end of the row, after any task items added since the last refresh.
  if (piggyBankItem->trans) piggyBankItem->trans->SetAsLastSibling();
  waittingForceRebuild = true;
}

void UIMergeTask::OnCollectPiggyStart(Action onComplete) {
  if (!piggyBankItem) {
    // With no card there is nothing to animate, so the caller is released at once.
    if (onComplete) onComplete();
    return;
  }
  engine::Transform* card = piggyBankItem->trans;
  auto setParent = [this, card] {
    if (!card) return;
    // The strip's own transform stands in when it has no AnimationPart child.
    card->SetParent(m_animationPart ? m_animationPart : transform(), false);
    card->SetLocalPosition({0, 0, 0});
  };
  auto resetParent = [this, card] {
    if (!card) return;
    card->SetParent(m_content, false);
    card->SetAsLastSibling();
    waittingForceRebuild = true;
  };
  piggyBankItem->PlayEffect(setParent, resetParent, std::move(onComplete));
}

// ---- daily-reward badge and tip ----

UIMergeTask::TaskDailyReward::TaskDailyReward(UIMergeTask* strip, engine::Transform* t)
    : m_transform(t), m_strip(strip) {
  m_anim = t ? t->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
  m_imageIcon = ChildComponent<engine::Image>(t, "m_imageIcon");
  m_button = m_imageIcon ? m_imageIcon->gameObject()->GetComponent<engine::Button>() : nullptr;
  if (m_button) {
    AppExtensions::ClearListener(m_button);
    // The index is read at the tap, not at binding, so Show can change the reward without binding
    // the button again.
    if (strip) strip->AddClickEvent(m_button, [this] { m_strip->ShowDailyRewardTip(m_transform, m_index); });
  }
  m_textTime = ChildComponent<engine::Text>(t, "m_textTime");
  AppExtensions::SetActive(m_transform, false);
}

void UIMergeTask::TaskDailyReward::Show(int32_t index) {
  m_index = index;
  // The entry animation plays only when the badge was hidden; a repeated Show just changes index
  // and icon.
  if (!Shown(m_transform)) {
    AppExtensions::SetActive(m_transform, true);
    if (m_anim) m_anim->Play("Ani_TaskDailyReward");
  }
  AppExtensions::SetSprite(m_imageIcon, ITaskStripNeighbours::Get().TaskDailyRewardIcon(index));
}

void UIMergeTask::TaskDailyReward::Hide() {
  // -1 means no reward, which makes TryPlayReward do nothing. A reward must therefore be played
  // before its badge is hidden.
  m_index = -1;
  AppExtensions::SetActive(m_transform, false);
}

void UIMergeTask::TaskDailyReward::SetCountdown(const std::string& countdown) {
  // Compared first so that repeated calls with the same countdown do not set the text again.
  if (m_textTime && m_textTime->text() != countdown) m_textTime->SetText(countdown);
}

void UIMergeTask::TaskDailyReward::TryPlayReward() {
  if (m_index == -1) return;
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  const std::shared_ptr<MergeReward> reward = n.TaskDailyRewardByIndex(m_index);
  if (!reward) return;
  engine::Transform* from = m_imageIcon ? m_imageIcon->transform() : m_transform;
  // Merge items fly through the strip's OnAddReward; other types go to the panel's collect effect,
  // which also takes the count.
  if (reward->type == MergeReward::RewardType::MergeItem) {
    if (m_strip)
      m_strip->OnAddReward(reward->GetRewardIcon(), from ? from->position() : engine::Vector3{0, 0, 0}, nullptr);
    return;
  }
  n.PanelPlayCollect(from, reward->type, reward->count);
}

UIMergeTask::DailyRewardTip::DailyRewardTip(engine::Transform* t) : m_transform(t) {
  for (int i = 0; i < 4; ++i) {
    // Children are numbered from 1 and slots from 0, so "Item_1" fills slot 0. A missing child
    // leaves a null slot, which Show skips.
    engine::Transform* item = Child(t, "Item_" + std::to_string(i + 1));
    m_rewardItems[static_cast<size_t>(i)] = item ? item->gameObject()->GetComponent<UIRewardItemModule>() : nullptr;
  }
  m_content = Child(t, "Content");
}

void UIMergeTask::DailyRewardTip::Show(const std::vector<MergeReward>& rewards) {
  AppExtensions::SetActive(m_transform, true);
  for (size_t i = 0; i < m_rewardItems.size(); ++i) {
    UIRewardItemModule* item = m_rewardItems[i];
    if (!item) continue;
    // With two rewards, slots 0 and 1 are filled and the others hidden; rewards beyond the last
    // slot are not shown.
    if (i < rewards.size())
      item->Refresh(rewards[i]);
    else
      item->SetActive(false);
  }
  if (!m_content) return;
  engine::Vector2 at = m_content->anchoredPosition();
  // The shift left by an earlier Show is cleared before measuring, otherwise the overflow would be
  // taken from an already moved panel.
  at.x = 0;
  m_content->SetAnchoredPosition(at);
  // Kept on screen: moved in by its overflow, but never by more than 180.
  const engine::Camera& camera = GlobalVars::cameraUI ? *GlobalVars::cameraUI : engine::Camera::Main();
  const float sx = camera.WorldToScreenPoint(m_content->position()).x;
  const float w = m_content->rectSize().x;
  const float screenWidth = static_cast<float>(engine::Screen::width());
  // With w = 400 and sx = 100 the left edge is at -100, so x becomes 100. On a 750 wide screen
  // with sx = 600 the right edge is at 800, so x becomes -50.
  if (sx - w / 2 < 0)
    at.x -= std::max(sx - w / 2, -kMaxShift);
  else if (sx + w / 2 > screenWidth)
    at.x += std::max(screenWidth - (sx + w / 2), -kMaxShift);
  m_content->SetAnchoredPosition(at);
}

void UIMergeTask::DailyRewardTip::Hide() { AppExtensions::SetActive(m_transform, false); }

bool UIMergeTask::DailyRewardTip::IsShown() const { return Shown(m_transform); }

void UIMergeTask::ShowDailyRewardTip(engine::Transform* from, int32_t index) {
  if (!m_dailyRewardTip || !m_dailyRewardTip->transform() || !from) return;
  engine::Transform* tip = m_dailyRewardTip->transform();
  // Screen and local points go through the same camera, so the badge's world point is the one.
  if (engine::Transform* parent = tip->parent()) {
    // The tip is placed before Show is called, because Show measures the overflow from where the
    // tip stands. Clearing z keeps it in its parent's plane.
    engine::Vector3 local = parent->InverseTransformPoint(from->position());
    local.z = 0;
    tip->SetLocalPosition(local);
  }
  m_dailyRewardTip->Show(ITaskStripNeighbours::Get().TaskDailyRewardPool(index));
}

void UIMergeTask::HideDailyRewardTip() {
  if (m_dailyRewardTip) m_dailyRewardTip->Hide();
}

void UIMergeTask::OnTouchBegin() {
  // Any touch start closes an open tip, wherever the touch lands.
  if (m_dailyRewardTip && m_dailyRewardTip->IsShown()) m_dailyRewardTip->Hide();
}

// ---- wiring ----

void UIMergeTask::BuildSideParts() {
  engine::Transform* root = transform();
  if (buildBtn) AddClickEvent(buildBtn, [this] { OnClickBuild(); });
  if (roomBtn) AddClickEvent(roomBtn, [this] { OnClickRoom(); });
  if (m_buttonEnergyBooster) AddClickEvent(m_buttonEnergyBooster, [this] { OnClickEnergyBooster(); });
  m_animationPart = Child(root, "AnimationPart");
  if (engine::Transform* tip = Child(root, "DailyRewardTip")) {
    m_dailyRewardTip = std::make_unique<DailyRewardTip>(tip);
    m_dailyRewardTip->Hide();
  }
  // A zero m_touch means not subscribed, so a second call does not add another touch handler.
  if (!m_touch) m_touch = engine::Input::Get().onTouchStart.Add([this](const engine::Gesture&) { OnTouchBegin(); });
  InitPiggyBoard();
}

// The touch handler captures the strip, so this must run before the strip is destroyed. Resetting
// the id lets BuildSideParts subscribe again.
void UIMergeTask::ReleaseSideParts() {
  if (m_touch) engine::Input::Get().onTouchStart.Remove(m_touch);
  m_touch = 0;
}

}  // namespace lk
