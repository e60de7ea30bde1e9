// The field serialiser for plain records: each record lists its fields once, by stored name and
// member, in a static Fields() function:
//
//   struct Reward {
//     int id = 0;
//     std::string name;
//     Kind kind = Kind::Coin;            // enums travel as integers
//     std::vector<int> counts;
//     static constexpr auto Fields() {
//       return std::make_tuple(engine::Field("id", &Reward::id), engine::Field("name", &Reward::name),
//                              engine::Field("kind", &Reward::kind), engine::Field("counts", &Reward::counts));
//     }
//   };
//
// (or LK_JSON_FIELDS(Reward, id, name, kind, counts) when the stored names are the member names).
// A derived record lists its base's fields with std::tuple_cat(Base::Fields(), ...).
//
// Optional hooks: `void OnBeforeSerialize() const` runs just before the record is written (working
// copies it fills are `mutable`), `void OnAfterDeserialize()` just after it was filled from text.
// Reading keeps the declared default of every key the text lacks and ignores keys it does not know;
// a value of the wrong JSON type fails the read with a RecordError naming the field.
//
// Two modes. Engine: records, simple values, Vector2 {x, y}, Vector3 {x, y, z}, Color {r, g, b, a},
// arrays (std::vector) and pointers written as their declared type. ObjectModel adds maps (JSON
// objects keyed by the key's text) and polymorphic pointers: "$type" is written only where the
// object's run-time type differs from the field's declared type, and is honoured when read only for
// classes in the declared type's fixed table of known subtypes (KnownSubtypes); any other "$type"
// is refused. Outside text never picks a class on its own.
#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/json_text.h"
#include "engine/math.h"

namespace engine {

using RecordJson = nlohmann::ordered_json;  // written: keeps the declared field order
using RecordInput = nlohmann::json;         // read

class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class JsonMode { Engine, ObjectModel };

template <typename C, typename M>
struct FieldDesc {
  std::string_view name;
  M C::*member;
};
template <typename C, typename M>
constexpr FieldDesc<C, M> Field(std::string_view name, M C::*member) {
  return {name, member};
}

// The fixed table of classes a "$type" may name for a field declared as Base:
//   template <> struct engine::KnownSubtypes<Base> { using types = std::tuple<DerivedA, DerivedB>; };
// Every class in it (and Base) gives its stored name as `static constexpr std::string_view TypeName`.
template <typename Base>
struct KnownSubtypes {
  using types = std::tuple<>;
};

// Extension point for other value types: specialise with
//   static void Write(RecordJson&, const T&);  static void Read(const RecordInput&, T&);
// and, where the value is written often, `static void Emit(std::string&, const T&)` appending the
// very text a compact dump of Write's tree gives (ToJsonText streams it instead of building the
// tree).
template <typename T>
struct JsonValue;

namespace record_detail {
template <typename T>
concept Record = requires {
  T::Fields();
};
template <typename T>
concept HasBeforeWrite = requires(const T& t) {
  t.OnBeforeSerialize();
};
template <typename T>
concept HasAfterRead = requires(T& t) {
  t.OnAfterDeserialize();
};
template <typename T>
concept HasTypeName = requires {
  T::TypeName;
};
template <typename T>
concept Custom = requires(RecordJson& o, const RecordInput& i, T& v) {
  JsonValue<T>::Write(o, v);
  JsonValue<T>::Read(i, v);
};
template <typename T>
concept CustomEmit = requires(std::string& o, const T& v) {
  JsonValue<T>::Emit(o, v);
};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <typename K, typename V, typename H, typename E, typename A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <typename T>
struct IsPointer : std::false_type {};
template <typename T>
struct IsPointer<std::shared_ptr<T>> : std::true_type {
  using element = T;
  static std::shared_ptr<T> Wrap(T* p) { return std::shared_ptr<T>(p); }
};
template <typename T>
struct IsPointer<std::unique_ptr<T>> : std::true_type {
  using element = T;
  static std::unique_ptr<T> Wrap(T* p) { return std::unique_ptr<T>(p); }
};

[[noreturn]] inline void Fail(std::string_view what, std::string_view path) {
  throw RecordError(std::string(what) + (path.empty() ? std::string() : " at \"" + std::string(path) + "\""));
}
inline std::string Join(std::string_view path, std::string_view name) {
  std::string p(path);
  if (!p.empty()) p += '.';
  p += name;
  return p;
}
// A float written with its shortest text ("0.1"), not the double it widens to.
inline double Widen(float f) {
  if (!std::isfinite(f)) return f;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return d;
}

template <JsonMode M, typename T>
void Write(RecordJson& j, const T& v);
template <JsonMode M, typename T>
void Read(const RecordInput& j, T& v, std::string_view path);

template <JsonMode M, typename T>
void WriteFields(RecordJson& j, const T& v) {
  std::apply([&](const auto&... f) { ((Write<M>(j[std::string(f.name)], v.*(f.member))), ...); }, T::Fields());
}
template <JsonMode M, typename T>
void ReadFields(const RecordInput& j, T& v, std::string_view path) {
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              auto it = j.find(f.name);
              if (it != j.end()) Read<M>(*it, v.*(f.member), Join(path, f.name));
            }(),
            ...);
      },
      T::Fields());
}

