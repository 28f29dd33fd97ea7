/*
 * Checks the app's module list provider: its fixed module and subscriber lists in order, its
 * entitlements JSON and the two app groups read from it, and that every instance and call gives
 * the same answers. It also checks that the host finds the provider by the app's name in the
 * runtime class registry, that load hooks registered its subscribers before main, and that a
 * module registry built from it gives the file system module each app group's container.
 */
#include <gtest/gtest.h>

#include "app/ModuleListProvider.h"
#include "foundation/AppGroup.h"
#include "foundation/Console.h"
#include "scripthost/ModuleRegistry.h"
#include "scripthost/Modules.h"
#include "scripthost/Subscribers.h"

using corvalo::ModuleListProvider;

namespace {

// Collects each entry's `name` in order, for any list whose entries have a `name` field.
template <class List>
std::vector<std::string> names(const List& list) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.emplace_back(entry.name);
    return out;
}

}  // namespace

TEST(ModuleListProvider, ModulesInTheirOrder) {
    const std::vector<std::string> expected = {
        "FetchModule", "AppleSignInModule", "ApplicationInfoModule", "AssetDownloadModule", "BlurViewModule",
        "ConstantsModule", "CryptoModule", "DeviceInfoModule", "FileSystemModule", "LegacyFileSystemModule",
        "FontLoaderModule", "FontRenderingModule", "HapticsModule", "ImageViewModule", "ImageEditingModule",
        "ImagePickerModule", "KeepAwakeModule", "LinearGradientModule", "LinkingModule", "LocalizationModule",
        "LocationModule", "PhotoLibraryModule", "PhotoLibraryNextModule", "NotificationBackgroundTasksModule",
        "NotificationBadgeModule", "NotificationCategoriesModule", "NotificationEventsModule",
        "NotificationForegroundModule", "NotificationPermissionsModule", "PresentedNotificationsModule",
        "PushTokenModule", "NotificationSchedulerModule", "NotificationInstallationModule", "PrintModule",
        "UserActivityModule", "LinkPreviewModule", "SecureStoreModule", "SharingModule", "SplashScreenModule",
        "StoreReviewModule", "SymbolViewModule", "SystemUIModule", "TrackingTransparencyModule", "WebBrowserModule",
    };
    // Forty-four modules; with zero-based indexes the file system is at 8 and linking at 18.
    const auto modules = ModuleListProvider().moduleTypes();
    ASSERT_EQ(modules.size(), 44u);
    EXPECT_EQ(names(modules), expected);
    // Beyond the name, the entry must equal the moduleType of that class.
    EXPECT_EQ(modules[8], scripthost::moduleType<scripthost::FileSystemModule>()) << "position 9: the file system";
    EXPECT_EQ(modules[18], scripthost::moduleType<scripthost::LinkingModule>()) << "position 19: linking";
}

TEST(ModuleListProvider, SubscribersInTheirOrderAndNoHandlers) {
    // The provider lists six subscribers; the host's own HostInternalSubscriber is not among them
    // but is registered first, as the test below shows.
    const auto subscribers = ModuleListProvider().appDelegateSubscriberTypes();
    EXPECT_EQ(names(subscribers),
              (std::vector<std::string>{"GoogleSignInSubscriber", "FileSystemSubscriber", "LinkingSubscriber",
                                        "NotificationsSubscriber", "SearchActivitySubscriber", "SplashScreenSubscriber"}));
    EXPECT_TRUE(ModuleListProvider().hostDelegateHandlers().empty());
}

TEST(ModuleListProvider, EntitlementsAreTheTwoAppGroups) {
    EXPECT_EQ(ModuleListProvider::entitlementsJSON.size(), 72u);
    EXPECT_EQ(ModuleListProvider::entitlementsJSON,
              R"({"appGroups":["group.com.corvalo.widget","group.com.corvalo.onesignal"]})");
    // Reading the entitlements must write no error to the console.
    foundation::ConsoleCapture console;
    EXPECT_EQ(ModuleListProvider().codeSignEntitlements().appGroups,
              (std::vector<std::string>{"group.com.corvalo.widget", "group.com.corvalo.onesignal"}));
    EXPECT_TRUE(console.errors().empty());
}

TEST(ModuleListProvider, EveryInstanceAndEveryCallAnswersAlike) {
    const ModuleListProvider one, two;
    EXPECT_EQ(one.moduleTypes(), two.moduleTypes());
    EXPECT_EQ(one.moduleTypes(), one.moduleTypes());
    EXPECT_EQ(one.appDelegateSubscriberTypes(), two.appDelegateSubscriberTypes());
    EXPECT_EQ(one.hostDelegateHandlers(), two.hostDelegateHandlers());
    EXPECT_EQ(one.codeSignEntitlements(), two.codeSignEntitlements());
}

TEST(ModuleListProvider, TheHostFindsItAndRegisteredItsSubscribersBeforeMain) {
    // Looks the provider up in the runtime class registry by the app's name.
    auto provider = scripthost::findModuleProvider(foundation::ClassRegistry::runtime(), "Corvalo");
    EXPECT_NE(dynamic_cast<ModuleListProvider*>(provider.get()), nullptr);

    // Load hooks registered the subscribers before main, so the shared registry already holds
    // them: HostInternalSubscriber first, then the provider's six in provider order.
    EXPECT_TRUE(foundation::loadHooksRanBeforeMain());
    const auto subscribers = scripthost::SubscriberRegistry::shared()->subscribers();
    std::vector<std::string> registered;
    for (const auto& s : subscribers) registered.push_back(s->name());
    EXPECT_EQ(registered, (std::vector<std::string>{"HostInternalSubscriber", "GoogleSignInSubscriber",
                                                    "FileSystemSubscriber", "LinkingSubscriber",
                                                    "NotificationsSubscriber", "SearchActivitySubscriber",
                                                    "SplashScreenSubscriber"}));
    // The splash subscriber is registered last; watching() being true shows it received the
    // did-register call.
    auto splash = std::dynamic_pointer_cast<scripthost::SplashScreenSubscriber>(subscribers.back());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->watching()) << "did-register reached the splash subscriber";
    EXPECT_TRUE(scripthost::SubscriberRegistry::shared()->hostDelegateHandlers().empty());
}

TEST(ModuleListProvider, HostBuildsOneModulePerEntryWithTheAppGroupContainers) {
    // With the containers root overridden, each group's container is the root joined with the
    // group's id, as in /containers/group.com.corvalo.widget.
    foundation::AppGroupContainersOverride containers("/containers");
    foundation::ConsoleCapture console;
    // The registry builds one module per provider entry, so it holds 44.
    scripthost::ModuleRegistry registry(std::make_shared<ModuleListProvider>());
    ASSERT_EQ(registry.modules().size(), 44u);
    const auto* files = registry.module<scripthost::FileSystemModule>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->appGroupContainers(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"group.com.corvalo.widget", "/containers/group.com.corvalo.widget"},
                  {"group.com.corvalo.onesignal", "/containers/group.com.corvalo.onesignal"}}));
}
