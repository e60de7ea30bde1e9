/*
 * Checks the exact JSON text that the serializable containers write, what they read back, and the
 * caching of composed strings. A container goes out through KsJson::ToEngineJson and is compared
 * with a literal, or a literal comes in through KsJson::FromEngineJson and the result is tested
 * for presence before its contents are inspected. Data that breaks a container's rules has to
 * surface as engine::RecordError, while misuse of a live container throws a standard exception.
 * The string cache cases compare addresses as well as text, because handing out the same object is
 * what they check.
 */
#include "framework/serializable.h"

#include <gtest/gtest.h>

#include "framework/json_template.h"
#include "framework/ks_json.h"
#include "framework/string_cache.h"

namespace {
using lk::KsJson;

struct IntMap : lk::SerializableDictionary<int32_t, int32_t> {};
struct CellGrid : lk::SerializableArray<int32_t> {
  using SerializableArray::SerializableArray;
};

enum class Where { Local, Remote };
std::string_view EnumName(Where w) { return w == Where::Local ? "Local" : "Remote"; }

TEST(SerializableDictionary, WritesParallelArraysInInsertionOrder) {
  IntMap m;
  m.Add(3, 30);
  m.Add(1, 10);
  m.Add(2, 20);
  // Removing the middle key closes the gap, and the key that operator[] creates goes to the end:
  // 3,2,7 stays lined up with 30,20,70.
  m.Remove(1);
  m[7] = 70;
  EXPECT_EQ(KsJson::ToEngineJson(m), R"({"keys":[3,2,7],"values":[30,20,70]})");
  EXPECT_EQ(m.keys.size(), 3u);  // the working copies stay as filled
  EXPECT_THROW(m.Add(3, 1), std::invalid_argument);
}

TEST(SerializableDictionary, ReadPairsUpToTheShorterArrayAndRefusesRepeatedKeys) {
  auto m = KsJson::FromEngineJson<IntMap>(R"({"keys":[1,2,3],"values":[10,20]})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Count(), 2u);
  EXPECT_EQ(m->at(1), 10);
  EXPECT_EQ(m->at(2), 20);
  EXPECT_FALSE(m->ContainsKey(3));
  EXPECT_THROW(KsJson::FromEngineJson<IntMap>(R"({"keys":[1,1],"values":[10,20]})"), engine::RecordError);
  // Round trip of a map of records.
  struct Named {
    std::string name = "x";
    LK_JSON_FIELDS(Named, name)
  };
  lk::SerializableDictionary<std::string, Named> byName;
  byName["b"].name = "bee";
  byName["a"].name = "ay";
  auto back = KsJson::FromEngineJson<lk::SerializableDictionary<std::string, Named>>(KsJson::ToEngineJson(byName));
  ASSERT_TRUE(back);
  // "b" was inserted first, so a container that sorted its keys would fail here.
  EXPECT_EQ(back->begin()->first, "b");
  EXPECT_EQ(back->at("a").name, "ay");
}

TEST(SerializableArray, CellsAreFlattenedRowByRowBothWays) {
  CellGrid g(2, 3);
  // With three columns, cell (1,0) is flat index 1*3+0 = 3, the fourth value written.
  g(1, 0) = 7;
  EXPECT_EQ(KsJson::ToEngineJson(g), R"({"row":2,"col":3,"values":[0,0,0,7,0,0]})");
  auto back = KsJson::FromEngineJson<CellGrid>(R"({"row":2,"col":3,"values":[0,0,0,7,0,0]})");
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)(1, 0), 7);
  EXPECT_EQ((*back)(0, 1), 0);
  EXPECT_THROW((*back)(2, 0), std::out_of_range);
  // (0,3) would be flat index 3, inside the six values, so each axis has to be checked on its own.
  EXPECT_THROW((*back)(0, 3), std::out_of_range);
  // Too few values for the size fails the read instead of reading past the array.
  EXPECT_THROW(KsJson::FromEngineJson<CellGrid>(R"({"row":2,"col":3,"values":[1,2]})"), engine::RecordError);
  // A stored size that differs from the live grid reshapes it.
  CellGrid live(1, 1);
  engine::FromJsonText(R"({"row":2,"col":2,"values":[1,2,3,4]})", live);
  EXPECT_EQ(live(1, 1), 4);
}

TEST(SerializableList, WrappersStoreTheirOneField) {
  lk::SerializableList<std::string> l;
  l.data = {"a", "b"};
  EXPECT_EQ(KsJson::ToEngineJson(l), R"({"data":["a","b"]})");
  lk::JsonTemplate<int32_t> t;
  t.values = {1, 2};
  EXPECT_EQ(KsJson::ToEngineJson(t), R"({"values":[1,2]})");
  auto back = KsJson::FromEngineJson<lk::JsonTemplate<int32_t>>(R"({"values":[5]})");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->values, std::vector<int32_t>{5});
}

TEST(StringCache, ComposesOnceAndServesTheSameText) {
  const std::string& a = lk::StringCache<Where>::Get("Heart", Where::Local);
  EXPECT_EQ(a, "Heart_Local");
  EXPECT_EQ(&lk::StringCache<Where>::Get("Heart", Where::Local), &a);
  EXPECT_EQ(lk::StringCache<Where>::Get("Heart", Where::Remote), "Heart_Remote");
  // A separately built std::string must find the same entry, so lookup goes by content and not by
  // pointer.
  EXPECT_EQ(&lk::StringCache<Where>::Get(std::string("Heart"), Where::Local), &a);
  EXPECT_EQ(lk::StringCache<int>::Get("Lv", 3), "Lv_3");
  const std::string* none = nullptr;
  EXPECT_EQ(lk::StringCache<const std::string*>::Get("Obj", none), "Obj_");
}

}  // namespace
