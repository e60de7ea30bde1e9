// Bucket query documents: clauses built by static builders that nest (and, or, not), wrapped by a
// query with its sort, page key and size. Field order matters to the service's parser, so the
// JSON keeps insertion order.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lk {

using CloudJson = nlohmann::ordered_json;

// A rejected clause or query setting; `cause` names the underlying failure where there is one.
class CloudQueryError : public std::invalid_argument {
 public:
  explicit CloudQueryError(const std::string& message, std::string cause = {})
      : std::invalid_argument(message), cause_(std::move(cause)) {}
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

class CloudClause;
using ClausePtr = std::shared_ptr<CloudClause>;

// Keys and text values are string views; a default-made view (no data at all) is a missing
// value, "" is an empty one.
class CloudClause {
 public:
  CloudClause() = default;

  static ClausePtr Equals(std::string_view key, bool value);
  static ClausePtr Equals(std::string_view key, double value);
  static ClausePtr Equals(std::string_view key, int32_t value);
  static ClausePtr Equals(std::string_view key, int64_t value);
  static ClausePtr Equals(std::string_view key, std::string_view value);
  static ClausePtr Equals(std::string_view key, const char* value) {
    return Equals(key, std::string_view(value ? value : std::string_view()));
  }
  // A date and time as its ISO 8601 text.
  static ClausePtr EqualsDate(std::string_view key, std::string_view iso8601);

  static ClausePtr NotEquals(std::string_view key, bool value);
  static ClausePtr NotEquals(std::string_view key, double value);
  static ClausePtr NotEquals(std::string_view key, int32_t value);
  static ClausePtr NotEquals(std::string_view key, int64_t value);
  static ClausePtr NotEquals(std::string_view key, std::string_view value);
  static ClausePtr NotEquals(std::string_view key, const char* value) {
    return NotEquals(key, std::string_view(value ? value : std::string_view()));
  }

#define LK_RANGE_BUILDER(Name)                                              \
  static ClausePtr Name(std::string_view key, double value);                \
  static ClausePtr Name(std::string_view key, int32_t value);               \
  static ClausePtr Name(std::string_view key, int64_t value);               \
  static ClausePtr Name(std::string_view key, std::string_view value);      \
  static ClausePtr Name(std::string_view key, const char* value) {          \
    return Name(key, std::string_view(value ? value : std::string_view())); \
  }
  LK_RANGE_BUILDER(GreaterThan)
  LK_RANGE_BUILDER(GreaterThanOrEqual)
  LK_RANGE_BUILDER(LessThan)
  LK_RANGE_BUILDER(LessThanOrEqual)
#undef LK_RANGE_BUILDER

  static ClausePtr InWithIntValue(std::string_view key, std::span<const int32_t> values);
  static ClausePtr InWithLongValue(std::string_view key, std::span<const int64_t> values);
  static ClausePtr InWithDoubleValue(std::string_view key, std::span<const double> values);
  static ClausePtr InWithStringValue(std::string_view key, std::span<const std::string_view> values);
  static ClausePtr StartsWith(std::string_view key, std::string_view prefix);

  // One clause comes back itself; none at all (nullptr) and an empty list are errors.
  static ClausePtr And(const std::vector<ClausePtr>* clauses);
  static ClausePtr And(const std::vector<ClausePtr>& clauses) { return And(&clauses); }
  static ClausePtr Or(const std::vector<ClausePtr>* clauses);
  static ClausePtr Or(const std::vector<ClausePtr>& clauses) { return Or(&clauses); }

  // The clause's JSON itself, not a copy.
  CloudJson& ToJson() { return mJson; }
  const CloudJson& ToJson() const { return mJson; }

 private:
  static ClausePtr Make(CloudJson json);
  CloudJson mJson;
};

class CloudQuery {
 public:
  // The clause matching every record; shared, never changed.
  static const CloudJson& ALLCLAUSE();

  CloudQuery() : CloudQuery(nullptr) {}
  explicit CloudQuery(const ClausePtr& clause);

  void SortByAsc(std::string_view key) { Sort(key, false); }
  void SortByDesc(std::string_view key) { Sort(key, true); }
  void Limit(int32_t limit);
  const std::optional<std::string>& NextPaginationKey() const { return nextPaginationKey; }
  void NextPaginationKey(std::optional<std::string> key) { nextPaginationKey = std::move(key); }

  CloudJson toJson() const;
  // The body a bucket query posts.
  std::string ToString() const;

 private:
  void Sort(std::string_view key, bool descending);
  CloudJson mJson;
  int32_t mLimit = 0;
  std::optional<std::string> nextPaginationKey;
};

}  // namespace lk
