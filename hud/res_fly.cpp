// The currency panel's fly-in effects. Each call keeps its own state (its particles, the landings
// counted so far, the callback); the panel's two markers are written and read back within the
// frame of the call, so calls running at the same time do not disturb each other.
#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_seams.h"
#include "hud/res_fly_anim.h"
#include "hud/ui_res_panel.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "ui/effect_base.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/number_effect.h"

namespace lk {

namespace {
// Null before the App exists; the callers here then go without the pool.
lk::State* CurrentState() { return App::Instance ? App::Instance->CurentState() : nullptr; }

// Covers the same four types as FlyFamily, which BeginCollect checks first, so the empty default
// isn't reached from a collect run. A new flying type needs a case in both.
std::string_view LandingMessage(MergeReward::RewardType type) {
  switch (type) {
    case MergeReward::RewardType::Diamond:
      return MessageName::ON_DIAMOND_ADD;
    case MergeReward::RewardType::Heart:
      return MessageName::ON_HEART_CHANGE;
    case MergeReward::RewardType::Exp:
      return MessageName::ON_EXP_CHANGE;
    case MergeReward::RewardType::Coin:
      return MessageName::ON_COIN_ADD;
    default:
      return {};
  }
}

UIWindowManager::UIWindow* BuildWindow() {
  return UIWindowManager::Instance ? UIWindowManager::Instance->TryGetWindow("UIBuild") : nullptr;
}

void Haptic() {
  if (IHaptics* haptics = Seam<IHaptics>::Find()) haptics->LightImpact();
}

// Does nothing without an EffectManager. The position is in world space, whatever the parent is.
void PlayParticleEffect(const char* name, engine::GameObject* parent, engine::Vector3 worldPos, engine::Vector3 scale) {
  if (!EffectManager::Instance) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(name);
  effect->SetTarget(parent, true, false).SetPosition(worldPos).SetScale(scale).Play();
}
}  // namespace

// Keeps large rewards from filling the screen: 200 gives 50 particles, 80 gives 30, 40 gives 25.
// Counts up to 30 pass through unchanged, zero and negative ones included, which BeginCollect
// relies on to spot a run with nothing to fly.
int32_t UIResPanel::CapParticles(int32_t count) {
  if (count > 120) return 50;
  if (count > 50) return 30;
  if (count > 30) return 25;
  return count;
}

// Ten units per particle, held between 200 and 500: 5 particles give 200, 25 give 250, 50 give
// 500.
float UIResPanel::BurstRadius(int32_t count) { return static_cast<float>(std::max(200, std::min(500, 10 * count))); }

// The name is only a stem; MakeFlyParticle adds a digit from 1 to 4 to get the prefab. Null marks
// a type that BeginCollect refuses to fly.
const char* UIResPanel::FlyFamily(MergeReward::RewardType type) {
  switch (type) {
    case MergeReward::RewardType::Diamond:
      return "Effect_Fly_Diamond";
    case MergeReward::RewardType::Heart:
      return "Effect_Fly_Lightning";
    case MergeReward::RewardType::Exp:
      return "Effect_Fly_Experience";
    case MergeReward::RewardType::Coin:
      return "Effect_Fly_Goldcoin";
    default:
      return nullptr;
  }
}

// An empty string means a silent landing; Land checks for it before playing.
std::string UIResPanel::GetRewardSoundStr(MergeReward::RewardType type) {
  switch (type) {
    case MergeReward::RewardType::Star:
      return "sound_starhit";
    case MergeReward::RewardType::Diamond:
      return "sound_gemhit";
    case MergeReward::RewardType::Heart:
      return "sound_energyhit";
    case MergeReward::RewardType::Exp:
      return "sound_exphit";
    case MergeReward::RewardType::Coin:
      return "sound_coinhit";
    default:
      return std::string();
  }
}

int UIResPanel::RandRange(int minInclusive, int maxExclusive) {
  // An empty range gives its lower bound, since uniform_int_distribution must not be given a
  // maximum below its minimum.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(random);
}

engine::Vector3 UIResPanel::GetRandomPos(int32_t count) {
  const float R = BurstRadius(count);
  const float a = static_cast<float>(RandRange(0, 628318)) / 100000.0f;
  const float d = static_cast<float>(RandRange(0, static_cast<int>(std::floor(R * 100000.0f)))) / 100000.0f;
  return {1.3f * d * std::cos(a), 1.7f * d * std::sin(a) + 1.0f, 0};
}

// Books one landing of a run. The landed counter and the callback are shared by all n particles,
// so each particle must come through here exactly once, failed ones included, or the callback
// never runs. Pass returnToPool as false when there is no particle or when something else gives it
// back.
void UIResPanel::Land(MergeReward::RewardType type, engine::GameObject* particle, const std::shared_ptr<int>& landed,
                      int n, const std::shared_ptr<std::function<void()>>& onComplete, bool returnToPool) {
  if (returnToPool && particle)
    if (lk::State* state = CurrentState()) state->Pool().BackToPool(particle, SceneObjectPool::BackPoolMode::Hide);
  Haptic();
  // Burst speeds are random, so landings are counted rather than matched to particle indexes:
  // the first to land sends the message, the n-th ends the call.
  const int k = (*landed)++;
  if (k == 0) MessageCenter::SendMessage(LandingMessage(type));
  const std::string sound = GetRewardSoundStr(type);
  if (!sound.empty()) GameAudioManager::PlaySound(sound);
  // With n = 3 the landings see k = 0, 1 and 2, and only the last goes past this line.
  if (k != n - 1) return;
  // Runs before the level-up check below, so that check sees whatever the callback has changed or
  // opened.
  SafeCall::Call(*onComplete);
  UIWindowManager::UIWindow* build = BuildWindow();
  const bool buildShown = build && build->Activite();
  // A build flow shows the level-up itself once the room's windows are through; opened now, with
  // the build window already left, the room's reward popup and story would take its place.
  IHudBuildFlow* buildFlow = Seam<IHudBuildFlow>::Find();
  const bool buildFlowPlays = buildFlow && buildFlow->BuildFlowPlaying();
  // Only experience can lead to a level-up, and it is shown only when a reward is held, the user
  // is marked as waiting for it and a task strip exists to show it.
  if (!buildShown && !buildFlowPlays && type == MergeReward::RewardType::Exp && GameRewardManager::Instance &&
      GameRewardManager::Instance->HasReward() && LocalUser::Current->WaittingShowLevelUp &&
      Seam<IHudTaskStrip>::Find())
    Seam<IHudTaskStrip>::Find()->ShowLevelUp(nullptr);
}

// One burst particle of a family, drawn in the fixed order digit, speed, size; a particle that
// can't be made counts as landed at once so the call still ends.
engine::GameObject* UIResPanel::MakeFlyParticle(lk::State* state, const char* family, MergeReward::RewardType type,
                                                const std::shared_ptr<int>& landed, int n,
                                                const std::shared_ptr<std::function<void()>>& done, float& speed) {
  // The upper bound is exclusive, so the digit is 1 to 4, the speed 1.000 to 2.999 and the size 7,
  // 8 or 9. All three are drawn before the prefab is made, so a failed particle uses up as many
  // random numbers as a good one.
  const int digit = RandRange(1, 5);
  speed = static_cast<float>(RandRange(1000, 3000)) / 1000.0f;
  const float size = static_cast<float>(RandRange(7, 10));
  engine::GameObject* particle = state
                                     ? state->Pool().CreatePrefab(std::string(family) + std::to_string(digit),
                                                                  effectParent, SceneObjectPool::CacheLevel::NoRelease)
                                     : nullptr;
  if (!particle) {
    GameDebug::LogError(
        kTag, std::string("Fly particle ") + family + std::to_string(digit) + " can't be made, counted as landed");
    // If every particle of a run fails, the n-th call here runs the callback while the caller's
    // loop is still going, before the collect routine returns.
    Land(type, nullptr, landed, n, done, false);
    return nullptr;
  }
  // Sizes 7, 8 and 9 become scales of 70, 80 and 90.
  particle->transform()->SetLocalScale({size / 10 * 100, size / 10 * 100, 1});
  // Handed out inactive, and the callers pass it on that way in the FlySpec without turning it on.
  particle->SetActive(false);
  return particle;
}

// What both collect routines share before their particles leave: nothing is flown (and the caller
// is told at once) for an unknown type or a count that makes no particle.
bool UIResPanel::BeginCollect(engine::Transform* from, MergeReward::RewardType type, int32_t count,
                              std::function<void()>& onComplete, int32_t yPos, bool playSound, CollectRun& run) {
  run.family = FlyFamily(type);
  run.icon = IconOf(type);
  if (!run.family || !run.icon) return false;
  run.n = CapParticles(count);
  // Moves the callback out of the caller's variable into one shared copy that each landing can
  // reach, since the particles land after the collect routine has returned.
  run.done = std::make_shared<std::function<void()>>(std::move(onComplete));
  if (run.n <= 0) {
    // Nothing to fly: announce and finish at once rather than leave the caller waiting.
    MessageCenter::SendMessage(LandingMessage(type));
    SafeCall::Call(*run.done);
    return false;
  }
  if (playSound) GameAudioManager::PlaySound("sound_sourcespread");
  run.flyTimeScale = FlyTimeScale(yPos);
  run.landed = std::make_shared<int>(0);
  run.state = CurrentState();
  // Both ends are read once here, so all particles of a run share them even if the source or the
  // icon moves during the flight.
  run.fromPos = from ? from->position() : engine::Vector3{0, 0, 0};
  run.iconPos = run.icon->transform()->position();
  return true;
}

// The two ends of a particle's burst: the source seen from its camera, and a random point around
// it, both placed through the panel's aim markers when it has them. The first particle also
// plays the explosion at the source.
void UIResPanel::BurstPoints(const CollectRun& run, int i, bool inGame, engine::Vector3& A, engine::Vector3& B) {
  // The source must be projected by the camera that draws it: the game camera for things on the
  // board, the UI camera otherwise.
  engine::Camera* cam = inGame ? GlobalVars::cameraGame : GlobalVars::cameraUI;
  const engine::Vector3 P = cam ? cam->WorldToScreenPoint(run.fromPos) : run.fromPos;
  const engine::Vector3 O = GetRandomPos(run.n);
  A = run.fromPos;
  // Without the markers the offset is added straight to the source's world position.
  B = run.fromPos + O;
  if (aimPos && aimPos2) {
    // The markers turn panel coordinates into world positions: each gets an anchored position,
    // then its world position is read back. With P = (300, 400) and an offset of (50, -20) they
    // sit at (300, 400) and (350, 380). The next particle overwrites them, so A and B must be read
    // before this returns.
    aimPos->SetAnchoredPosition({P.x, P.y});
    aimPos2->SetAnchoredPosition({P.x + O.x, P.y + O.y});
    A = aimPos->position();
    B = aimPos2->position();
  }
  if (i == 0) PlayParticleEffect("Effect_CollectingExplosion", gameObject(), A, {100, 100, 1});
}

namespace {
// Describes the first leg, from the source to the scattered point. The speed drawn for each
// particle is its time scale, which spreads out the arrivals. The caller must set onComplete, as
// the second leg starts from there.
FlySpec BurstFly(FlySpec::Kind kind, engine::GameObject* particle, engine::Vector3 A, engine::Vector3 B, float speed) {
  FlySpec burst;
  burst.kind = kind;
  burst.agile = "UIEffect_DiamondFlyToPanel1";
  burst.object = particle;
  burst.move = true;
  burst.from = A;
  burst.to = B;
  burst.timeScale = speed;
  burst.banOriginal = true;
  return burst;
}

// The leg from the end of the burst into the panel's icon; a particle gone meanwhile lands at once.
void FlyToIcon(FlySpec::Kind kind, const engine::Ref<engine::GameObject>& pref, engine::Vector3 B,
               engine::Vector3 iconPos, const engine::Ref<engine::GameObject>& icon, float flyTimeScale,
               const std::function<void()>& land) {
  // Still has to land, or the run's count would stop short of n and its callback would never run.
  if (!pref) {
    land();
    return;
  }
  FlySpec fly;
  fly.kind = kind;
  fly.agile = "UIEffect_DiamondFlyToPanel";
  fly.object = pref.get();
  fly.move = true;
  fly.from = B;
  fly.to = iconPos;
  fly.timeScale = flyTimeScale;
  fly.endTrigger = "ItemFly_Icon";
  fly.triggerObj = icon.get();
  fly.onComplete = land;
  ResFlyAnim::Play(std::move(fly));
}
}  // namespace

// Flies up to 50 particles into the icon of the reward's type. Normal mode uses two legs, a random
// burst and then the flight to the icon; simple mode goes straight from source to icon, without
// the spreading sound or the explosion. Stars take their own path, where simpleMode, yPos and
// inGame play no part.
void UIResPanel::PlayCollectEffect(engine::Transform* from, MergeReward::RewardType type, int32_t count,
                                   std::function<void()> onComplete, bool simpleMode, int32_t yPos, bool inGame) {
  if (type == MergeReward::RewardType::Star) {
    PlayCollectStar(from, count, std::move(onComplete));
    return;
  }
  CollectRun run;
  if (!BeginCollect(from, type, count, onComplete, yPos, !simpleMode, run)) return;
  const int n = run.n;
  for (int i = 0; i < n; ++i) {
    float speed = 1;
    engine::GameObject* particle = MakeFlyParticle(run.state, run.family, type, run.landed, n, run.done, speed);
    // MakeFlyParticle has already booked the landing, so landing it again here would end the run
    // too early.
    if (!particle) continue;
    engine::Ref<engine::GameObject> pref(particle);
    // Holds the particle through a Ref, so one destroyed in flight reads as null and Land skips
    // the pool. The panel is captured as a plain pointer and has to outlive the flights.
    auto land = [this, type, pref, landed = run.landed, n, done = run.done]() {
      Land(type, pref.get(), landed, n, done, true);
    };
    if (simpleMode) {
      FlySpec flySpec;
      flySpec.agile = "UIEffect_DiamondFlyToPanel";
      flySpec.object = particle;
      flySpec.move = true;
      flySpec.from = run.fromPos;
      flySpec.to = run.iconPos;
      // Spreads the departures over less than 0.4 whatever the count: 10 particles leave at 0,
      // 0.04 and so on up to 0.36.
      flySpec.delay = 0.4f / static_cast<float>(n) * static_cast<float>(i);
      flySpec.endTrigger = "ItemFly_Icon";
      flySpec.triggerObj = run.icon;
      flySpec.onComplete = land;
      ResFlyAnim::Play(std::move(flySpec));
      continue;
    }
    engine::Vector3 A, B;
    BurstPoints(run, i, inGame, A, B);
    FlySpec burst = BurstFly(FlySpec::Kind::OnObject, particle, A, B, speed);
    // The second leg starts from B, where the burst ended, and only its end calls land, so each
    // particle is counted once.
    burst.onComplete = [pref, B, iconPos = run.iconPos, icon = engine::Ref<engine::GameObject>(run.icon),
                        flyTimeScale = run.flyTimeScale,
                        land]() { FlyToIcon(FlySpec::Kind::OnObject, pref, B, iconPos, icon, flyTimeScale, land); };
    ResFlyAnim::Play(std::move(burst));
  }
}

// The two-leg flight of PlayCollectEffect with three differences: it has no simple mode, its
// particles travel on a carrier, and each one rests for 0.1 between the burst and the flight to
// the icon.
void UIResPanel::ActivityAreaPlayCollectEffect(engine::Transform* from, MergeReward::RewardType type, int32_t count,
                                               std::function<void()> onComplete, int32_t yPos, bool inGame) {
  if (type == MergeReward::RewardType::Star) {
    PlayCollectStar(from, count, std::move(onComplete));
    return;
  }
  CollectRun run;
  if (!BeginCollect(from, type, count, onComplete, yPos, true, run)) return;
  const int n = run.n;
  for (int i = 0; i < n; ++i) {
    float speed = 1;
    engine::GameObject* particle = MakeFlyParticle(run.state, run.family, type, run.landed, n, run.done, speed);
    if (!particle) continue;
    engine::Vector3 A, B;
    BurstPoints(run, i, inGame, A, B);
    engine::Ref<engine::GameObject> pref(particle);
    // The carrier takes the particle back to the pool itself.
    auto land = [this, type, landed = run.landed, n, done = run.done]() {
      Land(type, nullptr, landed, n, done, false);
    };
    FlySpec burst = BurstFly(FlySpec::Kind::Carrier, particle, A, B, speed);
    burst.onComplete = [pref, B, iconPos = run.iconPos, icon = engine::Ref<engine::GameObject>(run.icon),
                        flyTimeScale = run.flyTimeScale, land]() {
      // The particle may disappear during the rest; FlyToIcon checks the Ref afterwards and lands
      // it at once in that case.
      Timer::AddDelayFunc(0.1f, [pref, B, iconPos, icon, flyTimeScale, land]() {
        FlyToIcon(FlySpec::Kind::Carrier, pref, B, iconPos, icon, flyTimeScale, land);
      });
    };
    ResFlyAnim::Play(std::move(burst));
  }
}

// One star always flies, even for a count of 0, and it alone carries the callback and the icon's
// trigger. The others are for show, leaving 0.1 apart: with 3 stars the extra two wait 0.1 and
// 0.2. The callback therefore doesn't wait for them.
void UIResPanel::PlayCollectStar(engine::Transform* from, int32_t count, std::function<void()> onComplete) {
  const engine::Vector3 fromPos = from ? from->position() : engine::Vector3{0, 0, 0};
  const engine::Vector3 to = starTrans ? starTrans->position() : engine::Vector3{0, 0, 0};
  FlySpec first;
  first.kind = FlySpec::Kind::Carrier;
  first.agile = "ItemFly";
  first.sprite = "c_build_1";
  first.move = true;
  first.from = fromPos;
  first.to = to;
  first.endTrigger = "ItemFly_Icon";
  first.triggerObj = starTrans ? starTrans->gameObject() : nullptr;
  // The star refresh comes before the callback, so the callback runs after the display has been
  // asked to update.
  first.onComplete = [cb = std::move(onComplete)]() {
    LocalUser::RefreshAddStar(0);
    if (cb) cb();
  };
  ResFlyAnim::Play(std::move(first));
  for (int32_t k = 1; k < count; ++k) {
    FlySpec more;
    more.kind = FlySpec::Kind::Carrier;
    more.agile = "ItemFly";
    more.sprite = "c_build_1";
    more.move = true;
    more.from = fromPos;
    more.to = to;
    more.delay = 0.1f * static_cast<float>(k);
    ResFlyAnim::Play(std::move(more));
  }
}

// Sends stars from the panel to a spot being built. onLastStart runs when the last star leaves,
// onAllComplete when the first one arrives, so with several stars the second callback doesn't wait
// for the rest.
void UIResPanel::PlayUseStar(engine::Vector3 to, int32_t count, std::function<void()> onLastStart,
                             std::function<void()> onAllComplete) {
  // Shared because every star's lambdas hold the callbacks, though each callback runs once per
  // call.
  auto lastStart = std::make_shared<std::function<void()>>(std::move(onLastStart));
  auto allComplete = std::make_shared<std::function<void()>>(std::move(onAllComplete));
  if (count <= 0) {
    // No star flies; both waits end now so that the build flow waiting on them goes on.
    GameDebug::LogError(kTag, "PlayUseStar with " + std::to_string(count) + " stars, nothing flies");
    SafeCall::Call(*lastStart);
    SafeCall::Call(*allComplete);
    return;
  }
  lk::State* state = CurrentState();
  const engine::Vector3 fromPos = starTrans ? starTrans->position() : engine::Vector3{0, 0, 0};
  engine::GameObject* starBtn = buttonStar ? buttonStar->gameObject() : nullptr;
  auto arrived = std::make_shared<int>(0);
  engine::Ref<engine::Text> text(starText);
  for (int32_t i = 0; i < count; ++i) {
    engine::GameObject* particle =
        state ? state->Pool().CreatePrefab("Effect_StarFly", nullptr, SceneObjectPool::CacheLevel::NoRelease) : nullptr;
    if (particle) particle->SetActive(false);
    engine::Ref<engine::GameObject> pref(particle);
    FlySpec flySpec;
    flySpec.kind = FlySpec::Kind::Carrier;
    flySpec.agile = "UIEffect_UseCoinFly";
    flySpec.object = particle;
    // Without a prefab the star is flown as a plain sprite, so its start and arrival still happen
    // and the callbacks still run.
    if (!particle) flySpec.sprite = "c_build_1";
    flySpec.move = true;
    flySpec.from = fromPos;
    flySpec.to = to;
    // Four stars leave at 0, 0.1, 0.2 and 0.3.
    flySpec.delay = 0.4f / static_cast<float>(count) * static_cast<float>(i);
    flySpec.startTrigger = "UI_ItemToButton";
    flySpec.triggerObj = starBtn;
    flySpec.sound = "sound_coin_use";
    // Counts the shown number down as stars leave, and expects the spent stars to be gone from
    // Star already: with Star at 5 and a count of 3 the text runs to 7, 6 and then 5. The text is
    // held by a Ref because it may be gone when a delayed star starts.
    flySpec.onStart = [text, i, count, lastStart]() {
      if (text)
        GameExtensions::DONumber(text.get(), static_cast<float>(LocalUser::Current->Star + count - i - 1), 0.2f);
      if (i == count - 1) SafeCall::Call(*lastStart);
    };
    flySpec.onComplete = [pref, to, arrived, allComplete]() {
      Haptic();
      // Null for a sprite star, which has nothing to give back to the pool.
      if (pref)
        if (lk::State* s = CurrentState()) s->Pool().BackToPool(pref.get(), SceneObjectPool::BackPoolMode::Hide);
      UIWindowManager::UIWindow* build = BuildWindow();
      if (build && build->gameObject())
        PlayParticleEffect("UIEffect_CollectTarget", build->gameObject(), to, {50, 50, 1});
      // Arrivals are counted across all the stars, so the refresh and the callback happen once;
      // later stars only give the haptic tap and the hit effect.
      if ((*arrived)++ == 0) {
        LocalUser::RefreshUseStar(0);
        SafeCall::Call(*allComplete);
      }
    };
    ResFlyAnim::Play(std::move(flySpec));
  }
}

}  // namespace lk
