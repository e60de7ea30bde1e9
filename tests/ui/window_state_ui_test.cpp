// The state's window facade: which windows it records, and what NoActivedUI, Dispose and
// Destory do with them.
#include "framework/state.h"
#include "window_test_support.h"

namespace wintest {
namespace {

// A state with nothing overridden, enough to reach its window facade.
struct PlainState : lk::State {};

class StateUITest : public WindowTest {
 protected:
  PlainState state;
  // Returns the state's own facade by reference, so the recorded names build up across the calls
  // of one test.
  lk::State::StateUI& UI() { return state.UI(); }
};

// Get records a window only when the call itself creates it. Show and PopSub also create windows,
// but the facade leaves those to the manager and does not own them.
TEST_F(StateUITest, GetCreatesAndRecordsShowAndPopSubDoNot) {
  WinV* v = UI().Get<WinV>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(UI().Names(), (std::set<std::string>{"UIWinV"}));
  EXPECT_EQ(UI().Get<WinV>(), v);
  EXPECT_EQ(UI().Show<WinPanel>(), mgr->Get<WinPanel>());
  WinA* a = UI().PopSub<WinA>();
  EXPECT_EQ(mgr->CurrentPop, a);
  EXPECT_EQ(UI().CurrentPop(), a);
  EXPECT_EQ(UI().Names(), (std::set<std::string>{"UIWinV"}));
  // Fetched through the facade after the manager made it: the manager's window, not recorded.
  EXPECT_EQ(UI().Get<WinPanel>(), mgr->Get<WinPanel>());
  EXPECT_EQ(UI().Names(), (std::set<std::string>{"UIWinV"}));
  EXPECT_THROW(UI().Get<WinVClash>(), lk::WindowTypeError);
  EXPECT_EQ(UI().Create<WinW>(""), mgr->Get<WinW>());
  EXPECT_TRUE(UI().Names().count("UIWinW"));
}

// Only recorded windows count, and only in Showing or Show; Pop and a creating Get are what record
// them here.
TEST_F(StateUITest, NoActivedUIIgnoresWindowsItDidNotRecord) {
  EXPECT_TRUE(UI().NoActivedUI());
  UI().ShowWithoutAnim<WinPanel>();  // not recorded
  EXPECT_TRUE(UI().NoActivedUI());
  WinV* v = UI().Pop<WinV>();
  EXPECT_FALSE(UI().NoActivedUI());
  v->Anim()->Finish();
  UI().ClosePop();
  EXPECT_EQ(v->State, WState::Hiding);  // Hiding is not active, Showing and Show are
  EXPECT_TRUE(UI().NoActivedUI());
  WinW* w = UI().Get<WinW>();
  UI().Show(w);
  EXPECT_FALSE(UI().NoActivedUI());
  // Destroyed directly, not through the facade, so the answer must hold both before and after the
  // manager drops the window.
  w->DestoryWindow();
  EXPECT_TRUE(UI().NoActivedUI());
  mgr->Update();
  EXPECT_TRUE(UI().NoActivedUI());
}

// The record decides ownership: Dispose destroys the window made by Get and leaves the panel,
// which was only shown, untouched.
TEST_F(StateUITest, DisposeDestroysTheRecordedWindowsOnly) {
  WinV* v = UI().Get<WinV>();
  WinPanel* panel = UI().ShowWithoutAnim<WinPanel>();
  UI().Dispose();
  EXPECT_EQ(v->State, WState::Destory);
  EXPECT_EQ(panel->State, WState::Show);
  EXPECT_TRUE(UI().Names().empty());
  mgr->Update();
  // After the tick the old window is no longer registered, so Get makes a new one.
  EXPECT_NE(UI().Get<WinV>(), v);
}

// The name goes at once, without waiting for the tick, and other recorded names stay.
TEST_F(StateUITest, DestoryDropsTheName) {
  WinV* v = UI().Get<WinV>();
  UI().Get<WinW>();
  UI().Destory<WinV>();
  EXPECT_EQ(v->State, WState::Destory);
  EXPECT_EQ(UI().Names(), (std::set<std::string>{"UIWinW"}));
  UI().Destory<WinA>();  // never made: nothing is made
  EXPECT_FALSE(mgr->HasLoad<WinA>());
}

TEST_F(StateUITest, PanelsAndActivityThroughTheFacade) {
  UI().Show<WinPanel>();
  EXPECT_TRUE(UI().IsActive<WinPanel>());
  mgr->Get<WinPanel>()->Anim()->Finish();
  UI().Hide<WinPanel>();
  EXPECT_FALSE(UI().IsActive<WinPanel>());
  UI().HideWithoutAnim<WinA>();  // not registered: nothing made
  EXPECT_FALSE(mgr->HasLoad<WinA>());
  EXPECT_FALSE(UI().IsActive<WinA>());
  WinV* v = UI().Pop<WinV>();
  // Stacks v, still Showing, which sends it into Hiding. With the stack cleared, closing the sub
  // popup restores nothing.
  UI().PopSub<WinW>();
  UI().ClearWindowStack();
  UI().ClosePop();
  EXPECT_EQ(UI().CurrentPop(), nullptr);
  EXPECT_EQ(v->State, WState::Hiding);
}

// Uses no fixture, so no manager exists. Queries and Dispose work on the empty record, while Get
// needs the manager and throws instead of returning null.
TEST(StateUIWithoutManager, FailsClearlyAndReadsEmpty) {
  PlainState state;
  EXPECT_TRUE(state.UI().NoActivedUI());
  state.UI().Dispose();
  EXPECT_THROW(state.UI().Get<WinV>(), std::runtime_error);
}

}  // namespace
}  // namespace wintest
