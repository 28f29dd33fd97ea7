#include "ui/TextEngine.h"

#include <cairo.h>
#include <dirent.h>
#include <sys/stat.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "foundation/Bundle.h"

namespace ui {

namespace {

constexpr const char* systemFamily = "Inter";
constexpr const char* symbolFamily = "Material Design Icons";
constexpr double symbolScale = 1.2;

// The font folder the build makes beside the libraries (bin/Fonts): the private configuration
// fonts.conf, a folder of links for each group of font files, and fontconfig's cache of them, so
// that setting fonts up reads one small cache and opens a font file only when a text needs it.
std::filesystem::path fontFolder() { return foundation::folderBesideLibrary(reinterpret_cast<void*>(&fontFolder), "Fonts"); }

// The font folder's folders of links.
constexpr const char* fontGroups[] = {"system", "scripts"};

// The links of the font folder, sorted, with the files they name.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> fontLinks() {
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> links;
    std::error_code ec;
    for (const char* group : fontGroups) {
        for (const auto& entry : std::filesystem::directory_iterator(fontFolder() / group, ec)) {
            auto target = std::filesystem::read_symlink(entry.path(), ec);
            links.emplace_back(entry.path(), ec ? entry.path() : target);
        }
    }
    std::sort(links.begin(), links.end());
    return links;
}

class Engine {
public:
    static Engine& shared() {
        static Engine* engine = new Engine();  // lives as long as the process; pango keeps it busy
        return *engine;
    }

    std::mutex mutex;

    // Texts are measured and drawn in this one context. Its fonts are unhinted, so cairo draws
    // their outlines through the drawing's own transformation at any scale, and every font a text
    // needs is looked up once for both (pango matches and sorts the fonts of each new size on
    // threads of its own, which costs more than the text's layout).
    PangoContext* measureContext() { return measure_; }

    // The height of a line of the system font (its ascent and descent) at the description's size
    // and weight, in pango units. Called with `mutex` held.
    int systemLineHeight(PangoContext* context, const PangoFontDescription* description) {
        const auto key = std::make_pair(int(pango_font_description_get_weight(description)),
                                        pango_font_description_get_size(description));
        if (auto found = lineHeights_.find(key); found != lineHeights_.end()) return found->second;
        int height = 0;
        if (PangoFont* font = pango_context_load_font(context, description)) {
            PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
            height = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
            pango_font_metrics_unref(metrics);
            g_object_unref(font);
        }
        lineHeights_.emplace(key, height);
        return height;
    }

private:
    Engine() {
        FcConfig* config = FcConfigCreate();
        const std::string conf = (fontFolder() / "fonts.conf").string();
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue))
            std::cerr << "The font configuration did not load: " << conf << " (build the project)\n";
        for (const std::string& file : missingFontFiles())
            std::cerr << "Font file missing or unreadable: " << file
                      << " (install the font packages of scripts/packages.txt)\n";
        // Made the process's current configuration before pango starts: otherwise pango loads the
        // machine's whole font configuration and caches in a thread of its own, which costs more
        // time and memory than the rest of a drawing and is never used.
        FcConfigSetCurrent(config);
        map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), config);
        FcConfigDestroy(config);
        options_ = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
        measure_ = makeContext();
    }

    PangoContext* makeContext() {
        PangoContext* context = pango_font_map_create_context(map_);
        pango_cairo_context_set_font_options(context, options_);
        pango_context_set_round_glyph_positions(context, FALSE);
        // The process's locale would otherwise choose among fallback fonts and line-break rules.
        pango_context_set_language(context, pango_language_from_string("en"));
        return context;
    }

    PangoFontMap* map_ = nullptr;
    cairo_font_options_t* options_ = nullptr;
    PangoContext* measure_ = nullptr;
    std::map<std::pair<int, int>, int> lineHeights_;
};

