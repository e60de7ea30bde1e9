/*
 * Checks that asset names written as string literals in the game sources, or stored in the
 * templates, exist in the built content. ScanSource turns literals into Reference records by
 * reading the code around them, Content::TemplateReferences does the same for templates, and
 * Content::Resolves looks each record up in the tables that Content::Load filled, so Load has to
 * come first. The source scan rests on one rule: each blanked copy of a text keeps its length, so
 * an offset means the same place in all of them. Other checks run the opposite way, from template
 * controls to source names, or compare the language tables. Two list readers supply the accepted
 * exceptions, each with a reason.
 */
#include "tests/app/content_names.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "shell/map_state.h"
#include "shell/start_state.h"

namespace contentcheck {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The table serves both directions, KindName and KindFromName. A kind without a row prints as "?"
// and cannot be written in the list of optional names.
struct KindRow {
  Kind kind;
  const char* name;
};
constexpr KindRow kKinds[] = {{Kind::Sprite, "sprite"},     {Kind::Text, "text"},     {Kind::Sound, "sound"},
                              {Kind::Agile, "agile"},       {Kind::Clip, "clip"},     {Kind::Effect, "effect"},
                              {Kind::Template, "template"}, {Kind::Bundle, "bundle"}, {Kind::Child, "child"}};

// Loaders and the helpers that hand a parameter to one: callee (its last name) and the argument
// position that is a name.
struct Site {
  const char* callee;
  int arg;
  Kind kind;
};
// Positions count from 0 and the match is on the bare callee name, whatever class it belongs to.
// One callee may have several rows: PlayPage takes an agile name at 0 and a sound at 2, while
// ShowBlockTips takes a sprite at 0 and a clip at 2.
constexpr Site kSites[] = {
    // pictures
    {"GetSprite", 0, Kind::Sprite},
    {"LookupSprite", 0, Kind::Sprite},
    {"SetSprite", 1, Kind::Sprite},
    {"ShowBlockTips", 0, Kind::Sprite},
    {"ShowTip", 0, Kind::Sprite},
    {"ShowImgTips", 0, Kind::Sprite},
    {"ShowSwitch", 3, Kind::Sprite},
    {"ShowSwitch", 4, Kind::Sprite},
    // texts
    {"GetLocalizationStr", 0, Kind::Text},
    {"L", 0, Kind::Text},
    {"Loc", 0, Kind::Text},
    {"LocFormat", 0, Kind::Text},
    {"ShowLocalizationTips", 0, Kind::Text},
    {"Toast", 0, Kind::Text},
    {"ToastUnlockAtLevel", 0, Kind::Text},
    {"DialogCaption", 1, Kind::Text},
    {"Format", 0, Kind::Text},
    {"Format1", 0, Kind::Text},
    {"Format2", 0, Kind::Text},
    {"WithLevel", 0, Kind::Text},
    {"Fill", 0, Kind::Text},
    {"Tip", 0, Kind::Text},
    {"PopConfirm", 1, Kind::Text},
    {"PopConfirm", 2, Kind::Text},
    {"PlayerText", 0, Kind::Text},
    // sounds
    {"PlaySound", 0, Kind::Sound},
    {"PlayMultipleSound", 0, Kind::Sound},
    {"StopSound", 0, Kind::Sound},
    {"SetAudio", 0, Kind::Sound},
    {"Sound", 0, Kind::Sound},
    {"PlayMusic", 0, Kind::Sound},
    {"PlayPage", 2, Kind::Sound},
    // agile animations
    {"Mode1", 0, Kind::Agile},
    {"Mode2", 0, Kind::Agile},
    {"Mode3", 0, Kind::Agile},
    {"Mode4", 0, Kind::Agile},
    {"HasAgile", 0, Kind::Agile},
    {"PlayFtueAgile", 1, Kind::Agile},
    {"PlayPage", 0, Kind::Agile},
    {"PlayBoard", 2, Kind::Agile},
    {"PlayBoard", 3, Kind::Agile},
    {"PlayOn", 1, Kind::Agile},
    // animation clips
    {"CustomPlay", 1, Kind::Clip},
    {"PlayThen", 1, Kind::Clip},
    {"PlayBoardClip", 0, Kind::Clip},
    {"PlayClip", 1, Kind::Clip},
    {"PlayLegacy", 1, Kind::Clip},
    {"ResetAnimation", 1, Kind::Clip},
    {"PlayAnimation", 0, Kind::Clip},
    {"PlayBlockAnimation", 2, Kind::Clip},
    {"ShowBlockTips", 2, Kind::Clip},
    // effects and templates
    {"PlayEffect", 0, Kind::Effect},
    {"PlayBlockEffect", 2, Kind::Effect},
    {"PlayParticleEffect", 0, Kind::Effect},
    {"GetPrefab", 0, Kind::Template},
    {"CreatePrefab", 0, Kind::Template},
    {"PopWindow", 0, Kind::Template},
    {"ShowWindow", 0, Kind::Template},
    {"PopOffer", 0, Kind::Template},
    // bundles
    {"LoadBundle", 0, Kind::Bundle},
    {"LoadBundleSpriteAtlas", 0, Kind::Bundle},
    {"HasLoaded", 0, Kind::Bundle},
    {"UnLoad", 0, Kind::Bundle},
};

// Calls that look a child object up by its name: their names are objects, not assets.
constexpr const char* kChildLookups[] = {"Child",   "FindTransform", "Find",    "FindByName", "Part", "PartObject",
                                         "ChildOf", "Obj",           "ImageAt", "FindChild",  "Text", "Input"};

// Declared names whose ending says what they hold.
struct Ending {
  const char* ending;
  Kind kind;
};
// Compared with the lower-case form of the declared name, so `winBg` counts as a sprite and
// `showAgile` as an agile animation.
constexpr Ending kEndings[] = {{"sprite", Kind::Sprite}, {"icon", Kind::Sprite}, {"bg", Kind::Sprite},
                               {"img", Kind::Sprite},    {"agile", Kind::Agile}, {"trigger", Kind::Agile},
                               {"sound", Kind::Sound},   {"audio", Kind::Sound}, {"template", Kind::Template}};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for a negative char, which a byte of a non-ASCII
  // character can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
bool EndsWith(std::string_view s, std::string_view e) {
  // The size test has to come first, because the subtraction would wrap round for a text shorter
  // than the ending.
  return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The filter that keeps messages and formats out of the scan: a letter first, then letters, digits
// or underscores. "Hello world", "1st" and the empty string all fail.
bool NameShaped(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), IdentChar);
}
// A known group followed by exactly one name. "ui/ui_login" passes; "ui/" has no name and "ui/a/b"
// fails because the rest still holds a slash.
bool BundleShaped(std::string_view s) {
  static constexpr std::string_view kGroups[] = {"ui/",       "effect/", "audio/",     "datas/",
                                                 "language/", "room/",   "dialogroom/"};
  for (auto g : kGroups)
    if (StartsWith(s, g) && s.size() > g.size() && NameShaped(s.substr(g.size()))) return true;
  return false;
}

