// What the record layer of the cloud client shares: the text form every field comparison uses,
// the typed reads of JSON values, the guard around every reply reader, and how a request keeps
// the object that made it.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/cloud_query.h"
#include "cloud/cloud_request_state.h"
#include "engine/datetime.h"

namespace lk {

// A text field as the typed reads give it: none for a missing field or a JSON null.
using CloudText = std::optional<std::string>;

// The text form of a value: a string its characters, a number its invariant text (an integral
// double without fraction), booleans "True"/"False", null "", an object or array its indented JSON
// text. Two values whose text forms are equal count as the same server value.
std::string CloudTextForm(const CloudJson& value);
// The same comparison without building the text of a string value (saves of multi-megabyte
// fields compare them on every save).
bool CloudTextFormEquals(const CloudJson& value, std::string_view text);
// A double in its invariant round-trip text ("2.5", "1", "1e+21").
std::string CloudNumberText(double value);

// Typed reads of one value by the rules of the JSON object model with the invariant culture;
// false when the value does not convert (the caller then gives the type's default).
bool CloudConvert(const CloudJson& v, bool& out);
bool CloudConvert(const CloudJson& v, int32_t& out);
bool CloudConvert(const CloudJson& v, int64_t& out);
bool CloudConvert(const CloudJson& v, float& out);
bool CloudConvert(const CloudJson& v, double& out);
bool CloudConvert(const CloudJson& v, CloudText& out);
bool CloudConvert(const CloudJson& v, std::string& out);
bool CloudConvert(const CloudJson& v, engine::DateTime& out);

// An ISO 8601 date and time ("2024-03-05T10:20:30.123Z", a space for the 'T', an offset or none);
// a text with an offset or "Z" comes back in UTC.
bool CloudParseIsoDate(std::string_view text, engine::DateTime& out);

// A field of an object, or none.
const CloudJson* CloudFind(const CloudJson* object, std::string_view key);

// Fills "{0}", "{1}", ... of an address pattern; none when the pattern names a slot beyond the
// given values (a group address, whose group id nobody holds).
std::optional<std::string> CloudFillPattern(std::string_view pattern, std::initializer_list<std::string_view> slots);

// Parses a reply that passed the shape check. Throws on text that is not JSON or nests beyond the
// readers' limit; callers run it inside their reply guard.
CloudJson CloudParseReply(std::string_view reply);

// The reply guard's failure path: in developer mode one error line (tag "Cloud") with the error,
// where it was caught, ",content=" and the reply with its credentials masked; the outcome becomes
// ProtocolError.
void CloudReplyFailed(CloudRequestState& state, std::string_view where, std::string_view error, std::string_view reply);

// Every object that sends requests carries one; copies get a fresh one.
class CloudLifeline {
 public:
  CloudLifeline() : token_(std::make_shared<char>()) {}
  CloudLifeline(const CloudLifeline&) : CloudLifeline() {}
  CloudLifeline& operator=(const CloudLifeline&) { return *this; }
  std::weak_ptr<const char> Watch() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

// What a request keeps of the object that made it: the object itself when it is owned by a
// shared pointer (it then lives until its reply is handled, as its holder expects), otherwise a
// watch, so the reply of an object released meanwhile is dropped instead of touching freed memory.
template <typename T>
class CloudKept {
 public:
  CloudKept() = default;
  CloudKept(T* raw, std::shared_ptr<T> strong, std::weak_ptr<const char> watch)
      : raw_(raw), strong_(std::move(strong)), watch_(std::move(watch)) {}
  T* get() const {
    if (strong_) return strong_.get();
    return watch_.expired() ? nullptr : raw_;
  }

 private:
  T* raw_ = nullptr;
  std::shared_ptr<T> strong_;
  std::weak_ptr<const char> watch_;
};

}  // namespace lk
