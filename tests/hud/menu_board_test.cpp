// The HUD's menu page from its shipped template: the room list (last room on top, each room's
// state, numbers by product build, the "coming soon" head, visiting a room), the header tabs and
// the collection book (slots, arrows, claim boxes paid once, the dots).
#include "hud_fixture.h"
#include "tests/common/recording_audio.h"

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "engine/behaviour.h"
#include "engine/legacy_animation.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app_extensions.h"
#include "framework/ks_json.h"
#include "framework/screen_adaption.h"
#include "hud/hud_manager.h"
#include "hud/hud_menu_board.h"
#include "hud/page_view.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "ui/game_audio_manager.h"

namespace hudtest {
namespace {

using lk::HudMenuBoard;
using AE = lk::AppExtensions;

// Answers as a ten-room game would with no room finished or newly unlocked. The journal is held by
// reference, so it must outlive this object, and room switches are recorded instead of carried
// out.
class Rooms : public lk::IHudRooms {
 public:
  std::vector<std::string>& journal;
  explicit Rooms(std::vector<std::string>& j) : journal(j) {}
  // A fraction from 0 to 1 shared by every room, since the index is ignored. Set it before a cell
  // is filled.
  float percent = 0;
  bool IsFinishedRoom(int32_t) override { return false; }
  bool CheckNewRoomUnlock() override { return false; }
  int32_t GetCanBuildCount(int32_t) override { return 0; }
  std::string GetCurrentBuildProgressStr(int32_t) override { return ""; }
  float GetCurrentBuildCountProgress(int32_t) override { return 0; }
  // Ids are offset from the zero-based index, so index 2 has id 103. Because the two never
  // coincide, mixing them up shows in the sprite names, which use the id.
  int32_t RoomId(int32_t roomIndex) override { return roomIndex + 101; }
  std::string RoomName(int32_t roomIndex) override { return "room_name_" + std::to_string(roomIndex); }
  float GetCurrentBuildPercent(int32_t) override { return percent; }
  void OnRoomChange(int32_t roomIndex) override { journal.push_back("OnRoomChange " + std::to_string(roomIndex)); }
};

// Records the request by room index instead of opening a window, so a test can tell a download
// from a room switch by the journal entry.
class Download : public lk::IHudRoomDownload {
 public:
  std::vector<std::string>& journal;
  explicit Download(std::vector<std::string>& j) : journal(j) {}
  void OpenRoomIndex(int32_t roomIndex) override { journal.push_back("OpenRoomIndex " + std::to_string(roomIndex)); }
};

// Stands in for the collection's data. The items category lists three chains and the other
// categories come back empty, so the book's first tab is the one with cards.
class Manual : public lk::IItemManual {
 public:
  std::vector<int32_t> normal{7, 8, 9};
  std::function<void()> listener;
  int32_t waiting = 0;  // boxes in state 2, all in the items category
  std::vector<int32_t> Groups(Category c) override { return c == Category::Normal ? normal : std::vector<int32_t>{}; }
  // The total equals the items count because no other category holds boxes. Both dots therefore
  // read the same field.
  int32_t Count(Category c) override { return c == Category::Total || c == Category::Normal ? waiting : 0; }
  // Keeps one listener, and a later call replaces it. Nothing here fires it: a test changes
  // waiting and then calls listener itself.
  void SetOnClaimDataChange(std::function<void()> l) override { listener = std::move(l); }
};

// Builds the menu page over replaced room, download and collection services. A test first sets the
// user's rooms and, for the book, calls MakeBook, then calls Create, and after that drives
// HudMenuBoard through its static functions and members.
class MenuBoardTest : public HudWindowTest {
 protected:
  void SetUp() override {
    HudWindowTest::SetUp();
    // The layers are stretched to this size: anchors from 0 to 1 with a zero size delta give each
    // one its parent's full rectangle, so the lists have a real area to lay cells out in.
    ui->transform()->SetSizeDelta({1080, 2400});
    for (engine::Transform* layer : ui->transform()->children()) {
      layer->SetAnchorMin({0, 0});
      layer->SetAnchorMax({1, 1});
      layer->SetSizeDelta({0, 0});
    }
    // Kept equal to the size of the UI root above, so that layout and screen adaption work from
    // the same numbers.
    lk::ScreenAdaption::Instance().GameWidth = 1080;
    lk::ScreenAdaption::Instance().GameHeight = 2400;
    lk::PageView::RegisterComponent();
    engine::BehaviourSystem::Reset();
    // The manager and the board keep their state in statics, which would otherwise carry over from
    // an earlier test in the same process.
    lk::HudManager::ResetForTests();
    HudMenuBoard::ResetForTests();
    // The recorder is given the address of a fixture member, so TearDown replaces it while sounds_
    // still exists.
    lk::GameAudioManager::Init(std::make_unique<testsupport::RecordingAudio>(&sounds_));
    lk::Seam<lk::IHudRooms>::Replace(&rooms);
    lk::Seam<lk::IHudRoomDownload>::Replace(&download);
    lk::Seam<lk::IItemManual>::Replace(&manual);
    settings = std::make_shared<lk::MergeBaseSettingData>();
    // Room indexes run from 0 to 9, which puts room 9 in cell 0.
    settings->maxRoomCount = 10;
    lk::MergeBaseSettingData::Instance = settings;
    // Must be read before SetCode replaces the current project, or TearDown would put the test's
    // own project back.
    savedProject = lk::MergeProjectSetting::m_current;
    SetCode(0);
  }
  void TearDown() override {
    HudMenuBoard::ResetForTests();
    lk::HudManager::ResetForTests();
    // The logic goes before the data manager it was built on, the reverse of the order in
    // MakeBook, and the base fixture is torn down last.
    logic.reset();
    data.reset();
    lk::UserMergeData::AreaTextLoader = nullptr;
    lk::MergeBaseSettingData::Instance.reset();
    lk::ModuleSwitch::Instance.reset();
    lk::MergeProjectSetting::m_current = savedProject;
    lk::GameAudioManager::Init(nullptr);
    engine::BehaviourSystem::Reset();
    lk::ScreenAdaption::ResetInstance();
    HudWindowTest::TearDown();
  }
  // Installs a new project object each time instead of changing the current one, so the project
  // kept in savedProject stays as it was.
  void SetCode(int64_t code) {
    auto p = std::make_shared<lk::KsProject>();
    p->code = code;
    lk::MergeProjectSetting::m_current = p;
  }
  // Builds the HUD first because the board is then attached to its transform. The fatal assertion
  // leaves this helper but not the calling test, so the collected errors are put in its message to
  // explain the failures that follow.
  void Create() {
    lk::HudManager::Create();
    std::string logged;
    for (const std::string& e : errors) logged += e + "\n";
    ASSERT_TRUE(lk::HudManager::isCreate) << logged;
    HudMenuBoard::OnCreate(lk::HudManager::m_hud->transform(), lk::HudManager::menuBoard);
    lk::HudManager::hudState = lk::HudManager::HudState::Show;
    lk::HudManager::SetActive(true);
  }
  // A fresh copy of the list's cell template, filled for cell `index` as the list would.
  engine::Transform* Cell(int32_t index) {
    // The template is looked up below the list and the copy joins it under the same parent. The
    // copy is not one of the list's recycled cells, so a test can fill an index that is not
    // scrolled into view.
    engine::Transform* tmpl = AE::FindTransform(HudMenuBoard::m_roomScroll->transform(), "RoomCell");
    engine::GameObject* cell = engine::Scene::Main().Instantiate(tmpl->gameObject(), tmpl->parent());
    cell->SetActive(true);
    HudMenuBoard::OnRoomObjCellScroll(cell, index);
    return cell->transform();
  }
  // A missing part reads as off. The flag is the part's own, so an inactive parent does not change
  // the answer.
  static bool On(engine::Transform* cell, const char* part) {
    engine::Transform* t = AE::FindTransform(cell, part);
    return t && t->gameObject()->activeSelf();
  }
  // The marker text keeps a missing component apart from an empty label, which matters where a
  // test expects an empty string.
  static std::string TextOf(engine::Transform* cell, const char* part) {
    auto* t = AE::FindComponent<engine::Text>(cell, part);
    return t ? t->text() : "<none>";
  }
  // Gives the marker both when there is no image and when the image has no sprite.
  static std::string SpriteOf(engine::Transform* cell, const char* part) {
    auto* i = AE::FindComponent<engine::Image>(cell, part);
    return i && i->sprite ? i->sprite->name : "<none>";
  }
  static engine::Image* ImageOf(engine::Transform* cell, const char* part) {
    return AE::FindComponent<engine::Image>(cell, part);
  }

