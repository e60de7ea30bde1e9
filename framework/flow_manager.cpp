/*
 * Plays contexts of steps through two linked state machines, one for the manager and one for each
 * step. End() files a finished context on the stack or the queue and usually sets the state to
 * Start. The next Update() then takes the top of the stack before the head of the queue, and
 * NextFlow() starts its first step or parallel group. GoToNextFlow() counts completion signals;
 * once a group has enough, its steps are marked Complete, and ticks then run their OnComplete and
 * move on. When the list runs out, CompletePlayingContext() drops the context and goes back to
 * Start if others wait.
 */
#include "framework/flow_manager.h"

#include <algorithm>
#include <stdexcept>

#include "framework/game_debug.h"

namespace lk {

namespace {
// True for an empty string as well, so a tag that was never set and one made only of whitespace
// both mean "no tag".
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}
}  // namespace

// ---- Flow ----

FlowManager::Flow& FlowManager::Flow::If(Condition condition) {
  m_startCondition = std::move(condition);
  return *this;
}
FlowManager::Flow& FlowManager::Flow::Then(Action action) {
  m_onThen = std::move(action);
  return *this;
}
FlowManager::Flow& FlowManager::Flow::OnComplete(Action action) {
  m_onComplete = std::move(action);
  return *this;
}
FlowManager::Flow& FlowManager::Flow::OnInterrupt(Action action) {
  m_onInterrupt = std::move(action);
  return *this;
}

FlowManager::Flow& FlowManager::Flow::TagParallel(std::string tag) {
  // A step carries at most one kind of tag, so this throws when a switch tag is already set;
  // TagSwitch() makes the mirrored check.
  if (!IsBlank(m_switchTag)) throw std::runtime_error(m_flowName + " 已经被标记为 Switch Flow!");
  m_parallelTag = std::move(tag);
  return *this;
}

FlowManager::Flow& FlowManager::Flow::TagSwitch(std::string tag) {
  if (!IsBlank(m_parallelTag)) throw std::runtime_error(m_flowName + " 已经被标记为 Parallel Flow!");
  m_switchTag = std::move(tag);
  return *this;
}

bool FlowManager::Flow::Start() {
  if (m_state != FlowState::None) throw std::runtime_error("重复执行的Flow!");
  // The condition is moved out before it is asked, so it is asked at most once and whatever it
  // captured is released on return. After a refusal the step is back in None without a condition,
  // so a second Start() would succeed.
  Condition condition = std::move(m_startCondition);
  m_startCondition = nullptr;
  if (condition && !condition()) return false;
  m_state = FlowState::Start;
  return true;
}

void FlowManager::Flow::ChangeState(FlowState state) {
  // Only the move to Playing is refused here; any other state is stored as given.
  if (state == FlowState::Playing && (m_state == FlowState::Complete || m_state == FlowState::Interrupt)) return;
  m_state = state;
}

// Runs at most one action per call and uses up the state it acts on: Complete and Interrupt fall
// back to None, so their action is not repeated on the next tick.
void FlowManager::Flow::Update() {
  switch (m_state) {
    case FlowState::Interrupt:
      SafeCall::Call(m_onInterrupt);
      m_state = FlowState::None;
      break;
    case FlowState::Complete:
      SafeCall::Call(m_onComplete);
      m_state = FlowState::None;
      break;
    case FlowState::Start:
      SafeCall::Call(m_onThen);
      // The action may already have finished or interrupted the step; that state stands.
      ChangeState(FlowState::Playing);
      break;
    case FlowState::Playing:
    case FlowState::None:
      break;
  }
}

// ---- FlowContext ----

void FlowManager::FlowContext::Add(std::shared_ptr<Flow> flow) {
  m_list.push_back(std::move(flow));
  m_isnew = false;
}

// Matches by identity, so steps that share a name are not confused. A step that is no longer in
// the list is ignored.
void FlowManager::FlowContext::Remove(const Flow* flow) {
  auto it = std::find_if(m_list.begin(), m_list.end(), [&](const auto& f) { return f.get() == flow; });
  if (it != m_list.end()) m_list.erase(it);
}

// Empties the list, the running group and the name, but keeps the priority, the completion action
// and the pause flag.
void FlowManager::FlowContext::Clear() {
  m_list.clear();
  m_currentFlows.clear();
  m_completeSignal = 0;
  m_isnew = true;
  Name.clear();
}

void FlowManager::FlowContext::Dump() const {
  for (const auto& f : m_list) GameDebug::Log(TAG, f->FlowName());
}

