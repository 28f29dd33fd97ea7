/*
 * Tests each built-in app-delegate subscriber on its own: what it accepts, what it returns and
 * what it passes on. The fixture makes its own ScriptSide the running one with a recorder on it,
 * so a test can check whether a subscriber forwarded a URL to the script side. It also counts
 * completion calls, each of which must carry no restoration objects. GoogleSignIn is a shared
 * singleton, so its configuration is cleared after each test.
 */
#include <gtest/gtest.h>

#include "Recording.h"
#include "foundation/Console.h"
#include "scripthost/GoogleSignIn.h"
#include "scripthost/Modules.h"
#include "scripthost/ScriptSide.h"
#include "scripthost/Subscribers.h"

using namespace scripthost;
using scripthost_test::ScriptRecorder;

namespace {

// Dereferences the parse result, so each text passed here must parse.
foundation::URL url(const char* text) { return *foundation::URL::parse(text); }

class Subscribers : public ::testing::Test {
protected:
    void SetUp() override { ScriptSide::setRunning(script); }
    void TearDown() override { GoogleSignIn::shared().configure(std::nullopt); }

    foundation::ConsoleCapture console;
    uikit::Application application;
    // Declared before recorder and therefore built first, since members initialise in declaration
    // order and the recorder needs the script.
    std::shared_ptr<ScriptSide> script =
        std::make_shared<ScriptSide>("main", url("file:///bundle/main.jsbundle"), 1);
    ScriptRecorder recorder{script};
    int completions = 0;
    // Every completion must arrive with no objects; completions counts the calls.
    uikit::RestorationHandler completion = [this](auto objects) {
        EXPECT_FALSE(objects);
        ++completions;
    };
};

}  // namespace

TEST_F(Subscribers, GoogleSignInTakesOnlyURLsOfItsReversedClientIdentifier) {
    GoogleSignInSubscriber subscriber;
    EXPECT_FALSE(subscriber.openURL(application, url("com.googleusercontent.apps.123-abc:/oauth"), {}))
        << "nothing configured: no URL";

    GoogleSignIn::shared().configure("123-abc.apps.googleusercontent.com");
    // The scheme is the client identifier with its dot-separated parts reversed:
    // '123-abc.apps.googleusercontent.com' gives 'com.googleusercontent.apps.123-abc'.
    EXPECT_EQ(GoogleSignIn::shared().urlScheme(), "com.googleusercontent.apps.123-abc");
    EXPECT_TRUE(subscriber.openURL(application, url("com.googleusercontent.apps.123-abc:/oauth2redirect?code=1"), {}));
    // Scheme matching ignores case.
    EXPECT_TRUE(subscriber.openURL(application, url("COM.googleusercontent.apps.123-ABC:/x"), {}));
    EXPECT_FALSE(subscriber.openURL(application, url("corvalo://home"), {}));
    // The whole scheme must match, not a prefix of it, so one extra letter fails.
    EXPECT_FALSE(subscriber.openURL(application, url("com.googleusercontent.apps.123-abcd:/x"), {}));
    EXPECT_TRUE(console.errors().empty());

    // Each malformed identifier leaves no scheme and logs one error, six in all.
    for (const char* bad : {"no-dots", "a..b", ".a.b", "a b.c", "a.9b", "under_score.apps"}) {
        GoogleSignIn::shared().configure(std::string(bad));
        EXPECT_EQ(GoogleSignIn::shared().urlScheme(), std::nullopt) << bad;
    }
    EXPECT_EQ(console.errors().size(), 6u);
}

TEST_F(Subscribers, LinkingRecordsEveryURLAndTakesOnlyWebPagesTellingTheScriptSideNothing) {
    LinkingSubscriber subscriber;
    // Linking keeps the URL as lastURL but returns false, leaving the URL for other subscribers.
    EXPECT_FALSE(subscriber.openURL(application, url("corvalo://home"), {}));
    EXPECT_EQ(LinkingModule::lastURL(), url("corvalo://home"));

    const std::string browsing(uikit::UserActivityTypeBrowsingWeb);
    // Only a web-browsing activity with a page is taken; the other two return false, yet each of
    // the three calls completion once.
    EXPECT_TRUE(subscriber.continueUserActivity(
        application, uikit::UserActivity(browsing, url("https://corvalo.app/pets/1")), completion));
    EXPECT_FALSE(subscriber.continueUserActivity(application, uikit::UserActivity(browsing), completion));
    EXPECT_FALSE(subscriber.continueUserActivity(
        application, uikit::UserActivity("handoff", url("https://corvalo.app/pets/2")), completion));
    EXPECT_EQ(completions, 3) << "each activity completes once";
    EXPECT_EQ(LinkingModule::lastURL(), url("https://corvalo.app/pets/1"));
    // Linking sends nothing to the script side itself.
    EXPECT_EQ(recorder.events(), std::vector<std::string>{}) << "the deep-link router delivers these";
}

