/*
 * Checks how localized strings are produced. formatExact fills a format only when its placeholders
 * take exactly the given values, and formatLenient fills what it can and never fails.
 * localizedString looks a key up in per-language tables read from a bundle directory, falling back
 * to the key's own format when there is no entry or the translation does not fit the values. A
 * fixture writes these tables to a temporary directory and points StringTables at it for each
 * test, and the last test checks the table-file parser on its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "ui/LocalizedString.h"
#include "ui/Resolve.h"

using namespace ui;

// Integers fill %lld and texts fill %@, either in order or by 1-based position with n$, and %%
// gives a literal percent. Any mismatch in count, kind or position, any other conversion, or a
// dangling percent gives nullopt rather than a partial string. Inserted texts are not scanned
// again, so a value containing %lld stays as it is.
TEST(LocalizedFormat, FillsOnlyPlaceholdersThatTakeExactlyTheValues) {
    struct Case {
        const char* name;
        const char* format;
        std::vector<FormatArgument> arguments;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"integer and text in order", "%lld item%@ today", {3, "s"}, "3 items today"},
        {"empty text", "%lld item%@ today", {1, ""}, "1 item today"},
        {"negative and extreme integers", "%lld %lld", {INT64_MIN, INT64_MAX},
         "-9223372036854775808 9223372036854775807"},
        {"no grouping separators", "%lld", {1234567}, "1234567"},
        {"texts are inserted as they are", "%@: %@", {"Tomorrow", "50% off %lld"}, "Tomorrow: 50% off %lld"},
        {"a percent sign", "%lld%% done", {5}, "5% done"},
        {"positional, swapped", "%2$@ — %1$lld", {7, "cats"}, "cats — 7"},
        {"positional, used twice", "%1$@ and %1$@", {"x"}, "x and x"},
        {"no placeholders, no values", "plain", {}, "plain"},
        {"more placeholders than values", "%lld %lld", {1}, std::nullopt},
        {"fewer placeholders than values", "%lld", {1, 2}, std::nullopt},
        {"a text where an integer belongs", "%lld", {"3"}, std::nullopt},
        {"an integer where a text belongs", "%@", {3}, std::nullopt},
        {"a position past the values", "%3$@", {"a", "b"}, std::nullopt},
        {"position zero", "%0$@", {"a"}, std::nullopt},
        {"a conversion of another kind", "%d", {3}, std::nullopt},
        {"a C string conversion", "%s", {"a"}, std::nullopt},
        {"a lone percent sign at the end", "100%", {}, std::nullopt},
        {"a positional form without a conversion", "%1$", {"a"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatExact(c.format, c.arguments), c.expected);
    }
}

// Where exact filling would fail, lenient filling leaves the unfillable placeholder as written. It
// even puts the integer 5 into a %@, so three %@ with two values fill two and keep the third.
TEST(LocalizedFormat, LenientFillingNeverFails) {
    const std::vector<FormatArgument> two{5, "x"};
    EXPECT_EQ(formatLenient("%lld and %@", two), "5 and x");
    EXPECT_EQ(formatLenient("%@ %@ %@", two), "5 x %@") << "missing values leave the placeholder";
    EXPECT_EQ(formatLenient("%d %s 100%", two), "%d %s 100%") << "unknown conversions stay as written";
    EXPECT_EQ(formatLenient("%9$lld", two), "%9$lld");
    EXPECT_EQ(formatLenient("%", two), "%");

    // Whatever the format, the formatter reads only the values it was given.
    std::mt19937 random(20240613);
    // The loop builds random formats of 0 to 11 characters drawn from placeholder characters, with
    // 0 to 2 values, and passes them to both formatters. The results are ignored: the loop only
    // has to finish without a crash.
    const std::string alphabet = "%@ld$0123l9x";
    for (int i = 0; i < 20000; ++i) {
        std::string format;
        for (int n = int(random() % 12); n > 0; --n) format += alphabet[random() % alphabet.size()];
        std::vector<FormatArgument> arguments;
        for (int n = int(random() % 3); n > 0; --n)
            arguments.push_back(random() % 2 ? FormatArgument(std::int64_t(random())) : FormatArgument("t"));
        formatLenient(format, arguments);
        formatExact(format, arguments);
    }
}

namespace {

// Each test gets its own table directory named by process id and test name. remove_all first
// clears anything left there by an earlier run.
class StringTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("ui-strings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        // The German table holds a comment, a translation that drops the plural value, a
        // positional reordering, a translation of the wrong kind, and escaped quotes with \U
        // escapes. English holds one key and is where other languages fall back.
        write("de", "/* German */\n"
                    "\"No events today\" = \"Heute keine Termine\";\n"
                    "\"%lld item%@ today\" = \"%lld Einträge heute\";  // drops the plural suffix: not used\n"
                    "\"%@: %@\" = \"%2$@ (%1$@)\";\n"
                    "\"%lld\" = \"%@\";\n"
                    "\"Quote \\\"this\\\"\" = \"Zitat \\U201Edies\\U201C\";\n");
        write("en", "\"Add a pet to get started\" = \"Add your first pet\";\n");
        // The bundle directory is global state read by every later lookup, so TearDown resets it
        // to an empty path before deleting the files.
        StringTables::setBundleDirectory(root);
    }
    void TearDown() override {
        StringTables::setBundleDirectory({});
        std::filesystem::remove_all(root);
    }
    // Writes <language>.lproj/Localizable.strings under root in binary mode, so the bytes go out
    // unchanged.
    void write(const std::string& language, const std::string& text) {
        std::filesystem::create_directories(root / (language + ".lproj"));
        std::ofstream(root / (language + ".lproj") / "Localizable.strings", std::ios::binary) << text;
    }
    std::filesystem::path root;
};

}  // namespace

