// Records written straight to text must read back exactly as the tree they used to be dumped from:
// saved files are compared, diffed and parsed by other code, so not one byte may differ.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_record.h"
#include "engine/json_text.h"

namespace {

// The reference form of a string: no indentation, characters beyond ASCII kept as they are, and
// invalid UTF-8 replaced. With the library's default handler, the broken samples below would throw
// instead of giving a text to compare.
std::string Dumped(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonText, StringsAreEscapedAsTheLibraryDumpsThem) {
  // The sample with a NUL inside is built with its length, 3 + 1 + 6 = 10, because a plain literal
  // would end at the NUL.
  const std::vector<std::string> cases = {
      "",
      "plain",
      "quote \" backslash \\ slash /",
      "\b\f\n\r\t and \x01\x1f\x7f",
      "已经装载成功 ✓ 🎲",
      std::string("nul\0inside", 10),
      "bad \xff byte",
      "cut \xe5\xb7",            // a sequence that ends early
      "overlong \xc0\xaf",       // overlong '/'
      "surrogate \xed\xa0\x80",  // UTF-16 surrogate half
      "beyond \xf4\x90\x80\x80",
      R"({"format":"larkespire-save/1","values":{"a":{"t":"str","v":"x\"y"}}})",
  };
  for (const std::string& c : cases) {
    // Starts with text already in the buffer to show that AppendJsonString adds to it and does not
    // replace it.
    std::string out = "prefix:";
    engine::AppendJsonString(out, c);
    EXPECT_EQ(out, "prefix:" + Dumped(c)) << c;
  }
}

enum class Tint { Red = 1, Blue = -3 };

struct Leaf {
  int32_t n = 1;
  LK_JSON_FIELDS(Leaf, n)
};

// One record with a field for each kind of value the writer handles, many at an awkward value. big
// is -(2^53 + 1), which a double cannot hold, and huge is 2^64 - 1, so a detour through double
// would change their digits. tiny is a subnormal float, and nan and inf have no number form in
// JSON. none and the first entry of mixed are null pointers, and nested starts with an empty list.
struct Everything {
  bool on = true;
  int8_t small = -5;
  uint8_t byte = 200;
  int32_t i = -7;
  uint32_t u = 4000000000u;
  int64_t big = -9007199254740993LL;
  uint64_t huge = 18446744073709551615ULL;
  float f = 0.1f;
  float whole = 3.0f;
  float tiny = 1e-40f;
  float nan = std::numeric_limits<float>::quiet_NaN();
  float inf = std::numeric_limits<float>::infinity();
  double d = 1e300;
  Tint tint = Tint::Blue;
  std::string text = "a \"b\" \n 中";
  engine::Vector2 v2{0.5f, -0.25f};
  engine::Vector3 v3{1, 2, 3e10f};
  engine::Color color{1, 0.5f, 0, 0.1f};
  std::vector<int32_t> ints{1, -2, 3};
  std::vector<std::string> texts{"", "x"};
  std::vector<Leaf> leaves{{}, Leaf{4}};
  std::shared_ptr<Leaf> none;
  std::shared_ptr<Leaf> some = std::make_shared<Leaf>(Leaf{9});
  std::vector<std::shared_ptr<Leaf>> mixed{nullptr, std::make_shared<Leaf>()};
  std::vector<std::vector<int64_t>> nested{{}, {1, 2}};
  Leaf leaf;
  // Mutable because the hook that counts is const. It is left out of Fields, so counting does not
  // change the text being compared.
  mutable int writes = 0;
  void OnBeforeSerialize() const { ++writes; }
  static constexpr auto Fields() {
    return std::make_tuple(engine::Field("on", &Everything::on), engine::Field("small", &Everything::small),
                           engine::Field("byte", &Everything::byte), engine::Field("i", &Everything::i),
                           engine::Field("u", &Everything::u), engine::Field("big", &Everything::big),
                           engine::Field("huge", &Everything::huge), engine::Field("f", &Everything::f),
                           engine::Field("whole", &Everything::whole), engine::Field("tiny", &Everything::tiny),
                           engine::Field("nan", &Everything::nan), engine::Field("inf", &Everything::inf),
                           engine::Field("d", &Everything::d), engine::Field("tint", &Everything::tint),
                           engine::Field("text", &Everything::text), engine::Field("v2", &Everything::v2),
                           engine::Field("v3", &Everything::v3), engine::Field("color", &Everything::color),
                           engine::Field("ints", &Everything::ints), engine::Field("texts", &Everything::texts),
                           engine::Field("leaves", &Everything::leaves), engine::Field("none", &Everything::none),
                           engine::Field("some", &Everything::some), engine::Field("mixed", &Everything::mixed),
                           engine::Field("nested", &Everything::nested), engine::Field("leaf", &Everything::leaf));
  }
};

