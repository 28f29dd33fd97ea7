// Draws a sample of what the view framework offers into a PNG (and its laid-out tree as JSON):
//     ui-sample [--scale 1|2|3] [--dark] [--svg] OUTPUT-PREFIX
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

#include "foundation/Console.h"
#include "foundation/ProgramOutput.h"
#include "ui/Render.h"
#include "ui/Symbols.h"
#include "ui/View.h"

using namespace ui;

namespace {

// A 2:1 picture with a stripe at each end: the stripes are cut away by an aspect-fill circle.
uikit::Image samplePicture() {
    // Paints a 200x100 surface: an orange ground, red 40-wide stripes at x 0–40 and 160–200, and a
    // blue circle of radius 30 centred at (100, 50).
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.98, 0.75, 0.2);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.9, 0.2, 0.3);
    cairo_rectangle(cr, 0, 0, 40, 100);
    cairo_rectangle(cr, 160, 0, 40, 100);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.9);
    cairo_arc(cr, 100, 50, 30, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto image = uikit::Image::fromSurface(surface, 1.0);
    cairo_surface_destroy(surface);
    return image;
}

// Has a const body(const Environment&), so it is a Component and converts to a View in sample().
// It shows the four shape kinds first filled and then stroked at width 2, each in a fixed frame.
struct SwatchRow {
    Color color;
    View body(const Environment&) const {
        return HStack({.spacing = 6}, {
                   Circle().fill(color).frame(24, 24),
                   Rectangle().fill(color).frame(24, 24),
                   RoundedRectangle(8, RoundedCornerStyle::continuous).fill(color).frame(36, 24),
                   Capsule(RoundedCornerStyle::continuous).fill(color).frame(40, 20),
                   Circle().stroke(color, 2).frame(24, 24),
                   Rectangle().stroke(color, 2).frame(24, 24),
                   RoundedRectangle(8, RoundedCornerStyle::continuous).stroke(color, 2).frame(36, 24),
                   Capsule(RoundedCornerStyle::continuous).stroke(color, 2).frame(40, 20),
               });
    }
};

// Builds the whole sample tree, with colours picked from env.colorScheme. main calls it again for
// the SVG, so each output gets its own tree.
View sample(const Environment& env) {
    const Color ink = env.colorScheme == ColorScheme::dark ? Color::sRGB(0.95, 0.95, 0.97) : Color::sRGB(0.1, 0.1, 0.15);
    const Color accent = Color::sRGB(0.388, 0.4, 0.945);
    std::vector<View> symbols;
    // The size check comes before each push, so at most 11 known symbols are taken, in
    // knownSymbols' iteration order. One more name is then added to show how an unknown symbol is
    // drawn.
    for (const auto& [name, codepoint] : knownSymbols()) {
        if (symbols.size() == 11) break;
        symbols.push_back(Image::systemName(std::string(name)));
    }
    symbols.push_back(Image::systemName("no.such.symbol"));

    // The rows cover font weights, emoji, right-to-left and CJK text, the symbols in two fonts and
    // colours, shapes, a gradient, a clipped aspect-fill picture, and line limits. Also covered
    // are a format with arguments and a priority-driven truncation. The outer foregroundColor(ink)
    // reaches every row, but the inner accent colours win where they are set.
    View content = VStack({.alignment = HorizontalAlignment::leading, .spacing = 10}, {
        HStack({.alignment = VerticalAlignment::bottom, .spacing = 10}, {
            Text::verbatim("Regular").font(Font::system(14)),
            Text::verbatim("Medium").font(Font::system(14, Font::Weight::medium)),
            Text::verbatim("Semibold").font(Font::system(14, Font::Weight::semibold)),
            Text::verbatim("Bold 🐶").font(Font::system(14, Font::Weight::bold)),
            Text::verbatim("🐱").font(Font::system(20)).opacity(0.5),
            Text::verbatim("جدول اليوم").font(Font::system(14)),
            Text::verbatim("今日日程").font(Font::system(14)),
        }),
        HStack({.spacing = 6}, symbols).font(Font::system(14)).foregroundColor(accent),
        HStack({.spacing = 6}, symbols).font(Font::system(14, Font::Weight::bold)).foregroundColor(ink),
        SwatchRow{accent},
        HStack({.spacing = 10}, {
            LinearGradient({Color::sRGB(1, 0.6, 0.2), Color::sRGB(0.6, 0.2, 0.9)}, UnitPoint::top, UnitPoint::bottom)
                .frame(60, 60)
                .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous)),
            Image(samplePicture()).resizable().aspectRatio(ContentMode::fill).frame(60, 60).clipShape(Circle()),
            ZStack({
                Circle().fill(accent.opacityFactor(0.15)),
                Text::verbatim("🐰").font(Font::system(30)),
            }).frame(60, 60),
            VStack({.alignment = HorizontalAlignment::leading, .spacing = 2}, {
                Text::verbatim("A title far too long to fit on one line").font(Font::system(12, Font::Weight::medium))
                    .lineLimit(1),
                Text::verbatim("A text with no line limit wraps onto the lines below it").font(Font::system(10)),
                Text("%lld item%@ today", {3, "s"}).font(Font::system(9, Font::Weight::medium))
                    .foregroundColor(accent)
                    .padding(Edges::horizontal, 8)
                    .padding(Edges::vertical, 3)
                    .background(Capsule(RoundedCornerStyle::continuous).fill(accent.opacityFactor(0.15))),
            }).frame(150, std::nullopt, Alignment::leading),
        }),
        HStack({.spacing = 4}, {
            Circle().fill(Color::sRGB(0.06, 0.72, 0.5)).frame(6, 6).fixedSize(),
            Text::verbatim("Morning walk around the park and back home again").font(Font::system(9))
                .lineLimit(1).layoutPriority(1),
            Spacer(4),
            Text::verbatim("09:30").font(Font::system(8)).fixedSize(),
        }).frame(200, std::nullopt),
    }).foregroundColor(ink);

    // Both gradient ends depend on the colour scheme, giving a dark or a light widget background.
    const Color top = env.colorScheme == ColorScheme::dark ? Color::sRGB(0.12, 0.12, 0.18) : Color::sRGB(1, 1, 1);
    const Color bottom = env.colorScheme == ColorScheme::dark ? Color::sRGB(0.07, 0.07, 0.1) : Color::sRGB(0.94, 0.95, 0.98);
    // The gradient sits behind the padded content, and the clip rounds the corners of the whole
    // widget. The widgetURL is the one main prints.
    return ZStack({
               LinearGradient({top, bottom}, UnitPoint::top, UnitPoint::bottom),
               content.padding(12),
           })
        .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous))
        .widgetURL("corvalo://home");
}

}  // namespace