template <JsonMode M, typename T>
void WriteRecord(RecordJson& j, const T& v) {
  if constexpr (HasBeforeWrite<T>) v.OnBeforeSerialize();
  if (!j.is_object()) j = RecordJson::object();
  WriteFields<M>(j, v);
}
template <JsonMode M, typename T>
void ReadRecord(const RecordInput& j, T& v, std::string_view path) {
  if (!j.is_object()) Fail("expected an object", path);
  ReadFields<M>(j, v, path);
  if constexpr (HasAfterRead<T>) v.OnAfterDeserialize();
}

template <typename Key>
std::string KeyText(const Key& k) {
  if constexpr (std::is_convertible_v<const Key&, std::string_view>)
    return std::string(std::string_view(k));
  else if constexpr (std::is_enum_v<Key>)
    return std::to_string(static_cast<std::underlying_type_t<Key>>(k));
  else
    return std::to_string(k);
}
template <typename Key>
Key KeyFromText(const std::string& s, std::string_view path) {
  if constexpr (std::is_same_v<Key, std::string>) {
    return s;
  } else if constexpr (std::is_enum_v<Key>) {
    return static_cast<Key>(KeyFromText<std::underlying_type_t<Key>>(s, path));
  } else {
    Key n{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) Fail("map key \"" + s + "\" is not a number", path);
    return n;
  }
}

// Polymorphic pointers (object model).
template <typename Base, typename... Ds>
bool WriteAsKnown(RecordJson& j, const Base& obj, std::tuple<Ds*...>*) {
  bool done = false;
  (
      [&] {
        if (!done && typeid(obj) == typeid(Ds)) {
          j = RecordJson::object();
          j["$type"] = std::string(Ds::TypeName);
          WriteRecord<JsonMode::ObjectModel>(j, static_cast<const Ds&>(obj));
          done = true;
        }
      }(),
      ...);
  return done;
}
template <typename Ptr, typename Base, typename... Ds>
bool ReadAsKnown(const RecordInput& j, Ptr& out, std::string_view type, std::string_view path, std::tuple<Ds*...>*) {
  // With no derived kinds the fold below is empty and never reads the arguments.
  (void)type;
  (void)path;
  bool done = false;
  (
      [&] {
        if (!done && type == Ds::TypeName) {
          auto* obj = new Ds();
          out = IsPointer<Ptr>::Wrap(obj);
          ReadRecord<JsonMode::ObjectModel>(j, *obj, path);
          done = true;
        }
      }(),
      ...);
  return done;
}
template <typename Tuple>
struct PtrTuple;
template <typename... Ds>
struct PtrTuple<std::tuple<Ds...>> {
  using type = std::tuple<Ds*...>;
};