// The text with comments and raw strings blanked (newlines kept), so literals and code stand at
// their own offsets.
std::string Blank(const std::string& src) {
  std::string out = src;
  const size_t n = src.size();
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  size_t i = 0;
  while (i < n) {
    const char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      size_t j = src.find('\n', i);
      if (j == std::string::npos) j = n;
      blank(i, j);
      i = j;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      size_t j = src.find("*/", i + 2);
      // A comment that is not closed runs to the end of the text.
      j = j == std::string::npos ? n : j + 2;
      blank(i, j);
      i = j;
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' && (i == 0 || !IdentChar(src[i - 1]) || src[i - 1] == '8')) {
      const size_t open = src.find('(', i + 2);
      if (open == std::string::npos) return out;
      // The closing mark is built from the raw string's own delimiter: R"x( ends at )x" and not at
      // a plain )" inside it. The test before this branch rejects an R that ends a longer
      // identifier, but lets the 8 of a u8R prefix through.
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      size_t j = src.find(close, open);
      j = j == std::string::npos ? n : j + close.size();
      blank(i, j);
      i = j;
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < n && src[j] != c && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// Moves the caller's index to the left. The index is signed because it may pass the start and
// become -1, which is reported as false.
bool SkipSpaceBack(const std::string& s, long& k) {
  while (k >= 0 && std::isspace(static_cast<unsigned char>(s[static_cast<size_t>(k)]))) --k;
  return k >= 0;
}
// Returns the identifier that ends at k, ignoring spaces between. With k just before the bracket
// of `Foo::Bar (` it gives "Bar", since the colon stops it. It is empty when another character,
// such as an operator, stands there.
std::string IdentBefore(const std::string& s, long k) {
  if (!SkipSpaceBack(s, k)) return "";
  const long end = k + 1;
  while (k >= 0 && IdentChar(s[static_cast<size_t>(k)])) --k;
  return s.substr(static_cast<size_t>(k + 1), static_cast<size_t>(end - k - 1));
}

// What stands around the literal that starts at `at`: the call it is an argument of (and which),
// or the name it is assigned to, and whether it is returned.
struct Context {
  // For `GameDebug::Log("x")` the callee is "Log" and the qualifier "GameDebug".
  std::string callee, qualifier;
  int arg = 0;
  std::string assigned;
  bool returned = false;
};
// Walks to the left from the literal. `depth` counts brackets that closed on the way, so their
// commas are ignored: in `PlayPage(Get(a, b), 1, "x")` two commas count and the literal is
// argument 2. The text must have its literals blanked, or a bracket inside a string would upset
// the depth.
Context ContextAt(const std::string& s, size_t at) {
  Context ctx;
  int depth = 0, commas = 0;
  long k = static_cast<long>(at) - 1;
  // The walk gives up after 600 characters. A literal deep inside a long table then has no callee
  // and no assigned name.
  const long stop = std::max(0L, static_cast<long>(at) - 600);
  for (; k >= stop; --k) {
    const char ch = s[static_cast<size_t>(k)];
    if (ch == ')' || ch == ']' || ch == '}') {
      ++depth;
    } else if (ch == '(' || ch == '[' || ch == '{') {
      // This bracket belongs to a closing one already passed, so the walk goes on beyond it.
      if (depth > 0) {
        --depth;
        continue;
      }
      if (ch == '(') {
        ctx.callee = IdentBefore(s, k - 1);
        ctx.arg = commas;
        // Finds where the callee begins, again allowing spaces before the bracket, to see whether
        // "::" stands directly in front of it.
        long q = k - 1;
        SkipSpaceBack(s, q);
        q -= static_cast<long>(ctx.callee.size());
        if (q >= 1 && s[static_cast<size_t>(q)] == ':' && s[static_cast<size_t>(q - 1)] == ':')
          ctx.qualifier = IdentBefore(s, q - 2);
      } else if (ch == '{') {
        // Handles a braced initialiser with or without "=" and with array brackets: for `kSounds[]
        // = {"a"` it steps over "=", then from "]" back past "[", and reads "kSounds".
        long q = k - 1;
        if (SkipSpaceBack(s, q) && s[static_cast<size_t>(q)] == '=') --q;
        if (SkipSpaceBack(s, q) && s[static_cast<size_t>(q)] == ']') {
          while (q >= 0 && s[static_cast<size_t>(q)] != '[') --q;
          --q;
        }
        ctx.assigned = IdentBefore(s, q);
      }
      // An open "[" ends the walk with nothing recorded, so the key in `table["key"]` is not taken
      // for an argument or an assigned value.
      break;
    } else if (ch == ',' && depth == 0) {
      ++commas;
    } else if ((ch == ';' || ch == '}') && depth == 0) {
      break;
    } else if (ch == '=' && depth == 0 && k > 0) {
      const char before = s[static_cast<size_t>(k - 1)], after = s[static_cast<size_t>(k + 1)];
      // Comparisons are not assignments. For "==" the right-hand sign is rejected by the character
      // before it and the left-hand one by the character after it. In `x = c ? "a" : "b"` both
      // literals reach the same "=" and so the same name.
      if (before != '=' && before != '!' && before != '<' && before != '>' && after != '=') {
        ctx.assigned = IdentBefore(s, k - 1);
        break;
      }
    }
  }
  // "return" within the same statement, before any call or brace.
  if (ctx.callee.empty() && ctx.assigned.empty()) {
    // Looks back at most 200 characters for the nearest "return". A semicolon or brace after it
    // means another statement, and the checks on both sides refuse longer identifiers such as
    // `returned`.
    const size_t from = at > 200 ? at - 200 : 0;
    const std::string before = s.substr(from, at - from);
    const size_t r = before.rfind("return");
    if (r != std::string::npos && before.find_first_of(";{}", r) == std::string::npos &&
        (r == 0 || !IdentChar(before[r - 1])) && r + 6 < before.size() && !IdentChar(before[r + 6]))
      ctx.returned = true;
  }
  return ctx;
}

// The function a column-0 line defines: the name before its first "(".
std::string FunctionOf(std::string_view line) {
  // Indented lines, braces and preprocessor lines begin with something other than a letter or
  // underscore and define nothing here.
  if (line.empty() || !(std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_')) return "";
  for (std::string_view kw : {"namespace", "using", "class", "struct", "enum", "template", "return", "static_assert",
                              "LK_", "TEST", "if", "for", "while"})
    if (StartsWith(line, kw)) return "";
  const size_t paren = line.find('(');
  // Lines without a bracket, or with a semicolon before it, are not headers. A missing semicolon
  // gives npos, which is larger than any offset, so such lines pass.
  if (paren == std::string_view::npos || line.find(';') < paren) return "";
  long k = static_cast<long>(paren) - 1;
  const std::string s(line);
  // For `std::string Shop::IconName(int id)` this gives "IconName", without the class.
  return IdentBefore(s, k);
}

bool Contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

}  // namespace

const char* KindName(Kind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  return "?";
}

// On false the output is left untouched, so a caller must not read it then.
bool KindFromName(std::string_view name, Kind* kind) {
  for (const auto& k : kKinds)
    if (name == k.name) {
      *kind = k.kind;
      return true;
    }
  return false;
}

// Calls fn(start, end, escaped) for each double-quoted literal of `s`: start at its opening quote,
// end at its closing one (or where the line or text ends first), escaped when it holds a backslash.
// A character literal is passed over, so '"' opens no string.
template <typename F>
void ForEachLiteral(const std::string& s, F&& fn) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\'') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '\'' && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      i = j;
      continue;
    }
    if (s[i] != '"') continue;
    size_t j = i + 1;
    bool escaped = false;
    while (j < s.size() && s[j] != '"' && s[j] != '\n') {
      if (s[j] == '\\') escaped = true, ++j;
      ++j;
    }
    // The end may lie at a newline or past the end of the text when the literal is not closed, so
    // a callback has to check it before reading there.
    fn(i, j, escaped);
    i = j;
  }
}

