// The saved board record: its shared JSON format, item kinds, generator fills, basket order and
// loading with its fallbacks.
#include <fstream>
#include <functional>
#include <sstream>

#include "board/game_utils.h"
#include "engine/bundle.h"
#include "merge_logic_fixture.h"

namespace lk {
namespace {

using test::EngineTest;
using MI = UserMergeData::MergeItem;
using Kind = UserMergeData::MergeItemType;

// Strips the line ends a text editor leaves at the end of a file, so the result can be compared
// character for character with ToJson(). A file that cannot be opened gives an empty string, not
// an error.
std::string ReadData(const std::string& name) {
  std::ifstream in(std::string(LK_TEST_DATA) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  std::string t = s.str();
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

class UserMergeDataTest : public EngineTest {};

TEST_F(UserMergeDataTest, EmptyCellIsWrittenAsDefaultItemAtItsFlatIndexAndReadsBackEmpty) {
  UserMergeData data;
  // The merge id is group * 100 + level, so group 1 at level 2 is the 102 checked at the end.
  data.mergeItems(0, 0) = std::make_shared<MI>(1, 2);
  const auto j = nlohmann::json::parse(data.ToJson());
  const auto& grid = j["mergeItems"];
  EXPECT_EQ(grid["row"], 7);
  EXPECT_EQ(grid["col"], 9);
  ASSERT_EQ(grid["values"].size(), 63u);
  // Cells are stored x first: index = x * 9 + y, so (3, 4) lands at 3 * 9 + 4 = 31. Changing this
  // order would move the items of boards already written.
  EXPECT_EQ(grid["values"][31]["groupId"], -1);  // cell (3, 4)
  // An empty cell is written as a complete item record with all 20 fields, not as null. A field
  // added to or dropped from the saved format changes this count.
  EXPECT_EQ(grid["values"][31].size(), 20u);
  EXPECT_EQ(grid["values"][0]["groupId"], 1);
  auto back = UserMergeData::Parse(data.ToJson());
  ASSERT_TRUE(back);
  // The default record written for the empty cell has to come back as a null pointer, or the board
  // would fill up with items of group -1.
  EXPECT_FALSE(back->mergeItems(3, 4));
  ASSERT_TRUE(back->mergeItems(0, 0));
  EXPECT_EQ(back->mergeItems(0, 0)->MergeId(), 102);
}

TEST_F(UserMergeDataTest, FullFixtureLoadsAndSavesBackToTheSameText) {
  const std::string text = ReadData("user_merge_data_full.json");
  auto data = UserMergeData::Parse(text);
  ASSERT_TRUE(data);
  // An exact text match, so field order, number format and spacing all count, not just the values.
  EXPECT_EQ(data->ToJson(), text);
  // The bubble whose group is -1 is a live item, not an empty cell.
  ASSERT_TRUE(data->mergeItems(3, 3));
  EXPECT_EQ(data->mergeItems(3, 3)->GetMergeItemType(), Kind::Bubble);
  EXPECT_EQ(data->mergedInfos.at(101), 3);
  ASSERT_EQ(data->containerBag.size(), 1u);
  // The argument is a key, not a position: the list has a single entry, yet 3 finds it and 0 gives
  // null.
  EXPECT_EQ(data->GetContainerBag(3)->curSelectIndex, 1);
  EXPECT_FALSE(data->GetContainerBag(0));
  EXPECT_EQ(data->rewardItems[1]->products, (std::vector<int32_t>{101, 102}));
}

TEST_F(UserMergeDataTest, ItemKinds) {
  // Each case changes one thing on a fresh item. The same products list gives a ContainerBag, a
  // Gift or a Container depending on the item's id, so the kind comes from the tables and the
  // saved fields together.
  struct Case {
    const char* name;
    std::function<void(MI&)> set;
    int32_t id;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"basket with products", [](MI& i) { i.products = {101}; }, 5400, Kind::ContainerBag},
      {"bubble by origin", [](MI& i) { i.rewardFromId = 7; }, 100, Kind::Bubble},
      {"bubble by timer", [](MI& i) { i.rewardCd = 5; }, 100, Kind::Bubble},
      {"gift by lock", [](MI& i) { i.giftLock = true; }, 100, Kind::Gift},
      {"generator by parts", [](MI& i) { i.containerCdPart = {1}; }, 100, Kind::Container},
      {"only prepared", [](MI& i) { i.prepareProducts = {101}; }, 100, Kind::Container},
      {"products of a gift record", [](MI& i) { i.products = {101}; }, 2100, Kind::Gift},
      {"products without gift record", [](MI& i) { i.products = {101}; }, 100, Kind::Container},
      {"special item", [](MI&) {}, 5200, Kind::Booster},
      {"plain", [](MI&) {}, 100, Kind::Normal},
  };
  for (const auto& c : cases) {
    // Splits the id back into group and level: 5400 becomes group 54, level 0.
    MI i(c.id / 100, c.id % 100);
    c.set(i);
    EXPECT_EQ(i.GetMergeItemType(), c.kind) << c.name;
  }
}

TEST_F(UserMergeDataTest, LockTypesAndCopy) {
  MI i(1, 1);
  for (auto [lock, type] :
       std::vector<std::pair<int, UserMergeData::LockType>>{{-1, UserMergeData::LockType::EmptyGrid},
                                                            {0, UserMergeData::LockType::Normal},
                                                            {1, UserMergeData::LockType::WeakLock},
                                                            {2, UserMergeData::LockType::Lock},
                                                            {5, UserMergeData::LockType::Lock}}) {
    // Level 5 must give Lock just as 2 does: the type is a range check at the top end, not a
    // one-to-one mapping.
    i.lockLevel = lock;
    EXPECT_EQ(i.GetLockType(), type) << lock;
  }
  MI t(26, 0);
  t.translateTimes = 3;
  t.factoryDelay = 9;
  t.products = {101};
  t.giftCd = 4;
  // Copy() is not a plain member copy: translateTimes and factoryDelay start again at 0, while the
  // products and the gift timer carry over.
  auto c = t.Copy();
  EXPECT_EQ(c->translateTimes, 0);
  EXPECT_EQ(c->factoryDelay, 0);
  EXPECT_EQ(c->products, t.products);
  EXPECT_EQ(c->giftCd, 4);
  // Growing the copy's list shows that the two items do not share it.
  c->products.push_back(5);
  EXPECT_EQ(t.products.size(), 1u);
}

TEST_F(UserMergeDataTest, FillByParts) {
  struct Case {
    // Part 0 asks for a fill to the top, a higher number for that many parts, and both are capped
    // by the free room. With 5 in hand, part 0 adds 12 - 5 = 7. With 10 in hand, two parts would
    // be 8 but just 12 - 10 = 2 fit.
    int part;
    // A percentage of the generator's times drawn per pre-roll. At 150 a pre-roll gives 18
    // products, yet an empty generator still takes no more than 12.
    int flag;
    int inHand;
    size_t expectAdded;
  };
  // Generator 300: times 12, cdPart 3 (4 per part).
  for (const Case& c :
       std::vector<Case>{{0, 100, 5, 7}, {0, 150, 0, 12}, {1, 100, 0, 4}, {2, 100, 10, 2}, {0, 100, 12, 0}}) {
    flags->ints["ProduceCountTime"] = c.flag;
    MI i(3, 0);
    i.products.assign(static_cast<size_t>(c.inHand), 101);
    i.FillContainerByPart(c.part);
    // The products in hand are subtracted, so the check sees just what the call added.
    EXPECT_EQ(i.products.size() - static_cast<size_t>(c.inHand), c.expectAdded) << c.part << " " << c.flag;
  }
}

TEST_F(UserMergeDataTest, FillByPartsOfTenInThreeAddsFour) {
  // A copy, taken before manager.reset() below, so the edited tables do not depend on the old
  // manager staying alive.
  MergeData d = manager->mergeData;
  // Also copied by value, because the entry it comes from is removed two lines down.
  auto ten = *d.containerConfig.Get(300);
  ten.times = 10;
  d.containerConfig.Remove(300);
  d.containerConfig.Add(300, ten);
  manager.reset();
  Load(d);
  MI i(3, 0);
  i.FillContainerByPart(1);
  // A part is rounded up: 10 / 3 is 3.33, so one part gives 4. Rounding down would give 3.
  EXPECT_EQ(i.products.size(), 4u);
}

TEST_F(UserMergeDataTest, FillingAGeneratorThatDrawsNothingStopsInsteadOfReadingPastTheList) {
  flags->ints["ProduceCountTime"] = 1;  // floor(0.01 * 12) = 0 products per pre-roll
  MI i(3, 0);
  // Asks for 3 products while a pre-roll yields none, so a loop that waits for the count to be
  // reached would never end. The fill has to give up, leave the list empty and log an error.
  i.FillContainerByCount(3);
  EXPECT_TRUE(i.products.empty());
  EXPECT_GE(Count(engine::LogLevel::Error, "draws no products"), 1);
}

TEST_F(UserMergeDataTest, BasketOrderAndIndex) {
  UserMergeData::ContainerBag bag;
  // Builds items of one group that differ just in the two things the basket sorts by, level and
  // number of refill products. The product id itself plays no part.
  auto gen = [](int level, int refills) {
    MI i(3, level);
    i.refillProducts.assign(static_cast<size_t>(refills), 101);
    return i;
  };
  // Adding keeps the list sorted by level, highest first, and among equal levels by refill count,
  // highest first. Level/refills 3/2, 5/0, 3/4 therefore end up as 5/0, 3/4, 3/2.
  bag.AddMergeItem(gen(3, 2));
  bag.AddMergeItem(gen(5, 0));
  bag.AddMergeItem(gen(3, 4));
  ASSERT_EQ(bag.mergeItemList.size(), 3u);
  EXPECT_EQ(bag.mergeItemList[0]->mergeLevel, 5);
  EXPECT_EQ(bag.mergeItemList[1]->refillProducts.size(), 4u);
  EXPECT_EQ(bag.mergeItemList[2]->refillProducts.size(), 2u);
  EXPECT_EQ(bag.curSelectIndex, 0);

  UserMergeData::ContainerBag two;
  two.mergeItemList = {std::make_shared<MI>(3, 1), std::make_shared<MI>(3, 0)};
  // Past the end of a list of two. GetItem() without an argument repairs such a stored index to 0
  // as well as returning the first item.
  two.curSelectIndex = 5;
  EXPECT_EQ(two.GetItem(), two.mergeItemList[0]);
  EXPECT_EQ(two.curSelectIndex, 0);
  // An index passed in that is out of range also falls back to the first item, where an empty
  // basket gives null.
  EXPECT_EQ(two.GetItem(7), two.mergeItemList[0]);
  EXPECT_EQ(two.GetItem(1), two.mergeItemList[1]);
  UserMergeData::ContainerBag none;
  EXPECT_FALSE(none.GetItem());
}

// A full generator whose pending products are all 401, which generator 300 never draws: a redraw
// shows as 101s.
std::shared_ptr<MI> MarkedGenerator() {
  auto g = std::make_shared<MI>(3, 0);
  g->products.assign(12, 401);
  return g;
}

TEST_F(UserMergeDataTest, BlankSaveBuildsFromTheTemplateAndSetsTheFlag) {
  UserMergeData area;
  area.mergeItems(0, 0) = std::make_shared<MI>(99, 0);  // a group the tables do not know
  area.mergeItems(1, 0) = MarkedGenerator();
  // No board is stored in this test, so LoadUserData has to build one from this template text.
  areaText = area.ToJson();
  auto data = UserMergeData::LoadUserData();
  ASSERT_TRUE(data);
  // The flag marks the one-time generator redraw as done. A new board gets it at once, so its
  // shipped products are kept and a later load does not redraw them.
  EXPECT_EQ(DB::GetInt("Fixed40200"), 1);
  EXPECT_FALSE(data->mergeItems(0, 0)) << "the template was repaired";
  EXPECT_EQ(data->mergeItems(1, 0)->products, std::vector<int32_t>(12, 401)) << "and not redrawn";
}

TEST_F(UserMergeDataTest, MissingOrBlankTemplateThrows) {
  // A template that is absent and one that holds nothing but white space must fail alike.
  for (std::optional<std::string> text : {std::optional<std::string>(), std::optional<std::string>("  \n")}) {
    areaText = text;
    try {
      UserMergeData::LoadUserData();
      // Reached when LoadUserData returns normally; without it the test would pass although
      // nothing was thrown.
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "加载游戏区数据失败，请检查游戏区数据配置文件");
    }
  }
}

TEST_F(UserMergeDataTest, OldSaveGetsTheGeneratorRefreshOnce) {
  UserMergeData saved;
  saved.mergeItems(0, 0) = std::make_shared<MI>(99, 0);
  saved.mergeItems(1, 0) = MarkedGenerator();
  DB::SetString("UserMergeData", saved.ToJson());
  auto first = UserMergeData::LoadUserData();
  EXPECT_FALSE(first->mergeItems(0, 0));
  // The flag was not set yet, so the 401s are redrawn as twelve 101s, the product generator 300
  // really draws.
  EXPECT_EQ(first->mergeItems(1, 0)->products, std::vector<int32_t>(12, 101));
  EXPECT_EQ(DB::GetInt("Fixed40200"), 1);
  // Loading does not write the changed board back: this call reads the same stored text, with the
  // unknown group and the 401s still in it. The repair therefore runs again, while the redraw is
  // held off by the flag.
  auto second = UserMergeData::LoadUserData();
  EXPECT_FALSE(second->mergeItems(0, 0));
  EXPECT_EQ(second->mergeItems(1, 0)->products, std::vector<int32_t>(12, 401));
}

TEST_F(UserMergeDataTest, SavingNoRecordWritesNothingAndReportsIt) {
  UserMergeData::SaveUserData(nullptr);
  EXPECT_FALSE(DB::HasKey("UserMergeData"));
  // The whole list is compared, so the event must be sent once and nothing else may be reported.
  EXPECT_EQ(analytics.calls, (std::vector<std::string>{"Event PerhapLossData"}));
  auto data = std::make_shared<UserMergeData>();
  UserMergeData::SaveUserData(data);
  EXPECT_EQ(DB::GetString("UserMergeData"), data->ToJson());
}

// A damaged save is kept aside and replaced by the backup copy when that one reads.
TEST_F(UserMergeDataTest, CorruptSaveFallsBackToTheBackupThenToTheTemplate) {
  UserMergeData good;
  good.mergeItems(2, 2) = std::make_shared<MI>(4, 3);
  DB::SetString("UserMergeData", good.ToJson());
  DB::Save();  // the backup now holds the good board
  struct Case {
    const char* name;
    std::string text;
  };
  std::string nested;
  for (int i = 0; i < 200; ++i) nested += "{\"mergeItems\":";
  // The braces balance, so this is well-formed JSON and its depth alone is what makes it unusable.
  nested += "1" + std::string(200, '}');
  // Texts that read as JSON but hold no board: every field has a default, so they must not load
  // as an empty board.
  for (const Case& c :
       std::vector<Case>{{"not json", "{\"mergeItems\":"},
                         {"wrong type", "{\"mergeItems\":{\"row\":\"x\"}}"},
                         {"short grid", "{\"mergeItems\":{\"row\":7,\"col\":9,\"values\":[]}}"},
                         {"other shape", "{\"mergeItems\":{\"row\":2,\"col\":2,\"values\":[null,null,null,null]}}"},
                         {"empty object", "{}"},
                         {"null", "null"},
                         {"another record", "{\"foo\":1}"},
                         {"an array", "[]"},
                         {"deeply nested", nested}}) {
    // Replaces just the live value. The loop never calls DB::Save, so it does not itself overwrite
    // the good backup that all the cases rely on.
    DB::SetString("UserMergeData", c.text);
    std::shared_ptr<UserMergeData> data;
    ASSERT_NO_THROW(data = UserMergeData::LoadUserData()) << c.name;
    ASSERT_TRUE(data) << c.name;
    ASSERT_TRUE(data->mergeItems(2, 2)) << c.name;
    EXPECT_EQ(data->mergeItems(2, 2)->MergeId(), 403) << c.name;
    // The damaged text is kept unchanged under its own key, and each new case replaces the one
    // before.
    EXPECT_EQ(DB::GetString("UserMergeData_Corrupt"), c.text) << c.name;
  }
  // At least one error for each of the nine texts above; a case added to the list should raise
  // this number.
  EXPECT_GE(Count(engine::LogLevel::Error, "the saved board cannot be read"), 9);

  // Removes the backup copy, so the template is the one source left.
  engine::Prefs::Get().DeleteKey("SaveBackUpData");
  DB::SetString("UserMergeData", "garbage");
  auto fresh = UserMergeData::LoadUserData();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->mergeItems(2, 2));  // the (empty) template
  EXPECT_EQ(DB::GetString("UserMergeData_Corrupt"), "garbage");
}

TEST_F(UserMergeDataTest, ABoardStoredAsAnotherKindIsDamageAndComesFromTheBackup) {
  UserMergeData good;
  good.mergeItems(2, 2) = std::make_shared<MI>(4, 3);
  DB::SetString("UserMergeData", good.ToJson());
  DB::Save();
  DB::Save();                      // the backup now holds the good board
  DB::SetInt("UserMergeData", 5);  // the type tag changed
  auto data = UserMergeData::LoadUserData();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->mergeItems(2, 2));
  EXPECT_EQ(data->mergeItems(2, 2)->MergeId(), 403);
  // A value of another type is kept aside with its type tag in front, so the record shows what was
  // stored as well as the number.
  EXPECT_EQ(DB::GetString("UserMergeData_Corrupt"), "i32:5");
}

