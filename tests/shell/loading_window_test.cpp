// The map loading window on its shipped template: room photos, the 15-s help and skip, the help
// report, the skip confirmation, the minimum display time and its callbacks.
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_message_box.h"
#include "tests/shell/boot_support.h"

namespace {

using S = lk::UIWindowManager::UIWindowState;

// Shows the real loading window on a booted game and watches its buttons, photo groups, timers and
// callbacks. SetUp boots as far as the login and takes the window from the window manager. The
// tests set the room data first, because the photo group is chosen when ShowLoading runs. Time
// passes only through frames, and the journal holds the service calls in their order.
class LoadingWindow : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    BootToLogin();
    loading = lk::UIWindowManager::Instance->Get<lk::UILoading>();
    ASSERT_NE(loading, nullptr);
  }
  // A name that is not found counts as inactive. activeSelf is the object's own switch, whatever
  // its parents are.
  bool Active(const char* name) {
    engine::Transform* t = lk::UIWindow::Find(name, loading->transform());
    return t && t->gameObject()->activeSelf();
  }
  // The small margin absorbs the rounding of the summed frame times, which could otherwise add one
  // frame too many.
  void Seconds(double s) {
    for (double t = 0; t < s - 1e-6; t += boottest::kFrame) Frame();
  }
  lk::UILoading* loading = nullptr;
};

TEST_F(LoadingWindow, FiveOpenRoomsShowThePhotosOfTheThreeRoomsBefore) {
  lk::LocalUser::Current->AvailableRoomIndex = 5;
  services.recordRoomIds = true;
  journal.clear();
  loading->ShowLoading();
  EXPECT_TRUE(Active("ThreePhotoTrans"));
  EXPECT_FALSE(Active("BaseTrans"));
  EXPECT_FALSE(Active("OnePhotoTrans"));
  // Rooms are asked for from the newest down, starting one below the count: 5 gives 4, 3 and 2.
  EXPECT_EQ(journal, (std::vector<std::string>{"RoomId 4", "RoomId 3", "RoomId 2"}));
}

TEST_F(LoadingWindow, PhotoGroupsByTheNumberOfOpenRooms) {
  struct Case {
    int rooms;
    const char* group;
  };
  for (Case c :
       {Case{0, "BaseTrans"}, Case{1, "OnePhotoTrans"}, Case{2, "TwoPhotoTrans"}, Case{3, "ThreePhotoTrans"}}) {
    lk::LocalUser::Current->AvailableRoomIndex = c.rooms;
    loading->ShowLoading();
    for (const char* g : {"BaseTrans", "OnePhotoTrans", "TwoPhotoTrans", "ThreePhotoTrans"})
      EXPECT_EQ(Active(g), std::string(g) == c.group) << c.rooms << " " << g;
    // Hiding at once gives the next case a fresh showing with its own room count.
    lk::UIWindowManager::Instance->HideWithoutAnim<lk::UILoading>(loading);
  }
}

TEST_F(LoadingWindow, FifteenSecondsWithoutProgressRevealHelpAndSkip) {
  loading->ShowLoading();
  EXPECT_FALSE(loading->HelpButton()->gameObject()->activeSelf());
  EXPECT_FALSE(loading->SkipButton()->gameObject()->activeSelf());
  // The two waits stand on either side of the limit: 14.9 s, then 15.2 s in total.
  Seconds(14.9);
  EXPECT_FALSE(loading->HelpButton()->gameObject()->activeSelf());
  Seconds(0.3);
  EXPECT_TRUE(loading->HelpButton()->gameObject()->activeSelf());
  EXPECT_TRUE(loading->SkipButton()->gameObject()->activeSelf());
}

