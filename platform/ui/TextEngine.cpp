#include "ui/TextEngine.h"

#include <cairo.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ui {

namespace {

constexpr const char* systemFamily = "Inter";
constexpr const char* symbolFamily = "Material Design Icons";
constexpr double symbolScale = 1.2;

// The font folder the build makes beside the libraries (bin/Fonts): the private configuration
// fonts.conf, a folder of links for each group of font files, and fontconfig's cache of them, so
// that setting fonts up reads one small cache and opens a font file only when a text needs it.
std::filesystem::path fontFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&fontFolder), &info) && info.dli_fname && *info.dli_fname) {
        std::error_code error;
        const auto library = std::filesystem::canonical(info.dli_fname, error);
        if (!error) return library.parent_path() / "Fonts";
    }
    return "Fonts";
}

// The links of the font folder, sorted, with the files they name.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> fontLinks() {
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> links;
    std::error_code ec;
    for (const char* group : {"system", "scripts"}) {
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

    // A context for drawing on `cr`: the same settings, the transformation of `cr`.
    PangoContext* drawingContext(cairo_t* cr) {
        PangoContext* context = makeContext();
        pango_cairo_update_context(cr, context);
        return context;
    }

private:
    Engine() {
        FcConfig* config = FcConfigCreate();
        const std::string conf = (fontFolder() / "fonts.conf").string();
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue))
            std::cerr << "The font configuration did not load: " << conf << " (build the project)\n";
        for (const auto& [link, file] : fontLinks()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(link, ec))
                std::cerr << "Font file missing or unreadable: " << file.string()
                          << " (install the font packages of scripts/packages.txt)\n";
        }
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

struct Layout {
    PangoLayout* layout;
    Layout(PangoContext* context, const char* family, PangoWeight weight, double size, std::string_view text) {
        layout = pango_layout_new(context);
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, family);
        pango_font_description_set_weight(description, weight);
        pango_font_description_set_absolute_size(description, safeSize(size) * PANGO_SCALE);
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

// The longest start of `rest`'s first paragraph that fits `width` with "…" after it.
std::string shortened(PangoContext* context, const Font& font, std::string_view rest, double width) {
    std::string_view paragraph = rest.substr(0, rest.find_first_of("\n\r"));
    bool more = paragraph.size() < rest.size();
    if (!more && lineWidth(context, font, paragraph) <= width) return std::string(paragraph);

    Layout layout(context, font, paragraph);
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout.layout, &count);
    std::vector<std::size_t> cuts;  // byte offsets of grapheme boundaries, ascending
    const char* start = paragraph.data();
    const char* p = start;
    for (int i = 0; i < count; ++i) {
        if (attrs[i].is_cursor_position) cuts.push_back(std::size_t(p - start));
        if (std::size_t(p - start) >= paragraph.size()) break;
        p = g_utf8_next_char(p);
    }
    const std::string ellipsis = "…";
    auto candidate = [&](std::size_t cut) { return trimTrailingBlanks(std::string(paragraph.substr(0, cut))) + ellipsis; };
    // Widths grow with the cut, so the longest fitting cut is found by bisection.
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

}  // namespace

TextLayout layoutText(std::string_view rawText, const Font& font, std::optional<double> width,
                      std::optional<double> height, std::optional<int> lineLimit) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    PangoContext* context = engine.measureContext();
    const std::string text = validUtf8(rawText);
    const bool wraps = width && std::isfinite(*width);
    const double maxWidth = wraps ? std::max(0.0, *width) : infinity;

    Layout layout(context, font, text);
    if (wraps) {
        pango_layout_set_width(layout.layout, int(std::min(maxWidth, 1e6) * PANGO_SCALE));
        pango_layout_set_wrap(layout.layout, PANGO_WRAP_WORD_CHAR);
    }

    struct Line {
        std::size_t start;
        TextLine line;
    };
    std::vector<Line> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        std::size_t start = std::size_t(std::clamp(line->start_index, 0, int(text.size())));
        std::size_t length = std::min(std::size_t(std::max(line->length, 0)), text.size() - start);
        std::string s = text.substr(start, length);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        double top = points(logical.y);
        double width = points(logical.width);
        // A line broken by wrapping does not show the blanks where it was broken.
        const bool wrapped = start + length < text.size() && text[start + length] != '\n' && text[start + length] != '\r';
        if (wrapped) {
            std::string trimmed = trimTrailingBlanks(s);
            if (trimmed.size() != s.size()) {
                s = std::move(trimmed);
                width = lineWidth(context, font, s);
            }
        }
        lines.push_back({start, TextLine{std::move(s), top, width, points(logical.height),
                                         points(pango_layout_iter_get_baseline(iter)) - top}});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    std::size_t allowed = lines.size();
    if (lineLimit) allowed = std::size_t(std::max(1, *lineLimit));
    if (height && std::isfinite(*height) && !lines.empty() && lines[0].line.height > 0) {
        auto fit = std::size_t(std::max(1.0, std::floor((*height + 1e-6) / lines[0].line.height)));
        allowed = std::min(allowed, fit);
    }

    TextLayout result;
    if (lines.size() > allowed) {
        lines.resize(allowed);
        Line& last = lines.back();
        last.line.text = shortened(context, font, std::string_view(text).substr(last.start), maxWidth);
        last.line.width = lineWidth(context, font, last.line.text);
        result.truncated = true;
    }
    for (auto& l : lines) {
        result.size.width = std::max(result.size.width, l.line.width);
        result.size.height = std::max(result.size.height, l.line.y + l.line.height);
        result.lines.push_back(std::move(l.line));
    }
    return result;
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
    Layout layout(engine.measureContext(), font, text);
    pango_layout_set_width(layout.layout, 1);
    pango_layout_set_wrap(layout.layout, PANGO_WRAP_WORD);
    double widest = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        widest = std::max(widest, points(logical.width));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return widest;
}

void drawTextLine(cairo_t* cr, const TextLine& line, const Font& font, Point origin) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    PangoContext* context = engine.drawingContext(cr);
    {
        Layout layout(context, font, line.text);
        double baseline = points(pango_layout_get_baseline(layout.layout));
        cairo_move_to(cr, origin.x, origin.y + line.y + line.baseline - baseline);
        pango_cairo_show_layout(cr, layout.layout);
    }
    g_object_unref(context);
}

Size symbolSize(const Font& font) {
    double side = std::max(0.0, font.size) * symbolScale;
    return {side, side};
}

void drawSymbol(cairo_t* cr, std::optional<char32_t> codepoint, const Font& font, Rect box) {
    Engine& engine = Engine::shared();
    std::lock_guard lock(engine.mutex);
    PangoContext* context = engine.drawingContext(cr);
    double side = std::min(box.width, box.height);
    if (codepoint) {
        char utf8[8] = {};
        g_unichar_to_utf8(gunichar(*codepoint), utf8);
        Layout layout(context, symbolFamily, PANGO_WEIGHT_NORMAL, side, utf8);
        PangoRectangle ink = layout.ink();
        cairo_new_path(cr);
        cairo_move_to(cr, box.midX() - points(ink.x + ink.width / 2), box.midY() - points(ink.y + ink.height / 2));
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
    g_object_unref(context);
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
    std::vector<std::string> missing;
    std::error_code ec;
    for (const auto& [link, file] : fontLinks())
        if (!std::filesystem::is_regular_file(link, ec)) missing.push_back(file.string());
    return missing;
}

}  // namespace ui
