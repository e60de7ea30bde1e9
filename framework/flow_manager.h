// Runs visual sequences that must not overlap strictly one after another. A context is a named
// list of steps built with Begin / Charge / End; the code that started a step's work reports its
// end with GoToNextFlow(). High-priority contexts stack and cut into the playing one; Normal ones
// queue behind it. Every callback runs inside the owner's once-per-frame Update().
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class FlowManager {
 public:
  enum class FlowContextState : int32_t { None = 0, Start = 1, Playing = 2, Complete = 3, Interrupt = 4 };
  enum class FlowState : int32_t { None = 0, Start = 1, Playing = 2, Complete = 3, Interrupt = 4 };
  enum class ContextPriority : int32_t { Normal = 0, High = 1 };

  using Action = std::function<void()>;
  using Condition = std::function<bool()>;

  static inline const std::string TAG = "FlowManager";

  class Flow {
   public:
    Flow(std::string flowName, FlowManager* manager) : m_flowName(std::move(flowName)), m_manager(manager) {}

    Flow& If(Condition condition);
    Flow& Then(Action action);
    Flow& OnComplete(Action action);
    Flow& OnInterrupt(Action action);
    Flow& TagParallel(std::string tag);
    Flow& TagSwitch(std::string tag);

    const std::string& FlowName() const { return m_flowName; }
    const std::string& ParallelTag() const { return m_parallelTag; }
    const std::string& SwitchCaseTag() const { return m_switchTag; }
    FlowState State() const { return m_state; }

    // Scheduler side. Start() asks the start condition once: false means the step is skipped.
    bool Start();
    void Complete() { m_state = FlowState::Complete; }
    void Interrupt() { m_state = FlowState::Interrupt; }
    // A finished or interrupted step cannot be put back to Playing by its own Then action.
    void ChangeState(FlowState state);
    void Update();

   private:
    std::string m_flowName;
    FlowManager* m_manager;
    Condition m_startCondition;
    Action m_onThen, m_onComplete, m_onInterrupt;
    FlowState m_state = FlowState::None;
    std::string m_parallelTag, m_switchTag;
  };

  class FlowContext {
   public:
    FlowContext(std::string name, ContextPriority priority, Action onComplete, FlowManager* manager)
        : Name(std::move(name)),
          m_priority(priority),
          m_onContextComplete(std::move(onComplete)),
          m_managerInstance(manager) {}

    std::string Name;

    ContextPriority Priority() const { return m_priority; }
    bool IsNew() const { return m_isnew; }
    bool IsPause() const { return isPause; }
    int GetFlowCount() const { return static_cast<int>(m_list.size()); }
    void Add(std::shared_ptr<Flow> flow);
    void Remove(const Flow* flow);
    void Clear();
    void Pause() { isPause = true; }
    void Resume() { isPause = false; }
    void Dump() const;

    // Scheduler side.
    bool NextFlow();
    void CompleteFlow();
    void CompleteContext();
    void Update();
    void Interrupt();

    const std::vector<std::shared_ptr<Flow>>& CurrentFlows() const { return m_currentFlows; }

   private:
    friend class FlowManager;
    // Finishes the running group at once: its steps leave the list and will not run OnComplete
    // unless a tick reaches them first.
    void FinishCurrentFlows();

    ContextPriority m_priority;
    Action m_onContextComplete;
    FlowManager* m_managerInstance;
    std::vector<std::shared_ptr<Flow>> m_list;
    std::vector<std::shared_ptr<Flow>> m_currentFlows;
    int32_t m_completeSignal = 0;
    bool m_isnew = true;
    bool isPause = false;
  };

  explicit FlowManager(std::string managerName) : m_flowManagerName(std::move(managerName)) {}
  FlowManager(const FlowManager&) = delete;
  FlowManager& operator=(const FlowManager&) = delete;

  void Begin(std::string contextName, ContextPriority priority = ContextPriority::Normal, Action onComplete = nullptr);
  Flow& Charge(std::string flowName);
  void InterruptWhen(Condition condition);
  void End();

  void Update();
  void GoToNextFlow();
  void Interrupt();
  void Pause(std::string_view name);
  bool Resume(std::string_view name);
  bool IsRunning() const { return m_contextState == FlowContextState::Playing; }

  const std::string& Name() const { return m_flowManagerName; }
  FlowContextState ContextState() const { return m_contextState; }
  // The context being played; none while a context waits to be picked by the next tick.
  const FlowContext* PlayingContext() const { return m_playingContext.get(); }
  size_t WaitingCount() const { return m_contextStack.size() + m_contextQueue.size(); }

 private:
  friend class FlowContext;
  void CompletePlayingContext();

  std::string m_flowManagerName;
  std::vector<std::shared_ptr<FlowContext>> m_contextStack;  // back is the top
  std::deque<std::shared_ptr<FlowContext>> m_contextQueue;
  FlowContextState m_contextState = FlowContextState::None;
  std::shared_ptr<FlowContext> m_newContext;
  std::shared_ptr<FlowContext> m_playingContext;
  Condition m_interruptCondition;
};

}  // namespace lk