  // Three chains: 7 (top level 5), 8 (top level 2), 9 (top level 3), with discovery states.
  void MakeBook(std::map<std::pair<int, int>, int> states) {
    lk::MergeData d;
    for (auto [g, top] : {std::pair{7, 5}, std::pair{8, 2}, std::pair{9, 3}}) {
      lk::MergeData::MergeGroup group;
      // Levels start at 0, so a top level of 5 means six levels and six slots on the card.
      group.maxLevel = top;
      group.name = "chain_" + std::to_string(g);
      // The trailing underscore lets the level be appended: chain 7 at level 0 uses the sprite
      // item7_0.
      group.resName = "item" + std::to_string(g) + "_";
      d.groupConfig.Add(g, group);
    }
    const std::string text = lk::KsJson::ToEngineJson(d);
    const std::string bag = lk::KsJson::ToEngineJson(lk::MergeBagConfig());
    // The tables go through their JSON form because the manager loads them by name. The texts are
    // captured by value, since the loader outlives this function.
    data = std::make_unique<lk::MergeDataManager>([text, bag](std::string_view name) -> std::optional<std::string> {
      if (name == "MergeData") return text;
      if (name == "MergeBagConfig") return bag;
      return std::nullopt;
    });
    data->LoadData();
    // An empty board is enough: the book reads only the discovery table.
    const std::string area = lk::UserMergeData().ToJson();
    lk::UserMergeData::AreaTextLoader = [area](std::string_view) -> std::optional<std::string> { return area; };
    logic = std::make_unique<lk::MergeLogic>();
    // The table's key is the chain times 100 plus the level, so chain 8 at level 1 is 801. Levels
    // left out of the map get no entry and show as locked.
    for (auto [key, s] : states) logic->userMergeData->mergedInfos[key.first * 100 + key.second] = s;
  }
  // Creates the switch object if there is none and otherwise changes it in place, so a test can
  // turn the rewards off halfway through. TearDown drops it.
  static void SwitchManualReward(bool on) {
    if (!lk::ModuleSwitch::Instance) lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    auto& sw = lk::ModuleSwitch::Instance->ManualReward;
    sw.cloudKey = "Switch";
    sw.m_active = on ? 1 : 0;
  }