// The copy in the preference store took the damage with the last save: the board comes from the
// save file that save replaced.
TEST_F(UserMergeDataTest, WithTheCopyInThePreferencesDamagedTooTheBoardComesFromTheFilesBackup) {
  UserMergeData good;
  good.mergeItems(2, 2) = std::make_shared<MI>(4, 3);
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* corrupt;
  };
  const Case cases[] = {{"no board", [] { DB::SetString("UserMergeData", "{}"); }, "{}"},
                        {"another kind", [] { DB::SetInt("UserMergeData", 5); }, "i32:5"}};
  for (const Case& c : cases) {
    DB::SetString("UserMergeData", good.ToJson());
    DB::Save();
    DB::Flush();
    // The order matters. The first Save and Flush put the good board in the preferences and the
    // save file; the pair after the damage overwrites both, so the good board survives just in the
    // file that was replaced. Without that second Save the preference copy would still answer.
    c.damage();
    DB::Save();
    DB::Flush();
    auto data = UserMergeData::LoadUserData();
    ASSERT_TRUE(data) << c.name;
    ASSERT_TRUE(data->mergeItems(2, 2)) << c.name;
    EXPECT_EQ(data->mergeItems(2, 2)->MergeId(), 403) << c.name;
    EXPECT_EQ(DB::GetString("UserMergeData_Corrupt"), c.corrupt) << c.name;
  }
}

