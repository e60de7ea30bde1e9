/*
 * Loads the agile database from JSON tables held in memory and checks what lookups return and what
 * is logged. The fixture fills the tables but leaves the loading to the test, so a test can first
 * replace or remove a table. A load reads the tweener tables and joins them to the agile records
 * by name; the tests then read the records, or the database's maps directly. The database is a
 * single shared instance that is read once, so tables have to be changed before the first Load.
 * Damaged input must cost the affected record or table and no more.
 */
#include <fstream>
#include <sstream>

#include "agile_test_support.h"

namespace lk::test {
namespace {

// Holds a small set of tables in which the same tweener name occurs in several channels and the
// same window id twice, so that lookups have something to confuse.
class AgileDBTest : public AgileFixture {
 protected:
  void SetUp() override {
    AgileFixture::SetUp();
    // "slide" exists here and in the alpha table, which lets one agile record take two channels by
    // one name. "still" and "jitter" have neither from nor to and differ in posType.
    tables["TweenerPos"] = Values(R"(
      {"id": "slide", "duration": 2, "dely": 0.1, "posType": 0, "from": {"x": 0, "y": 0, "z": 0},
       "to": {"x": 5, "y": 0, "z": 0}},
      {"id": "still", "duration": 2, "posType": 0},
      {"id": "jitter", "duration": 2, "posType": 2})");
    tables["TweenerAlpha"] = Values(R"(
      {"id": "slide", "duration": 1, "from": 0, "to": 1},
      {"id": "loop", "duration": 3, "dely": 0.5, "type": 1, "from": 0, "to": 1},
      {"id": "clear", "duration": 1, "from": 0, "to": 0})");
    // "white" has no target colour and must count as empty; "red" has one and also carries the hdr
    // flag.
    tables["TweenerColor"] = Values(R"(
      {"id": "white", "duration": 1},
      {"id": "red", "duration": 1, "to": {"r": 1, "g": 0, "b": 0, "a": 1}, "hdr": true})");
    tables["WindowSchema"] = Values(R"(
      {"objectId": "UIShop", "window": "first", "Show": "ShopIn", "ShowSubs": [{"objectId": "btn", "agile": "Pop"}]},
      {"objectId": "UIShop", "window": "second", "Show": "Other"})");
    // In "NoPosTweener" the record asks for a position tweener called "loop", a name that exists
    // in the alpha table alone.
    tables["Agile"] = Values(R"(
      {"Name": "A", "Id": "a", "datas": [{"name": "slide", "usePos": true, "useAlpha": true}]},
      {"Name": "B", "Id": "b", "datas": [{"name": "slide", "usePos": true}, {"name": "loop", "useAlpha": true}]},
      {"Name": "NoPosTweener", "datas": [{"name": "loop", "usePos": true}]})");
  }
};

TEST_F(AgileDBTest, LoadsOnceFillsChannelsAndLogsDone) {
  // There is no instance before the first Load, so code that runs earlier has to expect null.
  EXPECT_EQ(AgileDB::Instance(), nullptr);
  Load();
  AgileDB* db = AgileDB::Instance();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db, AgileDBRuntime::Instance());
  EXPECT_TRUE(Logged("<Agile>", engine::LogLevel::Info));
  EXPECT_TRUE(Logged("装载Runtime AgileDB数据完毕", engine::LogLevel::Info));
  EXPECT_FALSE(Logged("", engine::LogLevel::Error));

