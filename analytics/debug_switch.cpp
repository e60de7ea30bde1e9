/*
 * Fills the developer switches from JSON text and keeps the time offset apart from them, since the
 * offset lives in the save. Only the first object becomes Instance and provides that offset
 * through the seam. Configure and Init can run in either order, because a configuration leaves the
 * offset as it was.
 */
#include "analytics/debug_switch.h"

#include "engine/builtin_resources.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "home/user_room_manager.h"

namespace lk {

DebugSwitch::DebugSwitch() {
  UIMergeTaskSpeed = 0.1f;
  if (!Instance) {
    Instance = this;
    // A later object leaves its token empty, so the offset has one source; the destructor likewise
    // clears Instance only for the object it names.
    m_offsetSeam.emplace(Seam<IDevTimeOffset>::Provide(*this));
  }
}

DebugSwitch::~DebugSwitch() {
  if (Instance == this) Instance = nullptr;
}

void DebugSwitch::Configure(std::string_view text) {
  try {
    if (KsJson::IsBlank(text)) return;
    // The offset is not a configured value: it comes from the save only.
    const int32_t minutes = devSkipMinutes;
    engine::FromJsonText<engine::JsonMode::Engine>(text, *this);
    devSkipMinutes = minutes;
  } catch (const std::exception& e) {
    GameDebug::LogError("DebugSwitch", std::string("the developer configuration does not read: ") + e.what());
  }
}

void DebugSwitch::ConfigureFromBuiltin() {
  if (std::optional<std::string> text = engine::Builtin::LoadText(kResourceName)) Configure(*text);
}

void DebugSwitch::Init() { devSkipMinutes = DB::GetInt(kSkipMinutesKey, 0); }

void DebugSwitch::SetDevSkipMinutes(int32_t minutes) {
  devSkipMinutes = minutes;
  DB::SetInt(kSkipMinutesKey, minutes);
}

int32_t DebugSwitch::CountDownMinutes() const { return App::DevelopMode() ? devSkipMinutes : 0; }

void DebugSwitch::DebugDecoRoom() {
  if (UserRoomManager::Instance) UserRoomManager::Instance->DebugDecoRoom();
}

}  // namespace lk