// The board's first load takes the texts read ahead, parsed on workers, and loads what a plain
// load would: the stored board or for a new player the starting board, then the starting board
// for the container recovery, each its own copy. A text changed after it was read ahead, or a
// damaged value, is parsed (and repaired) on the spot as before.
TEST_F(UserMergeDataTest, TheFirstLoadTakesItsBoardsReadAheadOnWorkers) {
  // The marks tell the sources apart: 403 at (2, 2) is the stored board, 401 the one changed
  // later, and 102 at (5, 5) the starting board.
  UserMergeData good, other, area;
  good.mergeItems(2, 2) = std::make_shared<MI>(4, 3);
  other.mergeItems(2, 2) = std::make_shared<MI>(4, 1);
  area.mergeItems(5, 5) = std::make_shared<MI>(1, 2);
  struct Case {
    const char* name;
    std::function<void()> before, after;  // the save before ReadAhead, and after it
    int32_t loaded;                       // merge id at (2, 2) of the loaded board, 0 for none
    uint64_t parsedHere;                  // parses left to this thread by the two loads
  };
  const Case cases[] = {
      {"a stored board", [&] { DB::SetString("UserMergeData", good.ToJson()); }, [] {}, 403, 0},
      {"a new player", [] { DB::DeleteKey("UserMergeData"); }, [] {}, 0, 0},
      {"changed after", [&] { DB::SetString("UserMergeData", good.ToJson()); },
       [&] { DB::SetString("UserMergeData", other.ToJson()); }, 401, 1},
      {"stored as another kind", [] { DB::SetInt("UserMergeData", 5); }, [] {}, 403, 1},
  };
  areaText = area.ToJson();
  for (const Case& c : cases) {
    DB::SetString("UserMergeData", good.ToJson());
    DB::Save();
    DB::Save();  // the backup holds the good board
    c.before();
    UserMergeData::ReadAhead();
    c.after();
    // The counter runs on across the cases, so the difference is what counts. A text changed after
    // ReadAhead costs one parse here, and so does the backup text that replaces a value of the
    // wrong kind; the starting board costs none in either case.
    const uint64_t parsesBefore = UserMergeData::ParsesOnThisThread();
    auto board = UserMergeData::LoadUserData();
    auto start = UserMergeData::LoadAreaData();
    EXPECT_EQ(UserMergeData::ParsesOnThisThread() - parsesBefore, c.parsedHere) << c.name;
    ASSERT_TRUE(board && start) << c.name;
    EXPECT_EQ(board->mergeItems(2, 2) ? board->mergeItems(2, 2)->MergeId() : 0, c.loaded) << c.name;
    ASSERT_TRUE(start->mergeItems(5, 5)) << c.name;
    EXPECT_EQ(start->mergeItems(5, 5)->MergeId(), 102) << c.name;
    EXPECT_NE(board.get(), start.get()) << c.name;
    if (!board->mergeItems(2, 2)) {
      ASSERT_TRUE(board->mergeItems(5, 5)) << c.name << ": the new player's board is the starting board";
      // Both boards come from the same template here, so their items must be separate objects, or
      // a change to the player's board would show up in the starting board too.
      EXPECT_NE(board->mergeItems(5, 5).get(), start->mergeItems(5, 5).get()) << c.name;
    }
  }
  // Left by the last case, the one that stores a number in place of the board.
  EXPECT_EQ(DB::GetString("UserMergeData_Corrupt"), "i32:5");
}