PangoWeight pangoWeight(Font::Weight weight) {
    switch (weight) {
        case Font::Weight::ultraLight: return PANGO_WEIGHT_ULTRALIGHT;
        case Font::Weight::thin: return PANGO_WEIGHT_THIN;
        case Font::Weight::light: return PANGO_WEIGHT_LIGHT;
        case Font::Weight::regular: return PANGO_WEIGHT_NORMAL;
        case Font::Weight::medium: return PANGO_WEIGHT_MEDIUM;
        case Font::Weight::semibold: return PANGO_WEIGHT_SEMIBOLD;
        case Font::Weight::bold: return PANGO_WEIGHT_BOLD;
        case Font::Weight::heavy: return PANGO_WEIGHT_ULTRABOLD;
        case Font::Weight::black: return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

// Line width, per unit of the symbol's size, added around the outline for each weight.
double symbolThickening(Font::Weight weight) {
    switch (weight) {
        case Font::Weight::medium: return 0.012;
        case Font::Weight::semibold: return 0.024;
        case Font::Weight::bold: return 0.036;
        case Font::Weight::heavy: return 0.048;
        case Font::Weight::black: return 0.06;
        default: return 0;
    }
}

double safeSize(double size) { return std::isfinite(size) && size > 0 ? std::min(size, 4096.0) : 0.01; }

// Whether `text` has letters of a script the system font lacks (it has Latin, Greek and Cyrillic;
// emoji and symbols belong to no script, and their fonts are about as tall as the system font).
bool hasLettersOfOtherScripts(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (; p < end; p = g_utf8_next_char(p)) {
        switch (g_unichar_get_script(g_utf8_get_char(p))) {
            case G_UNICODE_SCRIPT_COMMON:
            case G_UNICODE_SCRIPT_INHERITED:
            case G_UNICODE_SCRIPT_UNKNOWN:
            case G_UNICODE_SCRIPT_LATIN:
            case G_UNICODE_SCRIPT_GREEK:
            case G_UNICODE_SCRIPT_CYRILLIC: break;
            default: return true;
        }
    }
    return false;
}

// A font of `family` at `size` points; the caller frees it.
PangoFontDescription* newDescription(const char* family, PangoWeight weight, double size) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family);
    pango_font_description_set_weight(description, weight);
    pango_font_description_set_absolute_size(description, safeSize(size) * PANGO_SCALE);
    return description;
}

struct Layout {
    PangoLayout* layout;
    Layout(PangoContext* context, const char* family, PangoWeight weight, double size, std::string_view text) {
        layout = pango_layout_new(context);
        PangoFontDescription* description = newDescription(family, weight, size);
        pango_layout_set_font_description(layout, description);
        // Every line is as tall as a line of the system font at that size, whichever fonts draw
        // its letters, as on the phone; taller letters of other scripts reach past the line.
        if (family == std::string_view(systemFamily) && hasLettersOfOtherScripts(text)) {
            PangoAttrList* attributes = pango_attr_list_new();
            pango_attr_list_insert(attributes, pango_attr_line_height_new_absolute(
                                                   Engine::shared().systemLineHeight(context, description)));
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        }
        pango_font_description_free(description);
        pango_layout_set_text(layout, text.data(), int(text.size()));
    }
    Layout(PangoContext* context, const Font& font, std::string_view text)
        : Layout(context, systemFamily, pangoWeight(font.weight), font.size, text) {}
    ~Layout() { g_object_unref(layout); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    PangoRectangle logical() const {
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        return logical;
    }
    PangoRectangle ink() const {
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        return ink;
    }
};

double points(int pangoUnits) { return double(pangoUnits) / PANGO_SCALE; }

// pango keeps only valid UTF-8; record text may hold anything. Control characters other than
// the tab and line breaks draw nothing, as on the phone (pango would draw them as boxes; a NUL
// would end the text for it).
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    auto appendVisible = [&out](const char* from, const char* to) {
        while (from < to) {
            const char* next = g_utf8_next_char(from);
            const gunichar c = g_utf8_get_char(from);
            const bool control = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F);
            if (!control) out.append(from, next);
            from = next;
        }
    };
    while (p < end) {
        const gchar* bad = nullptr;
        if (g_utf8_validate(p, end - p, &bad)) {
            appendVisible(p, end);
            break;
        }
        appendVisible(p, bad);
        if (*bad != '\0') out += "\xEF\xBF\xBD";  // a NUL is valid UTF-8 that glib stops at
        p = bad + 1;
    }
    return out;
}