// The display scale defaults to 2. Usage errors exit with 2, and failures to write a file exit
// with 1.
int main(int argc, char** argv) {
    Environment env;
    env.displayScale = 2;
    bool svg = false;
    std::string prefix;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --scale needs a following argument; atof turns a non-number into 0, which the check then
        // rejects.
        if (a == "--scale" && i + 1 < argc) {
            env.displayScale = std::atof(argv[++i]);
            if (env.displayScale != 1 && env.displayScale != 2 && env.displayScale != 3) {
                std::cerr << "ui-sample: the scale is 1, 2 or 3\n";
                return 2;
            }
        } else if (a == "--dark") {
            env.colorScheme = ColorScheme::dark;
        } else if (a == "--svg") {
            svg = true;
        } else if (!a.starts_with("--") && prefix.empty()) {
            prefix = a;
        } else {
            std::cerr << "usage: ui-sample [--scale 1|2|3] [--dark] [--svg] OUTPUT-PREFIX\n";
            return 2;
        }
    }
    if (prefix.empty()) {
        std::cerr << "usage: ui-sample [--scale 1|2|3] [--dark] [--svg] OUTPUT-PREFIX\n";
        return 2;
    }
    const Size size{460, 300};
    // Prints the reason and returns 1, so each caller can return it directly as the exit status.
    auto cannotWrite = [](const std::string& path, const std::string& reason) {
        std::cerr << "ui-sample: cannot write " << foundation::escaped(path) << ": " << reason << "\n";
        return 1;
    };
    // The PNG run is the one whose layout goes into the JSON file; the SVG, when asked for, is
    // rendered from a fresh tree.
    RenderResult result = renderToPNG(sample(env), env, size, prefix + ".png");
    if (result.error) return cannotWrite(prefix + ".png", *result.error);
    if (svg) {
        RenderResult s = renderToSVG(sample(env), env, size, prefix + ".svg");
        if (s.error) return cannotWrite(prefix + ".svg", *s.error);
    }
    if (auto error = foundation::replaceFile(prefix + ".json", toJSON(result.layout).dump(2) + "\n"))
        return cannotWrite(prefix + ".json", *error);
    // Prints the PNG path with the widget URL, or a placeholder when the tree sets none.
    foundation::printLine(prefix + ".png " + result.widgetURL.value_or("(no widget URL)"));
    return foundation::finishStandardOutput("ui-sample", 0);
}
