// The shared dialogs over their shipped templates (with a window animation whose show and hide
// finish when the test says so).
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/paths.h"
#include "engine/ui_image.h"
#include "framework/app_extensions.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_notice.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_message_box.h"
#include "shell/windows/ui_pre_game_tips.h"
#include "shell/windows/ui_second_confirmation.h"
#include "tests/ui/window_test_support.h"

namespace shelltest {
namespace {

using wintest::WState;

// Opens the dialogs from their template JSON, presses buttons by name and checks texts, states and
// the order in which actions run. DialogTest loads the prefabs through ReadJson and swaps in a
// fake window animation, so a window stays Showing or Hiding until FinishShow or FinishHide ends
// that phase. A typical test therefore shows, calls FinishShow, presses, looks at the state in
// between and calls FinishHide. PreGameTipsTest builds on the same fixture for a box reached
// through a static instance, which closes within the press and needs no animation to finish.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str());
}

class DialogTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* n : {"UIMessageBox", "UISecondConfirmation", "UIGameTips", "UIGameNotice"}) {
      nlohmann::json j = ReadJson(std::string(LK_SOURCE_DIR) + "/content/ui/ui_common/" + n + ".prefab");
      // The shipped window animation stands aside for the test double, on the same layer.
      for (auto& c : j["components"])
        if (c["type"] == "UIWindowAnimation")
          c = {{"type", "FakeWindowAnimation"}, {"layerType", c.value("layerType", 0)}};
      // The loop above edits j in place through a reference, so the registered template already
      // carries the fake. A missing layerType becomes 0.
      AddTemplateJson(n, j);
    }
  }
  template <typename T>
  wintest::FakeWindowAnimation* Anim(T* w) {
    return w->gameObject()->template GetComponent<wintest::FakeWindowAnimation>();
  }
  // Does nothing unless the window is Showing, so tests can call it without knowing whether a show
  // is still running. FinishHide does the same for Hiding.
  template <typename T>
  void FinishShow(T* w) {
    if (w->State == WState::Showing) Anim(w)->Finish();
  }
  template <typename T>
  void FinishHide(T* w) {
    if (w->State == WState::Hiding) Anim(w)->Finish();
  }
  static engine::Button* Btn(lk::UIWindow* w, const char* name) { return w->Find<engine::Button>(name); }
  static std::string TextOf(lk::UIWindow* w, const char* name) { return w->Find<engine::Text>(name)->text(); }
  static bool Active(lk::UIWindow* w, const char* name) { return w->Find<engine::GameObject>(name)->activeSelf(); }
  // The search starts at the button because the captions share the child name "Text"; a search
  // from the window could not tell them apart.
  static std::string Caption(lk::UIWindow* w, const char* button) {
    return lk::AppExtensions::FindComponent<engine::Text>(w->Find<engine::Transform>(button), "Text")->text();
  }
  // Presses are spaced past the window's fast-click guard.
  void Press(lk::UIWindow* w, const char* name) {
    Advance(0.5);
    Btn(w, name)->Press();
  }
  lk::State::StateUI& UI() { return lk::CurrentStateUI(); }
};

TEST_F(DialogTest, MessageBoxButtonsAndDefaultCaptions) {
  auto* box = UI().Get<lk::UIMessageBox>();
  // Empty strings ask for the default title and captions. A null action still shows its button.
  box->SetTitle("")->SetTips("Body")->SetLeftButton(nullptr, "")->SetRightButton(nullptr, "");
  EXPECT_EQ(TextOf(box, "TextTitle"), "UI_Message");
  EXPECT_EQ(TextOf(box, "TextTips"), "Body");
  EXPECT_TRUE(Active(box, "ButtonLeft"));
  EXPECT_TRUE(Active(box, "ButtonRight"));
  EXPECT_FALSE(Active(box, "ButtonCenter"));
  EXPECT_EQ(Caption(box, "ButtonLeft"), "UI_Btn_Cancel");
  EXPECT_EQ(Caption(box, "ButtonRight"), "UI_Btn_OK");
  // The centre button and the side pair exclude each other: setting one hides the other.
  box->SetCenterButton(nullptr, "Go");
  EXPECT_FALSE(Active(box, "ButtonLeft"));
  EXPECT_FALSE(Active(box, "ButtonRight"));
  EXPECT_TRUE(Active(box, "ButtonCenter"));
  EXPECT_EQ(Caption(box, "ButtonCenter"), "Go");
  box->SetNoButton();
  EXPECT_FALSE(Active(box, "ButtonCenter"));
  box->SetTitle("Delete Alert");
  EXPECT_EQ(TextOf(box, "TextTitle"), "Delete Alert");
}

