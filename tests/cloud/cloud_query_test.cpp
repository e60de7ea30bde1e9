/*
 * Builds queries and clauses in memory and compares the JSON text they produce, with no server or
 * fixture involved. A CloudQuery wraps one clause, or the "all" clause when none is given, and its
 * setters add sorting, a limit and a page key to the document. Clauses come from static factories
 * as shared pointers and can be nested. Bad arguments are reported by throwing CloudQueryError,
 * and the query must be the same afterwards as before.
 */
#include <gtest/gtest.h>

#include "cloud/cloud_query.h"

using lk::ClausePtr;
using lk::CloudClause;
using lk::CloudJson;
using lk::CloudQuery;
using lk::CloudQueryError;

namespace {

// Field order is part of the document: compare texts, not parsed values.
std::string Compact(const CloudJson& j) { return j.dump(); }

TEST(CloudQueryTest, DocumentsKeepTheirFieldOrder) {
  EXPECT_EQ(Compact(CloudQuery().toJson()), R"({"bucketQuery":{"clause":{"type":"all"}}})");
  EXPECT_EQ(CloudJson::parse(CloudQuery().ToString()), CloudQuery().toJson());

  CloudQuery ranking(CloudClause::Equals("rankingTag", "2026-12-27"));
  // The limit is set before the sort here, yet it comes last in the text: the document's order
  // does not follow the order of the calls.
  ranking.Limit(300);
  ranking.SortByDesc("userScore");
  EXPECT_EQ(Compact(ranking.toJson()),
            R"({"bucketQuery":{"clause":{"type":"eq","field":"rankingTag","value":"2026-12-27"},)"
            R"("orderBy":"userScore","descending":true},"bestEffortLimit":300})");

  CloudQuery paged;
  paged.SortByAsc("_created");
  // The page key, like the limit, stands beside bucketQuery and not inside it, while the sort
  // fields belong inside.
  paged.NextPaginationKey(std::string("1000"));
  EXPECT_EQ(
      Compact(paged.toJson()),
      R"({"bucketQuery":{"clause":{"type":"all"},"orderBy":"_created","descending":false},"paginationKey":"1000"})");
}

TEST(CloudQueryTest, ClauseShapes) {
  const int32_t ints[] = {3, 1};
  // 5000000000 does not fit in 32 bits, so a clause that narrowed its value would show up in the
  // text.
  const int64_t longs[] = {5000000000};
  const double doubles[] = {0.5};
  const std::string_view texts[] = {"a", "b"};
  const ClausePtr a = CloudClause::Equals("x", 1), b = CloudClause::Equals("y", true);
  struct Row {
    ClausePtr clause;
    const char* json;
  };
  // NotEquals has no type of its own: it is an eq clause wrapped in a not. Each comparison gives a
  // range with one limit, and the included flag alone separates "greater" from "greater or equal".
  const Row rows[] = {
      {CloudClause::NotEquals("state", 1), R"({"type":"not","clause":{"type":"eq","field":"state","value":1}})"},
      {CloudClause::Equals("f", 2.5), R"({"type":"eq","field":"f","value":2.5})"},
      {CloudClause::Equals("n", int64_t{5000000000}), R"({"type":"eq","field":"n","value":5000000000})"},
      {CloudClause::EqualsDate("d", "2026-12-27T09:00:00Z"),
       R"({"type":"eq","field":"d","value":"2026-12-27T09:00:00Z"})"},
      {CloudClause::GreaterThan("s", 10), R"({"type":"range","field":"s","lowerLimit":10,"lowerIncluded":false})"},
      {CloudClause::GreaterThanOrEqual("s", "m"),
       R"({"type":"range","field":"s","lowerLimit":"m","lowerIncluded":true})"},
      {CloudClause::LessThan("s", 1.5), R"({"type":"range","field":"s","upperLimit":1.5,"upperIncluded":false})"},
      {CloudClause::LessThanOrEqual("s", int64_t{7}),
       R"({"type":"range","field":"s","upperLimit":7,"upperIncluded":true})"},
      {CloudClause::InWithIntValue("i", ints), R"({"type":"in","field":"i","values":[3,1]})"},
      {CloudClause::InWithLongValue("i", longs), R"({"type":"in","field":"i","values":[5000000000]})"},
      {CloudClause::InWithDoubleValue("i", doubles), R"({"type":"in","field":"i","values":[0.5]})"},
      {CloudClause::InWithStringValue("i", texts), R"({"type":"in","field":"i","values":["a","b"]})"},
      {CloudClause::StartsWith("p", "ab"), R"({"type":"prefix","field":"p","prefix":"ab"})"},
      {CloudClause::And({a, b}),
       R"({"type":"and","clauses":[{"type":"eq","field":"x","value":1},{"type":"eq","field":"y","value":true}]})"},
      {CloudClause::Or({a, b}),
       R"({"type":"or","clauses":[{"type":"eq","field":"x","value":1},{"type":"eq","field":"y","value":true}]})"},
  };
  for (const auto& row : rows) EXPECT_EQ(Compact(row.clause->ToJson()), row.json);
  // One clause comes back as that very object.
  EXPECT_EQ(CloudClause::And({a}).get(), a.get());
  EXPECT_EQ(CloudClause::Or({b}).get(), b.get());
}

TEST(CloudQueryTest, RejectedArgumentsNameTheFaultAndChangeNothing) {
  CloudQuery sorted;
  sorted.SortByAsc("a");
  CloudQuery limited;
  const std::string before = Compact(limited.toJson());
  const std::vector<ClausePtr> none;
  const std::vector<ClausePtr> withNull = {CloudClause::Equals("x", 1), nullptr};
  // A default string_view has a null data pointer, which lets the factories tell a missing text
  // from an empty one. The second element is such a missing text.
  const std::string_view withMissing[] = {"a", std::string_view()};
  struct Row {
    std::function<void()> call;
    const char* message;
  };
  // Each call is wrapped in a lambda so that it throws inside the loop's try and not while the
  // table is built. sorted already has an order, so a second sort is refused even with a valid
  // key.
  const Row rows[] = {
      {[&] { limited.Limit(0); }, "Expects value higher than 0 for limit"},
      {[&] { limited.Limit(-1); }, "Expects value higher than 0 for limit"},
      {[&] { sorted.SortByDesc("b"); }, "Invalid arugment."},
      {[&] { limited.SortByAsc(""); }, "Empty key is not acceptable."},
      {[&] { CloudClause::InWithIntValue("k", std::span<const int32_t>()); }, "value is null"},
      {[&] { CloudClause::NotEquals("k", std::string_view()); }, "value is null"},
      {[&] { CloudClause::StartsWith("k", std::string_view()); }, "value is null"},
      {[&] { CloudClause::Equals(std::string_view(), 1); }, "key is null"},
      {[&] { CloudClause::GreaterThan(std::string_view(), 1.0); }, "key is null"},
      {[&] { CloudClause::And(nullptr); }, "Clause can not be null"},
      {[&] { CloudClause::Or(none); }, "No clause found"},
      {[&] { CloudClause::And(withNull); }, "Invalid arugment."},
      {[&] { CloudClause::InWithStringValue("k", withMissing); }, "Invalid param given!"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    try {
      row.call();
      // Reached only if the call returned normally. Without this line a missing error would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const CloudQueryError& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
  }
  // limited went through three refused calls and must still give its first text. sorted must keep
  // "a" ascending, with no trace of the refused "b".
  EXPECT_EQ(Compact(limited.toJson()), before);
  EXPECT_EQ(Compact(sorted.toJson()), R"({"bucketQuery":{"clause":{"type":"all"},"orderBy":"a","descending":false}})");
}

}  // namespace
