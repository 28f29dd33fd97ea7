#pragma once
// The host's deep-link router: hands opened URLs and universal links to the script side's
// linking events.
//
// It answers yes when a script side runs to take the event: an opened URL always goes to it;
// a continued activity goes to it as the URL of its web page when it is a web-browsing
// activity that carries one, and is otherwise not the router's. With no script side running
// (no bundle loaded) it answers no and drops nothing it could keep: the linking subscriber
// still records the URL. It never calls the restoration handler: it has no objects that
// restore an activity, and the application calls the handler for every call.
#include <memory>

#include "foundation/URL.h"
#include "uikit/Application.h"
#include "uikit/UserActivity.h"

namespace scripthost {

class DeepLinkRouter {
public:
    virtual ~DeepLinkRouter() = default;

    virtual bool openURL(uikit::Application& application, const foundation::URL& url,
                         const uikit::OpenURLOptions& options);
    virtual bool continueUserActivity(uikit::Application& application, const uikit::UserActivity& activity,
                                      uikit::RestorationHandler restorationHandler);

    // The router the application calls (see Override).
    static DeepLinkRouter& shared();

    // Makes shared() answer another router while alive (tests only; not nestable).
    class Override {
    public:
        explicit Override(std::shared_ptr<DeepLinkRouter> router);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;
    };
};

}  // namespace scripthost