// A long text's lines can lie further down than an int of pango units reaches.
double points(std::int64_t pangoUnits) { return double(pangoUnits) / PANGO_SCALE; }

// `at`, moved forward to the start of a character of `text` (or its end).
std::size_t characterStart(std::string_view text, std::size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return std::min(at, text.size());
}

// A mark of the direction pango gives a paragraph that starts with `text` (that of its first letter
// with one), to put before a piece from the paragraph's middle so that it takes that direction.
std::string_view directionMark(std::string_view text) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // and still how pango itself decides
    const PangoDirection direction = pango_find_base_dir(text.data(), int(text.size()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (direction == PANGO_DIRECTION_LTR) return "\u200E";
    if (direction == PANGO_DIRECTION_RTL) return "\u200F";
    return {};
}

// A line longer than `longLine` bytes is shaped in parts of about `linePart` bytes, cut after blanks,
// so that measuring it needs memory for one part only. Its width is the sum of theirs (it may
// differ from the whole's by kerning across a cut). Lines with tabs, whose widths depend on where
// they fall, and with line breaks of their own are shaped whole.
constexpr std::size_t longLine = 4096;
constexpr std::size_t linePart = 1024;

bool measurableInParts(std::string_view line) {
    return line.size() > longLine && line.find_first_of("\t\v\f\n\r") == std::string_view::npos &&
           line.find("\u2028") == std::string_view::npos && line.find("\u2029") == std::string_view::npos &&
           line.find("\u0085") == std::string_view::npos;
}

struct LineExtents {
    std::int64_t width = 0;
    int top = 0, bottom = 0;  // from the baseline, in pango units
};

LineExtents extentsInParts(PangoContext* context, const Font& font, std::string_view line, std::string_view mark) {
    LineExtents extents;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t end = line.size();
        if (line.size() - at > 2 * linePart) {
            end = characterStart(line, at + linePart);
            for (std::size_t i = at + linePart; i + 1 < std::min(line.size(), at + 2 * linePart); ++i) {
                if (line[i] == ' ' && line[i + 1] != ' ') {
                    end = i + 1;
                    break;
                }
            }
        }
        Layout layout(context, font, std::string(mark) + std::string(line.substr(at, end - at)));
        PangoRectangle logical;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(layout.layout, 0), nullptr, &logical);
        extents.top = at == 0 ? logical.y : std::min(extents.top, logical.y);
        extents.bottom = at == 0 ? logical.y + logical.height : std::max(extents.bottom, logical.y + logical.height);
        extents.width += logical.width;
        at = end;
    }
    return extents;
}

double lineWidth(PangoContext* context, const Font& font, std::string_view text) {
    if (measurableInParts(text)) return points(extentsInParts(context, font, text, directionMark(text)).width);
    Layout layout(context, font, text);
    return points(layout.logical().width);
}

