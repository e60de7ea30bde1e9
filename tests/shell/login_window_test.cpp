// The login window's button: the map state, its traces, the login counter and the first-login
// flag.
#include "tests/shell/boot_support.h"

namespace {

// Presses the real login button on a booted game and checks what it leaves in the journal and the
// preferences. Press does the whole path: boot to the login, half a second of settling, an emptied
// journal, then the press. Preferences that a press depends on must therefore be set before
// calling it.
class LoginWindow : public boottest::BootTest {
 protected:
  void Press() {
    BootToLogin();
    Frame(0.5f);
    // The boot writes journal lines too; clearing them leaves only what the press causes.
    journal.clear();
    Login()->LoginButton()->Press();
  }
};

TEST_F(LoginWindow, PressingEntersTheMapAndReportsTheLoginInOrder) {
  Press();
  EXPECT_FALSE(Login()->LoginButton()->interactable);
  const int t03 = IndexOf("Trace T03 I=0");
  const int af = IndexOf("AF af_login");
  const int guest = IndexOf("GuestLogin device-1");
  int t0f = -1;
  // This line is found by its prefix because its fields carry the user's state.
  for (size_t i = 0; i < journal.size(); ++i)
    if (journal[i].rfind("Trace T0F ", 0) == 0) t0f = static_cast<int>(i);
  const int login = IndexOf("App login");
  // A line that is missing has index -1. With this first check at zero or above, the rising chain
  // below also proves that the later lines exist.
  EXPECT_GE(t03, 0);
  EXPECT_LT(t03, af);
  EXPECT_LT(af, guest);
  EXPECT_LT(guest, t0f);
  EXPECT_LT(t0f, login);
  EXPECT_EQ(journal[t0f], "Trace T0F U=uid7 I=0 L=1 A1=0 B1=0 SN=0 RN=0 LN=0 CN=0 F=1") << journal[t0f];
  EXPECT_EQ(engine::Prefs::Get().GetInt(lk::UILogin::kTraceLogined), 1);
  ASSERT_TRUE(RunUntil([&] { return Current<lk::MapState>() != nullptr; }));
}

TEST_F(LoginWindow, ALaterFirstLoginTraceSaysZero) {
  // The flag is already set, so the trace ends in F=0; the first login above ends in F=1.
  engine::Prefs::Get().SetInt(lk::UILogin::kTraceLogined, 1);
  Press();
  bool sawZero = false;
  for (const auto& l : journal) sawZero |= l.rfind("Trace T0F ", 0) == 0 && l.ends_with(" F=0");
  EXPECT_TRUE(sawZero);
}

struct CounterCase {
  int before, after;
  const char* event;  // nullptr: none
};
class LoginCounter : public LoginWindow, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(LoginCounter, CountsToFiveWithItsTwoMilestones) {
  const CounterCase c = GetParam();
  engine::Prefs::Get().SetInt(lk::UILogin::kLoginTimes, c.before);
  Press();
  EXPECT_EQ(lk::UILogin::LoginTimes(), c.after);
  for (const char* e : {"T_LoginA", "T_LoginB"}) {
    // A milestone goes to three receivers, once each. Going from 4 to 5 reports T_LoginB, while a
    // count already at 5 stays there and reports nothing.
    const int n = (c.event && std::string(c.event) == e) ? 1 : 0;
    EXPECT_EQ(Count(std::string("TraceKey ") + e), n) << e;
    EXPECT_EQ(Count(std::string("AF ") + e), n) << e;
    EXPECT_EQ(Count(std::string("App ") + e), n) << e;
  }
}

INSTANTIATE_TEST_SUITE_P(Presses, LoginCounter,
                         ::testing::Values(CounterCase{0, 1, "T_LoginA"}, CounterCase{1, 2, nullptr},
                                           CounterCase{4, 5, "T_LoginB"}, CounterCase{5, 5, nullptr}));

// The template's show animation never brings the button in; the window does once shown.
TEST_F(LoginWindow, TheButtonAppearsWhenTheShowEnds) {
  Boot();
  ASSERT_TRUE(RunUntil([&] { return Login() != nullptr; }));
  lk::UILogin* login = Login();
  // The show may already be over when the window is first seen, so the hidden button is checked
  // only while it is still running.
  if (login->State == lk::UIWindowManager::UIWindowState::Showing) {
    EXPECT_FALSE(login->LoginButton()->gameObject()->activeSelf());
  }
  ASSERT_TRUE(RunUntil([&] { return LoginShown(); }));
  EXPECT_TRUE(login->LoginButton()->gameObject()->activeSelf());
}

}  // namespace
