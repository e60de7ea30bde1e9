/*
 * Checks both serialisers behind KsJson by writing records to text and reading them back. The
 * engine one handles plain fields in fixed shapes and keeps defaults for absent keys. The object
 * model one also handles maps, and polymorphic pointers through a "$type" name. Which names are
 * accepted depends on the KnownSubtypes list, specialised here for Shape.
 */
#include "framework/ks_json.h"

#include <gtest/gtest.h>

#include <map>

namespace {
using lk::KsJson;

// The gap between the values shows that the number written is the enumerator's value, 5, and not
// its position.
enum class Kind { Coin = 0, Gem = 5 };

struct Inner {
  int32_t n = 1;
  LK_JSON_FIELDS(Inner, n)
};

struct Record {
  int32_t id = 9;
  int64_t big = 0;
  float f = 0.5f;
  bool on = true;
  std::string name = "default";
  Kind kind = Kind::Coin;
  engine::Vector2 v2{1, 2};
  engine::Vector3 v3{1, 2, 3};
  engine::Color color{1, 0, 0, 1};
  std::vector<int32_t> list;
  std::vector<Inner> inners;
  Inner inner;
  // Mutable because the hook that runs before writing is const. Neither counter is listed in
  // Fields, so they stay out of the text.
  mutable int beforeWrites = 0;
  int afterReads = 0;
  void OnBeforeSerialize() const { ++beforeWrites; }
  void OnAfterDeserialize() { ++afterReads; }
  // The order here is the order of the keys in the text, which the write test compares exactly.
  static constexpr auto Fields() {
    return std::make_tuple(engine::Field("id", &Record::id), engine::Field("big", &Record::big),
                           engine::Field("f", &Record::f), engine::Field("on", &Record::on),
                           engine::Field("name", &Record::name), engine::Field("kind", &Record::kind),
                           engine::Field("v2", &Record::v2), engine::Field("v3", &Record::v3),
                           engine::Field("color", &Record::color), engine::Field("list", &Record::list),
                           engine::Field("inners", &Record::inners), engine::Field("inner", &Record::inner));
  }
};

TEST(EngineJson, WritesFieldsInOrderWithTheFixedShapes) {
  Record r;
  // Must come out as 0.1. Widened to double first, the same float would print as 0.10000000149.
  r.f = 0.1f;
  r.kind = Kind::Gem;
  r.list = {1, 2};
  r.inners = {Inner{4}};
  EXPECT_EQ(KsJson::ToEngineJson(r),
            R"({"id":9,"big":0,"f":0.1,"on":true,"name":"default","kind":5,"v2":{"x":1.0,"y":2.0},)"
            R"("v3":{"x":1.0,"y":2.0,"z":3.0},"color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"list":[1,2],)"
            R"("inners":[{"n":4}],"inner":{"n":1}})");
  // Checked before the second write below, which would raise the count again.
  EXPECT_EQ(r.beforeWrites, 1);
  EXPECT_NE(KsJson::ToEngineJson(r, true).find("\n    \"id\": 9"), std::string::npos);
}

TEST(EngineJson, AbsentKeysKeepDefaultsAndHooksRun) {
  // The big value is 2^53 + 1, which a double cannot hold, so it shows that integers are not read
  // through floating point. The v3 object gives only x, so y and z keep their defaults and {1,2,3}
  // becomes {4,2,3}.
  auto r = KsJson::FromEngineJson<Record>(R"({"name":"x","kind":5,"v3":{"x":4},"unknown":[1],"big":9007199254740993})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, 9);
  EXPECT_EQ(r->name, "x");
  EXPECT_EQ(r->kind, Kind::Gem);
  EXPECT_EQ(r->v3, (engine::Vector3{4, 2, 3}));
  EXPECT_EQ(r->big, 9007199254740993LL);
  EXPECT_EQ(r->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(r->afterReads, 1);

  Record full;
  full.name = "雪花";
  full.inners = {Inner{1}, Inner{2}};
  auto back = KsJson::FromEngineJson<Record>(KsJson::ToEngineJson(full));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "雪花");
  ASSERT_EQ(back->inners.size(), 2u);
  EXPECT_EQ(back->inners[1].n, 2);
}

TEST(EngineJson, BlankTextIsNoneNullObjectThrowsBadTextFails) {
  EXPECT_EQ(KsJson::FromEngineJson<Record>("   "), nullptr);
  EXPECT_EQ(KsJson::FromEngineJson<Record>(""), nullptr);
  // A typed null pointer, so the call compiles as writing a Record and fails at run time with the
  // message below.
  const Record* none = nullptr;
  try {
    KsJson::ToEngineJson(none);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "序列化的对象是null");
  }
  EXPECT_THROW(KsJson::ToObjectModelJson(std::shared_ptr<Record>()), std::runtime_error);
  // In order: cut-off text, text for a number, a number above the int32 limit of 2147483647, a
  // record for a list, a fraction for an integer, and a list at the root.
  for (const char* bad : {"{", R"({"id":"nine"})", R"({"id":3000000000})", R"({"list":{}})", R"({"id":1.5})", "[1]"})
    EXPECT_THROW(KsJson::FromEngineJson<Record>(bad), engine::RecordError) << bad;
}

