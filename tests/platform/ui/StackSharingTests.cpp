#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/Layout.h"
#include "ui/View.h"

using namespace ui;

namespace {

// A header as the small widget builds it, in the 134 points inside its padding: a picture, the name
// over the type and age line, and a spacer.
View header(const std::string& type, const std::string& age) {
    const Font font = Font::system(10);
    std::vector<View> line{Text::verbatim(type).font(font)};
    if (!age.empty()) {
        line.push_back(Text::verbatim("•").font(font));
        line.push_back(Text::verbatim(age).font(font));
    }
    return HStack({.alignment = VerticalAlignment::center, .spacing = 8}, {
        View(Color::sRGB(1, 0, 0)).frame(40, 40),
        VStack({.alignment = HorizontalAlignment::leading, .spacing = 2}, {
            Text::verbatim("Biscuit").font(Font::system(14, Font::Weight::bold)).lineLimit(1),
            HStack({.alignment = VerticalAlignment::center, .spacing = 4}, std::move(line)),
        }),
        Spacer(),
    });
}

std::string joined(const std::vector<TextLine>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : " ") + line.text;
    return text;
}

}  // namespace

// The least flexible text is offered its share first, but never so much that a later text must
// break inside a word while the line has room for every word whole.
TEST(StackSharing, TheTypeAndAgeLineBreaksBetweenWordsWhereTheLineAllows) {
    struct Case {
        const char* type;
        const char* age;
        bool wordsWhole;     // no text breaks inside a word
        std::size_t lines;  // of the tallest text; 0: not checked
    };
    const std::vector<Case> cases = {
        {"Rabbit", "3 years", true, 2},
        {"Snake", "3 years", true, 2},
        {"Hamster", "1 yr", true, 2},  // the age wraps so that the type keeps its word
        {"Hamster", "", true, 1},
        {"Cat", "1 year", true, 1},  // all of it fits on one line
        {"Hamster", "3 years", false, 0},  // wider than the line even with every word on its own
        {"Supercalifragilistic", "", false, 0},  // one word wider than all the width offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " • " + c.age);
        const LayoutNode root = layout(resolve(header(c.type, c.age), {}), {134, 100});
        const LayoutNode& line = root.children.at(1).children.at(1);
        EXPECT_DOUBLE_EQ(root.frame.width, 134) << "the header never grows past its width";
        EXPECT_LE(line.frame.maxX(), root.frame.maxX() - 16 + 1e-9) << "the spacer keeps its minimum";
        std::size_t tallest = 0;
        bool whole = true;
        const std::vector<std::string> texts = {c.type, "•", c.age};
        for (std::size_t i = 0; i < line.children.size(); ++i) {
            const LayoutNode& text = line.children[i];
            whole = whole && joined(text.lines) == texts[i];
            tallest = std::max(tallest, text.lines.size());
            for (const auto& l : text.lines) EXPECT_LE(l.width, line.frame.width + 1e-9) << l.text;
        }
        EXPECT_EQ(whole, c.wordsWhole) << toJSON(line).dump(1);
        if (c.lines) {
            EXPECT_EQ(tallest, c.lines) << toJSON(line).dump(1);
        }
    }
}

// A one-line text is shortened, never kept whole by its stack: it still takes its equal share.
TEST(StackSharing, AOneLineTextIsShortenedToItsShare) {
    const View row = HStack({.spacing = 0}, {Text::verbatim("Supercalifragilistic").lineLimit(1), View(Color::sRGB(0, 0, 1))});
    const LayoutNode root = layout(resolve(row, {}), {100, 20});
    const LayoutNode& text = root.children.at(0);
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_TRUE(text.lines[0].text.ends_with("…")) << text.lines[0].text;
    EXPECT_LE(text.frame.width, 50);
    EXPECT_DOUBLE_EQ(root.children.at(1).frame.width, 100 - text.frame.width);
}
