#include "hud/res_fly_anim.h"

#include "engine/object.h"
#include "framework/game_debug.h"
#include "ui/agile_db.h"
#include "ui/ui_agile_object.h"

namespace lk {

bool ResFlyAnim::HasAgile(std::string_view agileName) {
  AgileDB* db = AgileDB::Instance();
  return db && db->GetAgile(agileName) != nullptr;
}

UIAgileObject* ResFlyAnim::AgileOf(engine::GameObject* target) {
  if (!target) return nullptr;
  if (auto* agile = target->GetComponent<UIAgileObject>()) return agile;
  return target->AddComponent<UIAgileObject>();
}

void ResFlyAnim::PlayAgile(engine::GameObject* target, std::string_view agileName, std::function<void()> onComplete) {
  if (!target || !HasAgile(agileName)) {
    GameDebug::LogError(kTag, "Can't play agile " + std::string(agileName) + (target ? "" : " on a missing object") +
                                  ", counted as finished");
    if (onComplete) onComplete();
    return;
  }
  UIAgileObject* agile = AgileOf(target);
  agile->OnAllComplete(std::move(onComplete));
  agile->Play(agileName);
}

}  // namespace lk
