/*
 * Checks the widget's look-ups from an event type to a colour per scheme and a symbol, and from a
 * pet type to a picture name and an emoji. Each test walks a table of rows and streams the input
 * into every failed expectation, so a failing row names itself. Event types must match exactly,
 * pet types match after upper-casing, and anything unmatched gets a fallback row.
 */
#include <gtest/gtest.h>

#include "widget/TypeMaps.h"
#include "widget/WidgetColors.h"

namespace {

using namespace corvalo;

// Event keys are compared byte for byte: another case, a trailing blank, the empty string and an
// unknown type such as WALK all get the grey 6B7280/9CA3AF and calendar fallback, while VACCINE
// and VACCINATION share one row.
TEST(EventTypeMaps, ExactKeysGiveTheirRowAndEverythingElseTheLast) {
    struct Case {
        std::string_view type;
        const char* light;
        const char* dark;
        const char* symbol;
    };
    const Case cases[] = {
        {"APPOINTMENT", "6366F1", "818CF8", "stethoscope"},
        {"MEDICATION", "EF4444", "F87171", "pill.fill"},
        {"FEEDING", "F59E0B", "FBBF24", "fork.knife"},
        {"EXERCISE", "10B981", "34D399", "figure.run"},
        {"GROOMING", "8B5CF6", "A78BFA", "scissors"},
        {"VACCINATION", "3B82F6", "60A5FA", "syringe.fill"},
        {"VACCINE", "3B82F6", "60A5FA", "syringe.fill"},
        {"Medication", "6B7280", "9CA3AF", "calendar"},
        {"medication", "6B7280", "9CA3AF", "calendar"},
        {"MEDICATION ", "6B7280", "9CA3AF", "calendar"},
        {"", "6B7280", "9CA3AF", "calendar"},
        {"WALK", "6B7280", "9CA3AF", "calendar"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eventTypeColor(c.type, ui::ColorScheme::light), colorFromHex(c.light)) << c.type;
        EXPECT_EQ(eventTypeColor(c.type, ui::ColorScheme::dark), colorFromHex(c.dark)) << c.type;
        EXPECT_EQ(eventTypeSymbol(c.type), c.symbol) << c.type;
    }
    // Pins one entry without going through colorFromHex, which the loop relies on: EF, 44, 44 are
    // 239, 68, 68.
    EXPECT_EQ(eventTypeColor("MEDICATION", ui::ColorScheme::light), ui::Color::sRGB(239 / 255.0, 68 / 255.0, 68 / 255.0));
}

// Upper-casing is the only normalisation, so " dog" keeps its blank and falls to ppother; snake
// shows the picture and emoji tables have different keys.
TEST(PetTypeMaps, UpperCasedKeysGivePictureAndEmoji) {
    struct Case {
        std::string_view type;
        const char* asset;
        const char* emoji;
    };
    const Case cases[] = {
        {"dog", "ppdog", "\U0001F436"},
        {"Dog", "ppdog", "\U0001F436"},
        {"DOG", "ppdog", "\U0001F436"},
        {" dog", "ppother", "\U0001F43E"},
        {"cat", "ppcat", "\U0001F431"},
        {"bird", "ppbird", "\U0001F426"},
        {"fish", "ppfish", "\U0001F41F"},
        {"rabbit", "pprabbit", "\U0001F430"},
        {"hamster", "pphamster", "\U0001F439"},
        {"turtle", "ppturtle", "\U0001F422"},
        {"snake", "ppsnake", "\U0001F43E"},  // a picture, but no emoji of its own
        {"", "ppother", "\U0001F43E"},
        {"guinea pig", "ppother", "\U0001F43E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(petAssetName(c.type), c.asset) << c.type;
        EXPECT_EQ(petEmoji(c.type), c.emoji) << c.type;
    }
    // Full, root upper-casing: the dotless ı upper-cases to I and the ligature ﬁ to FI.
    EXPECT_EQ(petAssetName("f\xC4\xB1sh"), "ppfish");
    EXPECT_EQ(petAssetName("\xEF\xAC\x81sh"), "ppfish");
    // A string that is no type name gets the fallback emoji, as "" and " dog" do.
    EXPECT_EQ(petEmoji("\xF0\x9F\x90\xB6"), "\U0001F43E");
}

}  // namespace
