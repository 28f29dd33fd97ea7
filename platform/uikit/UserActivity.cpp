/*
 * Formats an activity as its type, followed by its web page URL when it has one.
 */
#include "uikit/UserActivity.h"

namespace uikit {

std::string UserActivity::describe() const {
    return webpageURL_ ? activityType_ + ' ' + webpageURL_->absoluteString() : activityType_;
}

}  // namespace uikit
