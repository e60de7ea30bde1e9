// The window base class: mode checks, clicks with the locks, the spacing guard and the
// validator, toggles and input fields, one-shot callbacks, lookups, ancestry and mode objects.
#include "window_test_support.h"

namespace wintest {
namespace {

TEST_F(WindowTest, HideModeMustFitTheShowMode) {
  // Popped, then hidden as a panel.
  WinV* v = PopShown<WinV>();
  // Caught by hand because the message is part of the check: it names the show mode, the hide mode
  // and the call that should have been used.
  try {
    mgr->Hide<WinV>();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "UIWinV 的显示和隐藏不匹配 ShowMode:Pop HideMode:Normal 应调用App.Instance.CurentState.UI.ClosePop");
  }
  // The refused hide must leave no trace: the window is still fully shown.
  EXPECT_EQ(v->State, WState::Show);

  // A panel hidden by its own Hide() while no hide mode is set.
  WinPanel* p = mgr->ShowWithoutAnim<WinPanel>();
  try {
    p->Hide();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "UIWinPanel 的显示和隐藏不匹配 ShowMode:Normal HideMode:None 应调用App.Instance.CurentState.UI.Hide");
  }
  EXPECT_EQ(p->State, WState::Show);

  // A panel closed as a popup.
  mgr->CurrentPop = p;
  EXPECT_THROW(mgr->ClosePop(), std::runtime_error);
}

TEST_F(WindowTest, APoppedWindowMayHideItself) {
  WinV* v = PopShown<WinV>();
  // Hide() sets no hide mode. For a popped window that is accepted, while the panel in the case
  // above throws on the same call.
  EXPECT_NO_THROW(v->Hide());
  EXPECT_EQ(v->State, WState::Hiding);
  v->Anim()->Finish();

  // Shown and hidden as a panel first, popped later: the panel's hide mode does not linger.
  WinW* w = mgr->ShowWithoutAnim<WinW>();
  mgr->HideWithoutAnim<WinW>();
  EXPECT_EQ(w->HideMode, WMode::Normal);
  // Popping has to put the mode back to None. With Normal left over from the panel's hide, the
  // Hide below would be refused as a mismatch.
  mgr->Pop<WinW>();
  EXPECT_EQ(w->HideMode, WMode::None);
  w->Anim()->Finish();
  EXPECT_NO_THROW(w->Hide());
  EXPECT_EQ(w->State, WState::Hiding);
}

// Shows one window as a panel, with a counting handler on BtnOk, and records the manager's before
// and after click events in order. The two flags make the handler or the before event throw, in
// both cases after it has been counted or recorded, so a failing call still shows up.
class ClickTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    v = mgr->ShowWithoutAnim<WinV>();
    ok = v->Find<engine::Button>("BtnOk");
    ASSERT_NE(ok, nullptr);
    v->AddClickEvent(ok, [this] {
      ++clicks;
      if (failClick) throw std::runtime_error("handler failed");
    });
    mgr->OnWindowButtonBeforeClick.Add([this](lk::UIWindow*, engine::Button* b) {
      events.push_back("before:" + b->gameObject()->name());
      if (failTrack) throw std::runtime_error("track failed");
    });
    mgr->OnWindowButtonAfterClick.Add([this](lk::UIWindow*, engine::Button*) { events.push_back("after"); });
  }
  WinV* v = nullptr;
  engine::Button* ok = nullptr;
  int clicks = 0;
  bool failClick = false, failTrack = false;
  std::vector<std::string> events;
};

TEST_F(ClickTest, LocksStopClicks) {
  // There are two locks, one for all windows and one on this window. Either one stops a press
  // before the click events are sent, so events stays empty and not just the click count.
  UIWindowManager::SetLockAllEvent(true);
  ok->Press();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(events.empty());
  UIWindowManager::SetLockAllEvent(false);
  v->LockEvent();
  ok->Press();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(events.empty());
  v->UnLockEvent();
  // The clock has not moved since the first press. A press stopped by a lock therefore starts no
  // spacing, or this one would be ignored.
  ok->Press();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"before:BtnOk", "after"}));
}

