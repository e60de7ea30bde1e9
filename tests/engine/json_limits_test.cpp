// Limits the readers put on outside JSON: nesting depth, and whole numbers given as doubles at the
// edge of a 64-bit field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/json_depth.h"
#include "engine/json_record.h"

namespace {

TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
  struct Case {
    std::string text;
    int limit;
    bool deeper;
  } cases[] = {
      {"{}", 1, false},
      {"[[]]", 1, true},
      {R"({"a": [1, {"b": 2}]})", 3, false},
      {R"({"a": [1, {"b": 2}]})", 2, true},
      {R"(["[[[[", "{{{{"])", 1, false},
      {R"(["\"[[[["])", 1, false},   // an escaped quote does not end the string
      {R"(["\\", [[]]])", 2, true},  // an escaped backslash does
      {std::string(64, '[') + std::string(64, ']'), 64, false},
      {std::string(65, '[') + std::string(65, ']'), 64, true},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::JsonNestedDeeperThan(c.text, c.limit), c.deeper) << c.text;
}

struct Wide {
  int64_t s = 0;
  uint64_t u = 0;
  int32_t i = 0;
  LK_JSON_FIELDS(Wide, s, u, i)
};

TEST(JsonRecordNumbers, WholeDoublesBeyondAWideFieldAreRefused) {
  struct Case {
    const char* text;
    bool reads;
  } cases[] = {
      {R"({"s": 9.2233720368547748e18})", true},     // the largest double below 2^63
      {R"({"s": 9.223372036854775808e18})", false},  // 2^63: INT64_MAX rounds up to it
      {R"({"s": -9.223372036854775808e18})", true},  // INT64_MIN is exact
      {R"({"u": 1.8446744073709550e19})", true},
      {R"({"u": 1.8446744073709552e19})", false},  // 2^64
      {R"({"i": 2147483647.0})", true},
      {R"({"i": 2147483648.0})", false},
  };
  for (const auto& c : cases) {
    Wide w;
    bool read = true;
    try {
      engine::FromJsonText(c.text, w);
    } catch (const engine::RecordError&) {
      read = false;
    }
    EXPECT_EQ(read, c.reads) << c.text;
  }
}

}  // namespace
