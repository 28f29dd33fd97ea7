/*
 * Decodes strict Base64 incrementally and encodes it. Base64Decoder fills bytes_ up to written_,
 * carries up to three characters split between pieces, and keeps ended_ (a padded group was seen)
 * and a sticky failed_. append may be called repeatedly; takeDecoded drains bytes decoded so far,
 * and finish succeeds only with no partial group left. base64Decode runs reserve, append and
 * finish once.
 */
#include "foundation/Base64.h"

#include <algorithm>
#include <array>
#include <utility>

namespace foundation {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet, '=' included, maps to -1, so padding shows up as a negative
// value.
constexpr std::array<std::int8_t, 256> decodingTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto sextets = decodingTable();

}  // namespace

void Base64Decoder::reserve(std::size_t textLength) {
    // Three bytes per whole group of four characters: 10 characters reserve 6 bytes.
    if (bytes_.size() < written_ + textLength / 4 * 3) bytes_.resize(written_ + textLength / 4 * 3);
}

// One group of four characters: "xxxx" carries three bytes, "xxx=" two and "xx==" one, and a
// padded group ends the text; bits below the last byte are ignored.
bool Base64Decoder::decodeGroup(const unsigned char* in) {
    // Nothing may follow a padded group, so "QQ==QQ==" fails.
    if (ended_) return false;
    const int a = sextets[in[0]], b = sextets[in[1]], c = sextets[in[2]], d = sextets[in[3]];
    std::size_t count = 3;
    // The OR is negative exactly when some character was -1; the first two must then be in the
    // alphabet, and only "xxx=" or "xx==" shapes pass.
    if ((a | b | c | d) < 0) {
        if (a < 0 || b < 0) return false;
        if (c >= 0 && in[3] == '=') {
            count = 2;
        } else if (in[2] == '=' && in[3] == '=') {
            count = 1;
        } else {
            return false;
        }
        ended_ = true;
    }
    // Three bytes are always written even when count is smaller, so room for three is needed; the
    // extra bytes are overwritten by the next group or cut by resize.
    if (bytes_.size() < written_ + 3) bytes_.resize(std::max<std::size_t>(bytes_.size() * 2, written_ + 3));
    // Padding counts as zero bits: "QQ==" gives 0x410000, one byte 0x41.
    const std::uint32_t group = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(std::max(c, 0)) << 6 |
                                std::uint32_t(std::max(d, 0));
    std::uint8_t* out = bytes_.data() + written_;
    out[0] = static_cast<std::uint8_t>(group >> 16);
    out[1] = static_cast<std::uint8_t>(group >> 8);
    out[2] = static_cast<std::uint8_t>(group);
    written_ += count;
    return true;
}

bool Base64Decoder::append(std::string_view piece) {
    if (failed_) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* end = in + piece.size();
    // A group begun in the previous piece is completed first, character by character.
    while (carried_ > 0 && in < end) {
        carry_[carried_++] = *in++;
        if (carried_ == 4) {
            carried_ = 0;
            // Sets the sticky failure and returns false, so every later append and finish fail.
            if (!decodeGroup(carry_)) return !(failed_ = true);
        }
    }
    // Whole groups straight from the piece: a photo's text runs to megabytes.
    const std::size_t groups = static_cast<std::size_t>(end - in) / 4;
    if (groups > 0 && bytes_.size() < written_ + groups * 3) bytes_.resize(written_ + groups * 3);
    for (std::size_t g = 0; g < groups; ++g, in += 4) {
        const int a = sextets[in[0]], b = sextets[in[1]], c = sextets[in[2]], d = sextets[in[3]];
        // Only four alphabet characters before any padding take the fast path; the rest go to
        // decodeGroup to be handled or refused.
        if ((a | b | c | d) < 0 || ended_) {  // padding, or a character outside the alphabet
            if (!decodeGroup(in)) return !(failed_ = true);
            continue;
        }
        const std::uint32_t group = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6 | std::uint32_t(d);
        std::uint8_t* out = bytes_.data() + written_;
        out[0] = static_cast<std::uint8_t>(group >> 16);
        out[1] = static_cast<std::uint8_t>(group >> 8);
        out[2] = static_cast<std::uint8_t>(group);
        written_ += 3;
    }
    while (in < end) carry_[carried_++] = *in++;
    return true;
}

std::vector<std::uint8_t> Base64Decoder::takeDecoded() {
    // Hands over the bytes so far and empties the buffer; carried characters and ended_ stay for
    // later appends.
    bytes_.resize(written_);
    written_ = 0;
    return std::exchange(bytes_, {});
}

std::optional<std::vector<std::uint8_t>> Base64Decoder::finish() {
    // A text whose length is not a multiple of four fails; empty text gives an empty result.
    if (failed_ || carried_ != 0) return std::nullopt;
    bytes_.resize(written_);
    return std::move(bytes_);
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    Base64Decoder decoder;
    decoder.reserve(text.size());
    // The result is ignored because finish checks failed_.
    decoder.append(text);
    return decoder.finish();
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
    // One leftover byte gives two characters and "==", two give three and "=": {0x41} gives
    // "QQ==".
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
