// The story dialogs: the showing rules of the dialog manager and its saved progress, the voice
// bundles, and the dialog window from its shipped template (history, one line per tap, voices,
// the opening and closing screens, the completion and the HUD).
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "home/home_fixture.h"
#include "hud/hud_fixture.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "tutorial/dialog_manager.h"
#include "tutorial/dialog_setting_data.h"
#include "tutorial/ftue_steps.h"
#include "tutorial/ui_dialog.h"
#include "ui/widget_registry.h"

namespace {

using lk::DialogAudioManager;
using lk::DialogManager;
using lk::DialogSettingData;
using lk::UIDialog;
using T = DialogSettingData::TriggerType;
using AE = lk::AppExtensions;

// The line's text is its own key, so the lists the tests compare, both from Shown() and in
// `voiced`, hold these keys directly. Every line built here has the same speaker.
DialogSettingData::DialogItem Line(const std::string& key,
                                   DialogSettingData::HeadAnchor a = DialogSettingData::HeadAnchor::Left) {
  DialogSettingData::DialogItem i;
  i.head = "Lily";
  i.anchor = a;
  i.content = key;
  return i;
}
// Room triggers leave the furniture id at 0; only the BuildFurniture entries need one, since two
// entries of a group can share that trigger type and are told apart by the id.
DialogSettingData::DialogData Entry(T type, std::vector<std::string> keys, int32_t furniture = 0) {
  DialogSettingData::DialogData d;
  d.trigger.type = type;
  d.trigger.furnitureId = furniture;
  for (auto& k : keys) d.contents.push_back(Line(k));
  return d;
}

class DialogTest : public hudtest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    lk::RegisterWidgetComponents();
    // The root gets a real size and each layer is stretched over it (anchors at the corners, no
    // extra size). The list tests compare rows with the height of the list's view, which needs a
    // laid-out screen.
    ui->transform()->SetSizeDelta({1080, 2400});
    for (engine::Transform* layer : ui->transform()->children()) {
      layer->SetAnchorMin({0, 0});
      layer->SetAnchorMax({1, 1});
      layer->SetSizeDelta({0, 0});
    }
    // The template is read from the source tree, so a renamed or removed part of the shipped
    // prefab shows up here as a failed lookup.
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_dialog/UIDialog.prefab");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str());
    // Only the window animation is swapped for the fake one; the other components stay as shipped.
    // The tests ask Open() straight after a tap, without running any frames for the window to open
    // or close.
    for (auto& c : j["components"])
      if (c["type"] == "UIWindowAnimation")
        c = {{"type", "FakeWindowAnimation"}, {"layerType", 1}, {"instant", {0, 1, 2}}};
    AddTemplateJson("UIDialog", j);
    auto data = std::make_shared<DialogSettingData>();
    DialogSettingData::DialogGroup g1;
    g1.groupId = 1;
    g1.title = "title_1";
    // The position in this list is the index that the marks, ShowDialog and ShowFtueDialog use: 0
    // for entering, 1 and 2 for furniture 7 and 12, 3 for finishing. The entries hold 2, 1, 1 and
    // 3 lines, seven in all, and the expected offsets and counts below follow from that.
    g1.datas = {Entry(T::EnterRoom, {"a0", "a1"}), Entry(T::BuildFurniture, {"b0"}, 7),
                Entry(T::BuildFurniture, {"c0"}, 12), Entry(T::FinishRoom, {"d0", "d1", "d2"})};
    data->groups.push_back(g1);
    data->headsBgs.push_back({"Tom", 2});
    DialogSettingData::Instance = data;
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    // Must be kept before SetCode, which replaces the current project; TearDown puts this one
    // back.
    savedProject = lk::MergeProjectSetting::m_current;
    SetCode(0);
    DialogAudioManager::ResetForTests();
    // Each lookup is noted as "bundle:name" and answered with a clip that has no sound bytes, so
    // `voiced` is the ordered record of what the window asked to speak. The function holds `this`
    // and must not outlive the fixture.
    DialogAudioManager::clipLookup = [this](const std::string& bundle, const std::string& name) {
      voiced.push_back(bundle + ":" + name);
      auto clip = std::make_shared<lk::AudioClip>();
      clip->name = name;
      clip->bytes = std::make_shared<const std::vector<uint8_t>>();
      return std::shared_ptr<const lk::AudioClip>(clip);
    };
    // The constructor reads the saved marks, and it throws while another manager is alive. A test
    // that wants a new session therefore has to reset this pointer before making the next one.
    manager = std::make_unique<DialogManager>();
  }
  void TearDown() override {
    // The manager goes first, while the data it works on is still in place, and the base fixture
    // last.
    manager.reset();
    DialogAudioManager::ResetForTests();
    DialogSettingData::Instance.reset();
    lk::ModuleSwitch::Instance.reset();
    lk::MergeProjectSetting::m_current = savedProject;
    HudTest::TearDown();
  }
  // Puts in a new project object instead of changing the current one, so the one kept in
  // savedProject stays as it was.
  void SetCode(int64_t code) {
    auto p = std::make_shared<lk::KsProject>();
    p->code = code;
    lk::MergeProjectSetting::m_current = p;
  }
  UIDialog* Window() { return mgr->Get<UIDialog>(); }
  // Window() brings the window in when it is not there yet, as the tests that begin with
  // Window()->ShowDialog rely on. HasLoad is asked first so that the question itself does not load
  // it.
  bool Open() {
    UIDialog* w = mgr->HasLoad<UIDialog>() ? Window() : nullptr;
    return w && w->Activite();
  }
  // Calls the button's click handlers directly, with no hit test, so it says nothing about whether
  // the player could see or reach the button; Visible() checks that. A missing button ends this
  // helper alone, and the calling test runs on.
  void Tap(const char* button) {
    auto* b = AE::FindComponent<engine::Button>(Window()->transform(), button);
    ASSERT_NE(b, nullptr) << button;
    // Taps a moment apart: the window ignores a tap that follows another at once.
    engine::Clock::Get().Advance(1.0);
    b->onClick.Invoke();
  }
  // Lists every line now out in the window, the history of earlier entries included.
  std::vector<std::string> Shown() {
    std::vector<std::string> keys;
    for (auto* i : Window()->Items()) keys.push_back(i->content);
    return keys;
  }
  engine::RecyclingScrollRect* List() {
    return AE::FindComponent<engine::RecyclingScrollRect>(Window()->transform(), "ItemListView");
  }
  // Frames of the line list's own movement (its glide to a line).
  void Frames(float seconds) {
    // The small margin absorbs float rounding: 0.06 s must give exactly three ticks of 0.02, where
    // a sum just under 0.06 would add a fourth and move the list too far. Neither the clock nor
    // the animations advance here.
    for (float t = 0; t < seconds - 1e-4f; t += 0.02f) List()->Tick(0.02f);
  }
  // Looks at the part's own active flag, not at its parents'. A part that does not exist also
  // reads as not visible, so an expected false does not prove the name is right.
  bool Visible(const char* part) {
    engine::Transform* t = AE::FindTransform(Window()->transform(), part);
    return t && t->gameObject()->activeSelf();
  }

  std::shared_ptr<lk::KsProject> savedProject;
  std::unique_ptr<DialogManager> manager;
  std::vector<std::string> voiced;
};

