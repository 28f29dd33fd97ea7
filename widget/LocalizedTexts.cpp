#include "widget/LocalizedTexts.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uloc.h>
#include <unicode/ures.h>
#include <unicode/utext.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/Date.h"
#include "foundation/Text.h"

namespace corvalo {
namespace {

struct LanguageRow {
    std::string_view code;
    std::string_view noEventsToday;
    std::string_view tomorrow;
    std::string_view todaysSchedule;
};

// Precomposed UTF-8. Turkish uses the dotless ı (U+0131); the Arabic word for tomorrow ends
// with fathatan (U+064B) after its alif.
constexpr LanguageRow languageTable[] = {
    {"tr", "Bugün etkinlik yok", "Yarın", "Bugünün Programı"},
    {"de", "Heute keine Termine", "Morgen", "Tagesplan"},
    {"es", "Sin eventos hoy", "Mañana", "Agenda de Hoy"},
    {"fr", "Aucun événement aujourd'hui", "Demain", "Programme du Jour"},
    {"it", "Nessun evento oggi", "Domani", "Programma di Oggi"},
    {"ru", "Нет событий на сегодня", "Завтра", "Расписание"},
    {"sv", "Inga händelser idag", "Imorgon", "Dagens Schema"},
    {"ar", "لا أحداث اليوم", "غداً", "جدول اليوم"},
    {"zh", "今天没有事件", "明天", "今日日程"},
};
constexpr LanguageRow english = {"", "No events today", "Tomorrow", "Today's Schedule"};

const LanguageRow& rowFor(std::string_view locale) {
    const std::string code = languageCode(locale);
    for (const auto& row : languageTable)
        if (row.code == code) return row;
    return english;
}

// Whether ICU lists the name among its locales. An identifier can also open one of ICU's own data
// tables ("zoneinfo64", "plurals"), which holds no dates. The names are read as ICU lists them: a
// locale object for each of its 800 would cost a few milliseconds of every drawing.
bool isAvailableLocale(const char* name) {
    for (std::int32_t i = 0, count = uloc_countAvailable(); i < count; ++i)
        if (std::strcmp(uloc_getAvailable(i), name) == 0) return true;
    return false;
}

// The locale named by the identifier, or English when ICU has no data for it: ICU would
// otherwise quietly use the process's own locale, or the root locale, which formats the
// month as "M12".
icu::Locale dateLocale(std::string_view identifier) {
    const std::string id(identifier.data(), identifier.size());
    if (id.find('\0') != std::string::npos) return icu::Locale::getEnglish();
    icu::Locale locale = icu::Locale::createCanonical(id.c_str());
    if (locale.isBogus() || std::strlen(locale.getLanguage()) == 0) return icu::Locale::getEnglish();
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* bundle = ures_open(nullptr, locale.getName(), &status);
    bool known = U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
    if (known) {
        const char* actual = ures_getLocaleByType(bundle, ULOC_ACTUAL_LOCALE, &status);
        known = U_SUCCESS(status) && actual && std::strcmp(actual, "root") != 0 && actual[0] != '\0' &&
                isAvailableLocale(actual);
    }
    ures_close(bundle);
    return known ? locale : icu::Locale::getEnglish();
}

}  // namespace

std::string languageCode(std::string_view locale) {
    // Separators are whole user-perceived characters: a dash carrying a combining mark is
    // not one.
    std::vector<std::string_view> segments;
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, locale.data(), static_cast<std::int64_t>(locale.size()), &status);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status)) characters->setText(text, status);
    if (U_SUCCESS(status)) {
        std::size_t segmentStart = 0;
        std::size_t start = 0;
        for (auto end = characters->next(); end != icu::BreakIterator::DONE; end = characters->next()) {
            const auto stop = static_cast<std::size_t>(end);
            const std::string_view character = locale.substr(start, stop - start);
            if (character == "-" || character == "_") {
                if (start > segmentStart) segments.push_back(locale.substr(segmentStart, start - segmentStart));
                segmentStart = stop;
            }
            start = stop;
        }
        if (locale.size() > segmentStart) segments.push_back(locale.substr(segmentStart));
    }
    utext_close(text);
    return foundation::lowercased(segments.empty() ? locale : segments.front());
}

std::string noEventsTodayText(std::string_view locale) { return std::string(rowFor(locale).noEventsToday); }
std::string tomorrowText(std::string_view locale) { return std::string(rowFor(locale).tomorrow); }
std::string todaysScheduleTitle(std::string_view locale) { return std::string(rowFor(locale).todaysSchedule); }

std::string formattedToday(std::string_view locale) {
    const auto now = static_cast<UDate>(foundation::now().time_since_epoch().count());
    // Should ICU still fail for the locale's data, English stands in.
    for (const icu::Locale& candidate : {dateLocale(locale), icu::Locale::getEnglish()}) {
        UErrorCode status = U_ZERO_ERROR;
        // Made anew on every call; its time zone is ICU's default, the device's.
        icu::SimpleDateFormat formatter(icu::UnicodeString(u"d MMM"), candidate, status);
        if (U_FAILURE(status)) continue;
        icu::UnicodeString text;
        formatter.format(now, text);
        std::string out;
        text.toUTF8String(out);
        return out;
    }
    return {};
}

}  // namespace corvalo
