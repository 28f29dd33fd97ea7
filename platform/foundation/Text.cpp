#include "foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

namespace foundation {
namespace {

bool isAlphanumeric(UChar32 c) {
    return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Texts longer than ICU's 32-bit lengths cannot be case-mapped; they are far beyond
// anything a record or a name holds, so they are given back unchanged.
bool tooLong(std::string_view text) { return text.size() > static_cast<std::size_t>(INT32_MAX / 4); }

}  // namespace

std::string trimmingNonAlphanumerics(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    std::int64_t start = 0;
    while (start < length) {
        std::int64_t next = start;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (isAlphanumeric(c)) break;
        start = next;
    }
    // Forward to the end of the last letter, mark or number: stepping backwards through
    // malformed UTF-8 could split a sequence differently from the forward reading.
    std::int64_t end = start;
    for (std::int64_t i = start; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (isAlphanumeric(c)) end = i;
    }
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::size_t characterCount(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::size_t count = 0;
    if (U_SUCCESS(status)) {
        it->setText(ut, status);
        if (U_SUCCESS(status)) {
            it->first();
            while (it->next() != icu::BreakIterator::DONE) ++count;
        }
    }
    utext_close(ut);
    return count;
}

std::string lowercased(std::string_view text) {
    if (tooLong(text)) return std::string(text);
    return toUTF8(toUnicode(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    if (tooLong(text)) return std::string(text);
    return toUTF8(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string capitalized(std::string_view text) {
    if (tooLong(text)) return std::string(text);
    const icu::UnicodeString lower = toUnicode(text).toLower(icu::Locale::getRoot());
    icu::UnicodeString out;
    bool afterLetter = false;
    for (std::int32_t i = 0; i < lower.length();) {
        const UChar32 c = lower.char32At(i);
        i += U16_LENGTH(c);
        if (u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE)) {
            out.append(c);
            continue;
        }
        if (!afterLetter && u_hasBinaryProperty(c, UCHAR_CASED)) {
            // Full title-case mapping of the one letter ("ß" gives "Ss"), nothing else lowered.
            icu::UnicodeString letter(c);
            letter.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT);
            out.append(letter);
        } else {
            out.append(c);
        }
        afterLetter = (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
    }
    return toUTF8(out);
}

}  // namespace foundation
