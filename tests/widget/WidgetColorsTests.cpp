/*
 * Tests the parsing rules of colorFromHex case by case and the light and dark colours of each
 * WidgetColors role. Expected colours are built with rgba from 0–255 components, so each case
 * shows the bytes it expects; text that is not read as a colour gives opaque black.
 */
#include <gtest/gtest.h>

#include "widget/WidgetColors.h"

namespace {

using corvalo::colorFromHex;
using corvalo::WidgetColors;

// Alpha defaults to 255, so colours are opaque unless a case gives one.
ui::Color rgba(int r, int g, int b, int a = 255) { return ui::Color::sRGB(r / 255.0, g / 255.0, b / 255.0, a / 255.0); }

TEST(ColorFromHex, ReadsEveryForm) {
    struct Case {
        const char* name;
        std::string_view text;
        ui::Color color;
    };
    const ui::Color indigo = rgba(99, 102, 241);
    const ui::Color black = rgba(0, 0, 0);
    // The rows show the rule: after trimming blanks and line breaks and dropping a leading #, six
    // characters are RRGGBB at full opacity, eight are AARRGGBB, and any other count is black.
    // Digits are read from the start up to the first character that is not hexadecimal. For
    // example, "12XY00" has six characters but reads only 0x12, which is 18 in the blue byte,
    // giving rgba(0, 0, 18).
    const Case cases[] = {
        {"six digits", "6366F1", indigo},
        {"leading hash", "#6366F1", indigo},
        {"lower case", "6366f1", indigo},
        {"blanks around", " 6366f1 ", indigo},
        {"line breaks around", "\n#6366F1\r\n", indigo},
        {"alpha first", "80FF0000", rgba(255, 0, 0, 128)},
        {"transparent", "00FF0000", rgba(255, 0, 0, 0)},
        {"three digits are no shorthand", "FFF", black},
        {"empty", "", black},
        {"hash alone", "#", black},
        {"no digit at the start", "GG0000", black},
        {"digits then letters", "12XY00", rgba(0, 0, 18)},
        {"prefix counts as two characters", "0x00FF00", rgba(0, 255, 0, 0)},
        {"prefix alone", "0x", black},
        {"seven digits", "6366F10", black},
        {"nine digits", "6366F1000", black},
        {"seventeen digits", "10000000000000000", black},
        {"sixteen characters saturating", "FFFFFFFFFFFFFFFF", black},
        {"blank inside stays", "63 6F1", rgba(0, 0, 0x63)},
        {"eight with a saturated value", "0xFFFFFFFFFFFFFFFFF", black},
    };
    for (const auto& c : cases) EXPECT_EQ(colorFromHex(c.text), c.color) << c.name;

    // The prefix case in full: eight characters select AARRGGBB over the value 0x6366F1.
    EXPECT_EQ(colorFromHex("0x6366F1"), rgba(0x63, 0x66, 0xF1, 0));
}

TEST(ColorFromHex, CountsUserPerceivedCharacters) {
    // "6366Fe" + combining acute is six characters (seven code points): RRGGBB over the
    // digits read before the mark.
    EXPECT_EQ(colorFromHex("6366Fe\xCC\x81"), rgba(0x63, 0x66, 0xFE));
    // A full-width digit is a number but not a hexadecimal digit.
    EXPECT_EQ(colorFromHex("\xEF\xBC\x91" "23456"), rgba(0, 0, 0));
}

// 0x66 is 102, and 102/255 is exactly 0.4 in decimal, so this checks that the division is done in
// double. Opacity is compared exactly because 255/255 is 1.
TEST(ColorFromHex, ComponentsAreDividedInDoublePrecision) {
    const auto c = colorFromHex("6366F1");
    EXPECT_DOUBLE_EQ(c.red, 99.0 / 255.0);
    EXPECT_DOUBLE_EQ(c.green, 0.4);
    EXPECT_DOUBLE_EQ(c.blue, 241.0 / 255.0);
    EXPECT_EQ(c.opacity, 1.0);
}

// A table of member pointers lets one loop cover every role in both schemes.
TEST(WidgetColors, RolesFollowTheSchemeAndFixedColoursDoNot) {
    struct Role {
        const char* name;
        ui::Color (WidgetColors::*get)() const;
        const char* light;
        const char* dark;
    };
    const Role roles[] = {
        {"backgroundTop", &WidgetColors::backgroundTop, "F8F8F9", "121212"},
        {"backgroundBottom", &WidgetColors::backgroundBottom, "FFFFFF", "1E1E1E"},
        {"borderColor", &WidgetColors::borderColor, "E5E7EB", "374151"},
        {"primaryText", &WidgetColors::primaryText, "1F2937", "F9FAFB"},
        {"secondaryText", &WidgetColors::secondaryText, "6B7280", "9CA3AF"},
        {"accent", &WidgetColors::accent, "6366F1", "818CF8"},
    };
    const WidgetColors light{ui::ColorScheme::light};
    const WidgetColors dark{ui::ColorScheme::dark};
    for (const auto& r : roles) {
        EXPECT_EQ((light.*r.get)(), colorFromHex(r.light)) << r.name;
        EXPECT_EQ((dark.*r.get)(), colorFromHex(r.dark)) << r.name;
        EXPECT_EQ((light.*r.get)().opacity, 1.0) << r.name;
    }
    EXPECT_EQ(dark.backgroundTop(), rgba(0x12, 0x12, 0x12));
    // A default-constructed WidgetColors gives the light value.
    EXPECT_EQ(WidgetColors{}.backgroundTop(), rgba(0xF8, 0xF8, 0xF9));
    EXPECT_EQ(WidgetColors::successColor(), rgba(0x10, 0xB9, 0x81));
    EXPECT_EQ(WidgetColors::taskColor(), rgba(0x8B, 0x5C, 0xF6));
    EXPECT_EQ(WidgetColors::warningColor(), rgba(0xF5, 0x9E, 0x0B));
}

}  // namespace
