// How a text lays out in the font it is drawn with, measured without drawing it: the renderers'
// own line breaking, so a check that a text fits its box sees what the screen shows.
#pragma once
#include <string>
#include <string_view>

#include "engine/draw_list.h"

namespace engine {

struct TextExtent {
  float width = 0;   // the widest line, trailing spaces left out
  float height = 0;  // all lines, each the font's line height times the line spacing
  int lines = 0;
};

// `text` is plain (no tags); sizes are screen points drawn at `scale` pixels a point (1: the design
// size), and the extent comes back in points. With `wrap`, lines break before a word that would run
// past `boxWidth`, as the drawing does; a word longer than the box stays whole and runs past it.
TextExtent MeasureText(std::string_view text, float fontSize, float lineSpacing, FontStyle style, bool wrap,
                       float boxWidth, float scale = 1);
// The font texts are measured in: the platform's default until the platform names its own.
void SetMeasureFontPath(std::string path);
// The font of the characters the text font lacks, for drawing and measuring alike; "" for none
// (they then show the text font's missing-glyph box).
void SetFallbackFontPath(std::string path);

}  // namespace engine