  auto a = db->GetAgile("A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->datas.size(), 1u);
  const AgileData& rec = *a->datas[0];
  // The record asks for position and alpha, and those two pointers are filled; the other three
  // stay null and have to be tested before use.
  ASSERT_NE(rec.posData, nullptr);
  EXPECT_EQ(rec.posData->id, "slide");
  EXPECT_FLOAT_EQ(rec.posData->to.x, 5);
  EXPECT_FLOAT_EQ(rec.posData->dely, 0.1f);
  ASSERT_NE(rec.alphaData, nullptr);
  EXPECT_FLOAT_EQ(rec.alphaData->to, 1);
  EXPECT_EQ(rec.scaleData, nullptr);
  EXPECT_EQ(rec.rotateData, nullptr);
  EXPECT_EQ(rec.colorData, nullptr);

  // Records of one name share the tweener objects, across agiles.
  auto b = db->GetAgile("B");
  ASSERT_NE(b, nullptr);
  // Sharing means that a change to a tweener through one agile shows in every other agile that
  // uses it.
  EXPECT_EQ(b->datas[0]->posData.get(), rec.posData.get());
  EXPECT_EQ(b->GetData("loop"), b->datas[1]);
  EXPECT_EQ(b->GetData("nope"), nullptr);

  // A second load reads nothing and keeps the same objects.
  tables.clear();
  // With the tables gone, a second reading would log them as missing; clearing the log makes such
  // a line visible.
  logs.clear();
  Load();
  EXPECT_EQ(AgileDB::Instance(), db);
  EXPECT_EQ(db->GetAgile("A"), a);
  EXPECT_TRUE(logs.empty());
}

TEST_F(AgileDBTest, BlankOrUnknownNamesFindNothing) {
  Load();
  AgileDB* db = AgileDB::Instance();
  // "a" is the Id of agile "A". It must not be found, because the lookup goes by Name and respects
  // case.
  for (const char* name : {"", "   ", "a", "Unknown"}) {
    EXPECT_EQ(db->GetAgile(name), nullptr) << '"' << name << '"';
    EXPECT_FALSE(db->Contains(name)) << '"' << name << '"';
  }
  // A default string_view has a null data pointer, so the lookup must not hand it on as a C
  // string.
  EXPECT_EQ(db->GetAgile(std::string_view()), nullptr);
  EXPECT_TRUE(db->Contains("A"));
}

TEST_F(AgileDBTest, WindowSchemaIsTheFirstMatchInTableOrder) {
  Load();
  const UIWindowSchema* w = AgileDB::Instance()->GetWindowSchema("UIShop");
  ASSERT_NE(w, nullptr);
  // Two rows carry the id "UIShop"; the earlier one wins and the later is never merged into it.
  EXPECT_EQ(w->window, "first");
  ASSERT_EQ(w->ShowSubs.size(), 1u);
  EXPECT_EQ(w->ShowSubs[0].agile, "Pop");
  EXPECT_EQ(AgileDB::Instance()->GetWindowSchema("UINone"), nullptr);
}

TEST_F(AgileDBTest, EmptyAgileTableLeavesEveryLookupEmpty) {
  tables["Agile"] = Values("");
  Load();
  AgileDB* db = AgileDB::Instance();
  ASSERT_NE(db, nullptr);
  // A table with no records is valid input: the map stays empty and no error is logged.
  EXPECT_TRUE(db->m_agileMap.empty());
  EXPECT_EQ(db->GetAgile("A"), nullptr);
  EXPECT_FALSE(Logged("", engine::LogLevel::Error));
}

TEST_F(AgileDBTest, RecordRules) {
  Load();
  AgileDB* db = AgileDB::Instance();
  // Only channel loops forever: delay alone with skiploop.
  AgileData looping;
  // This record is built by hand, so FillTweenerData has to be called to attach the tweener called
  // "loop", as a load does for stored records.
  looping.name = "loop";
  looping.useAlpha = true;
  db->FillTweenerData(looping);
  EXPECT_FLOAT_EQ(looping.GetMaxTime(true), 0.5f);
  // With loops counted the time is delay plus one pass, 0.5 + 3 = 3.5 s.
  EXPECT_FLOAT_EQ(looping.GetMaxTime(false), 3.5f);
  EXPECT_FLOAT_EQ(looping.GetMaxPlayTime(), 3);
  EXPECT_FLOAT_EQ(looping.GetMaxDelyTime(), 0.5f);
  // A channel not in use does not count.
  looping.useAlpha = false;
  looping.usePos = true;
  // Alpha is now switched off, and position is switched on without a tweener behind it, so neither
  // adds any time.
  EXPECT_FLOAT_EQ(looping.GetMaxTime(false), 0);

  // usePos without a tweener of that name: no position plays, yet the record is valid.
  auto np = db->GetAgile("NoPosTweener")->datas[0];
  // A record can be valid and still have a null channel pointer, so Valid() alone does not permit
  // reading posData.
  EXPECT_EQ(np->posData, nullptr);
  EXPECT_FALSE(np->CanPlayPos());
  EXPECT_TRUE(np->Valid());

  AgileData none;
  EXPECT_FALSE(none.Valid());

  // Hanging tweeners do not play.
  auto a = db->GetAgile("A")->datas[0];
  EXPECT_TRUE(a->CanPlayPos());
  a->posData->hanging = true;
  EXPECT_FALSE(a->CanPlayPos());
  // The flag is put back because the tweener object belongs to the database and is not a copy made
  // for this record.
  a->posData->hanging = false;
}

TEST_F(AgileDBTest, EmptinessByKind) {
  Load();
  AgileDB* db = AgileDB::Instance();
  // Pairs each tweener with the expected answer. The pointers are borrowed from the database's
  // maps, which keep the objects alive through the loop.
  struct Case {
    const TweenerData* t;
    bool empty;
  } cases[] = {
      {db->m_posMap["still"].get(), true},    // relative, zero from and to
      {db->m_posMap["jitter"].get(), false},  // a shake with the same values
      {db->m_posMap["slide"].get(), false},   {db->m_alphaMap["clear"].get(), true},
      {db->m_alphaMap["slide"].get(), false}, {db->m_colorMap["white"].get(), true},
      {db->m_colorMap["red"].get(), false},
  };
  for (const auto& c : cases) {
    // Indexing a map with an unknown name inserts a null entry, so a mistyped name in the list
    // above is caught here.
    ASSERT_NE(c.t, nullptr);
    EXPECT_EQ(c.t->IsEmpty(), c.empty) << c.t->id;
  }
  // A shake does not need differing from and to values, as "jitter" shows, but it does need a
  // duration; without one it is empty as well.
  TweenerData_Pos zeroDuration;
  zeroDuration.posType = MoveType::MoveToShake;
  EXPECT_TRUE(zeroDuration.IsEmpty());
  EXPECT_TRUE(db->m_colorMap["red"]->hdr);
}

TEST_F(AgileDBTest, DefaultCurveIsTheStraightRamp) {
  TweenerData_Alpha t;
  EXPECT_NEAR(t.curve.Evaluate(0.25f), 0.25f, 1e-6f);
  ASSERT_EQ(t.curve.keys().size(), 2u);
  // A key lists time, value, incoming and outgoing slope. The slopes that face each other between
  // the two keys are both 1, which makes the line straight; the outer two are 0.
  EXPECT_EQ(t.curve.keys()[0], (engine::Keyframe{0, 0, 0, 1}));
  EXPECT_EQ(t.curve.keys()[1], (engine::Keyframe{1, 1, 1, 0}));

  // The stored form reads into the record's curve.
  tables["TweenerAlpha"] = Values(R"({"id": "eased", "duration": 1,
      "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                         {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}],
                "preWrapMode": 1, "postWrapMode": 1}})");
  Load();
  auto& eased = AgileDB::Instance()->m_alphaMap["eased"];
  ASSERT_NE(eased, nullptr);
  // With flat slopes at both ends the curve is 3t^2 - 2t^3, and at t = 0.25 that is 0.1875 -
  // 0.03125 = 0.15625.
  EXPECT_NEAR(eased->curve.Evaluate(0.25f), 0.15625f, 1e-5f);  // smooth step
}

