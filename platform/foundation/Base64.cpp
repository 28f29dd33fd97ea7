#include "foundation/Base64.h"

#include <array>

namespace foundation {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> decodingTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto sextets = decodingTable();

}  // namespace

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t dataLength = text.size() - padding;

    // Whole groups of four first, written in place: a photo's text runs to megabytes.
    const std::size_t groups = dataLength / 4;
    const std::size_t tail = dataLength % 4;  // 2 or 3 characters before the padding, else 0
    if (tail == 1) return std::nullopt;
    std::vector<std::uint8_t> bytes(groups * 3 + (tail == 0 ? 0 : tail - 1));
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    std::uint8_t* out = bytes.data();
    for (std::size_t g = 0; g < groups; ++g, in += 4, out += 3) {
        const int a = sextets[in[0]], b = sextets[in[1]], c = sextets[in[2]], d = sextets[in[3]];
        if ((a | b | c | d) < 0) return std::nullopt;  // also a "=" before the end
        const std::uint32_t group = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6 | std::uint32_t(d);
        out[0] = static_cast<std::uint8_t>(group >> 16);
        out[1] = static_cast<std::uint8_t>(group >> 8);
        out[2] = static_cast<std::uint8_t>(group);
    }
    // The last group: "xx==" carries one byte, "xxx=" two; bits below the last byte are ignored.
    if (tail > 0) {
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < tail; ++i) {
            const int sextet = sextets[in[i]];
            if (sextet < 0) return std::nullopt;
            group = group << 6 | std::uint32_t(sextet);
        }
        if (tail == 2) {
            out[0] = static_cast<std::uint8_t>(group >> 4);
        } else {
            out[0] = static_cast<std::uint8_t>(group >> 10);
            out[1] = static_cast<std::uint8_t>(group >> 2);
        }
    }
    return bytes;
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace foundation
