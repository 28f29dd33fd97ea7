#pragma once
// Text measurement and drawing with pango, on fonts of a private fontconfig configuration made only
// of installed font files: the system font (Inter) for Latin, Greek and Cyrillic, the emoji font
// (Noto Color Emoji), the symbol font (Material Design Icons), and Noto fonts for the scripts Inter
// lacks (Arabic, Hebrew, Thai, the Indic scripts, Armenian, Georgian, Ethiopic, Myanmar, Chinese,
// Japanese, Korean and more; platform/ui/Fonts/fonts.txt lists them), chosen per character by
// fontconfig in a fixed order. The build puts the configuration and its cache in bin/Fonts, so a
// program reads one small cache at the first text and opens a font file only when a text needs
// it. The machine's own font settings play no part, so text measures and draws the same everywhere
// the packages are installed, and the same at any scale. Every line is as tall as a line of the
// system font at that size, whichever fonts draw it.
// Safe to call from any thread (one lock around pango).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    bool operator==(const TextLayout&) const = default;
};

// Starts the matching of each font's files before a text needs them. Pango matches and sorts the
// font files of each new size and weight on threads of its own, and a text waits for its font's
// matching: started together, the texts of a drawing wait for them once instead of one by one.
void prepareFonts(const std::vector<Font>& fonts);

// Lays `text` out in at most `width` points (none or infinity: no wrapping), in as many lines as fit
// `height` (at least one) and `lineLimit`; the last line kept ends in "…" when text is left over.
TextLayout layoutText(std::string_view text, const Font& font, std::optional<double> width,
                      std::optional<double> height, std::optional<int> lineLimit);

// Answers the text proposals of one layout pass. Each text is prepared once for its font, the lines
// of each width are found once and only as far as a proposal can show them, so a long text costs
// about as much as its shown part, whatever its length. The answers are those of `layoutText`.
// Lives as long as the pass; one thread at a time.
class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    TextLayout layout(std::string_view text, const Font& font, std::optional<double> width,
                      std::optional<double> height, std::optional<int> lineLimit);

private:
    struct Prepared;
    Prepared& prepared(std::string_view text, const Font& font);
    std::unordered_map<std::string, std::vector<std::unique_ptr<Prepared>>> texts_;
};

// The width of the widest piece of `text` that line breaking keeps together (a word with its
// punctuation): narrower than that, a line of it must break inside a word.
double widestWordWidth(std::string_view text, const Font& font);

// Draws one laid-out line with the current source of `cr`, the text's top-left corner at `origin`.
void drawTextLine(cairo_t* cr, const TextLine& line, const Font& font, Point origin);
// The rectangle the outlines of that line's glyphs cover, drawn so (empty when it has none).
Rect textLineInk(const TextLine& line, const Font& font, Point origin);

// A symbol image's size: a square a little larger than the font size, about one line of text high.
Size symbolSize(const Font& font);
// Draws the glyph centred in `box` with the current source; no codepoint: a box with a question mark.
void drawSymbol(cairo_t* cr, std::optional<char32_t> codepoint, const Font& font, Rect box);
// The rectangle that drawing covers.
Rect symbolInk(std::optional<char32_t> codepoint, const Font& font, Rect box);

// The fonts that draw `text` in `font` ("Family Weight" for each run of text, in order), and how
// many of its glyphs no font has (those draw as boxes).
struct TextFonts {
    std::vector<std::string> faces;
    std::size_t missingGlyphs = 0;
};
TextFonts textFonts(std::string_view text, const Font& font);

// The font files the configuration is made of, and those missing from the machine.
std::vector<std::string> fontFiles();
std::vector<std::string> missingFontFiles();

}  // namespace ui