template <JsonMode M, typename Ptr>
void WritePointer(RecordJson& j, const Ptr& p) {
  using T = typename IsPointer<Ptr>::element;
  if (!p) {
    j = nullptr;
    return;
  }
  if constexpr (M == JsonMode::ObjectModel && std::is_polymorphic_v<T>) {
    if (typeid(*p) != typeid(T)) {
      using Table = typename PtrTuple<typename KnownSubtypes<T>::types>::type;
      if (!WriteAsKnown(j, *p, static_cast<Table*>(nullptr)))
        throw RecordError(std::string("the class ") + typeid(*p).name() + " is not in the table of known types");
      return;
    }
  }
  Write<M>(j, *p);
}
template <JsonMode M, typename Ptr>
void ReadPointer(const RecordInput& j, Ptr& p, std::string_view path) {
  using T = typename IsPointer<Ptr>::element;
  if (j.is_null()) {
    p = nullptr;
    return;
  }
  if constexpr (M == JsonMode::ObjectModel && Record<T>) {
    if (j.is_object()) {
      if (auto it = j.find("$type"); it != j.end()) {
        if (!it->is_string()) Fail("\"$type\" is not a text", path);
        const std::string& type = it->template get_ref<const std::string&>();
        bool self = false;
        if constexpr (HasTypeName<T>) self = type == T::TypeName;
        if (!self) {
          using Table = typename PtrTuple<typename KnownSubtypes<T>::types>::type;
          if (!ReadAsKnown<Ptr, T>(j, p, type, path, static_cast<Table*>(nullptr)))
            Fail("refused unknown \"$type\" \"" + type + "\"", path);
          return;
        }
      }
    }
  }
  if constexpr (std::is_abstract_v<T>) {
    Fail("an abstract type needs a \"$type\"", path);
  } else {
    auto* obj = new T();
    p = IsPointer<Ptr>::Wrap(obj);
    Read<M>(j, *obj, path);
  }
}

template <JsonMode M, typename T>
void Write(RecordJson& j, const T& v) {
  if constexpr (Custom<T>) {
    JsonValue<T>::Write(j, v);
  } else if constexpr (std::is_same_v<T, bool>) {
    j = v;
  } else if constexpr (std::is_enum_v<T>) {
    j = static_cast<std::underlying_type_t<T>>(v);
  } else if constexpr (std::is_same_v<T, float>) {
    j = Widen(v);
  } else if constexpr (std::is_arithmetic_v<T>) {
    j = v;
  } else if constexpr (std::is_same_v<T, std::string>) {
    j = v;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    j = RecordJson{{"x", Widen(v.x)}, {"y", Widen(v.y)}};
  } else if constexpr (std::is_same_v<T, Vector3>) {
    j = RecordJson{{"x", Widen(v.x)}, {"y", Widen(v.y)}, {"z", Widen(v.z)}};
  } else if constexpr (std::is_same_v<T, Color>) {
    j = RecordJson{{"r", Widen(v.r)}, {"g", Widen(v.g)}, {"b", Widen(v.b)}, {"a", Widen(v.a)}};
  } else if constexpr (IsVector<T>::value) {
    j = RecordJson::array();
    for (const auto& e : v) {
      using E = typename T::value_type;
      Write<M>(j.emplace_back(), static_cast<const E&>(e));
    }
  } else if constexpr (IsPointer<T>::value) {
    WritePointer<M>(j, v);
  } else if constexpr (IsMap<T>::value) {
    static_assert(M == JsonMode::ObjectModel, "maps reach the engine serialiser only through SerializableDictionary");
    j = RecordJson::object();
    for (const auto& [k, e] : v) Write<M>(j[KeyText(k)], e);
  } else if constexpr (Record<T>) {
    WriteRecord<M>(j, v);
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be written to JSON: give it Fields() or a JsonValue");
  }
}

template <typename N>
N ReadNumber(const RecordInput& j, std::string_view path) {
  if constexpr (std::is_floating_point_v<N>) {
    if (j.is_number()) return static_cast<N>(j.get<double>());
    Fail("expected a number", path);
  } else {
    if (j.is_number_unsigned()) {
      uint64_t u = j.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<N>::max())) return static_cast<N>(u);
    } else if (j.is_number_integer()) {
      int64_t s = j.get<int64_t>();
      if ((std::is_signed_v<N> || s >= 0) && s >= static_cast<int64_t>(std::numeric_limits<N>::min()) &&
          (s < 0 || static_cast<uint64_t>(s) <= static_cast<uint64_t>(std::numeric_limits<N>::max())))
        return static_cast<N>(s);
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      // The top bound is 2^digits, exclusive: the maximum of a 64-bit type rounds up to it as a
      // double, and converting that value back would overflow.
      if (std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<N>::min()) &&
          d < std::ldexp(1.0, std::numeric_limits<N>::digits))
        return static_cast<N>(d);
    } else {
      Fail("expected a number", path);
    }
    Fail("number out of range", path);
  }
}

