// Composed key texts ("<key>_<value>") made once and then served from a cache, so per-frame code
// (the countdown tick) never builds a new text. A lookup of a known pair does not allocate.
//
// The second part's text: for an enum, the name that `EnumName(value)` (found next to the enum)
// gives; for numbers their decimal form; for texts themselves; for a pointer, the pointee's text or
// "" when it is null.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace lk {

namespace string_cache_detail {
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
struct TextEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};
template <typename T>
std::string Text(const T& v) {
  if constexpr (std::is_enum_v<T>)
    return std::string(EnumName(v));
  else if constexpr (std::is_arithmetic_v<T>)
    return std::to_string(v);
  else if constexpr (std::is_pointer_v<T>)
    return v ? Text(*v) : std::string();
  else
    return std::string(v);
}
}  // namespace string_cache_detail

template <typename T>
class StringCache {
 public:
  using Inner = std::unordered_map<T, std::string>;
  static inline std::unordered_map<std::string, Inner, string_cache_detail::TextHash, string_cache_detail::TextEq>
      m_caches;

  // par1 + "_" + the text of par2, the same string object on every call with that pair.
  static const std::string& Get(std::string_view par1, const T& par2) {
    auto outer = m_caches.find(par1);
    if (outer == m_caches.end()) outer = m_caches.emplace(std::string(par1), Inner{}).first;
    auto& inner = outer->second;
    auto it = inner.find(par2);
    if (it == inner.end()) {
      std::string text(par1);
      text += '_';
      text += string_cache_detail::Text(par2);
      it = inner.emplace(par2, std::move(text)).first;
    }
    return it->second;
  }
};

}  // namespace lk
