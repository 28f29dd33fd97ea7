#include <gtest/gtest.h>

#include <string>

#include "foundation/Console.h"

using namespace std::string_literals;

TEST(EscapedText, ControlCharactersAndBytesThatAreNotUTF8AreEscaped) {
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"corvalo://home", "corvalo://home"},
        {"Biscuit \xF0\x9F\x90\xB6 caf\xC3\xA9", "Biscuit \xF0\x9F\x90\xB6 caf\xC3\xA9"},  // UTF-8 stays
        {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},  // a title change and a clear screen
        {"a\0b"s, "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"\x7f", "\\x7f"},
        {"\xC2\x9B" "31m", "\\u009b31m"},                     // C1 control sequence introducer
        {"\xC2\xA0", "\xC2\xA0"},                             // a no-break space is no control
        {"\xFF\xFE", "\\xff\\xfe"},                           // not UTF-8
        {"\xC3", "\\xc3"},                                    // cut short
        {"\xC0\xAF", "\\xc0\\xaf"},                           // overlong "/"
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                  // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},         // beyond U+10FFFF
        {"C:\\x1b", "C:\\\\x1b"},                             // a backslash of the input's own
    };
    for (const auto& c : cases) EXPECT_EQ(foundation::escaped(c.text), c.shown) << c.shown;
}
