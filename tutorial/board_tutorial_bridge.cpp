/*
 * Connects the tutorial engine to the boards, the shell and the map state.
 * RegisterTutorialWithBoards installs adapter objects in the seams and registers a frame tick,
 * conditions and map steps; each looks up the engine when it is called, so registration may come
 * before the engine is made. Board questions go through Running() and a cast to the step classes
 * concerned; under another step the action is permitted or the event ignored. File-level variables
 * hold the window watch and the save subscription, and ForgetTutorialManagers resets them before
 * the managers go.
 */
#include "tutorial/board_tutorial_bridge.h"

#include "board/board_seams.h"
#include "board/main_road_seams.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/task_strip_seams.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/shell_seams.h"
#include "shell/step_table.h"
#include "tutorial/finger_manager.h"
#include "tutorial/ftue_manager.h"
#include "tutorial/ftue_steps.h"
#include "tutorial/ui_ftue.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {

// Set once SavePlayer is on the engine's two events, so that repeated runs of the map step do not
// add it again and save twice per event.
bool g_saveSubscribed = false;
uint64_t g_windowHandle = 0;
// The manager whose event holds the handler, null when none; g_windowHandle means something only
// together with it.
lk::UIWindowManager* g_windowManager = nullptr;

// With no engine the shared empty behaviour stands in, so the casts below fail and callers fall
// back to their default answers.
lk::FtueManager::IFtueBehaviour* Running() {
  return lk::FtueManager::Instance ? lk::FtueManager::Instance->GetCurrentBehaviour() : &lk::EmptyBehaviour::Empty;
}

class BoardTutorial : public lk::IBoardTutorial {
 public:
  bool IsRunning() override { return lk::FtueManager::Instance && lk::FtueManager::Instance->IsRunning(); }
  bool IsFinishedFTUE(int32_t id) override {
    return lk::FtueManager::Instance && lk::FtueManager::Instance->IsFinishedFTUE(id);
  }
};

// The boards ask the running step by its class; a derived class answers as its base.
class BoardTutorialStep : public lk::IBoardTutorialStep {
 public:
  // The tests run in order and the first match wins, so where one step class derives from another
  // the one tested first decides. A step that matches none is Other; None is told by the address
  // of the shared empty behaviour.
  Kind CurrentKind() override {
    auto* step = Running();
    if (dynamic_cast<lk::WaitingMerge*>(step)) return Kind::WaitingMerge;
    if (dynamic_cast<lk::DragItemToBag*>(step)) return Kind::DragItemToBag;
    if (dynamic_cast<lk::WaitingClick*>(step)) return Kind::WaitingClick;
    if (dynamic_cast<lk::WaitingSelectMergeItem*>(step)) return Kind::WaitingSelectMergeItem;
    if (dynamic_cast<lk::WaittingGenerate*>(step)) return Kind::WaittingGenerate;
    if (dynamic_cast<lk::WaitingDoubleClickItem*>(step)) return Kind::WaitingDoubleClickItem;
    if (dynamic_cast<lk::WaitingSelectBagGrid*>(step)) return Kind::WaitingSelectBagGrid;
    return step == &lk::EmptyBehaviour::Empty ? Kind::None : Kind::Other;
  }
  // Only a merge step and a bag drag step restrict moves; under other steps, or with no tutorial,
  // the board moves freely.
  bool CanMove(lk::Position cell) override {
    if (auto* s = dynamic_cast<lk::WaitingMerge*>(Running())) return s->CanMove(cell);
    if (auto* s = dynamic_cast<lk::DragItemToBag*>(Running())) return s->CanMove(cell);
    return true;
  }
  bool CanMerge(lk::Position cell) override {
    auto* s = dynamic_cast<lk::WaitingMerge*>(Running());
    return !s || s->CanMerge(cell);
  }
  // Four step classes restrict the cell that may be clicked, and the first that matches gives the
  // answer.
  bool CanClick(lk::Position cell) override {
    if (auto* s = dynamic_cast<lk::WaitingSelectMergeItem*>(Running())) return s->CanClick(cell);
    if (auto* s = dynamic_cast<lk::WaittingGenerate*>(Running())) return s->CanClick(cell);
    if (auto* s = dynamic_cast<lk::WaitingDoubleClickItem*>(Running())) return s->CanClick(cell);
    if (auto* s = dynamic_cast<lk::WaitingSelectBagGrid*>(Running())) return s->CanClick(cell);
    return true;
  }
  bool CanClickId(int32_t mergeId) override {
    auto* s = dynamic_cast<lk::WaitingSelectMergeItem*>(Running());
    return !s || s->CanClickId(mergeId);
  }
  void OnSelected() override {
    if (auto* s = dynamic_cast<lk::WaitingSelectMergeItem*>(Running())) s->OnSelected();
    if (auto* s = dynamic_cast<lk::WaitingSelectBagGrid*>(Running())) s->OnSelected();
  }
  void DoClick() override {
    if (auto* s = dynamic_cast<lk::WaittingGenerate*>(Running())) s->DoClick();
  }
  void DoMerge() override {
    if (auto* s = dynamic_cast<lk::WaitingMerge*>(Running())) s->DoMerge();
  }
  void CallBack() override {
    if (auto* s = dynamic_cast<lk::WaitingDoubleClickItem*>(Running())) s->CallBack();
  }
  void OnDragEnd() override {
    if (auto* s = dynamic_cast<lk::DragItemToBag*>(Running())) s->OnDragEnd();
  }
};

