#pragma once
// Base64 of RFC 4648, standard alphabet, with padding.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Decodes strictly: the length is a multiple of 4, only the alphabet's 64 characters and
// at most two "=" ending the last group; blanks and line breaks are errors. Bits below the
// last whole byte are ignored. Nothing when the text breaks any rule.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

// Decodes a text that arrives in pieces, by the rules of base64Decode, into one buffer: with the
// text's length given up front, the bytes are allocated once, at their final size.
class Base64Decoder {
public:
    void reserve(std::size_t textLength);
    // False once the text so far breaks a rule.
    bool append(std::string_view piece);
    // The bytes; nothing when the text breaks a rule.
    std::optional<std::vector<std::uint8_t>> finish();
    // The bytes decoded since the last call, handed over (the text can still break a rule later).
    std::vector<std::uint8_t> takeDecoded();

private:
    bool decodeGroup(const unsigned char* group);

    std::vector<std::uint8_t> bytes_;
    std::size_t written_ = 0;
    unsigned char carry_[4] = {};
    std::size_t carried_ = 0;
    bool ended_ = false;  // a padded group has been read: nothing may follow
    bool failed_ = false;
};

// Encodes with padding and without line breaks.
std::string base64Encode(std::span<const std::uint8_t> bytes);

}  // namespace foundation