// A field list naming one key twice: the tree keeps the first key's place with the later value.
struct Twice {
  // Traced through the list: a is written as 1, x as 2, then a again as 2, which gives
  // {"a":2,"x":2}. A streaming writer cannot go back to a key it has written, so it has to know of
  // the repeat beforehand.
  int32_t a = 1, b = 2;
  static constexpr auto Fields() {
    return std::make_tuple(engine::Field("a", &Twice::a), engine::Field("x", &Twice::b), engine::Field("a", &Twice::b));
  }
};

struct Base {
  virtual ~Base() = default;
  static constexpr std::string_view TypeName = "Base";
  std::string label = "b";
  LK_JSON_FIELDS(Base, label)
};
struct Derived : Base {
  static constexpr std::string_view TypeName = "Derived";
  int32_t extra = 5;
  // Hides the base's list and joins it in front, so label is written before extra.
  static constexpr auto Fields() {
    return std::tuple_cat(Base::Fields(), std::make_tuple(engine::Field("extra", &Derived::extra)));
  }
};
}  // namespace

// A specialization must stand in a namespace that encloses the template's own, so the unnamed
// namespace is closed around it. It also has to come before the first use of the template with
// Base.
template <>
struct engine::KnownSubtypes<Base> {
  using types = std::tuple<Derived>;
};

namespace {
// Covers objects held through a base pointer, once as the base itself and once as a subtype, and
// maps whose keys need care: numbers must become strings in JSON, and z" has a quote to escape.
struct Model {
  std::shared_ptr<Base> plain = std::make_shared<Base>();
  std::shared_ptr<Base> derived = std::make_shared<Derived>();
  std::map<int32_t, std::string> byNumber{{-1, "m"}, {7, "s"}};
  std::map<std::string, Leaf> byName{{"z\"", Leaf{}}, {"a", Leaf{2}}};
  LK_JSON_FIELDS(Model, plain, derived, byNumber, byName)
};

// Produces the text both ways, through the tree and streamed, and compares them byte for byte. M
// picks the JSON mode for both, and the replace handler keeps the dump from throwing on invalid
// UTF-8.
template <engine::JsonMode M, typename T>
void ExpectSameAsTree(const T& v) {
  const std::string tree =
      engine::ToRecordJson<M>(v).dump(-1, ' ', false, engine::RecordJson::error_handler_t::replace);
  EXPECT_EQ(engine::ToJsonText<M>(v), tree);
}

TEST(JsonText, RecordsStreamTheTextTheirTreeDumps) {
  Everything e;
  ExpectSameAsTree<engine::JsonMode::Engine>(e);
  EXPECT_EQ(e.writes, 2);  // once for the tree, once streamed
  // The second round covers what the first did not: a lead byte with nothing after it, an emptied
  // list and a null pointer where an object was.
  e.text = "bad \xc3";
  e.leaves.clear();
  e.some = nullptr;
  ExpectSameAsTree<engine::JsonMode::Engine>(e);
  ExpectSameAsTree<engine::JsonMode::Engine>(Twice{});
  EXPECT_EQ(engine::ToJsonText(Twice{}), R"({"a":2,"x":2})");
  ExpectSameAsTree<engine::JsonMode::ObjectModel>(Model{});
  // Equal texts would also result if both ways left the type out, so the tag of the subtype is
  // looked for directly.
  EXPECT_NE(engine::ToJsonText<engine::JsonMode::ObjectModel>(Model{}).find(R"("$type":"Derived")"), std::string::npos);
}

}  // namespace
