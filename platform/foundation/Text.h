#pragma once
// Unicode text operations on UTF-8 strings, as the platform's string type offers them.
// Every operation is independent of the process's locale.
#include <cstddef>
#include <string>
#include <string_view>

namespace foundation {

// The text without the characters at either end that are not letters, marks or numbers
// (Unicode general categories L, M and N); characters inside the text stay. Malformed
// UTF-8 at either end counts as such a character.
std::string trimmingNonAlphanumerics(std::string_view text);

// The number of user-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view text);

// Full Unicode case mapping with the root locale ("ß" upper-cases to "SS").
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// The text lower-cased, then each cased letter upper-cased (title-cased) whose previous
// character that is not case-ignorable is not a letter: "guinea PIG" gives "Guinea Pig",
// "jack-russell" gives "Jack-Russell", "o'neil" gives "O'neil" and "3rd" gives "3Rd".
std::string capitalized(std::string_view text);

}  // namespace foundation
