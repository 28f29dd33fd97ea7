#pragma once
// Text measurement and drawing with pango, on fonts of a private fontconfig configuration made only
// of the installed font files of the system font (Inter), the emoji font (Noto Color Emoji), the
// symbol font (Material Design Icons), and fonts for the scripts Inter lacks (Noto Sans Arabic,
// Droid Sans Fallback for Chinese, Japanese and Korean). The machine's own font settings play no part, so text
// measures and draws the same everywhere the packages are installed, and the same at any scale.
// Safe to call from any thread (one lock around pango).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Font.h"
#include "ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace ui {

struct TextLine {
    std::string text;  // as drawn, "…" included where shortened
    double y = 0;          // top of the line, from the top of the text
    double width = 0;
    double height = 0;
    double baseline = 0;  // from the top of the line
    bool operator==(const TextLine&) const = default;
};

struct TextLayout {
    Size size;
    std::vector<TextLine> lines;
    bool truncated = false;
};

// Lays `text` out in at most `width` points (none or infinity: no wrapping), in as many lines as fit
// `height` (at least one) and `lineLimit`; the last line kept ends in "…" when text is left over.
TextLayout layoutText(std::string_view text, const Font& font, std::optional<double> width,
                      std::optional<double> height, std::optional<int> lineLimit);

// Draws one laid-out line with the current source of `cr`, the text's top-left corner at `origin`.
void drawTextLine(cairo_t* cr, const TextLine& line, const Font& font, Point origin);

// A symbol image's size: a square a little larger than the font size, about one line of text high.
Size symbolSize(const Font& font);
// Draws the glyph centred in `box` with the current source; no codepoint: a box with a question mark.
void drawSymbol(cairo_t* cr, std::optional<char32_t> codepoint, const Font& font, Rect box);

// The font files the configuration is made of, and those missing from the machine.
std::vector<std::string> fontFiles();
std::vector<std::string> missingFontFiles();

}  // namespace ui
