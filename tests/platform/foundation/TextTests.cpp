/*
 * Tests the Unicode text helpers. They trim everything but letters, marks and numbers from both
 * ends, count grapheme clusters, map case fully without regard to locale, and title-case each
 * word. Also tests scanHexLongLong, which reads an optional 0x prefix and hex digits from the
 * start of a string.
 */
#include <gtest/gtest.h>

#include "foundation/Scanner.h"
#include "foundation/Text.h"

namespace {

TEST(Text, TrimsEverythingButLettersMarksAndNumbersAtBothEnds) {
    struct Case {
        const char* name;
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"hash", "#6366F1", "6366F1"},
        {"blanks and line breaks", " \t\n6366f1\r\n ", "6366f1"},
        {"inside stays", "#12 XY#", "12 XY"},
        {"only separators", "#-_ \n", ""},
        {"empty", "", ""},
        {"letters of other scripts", "¡Ğüzel!", "Ğüzel"},
        {"trailing combining mark is kept", "e\xCC\x81", "e\xCC\x81"},
        {"no-break space and em dash", "\xC2\xA0" "ab" "\xE2\x80\x94", "ab"},
        {"malformed bytes at the ends", "\xFF" "ab" "\xC3", "ab"},
        {"emoji are symbols", "\xF0\x9F\x90\xB6" "7", "7"},
    };
    // Separators, symbols, emoji and malformed bytes are all trimmed, while a combining mark at
    // the end is kept.
    for (const auto& c : cases) EXPECT_EQ(foundation::trimmingNonAlphanumerics(c.in), c.out) << c.name;
}

TEST(Text, CountsUserPerceivedCharacters) {
    EXPECT_EQ(foundation::characterCount(""), 0u);
    EXPECT_EQ(foundation::characterCount("6366F1"), 6u);
    EXPECT_EQ(foundation::characterCount("e\xCC\x81"), 1u);                                  // e + combining acute
    // Two regional indicator symbols, four bytes each, make one character.
    EXPECT_EQ(foundation::characterCount("\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7"), 1u);          // flag of Turkey
    EXPECT_EQ(foundation::characterCount("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"), 1u);  // ZWJ sequence
    EXPECT_EQ(foundation::characterCount("\r\n"), 1u);
    // Dotless ı and ü, two bytes each, count as two characters.
    EXPECT_EQ(foundation::characterCount("ı\xC3\xBC"), 2u);
}

TEST(Text, CaseMappingIsFullAndLocaleIndependent) {
    // Full mapping can change the length: ß upper-cases to SS.
    EXPECT_EQ(foundation::uppercased("stra\xC3\x9F" "e"), "STRASSE");
    EXPECT_EQ(foundation::uppercased("snake"), "SNAKE");
    // Root rules, not Turkish ones: i upper-cases to I, and I lower-cases to i.
    EXPECT_EQ(foundation::uppercased("i"), "I");
    EXPECT_EQ(foundation::lowercased("I"), "i");
    // İ lower-cases to two code points, so the result is three bytes.
    EXPECT_EQ(foundation::lowercased("\xC4\xB0"), "i\xCC\x87");  // İ → i + combining dot above
    EXPECT_EQ(foundation::lowercased("DOG Cat"), "dog cat");
    EXPECT_EQ(foundation::lowercased(""), "");
}

TEST(Text, CapitalizesEachWordStart) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"DOG", "Dog"},
        {"guinea PIG", "Guinea Pig"},
        {"jack-russell", "Jack-Russell"},
        {"o'neil", "O'neil"},
        {"3rd", "3Rd"},
        {"  two  spaces", "  Two  Spaces"},
        {"line\nbreak", "Line\nBreak"},
        {"\xC3\x9F" "x", "Ssx"},       // ß title-cases to Ss
        {"\xC3\xA9LAN", "\xC3\x89lan"},  // élan
        {"e\xCC\x81tude", "E\xCC\x81tude"},  // a combining mark does not start a word
        {"", ""},
    };
    // In these cases a hyphen, blank or line break starts a word while an apostrophe does not, and
    // a combining mark stays with the letter before it.
    for (const auto& c : cases) EXPECT_EQ(foundation::capitalized(c.in), c.out) << c.in;
}

TEST(Scanner, ReadsHexLikeTheFoundationScanner) {
    struct Case {
        const char* name;
        std::string_view in;
        bool read;
        std::uint64_t value;  // with 7 as the value before the call
    };
    const Case cases[] = {
        {"six digits", "6366F1", true, 0x6366F1},
        {"lower case", "ff", true, 0xFF},
        {"prefix", "0x00FF00", true, 0x00FF00},
        {"upper-case prefix", "0XaB", true, 0xAB},
        {"stops at a non-digit", "12XY00", true, 0x12},
        {"no digit", "GG0000", false, 7},
        {"empty", "", false, 7},
        {"blank first", " 12", false, 7},
        {"prefix alone reads the zero", "0x", true, 0},
        {"prefix without digit reads the zero", "0xZZ", true, 0},
        {"sixteen digits", "FFFFFFFFFFFFFFFF", true, UINT64_MAX},
        {"seventeen digits saturate", "10000000000000000", true, UINT64_MAX},
        {"very long saturates", "123456789ABCDEF0123456789", true, UINT64_MAX},
    };
    for (const auto& c : cases) {
        // Starting at 7 shows that a failed scan leaves the value untouched.
        std::uint64_t value = 7;
        // A prefix with no digits still reads its 0, and more digits than fit saturate at
        // UINT64_MAX instead of wrapping.
        EXPECT_EQ(foundation::scanHexLongLong(c.in, value), c.read) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

}  // namespace