TEST_F(LoadingWindow, HelpReportsOncePerShowingWithTheCountryAndATip) {
  loading->ShowLoading();
  journal.clear();
  loading->OnHelp();
  // The first press disables the button, and this direct second call adds no report either.
  loading->OnHelp();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].rfind("Exception Country Code:DE", 0), 0u) << journal[0];
  auto* tips = lk::CurrentStateUI().Get<lk::UIGameTips>();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->gameObject()->activeSelf()) << "the download tip";
  EXPECT_FALSE(loading->HelpButton()->interactable);
  lk::UIWindowManager::Instance->HideWithoutAnim<lk::UILoading>(loading);
  // A new showing enables the button again and allows one more report, so the journal grows to
  // two.
  loading->ShowLoading();
  EXPECT_TRUE(loading->HelpButton()->interactable);
  loading->OnHelp();
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(LoadingWindow, ConfirmingTheSkipFixesTheViewOnTheNewestLocalRoomAndQuitsLater) {
  lk::LocalUser::Current->AvailableRoomIndex = 2;
  // The search goes down from index 2. Ids 102 and 101 are not in the package, so the view lands
  // on index 0, whose id is 1.
  services.roomIds = {{2, 102}, {1, 101}, {0, 1}};  // room 1 ships with the game
  loading->ShowLoading();
  loading->OnSkip();
  auto* box = lk::CurrentStateUI().Get<lk::UIMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->gameObject()->activeSelf());
  ASSERT_TRUE(static_cast<bool>(box->onRightClick));
  // Counted before the click, so that the one extra timer is the delayed quit.
  const size_t pending = lk::Timer::PendingCount();
  box->onRightClick();
  EXPECT_EQ(lk::LocalUser::Current->FixedViewRoomIndex(), 0);
  EXPECT_EQ(lk::Timer::PendingCount(), pending + 1);
}

TEST_F(LoadingWindow, NoLocalRoomMeansTheSkipDoesNothing) {
  lk::LocalUser::Current->AvailableRoomIndex = 1;
  services.roomIds = {{1, 101}, {0, 100}};
  // A known value of -1 shows that the skip left the view alone, with no quit timer started
  // either.
  lk::LocalUser::Current->SetFixedViewRoomIndex(-1);
  const size_t pending = lk::Timer::PendingCount();
  loading->ConfirmSkip();
  EXPECT_EQ(lk::LocalUser::Current->FixedViewRoomIndex(), -1);
  EXPECT_EQ(lk::Timer::PendingCount(), pending);
}

TEST_F(LoadingWindow, TheMinimumDisplayTimeIsAtLeastOneSecondAndDelaysAHide) {
  loading->SetDuration(0);
  EXPECT_FLOAT_EQ(loading->Duration(), 1.0f);
  loading->ShowLoading();
  Seconds(0.4);
  EXPECT_EQ(loading->State, S::Show);
  // At 0.4 s the hide is only noted. The window still shows at 0.95 s and is on its way out by
  // 1.05 s, just past the one-second minimum.
  loading->HideLoading();
  EXPECT_TRUE(loading->NeedHide());
  Seconds(0.55);
  EXPECT_EQ(loading->State, S::Show);
  Seconds(0.1);
  EXPECT_NE(loading->State, S::Show);
  EXPECT_FALSE(loading->NeedHide());
}

TEST_F(LoadingWindow, ASecondHideOverCallbackRunsTheFirst) {
  std::vector<int> ran;
  loading->OnHideOver([&] { ran.push_back(1); });
  EXPECT_TRUE(ran.empty());
  // The window holds one pending callback. A new one makes the waiting one run at once instead of
  // being lost, and the new one then waits for the hide.
  loading->OnHideOver([&] { ran.push_back(2); });
  EXPECT_EQ(ran, (std::vector<int>{1}));
  loading->ShowLoading();
  lk::UIWindowManager::Instance->HideWithoutAnim<lk::UILoading>(loading);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(LoadingWindow, TheShowOverCallbackRunsOnceTheWindowIsShown) {
  int shown = 0;
  loading->OnShowOver([&] { ++shown; });
  loading->ShowLoading();
  Seconds(1.0);
  EXPECT_EQ(shown, 1);
  // Once the window is fully shown, a new callback runs at once.
  loading->OnShowOver([&] { ++shown; });
  EXPECT_EQ(shown, 2);
}

}  // namespace