// The German entry for "%lld item%@ today" has one placeholder for two values, so exact filling
// fails and the key's own format is filled instead, giving "2 items today". Translating "%lld" to
// "%@" fails on kind and gives "8".
TEST_F(StringTablesTest, KeysAndFormatsAreLookedUpForTheLanguage) {
    struct Case {
        const char* name;
        LocalizedStringKey key;
        const char* language;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a key with a translation", "No events today", "de", "Heute keine Termine"},
        {"a region falls back to its language", "No events today", "de_CH", "Heute keine Termine"},
        {"a key without an entry is its own text", "Good morning", "de", "Good morning"},
        {"another language falls back to the development language", "Add a pet to get started", "fr",
         "Add your first pet"},
        {"escapes in the table", "Quote \"this\"", "de", "Zitat „dies“"},
        {"a positional translation", LocalizedStringKey("%@: %@", {"Morgen", "Tollwut"}), "de", "Tollwut (Morgen)"},
        {"a translation that drops a value falls back to the format", LocalizedStringKey("%lld item%@ today", {2, "s"}),
         "de", "2 items today"},
        {"a translation of the wrong kind falls back", LocalizedStringKey("%lld", {8}), "de", "8"},
        {"no table for the language", LocalizedStringKey("%lld item%@ today", {1, ""}), "ja", "1 item today"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(localizedString(c.key, c.language), c.expected);
    }
}

// The environment's language wins. Without one, preferredLanguage reads the locale variables,
// where LC_MESSAGES set to C overrides LANG and yields en.
TEST_F(StringTablesTest, TheLanguageComesFromTheEnvironmentThenTheLocaleSettings) {
    Environment german;
    german.language = "de";
    auto shown = [](const Environment& env) {
        return std::get<resolved::Text>(resolve(Text("No events today"), env).kind).string;
    };
    EXPECT_EQ(shown(german), "Heute keine Termine");

    // The variables are process-wide, so LANG is saved here and restored at the end to keep later
    // tests unaffected.
    const char* saved = std::getenv("LANG");
    std::string savedLang = saved ? saved : "";
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // The encoding suffix is dropped, and the region de_DE then falls back to the de table.
    EXPECT_EQ(preferredLanguage(), "de_DE");
    EXPECT_EQ(shown(Environment{}), "Heute keine Termine");
    ::setenv("LC_MESSAGES", "C", 1);
    EXPECT_EQ(preferredLanguage(), "en");
    EXPECT_EQ(shown(Environment{}), "No events today");
    ::unsetenv("LC_MESSAGES");
    if (saved)
        ::setenv("LANG", savedLang.c_str(), 1);
    else
        ::unsetenv("LANG");
}

// One missing semicolon makes the whole French file unusable. The lookup then returns the key
// itself, since the English table has no entry for it either.
TEST_F(StringTablesTest, AMalformedTableIsIgnored) {
    write("fr", "\"No events today\" = \"Aucun événement\"\n");  // no semicolon
    EXPECT_EQ(localizedString("No events today", "fr"), "No events today");
}

// parseStringsFile accepts UTF-16LE with a byte-order mark and UTF-8 with one. It also takes
// comments, unquoted keys, a lone key that maps to itself, backslash escapes, and \U escapes that
// join a surrogate pair into one character. Any unterminated or incomplete form gives nullopt for
// the whole file.
TEST(StringsFile, ParsesTheClassicForms) {
    // UTF-16 little-endian with a byte-order mark, as the platform's tools write it.
    std::string utf16 = "\xFF\xFE";
    // Builds the UTF-16LE bytes by hand: each byte is followed by a zero high byte. The lead byte
    // 0xC3 is skipped and 0xA9 becomes 0xE9, the code unit the expected é needs.
    for (char c : std::string("\"a\" = \"\xC3\xA9\";")) {
        if (static_cast<unsigned char>(c) == 0xC3) continue;
        utf16 += static_cast<unsigned char>(c) == 0xA9 ? '\xE9' : c;
        utf16 += '\0';
    }
    EXPECT_EQ(parseStringsFile(utf16), (std::map<std::string, std::string>{{"a", "é"}}));
    EXPECT_EQ(parseStringsFile("\xEF\xBB\xBF// note\nkey = \"v\\n\"; \"alone\";"),
              (std::map<std::string, std::string>{{"alone", "alone"}, {"key", "v\n"}}));
    EXPECT_EQ(parseStringsFile("\"\\UD83D\\UDC31\" = \"cat\";"), (std::map<std::string, std::string>{{"🐱", "cat"}}));
    for (const char* broken : {"\"a\" = \"b\"", "\"a\" = ;", "/* open", "\"a", "\"a\" = \"\\U12\";", "= \"b\";"})
        EXPECT_EQ(parseStringsFile(broken), std::nullopt) << broken;
}