// Takes the head of the list and, if it has a parallel tag, each later step with the same tag
// wherever it stands: with A[x], B, C[x], A and C start together and B follows. Steps whose
// condition refuses leave the list; if the whole group refuses, the loop tries the new head. False
// means the list ran out.
bool FlowManager::FlowContext::NextFlow() {
  for (;;) {
    m_currentFlows.clear();
    m_completeSignal = 0;
    if (m_list.empty()) return false;

    // These shared copies keep the steps alive while Remove() takes refused ones out of m_list
    // below.
    std::vector<std::shared_ptr<Flow>> taken;
    taken.push_back(m_list.front());
    const std::string& tag = m_list.front()->ParallelTag();
    if (!IsBlank(tag)) {
      for (size_t i = 1; i < m_list.size(); ++i)
        if (m_list[i]->ParallelTag() == tag) taken.push_back(m_list[i]);
    }
    // Refuse before starting any of them, so a misuse leaves the group untouched.
    for (const auto& f : taken)
      if (f->State() != FlowState::None) throw std::runtime_error("重复执行的Flow!");

    for (auto& f : taken) {
      if (f->Start()) {
        m_currentFlows.push_back(f);
      } else {
        Remove(f.get());
      }
    }
    if (!m_currentFlows.empty()) return true;
  }
}

// Only m_list shrinks here. m_currentFlows stays filled so that Update() can still find the steps
// in Complete, run their OnComplete and advance.
void FlowManager::FlowContext::FinishCurrentFlows() {
  for (auto& f : m_currentFlows) {
    f->Complete();
    Remove(f.get());
  }
}

// A signal does not say which step ended: a group of three finishes on the third call, whoever
// made it. NextFlow() sets the count back to zero for the next group.
void FlowManager::FlowContext::CompleteFlow() {
  ++m_completeSignal;
  if (m_completeSignal >= static_cast<int32_t>(m_currentFlows.size())) FinishCurrentFlows();
}

// Ignored unless this context is the one playing, so a late call cannot end a different context.
void FlowManager::FlowContext::CompleteContext() {
  if (m_managerInstance->m_playingContext.get() == this) m_managerInstance->CompletePlayingContext();
}

void FlowManager::FlowContext::Interrupt() {
  for (auto& f : m_currentFlows) {
    f->Interrupt();
    Remove(f.get());
  }
}

void FlowManager::FlowContext::Update() {
  FlowManager& mgr = *m_managerInstance;
  // Both tests are needed: an action can replace the playing context, or leave it in place and
  // interrupt it.
  auto stillPlaying = [&] {
    return mgr.m_playingContext.get() == this && mgr.m_contextState == FlowContextState::Playing;
  };
  // Actions may signal, cut in or interrupt; walk a snapshot and stop once this context no longer
  // plays, so a step cut away by another context never runs its OnComplete.
  const std::vector<std::shared_ptr<Flow>> current = m_currentFlows;
  size_t counted = 0;
  for (const auto& f : current) {
    if (!stillPlaying()) return;
    // Read before Update(), which turns Complete into None. A step that finishes inside its own
    // Then action is therefore counted on a later tick.
    const FlowState s = f->State();
    if (s == FlowState::Complete || s == FlowState::Interrupt) ++counted;
    f->Update();
  }
  // Advances only if each step of the snapshot had already finished or been interrupted before its
  // own Update() ran; an empty group never advances from here.
  if (!stillPlaying() || counted == 0 || counted != current.size()) return;
  if (NextFlow()) {
    mgr.m_contextState = FlowContextState::Playing;
  } else {
    mgr.CompletePlayingContext();
  }
}

// ---- FlowManager ----

void FlowManager::Begin(std::string contextName, ContextPriority priority, Action onComplete) {
  if (m_newContext) throw std::runtime_error(m_newContext->Name + " 尚未调用End()!");
  m_newContext = std::make_shared<FlowContext>(std::move(contextName), priority, std::move(onComplete), this);
}

FlowManager::Flow& FlowManager::Charge(std::string flowName) {
  if (!m_newContext) throw std::runtime_error("调用Begin后才能Charge");
  auto flow = std::make_shared<Flow>(std::move(flowName), this);
  // The reference points at the heap object owned by the context, so charging further steps does
  // not move it. It is valid only as long as the step is held.
  Flow& ref = *flow;
  m_newContext->Add(std::move(flow));
  return ref;
}

void FlowManager::InterruptWhen(Condition condition) {
  if (!m_newContext) throw std::runtime_error(" 尚未调用Begin()!");
  // There is one condition for the whole manager, not one per context. A later call replaces it,
  // and it is dropped once it fires.
  m_interruptCondition = std::move(condition);
}