  // The two doubles write to the same journal, so one look at it shows which of the two ways a
  // visit took.
  Rooms rooms{n.journal};
  Download download{n.journal};
  Manual manual;
  std::shared_ptr<lk::MergeBaseSettingData> settings;
  std::shared_ptr<lk::KsProject> savedProject;
  // Both stay null in tests that never call MakeBook.
  std::unique_ptr<lk::MergeDataManager> data;
  std::unique_ptr<lk::MergeLogic> logic;
  std::vector<std::string> sounds_;  // the sounds asked for, unread
};

TEST_F(MenuBoardTest, TheListRunsFromTheLastRoomDownWithEachRoomsState) {
  User().AvailableRoomIndex = 4;
  User().CurrentViewRoomIndex = 4;
  // Chosen so that rounding would give 100%. The label is expected to cut down to 99% while the
  // bar keeps the full fraction.
  rooms.percent = 0.999f;
  Create();
  for (int32_t i = 0; i < 10; ++i) {
    engine::Transform* cell = Cell(i);
    // The list is reversed: cell 0 is room 9, cell 5 is room 4 and cell 9 is room 0.
    const int32_t room = 9 - i;
    SCOPED_TRACE("cell " + std::to_string(i));
    EXPECT_EQ(SpriteOf(cell, "RoomImg"), "m_room" + std::to_string(room + 101));
    // Rooms above the available index are locked. They get the grey material and frames, and no
    // button to visit them.
    if (room > 4) {
      EXPECT_TRUE(On(cell, "LockImg"));
      EXPECT_FALSE(On(cell, "ViewBtn") || On(cell, "Selected") || On(cell, "ProgressBg") || On(cell, "CompleteTrans"));
      EXPECT_EQ(ImageOf(cell, "RoomImg")->material, engine::Material::GreyImage());
      EXPECT_EQ(SpriteOf(cell, "BoardTop"), "c_menuroom_grey");
      EXPECT_EQ(SpriteOf(cell, "RoomIDBg"), "c_menuroom_downgrey");
    } else if (room == 4) {
      EXPECT_TRUE(On(cell, "ProgressBg"));
      EXPECT_EQ(TextOf(cell, "ProgressText"), "99%");
      EXPECT_NEAR(ImageOf(cell, "Progress")->fillAmount(), 0.999f, 1e-6);
      EXPECT_TRUE(On(cell, "Selected")) << "the viewed room carries the mark";
      EXPECT_FALSE(On(cell, "ViewBtn") || On(cell, "LockImg") || On(cell, "CompleteTrans"));
      EXPECT_EQ(ImageOf(cell, "RoomImg")->material, nullptr);
    } else {
      // Rooms below the available one count as finished although IsFinishedRoom answers false
      // here. They can be visited because none of them is the viewed room.
      EXPECT_TRUE(On(cell, "CompleteTrans"));
      EXPECT_TRUE(On(cell, "ViewBtn"));
      EXPECT_FALSE(On(cell, "Selected") || On(cell, "LockImg") || On(cell, "ProgressBg"));
      EXPECT_EQ(SpriteOf(cell, "BoardTop"), "c_menuroom");
    }
    EXPECT_FALSE(On(cell, "Loading"));
  }
  // A cell index past the list is ignored.
  engine::Transform* beyond = Cell(10);
  // With ten rooms the last valid cell is 9, so the copy keeps the template's empty number.
  EXPECT_EQ(TextOf(beyond, "RoomId"), "");
}

TEST_F(MenuBoardTest, AllRoomsFinishedPutsComingSoonOnTopAndShowsEveryRoomFinished) {
  User().AvailableRoomIndex = 9;
  User().CurrentViewRoomIndex = 9;
  // With this flag the available room 9 shows as complete. Without it, the available room shows
  // its progress bar, as in the test above.
  User().SetFinishAllRoom(true);
  for (int64_t code : {0, 305}) {
    SetCode(code);
    // The page is built again for each product code, so the head's background is picked with that
    // code in force.
    HudMenuBoard::ResetForTests();
    lk::HudManager::ResetForTests();
    Create();
    engine::Transform* head = Cell(0);
    // The head takes row 0 and moves each room down by one. Its number is one past the last room,
    // 10 + 1 = 11, and cell 10 holds room index 0, shown as I.
    EXPECT_EQ(TextOf(head, "RoomId"), "XI");
    EXPECT_EQ(SpriteOf(head, "RoomImg"), code == 305 ? "staytuned_bg2" : "staytuned_bg3");
    EXPECT_FALSE(On(head, "ViewBtn") || On(head, "Selected") || On(head, "LockImg") || On(head, "ProgressBg"));
    engine::Transform* last = Cell(1);
    EXPECT_EQ(TextOf(last, "RoomId"), "X");
    EXPECT_TRUE(On(last, "CompleteTrans"));
    EXPECT_TRUE(On(last, "Selected"));
    engine::Transform* first = Cell(10);
    EXPECT_EQ(TextOf(first, "RoomId"), "I");
    EXPECT_TRUE(On(first, "CompleteTrans"));
  }
  // The list itself is reset to eleven rows on the frame after the view was shown.
  HudMenuBoard::OnUpdate();
  // Ten rooms and the head.
  EXPECT_EQ(HudMenuBoard::m_roomScroll->totalCount(), 11);
  // The list recycles its cells and need not have one per row, so the test asks just that some
  // exist.
  EXPECT_GT(HudMenuBoard::m_roomScroll->cellCount(), 0);
}

TEST_F(MenuBoardTest, RoomNumbersFollowTheProductBuild) {
  struct Case {
    int64_t code;
    int32_t k;
    const char* text;
  };
  // Codes 0 and 305 use Roman numerals, 319, 351 and 3192 put "No." before the digits, and 318 and
  // 3182 show bare digits. 1994 covers the subtractive pairs: M, CM, XC and IV are 1000 + 900 + 90
  // + 4. Zero has no numeral and gives an empty text.
  const Case cases[] = {{0, 14, "XIV"},      {305, 14, "XIV"}, {319, 14, "No.14"}, {351, 14, "No.14"},
                        {3192, 14, "No.14"}, {318, 14, "14"},  {3182, 14, "14"},   {0, 1994, "MCMXCIV"},
                        {0, 4, "IV"},        {0, 9, "IX"},     {0, 40, "XL"},      {0, 0, ""}};
  for (const Case& c : cases) {
    SetCode(c.code);
    EXPECT_EQ(HudMenuBoard::RoomNumberText(c.k), c.text) << c.code << " " << c.k;
  }
  EXPECT_EQ(HudMenuBoard::IntToRomanNum(-3), "");
}

TEST_F(MenuBoardTest, VisitingARoomSwitchesWhenItsBundlesAreLocalAndElseOpensTheDownload) {
  User().AvailableRoomIndex = 4;
  User().CurrentViewRoomIndex = 4;
  Create();
  // Room 2 (id 103) has no bundles in this test's store: the download window opens for it.
  engine::Transform* cell = Cell(7);
  auto* view = AE::FindComponent<engine::Button>(cell, "ViewBtn");
  ASSERT_TRUE(view && view->gameObject()->activeSelf());
  view->onClick.Invoke();
  EXPECT_TRUE(Journaled("OpenRoomIndex 2"));
  // Checked before the direct call below, which writes this very entry. The click must ask for the
  // download without switching rooms.
  EXPECT_FALSE(Journaled("OnRoomChange"));
  // With no downloads under way the switch itself closes the popup and reloads for the room.
  HudMenuBoard::OnRoomChange(2);
  EXPECT_TRUE(Journaled("OnRoomChange 2"));
}

TEST_F(MenuBoardTest, TheSelectedMarkTurnsToTheMainPage) {
  User().AvailableRoomIndex = 4;
  User().CurrentViewRoomIndex = 4;
  Create();
  // Moves away from page 2 first, so that the final check can pass only if the tap turned the
  // page.
  lk::HudManager::pageView->pageTo(1);
  engine::Transform* cell = Cell(5);
  // Cell 5 is room 9 - 5 = 4, the viewed room, so it carries the mark instead of the visit button.
  auto* mark = AE::FindComponent<engine::Button>(cell, "Selected");
  ASSERT_TRUE(mark && mark->gameObject()->activeSelf());
  mark->onClick.Invoke();
  EXPECT_EQ(lk::HudManager::pageView->curIndex, 2);
}

TEST_F(MenuBoardTest, ATabTapShowsItsCategoryAndScrollsToTheFirstChainWithABox) {
  SwitchManualReward(true);
  // Chain 8 (the second) has a box due at level 1; chain 9 one at level 0.
  MakeBook({{{7, 0}, 3}, {{8, 1}, 2}, {{9, 0}, 2}});
  Create();
  // Tab 1 is the items category and tab 0 the room list. The chosen tab's button is hidden and its
  // selected image becomes opaque, while the other tab does the opposite.
  HudMenuBoard::OnClickHead(1);
  EXPECT_FALSE(HudMenuBoard::m_buttons[1]->gameObject()->activeSelf());
  EXPECT_TRUE(HudMenuBoard::m_buttons[0]->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(HudMenuBoard::m_selectedImg[1]->color.a, 1);
  EXPECT_FLOAT_EQ(HudMenuBoard::m_selectedImg[0]->color.a, 0);
  EXPECT_FALSE(HudMenuBoard::m_roomViewTrans->gameObject()->activeSelf());
  EXPECT_TRUE(HudMenuBoard::m_manualView->gameObject()->activeSelf());
  // One card for each chain the collection double lists: 7, 8 and 9.
  EXPECT_EQ(HudMenuBoard::m_manualScroll->totalCount(), 3);
  // The second chain's card stands at the top of the view.
  engine::RecyclingScrollRect* list = HudMenuBoard::m_manualScroll;
  // One row is a cell's height plus the gap. Chain 8 is at index 1, so the content moves by
  // exactly one row, and the box of chain 9 further down does not count.
  const float row = list->cellSize.y + list->spacing;
  EXPECT_NEAR(list->content.get()->transform()->rect().anchoredPosition.y, row, 1);
  EXPECT_NE(list->CellAt(1), nullptr);
  // Without any box the list stands at the first chain.
  logic->userMergeData->mergedInfos[801] = 3;
  // Keys 801 and 900 were the two due boxes. With both at state 3 nothing is left to claim.
  logic->userMergeData->mergedInfos[900] = 3;
  HudMenuBoard::OnClickHead(1);
  EXPECT_NEAR(list->content.get()->transform()->rect().anchoredPosition.y, 0, 1);
}

TEST_F(MenuBoardTest, ACardShowsOneSlotPerLevelWithArrowsAndEachStatesLook) {
  SwitchManualReward(true);
  MakeBook({{{7, 0}, 3}, {{7, 1}, 1}, {{7, 2}, 2}});
  Create();
  HudMenuBoard::OnClickHead(1);
  // Chain 7 holds the one due box, so the list stands at row 0 and that cell exists.
  engine::GameObject* cell = HudMenuBoard::m_manualScroll->CellAt(0);
  ASSERT_NE(cell, nullptr);
  engine::Transform* t = cell->transform();
  EXPECT_EQ(TextOf(t, "TextTitle"), "chain_7");
  // Slot names count from 1 and levels from 0, so Item3 shows level 2.
  auto slot = [&](int i) { return AE::FindTransform(t, "Item" + std::to_string(i)); };
  // Searches inside one slot because the same part names occur in each slot.
  auto part = [&](int i, const char* name) {
    engine::Transform* p = AE::FindTransform(slot(i), name);
    return p && p->gameObject()->activeSelf();
  };
  // Top level 5: slots 1 to 6, arrows after 1, 2, 3 and 5.
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(slot(i)->gameObject()->activeSelf(), i <= 6) << i;
  // Slot 6 is the chain's last and has nothing to point to. Slot 4 has no arrow either, although
  // slot 5 follows it.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(part(i, "ImageArrow"), i == 1 || i == 2 || i == 3 || i == 5) << i;
  EXPECT_EQ(TextOf(slot(4), "TextId"), "4");
  // State 3: the item's icon in white; 1: tinted grey; 2: the claim box; 0: the lock.
  auto* icon1 = AE::FindComponent<engine::Image>(slot(1), "ImageIcon");
  EXPECT_EQ(icon1->sprite->name, "item7_0");
  EXPECT_EQ(icon1->color, (engine::Color{1, 1, 1, 1}));
  auto* icon2 = AE::FindComponent<engine::Image>(slot(2), "ImageIcon");
  EXPECT_EQ(icon2->color, HudMenuBoard::ColorGrey);
  EXPECT_TRUE(part(3, "ButtonReward"));
  EXPECT_FALSE(part(3, "ImageIcon"));
  // Level 3 has no entry in the discovery table, which reads as state 0. The lock is drawn in the
  // same image that otherwise holds the item's icon.
  EXPECT_EQ(AE::FindComponent<engine::Image>(slot(4), "ImageIcon")->sprite->name, "c_lock_1");
  // With the collection rewards off a due level shows its icon, no box.
  SwitchManualReward(false);
  HudMenuBoard::OnClickHead(1);
  // The tap fills the list again, so the cell is fetched anew instead of reusing the earlier
  // pointer.
  engine::GameObject* again = HudMenuBoard::m_manualScroll->CellAt(0);
  EXPECT_FALSE(
      AE::FindTransform(AE::FindTransform(again->transform(), "Item3"), "ButtonReward")->gameObject()->activeSelf());
}

TEST_F(MenuBoardTest, AClaimCreditsOneDiamondOnceAndTheSlotTurnsToItsIcon) {
  SwitchManualReward(true);
  MakeBook({{{7, 2}, 2}});
  // Set before Create, so the dots already show the count when the page is built.
  manual.waiting = 1;
  Create();
  EXPECT_TRUE(HudMenuBoard::m_dots[0]->gameObject()->activeSelf());
  EXPECT_EQ(HudMenuBoard::m_dotTexts[0]->text(), "1");
  HudMenuBoard::OnClickHead(1);
  engine::GameObject* cell = HudMenuBoard::m_manualScroll->CellAt(0);
  ASSERT_NE(cell, nullptr);
  engine::Transform* slot = AE::FindTransform(cell->transform(), "Item3");
  auto* box = AE::FindComponent<engine::Button>(slot, "ButtonReward");
  // Read after the page is up, so the difference comes from the taps alone.
  const int32_t before = User().Diamond;
  box->onClick.Invoke();
  box->onClick.Invoke();  // a double tap pays once
  EXPECT_EQ(User().Diamond, before + 1);
  // The state has moved from 2 to 3 although the opening clip has not run yet: the claim does not
  // wait for the animation.
  EXPECT_EQ(logic->GetUserMergedInfo(7, 2), 3);
  // The manager reports the claim; the dots follow its counts.
  manual.waiting = 0;
  manual.listener();
  EXPECT_FALSE(HudMenuBoard::m_dots[0]->gameObject()->activeSelf());
  // The box's opening clip ends, then the slot shows the item's icon.
  for (int i = 0; i < 40; ++i) {
    // Forty steps of 0.02 make 0.8 seconds of engine time. The clock moves before each update so
    // that the clip sees the new time.
    engine::Clock::Get().Advance(0.02);
    lk::AnimationExtensions::Update();
  }
  EXPECT_FALSE(box->gameObject()->activeSelf());
  EXPECT_TRUE(AE::FindTransform(slot, "ImageIcon")->gameObject()->activeSelf());
}

TEST_F(MenuBoardTest, AClaimBoxWithoutItsOpeningClipStillTurnsToTheItemAtOnce) {
  SwitchManualReward(true);
  MakeBook({{{7, 2}, 2}});
  Create();
  HudMenuBoard::OnClickHead(1);
  engine::Transform* slot = AE::FindTransform(HudMenuBoard::m_manualScroll->CellAt(0)->transform(), "Item3");
  auto* box = AE::FindComponent<engine::Button>(slot, "ButtonReward");
  // Taken off before the tap, so there is no clip whose end could swap the box for the icon.
  box->gameObject()->RemoveComponent(box->gameObject()->GetComponent<engine::LegacyAnimation>());
  const int32_t before = User().Diamond;
  box->onClick.Invoke();
  EXPECT_EQ(User().Diamond, before + 1);
  // The clock is not advanced here, so the swap must have happened within the tap itself.
  EXPECT_FALSE(box->gameObject()->activeSelf());
  EXPECT_TRUE(AE::FindTransform(slot, "ImageIcon")->gameObject()->activeSelf());
}

}  // namespace
}  // namespace hudtest