std::string trimTrailingBlanks(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// A long text is laid out piece by piece. Line breaking and shaping look a few characters past a
// position, so what pango finds within this many bytes of a piece's end may differ from what it
// finds in the whole text, and is found again with the next piece.
constexpr std::size_t lookahead = 32;
// Pango reshapes the rest of a run at every line it breaks, so a piece holds only a few lines.
constexpr std::size_t linesPerPiece = 24;

// The longest start of `rest`'s first paragraph that fits `width` with "…" after it.
std::string shortened(PangoContext* context, const Font& font, std::string_view rest, double width) {
    const std::string_view paragraph = rest.substr(0, rest.find_first_of("\n\r"));
    const bool more = paragraph.size() < rest.size();
    const std::string ellipsis = "…";
    auto candidate = [&](std::size_t cut) { return trimTrailingBlanks(std::string(paragraph.substr(0, cut))) + ellipsis; };
    if (!(width < infinity)) return more ? candidate(paragraph.size()) : std::string(paragraph);

    // Widths grow with the cut, so only a start of the paragraph a little wider than `width` is
    // searched: pieces of doubling length until one is too wide.
    for (std::size_t length = 256;; length *= 2) {
        const std::size_t end = characterStart(paragraph, length);
        const bool whole = end == paragraph.size();
        const std::string_view piece = paragraph.substr(0, end);
        Layout layout(context, font, piece);
        if (!more) {
            const bool fits = points(layout.logical().width) <= width;
            if (fits && whole) return std::string(paragraph);
            if (fits) continue;  // the whole paragraph may fit yet
        }
        int count = 0;
        const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout.layout, &count);
        std::vector<std::size_t> cuts;  // byte offsets of grapheme boundaries, ascending
        const char* start = piece.data();
        const char* p = start;
        for (int i = 0; i < count; ++i) {
            const auto offset = std::size_t(p - start);
            // The piece's own end is a boundary only where the paragraph ends.
            if (attrs[i].is_cursor_position && (whole || offset < end)) cuts.push_back(offset);
            if (offset >= piece.size()) break;
            p = g_utf8_next_char(p);
        }
        if (!whole && (cuts.empty() || lineWidth(context, font, candidate(cuts.back())) <= width)) continue;
        // The longest fitting cut, by bisection.
        std::size_t lo = 0, hi = cuts.size();
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            if (lineWidth(context, font, candidate(cuts[mid])) <= width)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == 0) return lineWidth(context, font, ellipsis) <= width ? ellipsis : std::string();
        return candidate(cuts[lo - 1]);
    }
}

// A line of a whole text.
struct PlacedLine {
    std::size_t start = 0;  // byte offset in the text
    std::size_t next = 0;   // where the next line starts
    double naturalWidth = 0;  // as pango measures it, blanks where the line breaks included
    TextLine line;
};

// The lines of a text at one width, as far as they are known.
struct Lines {
    std::vector<PlacedLine> lines;
    std::size_t next = 0;   // where the first line not known yet starts
    std::int64_t top = 0;   // its top, in pango units
    bool complete = false;  // every line is known
};

// How a text is broken into lines: at most `width` pango units wide (negative: only where the text
// breaks lines itself), with `wrap`.
struct Breaking {
    int width;
    PangoWrapMode wrap;
};