TEST_F(DialogTest, APressRunsItsActionOnceAfterTheHideThenTheCallbacksInOrder) {
  auto* box = UI().Get<lk::UIMessageBox>();
  std::vector<std::string> runs;
  // The key "a" is added twice. The first entry stays and the second is dropped, so "a2" must not
  // appear in the runs.
  box->SetCenterButton([&] { runs.push_back("center"); })
      ->AddCallback("a", [&] { runs.push_back("a"); })
      ->AddCallback("b", [&] { runs.push_back("b"); })
      ->AddCallback("a", [&] { runs.push_back("a2"); });
  box->ShowMessage();
  FinishShow(box);
  Press(box, "ButtonCenter");
  EXPECT_EQ(box->State, WState::Hiding);
  // The press has only started the hide; the action waits until the hide has finished.
  EXPECT_TRUE(runs.empty());
  Press(box, "ButtonCenter");  // ignored while the box hides
  FinishHide(box);
  EXPECT_EQ(runs, (std::vector<std::string>{"center", "a", "b"}));
  // Callbacks and action are dropped after they ran. They capture locals of the caller, so a
  // leftover could run again long after its purpose has passed.
  EXPECT_TRUE(box->callbackMap.empty());
  EXPECT_FALSE(box->onCenterClick);

  // The next showing runs no stale action or callback.
  runs.clear();
  box->ShowMessage();
  FinishShow(box);
  Press(box, "ButtonCenter");
  FinishHide(box);
  EXPECT_TRUE(runs.empty());
  // A second showing must not register its hide handler on top of the first, which would log this
  // error.
  EXPECT_EQ(CountLines(errors, "SetOnHideOver add more than one times"), 0);
}

TEST_F(DialogTest, SideButtonsRunOnlyTheirOwnActionAndTheBackKeyRunsNone) {
  auto* box = UI().Get<lk::UIMessageBox>();
  int left = 0, right = 0, extra = 0;
  box->SetLeftButton([&] { ++left; })->SetRightButton([&] { ++right; })->AddCallback("x", [&] { ++extra; });
  box->ShowMessage();
  FinishShow(box);
  // The back key hides the box like a button does, but no action belongs to it.
  box->TriggerBackKey();
  EXPECT_EQ(box->State, WState::Hiding);
  FinishHide(box);
  EXPECT_EQ(left + right + extra, 0);
  // Nothing is set again before this showing, yet the right button still runs its action below:
  // closing by the back key leaves the side actions in place.
  box->ShowMessage();
  FinishShow(box);
  Press(box, "ButtonRight");
  FinishHide(box);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(extra, 0);  // extra actions follow the centre button only
}

TEST_F(DialogTest, SecondConfirmationSellsOnceThenClosesThePopup) {
  auto* c = UI().Get<lk::UISecondConfirmation>();
  int sold = 0;
  c->PopConfirm("item_1101", [&] { ++sold; });
  EXPECT_EQ(mgr->CurrentPop, c);
  EXPECT_EQ(TextOf(c, "TextFront"), "UISecondConfirmation_Contains");
  EXPECT_EQ(TextOf(c, "SellText"), "UI_Btn_Sell");
  FinishShow(c);
  Press(c, "SellBtn");
  // Unlike the message box, the action has already run when the press returns, before the hide
  // ends.
  EXPECT_EQ(sold, 1);
  EXPECT_EQ(c->State, WState::Hiding);
  // The popup slot is free while the window is still hiding, so another popup does not have to
  // wait for the animation.
  EXPECT_EQ(mgr->CurrentPop, nullptr);
  // Dropping the action keeps a later press from selling a second time.
  EXPECT_FALSE(c->m_action);
}

TEST_F(DialogTest, AStackedConfirmationReturnsToThePopupBelow) {
  // Five ways to close the confirmation. SellBtn alone runs the action, while all five must bring
  // back the popup below.
  for (const char* way : {"SellBtn", "CancelBtn", "ButtonClose", "UnderBtn", "back"}) {
    auto* below = PopShown<wintest::WinA>();
    auto* c = UI().Get<lk::UISecondConfirmation>();
    int runs = 0;
    c->PopConfirm(
        "a_pig_pig_2", "PiggyBankWillEmpty", "UI_Btn_Abandon", [&] { ++runs; }, true);
    EXPECT_EQ(mgr->CurrentPop, c) << way;
    EXPECT_EQ(TextOf(c, "TextFront"), "PiggyBankWillEmpty");
    EXPECT_EQ(TextOf(c, "SellText"), "UI_Btn_Abandon");
    FinishShow(c);
    if (std::string(way) == "back")
      c->TriggerBackKey();
    else
      Press(c, way);
    EXPECT_EQ(runs, std::string(way) == "SellBtn" ? 1 : 0) << way;
    // The popup below is current again before the confirmation has finished its hide.
    EXPECT_EQ(mgr->CurrentPop, below) << way;
    // Settles both windows and closes the lower one, so the next way starts with nothing left on
    // the stack.
    FinishHide(c);
    FinishShow(below);
    UI().ClosePop();
    FinishHide(below);
    Advance(1);
  }
}