// Three texts share their offsets: the source, `s` without comments and raw strings, and `code`
// without the contents of literals as well. Names are read from `s` and their surroundings from
// `code`.
std::vector<Reference> ScanSource(const std::string& text, const std::string& file) {
  std::vector<Reference> refs;
  const std::string s = Blank(text);
  // The same with what literals hold blanked, for reading the code around them.
  std::string code = s;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] != '"' && code[i] != '\'') continue;
    const char q = code[i];
    size_t j = i + 1;
    while (j < code.size() && code[j] != q && code[j] != '\n') {
      // The backslash and the character after it are blanked together, so an escaped quote does
      // not end the literal early. The quotes themselves stay.
      if (code[j] == '\\' && j + 1 < code.size()) code[j++] = ' ';
      code[j++] = ' ';
    }
    i = j;
  }
  // Column-0 function headers, by offset.
  std::vector<std::pair<size_t, std::string>> functions;
  // Entry n holds the offset where line n + 1 begins; the table serves both the header search and
  // the line numbers in the result.
  std::vector<size_t> lineStarts{0};
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n') lineStarts.push_back(i + 1);
  for (size_t li = 0; li < lineStarts.size(); ++li) {
    const size_t from = lineStarts[li];
    const size_t to = li + 1 < lineStarts.size() ? lineStarts[li + 1] - 1 : s.size();
    std::string f = FunctionOf(std::string_view(s).substr(from, to - from));
    if (!f.empty()) functions.emplace_back(from, std::move(f));
  }
  // Literals arrive in rising offsets, so one forward pass over the headers is enough: `function`
  // is the last header at or before the current literal.
  size_t fi = 0;
  std::string function;
  ForEachLiteral(s, [&](size_t start, size_t j, bool escaped) {
    // An unclosed literal and one with an escape cannot be an asset name.
    if (j >= s.size() || s[j] != '"' || escaped) return;
    const std::string lit = s.substr(start + 1, j - start - 1);
    const bool bundle = BundleShaped(lit);
    if (!NameShaped(lit) && !bundle) return;
    while (fi < functions.size() && functions[fi].first <= start) function = functions[fi++].second;

    size_t after = j + 1;
    while (after < code.size() && code[after] == ' ') ++after;
    long before = static_cast<long>(start) - 1;
    SkipSpaceBack(code, before);
    const std::string lowerFunction = Lower(function);
    // A literal next to "+" or ending in "_" is only part of a name. For `"icon_" + id` the check
    // later is whether some asset begins with "icon_", not whether one is called that.
    bool prefix = (after < code.size() && code[after] == '+') ||
                  (before >= 0 && code[static_cast<size_t>(before)] == '+') || EndsWith(lit, "_");

    const Context ctx = ContextAt(code, start);
    // A literal compared with a name read elsewhere ("name() == ...") is not loaded by it.
    const bool compared =
        before >= 1 && code[static_cast<size_t>(before)] == '=' &&
        (code[static_cast<size_t>(before - 1)] == '=' || code[static_cast<size_t>(before - 1)] == '!');
    if (EndsWith(Lower(ctx.assigned), "prefix")) prefix = true;
    if (ctx.returned && (Contains(lowerFunction, "family") || Contains(lowerFunction, "prefix"))) prefix = true;
    const bool childLookup =
        std::any_of(std::begin(kChildLookups), std::end(kChildLookups), [&](const char* c) { return ctx.callee == c; });
    std::set<Kind> kinds;
    // A text shaped like a bundle path is taken as a bundle wherever it stands. The spellings
    // below are recognised without a known call as well, which catches names held in tables, but
    // not names of child objects or literals in a comparison.
    if (bundle) {
      kinds.insert(Kind::Bundle);
    } else if (!childLookup && !compared) {
      if (StartsWith(lit, "sound_")) kinds.insert(Kind::Sound);
      if (StartsWith(lit, "Effect_")) kinds.insert(Kind::Effect);
      if (StartsWith(lit, "Ani_") || StartsWith(lit, "AniUI")) kinds.insert(Kind::Clip);
    }
    // Logging calls share callee names with real loaders, so the site table is not applied to
    // them.
    const bool logging = ctx.qualifier == "GameDebug" || ctx.qualifier == "Log";
    for (const Site& site : kSites)
      if (!logging && ctx.callee == site.callee && ctx.arg == site.arg && (site.kind == Kind::Bundle) == bundle)
        kinds.insert(site.kind);
    if (!ctx.assigned.empty() && !bundle) {
      const std::string lowerName = Lower(ctx.assigned);
      for (const Ending& e : kEndings)
        if (EndsWith(lowerName, e.ending)) {
          kinds.insert(e.kind);
          break;
        }
    }
    // For a returned literal the enclosing function tells the kind: one whose name contains "icon"
    // yields sprites.
    if (ctx.returned && !bundle) {
      if (Contains(lowerFunction, "sprite") || Contains(lowerFunction, "icon") || Contains(lowerFunction, "img"))
        kinds.insert(Kind::Sprite);
      if (function == "GetUIName") kinds.insert(Kind::Template);
    }
    // One-line class members ("std::string GetUIName() override { return "UIFoo"; }").
    if (!bundle) {
      // On the first line rfind gives npos, and adding 1 wraps it to 0, the start of the text.
      const size_t lineStart = code.rfind('\n', start) + 1;
      const std::string_view line = std::string_view(code).substr(lineStart, start - lineStart);
      if (Contains(line, "GetUIName()") && Contains(line, "return")) kinds.insert(Kind::Template);
    }
    // A literal whose use is not recognised is dropped without a report.
    if (kinds.empty()) return;
    const size_t line =
        static_cast<size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), start) - lineStarts.begin());
    // A literal can have several kinds and gives one record for each. The bundle stays empty, so
    // Resolves looks for a sprite in all bundles.
    for (Kind k : kinds) refs.push_back({k, lit, prefix, file + ":" + std::to_string(line), ""});
  });
  return refs;
}

