// Strict Base64: what decodes is the alphabet in whole groups and encodes back to the same text
// (but for the bits below the last whole byte, which decoding ignores); any bytes survive an
// encoding and a decoding.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (foundation::base64Decode(foundation::base64Encode(bytes)) != bytes) __builtin_trap();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = foundation::base64Decode(text);
    if (!decoded) return 0;
    const auto padding = text.size() - text.find_last_not_of('=') - 1;
    if (text.size() % 4 != 0 || (!text.empty() && padding > 2) || decoded->size() != text.size() / 4 * 3 - padding)
        __builtin_trap();
    if (text.substr(0, text.size() - padding).find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") != std::string_view::npos)
        __builtin_trap();
    // Without padding every bit is kept; with it, the last character before the padding may
    // carry ignored bits.
    const auto again = foundation::base64Encode(*decoded);
    const std::string_view same = padding == 0 ? text : text.substr(0, text.size() - padding - 1);
    if (again.size() != text.size() || !std::string_view(again).starts_with(same) ||
        !std::string_view(again).ends_with(text.substr(text.size() - padding)))
        __builtin_trap();
    return 0;
}