TEST_F(DialogTest, ASecondToastStaysForItsFullDuration) {
  auto* tips = UI().Get<lk::UIGameTips>();
  tips->ShowTextTips("first", 2);
  FinishShow(tips);
  for (int i = 0; i < 10; ++i) {  // 0.5 s
    Advance(0.05);
    Frame();
  }
  // The second toast replaces the first at 0.5 s and has to start its own 2 s. If the first one's
  // time went on, it would vanish after another 1.5 s.
  tips->ShowTextTips("second", 2);
  EXPECT_EQ(TextOf(tips, "TextTips"), "second");
  for (int i = 0; i < 39; ++i) {  // 1.95 s more: still shown
    Advance(0.05);
    Frame();
  }
  EXPECT_TRUE(tips->Activite());
  // 1.95 s plus three steps of 0.05 s gives 2.1 s, just past the duration.
  for (int i = 0; i < 3; ++i) {
    Advance(0.05);
    Frame();
  }
  // Nobody finishes the fake animation here, so the state rests at Hiding while the showing flag
  // is already down.
  EXPECT_EQ(tips->State, WState::Hiding);
  EXPECT_FALSE(tips->showing);
}

TEST_F(DialogTest, BoosterToastThenATextToast) {
  auto* tips = UI().Get<lk::UIGameTips>();
  tips->ShowBoosterTips(true);
  EXPECT_TRUE(Active(tips, "BoosterBG"));
  EXPECT_FALSE(Active(tips, "ImageBG"));
  EXPECT_TRUE(Active(tips, "OnBg"));
  EXPECT_FALSE(Active(tips, "OffBg"));
  EXPECT_EQ(TextOf(tips, "BoosterTips"), "EnergyBoostOn");
  EXPECT_FLOAT_EQ(tips->m_duration, 1);
  // Called while the first toast is still up: the contents switch in place, without a hide in
  // between.
  tips->ShowBoosterTips(false);
  EXPECT_FALSE(Active(tips, "OnBg"));
  EXPECT_TRUE(Active(tips, "OffBg"));
  // A text toast has to undo the booster layout, or both backgrounds would be visible.
  tips->ShowTextTips("text", 2);
  EXPECT_FALSE(Active(tips, "BoosterBG"));
  EXPECT_TRUE(Active(tips, "ImageBG"));
  EXPECT_EQ(TextOf(tips, "TextTips"), "text");
  tips->ShowLocalizationTips("tip_unlock", 2);
  EXPECT_EQ(TextOf(tips, "TextTips"), "tip_unlock");
}

TEST_F(DialogTest, MapToastIsShownOnceWhenKept) {
  auto* tips = UI().Get<lk::UIGameTips>();
  // With nothing kept, the call leaves the window untouched.
  tips->PopOnMap();
  EXPECT_EQ(tips->State, WState::None);
  // Keeps the text and duration for the next PopOnMap and shows nothing yet.
  tips->SetMapPopTips("later", 3);
  EXPECT_EQ(tips->State, WState::None);
  tips->PopOnMap();
  EXPECT_EQ(tips->State, WState::Showing);
  EXPECT_EQ(TextOf(tips, "TextTips"), "later");
  EXPECT_FLOAT_EQ(tips->m_duration, 3);
  // A marker value: showing the kept toast again would set the duration back to 3, so finding 0.5
  // afterwards proves that it was used up.
  tips->m_duration = 0.5f;
  tips->PopOnMap();
  EXPECT_FLOAT_EQ(tips->m_duration, 0.5f);
}

