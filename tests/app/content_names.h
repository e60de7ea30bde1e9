// The names of content that the game's sources and templates use, and the built content they must
// resolve in.
//
// The naming rule. A source is every .cpp and .h of the game (the subsystem folders and app/, not
// engine/, tests/, tools/, bench/ or fuzz/), comments and raw strings left out. Only string
// literals shaped like a name (a letter, then letters, digits and "_"; or "<group>/<folder>" for a
// bundle) count, and a literal names content of a kind when:
//   1. its prefix says so: "sound_" a sound, "Effect_" an effect template, "Ani_" and "AniUI" an
//      animation clip; unless it is the name of a child looked up in a template (the argument of
//      Child, FindTransform, Find, Part, ...), which is an object's name, not an asset;
//   2. it is an argument of a loader, or of a helper that hands its argument to one, at the
//      position the table kSites (content_names.cpp) gives: GetSprite, SetSprite, L, PlaySound,
//      AgileManager::Mode2, CustomPlay, CreatePrefab, PopWindow, ...;
//   3. it is assigned to (or initialises) a variable or field whose name ends with the kind:
//      "...Sprite", "...Icon", "...Bg", "...Img" a sprite, "...Agile", "...Trigger" an agile
//      animation, "...Sound", "...Audio" a sound, "...Template" a template;
//   4. it is returned by a function whose name says it answers a sprite ("...Sprite...",
//      "...Icon...", "...Img...") or a window template (GetUIName).
// A literal joined to another part with "+", ending in "_", or returned by a "...Family" or
// "...Prefix" function is the start of a built name: some content of its kind must start with it.
// Templates name sprites ("sprite" of Image, SpriteRenderer, ParticleSystem; the prefixes of
// FramedImage and NumberDrawer), animation clips ("clip" of an animation), sounds (the audio
// package's items) and text keys (a Text whose text has the shape of a key, "UI…_…", or is a key).
//
// How a name resolves, as the game's loaders find it (short names, any letter case, except text
// keys and agile names, which are exact): a sprite named by code is in any bundle's atlas; a
// sprite named by a template is in its own bundle's atlas or in one of the bundles that are
// always loaded before any window is made (the start state's base bundles and the map's
// unconditional ones); a text key is in the English and French tables; a sound is an item of the
// audio package whose clip is a sound in the content; an agile animation is in Agile.json; an
// animation clip is a clip of some template's animation or a clip asset; an effect or template is
// a template.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace contentcheck {

enum class Kind { Sprite, Text, Sound, Agile, Clip, Effect, Template, Bundle, Child };
const char* KindName(Kind kind);
bool KindFromName(std::string_view name, Kind* kind);

struct Reference {
  Kind kind;
  std::string name;
  // The start of a name built at run time.
  bool prefix = false;
  // "file:line" in the sources, or "template <name>".
  std::string where;
  // For a template's sprites: the bundle of the template.
  std::string bundle;
};

// The references of one source text (`file` only names them).
std::vector<Reference> ScanSource(const std::string& text, const std::string& file);
// The references of every game source under `root`.
std::vector<Reference> SourceReferences(const std::filesystem::path& root);

class Content {
 public:
  // Reads every bundle under `contentDir` and its built-in templates.
  static Content Load(const std::filesystem::path& contentDir);
  bool Loaded() const { return loaded_; }
  size_t Count(Kind kind) const;
  bool Resolves(const Reference& ref) const;
  // What the templates and the animation tables name.
  std::vector<Reference> TemplateReferences() const;
  // English keys without a text in `language`.
  std::vector<std::string> TextsMissingIn(const std::string& language) const;
  // Template captions that show a word but are no text key ("template <name> (<bundle>): <path> \"<text>\"").
  std::vector<std::string> CaptionsNotKeys() const;
  // Keys whose text in the table `language` is their text in the table `english`, but for the
  // English texts `same` allows. Tables are named as the game loads them: "English", "French", and
  // the built-in local ones "Local_English", "Local_French".
  std::vector<std::string> TextsLeftInEnglish(const std::string& english, const std::string& language,
                                              const std::set<std::string>& same) const;
  // The text of `key` in `language`; "" when there is none.
  std::string TextOf(const std::string& language, const std::string& key) const;
  bool HasText(const std::string& language, const std::string& key) const;
  // Every template's JSON text by its authored name, and the bundle (or "builtin") that holds it.
  const std::map<std::string, std::string>& TemplateTexts() const { return templateJson_; }
  const std::string& TemplateBundle(const std::string& name) const { return templateBundle_.at(name); }
  // The buttons, toggles and input fields of the templates that no source names (see
  // UnboundControls), "template <name> (<bundle>): <path> (<type>)".
  std::vector<std::string> UnboundControls(const std::set<std::string>& sourceNames) const;

 private:
  bool SpriteIn(const std::string& lower, const std::set<std::string>* bundles) const;
  bool loaded_ = false;
  // Lower-case short name → bundles holding it, per asset kind.
  std::map<std::string, std::set<std::string>> sprites_, templates_, audio_, clipAssets_;
  std::map<std::string, std::string> templateBundle_;  // authored template name → bundle
  std::map<std::string, std::string> templateJson_;    // authored template name → its JSON text
  std::set<std::string> bundles_, resident_;
  std::map<std::string, std::set<std::string>> texts_;                    // language → keys
  std::map<std::string, std::map<std::string, std::string>> textValues_;  // language → key → text
  std::set<std::string> agiles_, inlineClips_, objectNames_;
  std::map<std::string, std::string> soundItems_;                  // item → clip
  std::vector<std::pair<std::string, std::string>> schemaAgiles_;  // (agile, window)
};

// Every name-shaped string literal of the game's sources under `root` (as SourceReferences reads
// them): the names code can look a template's object up by.
std::set<std::string> SourceNames(const std::filesystem::path& root);
std::set<std::string> SourceNamesOf(const std::string& text);
// A control is bound when code can reach it by its name: code binds a template's controls by the
// names it looks them up by, so a control whose name no source holds is dead. Names built at run
// time count: the name is a literal followed by an index ("Star" + n) or two literals joined
// ("Button" + a view's name). A template marks a control that is only a picture with
// "decoration": true on the control.
std::vector<std::string> UnboundControlsOf(const std::string& templateText, const std::string& where,
                                           const std::set<std::string>& sourceNames);

// A caption shows a word when it holds two letters in a row ("OK", "Play"; any letter outside ASCII
// counts): it must then be a text key. Counts, prices, timers and marks ("0", "X0", "+", "...",
// "?", "||") are the same in every language, or the code writes them over.
bool CaptionWantsKey(const std::string& text);
// Templates that no player sees, whose captions are exempt: the developer panel (developer mode only).
bool ExemptFromCaptionKeys(const std::string& templateName);

// content/same_in_french.txt: the English texts that are French as they are, one a line,
// "<text>  # <reason>".
struct SameTexts {
  std::set<std::string> texts;
  std::string errors;
  static SameTexts Load(const std::filesystem::path& file);
};

// content/optional_names.txt: one name a line, "<kind> <name>  # <reason>".
class OptionalNames {
 public:
  struct Entry {
    Kind kind;
    std::string name, reason;
  };
  static OptionalNames Load(const std::filesystem::path& file);
  bool Lists(Kind kind, const std::string& name) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  const std::string& Errors() const { return errors_; }

 private:
  std::vector<Entry> entries_;
  std::string errors_;
};

}  // namespace contentcheck