TEST_F(DialogTest, AnEnterRoomEntryShowsOnceAndItsRowIsSavedWithTheProfile) {
  manager->TriggerOnEnterRoom(0);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a0"}));
  EXPECT_EQ(manager->GetGroupFinishIndex(1), -1) << "seen only once the window has closed";
  Tap("ButtonMask");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a0", "a1"}));
  EXPECT_TRUE(Visible("ButtonExit"));
  EXPECT_FALSE(Visible("ButtonSkip"));
  Tap("ButtonExit");
  EXPECT_FALSE(Open());
  EXPECT_EQ(manager->GetGroupFinishIndex(1), 0);
  manager->TriggerOnEnterRoom(0);
  EXPECT_FALSE(Open()) << "the entry is not shown twice";

  manager->SaveUserData();
  // The keys and values are parallel lists: group 1 has its mark at entry 0.
  EXPECT_EQ(lk::DB::GetString(DialogManager::kKey), R"({"keys":[1],"values":[0]})");
  // The next session reads it back; a damaged text reads as no progress, logged.
  manager.reset();
  manager = std::make_unique<DialogManager>();
  EXPECT_EQ(manager->GetGroupFinishIndex(1), 0);
  EXPECT_THROW(DialogManager(), std::runtime_error);
  // The text is cut off in the middle of the list and written behind the living manager's back.
  // The reload must drop the mark of 0 it still holds and fall back to -1.
  lk::DB::SetString(DialogManager::kKey, "{\"keys\":[1,");
  manager->ReloadOnSyncToClient();
  EXPECT_EQ(manager->GetGroupFinishIndex(1), -1);
  EXPECT_TRUE(Error("Key_DialogGroup"));
}