// Finds the lines of `text` until `wanted` are known or the text ends, laying out a piece of a few
// lines at a time. A piece starts where a line starts, a few lines before the first line it is for:
// what comes before a line can change how it is shaped (letters joined across a break, the script
// of digits and punctuation) and so its breaks and height.
void findLines(PangoContext* context, const Font& font, const std::string& text, Breaking breaking, Lines& found,
               std::size_t wanted) {
    struct Measured {
        std::size_t start, length;  // in the piece
        PangoRectangle logical;
        int baseline;
    };
    auto paragraphStart = [&](std::size_t at) {
        const std::size_t previous = at == 0 ? std::string::npos : text.find_last_of("\n\r", at - 1);
        return previous == std::string::npos ? 0 : previous + 1;
    };
    // A piece from the middle of a paragraph takes the paragraph's direction by a mark before it;
    // the mark is in no line kept.
    auto layOut = [&](std::size_t from, std::size_t end) {
        std::string_view mark;
        if (from > 0) {
            const std::size_t paragraph = paragraphStart(from);
            if (paragraph < from) mark = directionMark(std::string_view(text).substr(paragraph, from - paragraph));
        }
        const std::string piece = std::string(mark) + text.substr(from, end - from);
        Layout layout(context, font, piece);
        if (breaking.width >= 0) {
            pango_layout_set_width(layout.layout, breaking.width);
            pango_layout_set_wrap(layout.layout, breaking.wrap);
        }
        std::vector<Measured> measured;
        PangoLayoutIter* iter = pango_layout_get_iter(layout.layout);
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            Measured m{};
            const int start = std::clamp(line->start_index, 0, int(piece.size()));
            const int skipped = std::min(start, int(mark.size()));
            m.start = std::size_t(start - skipped);
            m.length = std::min(std::size_t(std::max(line->length - (int(mark.size()) - skipped), 0)), end - from - m.start);
            pango_layout_iter_get_line_extents(iter, nullptr, &m.logical);
            m.baseline = pango_layout_iter_get_baseline(iter);
            measured.push_back(m);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        return measured;
    };
    constexpr std::size_t contextLines = 2, maxContext = 1024;
    const std::size_t guess = breaking.width < 0 ? 0
                              : std::size_t(std::clamp(points(breaking.width) / (0.25 * safeSize(font.size)), 4.0, 4096.0));
    while (!found.complete && found.lines.size() < wanted) {
        const std::size_t lines = std::min(wanted - found.lines.size(), linesPerPiece) + 2;
        std::size_t length;
        if (breaking.width < 0) {  // lines end where the text breaks them: take enough of those
            const std::size_t lineEnd = std::min(text.find_first_of("\n\r", found.next), text.size());
            const std::string_view line = std::string_view(text).substr(found.next, lineEnd - found.next);
            if (measurableInParts(line)) {
                const std::size_t paragraph = paragraphStart(found.next);
                const LineExtents extents = extentsInParts(
                    context, font, line, directionMark(std::string_view(text).substr(paragraph, lineEnd - paragraph)));
                const double top = points(found.top);
                const std::size_t next = lineEnd + (text.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
                found.lines.push_back({found.next, std::min(next, text.size()), points(extents.width),
                                       TextLine{std::string(line), top, points(extents.width),
                                                points(extents.bottom - extents.top), points(found.top - extents.top) - top}});
                found.top += extents.bottom - extents.top;
                found.next = next;
                if (lineEnd == text.size()) found.complete = true;
                continue;
            }
            std::size_t at = found.next;
            for (std::size_t n = 0; n < lines && at < text.size(); ++n) {
                at = text.find_first_of("\n\r", at);
                at = at == std::string::npos ? text.size() : at + 1;
            }
            length = std::min(at - found.next, longLine) + lookahead;
        } else {
            std::size_t perLine = guess;
            if (!found.lines.empty()) perLine = std::max<std::size_t>(4, found.next / found.lines.size() + 1);
            length = lines * perLine + lookahead;
        }
        std::size_t from = found.next;
        for (std::size_t i = found.lines.size(), back = 0; i > 0 && (back < contextLines || found.next - from < lookahead) &&
                                                            found.next - found.lines[i - 1].start <= maxContext;
             --i, ++back)
            from = found.lines[i - 1].start;

        for (;; length *= 2) {
            const std::size_t end = characterStart(text, found.next + length);
            const bool last = end == text.size();
            std::vector<Measured> measured = layOut(from, end);
            auto first = std::find_if(measured.begin(), measured.end(),
                                      [&](const Measured& m) { return from + m.start == found.next; });
            if (first == measured.end()) {  // the lines before broke otherwise: no context then
                from = found.next;
                measured = layOut(from, end);
                first = measured.begin();
            }
            const std::size_t r = std::size_t(first - measured.begin());
            // Lines are kept when the next one starts far enough from the piece's end.
            std::size_t kept = measured.size();
            if (!last) {
                kept = r;
                while (kept + 1 < measured.size() && from + measured[kept + 1].start + lookahead <= end) ++kept;
                if (kept == r) continue;
            }
            const std::int64_t origin = found.top - measured[r].logical.y;
            for (std::size_t i = r; i < kept; ++i) {
                const Measured& m = measured[i];
                const std::size_t start = from + m.start;
                std::string s = text.substr(start, m.length);
                while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
                const double top = points(origin + m.logical.y);
                const double natural = points(m.logical.width);
                double width = natural;
                // A line broken by wrapping does not show the blanks where it was broken.
                const std::size_t after = start + m.length;
                const bool wrapped = after < text.size() && text[after] != '\n' && text[after] != '\r';
                if (wrapped) {
                    std::string trimmed = trimTrailingBlanks(s);
                    if (trimmed.size() != s.size()) {
                        s = std::move(trimmed);
                        width = lineWidth(context, font, s);
                    }
                }
                const std::size_t next = i + 1 < measured.size() ? from + measured[i + 1].start : text.size();
                found.lines.push_back({start, next, natural,
                                       TextLine{std::move(s), top, width, points(m.logical.height),
                                                points(origin + m.baseline) - top}});
            }
            if (kept == measured.size()) {
                found.complete = true;
            } else {
                found.top = origin + measured[kept].logical.y;
                found.next = from + measured[kept].start;
            }
            break;
        }
    }
}

Breaking textBreaking(double maxWidth) {
    if (!(maxWidth < infinity)) return {-1, PANGO_WRAP_WORD_CHAR};
    return {int(std::min(maxWidth, 1e6) * PANGO_SCALE), PANGO_WRAP_WORD_CHAR};
}

}  // namespace

