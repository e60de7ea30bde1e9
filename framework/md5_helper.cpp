/*
 * Computes MD5 digests of strings and files and rewrites JSON text in minified or indented form.
 * Both JSON functions scan characters and do not parse, so malformed input is not rejected.
 * GetJsonFileMD5 digests the output of Compress, so any change to what Compress keeps can change
 * the digests of JSON files; GetByteFileMD5 hashes the bytes as they are.
 */
#include "framework/md5_helper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/md5.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Whole file, or false when there is none or it cannot be read (logged).
bool ReadFile(const std::string& path, std::string& out) {
  std::error_code ec;
  // With an error code this does not throw; a missing path or a directory is a quiet false.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  // Binary mode keeps line endings untranslated, so the digest is that of the stored bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    GameDebug::LogError(KestrovaMd5Helper::TAG, "cannot open " + path);
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    GameDebug::LogError(KestrovaMd5Helper::TAG, "cannot read " + path);
    return false;
  }
  return true;
}
}  // namespace

std::string KestrovaMd5Helper::Compress(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  bool inString = false;
  size_t backslashes = 0;
  for (char c : json) {
    // A quote opens or closes a string only after an even number of backslashes: in "a\"b" the
    // middle quote follows one and is text, while in "a\\" the last follows two and closes.
    if (c == '"' && backslashes % 2 == 0) inString = !inString;
    if (inString || !IsSpace(c)) out += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return out;
}

std::string KestrovaMd5Helper::Format(std::string_view json) {
  const std::string text = Compress(json);
  const char nl = '\n';

  // Pass 1: line breaks around brackets and after commas.
  std::string lines;
  lines.reserve(text.size() * 2);
  bool inString = false;
  size_t backslashes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char prev = i > 0 ? text[i - 1] : '\0';
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '"' && backslashes % 2 == 0) inString = !inString;
    backslashes = c == '\\' ? backslashes + 1 : 0;
    // Brackets, commas and colons within strings are copied here untouched. A closing quote has
    // already cleared inString and goes through the default case.
    if (inString) {
      lines += c;
      continue;
    }
    switch (c) {
      case '{':
        lines += c;
        if (next != '}') lines += nl;
        break;
      case '}':
        // After '{' the pair stays joined as "{}"; after '}' the break is already written.
        if (prev != '{' && prev != '}') lines += nl;
        lines += c;
        if (next != ',') lines += nl;
        break;
      case '[':
        lines += c;
        if (next != ']') lines += nl;
        break;
      case ']':
        if (prev != '[' && prev != ']') lines += nl;
        lines += c;
        if (next != ',' && next != '}') lines += nl;
        break;
      case ',':
        lines += c;
        lines += nl;
        break;
      case ':':
        lines += ": ";
        break;
      default:
        lines += c;
    }
  }

  // Pass 2: indentation by depth.
  std::string out;
  out.reserve(lines.size() * 2);
  int depth = 0;
  bool glued = false;
  size_t pos = 0;
  while (pos < lines.size()) {
    size_t end = lines.find(nl, pos);
    if (end == std::string::npos) end = lines.size();
    const std::string_view line(lines.data() + pos, end - pos);
    pos = end + 1;
    // Pass 1 can write two breaks in a row, as for "}]"; the blank line between them is dropped
    // here.
    if (line.empty()) continue;
    // A member holding an empty object or array ("a": {}, / "a": []) opens and closes nothing.
    const bool empty = EndsWith(line, "{}") || EndsWith(line, "[]") || EndsWith(line, "{},") || EndsWith(line, "[],");
    if (EndsWith(line, "},") && !empty) --depth;
    if (!glued) {
      const bool closing = !empty && (EndsWith(line, "],") || EndsWith(line, "]") || EndsWith(line, "}"));
      const int tabs = closing ? depth - 1 : depth;
      if (tabs > 0) out.append(static_cast<size_t>(tabs), '\t');
    }
    out += line;
    // The first element follows its '[' on the same line without indentation: [1,2] starts as
    // "[1,".
    if (EndsWith(line, "[")) {
      glued = true;
    } else {
      out += nl;
      glued = false;
    }
    if (!empty) {
      if (line.front() == '{' || EndsWith(line, "{") || EndsWith(line, "[")) ++depth;
      if (EndsWith(line, "}") || EndsWith(line, "]")) --depth;
    }
  }
  return out;
}

std::string KestrovaMd5Helper::GetJsonFileMD5(const std::string& path) {
  std::string text;
  if (!ReadFile(path, text)) return "";
  std::string_view view(text);
  // Compress does not count the mark as white space, so it would otherwise enter the digest. A
  // missing file gives "", an empty one the digest of empty text.
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  return GetStringMD5(Compress(view));
}

std::string KestrovaMd5Helper::GetByteFileMD5(const std::string& path) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return "";
  return GetStringMD5(bytes);
}

std::string KestrovaMd5Helper::GetStringMD5(std::string_view content) {
  return engine::Md5::ToHex(engine::Md5::Of(content));
}

}  // namespace lk
