#include "hud/res_fly_anim.h"

#include "engine/object.h"
#include "framework/game_debug.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"

namespace lk {

namespace {

template <typename B>
void Configure(B& b, FlySpec& spec) {
  if (spec.move) b.MoveFromTo(spec.from, spec.to);
  if (spec.scale) b.ScaleFromTo(spec.scaleFrom, spec.scaleTo);
  if (spec.delay > 0) b.Delay(spec.delay);
  if (spec.timeScale != 1) b.SetTimeScale(spec.timeScale);
  if (spec.banOriginal) b.BanOriginal();
  if (spec.autoOriginal) b.AutoOriginal();
  if (!spec.endTrigger.empty() && spec.triggerObj) b.OpenEndTrigger().SetTriggers(spec.endTrigger, spec.triggerObj, false);
  if (!spec.startTrigger.empty() && spec.triggerObj)
    b.OpenStartTrigger().SetTriggers(spec.startTrigger, spec.triggerObj, false);
  if (!spec.sound.empty()) b.Sound(spec.sound);
  if (spec.onStart) b.OnStart([cb = std::move(spec.onStart)](engine::GameObject*) { cb(); });
  b.OnAllComplete(std::move(spec.onComplete));
}

class AgilePlayer : public IResFlyPlayer {
 public:
  void Play(FlySpec spec) override {
    if (!ResFlyAnim::HasAgile(spec.agile) || (spec.kind == FlySpec::Kind::OnObject && !spec.object)) {
      GameDebug::LogError(ResFlyAnim::kTag, "Can't play agile " + spec.agile + ", counted as finished");
      // The play would have shown its target.
      if (spec.kind == FlySpec::Kind::OnObject && spec.object) spec.object->SetActive(true);
      if (spec.onStart) spec.onStart();
      if (spec.onComplete) spec.onComplete();
      return;
    }
    if (spec.kind == FlySpec::Kind::OnObject) {
      auto& b = AgileManager::Mode2(spec.agile, spec.object);
      Configure(b, spec);
      b.Play();
      return;
    }
    auto& b = AgileManager::Mode1(spec.agile);
    if (spec.object)
      b.Object(spec.object);
    else
      b.Image(spec.sprite);
    Configure(b, spec);
    b.Play();
  }
};

}  // namespace

IResFlyPlayer& ResFlyAnim::Player() {
  static AgilePlayer agile;
  return s_player ? *s_player : agile;
}

bool ResFlyAnim::HasAgile(std::string_view agileName) {
  AgileDB* db = AgileDB::Instance();
  return db && db->GetAgile(agileName) != nullptr;
}

void ResFlyAnim::PlayAgile(engine::GameObject* target, std::string_view agileName, std::function<void()> onComplete) {
  FlySpec spec;
  spec.kind = FlySpec::Kind::OnObject;
  spec.agile = std::string(agileName);
  spec.object = target;
  spec.onComplete = std::move(onComplete);
  Play(std::move(spec));
}

}  // namespace lk