// Takes far more than ScanSource: any literal counts, whatever it is used for, because the
// question here is whether the sources mention an object at all.
std::set<std::string> SourceNamesOf(const std::string& text) {
  std::set<std::string> names;
  const std::string s = Blank(text);
  ForEachLiteral(s, [&](size_t i, size_t j, bool) {
    // The end can lie past the text for an unclosed literal, so it is clamped first.
    const std::string lit = s.substr(i + 1, std::min(j, s.size()) - i - 1);
    // A path names each object on it ("Panel/BtnClose").
    size_t from = 0;
    // After the last part `from` becomes size + 1, which ends the loop. An empty part, as in
    // "a//b", is refused by NameShaped.
    while (from <= lit.size()) {
      size_t to = lit.find('/', from);
      if (to == std::string::npos) to = lit.size();
      const std::string part = lit.substr(from, to - from);
      if (NameShaped(part)) names.insert(part);
      from = to + 1;
    }
  });
  return names;
}

// Reads only the folders below the root; source files lying directly in it are skipped, as are
// folders whose name begins with "build" or a dot.
std::set<std::string> SourceNames(const fs::path& root) {
  static const std::set<std::string> kNotGame = {"engine",  "tests",   "tools", "bench", "fuzz", "build",
                                                 "content", "scripts", "cmake", ".git",  ".ci"};
  std::set<std::string> names;
  for (const auto& top : fs::directory_iterator(root)) {
    if (!top.is_directory()) continue;
    const std::string name = top.path().filename().string();
    if (kNotGame.count(name) || StartsWith(name, "build") || StartsWith(name, ".")) continue;
    for (const auto& e : fs::recursive_directory_iterator(top.path())) {
      if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      names.merge(SourceNamesOf(ss.str()));
    }
  }
  return names;
}

