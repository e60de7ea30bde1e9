// A callback run at a given time of a play: seconds into the agile while it sits on its builder,
// the game time it is due at once the play registers it with the manager.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"
#include "ui/agile_manager_core.h"

namespace lk {

class AgileManager::TimeAction {
 public:
  TimeAction() = default;
  TimeAction(float time, std::function<void(engine::GameObject*)> act, std::function<bool()> cond = nullptr)
      : execTime(time), action(std::move(act)), condition(std::move(cond)) {}

  float execTime = 0;
  std::function<void(engine::GameObject*)> action;
  std::function<bool()> condition;
  engine::Ref<engine::GameObject> obj;

  // Set when the play registers the action: whether that play has ended (a condition that is
  // still false then will never be met by this play), and the agile's name for error lines.
  std::shared_ptr<const bool> m_playEnded;
  std::string m_agileName;
};

}  // namespace lk