TEST_F(DialogTest, TheFinishTriggerAlwaysMovesItsCallerOn) {
  struct Case {
    int64_t code;
    int32_t room;
    int32_t row;  // the saved high-water mark of the room's group
    bool shows;
  };
  // Group 1 is room 0's; group 6 is room 5's (added below, the same entries).
  auto data = DialogSettingData::Instance;
  // A copy, not a reference: the push_back below may move the vector's elements.
  auto g6 = data->groups[0];
  g6.groupId = 6;
  data->groups.push_back(g6);
  auto g5 = data->groups[0];
  g5.groupId = 5;
  data->groups.push_back(g5);
  // A room's group is its index plus one, and its finishing entry is number 3. A mark of 2 still
  // shows it, while 3 or 5 means it was seen. Code 351 holds back room 5 but not room 4, and room
  // 5 shows again under code 0. Room 7 would be group 8, which the data does not have.
  const Case cases[] = {{0, 0, -1, true},    {0, 0, 2, true},    {0, 0, 3, false}, {0, 0, 5, false},
                        {351, 5, -1, false}, {351, 4, -1, true}, {0, 5, -1, true}, {0, 7, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " room " + std::to_string(c.room) + " row " +
                 std::to_string(c.row));
    SetCode(c.code);
    if (c.row >= 0) manager->SetFinishGroup(c.room + 1, c.row);
    int calls = 0;
    manager->TriggerOnFinishRoom(c.room, [&] { ++calls; });
    EXPECT_EQ(Open(), c.shows);
    if (c.shows) {
      EXPECT_EQ(calls, 0) << "the caller waits for the window";
      Tap("ButtonClose");  // closing early counts as seen
      EXPECT_EQ(manager->GetGroupFinishIndex(c.room + 1), 3);
    }
    // Reached by both paths: at once when nothing opened, after the close when the window did.
    // Exactly one call is expected, as a second would move the caller on twice.
    EXPECT_EQ(calls, 1);
    // The order matters: the old manager must be gone before a new one can be made, and the key
    // must be deleted before the new one reads it, or the next case would start from this one's
    // mark.
    manager = nullptr;
    lk::DB::DeleteKey(DialogManager::kKey);
    manager = std::make_unique<DialogManager>();
  }
  // The story button follows the same build limit.
  manager->SetFinishGroup(6, 0);
  // Both groups get a mark, so the refusal for room 5 can only come from the code and not from
  // missing progress.
  manager->SetFinishGroup(5, 0);
  SetCode(351);
  EXPECT_FALSE(manager->HasRoomDialog(5));
  EXPECT_TRUE(manager->HasRoomDialog(4));
  EXPECT_FALSE(manager->HasRoomDialog(1)) << "no progress, no story";
}