namespace {

// Accepts a name in three ways: as it stands, without its trailing digits ("Item12" through
// "Item"), or as two parts that both occur ("BtnClose" through "Btn" and "Close"). The parts need
// not be joined anywhere in the sources, so an accidental split also counts as named.
bool NamedBySource(const std::string& name, const std::set<std::string>& names) {
  if (names.count(name)) return true;
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  if (digits < name.size() && digits > 0 && names.count(name.substr(0, digits))) return true;
  for (size_t cut = 1; cut < name.size(); ++cut)
    if (names.count(name.substr(0, cut)) && names.count(name.substr(cut))) return true;
  return false;
}

}  // namespace

// Lists the buttons, toggles and input fields whose object name the sources do not mention. A text
// that is not valid JSON gives an empty list, not an error.
std::vector<std::string> UnboundControlsOf(const std::string& templateText, const std::string& where,
                                           const std::set<std::string>& sourceNames) {
  std::vector<std::string> out;
  const json j = json::parse(templateText, nullptr, false);
  if (j.is_discarded()) return out;
  std::vector<std::pair<const json*, std::string>> stack{{&j, ""}};
  while (!stack.empty()) {
    // The entry is copied before pop_back destroys it. The node pointers stay valid because the
    // parsed document is not changed during the walk.
    auto [node, path] = stack.back();
    stack.pop_back();
    if (!node->is_object()) continue;
    const std::string name = node->value("name", std::string());
    const std::string here = path + "/" + name;
    if (node->contains("components") && (*node)["components"].is_array())
      for (const auto& comp : (*node)["components"]) {
        if (!comp.is_object()) continue;
        const std::string type = comp.value("type", "");
        if (type != "Button" && type != "Toggle" && type != "InputField") continue;
        // A control marked as a decoration is accepted without a name in the sources.
        if (comp.value("decoration", false) || NamedBySource(name, sourceNames)) continue;
        out.push_back(where + here + " (" + type + ")");
      }
    if (node->contains("children") && (*node)["children"].is_array())
      for (const auto& child : (*node)["children"]) stack.push_back({&child, here});
  }
  return out;
}