// A text prepared for one font: the lines found at each width, and the layouts given.
struct TextMeasurer::Prepared {
    Font font;
    std::string text;
    std::map<double, Lines> lines;                                   // by the width lines break at
    std::map<std::pair<double, std::size_t>, TextLayout> layouts;    // by that width and the lines shown
};

TextMeasurer::TextMeasurer() = default;
TextMeasurer::~TextMeasurer() = default;

TextMeasurer::Prepared& TextMeasurer::prepared(std::string_view text, const Font& font) {
    auto& forText = texts_[std::string(text)];
    for (auto& p : forText)
        if (p->font == font) return *p;
    forText.push_back(std::make_unique<Prepared>(Prepared{font, validUtf8(text), {}, {}}));
    return *forText.back();
}

TextLayout TextMeasurer::layout(std::string_view rawText, const Font& font, std::optional<double> width,
                                std::optional<double> height, std::optional<int> lineLimit) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    PangoContext* context = engine.measureContext();
    Prepared& text = prepared(rawText, font);
    const bool wraps = width && std::isfinite(*width);
    const double maxWidth = wraps ? std::max(0.0, *width) : infinity;
    Lines& found = text.lines[maxWidth];
    const Breaking breaking = textBreaking(maxWidth);

    constexpr std::size_t all = std::numeric_limits<std::size_t>::max() - 1;
    std::size_t allowed = lineLimit ? std::size_t(std::max(1, *lineLimit)) : all;
    if (height && std::isfinite(*height)) {
        findLines(context, font, text.text, breaking, found, 1);
        if (found.lines[0].line.height > 0) {
            auto fit = std::size_t(std::max(1.0, std::floor((*height + 1e-6) / found.lines[0].line.height)));
            allowed = std::min(allowed, fit);
        }
    }
    findLines(context, font, text.text, breaking, found, allowed + 1);
    allowed = std::min(allowed, found.lines.size());
    if (auto known = text.layouts.find({maxWidth, allowed}); known != text.layouts.end()) return known->second;

    TextLayout result;
    for (std::size_t i = 0; i < allowed; ++i) {
        TextLine line = found.lines[i].line;
        if (i + 1 == allowed && found.lines.size() > allowed) {
            line.text = shortened(context, font, std::string_view(text.text).substr(found.lines[i].start), maxWidth);
            line.width = lineWidth(context, font, line.text);
            result.truncated = true;
        }
        result.size.width = std::max(result.size.width, line.width);
        result.size.height = std::max(result.size.height, line.y + line.height);
        result.lines.push_back(std::move(line));
    }
    return text.layouts.emplace(std::pair{maxWidth, allowed}, std::move(result)).first->second;
}

