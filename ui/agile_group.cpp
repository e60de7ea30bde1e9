/*
 * Plays a batch of pooled builders with one shared set of options. Prepare clears the group and
 * names the animation, the chained setters fill in the shared values, and Play runs PlayBuilders,
 * which configures and starts one builder after another. The start and completion wrappers it
 * installs report back to the group, and the count of reports still due decides when the group
 * rejoins its pool. A serial number, raised per play, makes late reports of an earlier play count
 * for nothing.
 */
#include "ui/agile_group.h"

#include <stdexcept>

#include "ui/agile_modes.h"

namespace lk {

using ModeGroup = AgileManager::ModeGroup;
using Mode1Group = AgileManager::Mode1Group;
using Mode2Group = AgileManager::Mode2Group;

ModeGroup::ModeGroup() = default;

ModeGroup& ModeGroup::MoveTo(engine::Vector3 pos) {
  m_moveTo = pos;
  return *this;
}
ModeGroup& ModeGroup::ScaleTo(engine::Vector3 scale) {
  m_scaleTo = scale;
  return *this;
}
ModeGroup& ModeGroup::RotateTo(engine::Vector3 rotate) {
  m_rotateTo = rotate;
  return *this;
}
ModeGroup& ModeGroup::OnComplete(std::function<void(GroupEventArgs)> onComplete) {
  m_onComplete = std::move(onComplete);
  return *this;
}
ModeGroup& ModeGroup::OnStart(std::function<void(GroupEventArgs)> onStart) {
  m_onStart = std::move(onStart);
  return *this;
}
ModeGroup& ModeGroup::SetTimeScale(float timeScale) {
  m_timeScale = timeScale;
  return *this;
}
ModeGroup& ModeGroup::DelySapce(float space) {
  m_dely = space;
  return *this;
}

void ModeGroup::Play() { throw std::runtime_error("不要调用基类的Play方法!"); }

void ModeGroup::Reset() {
  m_onComplete = nullptr;
  m_onStart = nullptr;
  // defaultPos marks a vector as unset, so PlayBuilders leaves the builder's own value alone.
  m_moveTo = m_scaleTo = m_rotateTo = defaultPos;
  m_dely = 0;
  m_timeScale = 1;
  m_isfree = false;
  m_agileName.clear();
}

void ModeGroup::Reported(int serial) {
  if (serial != m_serial || m_pendingReports <= 0) return;
  // While PlayBuilders is looping, even the last due report must not pool the group, because the
  // loop still reads its fields; PlayBuilders then does the release itself.
  if (--m_pendingReports == 0 && !m_inPlay) {
    m_isfree = true;
    ReturnToPool();
  }
}

void ModeGroup::PlayBuilders(int count, const std::function<BaseMode&(int)>& make, bool fly,
                             const std::function<engine::GameObject*(int)>& objectOf) {
  const int serial = ++m_serial;
  // The callbacks are copied into each report: the group may be handed out again while a
  // report of this play is still running.
  const auto onComplete = m_onComplete;
  const auto onStart = m_onStart;
  // Three builders with both callbacks owe 6 reports, with one callback 3, and with none 0.
  m_pendingReports = (onComplete ? count : 0) + (onStart ? count : 0);
  m_inPlay = true;
  for (int i = 0; i < count; ++i) {
    BaseMode& b = make(i);
    const bool omega = i == count - 1;
    // A step of 0.2 makes builders 0, 1 and 2 wait 0, 0.2 and 0.4 seconds.
    if (m_dely > 0) b.Delay(m_dely * i);
    if (onComplete) {
      // Completion events of fly builders carry a null object; those of target builders carry the
      // object the builder was made for.
      engine::Ref<engine::GameObject> obj(fly ? nullptr : objectOf(i));
      b.m_onAll = [this, serial, onComplete, i, omega, obj] {
        GroupEventArgs e;
        e.obj = obj.get();
        e.index = i;
        e.IsOmega = omega;
        onComplete(e);
        Reported(serial);
      };
    }
    if (onStart) {
      b.m_onStart = [this, serial, onStart, i, omega](engine::GameObject* started) {
        GroupEventArgs e;
        e.obj = started;
        e.index = i;
        e.IsOmega = omega;
        onStart(e);
        Reported(serial);
      };
    }
    b.m_timeScale = m_timeScale;
    if (BaseMode::IsSet(m_scaleTo)) b.m_scaleTo = m_scaleTo;
    // Only x and y are passed on; the z of the group's target is dropped.
    if (BaseMode::IsSet(m_moveTo)) b.MoveTo({m_moveTo.x, m_moveTo.y});
    if (BaseMode::IsSet(m_rotateTo)) b.m_rotateTo = m_rotateTo;
    b.Play();
  }
  m_inPlay = false;
  // Covers a play without callbacks, a count of zero, and reports that all arrived during the
  // loop. The serial test skips the release if a callback has started this group again.
  if (m_pendingReports <= 0 && serial == m_serial) {
    m_isfree = true;
    ReturnToPool();
  }
}

Mode1Group& Mode1Group::Prepare(const std::string& agileName, int count) {
  Reset();
  m_count = count;
  m_agileName = agileName;
  return *this;
}

void Mode1Group::Play() {
  const std::string agile = m_agileName;
  PlayBuilders(
      m_count, [&agile](int) -> BaseMode& { return AgileManager::Mode1(agile); }, true,
      [](int) -> engine::GameObject* { return nullptr; });
}

void Mode1Group::ReturnToPool() { AgileManager::m_mode1GroupPool.push_back(this); }

Mode2Group& Mode2Group::Prepare(const std::string& agileName, const std::vector<engine::GameObject*>& objs) {
  Reset();
  // Reset does not touch m_objs, so the list of the previous use is replaced here.
  m_objs.assign(objs.begin(), objs.end());
  m_agileName = agileName;
  return *this;
}

void Mode2Group::Play() {
  const std::string agile = m_agileName;
  PlayBuilders(
      static_cast<int>(m_objs.size()),
      [this, &agile](int i) -> BaseMode& { return AgileManager::Mode2(agile, m_objs[i].get()); }, false,
      [this](int i) { return m_objs[i].get(); });
}

void Mode2Group::ReturnToPool() { AgileManager::m_mode2GroupPool.push_back(this); }

}  // namespace lk
