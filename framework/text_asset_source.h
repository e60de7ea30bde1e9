// Where game records find their text in the loaded asset bundles. The bundle manager installs the
// lookup when it starts; until then (and in a process without bundles) every lookup answers none.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lk {

// A text asset: its short name and its whole text, and the text already parsed when a worker was
// asked to read it ahead (handed to the first lookup only; none otherwise, or when the text is not
// JSON, so a reader keeps its own parse and its own error for that).
struct TextAsset {
  std::string name;
  std::string text;
  std::shared_ptr<const nlohmann::json> parsed;
};

class TextAssetSource {
 public:
  // `shortName` as the record class spells it; the lookup decides on case (the bundle index is
  // lower-case). Answers none when no loaded bundle holds a text asset of that name.
  using Lookup = std::function<std::optional<TextAsset>(std::string_view shortName)>;

  // Replaces the installed lookup; an empty function uninstalls it.
  static void Install(Lookup lookup);
  static bool IsInstalled();
  static std::optional<TextAsset> Find(std::string_view shortName);
  // Bumped whenever what the lookup can answer may have changed (a new lookup, a bundle loaded or
  // unloaded), so callers may remember a miss until then.
  static uint64_t Generation() { return s_generation; }
  static void MarkChanged() { ++s_generation; }

 private:
  static inline Lookup s_lookup;
  static inline uint64_t s_generation = 0;
};

}  // namespace lk
