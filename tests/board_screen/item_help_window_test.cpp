// The item bar's help windows over their shipped templates: which board UITutorial shows for an
// item, the infinite-energy time text, that an item bar's press always explains the item
// (whatever a tutorial step asked for before), and the magic hat's one-time animation.
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board_screen/windows/ui_item_help.h"
#include "engine/tween.h"
#include "engine/ui_text.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"
#include "tests/common/shipped_records.h"
#include "tests/shell/system_windows_fixture.h"
#include "ui/agile_db.h"
#include "ui/ui_agile_object.h"

namespace shelltest {
namespace {

using K = lk::MergeData::SpecialGameItem;

// Templates and animation records are the shipped ones, while the item table and settings are
// small ones built in memory, so a test knows exactly which ids exist. Tests open a window with
// OpenFor, read it with Boards or TextOf, and Close it before asking for the next item.
class ItemHelpTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    lk::UIAgileObject::RegisterComponent();
    testsupport::InstallShippedRecords();
    lk::AgileDBRuntime::ResetForTests();
    lk::AgileDB::Load();
    AddShipped("ui_tutorial", "UITutorial");
    AddShipped("ui_tutorial", "UIMagicHatInfo");
    lk::MergeData d;
    // Keys are merge ids, group * 100 + level: 5101 is the item OpenFor(51, 1) asks about, and
    // 5400 to 5402 are group 54 at levels 0 to 2.
    auto special = [&](int32_t mergeId, K kind) {
      lk::MergeData::SpecialItem s;
      s.item = kind;
      d.specialConfig.Add(mergeId, s);
    };
    special(5001, K::Refill);
    special(5101, K::Scissor);
    special(5201, K::InfiniteHeart);
    special(5301, K::MagicHat);
    for (int32_t level = 0; level < 3; ++level) special(5400 + level, K::CopyCam);
    // This id is in the collect table and not among the special items, which is what leads item
    // (40, 2) to the resource board.
    d.collectConfig.Add(4002, lk::MergeData::CollectItem{});
    const std::string text = lk::KsJson::ToEngineJson(d);
    const std::string bag = lk::KsJson::ToEngineJson(lk::MergeBagConfig());
    // The loader captures both strings by value, so it stays valid after SetUp's locals are gone.
    data = std::make_unique<lk::MergeDataManager>([text, bag](std::string_view name) -> std::optional<std::string> {
      if (name == "MergeData") return text;
      if (name == "MergeBagConfig") return bag;
      return std::nullopt;
    });
    data->LoadData();
    setting = std::make_shared<lk::MergeBaseSettingData>();
    setting->refillItemConfig = {3, 6, 10};
    // The fixture and the static instance share one object, so a field a test changes through
    // setting is what the window reads at its next show.
    lk::MergeBaseSettingData::Instance = setting;
  }
  // The tweens, playing animations, text source and settings instance are static and would carry
  // over into the next test, so they are cleared before the base fixture goes.
  void TearDown() override {
    engine::TweenManager::Main().Reset();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    lk::TextAssetSource::Install(nullptr);
    lk::MergeBaseSettingData::Instance.reset();
    data.reset();
    SystemWindowTest::TearDown();
  }
  lk::UITutorial* OpenFor(int32_t group, int32_t level) {
    lk::UITutorial::PopForItem(group, level);
    auto* w = lk::CurrentStateUI().Get<lk::UITutorial>();
    FinishShow(w);
    return w;
  }
  // The hide is run to its end because the next OpenFor gets the same window and must not meet it
  // half closed.
  void Close(lk::UIWindow* w) {
    lk::CurrentStateUI().ClosePop();
    FinishHide(w);
  }
  // The boards that show, in template order.
  static std::string Boards(lk::UIWindow* w) {
    // Joining the names lets one comparison check presence and absence: a second open board would
    // read "AddBoard ResBoard", and no board reads "".
    std::string shown;
    for (const char* b : {"AddBoard", "ScissorBoard", "ResBoard", "TreasureBoard", "InfiniteEnergy", "CopyCamera"})
      if (Active(w, b)) shown += std::string(shown.empty() ? "" : " ") + b;
    return shown;
  }
  static std::string TextOf(lk::UIWindow* w, const char* name) { return w->Find<engine::Text>(name)->text(); }

  std::unique_ptr<lk::MergeDataManager> data;
  std::shared_ptr<lk::MergeBaseSettingData> setting;
};