TEST_F(DialogTest, ATutorialDialogThatCannotOpenRunsItsCompletionAndTheMarkNeverGoesDown) {
  int calls = 0;
  manager->ShowFtueDialog(9, 0, [&] { ++calls; });
  EXPECT_EQ(calls, 1) << "missing group";
  manager->ShowFtueDialog(1, 8, [&] { ++calls; });
  EXPECT_EQ(calls, 2) << "missing entry";
  EXPECT_FALSE(Open());
  manager->SetFinishGroup(1, 3);
  // Entry 1 lies below the mark of 3. A tutorial may still show it, and closing it runs the
  // completion, but the mark keeps the higher of the two.
  manager->ShowFtueDialog(1, 1, [&] { ++calls; });
  ASSERT_TRUE(Open());
  Tap("ButtonClose");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(manager->GetGroupFinishIndex(1), 3);
}

TEST_F(DialogTest, LookupsAndVoiceBundles) {
  const auto& g = DialogSettingData::Instance->groups[0];
  EXPECT_EQ(g.FindIndexByTrigger(T::BuildFurniture, 12), 2);
  EXPECT_EQ(g.FindIndexByTrigger(T::BuildFurniture, 7), 1);
  EXPECT_EQ(g.FindIndexByTrigger(T::BuildFurniture, 99), -1);
  EXPECT_EQ(g.FindIndexByTrigger(T::Ftue, 0), -1);
  // Four entries, so index 4 is the first one past the end.
  EXPECT_EQ(g.FindDataByIndex(4), nullptr);
  EXPECT_EQ(DialogSettingData::Instance->GetHeadBgID("Tom"), 2);
  EXPECT_EQ(DialogSettingData::Instance->GetHeadBgID("Nobody"), 1);
  using L = lk::GameLanguage;
  // The last two languages have no bundle of their own and fall back to the English voices.
  const std::pair<L, const char*> bundles[] = {{L::French, "audio/aidialogfr"},
                                               {L::German, "audio/aidialogde"},
                                               {L::Portuguese, "audio/aidialogpt"},
                                               {L::English, "audio/aidialogen"},
                                               {L::ChineseTraditional, "audio/aidialogen"},
                                               {L::Thai, "audio/aidialogen"}};
  for (auto [language, bundle] : bundles) EXPECT_EQ(DialogAudioManager::GetDialogAudiosBundle(language), bundle);
}

TEST_F(DialogTest, AnEntryOpensUnderItsHistoryAndOnlyItsOwnLinesAreVoiced) {
  manager->SetFinishGroup(1, 2);
  ASSERT_TRUE(Window()->ShowDialog(manager->GetGroup(1), 3, lk::UIWindowManager::WindowMode::Pop, false));
  // The offset counts the history lines above the entry: 2 + 1 + 1 from entries 0 to 2. Line d0
  // comes fifth and is the first that may be voiced.
  EXPECT_EQ(Window()->Offset(), 4);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a0", "a1", "b0", "c0", "d0"}));
  EXPECT_EQ(voiced, (std::vector<std::string>{"audio/aidialogen:d0"}));
  EXPECT_EQ(AE::FindComponent<engine::Text>(Window()->transform(), "TextTitle")->text(), "title_1");
  // Skip brings out the rest; of them only the last line is voiced, once the list has glided to
  // it and filled its cell.
  Tap("ButtonSkip");
  EXPECT_EQ(Shown().size(), 7u);
  Frames(2.0f);
  EXPECT_EQ(voiced.back(), "audio/aidialogen:d2");
  // Two clips for three new lines: d0 on opening and d2 after the skip. The skipped d1 is not
  // looked up.
  EXPECT_EQ(voiced.size(), 2u);
  EXPECT_TRUE(Visible("ButtonExit"));
  Tap("ButtonExit");
  EXPECT_FALSE(Open());
  EXPECT_EQ(DialogAudioManager::Playing(), "") << "closing stops the voice";
}

