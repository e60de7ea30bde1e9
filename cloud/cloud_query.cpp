/*
 * Builds bucket queries as JSON in two stages. The clause builders check their arguments and
 * assemble one node each, nesting the JSON of other clauses by copy; CloudQuery then copies the
 * finished clause and adds sort, page key and limit. Errors while building surface as
 * CloudQueryError. The order of the assignments in the helpers is the order of the fields in the
 * output, so moving a line changes the document sent.
 */
#include "cloud/cloud_query.h"

namespace lk {

namespace {
// Tests the pointer and not the length: a default-made view has null data, while a view of ""
// points at its terminator and passes.
bool Missing(std::string_view s) { return s.data() == nullptr; }

// Rejects a missing key only; an empty key passes here, unlike in CloudQuery::Sort.
void NeedKey(std::string_view key) {
  if (Missing(key)) throw CloudQueryError("key is null");
}

// Runs a build step and turns other standard exceptions, such as those of the JSON library, into
// CloudQueryError with the original text as cause.
template <typename Build>
ClausePtr Guarded(Build build) {
  try {
    return build();
  } catch (const CloudQueryError&) {
    throw;
  } catch (const std::exception& e) {
    throw CloudQueryError("Invalid param given!", e.what());
  }
}

CloudJson Eq(std::string_view key, CloudJson value) {
  CloudJson j;
  j["type"] = "eq";
  j["field"] = std::string(key);
  j["value"] = std::move(value);
  return j;
}

// NotEquals wraps an equality in this node: key level and value 3 give
// {"type":"not","clause":{"type":"eq","field":"level","value":3}}.
CloudJson Not(CloudJson inner) {
  CloudJson j;
  j["type"] = "not";
  j["clause"] = std::move(inner);
  return j;
}

// Writes one bound only; the other side stays open because its fields are absent.
// GreaterThanOrEqual with key score and value 10 gives type range, field score, lowerLimit 10,
// lowerIncluded true. An interval takes two such clauses joined by And.
CloudJson Range(std::string_view key, CloudJson value, bool lower, bool included) {
  CloudJson j;
  j["type"] = "range";
  j["field"] = std::string(key);
  j[lower ? "lowerLimit" : "upperLimit"] = std::move(value);
  j[lower ? "lowerIncluded" : "upperIncluded"] = included;
  return j;
}

template <typename T>
ClausePtr In(std::string_view key, std::span<const T> values) {
  NeedKey(key);
  // A span without elements is refused, whether or not its data pointer is null.
  if (values.empty()) throw CloudQueryError("value is null");
  return Guarded([&] {
    CloudJson j;
    j["type"] = "in";
    j["field"] = std::string(key);
    CloudJson arr = CloudJson::array();
    for (const auto& v : values) {
      if constexpr (std::is_same_v<T, std::string_view>) {
        // One missing text rejects the whole list. The error passes through Guarded unchanged.
        if (Missing(v)) throw CloudQueryError("Invalid param given!", "value is null");
        arr.push_back(std::string(v));
      } else {
        arr.push_back(v);
      }
    }
    j["values"] = std::move(arr);
    // Make is private to CloudClause, so this free function fills a clause through the reference
    // that ToJson() returns.
    CloudClause c;
    c.ToJson() = std::move(j);
    return std::make_shared<CloudClause>(std::move(c));
  });
}

// Shared by And and Or, which differ only in the type text. Two or more clauses become
// {"type":...,"clauses":[...]} in list order.
ClausePtr Join(const char* type, const std::vector<ClausePtr>* clauses) {
  if (!clauses) throw CloudQueryError("Clause can not be null");
  if (clauses->empty()) throw CloudQueryError("No clause found");
  // No wrapper node is made, and the result shares its JSON with the caller's clause: a change
  // made through one pointer shows through the other.
  if (clauses->size() == 1) return clauses->front();
  CloudJson arr = CloudJson::array();
  for (const auto& c : *clauses) {
    if (!c) throw CloudQueryError("Invalid arugment.", "clause is null");
    // Copies the JSON, so later changes to an input clause do not reach the joined one.
    arr.push_back(c->ToJson());
  }
  auto out = std::make_shared<CloudClause>();
  out->ToJson()["type"] = type;
  out->ToJson()["clauses"] = std::move(arr);
  return out;
}
}  // namespace

ClausePtr CloudClause::Make(CloudJson json) {
  auto c = std::make_shared<CloudClause>();
  c->mJson = std::move(json);
  return c;
}

// The key is checked outside Guarded and the node is built inside it. The overloads keep the
// number type, so an int64_t is not rounded through double.
#define LK_EQ(T, conv)                                           \
  ClausePtr CloudClause::Equals(std::string_view key, T value) { \
    NeedKey(key);                                                \
    return Guarded([&] { return Make(Eq(key, conv)); });         \
  }
LK_EQ(bool, value)
LK_EQ(double, value)
LK_EQ(int32_t, value)
LK_EQ(int64_t, value)
#undef LK_EQ

ClausePtr CloudClause::Equals(std::string_view key, std::string_view value) {
  NeedKey(key);
  return Guarded([&] {
    // Guarded catches this, so the caller sees "Invalid param given!" with "value is null" as the
    // cause.
    if (Missing(value)) throw std::invalid_argument("value is null");
    return Make(Eq(key, std::string(value)));
  });
}

// The text goes in as an ordinary string value; its date format is not checked.
ClausePtr CloudClause::EqualsDate(std::string_view key, std::string_view iso8601) { return Equals(key, iso8601); }

#define LK_NE(T)                                                             \
  ClausePtr CloudClause::NotEquals(std::string_view key, T value) {          \
    NeedKey(key);                                                            \
    return Guarded([&] { return Make(Not(Equals(key, value)->ToJson())); }); \
  }
LK_NE(bool)
LK_NE(double)
LK_NE(int32_t)
LK_NE(int64_t)
#undef LK_NE

ClausePtr CloudClause::NotEquals(std::string_view key, std::string_view value) {
  NeedKey(key);
  // Tested before the nested Equals, so here "value is null" is the message itself and not the
  // cause.
  if (Missing(value)) throw CloudQueryError("value is null");
  return Guarded([&] { return Make(Not(Equals(key, value)->ToJson())); });
}

// Each use defines four overloads. The two flags choose the side and whether the bound itself
// matches: LessThanOrEqual passes false and true, which writes upperLimit and upperIncluded true.
#define LK_RANGE(Name, lower, included)                                       \
  ClausePtr CloudClause::Name(std::string_view key, double value) {           \
    NeedKey(key);                                                             \
    return Guarded([&] { return Make(Range(key, value, lower, included)); }); \
  }                                                                           \
  ClausePtr CloudClause::Name(std::string_view key, int32_t value) {          \
    NeedKey(key);                                                             \
    return Guarded([&] { return Make(Range(key, value, lower, included)); }); \
  }                                                                           \
  ClausePtr CloudClause::Name(std::string_view key, int64_t value) {          \
    NeedKey(key);                                                             \
    return Guarded([&] { return Make(Range(key, value, lower, included)); }); \
  }                                                                           \
  ClausePtr CloudClause::Name(std::string_view key, std::string_view value) { \
    NeedKey(key);                                                             \
    return Guarded([&] {                                                      \
      if (Missing(value)) throw std::invalid_argument("value is null");       \
      return Make(Range(key, std::string(value), lower, included));           \
    });                                                                       \
  }
LK_RANGE(GreaterThan, true, false)
LK_RANGE(GreaterThanOrEqual, true, true)
LK_RANGE(LessThan, false, false)
LK_RANGE(LessThanOrEqual, false, true)
#undef LK_RANGE

ClausePtr CloudClause::InWithIntValue(std::string_view key, std::span<const int32_t> values) { return In(key, values); }
ClausePtr CloudClause::InWithLongValue(std::string_view key, std::span<const int64_t> values) {
  return In(key, values);
}
ClausePtr CloudClause::InWithDoubleValue(std::string_view key, std::span<const double> values) {
  return In(key, values);
}
ClausePtr CloudClause::InWithStringValue(std::string_view key, std::span<const std::string_view> values) {
  return In(key, values);
}

// An empty prefix is accepted and written as ""; only a missing one is an error.
ClausePtr CloudClause::StartsWith(std::string_view key, std::string_view prefix) {
  NeedKey(key);
  if (Missing(prefix)) throw CloudQueryError("value is null");
  return Guarded([&] {
    CloudJson j;
    j["type"] = "prefix";
    j["field"] = std::string(key);
    j["prefix"] = std::string(prefix);
    return Make(std::move(j));
  });
}

ClausePtr CloudClause::And(const std::vector<ClausePtr>* clauses) { return Join("and", clauses); }
ClausePtr CloudClause::Or(const std::vector<ClausePtr>* clauses) { return Join("or", clauses); }

const CloudJson& CloudQuery::ALLCLAUSE() {
  static const CloudJson all = CloudJson{{"type", "all"}};
  return all;
}

// Takes a copy of the clause, so one clause can serve several queries and be changed afterwards
// without affecting them. A null clause selects every record.
CloudQuery::CloudQuery(const ClausePtr& clause) {
  try {
    mJson["clause"] = clause ? clause->ToJson() : ALLCLAUSE();
  } catch (const std::exception& e) {
    throw CloudQueryError("Query clause generate error", e.what());
  }
}

void CloudQuery::Sort(std::string_view key, bool descending) {
  if (key.empty()) throw CloudQueryError("Empty key is not acceptable.");
  // A query holds one sort order. A second SortByAsc or SortByDesc throws and leaves the first
  // order in place.
  if (mJson.contains("orderBy")) throw CloudQueryError("Invalid arugment.", "Duplicate key orderBy");
  mJson["orderBy"] = std::string(key);
  mJson["descending"] = descending;
}

void CloudQuery::Limit(int32_t limit) {
  if (limit < 1) throw CloudQueryError("Expects value higher than 0 for limit");
  mLimit = limit;
}

// Wraps a copy of the query, so the same object can be sent again after NextPaginationKey has been
// given the key of another page.
CloudJson CloudQuery::toJson() const {
  try {
    CloudJson j;
    j["bucketQuery"] = mJson;
    if (nextPaginationKey) j["paginationKey"] = *nextPaginationKey;
    // Limit() refuses values below 1, so 0 can only mean that no limit was set, and the field is
    // left out.
    if (mLimit > 0) j["bestEffortLimit"] = mLimit;
    return j;
  } catch (const std::exception& e) {
    throw CloudQueryError("Unexpected error.", e.what());
  }
}

std::string CloudQuery::ToString() const { return toJson().dump(2); }

}  // namespace lk
