/*
 * Checks UTF-8 sequence by sequence: each lead byte fixes how many continuation bytes follow and
 * the range its second byte must fall in. A text is copied into bytes only after it passes this
 * check.
 */
#include "foundation/StringEncoding.h"

namespace foundation {

bool isWellFormedUTF8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // Checks the bound before reading, so a sequence cut off at the end of the text fails instead
    // of reading past it.
    auto continuation = [&](const unsigned char* at, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return at < end && *at >= low && *at <= high;
    };
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (!continuation(p + 1)) return false;
            p += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            // E0 needs A0..BF (no overlong forms), ED needs 80..9F (no surrogates).
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            // For ED A0 80, the three-byte form of a surrogate, the second byte is above 9F, so
            // the text is rejected.
            if (!continuation(p + 1, low, high) || !continuation(p + 2)) return false;
            p += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            // F0 needs 90..BF (no overlong forms), F4 needs 80..8F (nothing past U+10FFFF).
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (!continuation(p + 1, low, high) || !continuation(p + 2) || !continuation(p + 3)) return false;
            p += 4;
        } else {
            // Lead bytes C0, C1 and F5..FF, and stray continuation bytes 80..BF, end here.
            return false;
        }
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> utf8Data(std::string_view text) {
    if (!isWellFormedUTF8(text)) return std::nullopt;
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace foundation
