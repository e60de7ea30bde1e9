/*
 * Turns a fly request into a configured animation on one of AgileManager's two modes.
 * ResFlyAnim::Play hands the request to the player in use; the default one checks that it can run,
 * picks the mode, passes the settings on and starts it. A request that cannot run has its
 * callbacks called before Play returns, so callers need their own state ready beforehand.
 */
#include "hud/res_fly_anim.h"

#include "engine/object.h"
#include "framework/game_debug.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"

namespace lk {

namespace {

// Works once per request, because both callbacks are moved out of it. Settings at their defaults
// make no call: a delay of 0 or a time scale of 1 is not passed on.
template <typename B>
void Configure(B& b, FlySpec& flySpec) {
  if (flySpec.move) b.MoveFromTo(flySpec.from, flySpec.to);
  if (flySpec.scale) b.ScaleFromTo(flySpec.scaleFrom, flySpec.scaleTo);
  if (flySpec.delay > 0) b.Delay(flySpec.delay);
  if (flySpec.timeScale != 1) b.SetTimeScale(flySpec.timeScale);
  if (flySpec.banOriginal) b.BanOriginal();
  if (flySpec.autoOriginal) b.AutoOriginal();
  // A trigger needs both its name and triggerObj; with either lacking it is left out.
  if (!flySpec.endTrigger.empty() && flySpec.triggerObj)
    b.OpenEndTrigger().SetTriggers(flySpec.endTrigger, flySpec.triggerObj, false);
  if (!flySpec.startTrigger.empty() && flySpec.triggerObj)
    b.OpenStartTrigger().SetTriggers(flySpec.startTrigger, flySpec.triggerObj, false);
  if (!flySpec.sound.empty()) b.Sound(flySpec.sound);
  if (flySpec.onStart) b.OnStart([cb = std::move(flySpec.onStart)](engine::GameObject*) { cb(); });
  b.OnAllComplete(std::move(flySpec.onComplete));
}

class AgilePlayer : public IResFlyPlayer {
 public:
  void Play(FlySpec flySpec) override {
    if (!ResFlyAnim::HasAgile(flySpec.agile) || (flySpec.kind == FlySpec::Kind::OnObject && !flySpec.object)) {
      GameDebug::LogError(ResFlyAnim::kTag, "Can't play agile " + flySpec.agile + ", counted as finished");
      // The play would have shown its target.
      if (flySpec.kind == FlySpec::Kind::OnObject && flySpec.object) flySpec.object->SetActive(true);
      // The order of a real play is kept, start before completion, so paired callbacks still
      // match.
      if (flySpec.onStart) flySpec.onStart();
      if (flySpec.onComplete) flySpec.onComplete();
      return;
    }
    if (flySpec.kind == FlySpec::Kind::OnObject) {
      auto& b = AgileManager::Mode2(flySpec.agile, flySpec.object);
      Configure(b, flySpec);
      b.Play();
      return;
    }
    auto& b = AgileManager::Mode1(flySpec.agile);
    if (flySpec.object)
      b.Object(flySpec.object);
    else
      b.Image(flySpec.sprite);
    Configure(b, flySpec);
    b.Play();
  }
};

}  // namespace

IResFlyPlayer& ResFlyAnim::Player() {
  // Installing a null player brings this one back.
  static AgilePlayer agile;
  return s_player ? *s_player : agile;
}

bool ResFlyAnim::HasAgile(std::string_view agileName) {
  AgileDB* db = AgileDB::Instance();
  return db && db->GetAgile(agileName) != nullptr;
}

void ResFlyAnim::PlayAgile(engine::GameObject* target, std::string_view agileName, std::function<void()> onComplete) {
  FlySpec flySpec;
  flySpec.kind = FlySpec::Kind::OnObject;
  flySpec.agile = std::string(agileName);
  flySpec.object = target;
  flySpec.onComplete = std::move(onComplete);
  Play(std::move(flySpec));
}

}  // namespace lk
