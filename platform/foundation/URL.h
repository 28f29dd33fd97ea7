#pragma once
// A URL value: an absolute URL with a scheme (RFC 3986 syntax), kept as the text it was made
// from. Text that is not such a URL (no scheme, spaces, characters outside the URL alphabet,
// a broken percent escape) makes no URL.
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class URL {
public:
    static std::optional<URL> parse(std::string_view text);
    // As above; for text that is no URL, `error` names the first fault ("a blank at position 12",
    // "a broken %-escape \"%zz\" at position 15", ...). It quotes at most an escaped piece of
    // the text, never the whole of it.
    static std::optional<URL> parse(std::string_view text, std::string& error);

    // The file URL of an absolute path; characters outside the path alphabet are percent-encoded.
    // Nothing for a path that is empty, relative or holds a NUL.
    static std::optional<URL> fileURL(std::string_view absolutePath);

    const std::string& absoluteString() const { return text_; }
    std::string_view scheme() const;
    // The host of the authority part, empty when there is none.
    std::string_view host() const;
    // The path, percent-decoded.
    std::string path() const;
    std::string_view query() const;
    std::string_view fragment() const;
    bool isFileURL() const;

    bool operator==(const URL&) const = default;

private:
    explicit URL(std::string text) : text_(std::move(text)) {}
    struct Parts;
    Parts parts() const;
    std::string text_;
};

}  // namespace foundation