inline float ReadFloatMember(const RecordInput& j, const char* name, float fallback, std::string_view path) {
  auto it = j.find(name);
  return it == j.end() ? fallback : ReadNumber<float>(*it, Join(path, name));
}

template <JsonMode M, typename T>
void Read(const RecordInput& j, T& v, std::string_view path) {
  if constexpr (Custom<T>) {
    JsonValue<T>::Read(j, v);
  } else if constexpr (IsPointer<T>::value) {
    ReadPointer<M>(j, v, path);
  } else if (j.is_null()) {
    return;  // a null keeps the declared default
  } else if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean())
      v = j.get<bool>();
    else if (j.is_number_integer())
      v = j.get<int64_t>() != 0;
    else
      Fail("expected true or false", path);
  } else if constexpr (std::is_enum_v<T>) {
    v = static_cast<T>(ReadNumber<std::underlying_type_t<T>>(j, path));
  } else if constexpr (std::is_arithmetic_v<T>) {
    v = ReadNumber<T>(j, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) Fail("expected a text", path);
    v = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, Vector2>) {
    if (!j.is_object()) Fail("expected {x, y}", path);
    v = Vector2(ReadFloatMember(j, "x", v.x, path), ReadFloatMember(j, "y", v.y, path));
  } else if constexpr (std::is_same_v<T, Vector3>) {
    if (!j.is_object()) Fail("expected {x, y, z}", path);
    v = Vector3(ReadFloatMember(j, "x", v.x, path), ReadFloatMember(j, "y", v.y, path),
                ReadFloatMember(j, "z", v.z, path));
  } else if constexpr (std::is_same_v<T, Color>) {
    if (!j.is_object()) Fail("expected {r, g, b, a}", path);
    v = Color(ReadFloatMember(j, "r", v.r, path), ReadFloatMember(j, "g", v.g, path),
              ReadFloatMember(j, "b", v.b, path), ReadFloatMember(j, "a", v.a, path));
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) Fail("expected an array", path);
    using E = typename T::value_type;
    T out;
    out.reserve(j.size());
    size_t i = 0;
    for (const auto& item : j) {
      E e{};
      Read<M>(item, e, std::string(path) + "[" + std::to_string(i++) + "]");
      out.push_back(std::move(e));
    }
    v = std::move(out);
  } else if constexpr (IsMap<T>::value) {
    static_assert(M == JsonMode::ObjectModel, "maps reach the engine serialiser only through SerializableDictionary");
    if (!j.is_object()) Fail("expected an object", path);
    T out;
    for (const auto& [k, item] : j.items()) {
      typename T::mapped_type e{};
      Read<M>(item, e, Join(path, k));
      out.emplace(KeyFromText<typename T::key_type>(k, path), std::move(e));
    }
    v = std::move(out);
  } else if constexpr (Record<T>) {
    ReadRecord<M>(j, v, path);
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be read from JSON: give it Fields() or a JsonValue");
  }
}
// ---- Streaming: the same text as Write followed by a compact dump, written straight into a
// string without building the tree (a save's records are written often and the tree costs ten
// times the text).

inline void DumpInto(std::string& out, const RecordJson& j) {
  out += j.dump(-1, ' ', false, RecordJson::error_handler_t::replace);
}
// The dump's own number text ("0.1", "1.0", "1e+20"), null for what JSON cannot hold.
inline void EmitReal(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[64];
  char* end = ::nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, end);
}
template <typename N>
void EmitInteger(std::string& out, N n) {
  char buf[24];
  std::to_chars_result r;
  if constexpr (std::is_signed_v<N>)
    r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
  else
    r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(n));
  out.append(buf, r.ptr);
}
// A record whose field list names one key twice keeps the tree's answer (the later value in the
// first key's place); only such records are still written through the tree.
template <typename T>
bool FieldNamesUnique() {
  static const bool unique = [] {
    std::vector<std::string_view> names;
    std::apply([&](const auto&... f) { (names.push_back(f.name), ...); }, T::Fields());
    for (size_t i = 0; i < names.size(); ++i)
      for (size_t k = i + 1; k < names.size(); ++k)
        if (names[i] == names[k]) return false;
    return true;
  }();
  return unique;
}

template <JsonMode M, typename T>
void Emit(std::string& out, const T& v);

