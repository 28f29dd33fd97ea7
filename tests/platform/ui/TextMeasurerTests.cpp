/*
 * Checks that a TextMeasurer asked many proposals for one text and font gives exactly the layouts
 * layoutText gives fresh. It also checks that layoutText breaks long texts into lines repeating
 * those of their parts, and what a zero width shows. A proposal pairs an optional width and height
 * with an optional line limit, and describe turns it into the failure message so a mismatch names
 * its proposal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/TextEngine.h"

using namespace ui;

namespace {

// Concatenates `piece` `times` times; zero times gives an empty string.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

struct Proposal {
    std::optional<double> width, height;
    std::optional<int> lineLimit;
};

std::string describe(const Proposal& p) {
    auto length = [](std::optional<double> v) { return v ? std::to_string(*v) : std::string("none"); };
    return "width " + length(p.width) + ", height " + length(p.height) + ", limit " +
           (p.lineLimit ? std::to_string(*p.lineLimit) : std::string("none"));
}

}  // namespace

// One measurer asked every proposal of a pass, some twice and in changing order, answers what a
// fresh layout of each proposal answers.
TEST(TextMeasurer, AnswersEqualFreshLayouts) {
    // The texts cover empty input, runs of blanks at wrap points, CRLF and empty paragraphs, words
    // longer than any line, thousands of lines, mixed scripts and joined emoji, and bytes that are
    // not valid UTF-8. The last is built with an explicit length of 13 so that the embedded NUL
    // and the word after it stay in the string.
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"empty", ""},
        {"a short title", "Morning walk"},
        {"blanks where it wraps", "Heartworm   tablet   at noon  "},
        {"paragraphs and a trailing line break", "Grooming\r\nBath\n\nNails\n"},
        {"a long word", std::string(3000, 'W')},
        {"a long paragraph", repeated("walk the dog around the park before breakfast ", 120)},
        {"many short paragraphs", repeated("Rabies booster\n", 200)},
        {"emoji, Arabic and Chinese", repeated("🐶 Biscuit 👨‍👩‍👧 مرحبا بالعالم 你好世界 ", 40)},
        {"not UTF-8, a NUL", std::string("Bis\xff" "cuit\0walk", 13)},
    };
    const std::vector<Font> fonts = {Font::system(9), Font::system(17, Font::Weight::bold)};
    // The proposals mix unbounded, zero and limited sizes. {80, none, 1} and {0, none, 1} each
    // appear twice, so the measurer is also asked a proposal it has already answered.
    const std::vector<Proposal> proposals = {
        {}, {infinity, infinity, {}}, {0.0, {}, 1}, {0.0, 158.0, {}}, {0.0, 0.0, {}},  {80.0, {}, 1},
        {80.0, {}, 3}, {80.0, 40.0, {}}, {80.0, 158.0, 2}, {158.0, {}, {}}, {338.0, 30.0, {}}, {infinity, {}, 1},
        {{}, 20.0, {}}, {80.0, {}, 1},    {0.0, {}, 1},
    };
    for (const auto& [name, text] : texts) {
        for (const Font& font : fonts) {
            // One measurer per text and font is kept across both rounds. The second round walks
            // the proposals in reverse, after every proposal has been seen once.
            TextMeasurer measurer;
            for (int round = 0; round < 2; ++round) {
                for (std::size_t i = 0; i < proposals.size(); ++i) {
                    const Proposal& p = round == 0 ? proposals[i] : proposals[proposals.size() - 1 - i];
                    const TextLayout cached = measurer.layout(text, font, p.width, p.height, p.lineLimit);
                    const TextLayout fresh = layoutText(text, font, p.width, p.height, p.lineLimit);
                    EXPECT_EQ(cached, fresh) << name << ", size " << font.size << ", " << describe(p);
                }
            }
        }
    }
}

// A long text is laid out piece by piece; its lines are those of the short text it repeats, at the
// same places, and a word longer than many lines breaks into equal lines.
TEST(TextMeasurer, LongTextsBreakAsTheirParts) {
    struct Case {
        const char* name;
        std::string part;  // its lines repeat in the whole
        std::size_t times;
        double width;
    };
    const std::vector<Case> cases = {
        {"paragraphs", "Walk the dog around the park before breakfast, then brush his fur\n", 300, 90},
        {"many lines of one word", std::string(5000, 'W'), 1, 75},
        {"one character a line", std::string(3000, 'W'), 1, 0},
    };
    const Font font = Font::system(12);
    for (const auto& c : cases) {
        const std::string text = repeated(c.part, c.times);
        const TextLayout whole = layoutText(text, font, c.width, std::nullopt, std::nullopt);
        std::vector<TextLine> period = layoutText(c.part, font, c.width, std::nullopt, std::nullopt).lines;
        if (c.part.ends_with('\n')) period.pop_back();                  // the empty line after the last break
        if (c.times == 1) period.resize(1);                               // a word: its first line
        // For a single word, every line but the possibly shorter last one is compared with its
        // first line; for paragraphs, the part's lines are repeated `times` times. The assertions
        // after this require the whole to have that many lines and more than 50 to be compared, so
        // a case cannot pass by comparing almost nothing.
        const std::size_t full = c.times == 1 ? whole.lines.size() - 1 : period.size() * c.times;
        ASSERT_GE(whole.lines.size(), full) << c.name;
        ASSERT_GT(full, 50u) << c.name;
        // Counting every character but blanks and line breaks over all lines shows that no text is
        // dropped or doubled where lines break.
        auto letters = [](std::string_view s) { return std::count_if(s.begin(), s.end(), [](char ch) { return ch != ' ' && ch != '\n'; }); };
        std::ptrdiff_t shown = 0;
        for (const auto& line : whole.lines) shown += letters(line.text);
        EXPECT_EQ(shown, letters(text)) << c.name;
        for (std::size_t i = 0; i < full; ++i) {
            const TextLine& expected = period[i % period.size()];
            const TextLine& line = whole.lines[i];
            ASSERT_EQ(line.text, expected.text) << c.name << ", line " << i;
            ASSERT_EQ(line.width, expected.width) << c.name << ", line " << i;
            ASSERT_EQ(line.baseline, expected.baseline) << c.name << ", line " << i;
            // Lines stack at equal steps: line i starts at i times the height of one line of the
            // part.
            ASSERT_DOUBLE_EQ(line.y, expected.height * double(i)) << c.name << ", line " << i;
        }
    }
}

// A proposal of no width keeps what the line limit or the height lets it show, shortened.
TEST(TextMeasurer, NoWidthShowsOnlyWhatFits) {
    const Font font = Font::system(14, Font::Weight::bold);
    const std::string name(10000, 'W');
    // With no width and one line allowed, that line is empty yet the layout reports truncation.
    // With the height of three lines, the first line holds one letter and the third, where the
    // text is cut, is empty.
    const TextLayout oneLine = layoutText(name, font, 0.0, std::nullopt, 1);
    ASSERT_EQ(oneLine.lines.size(), 1u);
    EXPECT_TRUE(oneLine.truncated);
    EXPECT_EQ(oneLine.lines[0].text, "");
    const TextLayout threeLines = layoutText(name, font, 0.0, oneLine.size.height * 3, std::nullopt);
    ASSERT_EQ(threeLines.lines.size(), 3u);
    EXPECT_EQ(threeLines.lines[0].text, "W");
    EXPECT_EQ(threeLines.lines[2].text, "");
}
