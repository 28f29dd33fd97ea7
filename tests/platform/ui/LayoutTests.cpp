/*
 * Checks the layout engine by resolving views against an environment, laying them out on a canvas
 * and comparing frames, text lines and widget URLs in the resulting LayoutNode tree. Helpers run
 * resolve and layout in order, walk the tree by a path of child indices, and make solid boxes and
 * blank pictures of known size. Most cases are table rows traced through the platform's sizing
 * rules, and on failure they print the whole tree as JSON. The tests near the end check components
 * and the inheritance of font and colour at the resolve stage alone.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "ui/Layout.h"
#include "ui/View.h"

using namespace ui;

namespace ui {
// Lets gtest print a Rect in failure messages as {x, y, width, height} instead of as raw bytes.
void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}"; }
}  // namespace ui

namespace {

// Applies the environment first, because layout works on the resolved tree and not on the View
// itself.
LayoutNode laidOut(const View& view, Size canvas, const Environment& env = {}) {
    return layout(resolve(view, env), canvas);
}

// Each index picks a child of the node reached so far, so {0, 1} is the second child of the first
// child, and an empty path returns the root. An index past the last child throws
// std::out_of_range, so a wrong path fails the case with a message.
const LayoutNode& at(const LayoutNode& node, const std::vector<int>& path) {
    const LayoutNode* n = &node;
    for (int i : path) {
        if (i >= int(n->children.size())) throw std::out_of_range("no such child in the laid-out tree");
        n = &n->children[std::size_t(i)];
    }
    return *n;
}

// Solid red content of exactly w by h points.
View box(double w, double h) { return View(Color::sRGB(1, 0, 0)).frame(w, h); }

// A blank ARGB32 surface of w by h pixels wrapped at scale 1. The local surface reference is
// released once fromSurface returns, and the cases that use the picture depend only on its pixel
// size.
uikit::Image picture(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto image = uikit::Image::fromSurface(s, 1.0);
    cairo_surface_destroy(s);
    return image;
}

// One table row: the view is built by a function, laid out on the canvas, and the node reached by
// path must have the expected frame.
struct FrameCase {
    const char* name;
    std::function<View()> view;
    Size canvas;
    std::vector<int> path;
    Rect expected;
};

}  // namespace

// The first case traced: 20 + 8 + 30 = 58 wide, centred at x = (100 - 58) / 2 = 21, so the second
// box is at 21 + 20 + 8 = 49 and y = (50 - 10) / 2 = 20. With a spacer, 20 + 8 + s + 8 + 30 = 100
// gives s = 34 at x 28. Overflow still centres: 60 + 8 + 20 + 8 + 60 = 156 starts at -28, putting
// the spacer at 40.
TEST(Layout, FramesFollowThePlatformRules) {
    // Flexible colours in 108 points share the 100 left after one gap. A child capped at 20 is
    // offered its share of 50 first, takes 20 and leaves 80. Pictures of 200 x 100 in a 40 x 40
    // frame scale by 0.4 to 80 x 40 at x -20 when filling, and by 0.2 to 40 x 20 at y 10 when
    // fitting. In the last case the colour gets 30 - 8 - 6 = 16, which puts the fixed box at x 24,
    // y 2.
    const std::vector<FrameCase> cases = {
        {"a stack is centred in the canvas, children 8 apart by default",
         [] { return HStack({box(20, 10), box(30, 10)}); }, {100, 50}, {1}, {49, 20, 30, 10}},
        {"a spacer takes what the others leave",
         [] { return HStack({box(20, 10), Spacer(), box(30, 10)}); }, {100, 50}, {1}, {28, 25, 34, 0}},
        {"a spacer never goes below its minimum",
         [] { return HStack({box(60, 10), Spacer(20), box(60, 10)}); }, {100, 50}, {1}, {40, 25, 20, 0}},
        {"a spacer's default minimum is 8",
         [] { return HStack({.spacing = 0}, {box(60, 10), Spacer(), box(60, 10)}); }, {100, 50}, {1},
         {46, 25, 8, 0}},
        {"flexible children share equally",
         [] { return HStack({Color::sRGB(0, 0, 1), Color::sRGB(0, 1, 0)}); }, {108, 20}, {1}, {58, 0, 50, 20}},
        {"the higher priority takes what the others' minimum leaves",
         [] { return HStack({Color::sRGB(0, 0, 1), View(Color::sRGB(0, 1, 0)).layoutPriority(1)}); }, {108, 20}, {1},
         {8, 0, 100, 20}},
        {"the least flexible child is offered its share first",
         [] { return HStack({Rectangle().frame({.maxWidth = 20}), Rectangle()}); }, {108, 20}, {1}, {28, 0, 80, 20}},
        {"a vertical stack aligns leading and sets its spacing",
         [] { return VStack({.alignment = HorizontalAlignment::leading, .spacing = 4}, {box(20, 10), box(40, 10)}); },
         {100, 100}, {0}, {30, 38, 20, 10}},
        {"empty content takes no space and no spacing",
         [] { return VStack({.spacing = 10}, {box(20, 10), View(), std::optional<View>(), box(20, 10)}); },
         {100, 100}, {1}, {40, 55, 20, 10}},
        {"an overlay stack is as large as its largest child",
         [] { return ZStack({box(20, 40), box(50, 10)}); }, {100, 100}, {}, {25, 30, 50, 40}},
        {"an overlay stack aligns its children",
         [] { return ZStack({.alignment = Alignment::bottomTrailing}, {box(20, 40), box(50, 10)}); }, {100, 100},
         {0}, {55, 30, 20, 40}},
        {"a frame of one width passes the height offered on",
         [] { return View(Color::sRGB(0, 0, 0)).frame(80, std::nullopt); }, {100, 60}, {0}, {10, 0, 80, 60}},
        {"a frame aligns a smaller content",
         [] { return box(10, 10).frame(40, 40, Alignment::topLeading); }, {40, 40}, {0}, {0, 0, 10, 10}},
        {"padding on the leading edge",
         [] { return box(10, 10).padding(Edges::leading, 5); }, {15, 10}, {0}, {5, 0, 10, 10}},
        {"padding on the vertical edges",
         [] { return box(10, 10).padding(Edges::vertical, 3); }, {10, 16}, {}, {0, 0, 10, 16}},
        {"padding on all edges insets what is offered",
         [] { return View(Color::sRGB(0, 0, 0)).padding(12); }, {100, 50}, {0}, {12, 12, 76, 26}},
        {"a background takes the size of its content",
         [] { return box(30, 10).padding(4).background(Capsule()); }, {100, 100}, {1}, {31, 41, 38, 18}},
        {"an overlay is placed by its alignment",
         [] { return box(40, 40).overlay(box(10, 10), Alignment::topTrailing); }, {40, 40}, {1}, {30, 0, 10, 10}},
        {"an aspect-filled wide picture overflows its square frame, centred",
         [] { return Image(picture(200, 100)).resizable().aspectRatio(ContentMode::fill).frame(40, 40); },
         {40, 40}, {0}, {-20, 0, 80, 40}},
        {"an aspect-fitted wide picture fits its square frame",
         [] { return Image(picture(200, 100)).resizable().aspectRatio(ContentMode::fit).frame(40, 40); },
         {40, 40}, {0}, {0, 10, 40, 20}},
        {"a picture that is not resizable keeps its size",
         [] { return Image(picture(20, 10)).frame(40, 40); }, {40, 40}, {0}, {10, 15, 20, 10}},
        {"a flexible frame to the full width, content leading",
         [] { return box(10, 10).frame({.maxWidth = infinity, .alignment = Alignment::leading}); }, {100, 10}, {0},
         {0, 0, 10, 10}},
        {"a fixed-size child ignores the space offered",
         [] { return HStack({Color::sRGB(0, 0, 0), box(6, 6).fixedSize()}).frame(30, 10); }, {30, 10}, {0, 1},
         {24, 2, 6, 6}},
    };
    // SCOPED_TRACE names the failing row, and the JSON dump of the whole tree shows where the
    // frame went.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutNode root = laidOut(c.view(), c.canvas);
        EXPECT_EQ(at(root, c.path).frame, c.expected) << toJSON(root).dump(1);
    }
}

// Lays out a 10-point title that is far wider than 60 points inside a 60-wide leading frame. For
// each text option it checks the line count, the ellipsis, the width and the blanks at line ends.
TEST(Layout, TextIsShortenedWrappedOrKeptWhole) {
    const std::string longTitle = "Morning walk around the park with the neighbours";
    const Font font = Font::system(10);
    // The title's natural width on one line, measured with no proposal. Requiring it to exceed 150
    // makes sure every long case really has to shorten or wrap in 60.
    const double whole = sizeThatFits(resolve(Text::verbatim(longTitle).font(font), {}), {}).width;
    ASSERT_GT(whole, 150);

    // fitsIn60 also decides whether the text's frame must equal the measured whole width.
    struct Case {
        const char* name;
        View view;
        std::size_t lines;  // 0: more than two
        bool ellipsis;
        bool fitsIn60;
    };
    const std::vector<Case> cases = {
        {"one line at most: shortened with an ellipsis", Text::verbatim(longTitle).font(font).lineLimit(1), 1, true, true},
        {"two lines at most", Text::verbatim(longTitle).font(font).lineLimit(2), 2, true, true},
        {"no line limit: wraps to the width", Text::verbatim(longTitle).font(font), 0, false, true},
        {"fixed size: its whole width on one line", Text::verbatim(longTitle).font(font).lineLimit(1).fixedSize(), 1,
         false, false},
        {"a short text is not shortened", Text::verbatim("Walk").font(font).lineLimit(1), 1, false, true},
        {"a line break inside a one-line text", Text::verbatim("Walk\nFeed").font(font).lineLimit(1), 1, true, true},
        {"invalid UTF-8 is shown, not dropped", Text::verbatim("W\xFF\xFEk").font(font).lineLimit(1), 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A height of 200 leaves room for many wrapped lines, so only the width limits the text.
        LayoutNode root = laidOut(c.view.frame(60, std::nullopt, Alignment::leading), {60, 200});
        // The text sits below the frame node, so the walk follows first children until it reaches
        // the resolved Text. children.at throws if a branch ends before that.
        const LayoutNode* text = &root;
        while (!std::holds_alternative<resolved::Text>(text->kind)) text = &text->children.at(0);
        if (c.lines) {
            ASSERT_EQ(text->lines.size(), c.lines) << toJSON(root).dump(1);
        } else {
            ASSERT_GT(text->lines.size(), 2u) << toJSON(root).dump(1);
        }
        // The blank at a wrap point must be dropped and not kept at the end of the line.
        for (const auto& line : text->lines) EXPECT_FALSE(line.text.ends_with(" ")) << "a wrapped line ends in a blank";
        // Safe to read back() because the line count was asserted above. Only shortened lines end
        // in the ellipsis.
        EXPECT_EQ(text->lines.back().text.ends_with("…"), c.ellipsis) << text->lines.back().text;
        EXPECT_EQ(text->frame.width <= 60, c.fitsIn60) << text->frame.width;
        for (const auto& line : text->lines) {
            if (c.fitsIn60) {
                EXPECT_LE(line.width, 60) << line.text;
            }
        }
        // A fixed-size text ignores the 60 offered and keeps exactly its measured one-line width.
        if (!c.fitsIn60) {
            EXPECT_DOUBLE_EQ(text->frame.width, whole);
        }
        EXPECT_NE(text->lines[0].text, "") << "something of the text is shown";
    }
}

TEST(Layout, TheTitleOfHigherPriorityTakesTheRowAfterTheOthersMinimum) {
    // A row as the compact rows build it: dot, title (priority 1), spacer of 4, trailing time.
    auto row = [](std::string title) {
        // A 6-point dot, a priority-1 title, a spacer with a minimum of 4 and a fixed-size time,
        // with spacing 4 between the four children.
        return HStack({.alignment = VerticalAlignment::center, .spacing = 4}, {
                   Circle().fill(Color::sRGB(1, 0, 0)).frame(6, 6).fixedSize(),
                   Text::verbatim(std::move(title)).font(Font::system(9)).lineLimit(1).layoutPriority(1),
                   Spacer(4),
                   Text::verbatim("09:30").font(Font::system(8)).fixedSize(),
               })
            .frame(120, std::nullopt);
    };
    // The time is fixed size, so in both rows it must have exactly this natural width.
    const double time = sizeThatFits(resolve(Text::verbatim("09:30").font(Font::system(8)), {}), {}).width;

    LayoutNode shortRow = laidOut(row("Walk"), {120, 20});
    const auto& stack = at(shortRow, {0});
    EXPECT_DOUBLE_EQ(at(stack, {3}).frame.width, time);
    EXPECT_DOUBLE_EQ(at(stack, {3}).frame.maxX(), stack.frame.maxX()) << "the spacer pushes the time to the edge";
    // With a short title the spacer grows past its minimum and pushes the time to the trailing
    // edge.
    EXPECT_GT(at(stack, {2}).frame.width, 4);

    LayoutNode longRow = laidOut(row("A very long title that cannot fit in the row at all"), {120, 20});
    const auto& longStack = at(longRow, {0});
    EXPECT_DOUBLE_EQ(at(longStack, {3}).frame.width, time) << "the trailing text keeps its whole width";
    const auto& title = at(longStack, {1});
    const auto& spacer = at(longStack, {2});
    ASSERT_EQ(title.lines.size(), 1u);
    EXPECT_TRUE(title.lines[0].text.ends_with("…"));
    EXPECT_GE(spacer.frame.width, 4) << "the spacer keeps its minimum";
    EXPECT_LT(spacer.frame.width, 4 + 8) << "the title takes all but what shortening leaves over";
    // Everything but the title and spacer is fixed: the dot's 6, the time and three gaps of 4.
    // That leaves 120 - 6 - time - 12 for the two to share, and the spacer gets its 4 plus less
    // than 8 more.
    EXPECT_DOUBLE_EQ(title.frame.width + spacer.frame.width, 120 - 6 - time - 3 * 4);
}

// The outermost URL wins. Without one, the first child's URL comes back before its sibling's. A
// tree with no URL, or with one only on an empty view, gives nullopt.
TEST(Layout, WidgetURLIsTheOutermostOne) {
    View inner = box(10, 10).widgetURL("corvalo://inner");
    View tree = VStack({inner, box(10, 10).widgetURL("corvalo://second")}).widgetURL("corvalo://home");
    EXPECT_EQ(widgetURL(laidOut(tree, {50, 50})), "corvalo://home");
    EXPECT_EQ(widgetURL(laidOut(VStack({inner, box(10, 10).widgetURL("corvalo://second")}), {50, 50})),
              "corvalo://inner");
    EXPECT_EQ(widgetURL(laidOut(box(10, 10), {50, 50})), std::nullopt);
    EXPECT_EQ(widgetURL(laidOut(View().widgetURL("corvalo://empty"), {50, 50})), std::nullopt)
        << "an empty view is not drawn, and neither is its URL";
}

namespace {

// A component: the defaulted equality on count is what lets two Views of Badges compare. body
// reads the colour scheme of the environment it is resolved in, and a count of 0 gives an empty
// View.
struct Badge {
    int count;
    bool operator==(const Badge&) const = default;
    View body(const Environment& env) const {
        Color accent = env.colorScheme == ColorScheme::dark ? Color::sRGB(1, 1, 1) : Color::sRGB(0, 0, 0);
        if (count == 0) return View();
        // The second value picks the plural suffix, so 1 gives "1 item today" and 2 gives "2 items
        // today".
        return Text("%lld item%@ today", {count, count == 1 ? "" : "s"}).foregroundColor(accent);
    }
};

}  // namespace

// In a dark environment the zero badge vanishes, leaving the first and third badges as the only
// two children. Each resolved node records the names of the components it came from.
TEST(Views, ComponentsResolveWithTheEnvironmentTheyAreDrawnIn) {
    Environment dark;
    dark.colorScheme = ColorScheme::dark;
    ResolvedView r = resolve(VStack({Badge{1}, Badge{0}, Badge{2}}), dark);
    ASSERT_EQ(r.children.size(), 2u) << "a component with an empty body takes no place";
    auto& first = std::get<resolved::Text>(r.children[0].kind);
    EXPECT_EQ(first.string, "1 item today");
    EXPECT_EQ(first.color, Color::sRGB(1, 1, 1));
    EXPECT_EQ(std::get<resolved::Text>(r.children[1].kind).string, "2 items today");
    EXPECT_EQ(r.children[0].components, std::vector<std::string>{"Badge"});

    // Views compare by their content: equal Badge counts or the same verbatim text and font are
    // equal, and verbatim text differs from a keyed Text with the same string.
    EXPECT_EQ(View(Badge{1}), View(Badge{1}));
    EXPECT_NE(View(Badge{1}), View(Badge{2}));
    EXPECT_EQ(Text::verbatim("a").font(Font::system(9)), Text::verbatim("a").font(Font::system(9)));
    EXPECT_NE(Text::verbatim("a"), Text("a"));
}

TEST(Views, InnermostFontAndColourWinAndVerbatimTextIsNeverLookedUp) {
    // The outer font and colour apply only where the inner text sets none. The verbatim text keeps
    // its bold 9 and takes the outer blue, while the keyed text keeps its green and takes the
    // 20-point font. Verbatim text is shown with its format signs untouched.
    View tree = VStack({
                    Text::verbatim("%lld 100%").font(Font::system(9, Font::Weight::bold)),
                    Text("%lld").foregroundColor(Color::sRGB(0, 1, 0)),
                })
                    .font(Font::system(20))
                    .foregroundColor(Color::sRGB(0, 0, 1));
    ResolvedView r = resolve(tree, {});
    auto& a = std::get<resolved::Text>(r.children[0].kind);
    auto& b = std::get<resolved::Text>(r.children[1].kind);
    EXPECT_EQ(a.string, "%lld 100%");
    EXPECT_EQ(a.font, Font::system(9, Font::Weight::bold));
    EXPECT_EQ(a.color, Color::sRGB(0, 0, 1));
    EXPECT_EQ(b.string, "%lld") << "a key without values is not formatted";
    EXPECT_EQ(b.font, Font::system(20));
    EXPECT_EQ(b.color, Color::sRGB(0, 1, 0));
}

// The padding of 2 is the root node, so its frame starts at x 0 and spans the whole 100-point
// canvas. Its JSON names each node's kind and lists a text's lines.
TEST(Layout, DumpsAsJSON) {
    LayoutNode root = laidOut(HStack({Text::verbatim("Hi").lineLimit(1), Spacer(), box(10, 10)}).padding(2),
                              {100, 30});
    nlohmann::json j = toJSON(root);
    EXPECT_EQ(j["kind"], "padding");
    EXPECT_EQ(j["children"][0]["kind"], "hstack");
    EXPECT_EQ(j["children"][0]["children"][0]["lines"], nlohmann::json::array({"Hi"}));
    EXPECT_EQ(j["children"][0]["children"][1]["kind"], "spacer");
    EXPECT_EQ(j["frame"][0], 0);
    EXPECT_EQ(j["frame"][2], 100);
}