TEST_F(ItemHelpTest, EachItemShowsOnlyItsBoard) {
  struct Case {
    int32_t group, level;
    const char* boards;
  };
  // Item (10, 3) is in neither table, and (53, 1) is the magic hat, which has a window of its own;
  // both must leave every listed board off.
  const Case cases[] = {
      {51, 1, "ScissorBoard"}, {40, 2, "ResBoard"},       {10, 3, ""},
      {50, 1, "AddBoard"},     {52, 1, "InfiniteEnergy"}, {53, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group * 100 + c.level));
    auto* w = OpenFor(c.group, c.level);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Boards(w), c.boards);
    Close(w);
  }
}

TEST_F(ItemHelpTest, ABarPressExplainsTheItemEvenAfterATutorialAskedForTheTreasure) {
  auto* w = lk::CurrentStateUI().Get<lk::UITutorial>();
  // The type is set on the window object before it pops and stays there after the close, so
  // PopForItem has to put kItem back for the scissors to show.
  w->SetType(lk::UITutorial::kTreasure);
  lk::CurrentStateUI().Pop(w);
  FinishShow(w);
  EXPECT_EQ(Boards(w), "TreasureBoard");
  Close(w);
  w = OpenFor(51, 1);
  EXPECT_EQ(w->Type(), lk::UITutorial::kItem);
  EXPECT_EQ(Boards(w), "ScissorBoard");
}

TEST_F(ItemHelpTest, TheInfiniteEnergyTimeReadsInWholeMinutesThenSeconds) {
  auto* w = OpenFor(50, 1);
  EXPECT_TRUE(Active(w, "AddItemImg"));
  Close(w);
  setting->infiniteEnergyDuration = 600;
  w = OpenFor(52, 1);
  EXPECT_EQ(TextOf(w, "InfiniteTimeText"), "10m");
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // A part that is zero is left out: 900 s is 15 * 60 with nothing over, 90 s is 1 minute and 30,
  // 40 s has no minutes, and 0 gives an empty text.
  for (const Case& c : {Case{900, "15m"}, Case{90, "1m30s"}, Case{40, "40s"}, Case{0, ""}})
    EXPECT_EQ(lk::UITutorial::InfiniteTimeText(c.seconds), c.text) << c.seconds;
}

// The copy camera's entry is the highest level it copies, counted from 0; the window and the item
// bar show it as the player counts levels, and a level the table lacks copies nothing.
TEST_F(ItemHelpTest, TheCopyCameraShowsTheTopLevelItCopiesForEveryLevelOfItsTable) {
  // The shipped English texts, for the number in the window's text.
  lk::TextAssetSource::Install([](std::string_view name) -> std::optional<lk::TextAsset> {
    const std::string path = name == "English" ? "/content/language/lang_en/English.txt"
                                               : "/content/datas/gamedatas/" + std::string(name) + ".json";
    std::ifstream in(std::string(LK_SOURCE_DIR) + path);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return lk::TextAsset{std::string(name), ss.str()};
  });
  lk::LocalizationManager::Load();
  // The entries are zero-based, so camera levels 0, 1 and 2 must show 4, 6 and 8.
  setting->copyCamConfig = {3, 5, 7};
  for (int32_t level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    const int32_t shown = setting->copyCamConfig[static_cast<size_t>(level)] + 1;
    EXPECT_EQ(lk::UITutorial::CopyCamShownLevel(level), shown);
    auto* w = OpenFor(54, level);
    EXPECT_EQ(Boards(w), "CopyCamera");
    EXPECT_EQ(TextOf(w, "CopyCameraText"), "Copies any item up to level " + std::to_string(shown) + ".");
    Close(w);
  }
  // With three entries, 3 is the first index past the end and -1 lies before the start; both give
  // 0 rather than reading outside the table.
  EXPECT_EQ(lk::UITutorial::CopyCamShownLevel(3), 0);
  EXPECT_EQ(lk::UITutorial::CopyCamShownLevel(-1), 0);
}

TEST_F(ItemHelpTest, TheMagicHatStartsItsContinueAnimationOnlyAtItsFirstShow) {
  auto* w = Popped<lk::UIMagicHatInfo>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ContinueStarted());
  const size_t playing = lk::UIAgileObject::m_playingAgiles.size();
  Press(w, "UnderBtn");
  FinishHide(w);
  EXPECT_FALSE(lk::CurrentStateUI().IsActive<lk::UIMagicHatInfo>());
  w = Popped<lk::UIMagicHatInfo>();
  // The list is shared by all animations, so the test asks for no growth rather than an equal
  // size: entries may have left it since the first show.
  EXPECT_LE(lk::UIAgileObject::m_playingAgiles.size(), playing) << "not started again";
}

}  // namespace
}  // namespace shelltest