TEST_F(Subscribers, SearchActivitiesPassInAppLinksAndQueriesAsURLs) {
    SearchActivitySubscriber subscriber;
    using S = SearchActivitySubscriber;
    const std::string item(S::searchableItemType), query(S::queryContinuationType);
    const std::string itemKey(S::searchableItemIdentifierKey), queryKey(S::queryStringKey);
    // A searchable item's identifier is forwarded only if it parses as a URL; a query goes out as
    // a search: URL with its text percent-encoded, so 'rabies shot' becomes
    // 'search:?q=rabies%20shot'.
    EXPECT_TRUE(subscriber.continueUserActivity(
        application, uikit::UserActivity(item, std::nullopt, {{itemKey, std::string("corvalo://pets/7")}}), completion));
    EXPECT_TRUE(subscriber.continueUserActivity(
        application, uikit::UserActivity(query, std::nullopt, {{queryKey, std::string("rabies shot")}}), completion));
    EXPECT_FALSE(subscriber.continueUserActivity(
        application, uikit::UserActivity(item, std::nullopt, {{itemKey, std::string("pet 7")}}), completion))
        << "an identifier that is no link";
    EXPECT_FALSE(subscriber.continueUserActivity(
        application, uikit::UserActivity(item, std::nullopt, {{itemKey, std::int64_t{7}}}), completion));
    // A query activity without its query string is declined, and so is web browsing below; all six
    // calls still complete.
    EXPECT_FALSE(subscriber.continueUserActivity(application, uikit::UserActivity(query), completion));
    EXPECT_FALSE(subscriber.continueUserActivity(
        application, uikit::UserActivity(std::string(uikit::UserActivityTypeBrowsingWeb), url("https://corvalo.app")),
        completion));
    EXPECT_EQ(completions, 6);
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"url corvalo://pets/7 (user-activity module)",
                                                           "url search:?q=rabies%20shot (user-activity module)"}));
    // Forwarding a search also sets LinkingModule's last URL.
    EXPECT_EQ(LinkingModule::lastURL(), url("search:?q=rabies%20shot"));
}

TEST_F(Subscribers, NotificationsAndFileSystemHandleOnlyTheirOwnEvents) {
    NotificationsSubscriber notifications;
    FileSystemSubscriber files;
    for (auto event : {SubscriberEvent::launch, SubscriberEvent::openURL, SubscriberEvent::continueUserActivity,
                       SubscriberEvent::rootViewSetUp}) {
        // Neither subscriber handles any of these four events.
        EXPECT_FALSE(notifications.handles(event));
        EXPECT_FALSE(files.handles(event));
    }
    EXPECT_TRUE(notifications.handles(SubscriberEvent::remoteNotifications));
    EXPECT_TRUE(files.handles(SubscriberEvent::backgroundURLSession));

    notifications.didRegisterForRemoteNotificationsWithDeviceToken(application, {0x00, 0xab, 0x10});
    // The token is written as two lowercase hex digits per byte: 0x00, 0xab, 0x10 give '00ab10'.
    EXPECT_EQ(notifications.deviceToken(), "00ab10");
    notifications.didFailToRegisterForRemoteNotificationsWithError(application, "no entitlement");
    EXPECT_EQ(notifications.registrationError(), "no entitlement");
    std::optional<uikit::BackgroundFetchResult> result;
    notifications.didReceiveRemoteNotification(application, {{"title", std::string("Vaccine")}},
                                               [&](auto r) { result = r; });
    // A received notification is answered with newData through the given handler.
    EXPECT_EQ(result, uikit::BackgroundFetchResult::newData);

    bool completed = false;
    // The session's handler is called at once and its identifier recorded.
    files.handleEventsForBackgroundURLSession(application, "downloads", [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(files.completedSessions(), (std::vector<std::string>{"downloads"}));
}

TEST_F(Subscribers, SplashCoversTheRootViewUntilTheContentFirstAppears) {
    SplashScreenSubscriber splash;
    EXPECT_FALSE(splash.watching());
    // Watching begins only once the subscriber is registered.
    splash.subscriberDidRegister();
    EXPECT_TRUE(splash.watching());
    auto root = std::make_shared<RootViewController>("main");
    splash.customizeRootView(root);
    EXPECT_TRUE(root->splashVisible());
    // The first content appearance of the running script side removes the splash.
    script->contentAppeared();
    EXPECT_FALSE(root->splashVisible());

    auto later = std::make_shared<RootViewController>("main");
    splash.customizeRootView(later);
    // A root view customised after that first appearance gets no splash.
    EXPECT_FALSE(later->splashVisible()) << "only the first appearance waits";
}
