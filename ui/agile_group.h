// Groups of builders started together: one fly builder per count, or one target builder per
// object, each waiting one delay step more than the one before.
//
// A group goes back to its pool only when none of its builders can still report to it: at the
// end of its Play when it asked for no reports, else once every start and completion report it
// asked for has arrived. Every completion report reaches m_onComplete.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "ui/agile_manager_core.h"

namespace lk {

class AgileManager::ModeGroup {
 public:
  class GroupEventArgs {
   public:
    engine::GameObject* obj = nullptr;
    int index = 0;
    bool IsOmega = false;
  };

  ModeGroup();
  virtual ~ModeGroup() = default;
  ModeGroup(const ModeGroup&) = delete;
  ModeGroup& operator=(const ModeGroup&) = delete;

  std::string m_agileName;
  bool m_isfree = false;
  float m_dely = 0;
  float m_timeScale = 1;
  engine::Vector3 m_moveTo = defaultPos;
  engine::Vector3 m_scaleTo = defaultPos;
  engine::Vector3 m_rotateTo = defaultPos;
  std::function<void(GroupEventArgs)> m_onComplete;
  std::function<void(GroupEventArgs)> m_onStart;

  virtual ModeGroup& MoveTo(engine::Vector3 pos);
  virtual ModeGroup& ScaleTo(engine::Vector3 scale);
  virtual ModeGroup& RotateTo(engine::Vector3 rotate);
  virtual ModeGroup& OnComplete(std::function<void(GroupEventArgs)> onComplete);
  virtual ModeGroup& OnStart(std::function<void(GroupEventArgs)> onStart);
  virtual ModeGroup& SetTimeScale(float timeScale);
  virtual ModeGroup& DelySapce(float space);
  virtual void Play();
  void Reset();

 protected:
  // Runs the shared part of a group play for `count` builders; `make(i)` takes builder i.
  void PlayBuilders(int count, const std::function<BaseMode&(int)>& make, bool fly,
                    const std::function<engine::GameObject*(int)>& objectOf);
  virtual void ReturnToPool() = 0;

 private:
  void Reported(int serial);
  int m_serial = 0;
  int m_pendingReports = 0;
  bool m_inPlay = false;
};

class AgileManager::Mode1Group : public AgileManager::ModeGroup {
 public:
  int m_count = 0;
  Mode1Group& Prepare(const std::string& agileName, int count);
  void Play() override;

 protected:
  void ReturnToPool() override;
};

class AgileManager::Mode2Group : public AgileManager::ModeGroup {
 public:
  std::vector<engine::Ref<engine::GameObject>> m_objs;
  Mode2Group& Prepare(const std::string& agileName, const std::vector<engine::GameObject*>& objs);
  void Play() override;

 protected:
  void ReturnToPool() override;
};

}  // namespace lk
