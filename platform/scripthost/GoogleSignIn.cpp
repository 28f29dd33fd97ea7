/*
 * Derives sign-in's URL scheme from the client identifier and compares opened URLs' schemes
 * against it. shared() configures once from the environment; configure() replaces the scheme under
 * the mutex, and urlScheme() and handle() read a copy of it under the same mutex, so configuration
 * and matching may run on different threads.
 */
#include "scripthost/GoogleSignIn.h"

#include <cstdlib>
#include <vector>

#include "foundation/Console.h"

namespace scripthost {
namespace {

// ASCII only: other bytes pass through unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits on '.', refusing any character other than ASCII letters, digits, '-' and '_', then joins
// the parts in reverse order with dots.
std::optional<std::string> reversedScheme(const std::string& clientID) {
    std::vector<std::string> parts(1);
    for (char c : clientID) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_';
        if (c == '.') parts.emplace_back();
        else if (word) parts.back() += c;
        else return std::nullopt;
    }
    // A single part is refused: "abc" gives nothing, and so does "a..b" with its empty middle
    // part.
    if (parts.size() < 2) return std::nullopt;
    std::string scheme;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->empty()) return std::nullopt;
        if (!scheme.empty()) scheme += '.';
        scheme += *it;
    }
    // A URL scheme starts with a letter and holds no '_'.
    if (!((scheme[0] >= 'a' && scheme[0] <= 'z') || (scheme[0] >= 'A' && scheme[0] <= 'Z')) ||
        scheme.find('_') != std::string::npos)
        return std::nullopt;
    return scheme;
}

}  // namespace

GoogleSignIn& GoogleSignIn::shared() {
    static GoogleSignIn signIn;
    // The environment is read once, on the first call, through a thread-safe static initialiser; a
    // later configure() still replaces the result.
    [[maybe_unused]] static const bool configured = [] {
        const char* clientID = std::getenv("GOOGLE_SIGN_IN_CLIENT_ID");
        if (clientID != nullptr && *clientID != '\0') signIn.configure(std::string(clientID));
        return true;
    }();
    return signIn;
}

void GoogleSignIn::configure(const std::optional<std::string>& clientID) {
    std::optional<std::string> scheme;
    if (clientID) {
        scheme = reversedScheme(*clientID);
        // The error is printed, but the scheme is still cleared below.
        if (!scheme)
            foundation::printError("Google sign-in: the client identifier \"" + *clientID +
                                   "\" gives no URL scheme; sign-in takes no URL");
    }
    // The scheme is computed outside the lock; only the store is guarded.
    std::lock_guard lock(mutex_);
    scheme_ = std::move(scheme);
}

std::optional<std::string> GoogleSignIn::urlScheme() const {
    std::lock_guard lock(mutex_);
    return scheme_;
}

bool GoogleSignIn::handle(const foundation::URL& url) const {
    const auto scheme = urlScheme();
    const auto given = url.scheme();
    // Case-insensitive comparison, so the scheme "COM.Example.App" matches "com.example.app".
    if (!scheme || scheme->size() != given.size()) return false;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (lower(given[i]) != lower((*scheme)[i])) return false;
    return true;
}

}  // namespace scripthost
