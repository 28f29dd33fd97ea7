// The fonts of every script: letters drawn (never the missing-glyph box), the weights drawn by real
// faces, lines as tall as the system font's, control characters drawn as nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/TextEngine.h"

namespace ui {
namespace {

struct ScriptText {
    const char* script;
    const char* text;
};

// Pet names, titles and the widget's own dates as records hold them, one or more per script.
const std::vector<ScriptText> scriptTexts = {
    {"Latin", "Zoé’s check-up — Ærøskøbing, Łódź, Đà Nẵng"},
    {"Greek", "Μπισκότο · Πρωινή βόλτα"},
    {"Cyrillic", "Бисквит · Утренняя прогулка"},
    {"Arabic", "بسكويت · حبة دواء الديدان القلبية ١٢٫٤"},
    {"Hebrew", "ביסקוויט · כדור נגד תולעי לב"},
    {"Chinese", "小饼干 · 心丝虫药片 · 3月5日"},
    {"Japanese", "ビスケット · 朝の散歩 · 3月5日"},
    {"Korean", "비스킷 · 아침 산책 · 5 3월"},
    {"Devanagari", "बिस्कुट · सुबह की सैर · 5 मार्च"},
    {"Bengali", "বিস্কুট · সকালের হাঁটা · ৫ মার্চ"},
    {"Tamil", "பிஸ்கட் · காலை நடை · 5 மார்."},
    {"Thai", "บิสกิต · เดินเล่นตอนเช้า · 5 มี.ค."},
    {"Armenian", "Բիսկվիթ · Առավոտյան զբոսանք"},
    {"Georgian", "ბისკვიტი · დილის გასეირნება"},
    {"Ethiopic", "ብስኩት · የጠዋት የእግር ጉዞ"},
    {"Myanmar", "ဘီစကွတ် · မနက်လမ်းလျှောက်"},
    {"Emoji", "🐶🐱 ❤️ 👍🏽"},
};

const Font::Weight viewWeights[] = {Font::Weight::regular, Font::Weight::medium, Font::Weight::semibold,
                                    Font::Weight::bold};

TEST(Fonts, EveryScriptDrawsWithoutMissingGlyphs) {
    for (const auto& [script, text] : scriptTexts) {
        for (auto weight : viewWeights) {
            Font font = Font::system(13, weight);
            auto fonts = textFonts(text, font);
            EXPECT_EQ(fonts.missingGlyphs, 0u) << script << " " << toString(weight) << ": " << text;
        }
    }
}

TEST(Fonts, EachWeightIsDrawnByAFaceOfThatWeight) {
    struct Case {
        const char* text;
        Font::Weight weight;
        const char* face;
    };
    const Case cases[] = {
        {"Biscuit", Font::Weight::regular, "Inter"},
        {"Biscuit", Font::Weight::medium, "Inter Medium"},
        {"Biscuit", Font::Weight::semibold, "Inter Semi-Bold"},
        {"Biscuit", Font::Weight::bold, "Inter Bold"},
        {"بسكويت", Font::Weight::regular, "Noto Sans Arabic UI"},
        {"بسكويت", Font::Weight::medium, "Noto Sans Arabic UI Medium"},
        {"بسكويت", Font::Weight::semibold, "Noto Sans Arabic UI Semi-Bold"},
        {"بسكويت", Font::Weight::bold, "Noto Sans Arabic UI Bold"},
        // Noto Sans CJK has no semibold: the next heavier face draws it, as the phone's heaviest
        // CJK face draws both semibold and bold.
        {"小饼干", Font::Weight::regular, "Noto Sans CJK SC"},
        {"小饼干", Font::Weight::medium, "Noto Sans CJK SC Medium"},
        {"小饼干", Font::Weight::semibold, "Noto Sans CJK SC Bold"},
        {"小饼干", Font::Weight::bold, "Noto Sans CJK SC Bold"},
        {"비스킷", Font::Weight::bold, "Noto Sans CJK SC Bold"},
        {"บิสกิต", Font::Weight::semibold, "Noto Sans Thai UI Semi-Bold"},
        {"बिस्कुट", Font::Weight::medium, "Noto Sans Devanagari UI Medium"},
        {"ביסקוויט", Font::Weight::bold, "Noto Sans Hebrew Bold"},
    };
    for (const auto& c : cases) {
        auto fonts = textFonts(c.text, Font::system(13, c.weight));
        EXPECT_EQ(fonts.faces, std::vector<std::string>{c.face}) << c.text << " " << toString(c.weight);
    }
}

TEST(Fonts, LinesOfEveryScriptAreAsTallAsLatinOnes) {
    // Names written in one script each.
    const char* names[] = {"Μπισκότο", "Бисквит", "بسكويت الصغير", "ביסקוויט", "小饼干", "ビスケット", "비스킷",
                           "बिस्कुट", "বিস্কুট", "பிஸ்கட்", "บิสกิต", "Բիսկվիթ", "ბისკვიტი", "ብስኩት", "ဘီစကွတ်"};
    for (double size : {9.0, 13.0, 17.0}) {
        for (auto weight : viewWeights) {
            const Font font = Font::system(size, weight);
            const TextLayout latin = layoutText("Biscuit", font, std::nullopt, std::nullopt, std::nullopt);
            ASSERT_GT(latin.size.height, size);
            for (const char* name : names) {
                const TextLayout line = layoutText(name, font, std::nullopt, std::nullopt, std::nullopt);
                ASSERT_EQ(line.lines.size(), 1u) << name;
                EXPECT_NEAR(line.size.height, latin.size.height, 1e-9) << name << " at " << size;
            }
            // Two lines of Arabic are as tall as two of Latin.
            const TextLayout twoLines = layoutText("نزهة الصباح\nحبة دواء", font, std::nullopt, std::nullopt, std::nullopt);
            EXPECT_NEAR(twoLines.size.height, 2 * latin.size.height, 1e-9) << size;
            // A line that mixes scripts sets each font's letters on its own middle line, and so
            // reaches a little further.
            for (const auto& [script, text] : scriptTexts) {
                const TextLayout line = layoutText(text, font, std::nullopt, std::nullopt, std::nullopt);
                EXPECT_LE(line.size.height, latin.size.height * 1.05) << script << " at " << size;
            }
        }
    }
}

TEST(Fonts, ControlCharactersDrawNothing) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {std::string("Bis\0cuit", 8), {"Biscuit"}},
        {"Bis\acuit\x1b", {"Biscuit"}},
        {"\x01\x02" "Bis\x7f" "cuit\x1f", {"Biscuit"}},
        {"Bis\u0085cu\u009fit", {"Biscuit"}},  // C1 controls, encoded in UTF-8
        {"Bis\vcu\fit", {"Biscuit"}},
        {"Bis\ncuit", {"Bis", "cuit"}},       // line breaks stay
        {"Bis\r\ncuit", {"Bis", "cuit"}},
    };
    const Font font = Font::system(13);
    const double plainWidth = layoutText("Biscuit", font, std::nullopt, std::nullopt, std::nullopt).size.width;
    for (const auto& c : cases) {
        const TextLayout layout = layoutText(c.text, font, std::nullopt, std::nullopt, std::nullopt);
        std::vector<std::string> lines;
        for (const auto& line : layout.lines) lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text);
        EXPECT_EQ(textFonts(c.text, font).missingGlyphs, 0u) << testing::PrintToString(c.text);
        if (c.lines == std::vector<std::string>{"Biscuit"}) {
            EXPECT_DOUBLE_EQ(layout.size.width, plainWidth) << testing::PrintToString(c.text);
        }
    }
    // A tab is kept, as a blank.
    EXPECT_EQ(layoutText("Bis\tcuit", font, std::nullopt, std::nullopt, std::nullopt).lines[0].text, "Bis\tcuit");
}

}  // namespace
}  // namespace ui