std::vector<std::string> Content::UnboundControls(const std::set<std::string>& sourceNames) const {
  std::vector<std::string> out;
  for (const auto& [name, text] : templateJson_) {
    // at() throws for an unknown name; Load keeps this from happening by setting the bundle of a
    // template wherever it sets its text.
    auto found = UnboundControlsOf(text, "template " + name + " (" + templateBundle_.at(name) + "): ", sourceNames);
    out.insert(out.end(), found.begin(), found.end());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Reference> SourceReferences(const fs::path& root) {
  static const std::set<std::string> kNotGame = {"engine",  "tests",   "tools", "bench", "fuzz", "build",
                                                 "content", "scripts", "cmake", ".git",  ".ci"};
  std::vector<Reference> refs;
  std::vector<fs::path> files;
  for (const auto& top : fs::directory_iterator(root)) {
    if (!top.is_directory()) continue;
    const std::string name = top.path().filename().string();
    if (kNotGame.count(name) || StartsWith(name, "build") || StartsWith(name, ".")) continue;
    for (const auto& e : fs::recursive_directory_iterator(top.path()))
      if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
        files.push_back(e.path());
  }
  // Directory iteration has no fixed order, so the files are sorted to give the same report on
  // every run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto found = ScanSource(ss.str(), fs::relative(f, root).string());
    refs.insert(refs.end(), found.begin(), found.end());
  }
  return refs;
}

// ---- Content ---------------------------------------------------------------------------------

namespace {

// Visits the whole tree. A name counts as an object's only when the node also has components or
// children, which keeps the names of clips and list items out of `names`. Clips may be given as
// objects with a name or as plain strings.
void CollectFromTemplate(const json& node, std::set<std::string>& clips, std::set<std::string>& names) {
  if (node.is_object()) {
    if (node.contains("name") && node["name"].is_string() && (node.contains("components") || node.contains("children")))
      names.insert(node["name"].get<std::string>());
    if (node.value("type", "") == "LegacyAnimation" || node.value("type", "") == "Animation")
      if (node.contains("clips") && node["clips"].is_array())
        for (const auto& c : node["clips"]) {
          if (c.is_object() && c.contains("name") && c["name"].is_string()) clips.insert(c["name"].get<std::string>());
          if (c.is_string()) clips.insert(c.get<std::string>());
        }
    for (const auto& [k, v] : node.items()) CollectFromTemplate(v, clips, names);
  } else if (node.is_array()) {
    for (const auto& v : node) CollectFromTemplate(v, clips, names);
  }
}

// "UIShop_Title" has the shape of a key; "UIShop" lacks the underscore and "UIShop_" has nothing
// after it.
bool KeyShaped(const std::string& text) {
  if (!StartsWith(text, "UI") || !NameShaped(text)) return false;
  const size_t u = text.find('_');
  return u != std::string::npos && u + 1 < text.size();
}

}  // namespace

// Returns an empty Content when the folder does not exist. Bundles that cannot be opened, and
// tables that are not valid JSON, are passed over.
Content Content::Load(const fs::path& contentDir) {
  Content c;
  if (!fs::is_directory(contentDir)) return c;
  for (const auto& e : fs::recursive_directory_iterator(contentDir)) {
    if (!e.is_regular_file() || e.path().extension() != ".bundle") continue;
    auto b = engine::AssetBundle::LoadFromFile(e.path().string());
    if (!b) continue;
    const std::string bundle = b->name();
    c.bundles_.insert(bundle);
    for (const std::string& path : b->GetAllAssetNames()) {
      const auto kind = b->KindOf(path);
      const std::string display = b->DisplayName(path).value_or(engine::ShortAssetName(path));
      // Sprites, templates, audio and clip assets are stored under lower-case names, so they are
      // found whatever the case. Text keys, agile names and bundle names keep their case.
      const std::string lower = Lower(display);
      if (!kind) continue;
      switch (*kind) {
        case engine::AssetKind::AtlasSprite:
        case engine::AssetKind::Texture:
          c.sprites_[lower].insert(bundle);
          break;
        case engine::AssetKind::Prefab:
          c.templates_[lower].insert(bundle);
          // When two bundles hold a template of the same name, `templates_` lists both, while this
          // entry keeps the one read last.
          c.templateBundle_[display] = bundle;
          if (auto text = b->LoadText(path)) c.templateJson_[display] = *text;
          break;
        case engine::AssetKind::Audio:
          c.audio_[lower].insert(bundle);
          break;
        case engine::AssetKind::Text: {
          auto text = b->LoadText(path);
          if (!text) break;
          if (bundle == "effect/game_animation") c.clipAssets_[lower].insert(bundle);
          // `texts_` takes every key, but `textValues_` only those whose value is a string, so a
          // key can exist without a value.
          if (StartsWith(bundle, "language/lang_")) {
            const json j = json::parse(*text, nullptr, false);
            if (j.is_object() && j.contains("LocalizationItems"))
              for (const auto& item : j["LocalizationItems"])
                if (item.contains("Key") && item["Key"].is_string()) {
                  const std::string key = item["Key"].get<std::string>();
                  c.texts_[display].insert(key);
                  if (item.contains("Value") && item["Value"].is_string())
                    c.textValues_[display][key] = item["Value"].get<std::string>();
                }
          }
          if (lower == "agile") {
            const json j = json::parse(*text, nullptr, false);
            if (j.is_object() && j.contains("values"))
              for (const auto& v : j["values"])
                if (v.contains("Name") && v["Name"].is_string()) c.agiles_.insert(v["Name"].get<std::string>());
          }
          if (lower == "windowschema") {
            const json j = json::parse(*text, nullptr, false);
            if (j.is_object() && j.contains("values"))
              for (const auto& v : j["values"])
                for (const char* field : {"Show", "Hide", "Idle"})
                  if (v.contains(field) && v[field].is_string() && !v[field].get<std::string>().empty())
                    c.schemaAgiles_.emplace_back(v[field].get<std::string>(), v.value("window", std::string()));
          }
          break;
        }
        default:
          break;
      }
    }
  }
  // Built-in templates, read before any bundle.
  const fs::path builtin = contentDir / "builtin" / "Prefab";
  if (fs::is_directory(builtin))
    for (const auto& e : fs::directory_iterator(builtin)) {
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      const std::string name = e.path().stem().string();
      c.templates_[Lower(name)].insert("builtin");
      // Built-in templates are read here after the bundles, so one with the same name replaces the
      // bundle's entry and text.
      c.templateBundle_[name] = "builtin";
      c.templateJson_[name] = ss.str();
    }
  // The built-in local tables, read before any bundle.
  const fs::path local = contentDir / "builtin" / "Language";
  // These tables go into `textValues_` only: TextOf and HasText see them, but a key found nowhere
  // else does not resolve as a text.
  if (fs::is_directory(local))
    for (const auto& e : fs::directory_iterator(local)) {
      std::ifstream in(e.path());
      const json j = json::parse(in, nullptr, false);
      if (!j.is_object() || !j.contains("LocalizationItems")) continue;
      for (const auto& item : j["LocalizationItems"])
        if (item.contains("Key") && item["Key"].is_string() && item.contains("Value") && item["Value"].is_string())
          c.textValues_[e.path().stem().string()][item["Key"].get<std::string>()] = item["Value"].get<std::string>();
    }
  // This pass runs once all templates are known, so text that a later template replaced adds no
  // names or clips.
  for (const auto& [name, text] : c.templateJson_) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) continue;
    CollectFromTemplate(j, c.inlineClips_, c.objectNames_);
    // An item without a clip of its own uses its name as the clip. Resolves needs this map to get
    // from a sound name to an audio asset.
    if (name == "AudioController")
      for (const auto& comp : j.value("components", json::array()))
        if (comp.value("type", "") == "AudioItems")
          for (const auto& item : comp.value("items", json::array()))
            c.soundItems_[item.value("name", std::string())] = item.value("clip", item.value("name", std::string()));
  }
  // Bundles that are there before any window is made.
  for (std::string_view b : lk::StartState::kBaseBundles)
    if (b != "ui/ui_login") c.resident_.insert(std::string(b));
  // Entries with a load condition are left out, since their sprites cannot be counted on when a
  // window opens.
  for (const auto& b : lk::MapState::BundleTable())
    if (b.when == lk::MapState::SubscribeWhen::Always && b.loadCondition.empty())
      c.resident_.insert(std::string(b.bundle));
  // Built-in files alone do not count as loaded content; at least one bundle must have opened.
  c.loaded_ = !c.bundles_.empty();
  return c;
}

// Effects and templates share one table, so both give the same number. Texts are counted in the
// English table, or as 0 without it.
size_t Content::Count(Kind kind) const {
  switch (kind) {
    case Kind::Sprite:
      return sprites_.size();
    case Kind::Template:
    case Kind::Effect:
      return templates_.size();
    case Kind::Text:
      return texts_.count("English") ? texts_.at("English").size() : 0;
    case Kind::Sound:
      return soundItems_.size();
    case Kind::Agile:
      return agiles_.size();
    case Kind::Clip:
      return inlineClips_.size() + clipAssets_.size();
    case Kind::Bundle:
      return bundles_.size();
    case Kind::Child:
      return objectNames_.size();
  }
  return 0;
}

// A null set means that any bundle will do; otherwise at least one bundle holding the sprite has
// to be in the set.
bool Content::SpriteIn(const std::string& lower, const std::set<std::string>* bundles) const {
  auto it = sprites_.find(lower);
  if (it == sprites_.end()) return false;
  if (!bundles) return true;
  return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& b) { return bundles->count(b) > 0; });
}

