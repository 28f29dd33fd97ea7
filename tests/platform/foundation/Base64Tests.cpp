#include <gtest/gtest.h>

#include "foundation/Base64.h"

namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, RoundTripsEveryLengthAndByte) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < 256; ++i) data.push_back(static_cast<std::uint8_t>(255 - i));
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 256u}) {
        const std::span<const std::uint8_t> part(data.data(), n);
        const auto text = foundation::base64Encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        const auto decoded = foundation::base64Decode(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, std::vector<std::uint8_t>(part.begin(), part.end()));
    }
    EXPECT_EQ(foundation::base64Encode(bytes("foobar")), "Zm9vYmFy");
    EXPECT_EQ(foundation::base64Encode(bytes("fo")), "Zm8=");
    EXPECT_EQ(*foundation::base64Decode("Zm9vYg=="), bytes("foob"));
    EXPECT_EQ(*foundation::base64Decode("+/+/"), (std::vector<std::uint8_t>{0xFB, 0xFF, 0xBF}));
}

TEST(Base64, RejectsAnythingButStrictPaddedText) {
    const std::string_view rejected[] = {
        "Zm9vYg",            // padding left out
        "Zm9vYg=",           // padding cut short
        "Zm9\nYmFy",         // line break
        "Zm9 YmFy",          // blank
        " Zm9vYmF",          // leading blank
        "Zm9vYmF\n",         // trailing line break
        "Zm9vYmFy\r\nZm9vYmFy\r\n",
        "Zm9-YmFy",          // URL-safe alphabet
        "Zm9_YmFy",
        "Zm=vYmFy",          // padding inside
        "Zm8=Zm8=",          // padding before the last group
        "Z===",              // three padding characters
        "====",
        "Zm9v\xC3\xA9mF",    // a non-ASCII character
        std::string_view("Zm9v\0mFy", 8),
    };
    for (auto text : rejected) EXPECT_FALSE(foundation::base64Decode(text)) << text;
}

// A text handed over in pieces decodes as the whole text does, wherever it is cut.
TEST(Base64, DecodesTextInPiecesAsWhole) {
    const std::string_view texts[] = {"", "Zm9vYmFy", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFyZm9vYmFyZm9v", "Zm9vYg",
                                      "Zm8=Zm8=", "Zm=vYmFy", "Zm9vYmF\n", "Z===", "Zm9vYmFy=", "Zm9v====", "Zm9vYg==Zg=="};
    for (auto text : texts) {
        const auto whole = foundation::base64Decode(text);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            for (bool reserve : {false, true}) {
                foundation::Base64Decoder decoder;
                if (reserve) decoder.reserve(text.size());
                decoder.append(text.substr(0, cut));
                decoder.append(text.substr(cut));
                EXPECT_EQ(decoder.finish(), whole) << text << " cut at " << cut;
            }
        }
        // Bytes taken as they are decoded, then the rest: the whole text's, and only when it is sound.
        foundation::Base64Decoder oneByOne;
        std::vector<std::uint8_t> taken;
        for (char c : text) {
            oneByOne.append(std::string_view(&c, 1));
            const auto some = oneByOne.takeDecoded();
            taken.insert(taken.end(), some.begin(), some.end());
        }
        const auto rest = oneByOne.finish();
        ASSERT_EQ(rest.has_value(), whole.has_value()) << text;
        if (rest) taken.insert(taken.end(), rest->begin(), rest->end());
        if (whole) EXPECT_EQ(taken, *whole) << text;
    }
}

TEST(Base64, IgnoresBitsBelowTheLastByte) {
    // "Zm9=" and "Zm8=" differ only in bits that hold no byte; both decode to "fo".
    EXPECT_EQ(*foundation::base64Decode("Zm9="), bytes("fo"));
    EXPECT_EQ(*foundation::base64Decode("Zh=="), bytes("f"));
    EXPECT_EQ(*foundation::base64Decode(""), bytes(""));
}

}  // namespace
