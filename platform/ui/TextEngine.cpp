#include "ui/TextEngine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <mutex>

namespace ui {

namespace {

constexpr const char* interFolder = "/usr/share/fonts/opentype/inter";
constexpr const char* emojiFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// Scripts the system font lacks and the widget's languages need: Arabic and Chinese.
constexpr const char* scriptFiles[] = {
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};
constexpr const char* symbolFile =
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";
constexpr const char* systemFamily = "Inter";
constexpr const char* symbolFamily = "Material Design Icons";
constexpr double symbolScale = 1.2;

// A bare configuration has no rules, and colour emoji would then draw at their bitmaps' own size:
// this is the stock bitmap-scaling rule.
constexpr const char* bitmapScalingRule = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="scalable" compare="eq"><bool>false</bool></test>
    <test name="hinting" compare="eq"><bool>true</bool></test>
    <edit name="scalingnotneeded" mode="assign">
      <and>
        <less><name>pixelsizefixupfactor</name><double>1.2</double></less>
        <more><name>pixelsizefixupfactor</name><double>0.8</double></more>
      </and>
    </edit>
  </match>
  <match target="font">
    <test name="scalingnotneeded" compare="eq"><bool>true</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign"><double>1.0</double></edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
</fontconfig>
)";

std::vector<std::string> listFontFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(interFolder, ec)) {
        auto name = entry.path().filename().string();
        if (name.starts_with("Inter-") && name.ends_with(".otf") && name.find("Italic") == std::string::npos)
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) files.push_back(std::string(interFolder) + "/Inter-Regular.otf");
    files.push_back(emojiFile);
    files.push_back(symbolFile);
    for (const char* file : scriptFiles) files.push_back(file);
    return files;
}

class Engine {
public:
    static Engine& shared() {
        static Engine* engine = new Engine();  // lives as long as the process; pango keeps it busy
        return *engine;
    }

    std::mutex mutex;

    PangoContext* measureContext() { return measure_; }

    // A context for drawing on `cr`: the same settings, the transformation of `cr`.
    PangoContext* drawingContext(cairo_t* cr) {
        PangoContext* context = makeContext();
        pango_cairo_update_context(cr, context);
        return context;
    }

private:
    Engine() {
        FcConfig* config = FcConfigCreate();
        if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(bitmapScalingRule), FcTrue))
            std::cerr << "The bitmap-scaling font rule did not load: colour emoji may draw at the wrong size\n";
        for (const auto& file : listFontFiles()) {
            if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
                std::cerr << "Font file missing or unreadable: " << file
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

struct Layout {
    PangoLayout* layout;
    Layout(PangoContext* context, const char* family, PangoWeight weight, double size, std::string_view text) {
        layout = pango_layout_new(context);
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, family);
        pango_font_description_set_weight(description, weight);
        pango_font_description_set_absolute_size(description, safeSize(size) * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);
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

// pango keeps only valid UTF-8; record text may hold anything.
std::string validUtf8(std::string_view text) {
    std::string out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const gchar* bad = nullptr;
        if (g_utf8_validate(p, end - p, &bad)) {
            out.append(p, end);
            break;
        }
        out.append(p, bad);
        out += "\xEF\xBF\xBD";
        p = bad + 1;
    }
    // A NUL would end the text for pango.
    std::replace(out.begin(), out.end(), '\0', ' ');
    return out;
}

double lineWidth(PangoContext* context, const Font& font, std::string_view text) {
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

std::vector<std::string> fontFiles() { return listFontFiles(); }

std::vector<std::string> missingFontFiles() {
    std::vector<std::string> missing;
    std::error_code ec;
    for (const auto& f : listFontFiles())
        if (!std::filesystem::is_regular_file(f, ec)) missing.push_back(f);
    return missing;
}

}  // namespace ui