TEST_F(DialogTest, TheReplayShowsEveryLineUpToTheMarkAtOnceAndUnvoiced) {
  manager->SetFinishGroup(1, 1);
  manager->ShowRoomDialog(0);
  ASSERT_TRUE(Open());
  // The mark counts itself in: entries 0 and 1 give two lines and one.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a0", "a1", "b0"}));
  EXPECT_TRUE(voiced.empty());
  EXPECT_TRUE(Visible("ButtonExit"));
  EXPECT_FALSE(Visible("BeginRoot"));
  Tap("ButtonExit");
  // No progress yet: nothing to replay.
  manager->ShowRoomDialog(3);
  EXPECT_FALSE(Open());
}

TEST_F(DialogTest, AFreshStartOpensWithItsPicturesAndNoLineComesOutBeforeTheClick) {
  auto& g = DialogSettingData::Instance->groups[0];
  // `g` refers to the live data, so the picture must be set before the trigger opens the window.
  g.beginData.image1 = "begin1";
  manager->TriggerOnEnterRoom(0);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Visible("BeginRoot"));
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(Visible("ButtonSkip") || Visible("ButtonExit") || Visible("TextContinue"));
  Tap("ButtonBegin");  // before the opening clip has played: nothing
  EXPECT_TRUE(Shown().empty());
  // 60 steps of 0.02 s give the opening clip 1.2 s. The clock has to advance along with each
  // animation update for time to pass in the clip.
  for (int i = 0; i < 60; ++i) {
    engine::Clock::Get().Advance(0.02);
    lk::AnimationExtensions::Update();
  }
  EXPECT_TRUE(Visible("TextButtonBegin"));
  Tap("ButtonBegin");
  EXPECT_FALSE(Visible("BeginRoot"));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a0"}));
  EXPECT_EQ(voiced, (std::vector<std::string>{"audio/aidialogen:a0"}));
}

TEST_F(DialogTest, ClosingInAFinishedRoomShowsTheClosingPictureAndItsTextsEachWaitForAClick) {
  // The viewed room (order index 0, room 1) has its one slot built.
  auto base = std::make_shared<lk::MergeBaseSettingData>();
  base->maxRoomCount = 1;
  lk::MergeBaseSettingData::Instance = base;
  lk::RoomManager::SetCatalogue({hometest::MakeRoom(1, 10, {{1}})});
  lk::RoomOrderManager::localRoomOrder.orders = {1};
  lk::UserRoomManager::UserRoom built;
  built.roomId = 1;
  built.furnitures.push_back({1, 1});
  // The built room is written as a saved game and read back by LoadUserRoomData, so the room
  // counts as finished by the same route as a player's.
  lk::DB::SetString("UserRoomData0", lk::KsJson::ToEngineJson(built));
  auto rooms = std::make_unique<lk::UserRoomManager>();
  rooms->LoadUserRoomData();
  ASSERT_TRUE(rooms->IsFinishedRoom(0));
  auto& g = DialogSettingData::Instance->groups[0];
  g.finishData.finishImg = "finish_picture";
  g.finishData.finishTexts = {"t1", "t2"};
  // Unlike Frames(), this moves the clock, the animations and the window manager together, as the
  // closing screens run on all three and not on the line list.
  auto tick = [this](double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      engine::Clock::Get().Advance(0.02);
      lk::AnimationExtensions::Update();
      mgr->Update();
    }
  };
  manager->TriggerOnEnterRoom(0);
  ASSERT_TRUE(Open());
  Tap("ButtonMask");
  Tap("ButtonExit");
  // The closing picture comes first; without its particle effect it moves on at once.
  EXPECT_TRUE(Open());
  EXPECT_TRUE(Visible("FinishImageRoot"));
  // The mark waits for the window to be really gone; a player who leaves during the closing
  // screens has not yet seen the entry.
  EXPECT_EQ(manager->GetGroupFinishIndex(1), -1);
  tick(1.0);
  auto* text = AE::FindComponent<engine::Text>(Window()->transform(), "TextFinish");
  EXPECT_EQ(text->text(), "t1");
  EXPECT_TRUE(Visible("TextButtonContinue"));
  Tap("ButtonContinue");
  tick(1.0);
  EXPECT_EQ(text->text(), "t2");
  Tap("ButtonContinue");
  tick(0.2);
  EXPECT_TRUE(Open()) << "the last step waits for its own click";
  // Two texts take three clicks: one leaves t1, one leaves t2, and the last closes the window.
  Tap("ButtonContinue");
  EXPECT_FALSE(Open());
  EXPECT_EQ(manager->GetGroupFinishIndex(1), 0);
  // In a room that is not finished the same close ends the window at once.
  rooms.reset();
  lk::RoomManager::Reset();
  lk::RoomOrderManager::Reset();
  lk::MergeBaseSettingData::Instance.reset();
  // SetFinishGroup writes the value as given, even a lower one. Back at -1 the entry can open
  // again, and since the group still has its picture and texts, only the room's state can explain
  // the direct close.
  manager->SetFinishGroup(1, -1);
  manager->TriggerOnEnterRoom(0);
  ASSERT_TRUE(Open());
  Tap("ButtonClose");
  EXPECT_FALSE(Open());
}