TEST_F(DialogTest, NoticeCountsDownFiveSecondsBeforeItsButtonWorks) {
  auto* notice = UI().Get<lk::UIGameNotice>();
  int sure = 0;
  notice->SetData("Server notice", [&] { ++sure; });
  notice->Show();
  FinishShow(notice);
  auto* button = Btn(notice, "ButtonSure");
  std::vector<std::string> captions;
  // Passes six seconds in steps of 0.1 s and records a caption when it differs from the last. The
  // number is the whole seconds left, rounded down: after the first step 4.9 s remain and it reads
  // "4s", and the fifth second reads "0s".
  for (int i = 0; i < 60; ++i) {
    Advance(0.1);
    Frame();
    const std::string cap = TextOf(notice, "ButtonText");
    if (captions.empty() || captions.back() != cap) captions.push_back(cap);
    if (i == 0) EXPECT_EQ(cap, "4s");
    // Pass 48 ends at 4.9 s and pass 49 at about 5 s. The boundary itself is left out because the
    // sum of the steps may fall on either side.
    if (i < 49) {
      EXPECT_FALSE(button->interactable) << i;
      if (i % 5 == 0) {
        // Even a press that gets through the button is ignored before the five seconds.
        Advance(0.31);
        button->interactable = true;
        button->Press();
        // Put back so that the check at the top of the next passes still sees what the window
        // itself set.
        button->interactable = false;
      }
    }
  }
  EXPECT_EQ(sure, 0);
  EXPECT_EQ(captions, (std::vector<std::string>{"4s", "3s", "2s", "1s", "0s", "Ok"}));
  EXPECT_TRUE(button->interactable);
  Press(notice, "ButtonSure");
  EXPECT_EQ(sure, 1);
  Press(notice, "ButtonSure");
  EXPECT_EQ(sure, 1);               // one-shot
  EXPECT_TRUE(notice->Activite());  // it does not close itself
}

class PreGameTipsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The box is not among the templates registered by DialogTest; its content is looked up under
    // the build directory.
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    // Must exist before the first Instance() call, since the box is expected under it.
    popUp = engine::Scene::Main().Create("PopUp");
  }
  void TearDown() override {
    // Instance() makes a box on access, so HasInstance is asked first; otherwise the teardown
    // would build one just to unload it.
    if (lk::UIPreGameTips::HasInstance()) lk::UIPreGameTips::Instance()->Unload();
    // Unload raises this static flag, and the next test must not inherit it.
    lk::UIPreGameTips::Unloaded = false;
    DialogTest::TearDown();
  }
  engine::GameObject* popUp = nullptr;
};

TEST_F(PreGameTipsTest, MadeUnderPopUpHiddenAndBehavesAsAMessageBox) {
  auto* box = lk::UIPreGameTips::Instance();
  ASSERT_NE(box->gameObject(), nullptr);
  EXPECT_EQ(box->gameObject()->transform()->parent(), popUp->transform());
  EXPECT_FALSE(box->gameObject()->activeSelf());
  // A caption of nothing but spaces counts as empty and gets the default.
  box->SetLeftButton(nullptr, "   ")->SetTitle("")->SetTips("t");
  auto* root = box->gameObject()->transform();
  auto caption = [&](const char* b) {
    return lk::AppExtensions::FindComponent<engine::Text>(lk::AppExtensions::FindTransform(root, b), "Text")->text();
  };
  EXPECT_EQ(caption("ButtonLeft"), "UI_Btn_Cancel");
  EXPECT_EQ(lk::AppExtensions::FindComponent<engine::Text>(root, "TextTitle")->text(), "UI_Message");

  std::vector<std::string> runs;
  // The action notes whether the box still counts as showing. The run list below expects plain
  // "center", so the flag has to be down before the action starts.
  box->SetCenterButton([&] { runs.push_back(box->IsShowing ? "center while shown" : "center"); })
      ->AddCallback("k", [&] { runs.push_back("k"); });
  // A younger sibling takes the last place under PopUp. The box must move behind it when shown,
  // and without this object the check on the last child would pass by itself.
  engine::Scene::Main().Create("Later", popUp->transform());
  box->ShowMessage();
  EXPECT_TRUE(box->IsShowing);
  EXPECT_TRUE(box->gameObject()->activeSelf());
  EXPECT_EQ(popUp->transform()->children().back(), root);
  lk::AppExtensions::FindComponent<engine::Button>(root, "ButtonCenter")->Press();
  EXPECT_EQ(runs, (std::vector<std::string>{"center", "k"}));
  EXPECT_FALSE(box->IsShowing);
  EXPECT_FALSE(box->gameObject()->activeSelf());
  EXPECT_TRUE(box->callbackMap.empty());
}

TEST_F(PreGameTipsTest, UnloadDestroysTheBoxAndClearsTheInstance) {
  auto* box = lk::UIPreGameTips::Instance();
  // Watches the object without relying on the raw box pointer, which is not used again after
  // Unload.
  engine::Ref<engine::GameObject> obj(box->gameObject());
  box->Unload();
  EXPECT_TRUE(lk::UIPreGameTips::Unloaded);
  EXPECT_FALSE(lk::UIPreGameTips::HasInstance());
  // Destruction is put off until the flush, while the instance is already gone right after Unload.
  engine::Scene::Main().FlushDestroyed();
  EXPECT_EQ(obj.get(), nullptr);
  lk::UIPreGameTips::Instance();  // made again on access
  EXPECT_FALSE(lk::UIPreGameTips::Unloaded);
}

}  // namespace
}  // namespace shelltest
