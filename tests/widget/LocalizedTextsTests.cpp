/*
 * Tests the widget's localised strings. languageCode takes the first non-empty segment of a locale
 * split at '-' and '_' and lower-cases it, and the three text functions pick a row by that code,
 * with English for the rest. formattedToday formats the clock's day as the day and the abbreviated
 * month. codePoints turns UTF-8 results into code points, so expectations can be written with
 * escapes. The FormattedToday fixture sets ICU's default zone to UTC and its default locale to
 * French for each test and restores both afterwards, so a date that used the process locale would
 * come out in French.
 */
#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

#include "foundation/Date.h"
#include "widget/LocalizedTexts.h"

namespace {

using namespace corvalo;
using namespace std::chrono;

// Walks the UTF-16 text one code point at a time: char32At reads a whole surrogate pair and
// U16_LENGTH steps over 1 or 2 units.
std::u32string codePoints(const std::string& utf8) {
    const auto text = icu::UnicodeString::fromUTF8(utf8);
    std::u32string out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        out += static_cast<char32_t>(c);
        i += U16_LENGTH(c);
    }
    return out;
}

TEST(LanguageCode, FirstNonEmptySegmentLowerCased) {
    struct Case {
        std::string_view locale;
        std::string_view code;
    };
    // Only '-' and '_' separate: a space stays in the code ("en US" gives "en us"), and when every
    // segment is empty, as in "-" or "_-_", the whole text comes back unchanged.
    const Case cases[] = {
        {"tr", "tr"},          {"TR", "tr"},          {"tr-TR", "tr"},      {"tr_TR", "tr"},
        {"Tr-tr", "tr"},       {"de-AT", "de"},       {"de_CH", "de"},      {"zh-Hans-CN", "zh"},
        {"zh-Hant", "zh"},     {"zh_TW", "zh"},       {"pt-BR", "pt"},      {"nb", "nb"},
        {"fil-PH", "fil"},     {"", ""},              {"-", "-"},           {"_-_", "_-_"},
        {"-fr", "fr"},         {"__de--AT_", "de"},   {"en US", "en us"},
        // A dash carrying a combining mark is one character, and not a separator.
        {"fr-\xCC\x81" "CA", "fr-\xCC\x81" "ca"},
    };
    // The locale is streamed so a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(languageCode(c.locale), c.code) << c.locale;
}

