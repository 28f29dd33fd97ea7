#pragma once
// Google sign-in's share of opened URLs: the sign-in flow comes back to the application
// through a URL of the reversed client identifier's scheme (the client identifier
// "123-abc.apps.googleusercontent.com" comes back as "com.googleusercontent.apps.123-abc:/...").
// The client identifier is the setting GOOGLE_SIGN_IN_CLIENT_ID of the environment; without
// a valid one, sign-in takes no URL.
#include <mutex>
#include <optional>
#include <string>

#include "foundation/URL.h"

namespace scripthost {

class GoogleSignIn {
public:
    // Configured from the environment when first asked for.
    static GoogleSignIn& shared();

    // Sets the client identifier; nothing, or one that is not dot-separated letters, digits,
    // '-' and '_', leaves sign-in without a scheme (the latter with an error on standard error).
    void configure(const std::optional<std::string>& clientID);
    std::optional<std::string> urlScheme() const;

    // Whether the URL is sign-in's own (its scheme is the reversed client identifier, in any case).
    bool handle(const foundation::URL& url) const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> scheme_;
};

}  // namespace scripthost
