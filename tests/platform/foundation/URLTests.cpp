/*
 * Checks URL::parse and URL::fileURL against tables of texts. Each case either takes an absolute
 * URL apart through its accessors or is refused, and the overload with an error string names the
 * reason. absoluteString gives the text back unchanged, while path comes back percent-decoded.
 * Parse results are used as optional values: tested as booleans, dereferenced, and compared with
 * each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/URL.h"

using foundation::URL;

// absoluteString must return the input as given, but path is decoded ("/a%20b" reads "/a b").
// Userinfo and port never appear in host. A form without "//", such as mailto, has an empty host,
// and everything after the colon is its path.
TEST(URL, TakesApartAbsoluteURLs) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        const char* path;
        const char* query;
        const char* fragment;
    };
    const Case cases[] = {
        {"corvalo://home", "corvalo", "home", "", "", ""},
        {"https://corvalo.app/pets/1?tab=health#top", "https", "corvalo.app", "/pets/1", "tab=health", "top"},
        {"https://user:pw@corvalo.app:8443/a%20b", "https", "corvalo.app", "/a b", "", ""},
        {"http://[::1]:80/", "http", "[::1]", "/", "", ""},
        {"mailto:vet@corvalo.app", "mailto", "", "vet@corvalo.app", "", ""},
        {"com.googleusercontent.apps.123-abc:/oauth2redirect", "com.googleusercontent.apps.123-abc", "",
         "/oauth2redirect", "", ""},
    };
    for (const auto& c : cases) {
        // Any failure inside this iteration is labelled with the case text, so the failing row can
        // be told apart in the loop.
        SCOPED_TRACE(c.text);
        auto url = URL::parse(c.text);
        // ASSERT leaves the whole test on the first refused row, so the dereferences below never
        // touch an empty result.
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
    }
}

TEST(URL, RejectsTextThatIsNotAnAbsoluteURL) {
    const char* cases[] = {
        "",                     // nothing
        "home",                 // no scheme
        "corvalo//home",        // no colon
        "://home",              // empty scheme
        "1corvalo://home",      // scheme starts with a digit
        "cor valo://home",      // space in the scheme
        "corvalo://ho me",      // space
        "corvalo://home\n",     // control character
        "https://\xC3\xA9.app",  // not ASCII
        "https://a.app/<x>",    // outside the URL alphabet
        "https://a.app/%zz",    // broken escape
        "https://a.app/%4",     // short escape
        "https://a.app/#a#b",   // two fragments
    };
    // The text is streamed into the message only when the expectation fails.
    for (const char* text : cases) EXPECT_FALSE(URL::parse(text)) << text;
}

TEST(URL, RefusalsNameTheFault) {
    struct Case {
        // A std::string lets a case hold the embedded NUL that a const char* would cut off.
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "it is empty"},
        {"home", "a scheme is required"},
        {"://home", "a scheme is required"},
        {"corvalo://ho me", "a blank at position 13 (write it as %20)"},
        {" corvalo://home", "a blank at position 1 (write it as %20)"},
        {"corvalo://home\x1b[2J", "a control character, \\x1b, at position 15"},
        {std::string("corvalo://\0", 11), "a control character, \\x00, at position 11"},
        {"https://caf\xC3\xA9.app", "a character that is not ASCII at position 12 (percent-encode its UTF-8 bytes)"},
        {"corvalo://home/%zz", "a broken %-escape \"%zz\" at position 16 (a % starts two hexadecimal digits; "
                               "write % itself as %25)"},
        {"corvalo://home/%4", "a broken %-escape \"%4\" at position 16 (a % starts two hexadecimal digits; "
                              "write % itself as %25)"},
        {"corvalo://home/%\x1b\x1b", "a broken %-escape \"%\\x1b\\x1b\" at position 16 (a % starts two "
                                   "hexadecimal digits; write % itself as %25)"},
        {"home%zz", "a broken %-escape \"%zz\" at position 5 (a % starts two hexadecimal digits; write % itself "
                    "as %25)"},
        {"https://a.app/#a#b", "a second \"#\" at position 17 (a URL has one fragment; write # in it as %23)"},
        {"https://a.app/<x>", "the character '<' at position 15, which a URL does not hold unencoded"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(URL::parse(c.text, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    // The out-parameter is pre-filled so the test can show that a successful parse clears it.
    std::string error = "left over";
    EXPECT_TRUE(URL::parse("corvalo://home", error));
    EXPECT_EQ(error, "");
}

TEST(URL, FileURLsEscapeThePathAndGiveItBack) {
    // Space, # and % are escaped ("#1 100%" becomes "%231%20100%25"), so no part of the path can
    // read as a fragment or an escape. path() decodes it back to the original.
    auto url = URL::fileURL("/tmp/pet photos/#1 100%.jsbundle");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "file:///tmp/pet%20photos/%231%20100%25.jsbundle");
    EXPECT_TRUE(url->isFileURL());
    EXPECT_EQ(url->path(), "/tmp/pet photos/#1 100%.jsbundle");
    // Parsing the escaped string again gives a URL equal to the one fileURL built.
    EXPECT_EQ(URL::parse(url->absoluteString()), url);
    // Only a non-empty absolute path without a NUL gives a file URL.
    EXPECT_FALSE(URL::fileURL("relative/main.jsbundle"));
    EXPECT_FALSE(URL::fileURL(""));
    EXPECT_FALSE(URL::fileURL(std::string_view("/a\0b", 4)));
    EXPECT_FALSE(URL::parse("corvalo://home")->isFileURL());
    // The scheme test in isFileURL ignores letter case.
    EXPECT_TRUE(URL::parse("FILE:///x")->isFileURL());
}
