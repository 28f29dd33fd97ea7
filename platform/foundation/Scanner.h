#pragma once
// Reading numbers at the start of a text.
#include <cstdint>
#include <string_view>

namespace foundation {

// Reads a hexadecimal number at the very start of `text` (no blanks are skipped): an
// optional "0x" or "0X" prefix, then the run of digits 0-9, a-f, A-F. A value too large
// for 64 bits gives UINT64_MAX. When the prefix is not followed by a digit, only the
// leading "0" is read, as the number 0. Returns false, leaving `value` as it was, when no
// digit stands at the start.
bool scanHexLongLong(std::string_view text, std::uint64_t& value);

}  // namespace foundation
