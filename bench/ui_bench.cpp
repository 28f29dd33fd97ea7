// The cost of each drawing step for a widget-sized tree: resolve, layout (text measured with
// pango), and rendering at the phone's scale.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/Layout.h"
#include "ui/Render.h"
#include "ui/View.h"

using namespace ui;

namespace {

// The index goes into the title so that each of the four rows measures a different text.
View row(int i) {
    return HStack({.alignment = VerticalAlignment::center, .spacing = 4}, {
               Circle().fill(Color::sRGB(0.9, 0.3, 0.3)).frame(6, 6).fixedSize(),
               Text::verbatim("Morning walk around the park number " + std::to_string(i))
                   .font(Font::system(9))
                   .lineLimit(1)
                   .layoutPriority(1),
               Spacer(4),
               Text::verbatim("09:30").font(Font::system(8)).fixedSize(),
           })
        .padding(Edges::vertical, 2);
}

// A gradient behind an 80-point-wide column of avatar, name and breed, and the four rows to its
// right, all clipped to a continuous rounded rectangle of radius 16.
View widget() {
    std::vector<View> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(row(i));
    return ZStack({
               LinearGradient({Color::sRGB(1, 1, 1), Color::sRGB(0.94, 0.95, 0.98)}, UnitPoint::top, UnitPoint::bottom),
               HStack({.spacing = 0}, {
                   VStack({.spacing = 6}, {
                       ZStack({Circle().fill(Color::sRGB(0.4, 0.4, 0.95).opacityFactor(0.08)),
                               Text::verbatim("🐶").font(Font::system(28))})
                           .frame(56, 56),
                       Text::verbatim("Biscuit").font(Font::system(12, Font::Weight::bold)).lineLimit(1),
                       Text::verbatim("Golden Retriever").font(Font::system(9)).lineLimit(1),
                   }).frame(80, std::nullopt),
                   VStack({.alignment = HorizontalAlignment::leading, .spacing = 2}, rows).padding(Edges::leading, 12),
               }).padding(12),
           })
        .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous))
        .widgetURL("corvalo://home");
}

// The view is built once outside the loop, so only resolve is timed.
void Resolve(benchmark::State& state) {
    View view = widget();
    for (auto _ : state) benchmark::DoNotOptimize(resolve(view, {}));
}
BENCHMARK(Resolve);

// The tree is resolved once; each iteration lays it out at 338 x 158 points, which at scale 3 is
// the 1014 x 474 pixels used elsewhere in the benches.
void Layout(benchmark::State& state) {
    ResolvedView tree = resolve(widget(), {});
    for (auto _ : state) benchmark::DoNotOptimize(layout(tree, {338, 158}));
}
BENCHMARK(Layout)->Unit(benchmark::kMicrosecond);

// renderView is given the unresolved view, so every iteration pays for resolve and layout as well
// as drawing.
void RenderAtScale3(benchmark::State& state) {
    View view = widget();
    Environment env;
    env.displayScale = 3;
    for (auto _ : state) benchmark::DoNotOptimize(renderView(view, env, {338, 158}));
}
BENCHMARK(RenderAtScale3)->Unit(benchmark::kMillisecond);

// Long texts as the widget lays them out, one line in a row beside a dot and a time, then on as
// many lines as they take in a column: the time follows the part shown, or grows with the length
// in proportion, never faster.
std::string longWord(std::size_t bytes) { return std::string(bytes, 'W'); }

std::string longParagraph(std::size_t bytes) {
    static const char* words[] = {"walk", "the", "dog", "around", "park", "before", "breakfast", "and", "brush", "fur"};
    std::string text;
    // i moves through 0, 3, 4, 1 and back to 0, so only "walk", "around", "park" and "the" appear,
    // in that order.
    for (std::size_t i = 0; text.size() < bytes; i = (i * 7 + 3) % 10) (text += words[i]) += ' ';
    // The text is cut to exactly the requested bytes, which may split the last word.
    text.resize(bytes);
    return text;
}

// The text is bold, 12 points and one line in a row, so only the part that fits is shown.
View textInRow(std::string text) {
    return HStack({.alignment = VerticalAlignment::center, .spacing = 4}, {
        Circle().fill(Color::sRGB(0.9, 0.3, 0.3)).frame(6, 6).fixedSize(),
        Text::verbatim(std::move(text)).font(Font::system(12, Font::Weight::bold)).lineLimit(1).layoutPriority(1),
        Spacer(4),
        Text::verbatim("09:30").font(Font::system(8)).fixedSize(),
    });
}

// No line limit and a width of 300, so the text wraps onto as many lines as it needs.
View textInColumn(std::string text) {
    return VStack({Text::verbatim(std::move(text)).font(Font::system(9))}).frame(300, std::nullopt);
}

// Each pair of a view maker and a text maker is instantiated once; resolve runs outside the loop.
template <View (*make)(std::string), std::string (*text)(std::size_t)>
void LayoutLongText(benchmark::State& state) {
    ResolvedView tree = resolve(make(text(std::size_t(state.range(0)))), {});
    for (auto _ : state) benchmark::DoNotOptimize(layout(tree, {338, 158}));
    // Bytes per second stays flat when the time grows in proportion to the text's length.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// Names are set explicitly because the template's own names are long; the arguments are text
// lengths in bytes.
BENCHMARK(LayoutLongText<textInRow, longWord>)->Name("LayoutLongWordInRow")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutLongText<textInRow, longParagraph>)->Name("LayoutLongParagraphInRow")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutLongText<textInColumn, longWord>)->Name("LayoutLongWordInColumn")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutLongText<textInColumn, longParagraph>)->Name("LayoutLongParagraphInColumn")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