// A broken or missing table, a record that does not fit, and repeated or blank keys are logged
// with the table's name; the rest loads and start-up goes on.
TEST_F(AgileDBTest, DamagedTablesAreLoggedAndTheRestLoads) {
  tables.erase("TweenerScale");
  // Each table is damaged in its own way: one is absent, one is no JSON, and the next two mix good
  // records with bad ones.
  tables["TweenerRotate"] = "{not json";
  tables["TweenerPos"] = Values(R"(
      {"id": "dup", "duration": 1, "posType": 2},
      {"id": "dup", "duration": 9, "posType": 2},
      {"id": "bad", "duration": "long"},
      {"duration": 1},
      {"id": "fine", "duration": 1, "posType": 2})");
  // The null inside "datas" has to be dropped, and the second "X" has an empty list, so the
  // surviving agile shows which of the two was kept.
  tables["Agile"] = Values(R"(
      {"Name": "X", "Id": "first", "datas": [{"name": "dup", "usePos": true}, null]},
      {"Name": "X", "Id": "second", "datas": []},
      {"Name": "Y", "datas": [{"name": "fine", "usePos": true}]})");
  Load();
  AgileDB* db = AgileDB::Instance();
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(Logged("TweenerScale is missing"));
  EXPECT_TRUE(Logged("TweenerRotate is not valid JSON"));
  EXPECT_TRUE(Logged("TweenerPos: repeated key dup"));
  // Records are numbered from 0 in the message: "bad" is the third row, hence 2.
  EXPECT_TRUE(Logged("TweenerPos record 2 skipped"));
  EXPECT_TRUE(Logged("TweenerPos: a record without key"));
  EXPECT_TRUE(Logged("Agile: repeated key X"));
  EXPECT_TRUE(Logged("装载Runtime AgileDB数据完毕", engine::LogLevel::Info));

  // For a repeated key the first record stays, so the duration is 1 and not the 9 of the second.
  EXPECT_FLOAT_EQ(db->m_posMap["dup"]->duration, 1);
  EXPECT_NE(db->m_posMap["fine"], nullptr);
  EXPECT_TRUE(db->m_scaleMap.empty());
  EXPECT_TRUE(db->m_rotateMap.empty());
  auto x = db->GetAgile("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Id, "first");
  // Two entries were stored and one is left, since the null was not kept as an empty record that
  // playback would have to step over.
  EXPECT_EQ(x->datas.size(), 1u);
  EXPECT_NE(db->GetAgile("Y"), nullptr);
}

// A tween time past the bound (a window that would stay up, taking every tap, for a day) or below
// zero is named with its table and tweener and reads as 0; the tweener's other values stand.
TEST_F(AgileDBTest, TimesOutsideTheBoundReadAsZeroWithANamedLine) {
  // Each tweener breaks one limit, in duration, in delay, below zero or in the effect's delay.
  // "edge" sits on the bound with both of its times.
  tables["TweenerAlpha"] = Values(R"(
      {"id": "ui_stage_hide", "duration": 100000, "dely": 0.2, "from": 1, "to": 0},
      {"id": "late", "duration": 0.3, "dely": 86400, "from": 1, "to": 0},
      {"id": "back", "duration": -1, "from": 1, "to": 0},
      {"id": "burst", "duration": 0.3, "from": 1, "to": 0, "effect": {"effect": "fx", "delay": 1e30}},
      {"id": "edge", "duration": 60, "dely": 60, "from": 1, "to": 0})");
  Load();
  AgileDB* db = AgileDB::Instance();
  ASSERT_NE(db, nullptr);
  const auto& alpha = db->m_alphaMap;
  EXPECT_TRUE(Logged("table TweenerAlpha tweener ui_stage_hide: duration 100000 s is outside 0 to 60 s; 0 is used"));
  EXPECT_FLOAT_EQ(alpha.at("ui_stage_hide")->duration, 0);
  EXPECT_FLOAT_EQ(alpha.at("ui_stage_hide")->dely, 0.2f);
  EXPECT_FLOAT_EQ(alpha.at("ui_stage_hide")->from, 1);
  EXPECT_TRUE(Logged("TweenerAlpha tweener late: dely 86400"));
  EXPECT_FLOAT_EQ(alpha.at("late")->dely, 0);
  EXPECT_FLOAT_EQ(alpha.at("late")->duration, 0.3f);
  EXPECT_TRUE(Logged("TweenerAlpha tweener back: duration -1"));
  EXPECT_FLOAT_EQ(alpha.at("back")->duration, 0);
  EXPECT_TRUE(Logged("TweenerAlpha tweener burst: effect delay"));
  EXPECT_FLOAT_EQ(alpha.at("burst")->effect.delay, 0);
  // The bound itself is allowed: 60 s passes unchanged and without a line.
  EXPECT_FALSE(Logged("tweener edge"));
  EXPECT_FLOAT_EQ(alpha.at("edge")->duration, 60);
  // One line for each value out of range: ui_stage_hide, late, back and burst.
  EXPECT_EQ(CountLogged("is outside 0 to 60 s"), 4);
}

TEST_F(AgileDBTest, NoTextSourceAtAllStillGivesAnEmptyDatabase) {
  TextAssetSource::Install(nullptr);
  Load();
  ASSERT_NE(AgileDB::Instance(), nullptr);
  EXPECT_EQ(AgileDB::Instance()->GetAgile("A"), nullptr);
  // Each of the seven tables is reported once, and the load still ends with a usable, empty
  // instance, so callers need no special case.
  EXPECT_EQ(CountLogged("is missing"), 7);
}

// The game's own tables parse cleanly and hold the starter agiles.
TEST_F(AgileDBTest, ShippedTablesLoadWithoutErrors) {
  for (const char* t :
       {"TweenerPos", "TweenerScale", "TweenerRotate", "TweenerAlpha", "TweenerColor", "WindowSchema", "Agile"}) {
    // The files come from the source tree and replace the fixture's tables of the same names, so a
    // damaged shipped table fails here.
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/" + t + ".json");
    ASSERT_TRUE(in) << t;
    std::stringstream ss;
    ss << in.rdbuf();
    tables[t] = ss.str();
  }
  Load();
  EXPECT_FALSE(Logged("", engine::LogLevel::Error));
  AgileDB* db = AgileDB::Instance();
  for (const char* name : {"Pop", "FadeIn", "FadeOut", "MoveInUp", "Shake"}) {
    auto a = db->GetAgile(name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_FALSE(a->datas.empty()) << name;
    EXPECT_TRUE(a->datas[0]->Valid()) << name;
    // A time above zero shows that the record found a tweener; a name that matched nothing would
    // give 0.
    EXPECT_GT(a->datas[0]->GetMaxTime(false), 0) << name;
  }
  EXPECT_TRUE(db->GetAgile("Pop")->datas[0]->CanPlayScale());
  EXPECT_TRUE(db->GetAgile("Shake")->datas[0]->CanPlayPos());
  EXPECT_EQ(db->GetAgile("Shake")->datas[0]->posData->posType, MoveType::MoveToShake);
}

}  // namespace
}  // namespace lk::test