bool Content::Resolves(const Reference& r) const {
  const std::string lower = Lower(r.name);
  // Works on sets and on maps, where the key is the name. With `caseless` the wanted text is
  // lower-cased but the entries are not, so it fits only tables with lower-case keys.
  auto anyStarts = [&](const auto& names, bool caseless) {
    const std::string want = caseless ? lower : r.name;
    for (const auto& entry : names) {
      const std::string& n = [&]() -> const std::string& {
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, std::string>)
          return entry;
        else
          return entry.first;
      }();
      if (StartsWith(n, want)) return true;
    }
    return false;
  };
  // A sound needs both steps: an item of that name, and an audio asset for the clip the item
  // points to.
  auto soundOk = [&](const std::string& item) {
    auto it = soundItems_.find(item);
    return it != soundItems_.end() && audio_.count(Lower(it->second));
  };
  switch (r.kind) {
    case Kind::Sprite: {
      if (r.prefix) return anyStarts(sprites_, true);
      if (r.bundle.empty()) return SpriteIn(lower, nullptr);
      // A sprite used by a template must be in the template's own bundle or in one that is
      // resident. The same sprite in another bundle does not count, even though it exists.
      std::set<std::string> scope = resident_;
      scope.insert(r.bundle);
      return SpriteIn(lower, &scope);
    }
    case Kind::Text: {
      const auto en = texts_.find("English");
      if (en == texts_.end()) return false;
      if (r.prefix) return anyStarts(en->second, false);
      return en->second.count(r.name) > 0;
    }
    case Kind::Sound:
      if (r.prefix) {
        // One matching item is enough for a prefix, but its clip must exist too.
        for (const auto& [item, clip] : soundItems_)
          if (StartsWith(item, r.name) && soundOk(item)) return true;
        return false;
      }
      return soundOk(r.name);
    case Kind::Agile:
      return r.prefix ? anyStarts(agiles_, false) : agiles_.count(r.name) > 0;
    case Kind::Clip:
      // Clips inside templates are compared with their case, clip assets without it.
      if (r.prefix) return anyStarts(inlineClips_, false) || anyStarts(clipAssets_, true);
      return inlineClips_.count(r.name) > 0 || clipAssets_.count(lower) > 0;
    case Kind::Effect:
    case Kind::Template:
      return r.prefix ? anyStarts(templates_, true) : templates_.count(lower) > 0;
    case Kind::Bundle:
      return r.prefix ? anyStarts(bundles_, false) : bundles_.count(r.name) > 0;
    case Kind::Child:
      return objectNames_.count(r.name) > 0;
  }
  return false;
}

// Walks every template for the names its components hold. Unlike the records of a source scan, a
// sprite carries its bundle here, which makes Resolves apply the narrower search.
std::vector<Reference> Content::TemplateReferences() const {
  std::vector<Reference> refs;
  const auto en = texts_.find("English");
  for (const auto& [name, text] : templateJson_) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) continue;
    const std::string bundle = templateBundle_.at(name);
    const std::string where = "template " + name + " (" + bundle + ")";
    std::vector<const json*> stack{&j};
    while (!stack.empty()) {
      const json* node = stack.back();
      stack.pop_back();
      if (!node->is_object()) continue;
      if (node->contains("components") && (*node)["components"].is_array())
        for (const auto& comp : (*node)["components"]) {
          if (!comp.is_object()) continue;
          const std::string type = comp.value("type", "");
          if (comp.contains("sprite") && comp["sprite"].is_string() && !comp["sprite"].get<std::string>().empty())
            refs.push_back({Kind::Sprite, comp["sprite"].get<std::string>(), false, where, bundle});
          // Frame prefixes and number sets hold the beginning of sprite names, so they are marked
          // as prefixes, and a single matching sprite satisfies them.
          if (type == "FramedImage" && !comp.value("prefix", "").empty())
            refs.push_back({Kind::Sprite, comp.value("prefix", ""), true, where, ""});
          if (type == "NumberDrawer" && !comp.value("SurName", "").empty())
            refs.push_back({Kind::Sprite, comp.value("SurName", ""), true, where, ""});
          if (type == "Text" || type == "TextMeshUI" || type == "TextMeshWorld") {
            const std::string t = comp.value("text", "");
            // A text shaped like a key is recorded even if the English table lacks it, so a
            // mistyped key is found. Other captions are left alone here unless they are keys.
            if (KeyShaped(t) || (en != texts_.end() && en->second.count(t)))
              refs.push_back({Kind::Text, t, false, where, ""});
          }
          if ((type == "LegacyAnimation" || type == "Animation") && !comp.value("clip", "").empty())
            refs.push_back({Kind::Clip, comp.value("clip", ""), false, where, ""});
          if (type == "AudioItems")
            for (const auto& item : comp.value("items", json::array()))
              refs.push_back({Kind::Sound, item.value("name", std::string()), false, where, ""});
        }
      if (node->contains("children") && (*node)["children"].is_array())
        for (const auto& child : (*node)["children"]) stack.push_back(&child);
    }
  }
  for (const auto& [agile, window] : schemaAgiles_)
    refs.push_back({Kind::Agile, agile, false, "WindowSchema of " + window, ""});
  return refs;
}

// A missing table gives one message instead of an empty list, which would look like a pass. Keys
// that only the other language has are not listed.
std::vector<std::string> Content::TextsMissingIn(const std::string& language) const {
  std::vector<std::string> missing;
  const auto en = texts_.find("English");
  const auto other = texts_.find(language);
  if (en == texts_.end()) return {"no English table"};
  if (other == texts_.end()) return {"no " + language + " table"};
  for (const auto& k : en->second)
    if (!other->second.count(k)) missing.push_back(k);
  return missing;
}