TextLayout layoutText(std::string_view text, const Font& font, std::optional<double> width,
                      std::optional<double> height, std::optional<int> lineLimit) {
    return TextMeasurer().layout(text, font, width, height, lineLimit);
}

double widestWordWidth(std::string_view rawText, const Font& font) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    // No drawing shows more than the first few thousand bytes of a text: later words do not count.
    constexpr std::size_t searched = 4096;
    std::size_t length = std::min(rawText.size(), searched);
    while (length < rawText.size() && length > 0 && (static_cast<unsigned char>(rawText[length]) & 0xC0) == 0x80) --length;
    const std::string text = validUtf8(rawText.substr(0, length));
    // Wrapped at words only into the narrowest width, every line is one word, however wide.
    Lines found;
    findLines(engine.measureContext(), font, text, {1, PANGO_WRAP_WORD}, found, std::numeric_limits<std::size_t>::max());
    double widest = 0;
    for (const auto& line : found.lines) widest = std::max(widest, line.naturalWidth);
    return widest;
}

namespace {

// Where the top-left corner of a line's layout goes: its baseline on the line's.
Point lineCorner(const Layout& layout, const TextLine& line, Point origin) {
    return {origin.x, origin.y + line.y + line.baseline - points(pango_layout_get_baseline(layout.layout))};
}

// A symbol's glyph at its box's size, and where its layout's corner goes: the glyph's ink centred in
// the box.
struct SymbolGlyph {
    Layout layout;
    PangoRectangle ink;
    Point corner;
    SymbolGlyph(PangoContext* context, char32_t codepoint, Rect box)
        : layout(context, symbolFamily, PANGO_WEIGHT_NORMAL, std::min(box.width, box.height), utf8(codepoint)),
          ink(layout.ink()),
          corner{box.midX() - points(ink.x + ink.width / 2), box.midY() - points(ink.y + ink.height / 2)} {}
    static std::string utf8(char32_t codepoint) {
        char bytes[8] = {};
        g_unichar_to_utf8(gunichar(codepoint), bytes);
        return bytes;
    }
};

}  // namespace

void drawTextLine(cairo_t* cr, const TextLine& line, const Font& font, Point origin) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    Layout layout(engine.measureContext(), font, line.text);
    const Point corner = lineCorner(layout, line, origin);
    cairo_move_to(cr, corner.x, corner.y);
    pango_cairo_show_layout(cr, layout.layout);
}

void prepareFonts(const std::vector<Font>& fonts) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    PangoContext* context = engine.measureContext();
    std::set<std::pair<int, double>> started;
    for (const Font& font : fonts) {
        const PangoWeight weight = pangoWeight(font.weight);
        if (!started.emplace(int(weight), safeSize(font.size)).second) continue;
        PangoFontDescription* description = newDescription(systemFamily, weight, font.size);
        if (PangoFontset* fontset = pango_context_load_fontset(context, description, pango_context_get_language(context)))
            g_object_unref(fontset);
        pango_font_description_free(description);
    }
}

Rect textLineInk(const TextLine& line, const Font& font, Point origin) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    Layout layout(engine.measureContext(), font, line.text);
    const Point corner = lineCorner(layout, line, origin);
    const PangoRectangle ink = layout.ink();
    if (ink.width <= 0 || ink.height <= 0) return {};
    return {corner.x + points(ink.x), corner.y + points(ink.y), points(ink.width), points(ink.height)};
}

Size symbolSize(const Font& font) {
    double side = std::max(0.0, font.size) * symbolScale;
    return {side, side};
}

