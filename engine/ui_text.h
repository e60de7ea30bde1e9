// Canvas text: UTF-8 with optional rich-text colour tags. The tags are parsed once per change of
// the text or colour into plain text plus colour runs, which is what the renderer draws, so a
// text that does not change costs nothing per frame.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/event.h"
#include "engine/ui_graphic.h"

namespace engine {

// Splits `text` into plain text and colour runs. Understood tags: <color=#RRGGBB>,
// <color=#RRGGBBAA>, <color=name> (white, black, red, green, blue, yellow, cyan, magenta, grey,
// gray, orange, purple, brown, lime, clear) and </color>, nested; <b>, </b>, <i>, </i>,
// <size=N> and </size> are removed from the shown text. Anything else that looks like a tag,
// and any unterminated "<", stays as text. Run colours are the tag colour with the base alpha
// multiplied in; text outside tags gets `base`.
void ParseRichText(std::string_view text, Color base, std::string& plain, std::vector<TextRun>& runs);
// Colour from "#RRGGBB", "#RRGGBBAA" or a name above; false when not understood.
bool ParseHtmlColor(std::string_view s, Color& out);
// Number of UTF-8 code points.
size_t Utf8Length(std::string_view s);

// The generated geometry of a text, handed to pre-render hooks: one quad per shown character
// (corners bottom-left, bottom-right, top-right, top-left) in the object's local space, and the
// byte range of that character in the plain text. Hooks may move the vertices; the text is then
// drawn character by character at the moved quads.
struct TextMeshInfo {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> charBegin, charLength;
  size_t characterCount() const { return charBegin.size(); }
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  const char* TypeName() const override { return "Text"; }
  std::unique_ptr<Component> Clone() const override;

  const std::string& text() const { return text_; }
  void SetText(std::string_view t);
  // Keeps the first `keep` bytes of the text and puts `tail` after them: what a text typed out
  // step by step changes, at the cost of the change rather than of the whole text.
  void ReplaceTail(size_t keep, std::string_view tail);
  int fontSize = 36;
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  bool richText = true;
  float lineSpacing = 1.0f;
  bool wrap = true;
  std::string font;

  // The size the text is drawn at; texts that fit themselves to their box answer their own.
  virtual float shownFontSize() const { return float(fontSize); }

  // The shown text and its runs for the current text and colour (reparsed only after changes).
  const std::string& plainText() const;
  const std::vector<TextRun>& runs() const;

  // Raised before each draw with the text's generated geometry; with no handler the text is
  // drawn whole in its rectangle and no geometry is made. Handlers are run-time wiring: a clone
  // starts without them.
  Event<void(TextMeshInfo&)> onPreRender;
  // The geometry as laid out: characters advance evenly (0.6 of the font size; a full font size
  // for characters outside ASCII), lines break at "\n", placed by the alignment in the rectangle.
  void GenerateMesh(TextMeshInfo& out) const;
  // The drawing's scratch for hooked texts, kept so steady frames do not allocate.
  mutable TextMeshInfo meshScratch;
  mutable std::vector<TextRun> meshRunScratch;

 private:
  void Refresh() const;
  std::string text_;
  mutable std::string plain_;
  mutable std::vector<TextRun> runs_;
  mutable std::string parsedFrom_;
  mutable Color parsedColor_{-1, -1, -1, -1};
  mutable bool parsedRich_ = false;
  mutable bool parsedOnce_ = false;
};

}  // namespace engine