TEST_F(DialogTest, ATutorialsDialogStepGoesOnOnlyWhenTheDialogHasClosed) {
  lk::ShowDialog step;
  step.groupId = 1;
  step.index = 3;
  int done = 0;
  step.Execute([&] { ++done; });
  ASSERT_TRUE(Open());
  EXPECT_EQ(done, 0);
  Tap("ButtonClose");
  EXPECT_EQ(done, 1);
  EXPECT_EQ(manager->GetGroupFinishIndex(1), 3);
}

// The lines of one entry as the list shows them: a short and a long speaker line, a task card, a
// picture and more short lines, enough to run past the view.
class DialogListTest : public DialogTest {
 protected:
  // Adds the group at position 1 of the data with 14 lines: short, long, task, picture and ten
  // more. The tests take the group's address after this, once the vector has stopped growing.
  void SetUp() override {
    DialogTest::SetUp();
    DialogSettingData::DialogGroup g;
    g.groupId = 2;
    g.title = "title_2";
    DialogSettingData::DialogData d = Entry(T::EnterRoom, {"short"});
    d.contents.push_back(Line(kLong, DialogSettingData::HeadAnchor::Right));
    DialogSettingData::DialogItem task;
    task.type = DialogSettingData::DialogType::Task;
    d.contents.push_back(task);
    DialogSettingData::DialogItem picture;
    picture.type = DialogSettingData::DialogType::Picture;
    picture.picture = "dialog_picture";
    d.contents.push_back(picture);
    for (int i = 0; i < 10; ++i) d.contents.push_back(Line("more" + std::to_string(i)));
    g.datas = {d};
    DialogSettingData::Instance->groups.push_back(g);
  }
  // How far the list has scrolled: 0 at the top, growing toward the newest line.
  float Offset() { return List()->content->transform()->anchoredPosition().y; }
  static constexpr const char* kLong =
      "A line long enough to wrap over several lines of the speech bubble, so that its cell has to "
      "grow past the height of the speaker's head and name plate to show every word of it, and then "
      "a little more, so that no font the machine measures with could fit it into one bubble.";
};