template <JsonMode M, typename T>
void EmitRecord(std::string& out, const T& v) {
  if (!FieldNamesUnique<T>()) {
    RecordJson j;
    WriteRecord<M>(j, v);
    DumpInto(out, j);
    return;
  }
  if constexpr (HasBeforeWrite<T>) v.OnBeforeSerialize();
  out += '{';
  bool first = true;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              if (!first) out += ',';
              first = false;
              AppendJsonString(out, f.name);
              out += ':';
              Emit<M>(out, v.*(f.member));
            }(),
            ...);
      },
      T::Fields());
  out += '}';
}

template <JsonMode M, typename T>
void Emit(std::string& out, const T& v) {
  if constexpr (Custom<T>) {
    if constexpr (CustomEmit<T>) {
      JsonValue<T>::Emit(out, v);
    } else {
      RecordJson j;
      JsonValue<T>::Write(j, v);
      DumpInto(out, j);
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    EmitInteger(out, static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_same_v<T, float>) {
    EmitReal(out, Widen(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    EmitReal(out, static_cast<double>(v));
  } else if constexpr (std::is_arithmetic_v<T>) {
    EmitInteger(out, v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendJsonString(out, v);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    out += "{\"x\":";
    EmitReal(out, Widen(v.x));
    out += ",\"y\":";
    EmitReal(out, Widen(v.y));
    out += '}';
  } else if constexpr (std::is_same_v<T, Vector3>) {
    out += "{\"x\":";
    EmitReal(out, Widen(v.x));
    out += ",\"y\":";
    EmitReal(out, Widen(v.y));
    out += ",\"z\":";
    EmitReal(out, Widen(v.z));
    out += '}';
  } else if constexpr (std::is_same_v<T, Color>) {
    out += "{\"r\":";
    EmitReal(out, Widen(v.r));
    out += ",\"g\":";
    EmitReal(out, Widen(v.g));
    out += ",\"b\":";
    EmitReal(out, Widen(v.b));
    out += ",\"a\":";
    EmitReal(out, Widen(v.a));
    out += '}';
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& e : v) {
      if (!first) out += ',';
      first = false;
      using E = typename T::value_type;
      Emit<M>(out, static_cast<const E&>(e));
    }
    out += ']';
  } else if constexpr (IsPointer<T>::value) {
    using E = typename IsPointer<T>::element;
    if (!v) {
      out += "null";
    } else if constexpr (M == JsonMode::ObjectModel && std::is_polymorphic_v<E>) {
      if (typeid(*v) != typeid(E)) {
        RecordJson j;
        WritePointer<M>(j, v);
        DumpInto(out, j);
      } else {
        Emit<M>(out, *v);
      }
    } else {
      Emit<M>(out, *v);
    }
  } else if constexpr (IsMap<T>::value) {
    static_assert(M == JsonMode::ObjectModel, "maps reach the engine serialiser only through SerializableDictionary");
    out += '{';
    bool first = true;
    for (const auto& [k, e] : v) {
      if (!first) out += ',';
      first = false;
      AppendJsonString(out, KeyText(k));
      out += ':';
      Emit<M>(out, e);
    }
    out += '}';
  } else if constexpr (Record<T>) {
    EmitRecord<M>(out, v);
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be written to JSON: give it Fields() or a JsonValue");
  }
}
}  // namespace record_detail

template <JsonMode M = JsonMode::Engine, typename T>
RecordJson ToRecordJson(const T& v) {
  RecordJson j;
  record_detail::Write<M>(j, v);
  return j;
}
template <JsonMode M = JsonMode::Engine, typename T>
std::string ToJsonText(const T& v, bool prettyPrint = false) {
  if (prettyPrint) return ToRecordJson<M>(v).dump(4, ' ', false, RecordJson::error_handler_t::replace);
  std::string out;
  record_detail::Emit<M>(out, v);
  return out;
}
// Fills `v` from parsed JSON; RecordError when a value does not fit its field.
template <JsonMode M = JsonMode::Engine, typename T>
void FromRecordJson(const RecordInput& j, T& v) {
  record_detail::Read<M>(j, v, "");
}
// Parses and fills `v`; RecordError for text that is not JSON or does not fit the record.
template <JsonMode M = JsonMode::Engine, typename T>
void FromJsonText(std::string_view text, T& v) {
  RecordInput j = RecordInput::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) throw RecordError("the text is not valid JSON");
  FromRecordJson<M>(j, v);
}

}  // namespace engine

// LK_JSON_FIELDS(Type, a, b, c): Fields() for members stored under their own names.
#define LK_JSON_FIELD_(T, m) ::engine::Field(#m, &T::m)
#define LK_JSON_EXPAND_(x) x
#define LK_JSON_GET_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, \
                     _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, NAME, ...)                               \
  NAME