Rect symbolInk(std::optional<char32_t> codepoint, const Font& font, Rect box) {
    const double side = std::min(box.width, box.height);
    if (!codepoint) return {box.midX() - side / 2, box.midY() - side / 2, side, side};
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    const SymbolGlyph glyph(engine.measureContext(), *codepoint, box);
    const double stroke = symbolThickening(font.weight) * side / 2;  // the thickening outline's outer half
    return {glyph.corner.x + points(glyph.ink.x) - stroke, glyph.corner.y + points(glyph.ink.y) - stroke,
            points(glyph.ink.width) + 2 * stroke, points(glyph.ink.height) + 2 * stroke};
}

void drawSymbol(cairo_t* cr, std::optional<char32_t> codepoint, const Font& font, Rect box) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    PangoContext* context = engine.measureContext();
    double side = std::min(box.width, box.height);
    if (codepoint) {
        const SymbolGlyph glyph(context, *codepoint, box);
        const Layout& layout = glyph.layout;
        cairo_new_path(cr);
        cairo_move_to(cr, glyph.corner.x, glyph.corner.y);
        // The icon font has one weight: heavier weights thicken the outline, as symbols do.
        double thickening = symbolThickening(font.weight) * side;
        if (thickening > 0) {
            pango_cairo_layout_path(cr, layout.layout);
            cairo_set_line_width(cr, thickening);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
        } else {
            pango_cairo_show_layout(cr, layout.layout);
        }
    } else if (side > 0) {
        double inset = side * 0.12;
        double line = side * 0.08;
        double x = box.midX() - side / 2 + inset, y = box.midY() - side / 2 + inset, s = side - 2 * inset;
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y, s, s);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        Layout layout(context, systemFamily, PANGO_WEIGHT_BOLD, side * 0.6, "?");
        PangoRectangle ink = layout.ink();
        cairo_move_to(cr, box.midX() - points(ink.x + ink.width / 2), box.midY() - points(ink.y + ink.height / 2));
        pango_cairo_show_layout(cr, layout.layout);
    }
}

TextFonts textFonts(std::string_view rawText, const Font& font) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    const std::string text = validUtf8(rawText);
    Layout layout(engine.measureContext(), font, text);
    TextFonts result;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) continue;
        PangoFontDescription* description = pango_font_describe(run->item->analysis.font);
        pango_font_description_unset_fields(description, PANGO_FONT_MASK_SIZE);
        char* name = pango_font_description_to_string(description);
        result.faces.push_back(name);
        g_free(name);
        pango_font_description_free(description);
        for (int i = 0; i < run->glyphs->num_glyphs; ++i)
            if (PangoGlyph glyph = run->glyphs->glyphs[i].glyph; glyph == 0 || (glyph & PANGO_GLYPH_UNKNOWN_FLAG))
                ++result.missingGlyphs;
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return result;
}

std::vector<std::string> fontFiles() {
    std::vector<std::string> files;
    for (const auto& [link, file] : fontLinks()) files.push_back(file.string());
    return files;
}

std::vector<std::string> missingFontFiles() {
    // One status call a link, in the folder itself: the check comes before every drawing's first
    // text, and only a link that fails it is read for the file it names.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> missing;
    for (const char* group : fontGroups) {
        const std::filesystem::path folder = fontFolder() / group;
        DIR* directory = ::opendir(folder.c_str());
        if (!directory) continue;
        while (const dirent* entry = ::readdir(directory)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            struct stat status {};
            if (::fstatat(::dirfd(directory), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode)) continue;
            const std::filesystem::path link = folder / entry->d_name;
            std::error_code ec;
            auto target = std::filesystem::read_symlink(link, ec);
            missing.emplace_back(link, ec ? link : target);
        }
        ::closedir(directory);
    }
    std::sort(missing.begin(), missing.end());
    std::vector<std::string> files;
    for (const auto& [link, file] : missing) files.push_back(file.string());
    return files;
}

}  // namespace ui
