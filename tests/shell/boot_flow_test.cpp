// The whole boot on the built content: loader, application, start state with its base bundles,
// the login window, a press of its button, and the map state.
#include "tests/shell/boot_support.h"

namespace {

using boottest::BootTest;

TEST_F(BootTest, BootsToTheLoginWindowAndItsButtonEntersTheMap) {
  BootToLogin();
  ASSERT_TRUE(Current<lk::StartState>());
  EXPECT_TRUE(Current<lk::StartState>()->IsComplete());
  lk::UILogin* login = Login();
  ASSERT_NE(login->LoginButton(), nullptr);
  EXPECT_TRUE(login->LoginButton()->gameObject()->activeSelf());
  EXPECT_TRUE(login->LoginButton()->interactable);
  ASSERT_NE(lk::UIMainLoading::Instance, nullptr);
  EXPECT_FLOAT_EQ(lk::UIMainLoading::Instance->Progress(), 1.0f);

  Frame(0.5f);  // past the window's fast-click guard
  login->LoginButton()->Press();
  EXPECT_FALSE(login->LoginButton()->interactable);
  ASSERT_TRUE(RunUntil([&] { return Current<lk::MapState>() && Current<lk::MapState>()->IsComplete(); })) << Dump();
  EXPECT_EQ(lk::UIMainLoading::Instance, nullptr);
  EXPECT_FALSE(lk::DB::GetLockState());
  EXPECT_EQ(Count("TraceKey T01"), 1);
  EXPECT_EQ(Count("TraceKey T_LoginA"), 1);
  EXPECT_GE(IndexOf("EnterRoom 0"), 0);
}

}  // namespace