TEST_F(ClickTest, ClicksCloserThanTheSpacingAreIgnored) {
  // The spacing is 0.3 s with the limit itself allowed: a second press after 0.29 s is ignored,
  // one after exactly 0.3 s counts.
  struct Case {
    double gap;
    int clicks;
  } cases[] = {{0.2, 1}, {0.29, 1}, {0.3, 2}, {0.5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    clicks = 0;
    // Moves well past the spacing, so that the last press of the previous row can't swallow the
    // first press of this one.
    Advance(1.0);
    ok->Press();
    Advance(c.gap);
    ok->Press();
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(ClickTest, AVetoComesAfterTheBeforeEventAndStartsNoSpacing) {
  bool allow = false;
  mgr->OnClickValidate.Add([&](lk::UIWindow*) { return allow; });
  ok->Press();
  EXPECT_EQ(clicks, 0);
  // There is a before event without an "after": the validator is asked in between, and its refusal
  // ends the click there.
  EXPECT_EQ(events, std::vector<std::string>{"before:BtnOk"});
  allow = true;
  Advance(0.1);
  ok->Press();  // 0.1 s after the vetoed one: the veto set no time stamp
  EXPECT_EQ(clicks, 1);
}

TEST_F(ClickTest, FailingHandlerAndEventsAreLoggedAndTheClickGoesOn) {
  // The popups are there for the log text. Popped in the order P, A, B, they give the PopPath
  // UIWinA_UIWinP: the parents of the last one, nearest first, without B itself.
  mgr->PopSub<WinP>();
  mgr->PopSub<WinA>();
  mgr->PopSub<WinB>();
  // The click's window must take clicks: v is a panel, still shown and unlocked.
  failClick = true;
  ok->Press();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events.back(), "after");
  EXPECT_TRUE(HasLine(errors,
                      "<UIWindow>---[1]---[UIWinV] Click Event Error: EventObj:BtnOk ShowCount:0 "
                      "PopPath:UIWinA_UIWinP ErrorMsg:handler failed"));
  failClick = false;
  failTrack = true;
  // Waits out the 0.3 s spacing after the failing click.
  Advance(0.3);
  ok->Press();
  // The before event threw this time, yet the handler still ran. Such an error is logged as a
  // track error, apart from one thrown by the handler.
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(HasLine(errors,
                      "[UIWinV] Click Track Error: EventObj:BtnOk ShowCount:0 PopPath:UIWinA_UIWinP "
                      "ErrorMsg:track failed"));
}

TEST_F(ClickTest, WiringErrorsAreLogged) {
  // The cast selects the button overload for the null pointer.
  v->AddClickEvent(static_cast<engine::Button*>(nullptr), [] {});
  EXPECT_TRUE(HasLine(errors, "<UIWindow>---[1]---[UIWinV] try append click event with null object!"));
  // A name that doesn't exist gives two lines, one from the search and one because there is no
  // button to wire.
  v->AddClickEvent(std::string("Nope"), [] {});
  EXPECT_TRUE(HasLine(errors, "[UIWinV] cloud not found Nope"));
  EXPECT_TRUE(HasLine(errors, "[UIWinV] Transform:Nope not found UIButton script!"));
  // A name that exists but carries no button.
  v->AddClickEvent(std::string("Tgl"), [] {});
  EXPECT_TRUE(HasLine(errors, "[UIWinV] Transform:Tgl not found UIButton script!"));
  int closes = 0;
  // Wiring by a valid name still works after the failed attempts on the same window.
  v->AddClickEvent(std::string("BtnClose"), [&] { ++closes; });
  v->Find<engine::Button>("BtnClose")->Press();
  EXPECT_EQ(closes, 1);
}

TEST_F(ClickTest, TogglesAndInputsHonourOnlyTheWindowLock) {
  std::vector<std::string> got;
  auto* tgl = v->Find<engine::Toggle>("Tgl");
  auto* inp = v->Find<engine::InputField>("Inp");
  v->AddToggleEvent(tgl, [&](bool on) { got.push_back(on ? "on" : "off"); });
  v->AddInputEvent(inp, [&](const std::string& t) {
    got.push_back("text:" + t);
    if (t == "bad") throw std::runtime_error("input failed");
  });
  UIWindowManager::SetLockAllEvent(true);
  tgl->SetIsOn(true);
  inp->SetText("a");
  // Follows the previous text at the same moment: inputs have no spacing guard, so both changes
  // arrive.
  inp->SetText("ab");
  EXPECT_EQ(got, (std::vector<std::string>{"on", "text:a", "text:ab"}));
  // Toggles and inputs do not go through the manager's before and after click events.
  EXPECT_TRUE(events.empty());
  v->LockEvent();
  tgl->SetIsOn(false);
  inp->SetText("x");
  EXPECT_EQ(got.size(), 3u);
  v->UnLockEvent();
  // An exception from an input handler is logged with the click error text. PopPath is empty
  // because nothing has been popped.
  inp->SetText("bad");
  EXPECT_TRUE(HasLine(errors, "[UIWinV] Click Event Error: EventObj:Inp ShowCount:0 PopPath: ErrorMsg:input failed"));
  v->AddToggleEvent(nullptr, [](bool) {});
  EXPECT_TRUE(HasLine(errors, "[UIWinV] try append click event with null object!"));
}

TEST_F(ClickTest, PointerClickTriggerRunsWithoutLocks) {
  engine::GameObject* target = v->Find<engine::GameObject>("BtnClose");
  // A click adds 1 and a pointer down adds 10, so the total tells which handler has run.
  int taps = 0;
  // A handler that takes the pointer data is wired through an EventTrigger on the object, not
  // through its button. The click and the pointer down each add an entry, hence two triggers.
  v->AddClickEvent(target, [&](const engine::PointerEventData&) { ++taps; });
  v->AddTriggersListener(target, engine::EventTriggerType::PointerDown,
                         [&](const engine::PointerEventData&) { taps += 10; });
  auto* trigger = target->GetComponent<engine::EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->triggers.size(), 2u);
  EXPECT_TRUE(trigger->HandlesClick());
  EXPECT_FALSE(trigger->HandlesDrag());
  v->LockEvent();
  UIWindowManager::SetLockAllEvent(true);
  trigger->OnPointerClick({});
  EXPECT_EQ(taps, 1);
  trigger->OnPointerDown({});
  EXPECT_EQ(taps, 11);
}

TEST_F(WindowTest, HideOverCallbackIsOneShotAndWaitsForAnAnimatedHide) {
  WinV* v = PopShown<WinV>();
  std::vector<int> ran;
  // One callback is held at a time: the second call replaces the first and logs an error, so only
  // 2 can turn up in ran.
  v->SetOnHideOver([&] { ran.push_back(1); });
  v->SetOnHideOver([&] { ran.push_back(2); });
  EXPECT_EQ(CountLines(errors,
                       "<UIWindowManager>---[1]---UIWinVSetOnHideOver add more than one times, only the last one "
                       "available"),
            1);
  // A hide without animation: the callback waits and PopFrom stays.
  WinW* w = mgr->Get<WinW>();
  v->PopFrom = w;
  v->Hide(false);
  EXPECT_EQ(v->State, WState::Hide);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(v->PopFrom, w);
  // Popped again while it is itself the (hidden) current popup: its own PopFrom for now.
  mgr->Pop<WinV>();
  EXPECT_EQ(v->PopFrom, v);
  v->Anim()->Finish();
  mgr->ClosePop();
  v->Anim()->Finish();
  // The end of the animated close runs the waiting callback and clears PopFrom as well.
  EXPECT_EQ(ran, std::vector<int>{2});
  EXPECT_EQ(v->PopFrom, nullptr);
  // A second full round shows that the callback was dropped after its run: ran does not grow.
  mgr->Pop<WinV>();
  v->Anim()->Finish();
  mgr->ClosePop();
  v->Anim()->Finish();
  EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(WindowTest, PreShowCallbackRunsWhenTheShowCompletes) {
  WinV* v = mgr->Get<WinV>();
  int ran = 0;
  v->SetOnPreShow([&] { ++ran; });
  mgr->Pop<WinV>();
  EXPECT_EQ(ran, 0);
  // ActiveDuration starts when the show completes and stops when the hide does. These 2 s of
  // showing are left out, 3 s shown plus 1 s hiding make 4, and the 5 s after the hide add
  // nothing.
  Advance(2);
  v->Anim()->Finish();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(v->ShowCount, 1);
  Advance(3);
  EXPECT_FLOAT_EQ(v->ActiveDuration(), 3.0f);
  mgr->ClosePop();
  Advance(1);
  v->Anim()->Finish();
  Advance(5);
  EXPECT_FLOAT_EQ(v->ActiveDuration(), 4.0f);
}

TEST_F(WindowTest, LookupsSearchDepthFirstAndCollectActiveParts) {
  WinV* v = mgr->Get<WinV>();
  engine::Transform* root = v->transform();
  // The search includes the starting transform itself, under its instance name with "(Clone)".
  EXPECT_EQ(lk::UIWindow::Find("UIWinV(Clone)", root), root);
  EXPECT_EQ(lk::UIWindow::Find("Hidden", root)->gameObject()->name(), "Hidden");
  EXPECT_EQ(lk::UIWindow::Find("x", nullptr), nullptr);
  EXPECT_EQ(v->Find<engine::Toggle>("BtnOk"), nullptr);  // found, no such component: no log
  EXPECT_FALSE(HasLine(errors, "cloud not found"));
  // A missing name gives null without a log line here, unlike wiring a click by name, which
  // reports it.
  EXPECT_EQ(v->GetChildComponent<engine::Button>("Nope", root), nullptr);
  EXPECT_FALSE(HasLine(errors, "cloud not found"));
  // The root is inactive while the window is unshown; its parts still count, the inactive one not.
  EXPECT_EQ(v->GetChildComponents<engine::Button>().size(), 2u);
  // With a name the collection is limited to that part: one of the two buttons.
  EXPECT_EQ(v->GetChildComponents<engine::Button>("BtnOk").size(), 1u);
  // An unknown path gives an empty list, so a caller can loop over the result without a check.
  EXPECT_TRUE(v->FindAll<engine::Button>("No/Path").empty());
}

TEST_F(WindowTest, PopupAncestryEndsOnSelfLoops) {
  WinP* p = PopShown<WinP>();
  WinA* a = mgr->PopSub<WinA>();
  WinB* b = mgr->PopSub<WinB>();
  // B was popped from A, and A from P. GetParent follows PopFrom upwards until it meets the window
  // asked for; if that is not in the chain, it returns the last one reached, which is P in the
  // checks below.
  EXPECT_EQ(lk::UIWindow::GetParent(b, p), p);
  EXPECT_EQ(lk::UIWindow::GetParent(b, a), a);
  EXPECT_TRUE(b->IsPopFrom<WinP>());
  EXPECT_TRUE(b->IsPopFrom<WinA>());
  EXPECT_FALSE(b->IsPopFrom<WinV>());  // none registered
  mgr->Get<WinV>();
  EXPECT_FALSE(b->IsPopFrom<WinV>());  // registered, not an ancestor: the chain ends at P
  EXPECT_EQ(lk::UIWindow::GetParent(b, mgr->Get<WinV>()), p);
  // A popup can be its own PopFrom, as happens when the hidden current popup is popped again. A
  // walk that stopped only at null would not end here.
  p->PopFrom = p;
  EXPECT_EQ(lk::UIWindow::GetParent(b, mgr->Get<WinV>()), p);
  // The chain is now B, A, P and back to B. The walk stops before entering B again, so the answer
  // is still P.
  p->PopFrom = b;  // a longer loop ends too
  EXPECT_EQ(lk::UIWindow::GetParent(b, mgr->Get<WinV>()), p);
}

// Two unrelated mode types, so that asking for the wrong type can be tested against a slot that is
// filled. The value tells one ModeA object from another.
struct ModeA : UIWindowManager::IMode {
  int value = 0;
};
struct ModeB : UIWindowManager::IMode {};

TEST_F(WindowTest, ModeObjectsArePerWindowClass) {
  WinV* v = mgr->Get<WinV>();
  WinW* w = mgr->Get<WinW>();
  EXPECT_EQ(v->GetMode<ModeA>(), nullptr);
  auto first = std::make_shared<ModeA>();
  first->value = 7;
  v->RegisterMode(first);
  // The first registration wins: a replacement would show the default value 0 instead of 7.
  v->RegisterMode(std::make_shared<ModeA>());  // kept: one is stored already
  EXPECT_EQ(v->GetMode<ModeA>()->value, 7);
  v->ResetMode<ModeA>();  // a stored mode is left alone
  EXPECT_EQ(v->GetMode<ModeA>()->value, 7);
  EXPECT_EQ(v->GetMode<ModeB>(), nullptr);  // stored under the class, as another type
  // ResetMode creates a default object only where the window class has none. WinW gets one with
  // value 0, although WinV already holds a ModeA, so the slots are separate.
  w->ResetMode<ModeA>();
  ASSERT_NE(w->GetMode<ModeA>(), nullptr);
  EXPECT_EQ(w->GetMode<ModeA>()->value, 0);
}

}  // namespace
}  // namespace wintest
