/*
 * Reads a hexadecimal number from the start of a text: hexDigit maps each character to its value
 * or -1, and scanHexLongLong folds the digits into the result four bits at a time.
 */
#include "foundation/Scanner.h"

#include <limits>

namespace foundation {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool scanHexLongLong(std::string_view text, std::uint64_t& value) {
    std::size_t i = 0;
    // The prefix is skipped only when a digit follows it, so "0xg" keeps i at 0 and reads just the
    // "0" as the value 0.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigit(text[2]) >= 0) i = 2;
    if (i >= text.size() || hexDigit(text[i]) < 0) return false;
    std::uint64_t result = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) break;
        // Past 64 bits the value stays at the maximum while the rest of the digits are read.
        if (result > (std::numeric_limits<std::uint64_t>::max() >> 4))
            result = std::numeric_limits<std::uint64_t>::max();
        else
            result = (result << 4) | static_cast<std::uint64_t>(digit);
    }
    value = result;
    return true;
}

}  // namespace foundation
