// The window manager: set-up, creation, the popup stack, hook order across a pop, the tick and
// the back key.
#include "window_test_support.h"

#include "framework/state.h"

namespace wintest {
namespace {

using lk::UIWindowAnimationType;

// The refused constructor must leave Instance pointing at the first manager, or static access
// would break for the rest of the run.
TEST_F(WindowTest, SecondManagerThrows) {
  try {
    UIWindowManager second;
    FAIL() << "second manager constructed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单件UIWindowManager");
  }
  EXPECT_EQ(UIWindowManager::Instance, mgr.get());
}

// An empty root and a root with only PopUp both report Normal, which shows that Normal is looked
// up first; PopUp is reported only once Normal exists.
TEST_F(WindowTest, MissingLayerRootsThrowNormalFirst) {
  struct Case {
    std::vector<const char*> children;
    const char* message;
  } cases[] = {
      {{}, "找不到UI/Normal节点"},
      {{"PopUp"}, "找不到UI/Normal节点"},
      {{"Normal"}, "找不到UI/PopUp节点"},
  };
  for (const auto& c : cases) {
    engine::GameObject* root = engine::Scene::Main().Create("Root");
    for (const char* n : c.children) engine::Scene::Main().Create(n, root->transform())->transform()->SetIsRect(true);
    try {
      mgr->InitLayer(root);
      ADD_FAILURE() << "no throw for " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Deeper than a direct child is found too.
  engine::GameObject* root = engine::Scene::Main().Create("Deep");
  engine::GameObject* mid = engine::Scene::Main().Create("Canvas", root->transform());
  for (const char* n : {"Normal", "PopUp"})
    engine::Scene::Main().Create(n, mid->transform())->transform()->SetIsRect(true);
  EXPECT_NO_THROW(mgr->InitLayer(root));
}

TEST_F(WindowTest, CreatesOnceBindsOnItsLayerAndCachesTheName) {
  WinV* v = mgr->Get<WinV>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Name, "UIWinV");
  EXPECT_EQ(UIWindowManager::GetWindowName<WinV>(), "UIWinV");
  // Creation binds the window without showing it: it starts in None, inactive and with its events
  // locked, and OnCreate is the only hook that has run.
  EXPECT_EQ(v->State, WState::None);
  EXPECT_FALSE(v->gameObject()->activeSelf());
  EXPECT_TRUE(v->IsEventLocked());
  EXPECT_EQ(v->Anim()->binds, 1);
  EXPECT_EQ(v->transform()->parent(), ui->transform()->Find("Normal"));
  EXPECT_EQ(v->Id, v->gameObject()->GetInstanceID());
  EXPECT_EQ(mgr->Get<WinV>(), v);
  EXPECT_EQ(mgr->GetUIWindows().size(), 1u);
  EXPECT_EQ(hooks, std::vector<std::string>{"UIWinV.OnCreate"});
  WinTest* t = mgr->Get<WinTest>();
  EXPECT_EQ(t->transform()->parent(), ui->transform()->Find("PopUp"));
  EXPECT_TRUE(mgr->HasLoad<WinV>());
  EXPECT_FALSE(mgr->HasLoad<WinA>());
  // Get with a name is a lookup only: it gives null for a window not yet made, where Get without a
  // name would create it.
  EXPECT_EQ(mgr->Get<WinA>("UIWinA"), nullptr);
}

// Two reports come from one failure: the pool logs its error line, then Get throws. Nothing may be
// registered, or a later Get would return a broken entry instead of trying again.
TEST_F(WindowTest, MissingTemplateThrowsAfterThePoolLineAndRegistersNothing) {
  try {
    mgr->Get<WinMissing>();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Window:UIWinMissing不存在!请检查资源文件!");
  }
  EXPECT_TRUE(HasLine(errors, " res UIWinMissing not exist!"));
  EXPECT_TRUE(mgr->GetUIWindows().empty());
}

// A pop, through the manager or a state's window access, of a window whose template no loaded
// bundle holds: refused with none, one error line for the window however often it is asked, the
// current popup left as it was; once the template can be had, the same pop works.
TEST_F(WindowTest, APopOfAMissingTemplateIsRefusedAndLoggedOnce) {
  lk::State::StateUI stateUI;
  WinV* current = PopShown<WinV>();
  errors.clear();
  // Twelve refused pops in all, four entry points over three rounds, must share a single error
  // line.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mgr->Pop<WinMissing>(), nullptr);
    EXPECT_EQ(mgr->PopSub<WinMissing>(), nullptr);
    EXPECT_EQ(stateUI.Pop<WinMissing>(), nullptr);
    EXPECT_EQ(stateUI.PopSub<WinMissing>(), nullptr);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(HasLine(errors, "<UIWindowManager>") && HasLine(errors, "Window:UIWinMissing不存在!请检查资源文件!"))
      << errors[0];
  EXPECT_EQ(mgr->CurrentPop, current);
  EXPECT_EQ(current->State, WState::Show);
  EXPECT_EQ(mgr->WaittingToPopCount(), 0);
  EXPECT_EQ(mgr->GetUIWindows().size(), 1u);
  EXPECT_TRUE(stateUI.Names().empty());

  // The earlier refusals must not be remembered as final: as soon as the template exists, the same
  // call creates the window, makes it current and records its name in the state.
  AddTemplate("UIWinMissing");
  WinMissing* w = stateUI.Pop<WinMissing>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(mgr->CurrentPop, w);
  EXPECT_EQ(stateUI.Names(), std::set<std::string>{"UIWinMissing"});
  // Other failures of a pop still reach the caller.
  EXPECT_THROW(mgr->Pop<WinBare>(), std::runtime_error);
}

TEST_F(WindowTest, RootWithoutAnimationThrowsAndLeavesNoClone) {
  size_t before = engine::Scene::Main().ObjectCount();
  try {
    mgr->Get<WinBare>();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Please Add script UIWindowAnimation!");
  }
  EXPECT_TRUE(mgr->GetUIWindows().empty());
  // Destroyed objects leave the scene only at the flush, so the count is compared after it; equal
  // counts mean the failed creation left no object behind.
  engine::Scene::Main().FlushDestroyed();
  EXPECT_EQ(engine::Scene::Main().ObjectCount(), before);
}

// Windows are registered by name, so a second class using a taken name meets the existing window.
// That must be an error, as returning it under the wrong type would be undefined behaviour. The
// registered window stays.
TEST_F(WindowTest, SameNameOfAnotherClassIsATypeError) {
  mgr->Get<WinV>();
  EXPECT_THROW(mgr->Get<WinVClash>(), lk::WindowTypeError);
  EXPECT_THROW(mgr->Get<WinA>("UIWinV"), lk::WindowTypeError);
  EXPECT_EQ(mgr->GetUIWindows().size(), 1u);
}

// The suffix is added only while hooks is still empty, so it proves that the event fires before
// OnCreate. Listeners therefore get the bare root object, with no window behind it yet.
TEST_F(WindowTest, CreateEventGetsTheRootBeforeBinding) {
  std::vector<std::string> seen;
  mgr->OnWindowCreate.Add(
      [&](engine::GameObject* g) { seen.push_back(g->name() + (hooks.empty() ? " unbound" : "")); });
  mgr->Get<WinV>();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "UIWinV(Clone) unbound");
}

// Pop replaces the current popup: the old one starts hiding at once and is remembered only as
// PopFrom, not stacked. Closing the new popup therefore leaves no current popup, and the old one
// stays hidden.
TEST_F(WindowTest, PopReplacesWithoutStacking) {
  WinP* p = PopShown<WinP>();
  WinW* w = mgr->Pop<WinW>();
  EXPECT_EQ(p->State, WState::Hiding);
  EXPECT_EQ(p->HideMode, WMode::Pop);
  EXPECT_EQ(w->ShowMode, WMode::Pop);
  EXPECT_EQ(w->PopFrom, p);
  EXPECT_EQ(mgr->CurrentPop, w);
  EXPECT_EQ(mgr->WaittingToPopCount(), 0);
  p->Anim()->Finish();
  w->Anim()->Finish();
  mgr->ClosePop();
  EXPECT_EQ(mgr->CurrentPop, nullptr);
  EXPECT_EQ(p->State, WState::Hide);
  EXPECT_EQ(w->State, WState::Hiding);
}

// PopSub puts the current popup on a stack instead of dropping it. Here A goes over P and B over
// A, so two windows wait, and each ClosePop hides the current one and shows the one stacked last.
TEST_F(WindowTest, PopSubStacksAndClosePopRestoresInOrder) {
  WinP* p = PopShown<WinP>();
  WinA* a = mgr->PopSub<WinA>();
  a->Anim()->Finish();
  p->Anim()->Finish();
  WinB* b = mgr->PopSub<WinB>();
  b->Anim()->Finish();
  a->Anim()->Finish();
  // The path lists the waiting windows from the nearest down and leaves out the current one, B.
  EXPECT_EQ(mgr->GetCurrentPopPath(), "UIWinA_UIWinP");
  EXPECT_EQ(mgr->WaittingToPopCount(), 2);

  mgr->ClosePop();
  EXPECT_EQ(b->HideMode, WMode::PopSub);
  EXPECT_EQ(mgr->CurrentPop, a);
  // A comes back with mode PopSub while P still waits below it; P, the last one on the stack,
  // comes back with mode Pop.
  EXPECT_EQ(a->ShowMode, WMode::PopSub);
  EXPECT_EQ(a->State, WState::Showing);
  b->Anim()->Finish();
  a->Anim()->Finish();

  mgr->ClosePop();
  EXPECT_EQ(a->HideMode, WMode::PopSub);
  EXPECT_EQ(mgr->CurrentPop, p);
  EXPECT_EQ(p->ShowMode, WMode::Pop);
  EXPECT_EQ(mgr->GetCurrentPopPath(), "");
}

// Asking for a popup that is already active, even one still in Showing, returns it without running
// a hook or stacking it on itself.
TEST_F(WindowTest, PopOfAnActiveWindowAndEmptyClosesChangeNothing) {
  mgr->ClosePop();  // none: nothing
  EXPECT_EQ(mgr->CurrentPop, nullptr);
  WinP* p = mgr->Pop<WinP>();  // still Showing
  hooks.clear();
  EXPECT_EQ(mgr->Pop<WinP>(), p);
  EXPECT_EQ(mgr->PopSub<WinP>(), p);
  EXPECT_TRUE(hooks.empty());
  EXPECT_EQ(mgr->WaittingToPopCount(), 0);

  p->Anim()->Finish();
  // This stacks P under A. With the stack cleared, closing A finds nothing to restore, and P stays
  // in the Hiding state that PopSub gave it.
  mgr->PopSub<WinA>();
  mgr->ClearWindowStack();
  EXPECT_EQ(mgr->WaittingToPopCount(), 0);
  mgr->ClosePop();
  EXPECT_EQ(mgr->CurrentPop, nullptr);
  EXPECT_EQ(p->State, WState::Hiding);  // the stacked window was not touched
}

// The state events are written into the same list as the hooks, so one comparison checks their
// relative order. The numbers are the enum values: 1 is Show, 2 Showing, 3 Hide and 4 Hiding.
TEST_F(WindowTest, HookOrderOfAPopOverAnotherPopup) {
  std::vector<std::string>& h = hooks;
  mgr->OnWindowStateChange.Add(
      [&](lk::UIWindow* w) { h.push_back(w->Name + ".state" + std::to_string(int(w->State))); });
  WinV* v = PopShown<WinV>();
  // Creates the window beforehand so that its OnCreate does not appear in the list compared below.
  mgr->Get<WinW>();
  h.clear();
  WinW* w = mgr->Pop<WinW>();
  // The old popup starts to hide before the new one starts to show, and for each window the Pre
  // hook runs before its state event.
  EXPECT_EQ(h, (std::vector<std::string>{"UIWinV.OnPreHide", "UIWinV.state4", "UIWinW.OnPreShow", "UIWinW.state2"}));
  h.clear();
  w->Anim()->Finish();
  v->Anim()->Finish();
  // The completion order follows the two Finish calls above, as the two animations run
  // independently. Within the shown window, OnIdleOver comes before OnShowOver.
  EXPECT_EQ(h, (std::vector<std::string>{"UIWinW.OnIdleOver", "UIWinW.OnShowOver", "UIWinW.state1", "UIWinV.OnHideOver",
                                         "UIWinV.state3"}));
  EXPECT_EQ(w->ShowCount, 1);
  EXPECT_FALSE(w->IsEventLocked());
  EXPECT_EQ(v->PopFrom, nullptr);
}

// With Hide marked instant, the animation completes during Pop itself, so OnHideOver of the old
// window runs before OnPreShow of the new one. Code in these hooks can't rely on a frame passing
// between them.
TEST_F(WindowTest, AHideWithNothingToPlayCompletesInsideTheCall) {
  WinV* v = PopShown<WinV>();
  v->Anim()->instant.insert(UIWindowAnimationType::Hide);
  mgr->Get<WinW>();
  hooks.clear();
  mgr->Pop<WinW>();
  EXPECT_EQ(hooks, (std::vector<std::string>{"UIWinV.OnPreHide", "UIWinV.OnHideOver", "UIWinW.OnPreShow"}));
  EXPECT_EQ(v->State, WState::Hide);
}

TEST_F(WindowTest, InterruptedShowAndHideRunTheMissingHooks) {
  WinV* v = mgr->Pop<WinV>();  // Showing
  hooks.clear();
  mgr->ClosePop();
  // The list was cleared after the pop, so this OnPreShow is a second call for the same show.
  // Interrupting a phase runs both of its hooks again before the opposite phase starts, so a
  // window's Pre hooks must tolerate being repeated.
  EXPECT_EQ(hooks, (std::vector<std::string>{"UIWinV.OnPreShow", "UIWinV.OnShowOver", "UIWinV.OnPreHide"}));
  EXPECT_EQ(v->State, WState::Hiding);
  hooks.clear();
  mgr->Pop<WinV>();  // still Hiding
  EXPECT_EQ(hooks, (std::vector<std::string>{"UIWinV.OnPreHide", "UIWinV.OnHideOver", "UIWinV.OnPreShow"}));
  EXPECT_EQ(v->State, WState::Showing);
  // No popup was current when it was popped again, so the show has mode None; a pop that replaces
  // another popup has mode Pop.
  EXPECT_EQ(v->ShowMode, WMode::None);
  EXPECT_EQ(mgr->CurrentPop, v);
  v->Anim()->Finish();
  EXPECT_EQ(v->State, WState::Show);
}

// Show and Hide use mode Normal and leave CurrentPop alone, so panels can come and go under any
// popup. The variants without animation reach their final state, with events unlocked after a
// show, inside the call.
TEST_F(WindowTest, PanelsShowAndHideOutsideTheStack) {
  WinPanel* panel = mgr->Show<WinPanel>();
  EXPECT_EQ(panel->ShowMode, WMode::Normal);
  EXPECT_EQ(mgr->CurrentPop, nullptr);
  EXPECT_TRUE(mgr->IsActive<WinPanel>());
  panel->Anim()->Finish();
  mgr->Hide<WinPanel>();
  EXPECT_EQ(panel->HideMode, WMode::Normal);
  EXPECT_EQ(panel->State, WState::Hiding);
  panel->Anim()->Finish();
  mgr->Hide<WinA>();  // never created: nothing, nothing made
  EXPECT_FALSE(mgr->HasLoad<WinA>());
  mgr->ShowWithoutAnim<WinPanel>();
  EXPECT_EQ(panel->State, WState::Show);
  EXPECT_FALSE(panel->IsEventLocked());
  mgr->HideWithoutAnim<WinPanel>();
  EXPECT_EQ(panel->State, WState::Hide);
  // True although the panel was only hidden and not destroyed.
  EXPECT_TRUE(mgr->IsNoUIWindows());
}

// Each show moves the window behind its siblings in index order, which draws it in front. First w
// lies above v by being shown later; showing v again reverses that.
TEST_F(WindowTest, ShowPutsTheWindowOnTopOfItsLayer) {
  WinV* v = mgr->ShowWithoutAnim<WinV>();
  WinW* w = mgr->ShowWithoutAnim<WinW>();
  EXPECT_GT(w->transform()->GetSiblingIndex(), v->transform()->GetSiblingIndex());
  mgr->HideWithoutAnim<WinV>();
  mgr->ShowWithoutAnim<WinV>();
  EXPECT_GT(v->transform()->GetSiblingIndex(), w->transform()->GetSiblingIndex());
}

// Hiding only changes the state, and the object stays active until the next tick. The test mode
// window keeps its object active even then, yet neither hidden window gets OnUpdate.
TEST_F(WindowTest, TickDeactivatesHiddenWindowsUnlessInTestMode) {
  WinV* v = mgr->ShowWithoutAnim<WinV>();
  WinTest* t = mgr->ShowWithoutAnim<WinTest>();
  mgr->HideWithoutAnim<WinV>();
  mgr->HideWithoutAnim<WinTest>();
  EXPECT_TRUE(v->gameObject()->activeSelf());
  hooks.clear();
  mgr->Update();
  EXPECT_FALSE(v->gameObject()->activeSelf());
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_FALSE(HasLine(hooks, "OnUpdate"));
  mgr->ShowWithoutAnim<WinV>();
  mgr->Update();
  EXPECT_TRUE(HasLine(hooks, "UIWinV.OnUpdate"));
}

// Destruction is marked at once but carried out later: until the next tick the manager still
// returns the same window, now in state Destory, and ignores requests to show or hide it.
// OnDestroy runs without the hide hooks.
TEST_F(WindowTest, DestroyedWindowIsDroppedAtTheNextTick) {
  WinV* v = PopShown<WinV>();
  mgr->Destory<WinV>();
  EXPECT_EQ(v->State, WState::Destory);
  EXPECT_TRUE(HasLine(hooks, "UIWinV.OnDestroy"));
  EXPECT_FALSE(HasLine(hooks, "UIWinV.OnPreHide"));
  EXPECT_EQ(mgr->Get<WinV>(), v);
  EXPECT_EQ(mgr->CurrentPop, v);  // destruction does not change the current popup
  hooks.clear();
  mgr->ClosePop();  // hiding the destroyed popup does nothing
  mgr->Show<WinV>();
  EXPECT_EQ(v->State, WState::Destory);
  EXPECT_TRUE(hooks.empty());

  mgr->Update();
  engine::Scene::Main().FlushDestroyed();
  // Reading v is still valid here, because a window is freed no earlier than the tick after the
  // one that retired it. For the same reason the fresh window can't reuse its address, so
  // comparing the pointers means something.
  EXPECT_EQ(v->gameObject(), nullptr);
  EXPECT_TRUE(mgr->GetUIWindows().empty());
  WinV* fresh = mgr->Get<WinV>();
  EXPECT_NE(fresh, v);
  EXPECT_EQ(fresh->State, WState::None);
  mgr->Destory<WinA>();  // none registered: nothing made
  EXPECT_FALSE(mgr->HasLoad<WinA>());
}

TEST_F(WindowTest, ADestroyedWindowIsFreedOnceNoFrameOrPopupCanReachIt) {
  WinV* v = PopShown<WinV>();
  // A weak pointer to the token shows when the window is freed without keeping it alive or
  // touching its memory.
  const std::weak_ptr<const void> alive = v->AliveToken();
  mgr->Destory<WinV>();
  mgr->Update();  // retired in this tick
  EXPECT_FALSE(alive.expired());
  mgr->Update();
  EXPECT_FALSE(alive.expired()) << "still the current popup";
  // The second tick would have freed the window, but a current popup is kept. Once nothing refers
  // to it, the next tick lets it go.
  mgr->CurrentPop = nullptr;
  mgr->Update();
  EXPECT_TRUE(alive.expired());

  // A window that was never a popup goes at the tick after the one that retired it.
  WinA* a = mgr->Get<WinA>();
  const std::weak_ptr<const void> aliveA = a->AliveToken();
  mgr->Destory<WinA>();
  mgr->Update();
  EXPECT_FALSE(aliveA.expired());
  mgr->Update();
  EXPECT_TRUE(aliveA.expired());
}

// One window throws in one hook per row. The failure must give exactly one manager error line,
// holding the window's name and the exception text, and must not stop the other window from being
// ticked or hidden.
TEST_F(WindowTest, FailingHooksAreLoggedAndOtherWindowsGoOn) {
  struct Case {
    const char* hook;
    int step;  // 0 show, 1 hide, 2 tick
  } cases[] = {{"OnPreShow", 0}, {"OnPreHide", 1}, {"OnUpdate", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hook);
    errors.clear();
    WinV* v = mgr->ShowWithoutAnim<WinV>();
    WinW* w = mgr->ShowWithoutAnim<WinW>();
    v->throwIn = c.hook;
    if (c.step == 0) {
      // The window is already shown, so it is hidden first to make the next call run OnPreShow
      // again.
      mgr->HideWithoutAnim<WinV>();
      mgr->ShowWithoutAnim<WinV>();
    } else if (c.step == 1) {
      mgr->HideWithoutAnim<WinV>();
    } else {
      hooks.clear();
      mgr->Update();
      EXPECT_TRUE(HasLine(hooks, "UIWinW.OnUpdate"));
    }
    EXPECT_EQ(CountLines(errors, "<UIWindowManager>"), 1);
    EXPECT_TRUE(HasLine(errors, "UIWinVboom in " + std::string(c.hook)));
    // The windows are reused by the next row, so the throw is switched off before both are hidden
    // and ticked back to a neutral state.
    v->throwIn.clear();
    mgr->HideWithoutAnim<WinW>();
    EXPECT_EQ(w->State, WState::Hide);
    mgr->HideWithoutAnim<WinV>();
    mgr->Update();
  }
}

TEST_F(WindowTest, BackKeyReachesTheCurrentPopupOnceInTheNextFrame) {
  WinV* v = PopShown<WinV>();
  // Without a validator that answers yes, the key would not be delivered at all.
  mgr->OnValidateWindowBackKey.Add([](lk::UIWindow*) { return true; });
  engine::Input::Get().QueueBackKey();
  Frame();  // frame N: the press is seen
  EXPECT_EQ(v->backKeys, 0);
  // Delivery comes one frame after the press was seen. The two further frames below show that one
  // press is delivered once and not repeated.
  Frame();  // frame N + 1
  EXPECT_EQ(v->backKeys, 1);
  Frame();
  Frame();
  EXPECT_EQ(v->backKeys, 1);
}

// Each row breaks one of the conditions for delivery: a validator exists, it agrees, the window
// has finished showing, and its events are unlocked. A press that fails must be dropped, not kept
// until the window is ready.
TEST_F(WindowTest, BackKeyIsConsumedWhenItCannotBeServed) {
  struct Case {
    const char* name;
    bool validator;
    bool answer;
    bool showing;
    bool locked;
  } cases[] = {
      {"no validator", false, true, false, false},
      {"validator says no", true, false, false, false},
      {"still showing", true, true, true, false},
      {"events locked", true, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mgr->OnValidateWindowBackKey.Clear();
    // The validator refers to the row by reference, so it is cleared again before the row ends.
    if (c.validator) mgr->OnValidateWindowBackKey.Add([&c](lk::UIWindow*) { return c.answer; });
    WinV* v = c.showing ? mgr->Pop<WinV>() : PopShown<WinV>();
    if (c.locked) v->LockEvent();
    v->backKeys = 0;
    engine::Input::Get().QueueBackKey();
    Frame();
    Frame();
    EXPECT_EQ(v->backKeys, 0);
    // The press is gone: a later frame in which the window could take it does not deliver it.
    if (c.showing) v->Anim()->Finish();
    v->UnLockEvent();
    mgr->OnValidateWindowBackKey.Clear();
    mgr->OnValidateWindowBackKey.Add([](lk::UIWindow*) { return true; });
    Frame();
    EXPECT_EQ(v->backKeys, 0);
    // Closes the popup and completes its hide, so the next row starts with no current popup.
    mgr->ClosePop();
    v->Anim()->Finish();
  }
}

// The base handler does nothing but log a request to override it. The second half shows that a
// locked window stays silent even when its handlers are called directly, so the lock is not
// checked by the manager alone.
TEST_F(WindowTest, BaseBackKeyAsksForAnOverride) {
  WinPlain* w = mgr->Pop<WinPlain>();
  w->gameObject()->GetComponent<FakeWindowAnimation>()->Finish();
  mgr->OnValidateWindowBackKey.Add([](lk::UIWindow*) { return true; });
  engine::Input::Get().QueueBackKey();
  Frame();
  Frame();
  EXPECT_TRUE(HasLine(infos,
                      "<UIWindow>---[1]---[UIWinPlain] Please overide OnBackKey() in UIWinPlain and delete the code "
                      "<color=red>base.OnBackKey()</color>"));
  infos.clear();
  w->LockEvent();
  w->OnBackKey();
  w->TriggerBackKey();
  EXPECT_FALSE(HasLine(infos, "Please overide"));
}

// A validator that says no suppresses the notification, not the change: the window still reaches
// Show. The other window gives two events, because a show without animation still passes through
// Showing.
TEST_F(WindowTest, StateValidatorVetoesOnlyTheEvent) {
  int events = 0;
  mgr->OnWindowStateChange.Add([&](lk::UIWindow*) { ++events; });
  mgr->OnWindowStateValidate.Add([](lk::UIWindow* w) { return w->Name != "UIWinV"; });
  WinV* v = mgr->ShowWithoutAnim<WinV>();
  EXPECT_EQ(v->State, WState::Show);
  EXPECT_EQ(events, 0);
  mgr->ShowWithoutAnim<WinW>();
  EXPECT_EQ(events, 2);  // Showing, Show
}

TEST_F(WindowTest, LockAllEventLogsBothWays) {
  infos.clear();
  UIWindowManager::SetLockAllEvent(true);
  EXPECT_TRUE(HasLine(infos, "<UIWindowManager>---[1]---All UIWindow click event is locked!"));
  // The lock is set through a static call, so it is released again here.
  UIWindowManager::SetLockAllEvent(false);
  EXPECT_TRUE(HasLine(infos, "<UIWindowManager>---[1]---All UIWindow click event is unlock!"));
}

// At a run's end the windows go before the scene that holds their templates; an animation that
// ends as the scene is cleared afterwards must not call into a freed window.
TEST_F(WindowTest, ATemplateThatOutlivesItsWindowNoLongerCallsIt) {
  WinW* w = mgr->Pop<WinW>();
  ASSERT_NE(w, nullptr);
  FakeWindowAnimation* anim = w->Anim();
  ASSERT_TRUE(anim->pending);
  // From here w dangles and must not be used. The animation component belongs to the scene object,
  // so anim stays valid, and its completion callback must have been emptied for Finish to be
  // harmless.
  mgr.reset();
  anim->Finish();
  EXPECT_FALSE(static_cast<bool>(anim->allComplete));
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "UIWinW.OnShowOver"), 0);
}

}  // namespace
}  // namespace wintest