void FlowManager::End() {
  // An empty context is refused but stays open, so steps can still be charged to it before End()
  // is called again.
  if (!m_newContext || m_newContext->GetFlowCount() == 0)
    throw std::runtime_error("调用流程应为Begin()--->Charge()---->End()");
  std::shared_ptr<FlowContext> ctx = std::move(m_newContext);
  m_newContext = nullptr;
  if (ctx->Priority() == ContextPriority::High) {
    m_contextStack.push_back(std::move(ctx));
    if (m_playingContext) {
      // The cut context gives up its whole running group: those steps are finished without their
      // OnComplete and never started again when the context resumes.
      m_playingContext->FinishCurrentFlows();
      // The cut context keeps its place in the stack or queue, because contexts leave those only
      // on completion. That is what lets it continue later with its remaining steps.
      m_playingContext = nullptr;
    }
    m_contextState = FlowContextState::Start;
  } else {
    m_contextQueue.push_back(std::move(ctx));
    if (!m_playingContext && m_contextState != FlowContextState::Interrupt) m_contextState = FlowContextState::Start;
  }
}

void FlowManager::Update() {
  switch (m_contextState) {
    case FlowContextState::Playing:
      // Tested before the context's own Update(), so no step action runs on the tick where the
      // condition holds.
      if (m_interruptCondition && m_interruptCondition()) {
        m_interruptCondition = nullptr;
        Interrupt();
      } else if (m_playingContext) {
        m_playingContext->Update();
      }
      break;
    case FlowContextState::Start: {
      std::shared_ptr<FlowContext> next;
      if (!m_contextStack.empty()) {
        // The context is only looked at, not popped; CompletePlayingContext() takes it off later.
        // The stack gives the newest High context first, the queue the oldest Normal one.
        next = m_contextStack.back();
      } else if (!m_contextQueue.empty()) {
        next = m_contextQueue.front();
      } else {
        m_contextState = FlowContextState::Complete;
        break;
      }
      m_playingContext = std::move(next);
      m_playingContext->Resume();
      GoToNextFlow();
      break;
    }
    case FlowContextState::None:
    case FlowContextState::Complete:
    case FlowContextState::Interrupt:
      break;
  }
}

// Has two uses: in Start it opens the context just picked, in Playing it is a completion signal
// for the running group. A signal to a paused context is dropped, and Resume() sends one itself.
void FlowManager::GoToNextFlow() {
  if (!m_playingContext || m_playingContext->IsPause()) return;
  switch (m_contextState) {
    case FlowContextState::Start:
      if (m_playingContext->GetFlowCount() > 0 && m_playingContext->NextFlow()) {
        m_contextState = FlowContextState::Playing;
      } else {
        CompletePlayingContext();
      }
      break;
    case FlowContextState::Playing:
      if (m_playingContext->GetFlowCount() > 0) {
        m_playingContext->CompleteFlow();
      } else {
        CompletePlayingContext();
      }
      break;
    case FlowContextState::None:
    case FlowContextState::Complete:
    case FlowContextState::Interrupt:
      break;
  }
}

void FlowManager::CompletePlayingContext() {
  if (m_contextState == FlowContextState::Complete || !m_playingContext) return;
  std::shared_ptr<FlowContext> done = std::move(m_playingContext);
  m_playingContext = nullptr;
  // Take exactly this context off its container; it is normally at the head or on top.
  if (done->Priority() == ContextPriority::Normal) {
    auto it = std::find(m_contextQueue.begin(), m_contextQueue.end(), done);
    if (it != m_contextQueue.end()) m_contextQueue.erase(it);
  } else {
    auto it = std::find(m_contextStack.rbegin(), m_contextStack.rend(), done);
    // A reverse iterator's base() is one past its element, so std::next(it).base() gives the
    // forward iterator to the element found.
    if (it != m_contextStack.rend()) m_contextStack.erase(std::next(it).base());
  }
  // Nothing is recorded as playing while the completion action runs, so a signal or a new context
  // from inside it cannot complete or cut this context a second time.
  SafeCall::Call(done->m_onContextComplete);
  if (m_playingContext) return;  // cannot happen through the public calls; keep what they did
  // The next context is not opened here but by a later Update(), so two contexts never share a
  // tick at the changeover.
  if (!m_contextStack.empty() || !m_contextQueue.empty()) {
    m_contextState = FlowContextState::Start;
  } else {
    m_contextState = FlowContextState::Complete;
  }
}

void FlowManager::Interrupt() {
  if (m_contextState != FlowContextState::Playing || !m_playingContext) return;
  // The state changes before the steps do, so a FlowContext::Update() under way stops at its next
  // check.
  m_contextState = FlowContextState::Interrupt;
  m_playingContext->Interrupt();
}

void FlowManager::Pause(std::string_view name) {
  // Only the playing context can be paused; the name of a waiting one is ignored.
  if (m_playingContext && m_playingContext->Name == name) m_playingContext->Pause();
}

bool FlowManager::Resume(std::string_view name) {
  if (!m_playingContext || m_playingContext->Name != name || !m_playingContext->IsPause()) return false;
  m_playingContext->Resume();
  GoToNextFlow();
  return true;
}

}  // namespace lk