// A requirement tap on the side task's car answers a step that waits for a task click.
class TaskClickTutorial : public lk::ITaskClickTutorial {
 public:
  bool WaitsForTaskClick() override { return Running() != nullptr; }
  // The cells go only to a step that waits for a task click; otherwise they are dropped with the
  // parameter.
  void SetTaskCells(std::vector<lk::Position> cells) override {
    if (lk::WaitingClickTask* step = Running()) step->pos = std::move(cells);
  }
  void KeepData() override {
    if (lk::WaitingClickTask* step = Running()) step->KeepData();
  }

 private:
  // Hides the free function of the same name, so the call inside must be qualified with lk::;
  // unqualified it would find this member and recurse without end.
  static lk::WaitingClickTask* Running() { return dynamic_cast<lk::WaitingClickTask*>(lk::Running()); }
};

class TutorialSequence : public lk::ITutorialSequence {
 public:
  bool SequenceStarted() override { return lk::FtueManager::Instance && lk::FtueManager::Instance->IsRunning(); }
};

// The boards' idle hints play on the hint hands; before the start managers made them a hint ends
// at once.
class HintFingers : public lk::IHintFingers {
 public:
  void PlayClickFinger(engine::Vector3 worldPos, Callback onComplete) override {
    if (lk::FingerManager* f = lk::FingerManager::Instance())
      f->PlayClickFinger(worldPos, std::move(onComplete));
    else if (onComplete)
      onComplete();
  }
  void PlayDoubleClickFinger(engine::Vector3 worldPos, Callback onComplete) override {
    if (lk::FingerManager* f = lk::FingerManager::Instance())
      f->PlayDoubleClickFinger(worldPos, std::move(onComplete));
    else if (onComplete)
      onComplete();
  }
  void PlayFingerDrag(engine::Vector3 from, engine::Vector3 to, Callback onComplete) override {
    if (lk::FingerManager* f = lk::FingerManager::Instance())
      f->PlayFingerDrag(from, to, std::move(onComplete));
    else if (onComplete)
      onComplete();
  }
  void PlayClickFingerOverWindows(engine::Vector3 worldPos, Callback onComplete) override {
    if (lk::FingerManager* f = lk::FingerManager::Instance())
      f->PlayClickFingerOverWindows(worldPos, std::move(onComplete));
  }
};

void SavePlayer() {
  if (lk::LocalUser::Current) lk::LocalUser::Current->SaveUserData();
}

}  // namespace

// Comparing with the manager already watched makes a repeated call add nothing. With no manager
// yet nothing is recorded, so a later call can still subscribe.
void WatchWindowsForHintHands() {
  lk::UIWindowManager* m = lk::UIWindowManager::Instance;
  if (!m || m == g_windowManager) return;
  g_windowManager = m;
  g_windowHandle = m->OnWindowStateChange.Add([](lk::UIWindowManager::UIWindow* window) {
    if (!window || window->State != lk::UIWindowManager::UIWindowState::Showing) return;
    if (window->Name == "UIGameTips" || window->Name == "UIMessageBox") return;
    // The hands are looked up at each event instead of being captured, because they may be gone by
    // the time a window shows.
    if (lk::FingerManager* fingers = lk::FingerManager::Instance()) fingers->HideAllFinger();
  });
}