TEST_F(UserMergeDataTest, EngineStartsOnACorruptSave) {
  // Cut-off JSON, and no good board is saved first, so startup itself has to cope with the damage
  // and still end up with a board.
  DB::SetString("UserMergeData", "[1,2");
  EXPECT_NO_THROW(Make());
  EXPECT_TRUE(logic->userMergeData);
}

TEST_F(UserMergeDataTest, UnissuedRewardsKeepTheSameObjects) {
  MI i(1, 0);
  MergeRewards r;
  r.mergeRewards = {std::make_shared<MergeReward>(), std::make_shared<MergeReward>()};
  i.AddUnissuedReward(r);
  ASSERT_EQ(i.unissuedRewards.mergeRewards.size(), 2u);
  // Compares pointers, not contents: the item must hold the very reward objects it was given.
  EXPECT_EQ(i.unissuedRewards.mergeRewards[0], r.mergeRewards[0]);
  // Takes the reward at the front, so the second one moves up to index 0. The list in r stays as
  // it was.
  i.RemoveUnissuedReward();
  EXPECT_EQ(i.unissuedRewards.mergeRewards[0], r.mergeRewards[1]);
}

}  // namespace
}  // namespace lk

namespace lk {
namespace {

// The new-board template as the content build packs it, read with the shipped item tables.
class ShippedAreaTest : public test::EngineTest {
 protected:
  // Puts the built tables in place before Load() reads them, so the content build must have run
  // first. A failed ASSERT returns from this function alone, before Load().
  void LoadTables() override {
    auto datas = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/datas/gamedatas.bundle");
    ASSERT_TRUE(datas);
    assets["MergeBagConfig"] = *datas->LoadText("MergeBagConfig");
    assets["MergeData"] = *datas->LoadText("MergeData");
    Load();
  }
};

TEST_F(ShippedAreaTest, TheTemplateIsAFullBoardOfTheSharedShape) {
  auto datas = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/datas/gamedatas.bundle");
  ASSERT_TRUE(datas);
  auto text = datas->LoadText("MergeAreaData");
  ASSERT_TRUE(text);
  areaText = *text;
  auto data = UserMergeData::LoadAreaData();
  ASSERT_TRUE(data);
  // The repair keeps every item as shipped and only records what the new player sees.
  auto expected = nlohmann::ordered_json::parse(*text);
  auto repaired = nlohmann::ordered_json::parse(data->ToJson());
  // The record of seen items is the one part the repair may change, so it is left out on both
  // sides. The ordered JSON type keeps the key order, so the dumps also compare the order of the
  // fields.
  expected.erase("mergedInfos");
  repaired.erase("mergedInfos");
  EXPECT_EQ(repaired.dump(), expected.dump());
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      const auto& item = data->mergeItems(x, y);
      // Items at lock level 2 and above are still hidden from the player, so nothing is required
      // of their record.
      if (!item || item->lockLevel > 1) continue;
      int32_t state = 0;
      data->mergedInfos.TryGetValue(item->MergeId(), state);
      // An open item needs state 2 or more, one at lock level 1 needs at least 1. An id missing
      // from the record leaves state at 0 and fails.
      EXPECT_GE(state, item->lockLevel == 0 ? 2 : 1) << x << "," << y;
    }
  std::set<int32_t> generators, mainGroups;
  int cobwebs = 0, crates = 0;
  for (const auto& item : data->mergeItems.Cells()) {
    if (!item) continue;
    if (item->lockLevel == 1) ++cobwebs;
    if (item->lockLevel >= 2) ++crates;
    if (item->lockLevel == 0 && item->GetMergeItemType() == UserMergeData::MergeItemType::Container)
      generators.insert(item->groupId);
    // Counted at any lock level, unlike the generators above, which count just when open.
    if (GameUtils::IsBaseContainerMainItem(item->groupId)) mainGroups.insert(item->groupId);
  }
  // Every generator a new player can use at once must belong to a base group. The set counts
  // several of one group once, so the minimum of 3 below means three different groups.
  for (int32_t g : generators)
    EXPECT_TRUE(std::count(GameUtils::BaseContainer.begin(), GameUtils::BaseContainer.end(), g)) << g;
  EXPECT_GE(generators.size(), 3u);
  EXPECT_EQ(mainGroups, (std::set<int32_t>{1, 4, 7, 10}));
  EXPECT_GT(cobwebs, 0);
  EXPECT_GT(crates, 0);
  // Open bag slots, ringed by unlockable ones, then the rest further away.
  const auto& locks = data->bagLockInfos;
  int open = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      const int l = locks(x, y);
      bool nextToOpen = false;
      for (auto [dx, dy] : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        // The bounds are tested first, so locks() is never called with a cell outside the 7 by 9
        // page.
        if (nx >= 0 && ny >= 0 && nx < 7 && ny < 9 && locks(nx, ny) == 0) nextToOpen = true;
      }
      if (l == 0)
        ++open;
      else
        EXPECT_EQ(l, nextToOpen ? 1 : 2) << x << "," << y;
    }
  // Needed because a page with no open slot and every lock at 2 would pass the loop above.
  EXPECT_GT(open, 0);
  for (const auto& item : data->bagItems.Cells()) EXPECT_FALSE(item);
  EXPECT_TRUE(data->rewardItems.empty());
  EXPECT_TRUE(data->containerBag.empty());
}

}  // namespace
}  // namespace lk