TEST(LocalizedTexts, TableRowsByLanguageWithEnglishForTheRest) {
    struct Row {
        const char* locale;
        std::u32string noEvents;
        std::u32string tomorrow;
        std::u32string title;
    };
    // Expectations are code points compared through codePoints, so each escape names exactly one
    // character.
    const Row rows[] = {
        {"tr", U"Bug\u00FCn etkinlik yok", U"Yar\u0131n", U"Bug\u00FCn\u00FCn Program\u0131"},
        {"de", U"Heute keine Termine", U"Morgen", U"Tagesplan"},
        {"es", U"Sin eventos hoy", U"Ma\u00F1ana", U"Agenda de Hoy"},
        {"fr", U"Aucun \u00E9v\u00E9nement aujourd\u0027hui", U"Demain", U"Programme du Jour"},
        {"it", U"Nessun evento oggi", U"Domani", U"Programma di Oggi"},
        {"ru", U"\u041D\u0435\u0442 \u0441\u043E\u0431\u044B\u0442\u0438\u0439 \u043D\u0430 \u0441\u0435\u0433\u043E\u0434\u043D\u044F",
         U"\u0417\u0430\u0432\u0442\u0440\u0430", U"\u0420\u0430\u0441\u043F\u0438\u0441\u0430\u043D\u0438\u0435"},
        {"sv", U"Inga h\u00E4ndelser idag", U"Imorgon", U"Dagens Schema"},
        {"ar", U"\u0644\u0627 \u0623\u062D\u062F\u0627\u062B \u0627\u0644\u064A\u0648\u0645", U"\u063A\u062F\u0627\u064B",
         U"\u062C\u062F\u0648\u0644 \u0627\u0644\u064A\u0648\u0645"},
        {"zh", U"\u4ECA\u5929\u6CA1\u6709\u4E8B\u4EF6", U"\u660E\u5929", U"\u4ECA\u65E5\u65E5\u7A0B"},
        {"en", U"No events today", U"Tomorrow", U"Today\u0027s Schedule"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(codePoints(noEventsTodayText(r.locale)), r.noEvents) << r.locale;
        EXPECT_EQ(codePoints(tomorrowText(r.locale)), r.tomorrow) << r.locale;
        EXPECT_EQ(codePoints(todaysScheduleTitle(r.locale)), r.title) << r.locale;
    }
    // Case and separator variants reach the same row, and "-fr" skips its empty first segment.
    for (const char* locale : {"TR", "tr-TR", "tr_TR", "Tr-tr"}) EXPECT_EQ(tomorrowText(locale), tomorrowText("tr"));
    for (const char* locale : {"de-AT", "de_CH"}) EXPECT_EQ(tomorrowText(locale), "Morgen");
    for (const char* locale : {"zh-Hans-CN", "zh-Hant", "zh_TW"}) EXPECT_EQ(todaysScheduleTitle(locale), todaysScheduleTitle("zh"));
    // "tr " and "trk" fall to English: the space stays in the code, and only a whole code matches
    // a row.
    for (const char* locale : {"en-US", "pt-BR", "nb", "", "-", "tr ", "trk"})
        EXPECT_EQ(todaysScheduleTitle(locale), "Today's Schedule") << locale;
    EXPECT_EQ(tomorrowText("-fr"), "Demain");
}

// Pins the clock, ICU's default time zone (the device's) and ICU's default locale, which
// must never leak into a date.
class FormattedToday : public ::testing::Test {
protected:
    void SetUp() override {
        // createDefault returns an owned copy of the current default zone, which TearDown puts
        // back.
        savedZone_.reset(icu::TimeZone::createDefault());
        savedLocale_ = icu::Locale::getDefault();
        // adoptDefault takes ownership of the new zone.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
        UErrorCode status = U_ZERO_ERROR;
        // A French default locale would show in any date that fell back to it, as "déc." instead
        // of "Dec".
        icu::Locale::setDefault(icu::Locale("fr", "FR"), status);
    }
    void TearDown() override {
        // setDefault copies the saved zone, so savedZone_ still owns it and frees it with the
        // fixture.
        icu::TimeZone::setDefault(*savedZone_);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
    }
    static std::string at(std::string_view locale, foundation::Date date) {
        // The clock returns `date` while the override is in scope, that is, for this one
        // formattedToday call.
        foundation::ClockOverride clock([date] { return date; });
        return formattedToday(locale);
    }
    // A UTC instant at h:m on the given day, in milliseconds; noon by default, so a zone a few
    // hours off UTC still gives the same date.
    static foundation::Date day(year_month_day ymd, hours h = hours(12), minutes m = minutes(0)) {
        return time_point_cast<milliseconds>(sys_days(ymd) + h + m);
    }

private:
    std::unique_ptr<icu::TimeZone> savedZone_;
    icu::Locale savedLocale_;
};

TEST_F(FormattedToday, DayAndAbbreviatedMonthOfTheLocale) {
    EXPECT_EQ(at("en", day(2026y / March / 5)), "5 Mar");
    EXPECT_EQ(at("en", day(2025y / December / 15)), "15 Dec");
    const auto d = day(2025y / December / 13);
    EXPECT_EQ(at("de", d), "13 Dez.");
    EXPECT_EQ(at("de_AT", d), "13 Dez.");
    EXPECT_EQ(at("tr", d), "13 Ara");
    EXPECT_EQ(at("tr-TR", d), "13 Ara");
    EXPECT_EQ(at("tr_TR", d), "13 Ara");
    EXPECT_EQ(at("TR", d), "13 Ara");
    // Compared as code points because the result holds a non-ASCII character.
    EXPECT_EQ(codePoints(at("zh-Hant", d)), U"13 12\u6708");
    // The literal is split after the escapes so that the hex escape does not absorb the following
    // "c", which is a hex digit.
    EXPECT_EQ(at("fr", d), "13 d\xC3\xA9" "c.");
}

TEST_F(FormattedToday, UnknownLocalesUseEnglishNeverTheProcessLocale) {
    const auto d = day(2025y / December / 13);
    // The last ones name ICU's own data tables, which hold no dates (found by fuzzing).
    for (const char* locale : {"", "xx", "xx-YY", "-", "-fr", "und", "root", "1234", "@calendar=hebrew", "zoneinfo64",
                               "plurals", "units", "icuver", "pool"})
        EXPECT_EQ(at(locale, d), "13 Dec") << locale;
    // The view is five characters with a NUL inside; it must not be cut to "de", and the whole
    // text is no known locale, so the result is English.
    EXPECT_EQ(at(std::string_view("de\0xx", 5), d), "13 Dec");
}

TEST_F(FormattedToday, ReadsTheClockInTheDeviceTimeZone) {
    // Istanbul is three hours ahead: 20:59 UTC is 23:59 local and still the 13th, 21:00 UTC is
    // midnight on the 14th, and on 31 December it moves into the next year.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Istanbul"));  // UTC+3
    EXPECT_EQ(at("en", day(2025y / December / 13, hours(20), minutes(59))), "13 Dec");
    EXPECT_EQ(at("en", day(2025y / December / 13, hours(21), minutes(0))), "14 Dec");
    EXPECT_EQ(at("en", day(2025y / December / 31, hours(21), minutes(0))), "1 Jan");
}

}  // namespace