void RegisterTutorialWithBoards(bool skipTutorials) {
  // Function statics, so that the adapters stay alive for the calls that come through the seams
  // after this function returns.
  static BoardTutorial boardTutorial;
  lk::Seam<lk::IBoardTutorial>::Install(boardTutorial);
  static BoardTutorialStep boardStep;
  lk::Seam<lk::IBoardTutorialStep>::Install(boardStep);
  static TaskClickTutorial taskClick;
  lk::Seam<lk::ITaskClickTutorial>::Install(taskClick);
  static TutorialSequence sequence;
  lk::Seam<lk::ITutorialSequence>::Install(sequence);
  static HintFingers hintFingers;
  lk::Seam<lk::IHintFingers>::Install(hintFingers);

  lk::ShellTables::FrameTicks().Register("FtueManager.Update", [] {
    if (lk::FtueManager::Instance) lk::FtueManager::Instance->Update();
  });
  lk::ShellTables::Conditions().Register(
      "FtueManager.IsRunning", [] { return lk::FtueManager::Instance && lk::FtueManager::Instance->IsRunning(); });
  // A popup opens the tutorial that waits for it: the map, which otherwise starts tutorials only
  // with no popup up, may charge one whose window trigger names the popup on screen.
  lk::ShellTables::Conditions().Register("FtueManager.WaitsForCurrentPop", [] {
    lk::FtueManager* ftues = lk::FtueManager::Instance;
    lk::UIWindowManager* windows = lk::UIWindowManager::Instance;
    if (!ftues || !windows || !windows->CurrentPop) return false;
    const std::string& pop = windows->CurrentPop->Name;
    // One matching trigger is enough. With popup P on screen, an unfinished tutorial whose
    // triggers name windows Q and P answers true at the second; a finished one is skipped before
    // its triggers are read.
    for (const auto& f : ftues->Ftues()) {
      if (!f || ftues->IsFinishedFTUE(f->id)) continue;
      for (const auto& t : f->Triggers)
        if (const auto* ui = dynamic_cast<const lk::UITrigger*>(t.get()); ui && ui->WindowName == pop) return true;
    }
    return false;
  });
  // The shell's tutorial gates: clicks outside the tutorial's overlay wait while a tutorial is
  // chosen but not started, and paid orders are granted only with no tutorial in progress.
  lk::ShellTables::Conditions().Register("Tutorial.Exists", [] { return lk::FtueManager::Instance != nullptr; });
  lk::ShellTables::Conditions().Register("Tutorial.ChosenNotStarted", [] {
    return lk::FtueManager::Instance && lk::FtueManager::Instance->IsCharged() &&
           !lk::FtueManager::Instance->IsRunning();
  });
  lk::ShellTables::Conditions().Register(
      "Tutorial.InProgress", [] { return lk::FtueManager::Instance && lk::FtueManager::Instance->IsRunning(); });

  lk::StepTable& map = lk::MapState::Steps();
  // The flag is set only after an engine was found, so a run without one leaves the subscription
  // to a later run.
  map.Register("FtueManager.SubscribeSave", [] {
    if (g_saveSubscribed || !lk::FtueManager::Instance) return;
    g_saveSubscribed = true;
    lk::FtueManager::Instance->OnFtueStart.Add(SavePlayer);
    lk::FtueManager::Instance->OnFtueComplete.Add(SavePlayer);
  });
  map.Register("UIFtue.Create", [] {
    if (lk::UIWindowManager::Instance) lk::UIWindowManager::Instance->Get<lk::UIFtue>();
  });
  // The switch is captured by value since the step runs after this function has returned. Charging
  // comes before starting, so a tutorial chosen in this pass can start in the same pass.
  map.Register("FtueManager.TryStart", [skipTutorials] {
    if (!lk::FtueManager::Instance || skipTutorials) return;
    lk::FtueManager::Instance->TryCharge();
    lk::FtueManager::Instance->TryStart();
  });
}

// The handler is removed only if the watched manager is still the current one; otherwise the
// stored pointer may refer to a destroyed object and must not be followed. SavePlayer stays on the
// engine's events and only the flag is cleared, so call this just when that engine is about to go:
// if it were kept, the next map step would subscribe a second time.
void ForgetTutorialManagers() {
  if (g_windowManager && g_windowManager == lk::UIWindowManager::Instance)
    g_windowManager->OnWindowStateChange.Remove(g_windowHandle);
  g_windowManager = nullptr;
  g_windowHandle = 0;
  g_saveSubscribed = false;
}

}  // namespace lk
