#pragma once
// Converting texts to bytes. A text is a std::string of UTF-8; a text read from a store can also
// hold what UTF-8 cannot (an unpaired UTF-16 surrogate, kept as its three-byte form), and such a
// text has no UTF-8 form.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace foundation {

// Whether the bytes are well-formed UTF-8: no surrogates, no overlong forms, nothing past U+10FFFF.
bool isWellFormedUTF8(std::string_view text);

// The text's UTF-8 bytes with lossy conversion off: nothing when the text is not well-formed
// UTF-8; zero bytes for an empty text.
std::optional<std::vector<std::uint8_t>> utf8Data(std::string_view text);

}  // namespace foundation