#define LK_JSON_F1_(T, a) LK_JSON_FIELD_(T, a)
#define LK_JSON_F2_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F1_(T, __VA_ARGS__))
#define LK_JSON_F3_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F2_(T, __VA_ARGS__))
#define LK_JSON_F4_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F3_(T, __VA_ARGS__))
#define LK_JSON_F5_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F4_(T, __VA_ARGS__))
#define LK_JSON_F6_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F5_(T, __VA_ARGS__))
#define LK_JSON_F7_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F6_(T, __VA_ARGS__))
#define LK_JSON_F8_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F7_(T, __VA_ARGS__))
#define LK_JSON_F9_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F8_(T, __VA_ARGS__))
#define LK_JSON_F10_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F9_(T, __VA_ARGS__))
#define LK_JSON_F11_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F10_(T, __VA_ARGS__))
#define LK_JSON_F12_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F11_(T, __VA_ARGS__))
#define LK_JSON_F13_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F12_(T, __VA_ARGS__))
#define LK_JSON_F14_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F13_(T, __VA_ARGS__))
#define LK_JSON_F15_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F14_(T, __VA_ARGS__))
#define LK_JSON_F16_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F15_(T, __VA_ARGS__))
#define LK_JSON_F17_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F16_(T, __VA_ARGS__))
#define LK_JSON_F18_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F17_(T, __VA_ARGS__))
#define LK_JSON_F19_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F18_(T, __VA_ARGS__))
#define LK_JSON_F20_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F19_(T, __VA_ARGS__))
#define LK_JSON_F21_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F20_(T, __VA_ARGS__))
#define LK_JSON_F22_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F21_(T, __VA_ARGS__))
#define LK_JSON_F23_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F22_(T, __VA_ARGS__))
#define LK_JSON_F24_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F23_(T, __VA_ARGS__))
#define LK_JSON_F25_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F24_(T, __VA_ARGS__))
#define LK_JSON_F26_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F25_(T, __VA_ARGS__))
#define LK_JSON_F27_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F26_(T, __VA_ARGS__))
#define LK_JSON_F28_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F27_(T, __VA_ARGS__))
#define LK_JSON_F29_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F28_(T, __VA_ARGS__))
#define LK_JSON_F30_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F29_(T, __VA_ARGS__))
#define LK_JSON_F31_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F30_(T, __VA_ARGS__))
#define LK_JSON_F32_(T, a, ...) LK_JSON_FIELD_(T, a), LK_JSON_EXPAND_(LK_JSON_F31_(T, __VA_ARGS__))
#define LK_JSON_FIELDS(T, ...)                                                                                         \
  static constexpr auto Fields() {                                                                                     \
    return std::make_tuple(LK_JSON_EXPAND_(                                                                            \
        LK_JSON_GET_(__VA_ARGS__, LK_JSON_F32_, LK_JSON_F31_, LK_JSON_F30_, LK_JSON_F29_, LK_JSON_F28_, LK_JSON_F27_,  \
                     LK_JSON_F26_, LK_JSON_F25_, LK_JSON_F24_, LK_JSON_F23_, LK_JSON_F22_, LK_JSON_F21_, LK_JSON_F20_, \
                     LK_JSON_F19_, LK_JSON_F18_, LK_JSON_F17_, LK_JSON_F16_, LK_JSON_F15_, LK_JSON_F14_, LK_JSON_F13_, \
                     LK_JSON_F12_, LK_JSON_F11_, LK_JSON_F10_, LK_JSON_F9_, LK_JSON_F8_, LK_JSON_F7_, LK_JSON_F6_,     \
                     LK_JSON_F5_, LK_JSON_F4_, LK_JSON_F3_, LK_JSON_F2_, LK_JSON_F1_)(T, __VA_ARGS__)));               \
  }