// Two letters in a row make a caption that needs translating: "OK" does, "x5" and "+10" do not.
bool CaptionWantsKey(const std::string& text) {
  int run = 0;
  for (unsigned char ch : text) {
    // A byte of a character outside ASCII is taken as part of a letter.
    const bool letter = std::isalpha(ch) || ch >= 0x80;
    // In UTF-8 a character outside ASCII takes at least two bytes, so a single one already reaches
    // the run of 2.
    run = letter ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

bool ExemptFromCaptionKeys(const std::string& templateName) { return templateName == "UIDevelop"; }

// Lists captions with words that are not keys of the English table. Without that table every such
// caption is listed.
std::vector<std::string> Content::CaptionsNotKeys() const {
  std::vector<std::string> out;
  const auto en = texts_.find("English");
  for (const auto& [name, text] : templateJson_) {
    if (ExemptFromCaptionKeys(name)) continue;
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) continue;
    const std::string where = "template " + name + " (" + templateBundle_.at(name) + "): ";
    std::vector<std::pair<const json*, std::string>> stack{{&j, ""}};
    while (!stack.empty()) {
      auto [node, path] = stack.back();
      stack.pop_back();
      if (!node->is_object()) continue;
      const std::string here = path + "/" + node->value("name", std::string("?"));
      for (const auto& comp : node->value("components", json::array())) {
        const std::string type = comp.value("type", "");
        if (type != "Text" && type != "TextMeshUI" && type != "TextMeshWorld") continue;
        const std::string t = comp.value("text", "");
        // Captions without words pass, and so do those that are English keys.
        if (!CaptionWantsKey(t) || (en != texts_.end() && en->second.count(t))) continue;
        out.push_back(where + here + " \"" + t + "\"");
      }
      if (node->contains("children") && (*node)["children"].is_array())
        for (const auto& child : (*node)["children"]) stack.push_back({&child, here});
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Content::TextsLeftInEnglish(const std::string& english, const std::string& language,
                                                     const std::set<std::string>& same) const {
  std::vector<std::string> out;
  const auto en = textValues_.find(english);
  const auto other = textValues_.find(language);
  if (en == textValues_.end() || other == textValues_.end()) return {"no " + english + " or " + language + " table"};
  for (const auto& [key, text] : en->second) {
    const auto it = other->second.find(key);
    // A key the other language lacks is passed over here, since TextsMissingIn reports it. The
    // exceptions in `same` are matched by the English text, not by the key, so one entry covers
    // each key with that text.
    if (it != other->second.end() && it->second == text && !same.count(text)) out.push_back(key + " \"" + text + "\"");
  }
  return out;
}

// An empty result may mean a missing table, a missing key or an empty value; HasText tells these
// apart.
std::string Content::TextOf(const std::string& language, const std::string& key) const {
  const auto table = textValues_.find(language);
  if (table == textValues_.end()) return "";
  const auto it = table->second.find(key);
  return it == table->second.end() ? "" : it->second;
}

bool Content::HasText(const std::string& language, const std::string& key) const {
  const auto table = textValues_.find(language);
  return table != textValues_.end() && table->second.count(key) > 0;
}

SameTexts SameTexts::Load(const fs::path& file) {
  SameTexts s;
  std::ifstream in(file);
  if (!in) {
    s.errors = "no list at " + file.string() + "\n";
    return s;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    // Two spaces must stand before the "#" of a reason, so a text may contain the sign itself:
    // "Room #1  # same word" gives "Room #1".
    const size_t hash = line.find("  #");
    std::string text = line.substr(0, hash);
    // Trailing blanks are removed because the texts are later compared exactly.
    text.erase(text.find_last_not_of(" \t") + 1);
    std::string reason = hash == std::string::npos ? "" : line.substr(hash + 3);
    reason.erase(0, reason.find_first_not_of(" \t"));
    // An entry without a reason is still added to the set, but it is noted in `errors`.
    if (reason.empty()) s.errors += "line " + std::to_string(n) + " (" + text + ") gives no reason\n";
    s.texts.insert(text);
  }
  return s;
}

// ---- Optional names --------------------------------------------------------------------------

OptionalNames OptionalNames::Load(const fs::path& file) {
  OptionalNames o;
  std::ifstream in(file);
  if (!in) {
    o.errors_ = "no list at " + file.string() + "\n";
    return o;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // Here the first "#" ends the entry, with no spaces required, as asset names do not contain
    // that sign.
    const size_t hash = line.find('#');
    const std::string body = line.substr(0, hash);
    std::istringstream words(body);
    std::string kindName, name, extra;
    if (!(words >> kindName)) {
      if (hash != std::string::npos && line.find_first_not_of(" \t") == hash) continue;  // a comment line
      continue;
    }
    Kind kind;
    std::string reason = hash == std::string::npos ? "" : line.substr(hash + 1);
    reason.erase(0, reason.find_first_not_of(" \t"));
    // Exactly two words are allowed and the first must be a known kind. `kind` has no value until
    // KindFromName succeeds, so a bad line is noted and left before it is read.
    if (!KindFromName(kindName, &kind) || !(words >> name) || (words >> extra)) {
      o.errors_ += "line " + std::to_string(n) + " is not \"<kind> <name>  # <reason>\"\n";
      continue;
    }
    // As in SameTexts, an entry without a reason is reported and kept.
    if (reason.empty()) o.errors_ += "line " + std::to_string(n) + " (" + name + ") gives no reason\n";
    o.entries_.push_back({kind, name, reason});
  }
  return o;
}

// Kind and name must both match, case included, so an optional sprite does not excuse a sound of
// the same name.
bool OptionalNames::Lists(Kind kind, const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.kind == kind && e.name == name; });
}

}  // namespace contentcheck
