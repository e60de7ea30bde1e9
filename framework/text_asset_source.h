// Where game records find their text in the loaded asset bundles. The bundle manager installs the
// lookup when it starts; until then (and in a process without bundles) every lookup answers none.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lk {

// A text asset: its short name and its whole text.
struct TextAsset {
  std::string name;
  std::string text;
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

 private:
  static inline Lookup s_lookup;
};

}  // namespace lk
