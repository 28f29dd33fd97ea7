#pragma once
// Continued user activities (Handoff, universal links, search results) and the objects that
// restore their state.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ClassRegistry.h"
#include "foundation/Dictionary.h"
#include "foundation/URL.h"

namespace uikit {

// The activity type of a web page the user was browsing (universal links arrive as these).
inline constexpr std::string_view UserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

class UserActivity {
public:
    explicit UserActivity(std::string activityType, std::optional<foundation::URL> webpageURL = std::nullopt,
                          foundation::Dictionary userInfo = {})
        : activityType_(std::move(activityType)), webpageURL_(std::move(webpageURL)), userInfo_(std::move(userInfo)) {}

    const std::string& activityType() const { return activityType_; }
    const std::optional<foundation::URL>& webpageURL() const { return webpageURL_; }
    const foundation::Dictionary& userInfo() const { return userInfo_; }

    // "TYPE" or "TYPE URL".
    std::string describe() const;

private:
    std::string activityType_;
    std::optional<foundation::URL> webpageURL_;
    foundation::Dictionary userInfo_;
};

// An object that takes up the state of a continued activity (a screen showing the pet, say).
class UserActivityRestoring : public foundation::Object {
public:
    virtual void restoreUserActivityState(const UserActivity& activity) = 0;
};

using RestoringObjects = std::vector<std::shared_ptr<UserActivityRestoring>>;

// Given with a continued activity: called with the objects that restore its state, or with nothing.
using RestorationHandler = std::function<void(std::optional<RestoringObjects>)>;

}  // namespace uikit
