/*
 * Checks URL text character by character and then for a leading scheme, and keeps the text whole.
 * fileURL builds such text by percent-encoding a path. Each accessor splits the text afresh
 * through parts(), which cuts the scheme at the first colon, then the fragment, the query and an
 * authority after "//", as views into text_.
 */
#include "foundation/URL.h"

#include <cctype>

#include "foundation/Console.h"

namespace foundation {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Called only after isHex, so a non-digit is a letter a..f in either case; tolower folds it before
// the subtraction.
int hexValue(char c) { return isDigit(c) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10); }

bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isReserved(char c) {
    constexpr std::string_view reserved = ":/?#[]@!$&'()*+,;=";
    return reserved.find(c) != std::string_view::npos;
}

}  // namespace

struct URL::Parts {
    std::string_view scheme, authority, path, query, fragment;
};

std::optional<URL> URL::parse(std::string_view text) {
    std::string error;
    return parse(text, error);
}

std::optional<URL> URL::parse(std::string_view text, std::string& error) {
    error.clear();
    if (text.empty()) {
        error = "it is empty";
        return std::nullopt;
    }
    // Faults of single characters first: they are what the user typed wrong, whatever else is missing.
    const auto at = [](std::size_t i) { return " at position " + std::to_string(i + 1); };
    // Set at the first '#' so that any later '#' is rejected; a '#' written as %23 is skipped
    // together with its escape.
    std::size_t firstHash = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            error = "a blank" + at(i) + " (write it as %20)";
        } else if (byte < 0x20 || byte == 0x7f) {
            error = "a control character, " + escaped(text.substr(i, 1)) + "," + at(i);
        } else if (byte >= 0x80) {
            error = "a character that is not ASCII" + at(i) + " (percent-encode its UTF-8 bytes)";
        } else if (c == '%') {
            // Both hex digits must lie inside the text, so "%4" at the end or "%G1" fails; a valid
            // escape skips its two digits so they are not checked again.
            if (i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
                i += 2;
                continue;
            }
            error = "a broken %-escape \"" + escaped(text.substr(i, 3)) + "\"" + at(i) +
                    " (a % starts two hexadecimal digits; write % itself as %25)";
        } else if (c == '#' && firstHash != std::string_view::npos) {
            error = "a second \"#\"" + at(i) + " (a URL has one fragment; write # in it as %23)";
        } else if (!isUnreserved(c) && !isReserved(c)) {
            error = std::string("the character '") + c + "'" + at(i) + ", which a URL does not hold unencoded";
        } else {
            if (c == '#') firstHash = i;
            continue;
        }
        return std::nullopt;
    }
    // A scheme is a letter followed by letters, digits, '+', '-' or '.', and ends at ':'. "http:"
    // stops with colon at 4, while "1http:" or "//host" leave colon at 0 and fail.
    std::size_t colon = 0;
    if (isAlpha(text[0])) {
        colon = 1;
        while (colon < text.size() && (isAlpha(text[colon]) || isDigit(text[colon]) || text[colon] == '+' ||
                                       text[colon] == '-' || text[colon] == '.'))
            ++colon;
    }
    // The size check catches a text made only of scheme characters, such as "mailto", before
    // text[colon] is read.
    if (colon == 0 || colon >= text.size() || text[colon] != ':') {
        error = "a scheme is required";
        return std::nullopt;
    }
    return URL(std::string(text));
}

std::optional<URL> URL::fileURL(std::string_view absolutePath) {
    // An empty or relative path gives nothing, and so does a path holding a NUL byte.
    if (absolutePath.empty() || absolutePath[0] != '/') return std::nullopt;
    std::string text = "file://";
    constexpr char digits[] = "0123456789ABCDEF";
    for (char c : absolutePath) {
        if (c == '\0') return std::nullopt;
        if (isUnreserved(c) || c == '/' || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' ||
            c == '*' || c == '+' || c == ',' || c == ';' || c == '=' || c == ':' || c == '@') {
            text += c;
        } else {
            // All other bytes, UTF-8 ones included, become %XX with upper-case digits: a blank
            // gives %20, and the byte 0xC3 gives %C3.
            const auto byte = static_cast<unsigned char>(c);
            text += '%';
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
    }
    return URL(std::move(text));
}

URL::Parts URL::parts() const {
    std::string_view rest = text_;
    Parts p;
    const auto colon = rest.find(':');
    p.scheme = rest.substr(0, colon);
    rest.remove_prefix(colon + 1);
    // The fragment is cut off before the query is looked for, so a '?' after '#' stays in the
    // fragment: "a:b#c?d" has the fragment "c?d" and no query.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        p.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        p.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        p.authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    p.path = rest;
    return p;
}

std::string_view URL::scheme() const { return parts().scheme; }

std::string_view URL::host() const {
    std::string_view authority = parts().authority;
    // Drops user information up to the last '@'. It then keeps a bracketed host with its brackets,
    // or cuts a port at the first colon: "u@[::1]:8" gives "[::1]".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return close == std::string_view::npos ? authority : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

std::string URL::path() const {
    const std::string_view raw = parts().path;
    std::string decoded;
    decoded.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Only complete escapes are decoded, and the byte they give can be any value: "%2F"
        // becomes "/" and "%00" a NUL character.
        if (raw[i] == '%' && i + 2 < raw.size() && isHex(raw[i + 1]) && isHex(raw[i + 2])) {
            decoded += static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
            i += 2;
        } else {
            decoded += raw[i];
        }
    }
    return decoded;
}

std::string_view URL::query() const { return parts().query; }
std::string_view URL::fragment() const { return parts().fragment; }

bool URL::isFileURL() const {
    const auto s = scheme();
    // The scheme is compared without regard to case, so "FILE:" also counts as a file URL.
    if (s.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != "file"[i]) return false;
    return true;
}

}  // namespace foundation