TEST_F(DialogListTest, EachCellTakesItsLinesHeight) {
  ASSERT_TRUE(
      Window()->ShowDialog(&DialogSettingData::Instance->groups[1], 0, lk::UIWindowManager::WindowMode::Pop, false));
  // The first line comes out on opening and each tap adds one, so three taps reach the picture.
  for (int i = 0; i < 3; ++i) Tap("ButtonMask");
  ASSERT_EQ(Shown().size(), 4u);
  engine::RecyclingScrollRect* list = List();
  ASSERT_NE(list, nullptr);
  // A short line: the speaker's own height; a long one: its text in the bubble's padding.
  EXPECT_EQ(list->RowLength(0), 260);
  // Only a lower bound, as the wrapped height depends on the font; the later checks compare with
  // the row's measured length instead of a number.
  EXPECT_GT(list->RowLength(1), 300);
  EXPECT_EQ(list->RowLength(2), 240) << "the task card";
  EXPECT_EQ(list->RowLength(3), 280) << "the picture card";
  engine::GameObject* longCell = list->CellAt(1);
  ASSERT_NE(longCell, nullptr);
  EXPECT_EQ(longCell->transform()->sizeDelta().y, list->RowLength(1));
  engine::Transform* bubble = AE::FindTransform(longCell->transform(), "DialogCellRight");
  ASSERT_NE(bubble, nullptr);
  bubble = AE::FindTransform(bubble, "ImageContentBG");
  EXPECT_EQ(bubble->rectSize().y, list->RowLength(1)) << "the bubble frames the whole text";
  // Rows stack downward with gaps of 10, so the third row starts below 260, a gap, the long row
  // and another gap. This fails if the position was worked out before the long cell had grown.
  EXPECT_EQ(list->CellAt(2)->transform()->anchoredPosition().y, -(260 + 10 + list->RowLength(1) + 10));
}

TEST_F(DialogListTest, TheListGlidesToEachNewLineTheSkipFasterAndTheTopButtonScrollsBack) {
  ASSERT_TRUE(
      Window()->ShowDialog(&DialogSettingData::Instance->groups[1], 0, lk::UIWindowManager::WindowMode::Pop, false));
  engine::RecyclingScrollRect* list = List();
  ASSERT_NE(list, nullptr);
  const float view = list->ViewBounds().height;
  // Lines out until the list runs past its view.
  while (list->RowStart(list->totalCount() - 1) + list->RowLength(list->totalCount() - 1) < view + 300) {
    // With fewer than 13 lines before each tap, at least one of the 14 is left for the measured
    // tap after the loop.
    ASSERT_LT(Shown().size(), 13u) << "the lines never ran past the view";
    Tap("ButtonMask");
    // Lets each glide come to rest, so that `before` is a resting position.
    Frames(1.0f);
  }
  const float before = Offset();
  Tap("ButtonMask");
  EXPECT_NEAR(Offset(), before, 0.5) << "no jump: the new line comes in by the glide";
  Frames(0.06f);
  // Three ticks at 2000 units a second: 120 units on the way.
  EXPECT_NEAR(Offset(), before + 2000 * 0.06f, 1);
  Frames(1.0f);
  const float newest = Offset();
  EXPECT_GT(newest, before + 200);
  EXPECT_FALSE(list->isScrollingToCell());

  // The top button: back to the first line at 5000, not at once.
  Tap("ButtonTop");
  Frames(0.04f);
  // Two ticks at 5000 a second take 200 units off, and the newest position has to be further down
  // than that for the full step to show.
  EXPECT_NEAR(Offset(), newest - 5000 * 0.04f, 1);
  Frames(2.0f);
  EXPECT_EQ(Offset(), 0);
}

TEST_F(DialogListTest, TheSkipGlidesToTheLastLineFaster) {
  ASSERT_TRUE(
      Window()->ShowDialog(&DialogSettingData::Instance->groups[1], 0, lk::UIWindowManager::WindowMode::Pop, false));
  engine::RecyclingScrollRect* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Offset(), 0);
  Tap("ButtonSkip");
  EXPECT_EQ(Shown().size(), 14u);
  EXPECT_EQ(Offset(), 0) << "no jump";
  Frames(0.04f);
  // 200 units in two ticks, where the glide to a tapped line would cover 80.
  EXPECT_NEAR(Offset(), 5000 * 0.04f, 1);
  Frames(2.0f);
  const int32_t last = list->totalCount() - 1;
  // The glide stops when the bottom edge of the last row meets the bottom edge of the view, hence
  // the row's end less the view's height.
  EXPECT_NEAR(Offset(), list->RowStart(last) + list->RowLength(last) - list->ViewBounds().height, 0.5)
      << "the last line at the end";
}

}  // namespace
