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

// Encodes with padding and without line breaks.
std::string base64Encode(std::span<const std::uint8_t> bytes);

}  // namespace foundation