// Object model: polymorphic fields.
struct Shape {
  static constexpr std::string_view TypeName = "Shape";
  // Makes the type polymorphic, which dynamic_cast and typeid need in order to see the real type
  // behind a Shape pointer.
  virtual ~Shape() = default;
  std::string label;
  LK_JSON_FIELDS(Shape, label)
};
struct Circle : Shape {
  static constexpr std::string_view TypeName = "Circle";
  float radius = 0;
  static constexpr auto Fields() {
    // Base fields come first, so "label" precedes "radius" in the text.
    return std::tuple_cat(Shape::Fields(), std::make_tuple(engine::Field("radius", &Circle::radius)));
  }
};
// Has a TypeName but is left out of KnownSubtypes below, so it tests that the list decides, not
// the name.
struct Unlisted : Shape {
  static constexpr std::string_view TypeName = "Unlisted";
};
}  // namespace

// A specialisation must sit in a namespace enclosing the template and come before the first use
// that needs it, so the unnamed namespace is closed here and reopened afterwards.
template <>
struct engine::KnownSubtypes<Shape> {
  using types = std::tuple<Circle>;
};

namespace {
struct Drawing {
  std::shared_ptr<Shape> main;
  std::vector<std::shared_ptr<Shape>> all;
  std::map<std::string, int32_t> counts;
  LK_JSON_FIELDS(Drawing, main, all, counts)
};

TEST(ObjectModelJson, TypeNameOnlyWhereTheTypeDiffersAndDerivedRecordsRoundTrip) {
  Drawing d;
  auto c = std::make_shared<Circle>();
  c->label = "sun";
  c->radius = 2.5f;
  d.main = c;
  // An exact Shape needs no "$type" because the field already says it, and an empty pointer is
  // written as null and keeps its place in the list.
  d.all = {std::make_shared<Shape>(), nullptr};
  d.counts = {{"a", 1}};
  const std::string text = KsJson::ToObjectModelJson(d);
  EXPECT_EQ(text,
            R"({"main":{"$type":"Circle","label":"sun","radius":2.5},"all":[{"label":""},null],"counts":{"a":1}})");
  auto back = KsJson::FromObjectModelJson<Drawing>(text);
  ASSERT_TRUE(back);
  auto* circle = dynamic_cast<Circle*>(back->main.get());
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->radius, 2.5f);
  EXPECT_EQ(circle->label, "sun");
  ASSERT_EQ(back->all.size(), 2u);
  EXPECT_EQ(typeid(*back->all[0]), typeid(Shape));
  EXPECT_EQ(back->all[1], nullptr);
  EXPECT_EQ(back->counts.at("a"), 1);
  // The other names reach the same serialiser.
  EXPECT_EQ(KsJson::ToObjectJson(d), text);
  EXPECT_TRUE(dynamic_cast<Circle*>(KsJson::FromNewtonJson<Drawing>(text)->main.get()));
  EXPECT_TRUE(dynamic_cast<Circle*>(KsJson::FromObjectJson<Drawing>(text)->main.get()));
  // A root given through a base pointer carries its type too.
  std::shared_ptr<Shape> root = c;
  // The declared type is Shape but the object is a Circle, so the root needs "$type" as well to
  // come back as a Circle.
  auto rootBack = KsJson::FromObjectModelJson<Shape>(KsJson::ToObjectModelJson(root));
  EXPECT_TRUE(dynamic_cast<Circle*>(rootBack.get()));
}

TEST(ObjectModelJson, UnknownTypeNamesAreRefused) {
  EXPECT_THROW(KsJson::FromObjectModelJson<Drawing>(R"({"main":{"$type":"System.Diagnostics.Process"}})"),
               engine::RecordError);
  EXPECT_THROW(KsJson::FromObjectModelJson<Drawing>(R"({"main":{"$type":"Unlisted"}})"), engine::RecordError);
  Drawing d;
  d.main = std::make_shared<Unlisted>();
  // Writing is refused too, rather than producing a text that the reader would reject.
  EXPECT_THROW(KsJson::ToObjectModelJson(d), engine::RecordError);
  EXPECT_EQ(KsJson::FromObjectModelJson<Drawing>(" \n"), nullptr);
  // The engine serialiser never looks at "$type".
  struct Plain {
    std::shared_ptr<Shape> main;
    LK_JSON_FIELDS(Plain, main)
  };
  auto p = KsJson::FromEngineJson<Plain>(R"({"main":{"$type":"Circle","label":"x"}})");
  ASSERT_TRUE(p && p->main);
  EXPECT_EQ(typeid(*p->main), typeid(Shape));
}

}  // namespace
