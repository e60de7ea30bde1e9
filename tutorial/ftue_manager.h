// The data-driven tutorial. A tutorial is a list of triggers that must all hold and a list of steps
// that run one after another on the engine's own step sequencer. The map screen asks the engine on
// idle frames to charge the first eligible tutorial and to start it; while it runs the boards ask
// the running step which touches it allows. Which tutorials were started is kept in the save.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/event.h"
#include "engine/input.h"
#include "engine/object.h"
#include "framework/flow_manager.h"

namespace lk {

class FtueManager {
 public:
  static constexpr const char* TAG = "FtueManager";
  static constexpr const char* kFinishedKey = "FtueFinishedList";
  static constexpr const char* kAssetName = "NewFtueData";

  // A step of a tutorial. It ends itself by calling the callback `Execute` was given.
  class IFtueBehaviour {
   public:
    virtual ~IFtueBehaviour() = default;
    virtual void Execute(std::function<void()> goOn) = 0;
    virtual void OnTap(const engine::Gesture&) {}
    virtual void Update() {}
    virtual std::string_view ClassName() const = 0;
  };
  class IFtueTrigger {
   public:
    virtual ~IFtueTrigger() = default;
    virtual bool Validate() = 0;
    virtual std::string_view ClassName() const = 0;
  };

  struct Ftue {
    int32_t id = 0;
    std::string nickName;
    bool hangOn = false;
    bool saveFtue = false;
    IFtueBehaviour* m_behaviour = nullptr;
    std::vector<IFtueBehaviour*> m_completeBehaviours;
    std::vector<std::unique_ptr<IFtueTrigger>> Triggers;
    std::vector<std::unique_ptr<IFtueBehaviour>> Behaviours;
    bool m_start = false;

    bool Validate() const;
    void Start(FlowManager& flowManager, std::function<void()> onComplete);
    void Update();
  };

  static inline FtueManager* Instance = nullptr;

  FtueManager();
  ~FtueManager();
  FtueManager(const FtueManager&) = delete;
  FtueManager& operator=(const FtueManager&) = delete;

  // Reads the tutorial asset and the finished list and listens for taps.
  void LoadData();
  // Replaces the tutorial list with the one in `text` (the asset's form); bad tutorials are dropped.
  void LoadFromText(std::string_view text);
  void ReloadOnSyncToClient();

  void TryCharge();
  void TryStart();
  void Update();
  void OnTap(const engine::Gesture& gesture);

  bool IsRunning() const { return m_currentFtue && m_currentFtue->m_start; }
  bool IsCharged() const { return m_currentFtue != nullptr; }
  bool IsFinishedFTUE(int32_t id) const;
  Ftue* CurrentFtue() const { return m_currentFtue; }
  // The running step, or the null step outside a run.
  IFtueBehaviour* GetCurrentBehaviour() const;
  const std::vector<std::unique_ptr<Ftue>>& Ftues() const { return m_ftues; }
  const std::vector<int32_t>& FinishedIds() const { return m_finishedIdList; }

  // A step stores itself so that a later step of the same run finds it by class.
  template <typename T>
  void SetFtueDynamicParameter(T* step) {
    m_dynamic[std::string(step->ClassName())] = step;
  }
  template <typename T>
  T* GetFtueDynamicParameter(std::string_view className) const {
    auto it = m_dynamic.find(std::string(className));
    return it == m_dynamic.end() ? nullptr : dynamic_cast<T*>(it->second);
  }
  size_t DynamicParameterCount() const { return m_dynamic.size(); }

  engine::Event<void()> OnFtueStart;
  engine::Event<void()> OnFtueComplete;

  FlowManager flowManager{"FTUE_FlowManager"};

 private:
  void OnRunComplete(int32_t id);

  std::vector<std::unique_ptr<Ftue>> m_ftues;
  std::vector<int32_t> m_finishedIdList;
  Ftue* m_currentFtue = nullptr;
  std::unordered_map<std::string, IFtueBehaviour*> m_dynamic;
  engine::Event<void(const engine::Gesture&)>::Handle m_tapHandle = 0;
};

// The step returned outside a run: it matches no waiting step, so every board action is allowed.
class EmptyBehaviour : public FtueManager::IFtueBehaviour {
 public:
  static EmptyBehaviour Empty;
  void Execute(std::function<void()> goOn) override {
    if (goOn) goOn();
  }
  std::string_view ClassName() const override { return "EmptyBehaviour"; }
};

// Marks the object a clicking step waits for; a tap on its box presses it.
class FtueObjectTag : public engine::Component {
 public:
  const char* TypeName() const override { return "FtueObjectTag"; }
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<FtueObjectTag>(); }
  static FtueObjectTag* Add(engine::GameObject* obj);
  // The marker on the object or its nearest parent that has one.
  static FtueObjectTag* FindInParents(engine::GameObject* obj);
};

// The scene object by slash path from a root, else by name anywhere (the engine's global find).
engine::GameObject* FindSceneObject(std::string_view pathOrName);
// The object's hierarchy path.
std::string GetFullName(const engine::GameObject* obj);

}  // namespace lk
